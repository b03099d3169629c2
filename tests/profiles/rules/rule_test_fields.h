// Field lists for rule tests, owning the arrays a host would own.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "profiles/rules/rule_fields.h"

namespace orl::test {

class TestFields {
 public:
  TestFields& Number(const std::string& name, double v) {
    lists_.numberNames.push_back(name);
    numbers_.push_back(v);
    return *this;
  }
  TestFields& Bool(const std::string& name, bool v) {
    lists_.boolNames.push_back(name);
    bools_.push_back(v ? -1 : 0);
    return *this;
  }
  TestFields& Str(const std::string& name, const std::u16string& v) {
    lists_.strNames.push_back(name);
    texts_.push_back(v);
    return *this;
  }
  // The lists with pointers into this object's arrays; valid while it lives unchanged.
  RuleFields Get() {
    ptrs_.clear();
    for (auto& t : texts_) ptrs_.push_back(t.c_str());
    RuleFieldLists l = lists_;
    l.numberValues = numbers_.data();
    l.boolValues = bools_.data();
    l.strValues = ptrs_.data();
    return RuleFields(l);
  }

 private:
  RuleFieldLists lists_;
  std::vector<double> numbers_;
  std::vector<int32_t> bools_;
  std::deque<std::u16string> texts_;
  std::vector<const char16_t*> ptrs_;
};

}  // namespace orl::test
