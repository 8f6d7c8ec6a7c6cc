#pragma once
// Renders a test-condition tree as the WHERE text of an object store query:
// each comparison becomes "(key<path> <op> ?)" on its key column and its
// value a parameter, in the order of the marks. Values never enter the text.
// Filled once per tree; main thread only.

#include "JexObjectList.h"
#include "JexObjectTestCondition.h"
#include "JexString.h"

class JexSqlConditionVisitor : public JexObjectTestVisitor {
 public:
  JexSqlConditionVisitor() {}
  void visitObjectComparison(const JexObjectComparison& comparison) override;
  void visitObjectTestCondition(const JexObjectTestCondition& condition) override;

  // Empty when the tree holds no comparison.
  const JexString& getSql() const { return m_sql; }
  const JexObjectList& getParameters() const { return m_parameters; }

 private:
  JexString m_sql;
  JexObjectList m_parameters;
};
