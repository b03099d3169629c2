// The named properties a host supplies for profile selection: three lists of 8-bit
// names with parallel arrays the host owns (numbers, 32-bit booleans, UTF-16 texts).
//
// The library keeps only the pointers and reads the arrays when rules are evaluated.
// Each array must have at least as many entries as its name list; that cannot be
// checked here. A null array reads as all zero, false or empty, and a null text
// pointer inside the text array reads as an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_types.h"

namespace orl {

struct RuleFieldLists {
  std::vector<AnsiString> numberNames;
  std::vector<AnsiString> boolNames;
  std::vector<AnsiString> strNames;
  const double* numberValues = nullptr;
  const int32_t* boolValues = nullptr;
  const char16_t* const* strValues = nullptr;
};

// The lists prepared for lookups by the names as they stand in a rule text (UTF-16);
// names compare exactly, case-sensitive, after the 8-bit names are widened once.
class RuleFields {
 public:
  RuleFields() = default;
  explicit RuleFields(const RuleFieldLists& lists);

  // Index of the first entry whose name equals name, or -1.
  int FindNumber(const WideString& name) const { return Find(numberNames_, name); }
  int FindBool(const WideString& name) const { return Find(boolNames_, name); }
  int FindStr(const WideString& name) const { return Find(strNames_, name); }
  size_t BoolCount() const { return boolNames_.size(); }
  const WideString& BoolName(size_t i) const { return boolNames_[i]; }

  // The value at index i; i must be a valid index of the name list.
  double NumberAt(int i) const;
  bool BoolAt(int i) const;
  WideString StrAt(int i) const;

 private:
  static int Find(const std::vector<WideString>& names, const WideString& name);

  RuleFieldLists lists_;
  std::vector<WideString> numberNames_, boolNames_, strNames_;
};

// Splits a bar-separated name list: a null or empty text gives an empty list,
// otherwise one entry more than the text has bars; empty names are kept.
std::vector<AnsiString> SplitFieldNames(const char* text);

}  // namespace orl
