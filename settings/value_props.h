// Reading the props records of the value kinds. Each starts with the value as text
// (ignored on reading), the props version (1) and the current value; what follows is
// the kind's range, neutral and default value (the props tail).
#pragma once

#include <string_view>

#include "settings/default_settings.h"
#include "settings/tree_record.h"

namespace orl {

// Consumes the text and the version; false when either is missing or the version is
// not 1.
inline bool ReadPropsStart(RecordReader& r) {
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1;
}

// A value of kind Value whose record head and props tail equal those of a catalogue
// value, sharing that value's descriptor, with the current value readCurrent(r, &v)
// finds; none when the props do not read or no catalogue value matches.
template <class Value, class Descriptor, class Current, class ReadCurrent>
Ref<IValue> ReadSharedValue(std::string_view recordHead, std::string_view props, ReadCurrent&& readCurrent) {
  RecordReader r(props);
  Current value{};
  if (!(ReadPropsStart(r) && readCurrent(r, &value))) return nullptr;
  ValueDescriptor* d = FindCatalogueDescriptor(recordHead, props.substr(props.size() - r.Left()));
  if (!d) return nullptr;
  return MakeRef<Value>(Ref<Descriptor>(static_cast<Descriptor*>(d)), value);
}

}  // namespace orl
