#pragma once
// Test conditions over records: a tree of comparisons (a key path, an
// operator and a value) joined by logical operators. Visitors walk the tree;
// the object stores turn it into SQL. JexCondition is the flat form: an array
// of comparisons, each joined to the next by its logical operator, the one
// with operator 0 ending the chain. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexKeyPath.h"
#include "JexObject.h"

// 0 less or equal, 1 less, 2 equal, 3 not equal, 4 greater, 5 greater or
// equal, 6 like (contains, for strings).
typedef uint8_t JexComparisonOperatorType;
enum : JexComparisonOperatorType {
  JEX_COMPARE_LESS_OR_EQUAL = 0,
  JEX_COMPARE_LESS = 1,
  JEX_COMPARE_EQUAL = 2,
  JEX_COMPARE_NOT_EQUAL = 3,
  JEX_COMPARE_GREATER = 4,
  JEX_COMPARE_GREATER_OR_EQUAL = 5,
  JEX_COMPARE_LIKE = 6,
};

// In a tree: 0 and 1 all hold, 2 any holds, 3 none holds. In a condition
// array: 0 ends the chain, 1 joins to the next by AND, 2 by OR.
typedef uint8_t JexLogicalOperator;
enum : JexLogicalOperator {
  JEX_LOGICAL_NONE = 0,
  JEX_LOGICAL_AND = 1,
  JEX_LOGICAL_OR = 2,
  JEX_LOGICAL_NOT = 3,
};

class JexCondition;
class JexString;
class JexObjectComparison;
class JexObjectTestCondition;

// Whether value op operand holds for a comparison operator: an ordering or
// equality of the two objects; for like, between two strings, value starts
// with operand or equals it, ignoring case (an equality test otherwise).
// Unknown operators never hold; a null on one side only is never ordered.
bool jexEvaluateComparison(JexComparisonOperatorType op, const JexObject& value, const JexObject& operand);
// Whether the text begins with the prefix as the platform's search folds
// them (the address book's fold: NFC and full case folding), so case and
// how a marked letter is written do not count ("Ångström" begins with
// "åNG" and with "A" + U+030A, "Straße" with "STRASS").
bool jexBeginsWithIgnoringCase(const JexString& text, const JexString& prefix);
// Whether the two fold alike so.
bool jexFoldsAlike(const JexString& a, const JexString& b);

class JexObjectTestVisitor {
 public:
  virtual ~JexObjectTestVisitor() {}
  virtual void visitObjectComparison(const JexObjectComparison&) {}
  virtual void visitObjectTestCondition(const JexObjectTestCondition&) {}
};

class JexObjectTestExpression {
 public:
  virtual ~JexObjectTestExpression() {}
  virtual void accept(JexObjectTestVisitor& visitor) const = 0;
  // Whether the record satisfies the expression.
  virtual bool eval(const JexObject& record) const = 0;
};

class JexObjectComparison : public JexObjectTestExpression {
 public:
  JexObjectComparison(const JexKeyPath& keyPath, const JexObject& value, JexComparisonOperatorType op)
      : m_keyPath(keyPath), m_value(value), m_operator(op) {}
  void accept(JexObjectTestVisitor& visitor) const override { visitor.visitObjectComparison(*this); }
  // The operator applied to the value at the key path and the operand.
  bool eval(const JexObject& record) const override;

  const JexKeyPath& getKeyPath() const { return m_keyPath; }
  const JexObject& getValue() const { return m_value; }
  JexComparisonOperatorType getOperator() const { return m_operator; }

 private:
  JexKeyPath m_keyPath;
  JexObject m_value;
  JexComparisonOperatorType m_operator;
};

class JexObjectTestCondition : public JexObjectTestExpression {
 public:
  explicit JexObjectTestCondition(JexLogicalOperator op) : m_operator(op) {}
  void accept(JexObjectTestVisitor& visitor) const override { visitor.visitObjectTestCondition(*this); }
  // 0 and 1: every expression holds; 2: one holds (true when there are
  // none); 3: none holds; other operators always hold.
  bool eval(const JexObject& record) const override;

  // The tree of a condition array: each entry's logical operator joins it
  // with what follows, and a change of operator wraps everything before it,
  // so a (AND), b (OR), c gives (a and b) or c. Null for a null array.
  static std::unique_ptr<JexObjectTestCondition> createFromJexConditionSet(const JexCondition* first);

  // Takes ownership of the sub-expression; returns it for chaining.
  JexObjectTestExpression* add(JexObjectTestExpression* expression) {
    m_expressions.emplace_back(expression);
    return expression;
  }
  JexObjectTestCondition* addCondition(JexLogicalOperator op) {
    return static_cast<JexObjectTestCondition*>(add(new JexObjectTestCondition(op)));
  }
  void addComparison(const JexKeyPath& keyPath, const JexObject& value, JexComparisonOperatorType op) {
    add(new JexObjectComparison(keyPath, value, op));
  }

  JexLogicalOperator getOperator() const { return m_operator; }
  uint32_t getCount() const { return static_cast<uint32_t>(m_expressions.size()); }
  const JexObjectTestExpression& getAt(uint32_t index) const { return *m_expressions[index]; }

 private:
  JexLogicalOperator m_operator;
  std::vector<std::unique_ptr<JexObjectTestExpression>> m_expressions;
};

// An expression of someone else's tree placed in another tree without
// passing ownership; the owner keeps it alive while the tree is used.
class JexBorrowedTestExpression : public JexObjectTestExpression {
 public:
  explicit JexBorrowedTestExpression(const JexObjectTestExpression& inner) : m_inner(inner) {}
  void accept(JexObjectTestVisitor& visitor) const override { m_inner.accept(visitor); }
  bool eval(const JexObject& record) const override { return m_inner.eval(record); }

 private:
  const JexObjectTestExpression& m_inner;
};

// One element of a condition array.
class JexCondition {
 public:
  JexCondition(const JexKeyPath& keyPath, const JexComparisonOperatorType& op, const JexObject& value,
               JexLogicalOperator logical)
      : keyPath(keyPath), op(op), value(value), logical(logical) {}

  JexKeyPath keyPath;
  JexComparisonOperatorType op;
  JexObject value;
  JexLogicalOperator logical;
};
