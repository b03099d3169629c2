#include <charconv>
#include <limits>
#include <string_view>

#include "settings/number_text.h"
#include "settings/value_kind.h"

namespace orl {

// Items are "lo..hi" (inclusive) or one number written exactly as its decimal text. A
// bound that does not parse makes its interval empty: lo becomes the largest number,
// hi the smallest. An item of one number matches only the value whose decimal text it
// is, so one that is not a decimal text as DecimalText writes it matches nothing.
void IntegerValueDescriptor::SetRange(const AnsiString& text) {
  // The text is kept beside the intervals because export writes it back as given and InRange needs
  // to tell an empty range from an unusable one.
  range_ = text;
  intervals_.clear();
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    // Example: "0..100|255" gives the intervals 0 to 100 and 255 to 255, so 100 and 255 pass and
    // 101 does not.
    const AnsiString item = text.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start);
    const size_t dots = item.find("..");
    if (dots != AnsiString::npos) {
      const int32_t lo = ParseInt32(item.substr(0, dots)).value_or(std::numeric_limits<int32_t>::max());
      const int32_t hi = ParseInt32(item.substr(dots + 2)).value_or(std::numeric_limits<int32_t>::min());
      // Drops reversed bounds: "9..3" adds nothing, and "5..x" becomes 5 to the smallest number
      // and adds nothing either.
      if (lo <= hi) intervals_.emplace_back(lo, hi);
    } else if (const auto n = ParseInt32(item); n && DecimalText(*n) == item) {
      // "07" never gets here, because 7 is written "7".
      intervals_.emplace_back(*n, *n);
    }
    if (bar == AnsiString::npos) break;
    start = bar + 1;
  }
  intervals_.shrink_to_fit();
}

// An empty text accepts every number, but a text without one usable interval accepts none; that is
// why range_ is tested and not intervals_.
bool IntegerValueDescriptor::InRange(int32_t value) const {
  if (range_.empty()) return true;
  for (const auto& [lo, hi] : intervals_)
    if (value >= lo && value <= hi) return true;
  return false;
}

TIIntegerValue::TIIntegerValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                               const AnsiString& reserved, int32_t value, const AnsiString& range,
                               int32_t neutral, int32_t default_)
    : TIValueKind(Ref<IntegerValueDescriptor>(new IntegerValueDescriptor(id, name, help, reserved, range, neutral, default_)),
                  value) {}

WideString TIIntegerValue::ValueAsText() const { return AnsiToWide(DecimalText(FValue)); }

// Judged by the text alone: "0..5|6..9" is not continuous although its parts adjoin, while an
// empty range is.
bool TIIntegerValue::IsContinuousRange() const { return D().Range().find('|') == AnsiString::npos; }

bool TIIntegerValue::IsValidValue(int32_t value) const { return D().InRange(value); }

void TIIntegerValue::ReportValue(int32_t reportToCallback) const { Report(reportToCallback, &FValue, sizeof(FValue)); }

bool TIIntegerValue::ReadCurrent(RecordReader& r, int32_t* value) { return r.Int32(value); }
void TIIntegerValue::WriteCurrent(RecordWriter& w, int32_t value) { w.Int32(value); }

// The value's decimal text as UTF-16, written without a text of its own.
void TIIntegerValue::WriteAsText(RecordWriter& w) const {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, FValue).ptr;
  w.AsciiAsWide(std::string_view(digits, static_cast<size_t>(end - digits)));
}

bool TIIntegerValue::ImportProps(const Bytes& data) {
  IntegerValueDescriptor* d = MutableD();
  RecordReader r(data);
  AnsiString range;
  if (!(ReadPropsStart(r) && ReadCurrent(r, &FValue) && r.Text(&range))) return false;
  d->SetRange(range);
  return r.Int32(&d->neutral) && r.Int32(&d->default_) && r.AtEnd();
}

// Range, neutral, default: the order in which ImportProps reads them after the number.
void TIIntegerValue::ExportPropsTail(Bytes* out) const {
  const IntegerValueDescriptor& d = D();
  RecordWriter w(out);
  w.Text(d.Range());
  w.Int32(d.neutral);
  w.Int32(d.default_);
}

template class TIValueKind<TIIntegerValue, IIntegerValue, IntegerValueDescriptor, int32_t>;

}  // namespace orl
