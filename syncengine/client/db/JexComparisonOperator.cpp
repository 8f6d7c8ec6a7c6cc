// Comparison operators in memory: strings compare ignoring case (equal and
// begins-with as the platform's search folds them), other values by their
// own order.

#include "JexComparisonOperator.h"

#include "JexString.h"

// Decides a comparison in two steps: compare first reduces the two values to an order below, equal
// to or above 0, then tests that order against the operator type. evaluate only turns its result
// into a bool, so a subclass that overrides compare changes both.
bool JexComparisonOperator::evaluate(const JexObject& value, const JexObject& operand) const {
  return compare(value, operand) == 0;
}

int32_t JexComparisonOperator::compare(const JexObject& value, const JexObject& operand) const {
  int32_t order;
  if (value.getType() == JEX_TYPE_STRING && operand.getType() == JEX_TYPE_STRING) {
    const JexString text(value);
    const JexString other(operand);
    if (m_type == JEX_COMPARE_LIKE && jexBeginsWithIgnoringCase(text, other)) return 0;
    // Texts that fold alike count as equal even where compareIgnoreCase would tell them apart.
    order = jexFoldsAlike(text, other) ? 0 : text.compareIgnoreCase(other);
  } else {
    order = value.compare(operand);
  }
  bool holds = false;
  switch (m_type) {
    case JEX_COMPARE_LESS_OR_EQUAL: holds = order <= 0; break;
    case JEX_COMPARE_LESS: holds = order < 0; break;
    case JEX_COMPARE_EQUAL: holds = order == 0; break;
    case JEX_COMPARE_NOT_EQUAL: holds = order != 0; break;
    case JEX_COMPARE_GREATER: holds = order > 0; break;
    case JEX_COMPARE_GREATER_OR_EQUAL: holds = order >= 0; break;
    case JEX_COMPARE_LIKE: holds = order == 0; break;
    default: break;
  }
  // 0 means that the comparison holds, not that the values are equal: 3 LESS 5 gives 0.
  return holds ? 0 : 1;
}
