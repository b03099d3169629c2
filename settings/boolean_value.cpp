#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIBooleanValue::TIBooleanValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                               const AnsiString& reserved, bool value, int32_t neutral, bool default_)
    : TIValue(true, "boolean", id, name, help, reserved), FValue(value), FNeutral(neutral), FDefault(default_) {}

bool TIBooleanValue::QueryInterface(const Guid& iid) const {
  return iid == IBooleanValue::kIID || TIValue::QueryInterface(iid);
}

void TIBooleanValue::SetValue(bool value, int32_t reportToCallback) {
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteTreeChange();
    const int32_t data = FValue ? 1 : 0;
    Report(reportToCallback, &data, sizeof(data));
  }
}

bool TIBooleanValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != FType) return false;
  const IBooleanValue* source = dynamic_cast<const IBooleanValue*>(value);
  if (!source) return false;
  SetValue(source->GetValue(), kReportNone);
  return true;
}

Ref<IValue> TIBooleanValue::Duplicate() const {
  return MakeRef<TIBooleanValue>(FID, FName, FHelp, FReserved, FValue, FNeutral, FDefault);
}

bool TIBooleanValue::ImportProps(const Bytes& data) {
  RecordReader r(data);
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Bool(&FValue) && r.Int32(&FNeutral) &&
         r.Bool(&FDefault) && r.AtEnd();
}

Bytes TIBooleanValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIBooleanValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  w.Wide(ValueAsText());
  w.Int32(1);
  w.Bool(FValue);
  w.Int32(FNeutral);
  w.Bool(FDefault);
}

}  // namespace orl
