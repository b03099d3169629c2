// Evaluates arbitrary rule texts against a fixed set of fields, through the same
// path a profile group takes (preprocessing, renaming, gates, statements).
//
// Input: UTF-8 rule text; when the first byte is 0xFF the rest is raw UTF-16LE, so
// that lone surrogates and characters of every range reach the evaluator too. The
// second byte (when present) chooses the group's switches.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "profiles/rules/rule_evaluator.h"
#include "profiles/rules/rule_group_check.h"
#include "profiles/rules/rule_text.h"

namespace {

using orl::WideString;

class FuzzGroup : public orl::RuleGroup {
 public:
  FuzzGroup(WideString rules, uint8_t flags) : rules_(std::move(rules)), flags_(flags) {}
  bool AutoselectActive() override { return true; }
  WideString Rules() override { return rules_; }
  bool HoldsZoomControl() override { return flags_ & 1; }
  bool BlackBarDetectionComplete() override { return complete_; }
  void SetBlackBarDetectionComplete() override { complete_ = true; }
  bool LensMemoryGateHolds() override { return flags_ & 2; }
  WideString CurrentDisplayName() override { return u"Beamer"; }
  Profile FindProfile(const WideString& name) override {
    if (name == u"a" || name == u"film") return Profile::Inactive;
    if (name == u"b") return Profile::Active;
    return Profile::Missing;
  }
  void ActivateFoundProfile() override {}

 private:
  WideString rules_;
  uint8_t flags_;
  bool complete_ = false;
};

const orl::RuleFields& Fields() {
  static const double numbers[] = {23.976, 1920, 1080, 2.35, 0, -1};
  static const int32_t bools[] = {-1, 0, 1, -1};
  static const char16_t* const texts[] = {u"C:\\Movies\\Film.mkv", u"Title", nullptr, u""};
  static const orl::RuleFields fields([] {
    orl::RuleFieldLists l;
    l.numberNames = {"srcfps", "uncroppedsrcwidth", "srcheight", "ar", "zero", ""};
    l.boolNames = {"interlaced", "hdr", "blackbarsdetected", "notx"};
    l.strNames = {"file", "title", "display", "filename"};
    l.numberValues = numbers;
    l.boolValues = bools;
    l.strValues = texts;
    return l;
  }());
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WideString rules;
  if (size > 0 && data[0] == 0xFF) {
    for (size_t i = 1; i + 1 < size; i += 2) rules.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  } else {
    rules = orl::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  }
  const uint8_t flags = size > 1 ? data[1] : 0;

  orl::RuleOutcome direct = orl::EvaluateRuleText(rules, Fields(), [] { return WideString(u"?"); });
  if (direct.kind == orl::RuleOutcome::Kind::Error && direct.message.empty()) __builtin_trap();

  FuzzGroup group(rules, flags);
  orl::CheckGroupRules(group, Fields(), (flags & 4) != 0);
  orl::CheckGroupRules(group, Fields(), (flags & 4) != 0);
  return 0;
}
