// Record maps and object lists.

#include <gtest/gtest.h>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexTestSupport.h"

namespace {
JexIntArrayMap ints(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
  JexIntArrayMap map;
  for (auto& e : entries) map.putInt(e.first, e.second);
  return map;
}
}  // namespace

TEST(JexIntArrayMap, PutReplacesInPlaceAndGrows) {
  JexIntArrayMap map;
  EXPECT_TRUE(map.putInt(1, 10).isNull());
  map.putInt(2, 20);
  JexObject old = map.putInt(1, 11);
  EXPECT_TRUE(old.equals(JexInteger(10)));
  EXPECT_EQ(map.getKeyAt(0), 1);
  EXPECT_EQ(map.getSize(), 2);
  for (int32_t k = 3; k <= 9; ++k) map.putInt(k, k);
  EXPECT_EQ(map.mapData()->getCapacity(), 16);
  for (int32_t k = 10; k <= 17; ++k) map.putInt(k, k);
  EXPECT_EQ(map.mapData()->getCapacity(), 32);
  EXPECT_EQ(map.getInt(1, 0), 11);
  EXPECT_EQ(map.getKeyAt(16), 17);
  EXPECT_EQ(JexIntArrayMap(5).mapData()->getCapacity(), 8);
  JexIntArrayMap nine(9);
  EXPECT_EQ(nine.mapData()->getCapacity(), 9);
  for (int32_t k = 0; k < 10; ++k) nine.putInt(k, k);
  EXPECT_EQ(nine.mapData()->getCapacity(), 18);
}

TEST(JexIntArrayMap, RemovalNullValuesAndTypedGetters) {
  JexIntArrayMap map = ints({{1, 1}, {2, 2}, {3, 3}});
  map.removeAt(0);
  EXPECT_EQ(map.getKeyAt(0), 2);
  EXPECT_EQ(map.getKeyAt(1), 3);
  map.put(-1, JexObject());
  EXPECT_TRUE(map.containsKey(-1));
  EXPECT_TRUE(map.get(-1).isNull());
  EXPECT_EQ(map.getInt(-1, 7), 7);
  EXPECT_TRUE(map.putIfNotNull(9, JexObject()).isNull());
  EXPECT_FALSE(map.containsKey(9));
  EXPECT_EQ(narrow(map.toString()), "{2=2, 3=3, 4294967295=null}");
  map.compact();
  EXPECT_FALSE(map.containsKey(-1));
  EXPECT_TRUE(map.getString(2).isNull());
  EXPECT_EQ(text(map.getString(2, JexString(u"d"))), u"d");
  EXPECT_EQ(map.getLong(2, -5), -5);
  JexBuffer buffer(4);
  map.put(5, buffer);
  EXPECT_FALSE(map.getBlob(5).isNull());
  map.put(6, JexArrayMap());
  EXPECT_TRUE(map.getIntArrayMap(6).isNull());
  EXPECT_FALSE(map.getArrayMap(6).isNull());
  EXPECT_TRUE(map.containsValue(JexInteger(3)));
}

TEST(JexIntArrayMap, EqualityIsSymmetric) {
  EXPECT_TRUE(ints({{1, 10}, {2, 20}}).equals(ints({{2, 20}, {1, 10}})));
  JexIntArrayMap withNull;
  withNull.put(1, JexObject());
  withNull.putInt(2, 20);
  JexIntArrayMap other = ints({{2, 20}, {3, 30}});
  EXPECT_FALSE(withNull.equals(other));
  EXPECT_FALSE(other.equals(withNull));
  EXPECT_EQ(withNull.compare(other), 1);
  EXPECT_EQ(other.compare(withNull), 1);
}

TEST(JexIntArrayMap, DiffMaskAndDeepClone) {
  JexIntArrayMap changed = ints({{1, 10}, {2, 20}}).diff(ints({{1, 10}, {2, 25}, {3, 30}}));
  EXPECT_TRUE(changed.equals(ints({{2, 20}})));
  JexIntArrayMap mask;
  mask.putBoolean(2, true);
  EXPECT_TRUE(ints({{1, 1}, {2, 2}}).applyKeyMask(mask).equals(ints({{2, 2}})));
  EXPECT_EQ(ints({{1, 1}, {2, 2}}).applyKeyMask(JexIntArrayMap(JexObject())).getSize(), 2);
  EXPECT_TRUE(JexIntArrayMap(JexObject()).applyKeyMask(mask).isNull());
  JexIntArrayMap outer;
  JexIntArrayMap inner = ints({{1, 1}});
  outer.put(7, inner);
  JexIntArrayMap copy = outer.deepClone();
  copy.getIntArrayMap(7).putInt(2, 2);
  EXPECT_EQ(inner.getSize(), 1);
  EXPECT_TRUE(JexIntArrayMap(JexObject()).deepClone().isNull());
  JexObject viaClone = outer.clone();
  JexIntArrayMap(viaClone).getIntArrayMap(7).putInt(3, 3);
  EXPECT_EQ(inner.getSize(), 1);
}

TEST(JexArrayMap, ValueKeysAndTextForm) {
  JexArrayMap map;
  map.putInt(JexString(u"a"), 1);
  map.putInt(JexString(u"a"), 2);
  map.putInt(JexInteger(1), 3);
  EXPECT_EQ(map.getSize(), 2);
  EXPECT_EQ(map.getInt(JexString(u"a"), 0), 2);
  EXPECT_EQ(map.getInt(JexShort(1), 0), 0);
  EXPECT_EQ(narrow(map.toString()), "{\"a\", 2}, {1, 3}");
  EXPECT_EQ(narrow(JexArrayMap().toString()), "");
}

TEST(JexObjectList, CapacityGrowthAndAccess) {
  JexObjectList list;
  for (int i = 0; i < 16; ++i) list.addInt(i);
  EXPECT_EQ(list.listData()->m_capacity, 16u);
  list.addInt(16);
  EXPECT_EQ(list.listData()->m_capacity, 32u);
  // Growth doubles, so appending stays linear.
  for (int i = 17; i < 33; ++i) list.addInt(i);
  EXPECT_EQ(list.listData()->m_capacity, 64u);
  for (int i = 0; i < 33; ++i) ASSERT_EQ(list.getIntAt(static_cast<uint32_t>(i), -1), i);
  JexObjectList hundred(100);
  EXPECT_EQ(hundred.listData()->m_capacity, 100u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(hundred.addInt(i), JEX_S_OK);
  EXPECT_EQ(hundred.getSize(), 100u);
  EXPECT_EQ(hundred.listData()->m_capacity, 100u);
  EXPECT_EQ(hundred.removeAt(0).getData() != nullptr, true);
  EXPECT_EQ(hundred.getIntAt(0, -1), 1);
  EXPECT_TRUE(hundred.listData()->m_items[99].isNull());
  JexObjectList three;
  for (int i = 0; i < 3; ++i) three.addInt(i);
  EXPECT_TRUE(three.getAt(3).isNull());
  EXPECT_EQ(three.getIntAt(5, -1), -1);
  EXPECT_EQ(narrow(three.toString()), "[0, 1, 2]");
}

TEST(JexObjectList, ReverseInsertAndSortedIndex) {
  JexObjectList list;
  for (char16_t c : std::u16string(u"abcd")) list.add(JexString(&c, 1));
  list.reverse();
  EXPECT_EQ(text(JexString(list.getAt(0))), u"d");
  JexObjectList two;
  two.addInt(1);
  two.addInt(2);
  two.insertAt(0, JexInteger(9));
  EXPECT_EQ(two.getIntAt(0, 0), 9);
  two.insertAt(3, JexInteger(8));
  EXPECT_EQ(two.getIntAt(3, 0), 8);
  JexObjectList ascending;
  for (int v : {1, 3, 5}) ascending.addInt(v);
  EXPECT_EQ(ascending.getSortedIndexFor(JexInteger(4), true), 2u);
  EXPECT_EQ(ascending.getSortedIndexFor(JexInteger(3), true), 1u);
  EXPECT_EQ(ascending.getSortedIndexFor(JexInteger(0), true), 0u);
  EXPECT_EQ(ascending.getSortedIndexFor(JexInteger(6), true), 3u);
  JexObjectList descending;
  for (int v : {5, 3, 1}) descending.addInt(v);
  EXPECT_EQ(descending.getSortedIndexFor(JexInteger(4), false), 1u);
  EXPECT_EQ(JexObjectList().getSortedIndexFor(JexInteger(4), true), 0u);
}

TEST(JexObjectList, EqualityAndDeepClone) {
  JexObjectList a, b, c;
  a.addInt(1);
  a.add(JexString(u"a"));
  b.addInt(1);
  b.add(JexString(u"a"));
  c.add(JexString(u"a"));
  c.addInt(1);
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals(c));
  EXPECT_FALSE(a.equals(JexIntArrayMap()));
  JexObjectList outer;
  JexObjectList inner;
  inner.addInt(1);
  outer.add(inner);
  JexObjectList copy = outer.deepClone();
  JexObjectList(copy.getAt(0)).addInt(2);
  EXPECT_EQ(inner.getSize(), 1u);
}
