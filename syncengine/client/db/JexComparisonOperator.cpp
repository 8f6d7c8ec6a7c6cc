// Comparison operators in memory: strings compare ignoring case, other
// values by their own order.

#include "JexComparisonOperator.h"

#include "JexString.h"

namespace {
char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool startsWithIgnoringCase(const JexString& value, const JexString& prefix) {
  const uint32_t length = prefix.getLength();
  if (value.getLength() < length) return false;
  const char16_t* a = value.c_str();
  const char16_t* b = prefix.c_str();
  for (uint32_t i = 0; i < length; ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}
}  // namespace

bool JexComparisonOperator::evaluate(const JexObject& value, const JexObject& operand) const {
  return compare(value, operand) == 0;
}

int32_t JexComparisonOperator::compare(const JexObject& value, const JexObject& operand) const {
  int32_t order;
  if (value.getType() == JEX_TYPE_STRING && operand.getType() == JEX_TYPE_STRING) {
    const JexString text(value);
    const JexString other(operand);
    if (m_type == JEX_COMPARE_LIKE && startsWithIgnoringCase(text, other)) return 0;
    order = text.compareIgnoreCase(other);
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
  return holds ? 0 : 1;
}
