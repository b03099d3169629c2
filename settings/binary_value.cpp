#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIBinaryValue::TIBinaryValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const Bytes& value, const Bytes& neutral,
                             const Bytes& default_)
    : TIValue(true, "binary", id, name, help, reserved), FValue(value), FNeutral(neutral), FDefault(default_) {}

bool TIBinaryValue::QueryInterface(const Guid& iid) const {
  return iid == IBinaryValue::kIID || TIValue::QueryInterface(iid);
}

void TIBinaryValue::SetValue(const Bytes& value, int32_t reportToCallback) {
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteTreeChange();
    Report(reportToCallback, FValue.data(), FValue.size());
  }
}

bool TIBinaryValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != FType) return false;
  const IBinaryValue* source = dynamic_cast<const IBinaryValue*>(value);
  if (!source) return false;
  SetValue(source->GetValue(), kReportNone);
  return true;
}

Ref<IValue> TIBinaryValue::Duplicate() const {
  return MakeRef<TIBinaryValue>(FID, FName, FHelp, FReserved, FValue, FNeutral, FDefault);
}

bool TIBinaryValue::ImportProps(const Bytes& data) {
  RecordReader r(data);
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Text(&FValue) && r.Text(&FNeutral) &&
         r.Text(&FDefault) && r.AtEnd();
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
  w.Text(FNeutral);
  w.Text(FDefault);
}

}  // namespace orl
