// Record maps and object lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexTestSupport.h"

namespace {
// Exercises the integer-keyed map, the value-keyed map and the object list, looking into the raw
// storage only for capacity, vacated slots and reference counts. Values are put in, replaced,
// shifted or removed, and must come back with the same value and type, also after a deep clone or
// a trip through the binary form. This helper fills a map in the order given, which fixes the
// positions that index-based calls see; a repeated key would replace the earlier value in place.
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
  // Nine entries now need 16 slots; the eight keys added next make 17 and double that to 32.
  for (int32_t k = 3; k <= 9; ++k) map.putInt(k, k);
  EXPECT_EQ(map.mapData()->getCapacity(), 16);
  for (int32_t k = 10; k <= 17; ++k) map.putInt(k, k);
  EXPECT_EQ(map.mapData()->getCapacity(), 32);
  EXPECT_EQ(map.getInt(1, 0), 11);
  EXPECT_EQ(map.getKeyAt(16), 17);
  // A request for 5 is raised to 8, while 9 is kept as asked and doubles to 18 on the tenth entry,
  // so capacities need not be powers of two.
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
  // A null value makes a real entry that containsKey sees, though getInt falls back to its
  // default; compact later drops it.
  map.put(-1, JexObject());
  EXPECT_TRUE(map.containsKey(-1));
  EXPECT_TRUE(map.get(-1).isNull());
  EXPECT_EQ(map.getInt(-1, 7), 7);
  EXPECT_TRUE(map.putIfNotNull(9, JexObject()).isNull());
  EXPECT_FALSE(map.containsKey(9));
  // Keys print as unsigned, so -1 appears as 2^32 - 1.
  EXPECT_EQ(narrow(map.toString()), "{2=2, 3=3, 4294967295=null}");
  map.compact();
  EXPECT_FALSE(map.containsKey(-1));
  EXPECT_TRUE(map.getString(2).isNull());
  EXPECT_EQ(text(map.getString(2, JexString(u"d"))), u"d");
  // The stored integer 2 is not widened to a long, so the default comes back.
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
  // Both maps have two entries and agree on key 2. Looking up key 1 here finds nothing, which can
  // be mistaken for the stored null, so equality has to check presence as well as value, from both
  // sides.
  JexIntArrayMap other = ints({{2, 20}, {3, 30}});
  EXPECT_FALSE(withNull.equals(other));
  EXPECT_FALSE(other.equals(withNull));
  EXPECT_EQ(withNull.compare(other), 1);
  EXPECT_EQ(other.compare(withNull), 1);
}

TEST(JexIntArrayMap, DiffMaskAndDeepClone) {
  // Key 1 is equal and drops out, key 2 is kept with the receiver's 20, and key 3, known only to
  // the argument, is not reported.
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
  // The nested map is changed through the copy; inner keeping one entry proves that it was cloned
  // too, not shared.
  copy.getIntArrayMap(7).putInt(2, 2);
  EXPECT_EQ(inner.getSize(), 1);
  EXPECT_TRUE(JexIntArrayMap(JexObject()).deepClone().isNull());
  JexObject viaClone = outer.clone();
  JexIntArrayMap(viaClone).getIntArrayMap(7).putInt(3, 3);
  EXPECT_EQ(inner.getSize(), 1);
}

// Booleans and most numbers are held in the entries themselves, other values
// as blocks: every way in and out of a map sees the same values and types.
TEST(JexIntArrayMap, ValuesOfEveryKindGoInAndOutAlike) {
  // The index of each value is its key, and the getters below rely on this order: 7 is 1LL << 40,
  // 10 is INT64_MAX and 13 is INT64_MIN.
  const JexObject values[] = {JexBoolean(true), JexBoolean(false), JexInteger(0),          JexInteger(-1),
                              JexInteger(INT32_MIN), JexInteger(INT32_MAX), JexShort(7), JexLong(1LL << 40),
                              JexString(u"text"), JexObject(), JexLong(INT64_MAX), JexLong(-(1LL << 60)),
                              JexLong(1LL << 60), JexLong(INT64_MIN)};
  const int32_t count = static_cast<int32_t>(std::size(values));
  JexIntArrayMap map;
  for (int32_t k = 0; k < count; ++k) map.put(k, values[k]);
  for (int32_t k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(map.get(k).getType(), values[k].getType());
    EXPECT_TRUE(map.get(k).equals(values[k]));
    EXPECT_TRUE(map.getAt(k).equals(values[k]));
    EXPECT_TRUE(map.containsValue(values[k]));
  }
  // Typed getters read the value of their type only.
  EXPECT_TRUE(map.getBoolean(0, false));
  // The default differs from the stored value, so a getter that fell back would be noticed.
  EXPECT_FALSE(map.getBoolean(1, true));
  EXPECT_EQ(map.getInt(4, 0), INT32_MIN);
  EXPECT_EQ(map.getInt(0, 5), 5);
  EXPECT_TRUE(map.getBoolean(3, true));
  EXPECT_EQ(map.getShort(6, 0), 7);
  EXPECT_EQ(map.getLong(7, 0), 1LL << 40);
  EXPECT_EQ(map.getLong(10, 0), INT64_MAX);
  EXPECT_EQ(map.getLong(11, 0), -(1LL << 60));
  EXPECT_EQ(map.getLong(12, 0), 1LL << 60);
  EXPECT_EQ(map.getLong(13, 0), INT64_MIN);
  EXPECT_EQ(map.getLong(2, 9), 9);
  // An integer 1 is not the boolean true, nor the long 1.
  JexIntArrayMap one;
  one.putInt(1, 1);
  JexIntArrayMap truth;
  truth.putBoolean(1, true);
  JexIntArrayMap longOne;
  longOne.putLong(1, 1);
  EXPECT_FALSE(one.equals(truth));
  EXPECT_FALSE(one.equals(longOne));
  EXPECT_TRUE(one.equals(ints({{1, 1}})));
  // Replacing and removing hand back the old value.
  EXPECT_TRUE(map.putAt(2, JexString(u"now")).equals(JexInteger(0)));
  EXPECT_TRUE(map.putInt(8, 3).equals(JexString(u"text")));
  EXPECT_EQ(map.getInt(8, 0), 3);
  EXPECT_TRUE(map.remove(0).equals(JexBoolean(true)));
  EXPECT_TRUE(map.removeAt(0).equals(JexBoolean(false)));
  EXPECT_EQ(map.getKeyAt(0), 2);
  // Copies, clones and the binary form keep them.
  JexIntArrayMap copy = map.deepClone();
  EXPECT_TRUE(copy.equals(map));
  // Starts as a failure so that a parse that leaves r untouched cannot pass.
  JexResult r = JEX_E_FAILED;
  JexIntArrayMap back(parse(serialize(map), &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(back.equals(map));
  // Identical bytes also pin the entry order, which equality ignores.
  EXPECT_EQ(serialize(back), serialize(map));
  EXPECT_EQ(back.getInt(5, 0), INT32_MAX);
  EXPECT_EQ(back.getLong(12, 0), 1LL << 60);
  EXPECT_EQ(back.getLong(13, 0), INT64_MIN);
}

TEST(JexArrayMap, ValueKeysAndTextForm) {
  JexArrayMap map;
  map.putInt(JexString(u"a"), 1);
  // A second string object with the same text reaches the same entry, since keys match by value;
  // their type counts too, so the short 1 below misses the integer 1.
  map.putInt(JexString(u"a"), 2);
  map.putInt(JexInteger(1), 3);
  EXPECT_EQ(map.getSize(), 2);
  EXPECT_EQ(map.getInt(JexString(u"a"), 0), 2);
  EXPECT_EQ(map.getInt(JexShort(1), 0), 0);
  EXPECT_EQ(narrow(map.toString()), "{\"a\", 2}, {1, 3}");
  EXPECT_EQ(narrow(JexArrayMap().toString()), "");
}

TEST(JexArrayMap, NumbersHeldInTheEntriesReadBackAlike) {
  JexArrayMap map;
  map.putBoolean(JexString(u"b"), true);
  map.putLong(JexInteger(1), 1LL << 40);
  map.putLong(JexInteger(2), INT64_MIN);
  map.putInt(JexBoolean(false), -7);
  JexResult r = JEX_E_FAILED;
  JexArrayMap back(parse(serialize(map), &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(back.equals(map));
  EXPECT_EQ(serialize(back), serialize(map));
  EXPECT_TRUE(back.getBoolean(JexString(u"b"), false));
  EXPECT_EQ(back.getLong(JexInteger(2), 0), INT64_MIN);
  EXPECT_EQ(narrow(back.toString()), narrow(map.toString()));
}

TEST(JexObjectList, CapacityGrowthAndAccess) {
  JexObjectList list;
  for (int i = 0; i < 16; ++i) list.addInt(i);
  EXPECT_EQ(list.listData()->m_capacity, 16u);
  // The 17th element does not fit the first 16 slots and doubles them.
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
  // Removal shifts the items down and must clear the last slot, or it would keep a reference to an
  // element that now also sits at 98.
  EXPECT_TRUE(hundred.listData()->m_items[99].isNull());
  JexObjectList three;
  for (int i = 0; i < 3; ++i) three.addInt(i);
  EXPECT_TRUE(three.getAt(3).isNull());
  EXPECT_EQ(three.getIntAt(5, -1), -1);
  EXPECT_EQ(narrow(three.toString()), "[0, 1, 2]");
}

// Every growth, from the inline slots and then of the list's own storage
// (with other blocks taken from the heap between growths, so that some
// move), keeps each element and counts one reference per slot holding it.
TEST(JexObjectList, GrowthKeepsElementsAndTheirReferences) {
  const JexInteger shared(7);
  const auto count = [&] { return static_cast<JexRefObject*>(shared.getData())->getRefCount(); };
  std::vector<JexObjectList> others;
  {
    JexObjectList list;
    for (int i = 0; i < 5000; ++i) {
      // Odd positions take the shared block, even ones a new integer, hence 2500 extra references
      // to shared after 5000 adds.
      ASSERT_EQ(list.add(i % 2 ? shared : JexInteger(i)), JEX_S_OK);
      if (i % 97 == 0) others.emplace_back(static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(count(), 1 + 2500);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(list.getIntAt(static_cast<uint32_t>(i), -1), i % 2 ? 7 : i);
    // The handle returned for position 1 dies with this statement, so the next count is one lower.
    EXPECT_EQ(list.removeAt(1).getData(), shared.getData());
    EXPECT_EQ(count(), 1 + 2499);
    EXPECT_TRUE(list.listData()->m_items[4999].isNull());
    JexObjectList copy(list.deepClone());
    // Deep cloning copies the elements into blocks of their own, so shared gains nothing;
    // appendList then shares the 2499 remaining slots.
    EXPECT_EQ(count(), 1 + 2499);
    copy.appendList(list.listData());
    EXPECT_EQ(copy.getSize(), 2u * 4999u);
    EXPECT_EQ(count(), 1 + 2 * 2499);
  }
  EXPECT_EQ(count(), 1);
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
  // The result is where the value would be inserted: 4 goes before 5 at index 2, an equal element
  // gives its own index, and a value above them all gives the size.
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
  // This temporary list is a handle to the copy's nested block, so the add reaches the copy and
  // must leave inner alone.
  JexObjectList(copy.getAt(0)).addInt(2);
  EXPECT_EQ(inner.getSize(), 1u);
}
