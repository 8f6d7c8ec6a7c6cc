// Comparison operators in memory, over strings (ignoring case, with the
// begins-with test) and other values.

#include <gtest/gtest.h>

#include "JexComparisonOperator.h"
#include "JexNumbers.h"
#include "JexString.h"

TEST(JexComparisonOperator, EveryOperatorOverStringsAndNumbers) {
  const JexString abc(u"abc"), ABC(u"ABC"), abd(u"abd"), ab(u"Ab");
  const JexLong one(1), two(2);
  const struct {
    JexComparisonOperatorType op;
    JexObject value, operand;
    bool holds;
  } cases[] = {
      {JEX_COMPARE_EQUAL, abc, ABC, true},          {JEX_COMPARE_EQUAL, abc, abd, false},
      {JEX_COMPARE_NOT_EQUAL, abc, abd, true},      {JEX_COMPARE_LESS, abc, abd, true},
      {JEX_COMPARE_LESS_OR_EQUAL, ABC, abc, true},  {JEX_COMPARE_GREATER, abd, abc, true},
      {JEX_COMPARE_GREATER_OR_EQUAL, abc, abd, false},
      {JEX_COMPARE_LIKE, abc, ab, true},            {JEX_COMPARE_LIKE, ab, abc, false},
      {JEX_COMPARE_LIKE, abc, ABC, true},           {JEX_COMPARE_LIKE, one, one, true},
      {JEX_COMPARE_LESS, one, two, true},           {JEX_COMPARE_GREATER, one, two, false},
      {JEX_COMPARE_EQUAL, JexObject(), JexObject(), true}, {JEX_COMPARE_EQUAL, abc, JexObject(), false},
      {7, abc, abc, false},
  };
  for (const auto& c : cases) {
    const JexComparisonOperator op(c.op);
    EXPECT_EQ(op.evaluate(c.value, c.operand), c.holds) << static_cast<int>(c.op);
    EXPECT_EQ(op.compare(c.value, c.operand) == 0, c.holds) << static_cast<int>(c.op);
  }
}

TEST(JexComparisonOperator, BeginsWithIgnoresTheCaseOfEveryLetter) {
  // Each value begins with its prefix, typed in any case; the last ones do
  // not (an accent is not a case).
  const struct {
    const char16_t* value;
    const char16_t* prefix;
    bool holds;
  } cases[] = {
      {u"Åsa", u"åsa", true},  {u"Åsa", u"ÅSA", true},    {u"åsa", u"Å", true},   {u"Örn", u"ör", true},
      {u"Ångström", u"ÅNGSTRÖM", true}, {u"ZOË", u"zoë", true}, {u"Zoë", u"ZOË", true}, {u"Ωmega", u"ω", true},
      {u"Asa", u"Å", false},   {u"Örn", u"Orn", false},   {u"Zoë", u"zoe", false},
  };
  const JexComparisonOperator like(JEX_COMPARE_LIKE);
  for (const auto& c : cases) {
    const JexString value(c.value), prefix(c.prefix);
    EXPECT_EQ(like.compare(value, prefix) == 0, c.holds) << "case " << (&c - cases);
    EXPECT_EQ(jexEvaluateComparison(JEX_COMPARE_LIKE, value, prefix), c.holds) << "case " << (&c - cases);
  }
}

// The address book's fold: a name stored with a combining mark and typed
// composed (or the other way) begins with and equals the other, and full
// case folding holds ("STRASSE" and "Straße"); a plain letter still does
// not stand for a marked one.
TEST(JexComparisonOperator, NamesMeetHoweverTheirMarksAreWritten) {
  const struct {
    JexComparisonOperatorType op;
    const char16_t* value;
    const char16_t* operand;
    bool holds;
  } cases[] = {
      {JEX_COMPARE_LIKE, u"A\u030Asa Berg", u"Åsa", true},  {JEX_COMPARE_LIKE, u"Åsa Berg", u"a\u030AS", true},
      {JEX_COMPARE_LIKE, u"Straße", u"STRASS", true},        {JEX_COMPARE_LIKE, u"STRASSE", u"straß", true},
      {JEX_COMPARE_EQUAL, u"A\u030Asa", u"åsa", true},       {JEX_COMPARE_EQUAL, u"Straße", u"STRASSE", true},
      {JEX_COMPARE_NOT_EQUAL, u"Lo\u0308we", u"Löwe", false},
      {JEX_COMPARE_LIKE, u"A\u030Asa", u"asa", false},       {JEX_COMPARE_EQUAL, u"Åsa", u"Asa", false},
  };
  for (const auto& c : cases) {
    const JexComparisonOperator op(c.op);
    EXPECT_EQ(op.compare(JexString(c.value), JexString(c.operand)) == 0, c.holds) << "case " << (&c - cases);
  }
  EXPECT_TRUE(jexEvaluateComparison(JEX_COMPARE_LIKE, JexString(u"A\u030Angstr\u00F6m"), JexString(u"\u00C5NG")));
}
