/*
 * Holds a setting whose value is a string of bytes. The current bytes live in the object, while
 * neutral and default sit in a descriptor that duplicates share. Ordinary changes, including
 * AssignValue, go through SetValue, which also notes and reports them; ImportProps writes the
 * fields directly. The export methods and ImportProps must keep the same field order: value,
 * neutral, default.
 */
#include "settings/default_settings.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"
#include "settings/value_props.h"

namespace orl {

TIBinaryValue::TIBinaryValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const Bytes& value, const Bytes& neutral,
                             const Bytes& default_)
    : TIValue(Ref<ValueDescriptor>(new BinaryValueDescriptor(id, name, help, reserved, neutral, default_))),
      FValue(value) {}

TIBinaryValue::TIBinaryValue(Ref<BinaryValueDescriptor> descriptor, const Bytes& value)
    : TIValue(std::move(descriptor)), FValue(value) {}

const AnsiString& TIBinaryValue::Type_() const {
  static const AnsiString kind("binary");
  return kind;
}

bool TIBinaryValue::QueryInterface(const Guid& iid) const {
  return iid == IBinaryValue::kIID || TIValue::QueryInterface(iid);
}

// An equal value is dropped without note or report unless kReportAlways is given. FValue is stored
// first because Report is handed a pointer into it.
void TIBinaryValue::SetValue(const Bytes& value, int32_t reportToCallback) {
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteValueChange(this);
    Report(reportToCallback, FValue.data(), FValue.size());
  }
}

// Null, unknown or differently typed sources return false before anything is changed. A successful
// copy passes kReportNone.
bool TIBinaryValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != Type_()) return false;
  const IBinaryValue* source = As<IBinaryValue>(value);
  if (!source) return false;
  SetValue(source->GetValue(), kReportNone);
  return true;
}

Ref<IValue> TIBinaryValue::Duplicate() const {
  return MakeRef<TIBinaryValue>(Ref<BinaryValueDescriptor>(const_cast<BinaryValueDescriptor*>(&D())), FValue);
}

Ref<IValue> TIBinaryValue::ReadShared(std::string_view recordHead, std::string_view props) {
  return ReadSharedValue<TIBinaryValue, BinaryValueDescriptor, Bytes>(recordHead, props,
                                               [](RecordReader& r, Bytes* v) { return r.Text(v); });
}

// Reading stops at the first field that fails, and fields read before it keep their new contents
// even though the result is false. Bytes left over after the default also give false.
bool TIBinaryValue::ImportProps(const Bytes& data) {
  auto* d = static_cast<BinaryValueDescriptor*>(MutableDescriptor());
  RecordReader r(data);
  return ReadPropsStart(r) && r.Text(&FValue) && r.Text(&d->neutral) &&
         r.Text(&d->default_) && r.AtEnd();
}

Bytes TIBinaryValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIBinaryValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  w.Wide(WideString());
  w.Int32(1);
  w.Text(FValue);
  AppendPropsTail(out);
}

void TIBinaryValue::ExportPropsTail(Bytes* out) const {
  const BinaryValueDescriptor& d = D();
  RecordWriter w(out);
  w.Text(d.neutral);
  w.Text(d.default_);
}

}  // namespace orl
