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
