/*
 * Walks a prepared rule text statement by statement, reading for each one a keyword, a bracketed
 * condition list (none after else) and a quoted name. Lists are read by recursive descent, and the
 * innermost brackets go to EvaluateRuleComparison. An error inside a list is put in one shared
 * message and travels up as false until the statement loop turns it into an error outcome. The
 * same walk serves both entry points: with a name collector it reads on to the end, without one it
 * stops at the first statement that holds.
 */
#include "profiles/rules/rule_evaluator.h"

#include "profiles/rules/rule_messages.h"

namespace orl {

namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

enum class Connector { None, And, Or };

class Evaluator {
 public:
  // checkAll: read every statement instead of stopping at the first that holds, and
  // collect the quoted name of each (for checking a text before it is stored).
  Evaluator(const WideString& text, const RuleFields& fields, const RuleDisplayName& displayName,
            std::vector<WideString>* allNames = nullptr)
      : t_(text), fields_(fields), displayName_(displayName), allNames_(allNames) {}

  RuleOutcome Run() {
    RuleOutcome out;
    size_t pos = 0;
    int statement = 0;
    while (pos < t_.size()) {
      bool holds = true, isElse = false;
      const size_t start = pos;
      ++statement;
      if (StartsWith(pos, u"if(")) {
        // Leaves pos on the opening bracket, which the list reader expects as its first character.
        pos += 2;
      } else if (StartsWith(pos, u"elseif(")) {
        pos += 6;
      } else if (StartsWith(pos, u"elsif(")) {
        pos += 5;
      } else if (StartsWith(pos, u"else") && pos + 4 < t_.size() && IsQuote(t_[pos + 4])) {
        pos += 4;
        isElse = true;
      } else {
        return Fail(rule_message::kExpectedStatement);
      }
      if (!isElse && !List(pos, t_.size(), true, 0, &pos, &holds)) return Fail(message_);
      // pos stands on the opening quote of the profile name.
      const size_t close = t_.find(t_[pos], pos + 1);
      // The name ends at the next quote of the same kind, so "it's" in double quotes is read
      // whole.
      if (close == WideString::npos) return Fail(rule_message::kExpectedStatement);
      if (allNames_) allNames_->push_back(t_.substr(pos + 1, close - pos - 1));
      if (holds && !allNames_) {
        out.kind = RuleOutcome::Kind::Selected;
        out.profileName = t_.substr(pos + 1, close - pos - 1);
        out.statement = statement;
        out.byElse = isElse;
        out.statementText = t_.substr(start, close + 1 - start);
        return out;
      }
      pos = close + 1;
    }
    return out;
  }

 private:
  bool StartsWith(size_t pos, const char16_t* s) const {
    const size_t n = std::char_traits<char16_t>::length(s);
    // pos is tested first because the unsigned subtraction would wrap if it lay beyond the end.
    return pos <= t_.size() && t_.size() - pos >= n && t_.compare(pos, n, s) == 0;
  }

  RuleOutcome Fail(const WideString& message) {
    RuleOutcome out;
    out.kind = RuleOutcome::Kind::Error;
    out.message = message;
    return out;
  }

  bool Error(const WideString& message) {
    message_ = message;
    return false;
  }

  // Position of the ')' that closes the '(' at open, within [open, end), or npos.
  size_t MatchingBracket(size_t open, size_t end) const {
    // The caller has made sure that open holds a '(', so depth is 1 before the first ')' and
    // cannot drop below zero.
    size_t depth = 0;
    for (size_t i = open; i < end; ++i) {
      if (t_[i] == u'(') {
        ++depth;
      } else if (t_[i] == u')' && --depth == 0) {
        return i;
      }
    }
    return WideString::npos;
  }

  // Length of a connector followed by '(' at pos, and its kind; 0 when none.
  size_t ConnectorAt(size_t pos, Connector* kind) const {
    static const struct { const char16_t* text; Connector kind; } kConnectors[] = {
        {u"and(", Connector::And}, {u"&&(", Connector::And}, {u"&(", Connector::And},
        {u"or(", Connector::Or},   {u"||(", Connector::Or},  {u"|(", Connector::Or},
    };
    for (const auto& c : kConnectors) {
      if (StartsWith(pos, c.text)) {
        *kind = c.kind;
        // Drops the bracket from the length: "and(" gives 3, leaving '(' for the next round of the
        // list.
        return std::char_traits<char16_t>::length(c.text) - 1;
      }
    }
    return 0;
  }

  // A condition list in [begin, end). At statement level it ends before a quote, whose
  // position goes to *stop; inside a bracket it fills its range exactly.
  bool List(size_t begin, size_t end, bool statementLevel, int depth, size_t* stop, bool* value) {
    if (depth > kMaxRuleNesting) return Error(rule_message::CannotInterpret(t_.substr(begin, end - begin)));
    Connector kind = Connector::None;
    bool acc = false, first = true;
    size_t pos = begin;
    for (;;) {
      if (pos >= end || t_[pos] != u'(') return Error(rule_message::kNeedBrackets);
      const size_t close = MatchingBracket(pos, end);
      if (close == WideString::npos) return Error(rule_message::kExpectedConnector);
      bool v = false;
      // Two brackets in a row open a sub-list, as in "((a)and(b))or(c)"; it gets the range without
      // its closing bracket.
      if (close > pos + 1 && t_[pos + 1] == u'(') {
        size_t ignored;
        if (!List(pos + 1, close, false, depth + 1, &ignored, &v)) return false;
      } else if (!EvaluateRuleComparison(t_.substr(pos + 1, close - pos - 1), fields_, displayName_, &v,
                                         &message_)) {
        return false;
      }
      // v has been computed by now, so an error in a later bracket is reported even where the
      // result is already settled.
      if (first) acc = v;
      else if (kind == Connector::And) acc = acc && v;
      else acc = acc || v;
      first = false;
      pos = close + 1;
      // A statement's list must meet a quote inside the text; reaching the end instead falls
      // through to the connector error, which keeps the quote read in Run within bounds.
      if (statementLevel ? (pos < end && IsQuote(t_[pos])) : pos == end) {
        *stop = pos;
        *value = acc;
        return true;
      }
      Connector next = Connector::None;
      const size_t len = pos < end ? ConnectorAt(pos, &next) : 0;
      if (len == 0 || pos + len >= end) return Error(rule_message::kExpectedConnector);
      // There is no precedence between the two kinds: "(a)and(b)or(c)" is refused, while "&" and
      // "and" may be mixed.
      if (kind != Connector::None && next != kind) return Error(rule_message::kMixedConnectors);
      kind = next;
      pos += len;
    }
  }

  const WideString& t_;
  const RuleFields& fields_;
  const RuleDisplayName& displayName_;
  std::vector<WideString>* allNames_;
  WideString message_;
};

}  // namespace

RuleTextCheck CheckRuleText(const WideString& text, const RuleFields& fields) {
  RuleTextCheck check;
  // The lambda becomes a temporary that the evaluator only refers to; it lasts until the end of
  // this statement, so Run has to be called within it.
  RuleOutcome out = Evaluator(text, fields, [] { return WideString(u"?"); }, &check.profileNames).Run();
  if (out.kind == RuleOutcome::Kind::Error) check.message = out.message;
  return check;
}

RuleOutcome EvaluateRuleText(const WideString& text, const RuleFields& fields,
                             const RuleDisplayName& displayName) {
  return Evaluator(text, fields, displayName).Run();
}

}  // namespace orl
