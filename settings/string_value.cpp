/*
 * Implements the text setting. The current text lives in the object, while range, neutral and
 * default texts sit in a descriptor that duplicates share. Assignment goes through the setter, so
 * it obeys the same range check and change counting.
 */
#include "settings/default_settings.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"
#include "settings/value_props.h"

namespace orl {

TIStringValue::TIStringValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const WideString& value, const WideString& range,
                             const WideString& neutral, const WideString& default_)
    : TIValue(Ref<ValueDescriptor>(new StringValueDescriptor(id, name, help, reserved, range, neutral, default_))),
      FValue(value) {}

TIStringValue::TIStringValue(Ref<StringValueDescriptor> descriptor, const WideString& value)
    : TIValue(std::move(descriptor)), FValue(value) {}

const AnsiString& TIStringValue::Type_() const {
  static const AnsiString kind("string");
  return kind;
}

bool TIStringValue::QueryInterface(const Guid& iid) const {
  return iid == IStringValue::kIID || TIValue::QueryInterface(iid);
}

// The range lists the allowed texts separated by '|', matched whole and with case; an empty range
// allows everything. With "on|off", the value "off" fails against "on", start moves to 3 and the
// second piece matches. An empty value is refused by a non-empty range.
bool TIStringValue::IsValidValue(const WideString& value) const {
  const WideString& range = D().range;
  if (range.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t bar = range.find(u'|', start);
    const size_t end = bar == WideString::npos ? range.size() : bar;
    if (!value.empty() && range.compare(start, end - start, value) == 0) return true;
    if (bar == WideString::npos) return false;
    start = bar + 1;
  }
}

// False means only that the range refused the value; setting an equal value succeeds, but is
// counted and reported only with kReportAlways.
bool TIStringValue::SetValue(const WideString& value, int32_t reportToCallback) {
  if (!IsValidValue(value)) return false;
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteValueChange(this);
    // The size is in bytes without a terminator: "ab" gives 4.
    Report(reportToCallback, FValue.data(), FValue.size() * sizeof(char16_t));
  }
  return true;
}

bool TIStringValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != Type_()) return false;
  const IStringValue* source = As<IStringValue>(value);
  if (!source) return false;
  return SetValue(source->GetValue(), kReportNone);
}

// The cast only lets the copy hold a reference; changes must go through MutableDescriptor.
Ref<IValue> TIStringValue::Duplicate() const {
  return MakeRef<TIStringValue>(Ref<StringValueDescriptor>(const_cast<StringValueDescriptor*>(&D())), FValue);
}

Ref<IValue> TIStringValue::ReadShared(std::string_view recordHead, std::string_view props) {
  return ReadSharedValue<TIStringValue, StringValueDescriptor, WideString>(recordHead, props,
                                               [](RecordReader& r, WideString* v) { return r.Wide(v); });
}

// Fields are read straight into the object, so after a failure it may be half filled and must be
// discarded, as ReadValueRecord does.
bool TIStringValue::ImportProps(const Bytes& data) {
  auto* d = static_cast<StringValueDescriptor*>(MutableDescriptor());
  RecordReader r(data);
  return ReadPropsStart(r) && r.Wide(&FValue) && r.Wide(&d->range) &&
         r.Wide(&d->neutral) && r.Wide(&d->default_) && r.AtEnd();
}

Bytes TIStringValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIStringValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  w.Wide(FValue);
  w.Int32(1);
  w.Wide(FValue);
  AppendPropsTail(out);
}

// The order must stay that of the last three reads in ImportProps.
void TIStringValue::ExportPropsTail(Bytes* out) const {
  const StringValueDescriptor& d = D();
  RecordWriter w(out);
  w.Wide(d.range);
  w.Wide(d.neutral);
  w.Wide(d.default_);
}

}  // namespace orl
