// The object model: sharing, the null object, comparison and hashes.

#include <gtest/gtest.h>

#include "JexBlob.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexTestSupport.h"

// Pins down how object handles behave: copying a handle shares one reference-counted block, clone
// makes a separate one, and the null object is a value with its own type, text and binary form.
// Comparison and hashing are then checked across types, first through the methods and last through
// the table callbacks, which take addresses of handles. The tests build their own values and share
// no state.
TEST(JexObject, NullObjectBehaviour) {
  JexObject none;
  EXPECT_EQ(none.getType(), JEX_TYPE_NULL);
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(narrow(none.toString()), "null");
  EXPECT_EQ(serialize(none), Bytes({0x00}));
  EXPECT_EQ(none.compare(JexObject()), 0);
  EXPECT_TRUE(none.equals(JexObject()));
  // Unlike types compare as 1 from either side, so here the result means unequal and gives no
  // order.
  EXPECT_EQ(none.compare(JexInteger(1)), 1);
  EXPECT_EQ(JexInteger(1).compare(none), 1);
  EXPECT_TRUE(none.isCompatibleType(JEX_TYPE_NULL));
  EXPECT_FALSE(none.isCompatibleType(JEX_TYPE_INT));
}

TEST(JexObject, SelfAssignmentKeepsTheCount) {
  JexString a(u"x");
  JexString b(a);
  int32_t count = a.getData()->getRefCount();
  EXPECT_EQ(count, 2);
  JexString& same = a;
  a = same;
  // a and b already share one block, so this must take and release references in balance and leave
  // 2.
  a = b;
  EXPECT_EQ(a.getData()->getRefCount(), count);
}

TEST(JexObject, CopiesShareAndClonesDoNot) {
  JexString a(u"a");
  JexString b(a);
  b.append(u'b');
  EXPECT_EQ(text(a), u"ab");
  JexString c(a.clone());
  c.append(u'c');
  EXPECT_EQ(text(a), u"ab");
  EXPECT_EQ(text(c), u"abc");
}

TEST(JexObject, AssigningAValueHeldOnlyByItsOwnContainerKeepsItAlive) {
  JexObjectList outer;
  {
    JexObjectList inner;
    inner.add(JexInteger(7));
    outer.add(inner);
  }
  // inner is gone, so slot 0 of outer and this handle hold the list between them.
  JexObject handle = outer.getAt(0);
  outer = handle;  // the old list data held the only other reference
  EXPECT_EQ(outer.getSize(), 1u);
  EXPECT_EQ(outer.getIntAt(0, -1), 7);
}

struct CompareCase {
  const char* name;
  JexObject left;
  JexObject right;
  int32_t expected;
};

TEST(JexObject, CompareAcrossTypes) {
  const uint8_t bytes[] = {1, 2, 3};
  // 100 is only room: the blob cases below match on the three appended bytes.
  JexBuffer buffer(100);
  buffer.append(bytes, 3);
  std::vector<CompareCase> cases = {
      {"int vs short", JexInteger(5), JexShort(5), 1},
      {"int vs larger int", JexInteger(5), JexInteger(7), -1},
      {"int vs equal int", JexInteger(7), JexInteger(7), 0},
      {"false vs true", JexBoolean(false), JexBoolean(true), -1},
      {"true vs false", JexBoolean(true), JexBoolean(false), 1},
      {"blob vs buffer", JexBlob(bytes, 3), buffer, 0},
      {"buffer vs blob", buffer, JexBlob(bytes, 3), 0},
      {"long order", JexLong(int64_t(-1)), JexLong(int64_t(1)), -1},
      {"string vs int", JexString(u"5"), JexInteger(5), 1},
  };
  for (const CompareCase& c : cases) EXPECT_EQ(c.left.compare(c.right), c.expected) << c.name;
}

TEST(JexObject, HashesFollowTheTypes) {
  // Text plays no part in a string's hash, so equal hashes do not prove equality; list contents
  // are ignored likewise.
  EXPECT_EQ(JexString(u"one").getHash(), 0u);
  EXPECT_EQ(JexString(u"two").getHash(), 0u);
  JexObjectList a, b;
  a.add(JexInteger(1));
  EXPECT_EQ(a.getHash(), b.getHash());
  EXPECT_EQ(JexBoolean(true).getHash(), 1u);
  const uint8_t bytes[] = {1, 2, 3};
  JexBuffer buffer(100);
  buffer.append(bytes, 3);
  EXPECT_EQ(buffer.getHash(), JexBlob(bytes, 3).getHash());
  EXPECT_EQ(JexInteger(9).getHash(), JexInteger(9).getHash());
}

TEST(JexObject, TableCallbacksCompareAndHashHandles) {
  JexInteger a(3), b(3), c(4);
  EXPECT_EQ(JexObjectComparatorFunction(&a, &b), 0);
  EXPECT_NE(JexObjectComparatorFunction(&a, &c), 0);
  EXPECT_EQ(JexObjectHashCodeFunction(&a), JexObjectHashCodeFunction(&b));
}
