// Test-condition trees as SQL.

#include "JexSqlConditionVisitor.h"

#include "JexSimpleDb.h"

// Renders the tree depth first: a comparison becomes one bracketed test, and a group visits each
// child with a fresh visitor, joining the non-empty texts and adding their parameters in the same
// order, so marks and values stay matched.
void JexSqlConditionVisitor::visitObjectComparison(const JexObjectComparison& comparison) {
  JexObject value = comparison.getValue().clone();
  JexString op = JexSimpleDb::convertToSqlComparisonStatement(comparison.getOperator(), value);
  m_sql.formatAppend(u"(key%ws %ws)", comparison.getKeyPath().toString().c_str(), op.c_str());
  m_parameters.add(value);
}

void JexSqlConditionVisitor::visitObjectTestCondition(const JexObjectTestCondition& condition) {
  const char16_t* joiner = condition.getOperator() >= JEX_LOGICAL_OR ? u" OR " : u" AND ";
  JexString text;
  uint32_t parts = 0;
  for (uint32_t i = 0; i < condition.getCount(); ++i) {
    JexSqlConditionVisitor inner;
    condition.getAt(i).accept(inner);
    if (inner.m_sql.isEmpty()) continue;
    if (parts++ > 0) text.append(joiner);
    text.append(inner.m_sql);
    for (uint32_t p = 0; p < inner.m_parameters.getSize(); ++p) m_parameters.add(inner.m_parameters.getAt(p));
  }
  if (parts == 0) return;
  // Brackets keep an OR group whole inside an AND parent; a single part already has its own.
  if (parts > 1) {
    JexString wrapped;
    wrapped.format(u"(%ws)", text.c_str());
    text = wrapped;
  }
  // Applied last, so NOT covers the joined group.
  if (condition.getOperator() == JEX_LOGICAL_NOT) {
    JexString negated;
    negated.format(u"(NOT %ws)", text.c_str());
    text = negated;
  }
  m_sql.append(text);
}
