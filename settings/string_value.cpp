#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIStringValue::TIStringValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const WideString& value, const WideString& range,
                             const WideString& neutral, const WideString& default_)
    : TIValue(true, "string", id, name, help, reserved),
      FValue(value),
      FRange(range),
      FNeutral(neutral),
      FDefault(default_) {}

bool TIStringValue::QueryInterface(const Guid& iid) const {
  return iid == IStringValue::kIID || TIValue::QueryInterface(iid);
}

bool TIStringValue::IsValidValue(const WideString& value) const {
  if (FRange.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t bar = FRange.find(u'|', start);
    const size_t end = bar == WideString::npos ? FRange.size() : bar;
    if (!value.empty() && FRange.compare(start, end - start, value) == 0) return true;
    if (bar == WideString::npos) return false;
    start = bar + 1;
  }
}

bool TIStringValue::SetValue(const WideString& value, int32_t reportToCallback) {
  if (!IsValidValue(value)) return false;
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteTreeChange();
    Report(reportToCallback, FValue.data(), FValue.size() * sizeof(char16_t));
  }
  return true;
}

bool TIStringValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != FType) return false;
  const IStringValue* source = dynamic_cast<const IStringValue*>(value);
  if (!source) return false;
  return SetValue(source->GetValue(), kReportNone);
}

Ref<IValue> TIStringValue::Duplicate() const {
  return MakeRef<TIStringValue>(FID, FName, FHelp, FReserved, FValue, FRange, FNeutral, FDefault);
}

bool TIStringValue::ImportProps(const Bytes& data) {
  RecordReader r(data);
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Wide(&FValue) && r.Wide(&FRange) &&
         r.Wide(&FNeutral) && r.Wide(&FDefault) && r.AtEnd();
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
  w.Wide(FRange);
  w.Wide(FNeutral);
  w.Wide(FDefault);
}

}  // namespace orl
