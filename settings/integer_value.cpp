#include <limits>

#include "settings/number_text.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIIntegerValue::TIIntegerValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                               const AnsiString& reserved, int32_t value, const AnsiString& range,
                               int32_t neutral, int32_t default_)
    : TIValue(true, "integer", id, name, help, reserved),
      FValue(value),
      FRange(range),
      FNeutral(neutral),
      FDefault(default_) {}

bool TIIntegerValue::QueryInterface(const Guid& iid) const {
  return iid == IIntegerValue::kIID || TIValue::QueryInterface(iid);
}

WideString TIIntegerValue::ValueAsText() const { return AnsiToWide(DecimalText(FValue)); }

bool TIIntegerValue::IsContinuousRange() const { return FRange.find('|') == AnsiString::npos; }

// Items are "lo..hi" (inclusive) or one number written exactly as its decimal text. A
// bound that does not parse makes its interval empty: lo becomes the largest number,
// hi the smallest.
bool TIIntegerValue::IsValidValue(int32_t value) const {
  if (FRange.empty()) return true;
  const AnsiString text = DecimalText(value);
  size_t start = 0;
  for (;;) {
    const size_t bar = FRange.find('|', start);
    const AnsiString item = FRange.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start);
    const size_t dots = item.find("..");
    if (dots != AnsiString::npos) {
      const int32_t lo = ParseInt32(item.substr(0, dots)).value_or(std::numeric_limits<int32_t>::max());
      const int32_t hi = ParseInt32(item.substr(dots + 2)).value_or(std::numeric_limits<int32_t>::min());
      if (value >= lo && value <= hi) return true;
    } else if (item == text) {
      return true;
    }
    if (bar == AnsiString::npos) return false;
    start = bar + 1;
  }
}

bool TIIntegerValue::SetValue(int32_t value, int32_t reportToCallback) {
  if (!IsValidValue(value)) return false;
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteTreeChange();
    Report(reportToCallback, &FValue, sizeof(FValue));
  }
  return true;
}

bool TIIntegerValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != FType) return false;
  const IIntegerValue* source = dynamic_cast<const IIntegerValue*>(value);
  if (!source) return false;
  return SetValue(source->GetValue(), kReportNone);
}

Ref<IValue> TIIntegerValue::Duplicate() const {
  return MakeRef<TIIntegerValue>(FID, FName, FHelp, FReserved, FValue, FRange, FNeutral, FDefault);
}

bool TIIntegerValue::ImportProps(const Bytes& data) {
  RecordReader r(data);
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Int32(&FValue) && r.Text(&FRange) &&
         r.Int32(&FNeutral) && r.Int32(&FDefault) && r.AtEnd();
}

Bytes TIIntegerValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIIntegerValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  w.Wide(ValueAsText());
  w.Int32(1);
  w.Int32(FValue);
  w.Text(FRange);
  w.Int32(FNeutral);
  w.Int32(FDefault);
}

}  // namespace orl
