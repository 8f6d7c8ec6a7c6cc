#pragma once
// A comparison operator evaluated in memory (the object stores turn the same
// operators into SQL instead). Types as in JexObjectTestCondition.h; type 6
// holds for two strings when the value begins with the operand, ignoring
// case, and for other values when they are equal. Any other type never holds.

#include "JexObject.h"
#include "JexObjectTestCondition.h"

class JexComparisonOperator {
 public:
  explicit JexComparisonOperator(JexComparisonOperatorType type) : m_type(type) {}
  virtual ~JexComparisonOperator() {}

  JexComparisonOperatorType getType() const { return m_type; }
  // True exactly when compare returns 0.
  virtual bool evaluate(const JexObject& value, const JexObject& operand) const;
  // 0 when the comparison holds, non-zero otherwise.
  virtual int32_t compare(const JexObject& value, const JexObject& operand) const;

 private:
  JexComparisonOperatorType m_type;
};
