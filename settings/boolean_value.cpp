/*
 * Holds an on/off setting. The object keeps the current state, and a descriptor shared with
 * duplicates keeps the neutral number and the default. SetValue stores, notes and reports a
 * change, and AssignValue goes through it, whereas ImportProps fills the fields directly. Export
 * and import must agree on the order value, neutral, default, with neutral as a 32-bit integer
 * between two booleans.
 */
#include "settings/default_settings.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"
#include "settings/value_props.h"

namespace orl {

TIBooleanValue::TIBooleanValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                               const AnsiString& reserved, bool value, int32_t neutral, bool default_)
    : TIValue(Ref<ValueDescriptor>(new BooleanValueDescriptor(id, name, help, reserved, neutral, default_))),
      FValue(value) {}

TIBooleanValue::TIBooleanValue(Ref<BooleanValueDescriptor> descriptor, bool value)
    : TIValue(std::move(descriptor)), FValue(value) {}

const AnsiString& TIBooleanValue::Type_() const {
  static const AnsiString kind("boolean");
  return kind;
}

bool TIBooleanValue::QueryInterface(const Guid& iid) const {
  return iid == IBooleanValue::kIID || TIValue::QueryInterface(iid);
}

void TIBooleanValue::SetValue(bool value, int32_t reportToCallback) {
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteValueChange(this);
    // The report carries a 32-bit 1 or 0 rather than a bool, so its size is four bytes. The
    // variable is local, so the pointer is good only during the call.
    const int32_t data = FValue ? 1 : 0;
    Report(reportToCallback, &data, sizeof(data));
  }
}

bool TIBooleanValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != Type_()) return false;
  const IBooleanValue* source = As<IBooleanValue>(value);
  if (!source) return false;
  SetValue(source->GetValue(), kReportNone);
  return true;
}

Ref<IValue> TIBooleanValue::Duplicate() const {
  return MakeRef<TIBooleanValue>(Ref<BooleanValueDescriptor>(const_cast<BooleanValueDescriptor*>(&D())), FValue);
}

Ref<IValue> TIBooleanValue::ReadShared(std::string_view recordHead, std::string_view props) {
  return ReadSharedValue<TIBooleanValue, BooleanValueDescriptor, bool>(recordHead, props,
                                               [](RecordReader& r, bool* v) { return r.Bool(v); });
}

// The && chain ends at the first unreadable field, leaving earlier ones already overwritten when
// it returns false. Trailing bytes also give false.
bool TIBooleanValue::ImportProps(const Bytes& data) {
  auto* d = static_cast<BooleanValueDescriptor*>(MutableDescriptor());
  RecordReader r(data);
  return ReadPropsStart(r) && r.Bool(&FValue) && r.Int32(&d->neutral) &&
         r.Bool(&d->default_) && r.AtEnd();
}

Bytes TIBooleanValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIBooleanValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  // The state is written twice: true gives the text "+", then 1, then the boolean itself.
  // ImportProps sets FValue from the boolean.
  w.AsciiAsWide(FValue ? "+" : "-");
  w.Int32(1);
  w.Bool(FValue);
  AppendPropsTail(out);
}

void TIBooleanValue::ExportPropsTail(Bytes* out) const {
  const BooleanValueDescriptor& d = D();
  RecordWriter w(out);
  w.Int32(d.neutral);
  w.Bool(d.default_);
}

}  // namespace orl
