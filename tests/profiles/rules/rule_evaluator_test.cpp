// The rule language: statements, condition lists, comparisons, expressions and every
// message, on prepared rule texts against fixed fields.
#include <gtest/gtest.h>

#include <cmath>

#include "profiles/rules/rule_evaluator.h"
#include "profiles/rules/rule_text.h"
#include "tests/profiles/rules/rule_test_fields.h"

namespace orl {
namespace {

using test::TestFields;

// "=> name", "none" or "! message", so that a table shows what went wrong.
std::string Eval(const WideString& rules, TestFields& fields, const WideString& display = u"Beamer") {
  RuleFields f = fields.Get();
  // The evaluator expects prepared text, and the preparation lowercases it, which is why the
  // expected names in the tables are in lower case. The lambda supplies the current display's
  // name.
  RuleOutcome o = EvaluateRuleText(PreprocessRuleText(rules), f, [&] { return display; });
  // The prefixes keep the outcomes apart: a selected profile called "none" would read "=> none",
  // not "none".
  switch (o.kind) {
    case RuleOutcome::Kind::Selected: return "=> " + WideToUtf8(o.profileName);
    case RuleOutcome::Kind::Error: return "! " + WideToUtf8(o.message);
    default: return "none";
  }
}

// The numbers are chosen for the conditions below: a (2) and c (5) exceed 1 while b (0) does not.
// The display text differs from Eval's default "Beamer", so a result shows which of the two was
// compared.
TestFields StandardFields() {
  TestFields f;
  f.Number("srcfps", 50).Number("a", 2).Number("b", 0).Number("c", 5).Number("zero", 0);
  f.Bool("interlaced", true).Bool("hdr", false);
  f.Str("file", u"C:\\Videos\\Movie.MKV").Str("title", u"Movie").Str("display", u"ignored");
  return f;
}

struct Case {
  const char16_t* rules;
  const char* expected;
};

void RunCases(const std::vector<Case>& cases, TestFields& fields) {
  // The rule text is added to a failure because all rows of a table share this one line.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.rules, fields), c.expected) << WideToUtf8(c.rules);
}

// Conditions are tried from left to right until one holds. In the four-way row srcfps is 50, so
// <30 and <40 fail and <60 selects "c". If none holds and there is no else, the outcome is "none",
// which is not an error.
TEST(RuleEvaluatorTest, StatementsChooseTheFirstThatHolds) {
  TestFields f = StandardFields();
  RunCases({
               {u"if (srcfps > 30) 'fast' else 'slow'", "=> fast"},
               {u"IF (SrcFps>30) 'Fast' ELSE 'Slow'", "=> fast"},
               {u"if (srcfps < 30) 'fast' else 'slow'", "=> slow"},
               {u"if (srcfps<30) 'a' elseif (srcfps<40) 'b' elsif (srcfps<60) \"c\" else 'd'", "=> c"},
               {u"if (srcfps<30) 'a'", "none"},
               {u"", "none"},
               {u"// only a comment\n\n", "none"},
               // A true statement ends the evaluation: later errors are not seen.
               {u"if (srcfps>1) 'x' if (bogus) 'y'", "=> x"},
               {u"else 'always'", "=> always"},
               // The quoted name keeps blanks and other characters.
               {u"else 'Film (2.35) \u0416'", "=> film (2.35) \u0416"},
           },
           f);
}

// Word and symbol connectors are interchangeable, but one bracket level takes a single kind. An
// inner pair of brackets makes a mix legal: in ((a>1) and (b>1)) or (c>1), b is 0, so the inner
// list is false and c>1 decides.
TEST(RuleEvaluatorTest, ConditionListsAndConnectors) {
  TestFields f = StandardFields();
  RunCases({
               {u"if (a>1) and (c>1) 'x'", "=> x"},
               {u"if (a>1) && (c>9) 'x'", "none"},
               {u"if (a>1) & (c>1) & (srcfps>1) 'x'", "=> x"},
               {u"if (a>9) or (c>1) 'x'", "=> x"},
               {u"if (a>9) || (c>9) 'x'", "none"},
               {u"if (a>9) | (c>1) 'x'", "=> x"},
               {u"if ((a>1) and (b>1)) or (c>1) 'x'", "=> x"},
               {u"if ((a>1) and (b>1)) or (c>9) 'x'", "none"},
               {u"if (((a>1))) 'x'", "=> x"},
               {u"if (a>1) and (b>1) or (c>1) 'x'", "! Don't mix \"and\" and \"or\" in the same bracket level."},
               {u"if ((a>1) or (b>1) and (c>1)) 'x'", "! Don't mix \"and\" and \"or\" in the same bracket level."},
               // No short cut: the failing second condition is evaluated too.
               {u"if (a>9) and (bogus>1) 'x'", "! Unknown number field \"bogus\"."},
           },
           f);
}

// Which message appears depends on where reading stops: at the start of a statement or at its
// quoted name it is the first, within or after the condition list the second. The "garbage" row
// needs the false a>9, since a true condition would end the evaluation before the garbage is
// reached.
TEST(RuleEvaluatorTest, StructureErrors) {
  TestFields f = StandardFields();
  const char* statement = "! Expected some sort of \"if\" or \"else\" statement.";
  const char* connector = "! Expected some sort of \"and\" or \"or\" statement.";
  RunCases({
               {u"if srcfps>30 'x'", statement},
               {u"when (a>1) 'x'", statement},
               {u"else", statement},
               {u"elsex", statement},
               {u"if (a>1) 'x", statement},
               {u"if (a>9) 'x' garbage", statement},
               {u"if (a>1) and 'x'", connector},
               {u"if (a>1) and a>1 'x'", connector},
               {u"if (a>1) (c>1) 'x'", connector},
               {u"if (a>1", connector},
               {u"if ((a>1) 'x'", connector},
               {u"if ((a>1)x) 'x'", connector},
               {u"if (a>1)", connector},
               {u"if ((a>1) and c>1) 'x'", connector},
               {u"if ((a>1) and) 'x'", connector},
           },
           f);
}

// A bare field is tested for true. A leading "!" inverts a bare field but is taken as part of the
// name once an operator follows, whereas "not" works in both forms: notinterlaced<>true compares
// false with true and holds.
TEST(RuleEvaluatorTest, BooleanComparisons) {
  TestFields f = StandardFields();
  // Read as an inversion, "notes" would ask for a field "es", which does not exist, and the row
  // would end in an error.
  f.Bool("notes", false);
  RunCases({
               {u"if (interlaced) 'x'", "=> x"},
               {u"if (hdr) 'x'", "none"},
               {u"if (interlaced=false) 'x'", "none"},
               {u"if (hdr==false) 'x'", "=> x"},
               {u"if (!hdr) 'x'", "=> x"},
               {u"if (!interlaced) 'x'", "none"},
               {u"if (nothdr) 'x'", "=> x"},
               {u"if (notinterlaced) 'x'", "none"},
               {u"if (notinterlaced<>true) 'x'", "=> x"},
               {u"if (hdr#true) 'x'", "=> x"},
               {u"if (hdr!=false) 'x'", "none"},
               // A field whose name begins with "not" is found before the inversion.
               {u"if (notes=false) 'x'", "=> x"},
               {u"if (!interlaced=false) 'x'", "! Unknown boolean field \"!interlaced\"."},
               {u"if (progressive) 'x'", "! Unknown boolean field \"progressive\"."},
               {u"if (notprogressive) 'x'", "! Unknown boolean field \"notprogressive\"."},
               {u"if (hdr<true) 'x'", "! Invalid boolean operator \"<\"."},
               {u"if (hdr>=false) 'x'", "! Invalid boolean operator \">=\"."},
           },
           f);
}

// Among these fields, file and filename take the value as a wildcard mask, while title compares
// the whole text, so 'mov*' does not match "Movie". Case is ignored in both. A value needs an
// opening and a closing quote of the same kind, and a lone quote does not count as both.
TEST(RuleEvaluatorTest, StringComparisons) {
  TestFields f = StandardFields();
  // The accented capitals check that ignoring case reaches beyond ASCII.
  f.Str("filename", u"clip.ts").Str("codec", u"\u00C9T\u00C9");
  RunCases({
               {u"if (file='*.mkv') 'x'", "=> x"},
               {u"if (file=\"*.MKV\") 'x'", "=> x"},
               {u"if (file='*.mp4') 'x'", "none"},
               {u"if (file<>'*.mp4') 'x'", "=> x"},
               {u"if (filename='clip.*') 'x'", "=> x"},
               {u"if (title='MOVIE') 'x'", "=> x"},
               {u"if (title<>'movie') 'x'", "none"},
               {u"if (title='mov*') 'x'", "none"},
               {u"if (codec='\u00E9t\u00E9') 'x'", "=> x"},
               // The display field compares the current display's name, not the host's text.
               {u"if (display='beamer') 'x'", "=> x"},
               {u"if (display='ignored') 'x'", "none"},
               {u"if (title='a) 'x'", "! Invalid value for field \"title\"."},
               {u"if (title=\"a') 'x'", "! Invalid value for field \"title\"."},
               {u"if (title=') 'x'", "! Invalid value for field \"title\"."},
               {u"if (genre='x') 'x'", "! Unknown string field \"genre\"."},
               {u"if (title<'a') 'x'", "! Invalid string operator \"<\"."},
           },
           f);
}

TEST(RuleEvaluatorTest, DisplayFieldMustBeSupplied) {
  TestFields f;
  f.Str("title", u"x");
  // Eval does offer the name "Beamer" here, but the field must also be among those the host
  // passes; without it, the name is never compared.
  EXPECT_EQ(Eval(u"if (display='beamer') 'x'", f), "! Unknown string field \"display\".");
}

// Operators of one kind are applied from left to right: 10-2-3 is 5, not 11, and 50/2:5 is 5, with
// ":" dividing like "/". There is no negative literal, because a leading minus leaves an empty
// operand before it; a rule writes 0-1 instead.
TEST(RuleEvaluatorTest, NumericComparisonsAndExpressions) {
  TestFields f = StandardFields();
  // Some rows fix the order of the checks: bogus*2+1 reports the mixed operators and not the
  // unknown field, so the mix is found first. 1e999 has the form of a number but exceeds the range
  // of a double, hence its own message.
  RunCases({
               {u"if (srcfps*2>100) 'x'", "none"},
               {u"if (srcfps*2>=100) 'x'", "=> x"},
               {u"if (srcfps*2=100) 'x'", "=> x"},
               {u"if (srcfps/2:5==5) 'x'", "=> x"},
               {u"if (0-1<srcfps) 'x'", "=> x"},
               {u"if (10-2-3=5) 'x'", "=> x"},
               {u"if (1.5+1.5=3) 'x'", "=> x"},
               {u"if (c<>5) 'x'", "none"},
               {u"if (c#4) 'x'", "=> x"},
               {u"if (c!=5) 'x'", "none"},
               {u"if (c<=5) 'x'", "=> x"},
               {u"if (c<5) 'x'", "none"},
               {u"if (2e1=20) 'x'", "=> x"},
               // A trailing operator is ignored.
               {u"if (c+>4) 'x'", "=> x"},
               // A division by zero makes the comparison false, whatever the operator.
               {u"if (a/zero>1) 'x'", "none"},
               {u"if (a/b<>1) 'x'", "none"},
               {u"if (a:0=0) 'x'", "none"},
               {u"if (srcfps*2+1>100) 'x'", "! Don't mix add/sub and mul/div operators in the same bracket."},
               {u"if (bogus*2+1>100) 'x'", "! Don't mix add/sub and mul/div operators in the same bracket."},
               {u"if (-1<srcfps) 'x'", "! Unknown number field \"\"."},
               {u"if (a++1>0) 'x'", "! Unknown number field \"\"."},
               {u"if (a>) 'x'", "! Unknown number field \"\"."},
               // The last unknown operand is the one reported.
               {u"if (foo+bar>1) 'x'", "! Unknown number field \"bar\"."},
               {u"if (1,5>1) 'x'", "! Unknown number field \"1,5\"."},
               {u"if (1e999>1) 'x'", "! Don't know how to interpet \"1e999\"."},
               {u"if (1+1e999>1) 'x'", "! Don't know how to interpet \"1e999\"."},
               {u"if (a=<1) 'x'", "! Invalid operator \"=<\"."},
               {u"if (a!1) 'x'", "! Invalid operator \"!\"."},
               {u"if (a><1) 'x'", "! Invalid operator \"><\"."},
           },
           f);
}

// Both comparisons with NaN are false, so the else is reached. Working out <= as "not >" would
// select 'y' here.
TEST(RuleEvaluatorTest, NaNFieldsCompareFalse) {
  TestFields f;
  f.Number("v", std::nan(""));
  EXPECT_EQ(Eval(u"if (v>0) 'x' elseif (v<=0) 'y' else 'z'", f), "=> z");
}

// Preparation lowercases the rule but not the host's field names, so a field passed as "SrcFps"
// cannot be reached from a rule.
TEST(RuleEvaluatorTest, FieldNamesAreCaseSensitiveAfterLowercasing) {
  TestFields f;
  f.Number("SrcFps", 50);
  EXPECT_EQ(Eval(u"if (SrcFps>1) 'x'", f), "! Unknown number field \"srcfps\".");
}

// The host may pass a name twice; the later value 9 is ignored, or n=1 would fail.
TEST(RuleEvaluatorTest, FirstFieldOfARepeatedNameCounts) {
  TestFields f;
  f.Number("n", 1).Number("n", 9);
  EXPECT_EQ(Eval(u"if (n=1) 'x'", f), "=> x");
}

TEST(RuleEvaluatorTest, NullArraysAndNullTextsReadAsEmpty) {
  // The number and boolean names get no value arrays at all, while the strings get an array whose
  // first entry is null.
  RuleFieldLists lists;
  lists.numberNames = {"n"};
  lists.boolNames = {"b"};
  lists.strNames = {"s", "t"};
  const char16_t* texts[] = {nullptr, u"v"};
  lists.strValues = texts;
  RuleFields fields(lists);
  auto run = [&](const char16_t* rules) {
    // A null display callback is enough because none of these rules reads the display field.
    return EvaluateRuleText(PreprocessRuleText(rules), fields, nullptr).kind;
  };
  // The conditions are joined by "and", so a selection proves all four at once: n reads as 0, b as
  // false, s as empty, and t still gets its own "v" from behind the null entry.
  EXPECT_EQ(run(u"if (n=0) and (!b) and (s='') and (t='v') 'x'"), RuleOutcome::Kind::Selected);
}

// Checks both sides of the nesting limit: 100000 brackets must come back as an ordinary error, and
// exactly kMaxRuleNesting brackets must still evaluate.
TEST(RuleEvaluatorTest, DeepNestingEndsWithAnError) {
  TestFields f = StandardFields();
  WideString rules = u"if ";
  for (int i = 0; i < 100000; ++i) rules += u'(';
  rules += u"a>1";
  for (int i = 0; i < 100000; ++i) rules += u')';
  rules += u" 'x'";
  RuleOutcome o = EvaluateRuleText(PreprocessRuleText(rules), f.Get(), nullptr);
  EXPECT_EQ(o.kind, RuleOutcome::Kind::Error);
  // rfind with position 0 tests for a prefix. The rest of the message is left out of the
  // comparison.
  EXPECT_EQ(WideToUtf8(o.message).rfind("Don't know how to interpet \"", 0), 0u);

  WideString ok = u"if ";
  // The bracket that belongs to the "if" counts as one of these, so the limit covers the whole
  // condition and is itself still allowed.
  for (int i = 0; i < kMaxRuleNesting; ++i) ok += u'(';
  ok += u"a>1";
  for (int i = 0; i < kMaxRuleNesting; ++i) ok += u')';
  ok += u" 'x'";
  EXPECT_EQ(Eval(ok, f), "=> x");
}

}  // namespace
}  // namespace orl
