// Evaluation of test conditions in memory and their building from condition
// arrays.

#include "JexObjectTestCondition.h"

#include "JexPortStrings.h"
#include "JexString.h"

// Evaluates trees of conditions against records and builds such trees from flat arrays. A
// condition asks its expressions in turn and stops as soon as the outcome is settled; a comparison
// extracts the value at its key path and hands it to jexEvaluateComparison. Strings are folded on
// both sides before a prefix or likeness test.
bool jexBeginsWithIgnoringCase(const JexString& text, const JexString& prefix) {
  const std::u16string folded = dwm_fold(text.c_str(), text.getLength());
  const std::u16string start = dwm_fold(prefix.c_str(), prefix.getLength());
  return folded.compare(0, start.size(), start) == 0;
}

bool jexFoldsAlike(const JexString& a, const JexString& b) {
  return dwm_fold(a.c_str(), a.getLength()) == dwm_fold(b.c_str(), b.getLength());
}

bool jexEvaluateComparison(JexComparisonOperatorType op, const JexObject& value, const JexObject& operand) {
  if (op == JEX_COMPARE_LIKE) {
    if (value.getType() == JEX_TYPE_STRING && operand.getType() == JEX_TYPE_STRING)
      return jexBeginsWithIgnoringCase(JexString(value), JexString(operand));
    // Like between anything but two strings becomes a plain equality test.
    op = JEX_COMPARE_EQUAL;
  }
  const bool valueNull = value.isNull(), operandNull = operand.isNull();
  if (op == JEX_COMPARE_EQUAL) return value.compare(operand) == 0;
  if (op == JEX_COMPARE_NOT_EQUAL) return value.compare(operand) != 0;
  // Orderings need two values.
  if (valueNull || operandNull) return false;
  const int32_t order = value.compare(operand);
  switch (op) {
    case JEX_COMPARE_LESS_OR_EQUAL: return order <= 0;
    case JEX_COMPARE_LESS: return order < 0;
    case JEX_COMPARE_GREATER: return order > 0;
    case JEX_COMPARE_GREATER_OR_EQUAL: return order >= 0;
    default: return false;
  }
}

// A missing field arrives as the null object, so no ordering holds for it.
bool JexObjectComparison::eval(const JexObject& record) const {
  return jexEvaluateComparison(m_operator, JexKeyPath::extract(record, m_keyPath), m_value);
}

bool JexObjectTestCondition::eval(const JexObject& record) const {
  switch (m_operator) {
    case JEX_LOGICAL_NONE:
    case JEX_LOGICAL_AND:
      for (const auto& expression : m_expressions)
        if (!expression->eval(record)) return false;
      return true;
    case JEX_LOGICAL_OR:
      // Without this an empty OR would fail; an empty condition holds under the other operators
      // too.
      if (m_expressions.empty()) return true;
      for (const auto& expression : m_expressions)
        if (expression->eval(record)) return true;
      return false;
    case JEX_LOGICAL_NOT:
      for (const auto& expression : m_expressions)
        if (expression->eval(record)) return false;
      return true;
    default:
      return true;
  }
}

// Joins strictly from left to right, without precedence for AND: a (OR), b (AND), c gives (a or b)
// and c. The array must end with a JEX_LOGICAL_NONE entry, the loop's only exit.
std::unique_ptr<JexObjectTestCondition> JexObjectTestCondition::createFromJexConditionSet(const JexCondition* first) {
  if (!first) return nullptr;
  auto current = std::make_unique<JexObjectTestCondition>(first->logical);
  JexLogicalOperator join = first->logical;
  for (const JexCondition* entry = first;; ++entry) {
    current->addComparison(entry->keyPath, entry->value, entry->op);
    if (entry->logical == JEX_LOGICAL_NONE) return current;
    // The entry is already in the old group when its operator differs, so the wrapper takes it
    // along and the next entry joins the wrapper.
    if (entry->logical != join) {
      auto wrapper = std::make_unique<JexObjectTestCondition>(entry->logical);
      wrapper->add(current.release());
      current = std::move(wrapper);
      join = entry->logical;
    }
  }
}
