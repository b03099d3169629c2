#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIUnknownValue::TIUnknownValue(const AnsiString& type_, const AnsiString& id, const AnsiString& name,
                               const WideString& help, const AnsiString& reserved)
    : TIValue(Ref<ValueDescriptor>(new UnknownValueDescriptor(id, name, help, reserved))), FType(type_) {}

TIUnknownValue::TIUnknownValue(const AnsiString& type_, Ref<ValueDescriptor> descriptor)
    : TIValue(std::move(descriptor)), FType(type_) {}

// The copy keeps the stored text and record too, so that it writes back what the
// original would.
Ref<IValue> TIUnknownValue::Duplicate() const {
  Ref<TIUnknownValue> copy = MakeRef<TIUnknownValue>(FType, FDesc);
  copy->FAsText = FAsText;
  copy->FProps = FProps;
  return copy;
}

bool TIUnknownValue::ImportProps(const Bytes& data) {
  FProps = data;
  RecordReader r(data);
  return r.Wide(&FAsText);
}

Bytes TIUnknownValue::ExportProps() const {
  if (!FProps.empty()) return FProps;
  Bytes out;
  RecordWriter(&out).Wide(FAsText);
  return out;
}

}  // namespace orl
