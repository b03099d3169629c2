/*
 * Implements the string kind on top of TIValueKind: the range check, the report to the callback
 * and the props record. The current value lives in FValue; range, neutral and default sit in the
 * descriptor, which ImportProps fills through MutableD.
 */
#include "settings/value_kind.h"

namespace orl {

TIStringValue::TIStringValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const WideString& value, const WideString& range,
                             const WideString& neutral, const WideString& default_)
    : TIValueKind(Ref<StringValueDescriptor>(new StringValueDescriptor(id, name, help, reserved, range, neutral, default_)),
                  value) {}

bool TIStringValue::IsValidValue(const WideString& value) const {
  const WideString& range = D().range;
  if (range.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t bar = range.find(u'|', start);
    const size_t end = bar == WideString::npos ? range.size() : bar;
    // Entries match whole and exactly: in the range "a|b", the value "b" is compared with the
    // units from start 2 to end 3. An empty value matches no entry, not even an empty one.
    if (!value.empty() && range.compare(start, end - start, value) == 0) return true;
    if (bar == WideString::npos) return false;
    start = bar + 1;
  }
}

void TIStringValue::ReportValue(int32_t reportToCallback) const {
  // The size is in bytes without a terminator: "abc" reports 6.
  Report(reportToCallback, FValue.data(), FValue.size() * sizeof(char16_t));
}

bool TIStringValue::ReadCurrent(RecordReader& r, WideString* value) { return r.Wide(value); }
void TIStringValue::WriteCurrent(RecordWriter& w, const WideString& value) { w.Wide(value); }
void TIStringValue::WriteAsText(RecordWriter& w) const { w.Wide(FValue); }

bool TIStringValue::ImportProps(const Bytes& data) {
  StringValueDescriptor* d = MutableD();
  RecordReader r(data);
  // After the current value come the fields in the order ExportPropsTail writes them. Leftover
  // bytes also fail the import.
  return ReadPropsStart(r) && ReadCurrent(r, &FValue) && r.Wide(&d->range) &&
         r.Wide(&d->neutral) && r.Wide(&d->default_) && r.AtEnd();
}

void TIStringValue::ExportPropsTail(Bytes* out) const {
  const StringValueDescriptor& d = D();
  RecordWriter w(out);
  w.Wide(d.range);
  w.Wide(d.neutral);
  w.Wide(d.default_);
}

template class TIValueKind<TIStringValue, IStringValue, StringValueDescriptor, WideString>;

}  // namespace orl
