/*
 * Implements the integer setting, whose number sits in each value object while its range, neutral
 * and default numbers sit in a descriptor that duplicates share. The range text is parsed into
 * intervals when it is set, and SetValue and AssignValue test new numbers against those. SetValue
 * stores the number before it notes and reports the change. ImportProps takes a descriptor of its
 * own first and then fills it from the record, in the order the export methods write.
 */
#include <charconv>
#include <limits>
#include <string_view>

#include "settings/number_text.h"
#include "settings/default_settings.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"
#include "settings/value_props.h"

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
    : TIValue(Ref<ValueDescriptor>(new IntegerValueDescriptor(id, name, help, reserved, range, neutral, default_))),
      FValue(value) {}

TIIntegerValue::TIIntegerValue(Ref<IntegerValueDescriptor> descriptor, int32_t value)
    : TIValue(std::move(descriptor)), FValue(value) {}

const AnsiString& TIIntegerValue::Type_() const {
  static const AnsiString kind("integer");
  return kind;
}

bool TIIntegerValue::QueryInterface(const Guid& iid) const {
  return iid == IIntegerValue::kIID || TIValue::QueryInterface(iid);
}

WideString TIIntegerValue::ValueAsText() const { return AnsiToWide(DecimalText(FValue)); }

// Judged by the text alone: "0..5|6..9" is not continuous although its parts adjoin, while an
// empty range is.
bool TIIntegerValue::IsContinuousRange() const { return D().Range().find('|') == AnsiString::npos; }

bool TIIntegerValue::IsValidValue(int32_t value) const { return D().InRange(value); }

// False means only that the number is out of range. Setting the current number again returns true
// without a report, unless kReportAlways asks for one.
bool TIIntegerValue::SetValue(int32_t value, int32_t reportToCallback) {
  if (!IsValidValue(value)) return false;
  if (reportToCallback == kReportAlways || value != FValue) {
    // Stored first, since Report is handed the address of FValue and must find the new number
    // there.
    FValue = value;
    NoteValueChange(this);
    Report(reportToCallback, &FValue, sizeof(FValue));
  }
  return true;
}

// The source's number is tested against this value's range, not the source's. When it does not
// fit, false is returned and the current number stays, as happens to an out-of-range stored
// setting in a merge.
bool TIIntegerValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != Type_()) return false;
  const IIntegerValue* source = As<IIntegerValue>(value);
  if (!source) return false;
  return SetValue(source->GetValue(), kReportNone);
}

// The cast lets the copy hold the same descriptor; sharing works because ImportProps asks for
// MutableDescriptor before it changes anything in it.
Ref<IValue> TIIntegerValue::Duplicate() const {
  return MakeRef<TIIntegerValue>(Ref<IntegerValueDescriptor>(const_cast<IntegerValueDescriptor*>(&D())), FValue);
}

Ref<IValue> TIIntegerValue::ReadShared(std::string_view recordHead, std::string_view props) {
  return ReadSharedValue<TIIntegerValue, IntegerValueDescriptor, int32_t>(recordHead, props,
                                               [](RecordReader& r, int32_t* v) { return r.Int32(v); });
}

// The number read is not tested against the range, which comes after it in the record. A false
// return can leave the number or range already replaced.
bool TIIntegerValue::ImportProps(const Bytes& data) {
  auto* d = static_cast<IntegerValueDescriptor*>(MutableDescriptor());
  RecordReader r(data);
  AnsiString range;
  if (!(ReadPropsStart(r) && r.Int32(&FValue) && r.Text(&range))) return false;
  d->SetRange(range);
  return r.Int32(&d->neutral) && r.Int32(&d->default_) && r.AtEnd();
}

Bytes TIIntegerValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

// The value's decimal text as UTF-16, written without a text of its own.
void TIIntegerValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  // The longest text, "-2147483648", has 11 characters, so the conversion cannot run out of room.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, FValue).ptr;
  w.AsciiAsWide(std::string_view(digits, static_cast<size_t>(end - digits)));
  w.Int32(1);
  w.Int32(FValue);
  AppendPropsTail(out);
}

// Range, neutral, default: the order in which ImportProps reads them after the number.
void TIIntegerValue::ExportPropsTail(Bytes* out) const {
  const IntegerValueDescriptor& d = D();
  RecordWriter w(out);
  w.Text(d.Range());
  w.Int32(d.neutral);
  w.Int32(d.default_);
}

}  // namespace orl
