// The object store's field cache: which fields it keeps, what it answers
// and the least-recently-used eviction under a record limit.

#include <gtest/gtest.h>

#include "JexNumbers.h"
#include "JexSimpleDbDataStoreFieldCache.h"
#include "JexString.h"

namespace {
JexIntArrayMap Record(int32_t a, int32_t b) {
  JexIntArrayMap record;
  record.put(1, JexInteger(a));
  record.put(2, JexInteger(b));
  return record;
}

JexIntArrayMap Template(std::initializer_list<int32_t> keys) {
  JexIntArrayMap t;
  for (int32_t key : keys) t.put(key, JexObject());
  return t;
}
}  // namespace

TEST(JexSimpleDbDataStoreFieldCacheTest, OffWithoutCachedFieldsAndForObjectsThatAreNotRecords) {
  JexSimpleDbDataStoreFieldCache cache;
  cache.updateRecordData(5, Record(1, 2));
  JexIntArrayMap missing;
  EXPECT_TRUE(cache.getRecordData(5, Template({1}), missing).isNull());
  cache.addCachedField(1);
  cache.updateRecordData(5, JexString(u"not a record"));
  EXPECT_FALSE(cache.containsKey(5));
  EXPECT_TRUE(cache.getFieldData(5, 1).isNull());
}

TEST(JexSimpleDbDataStoreFieldCacheTest, AnswersCachedFieldsAndNamesTheMissingOnes) {
  JexSimpleDbDataStoreFieldCache cache;
  cache.addCachedField(1);
  cache.addCachedField(3);  // a field the object lacks
  cache.updateRecordData(5, Record(10, 20));
  // Only key 1 is kept for the row: 2 is not cached and 3 is absent.
  EXPECT_EQ(cache.getIntArrayMap(5).getSize(), 1);

  JexIntArrayMap missing;
  JexIntArrayMap answer(cache.getRecordData(5, Template({1, 3}), missing));
  EXPECT_EQ(missing.getSize(), 0);
  ASSERT_EQ(answer.getSize(), 1);
  EXPECT_EQ(answer.getInt(1, 0), 10);

  JexIntArrayMap missing2;
  cache.getRecordData(5, Template({1, 2}), missing2);
  ASSERT_EQ(missing2.getSize(), 1);
  EXPECT_TRUE(missing2.containsKey(2));

  // The answer is a copy: changing it leaves the cache as it was.
  answer.put(1, JexInteger(99));
  EXPECT_EQ(JexInteger(cache.getFieldData(5, 1)).getValue(), 10);
  // An update drops a field the new object no longer has.
  JexIntArrayMap without;
  without.put(2, JexInteger(1));
  cache.updateRecordData(5, without);
  EXPECT_TRUE(cache.getFieldData(5, 1).isNull());
  EXPECT_TRUE(cache.containsKey(5));
  cache.removeRecordData(5);
  EXPECT_FALSE(cache.containsKey(5));
}

TEST(JexSimpleDbDataStoreFieldCacheTest, EvictsTheLeastRecentlyUsedRowUnderTheLimit) {
  JexSimpleDbDataStoreFieldCache cache;
  cache.addCachedField(1);
  cache.recordLimit = 2;
  cache.updateRecordData(5, Record(5, 0));
  cache.updateRecordData(6, Record(6, 0));
  JexIntArrayMap missing;
  EXPECT_FALSE(cache.getRecordData(5, Template({1}), missing).isNull());  // 5 was least recent
  cache.updateRecordData(7, Record(7, 0));
  EXPECT_TRUE(cache.containsKey(5));
  EXPECT_FALSE(cache.containsKey(6));
  EXPECT_TRUE(cache.containsKey(7));
  EXPECT_EQ(cache.getLRUPosition(5), 0);
  EXPECT_EQ(cache.getLRUPosition(7), 1);
  EXPECT_EQ(cache.getLRUPosition(6), -1);

  JexSimpleDbDataStoreFieldCache none;
  none.addCachedField(1);
  none.recordLimit = 0;
  none.updateRecordData(1, Record(1, 0));
  EXPECT_FALSE(none.containsKey(1));

  // Without a limit every row stays and no recency list is kept.
  JexSimpleDbDataStoreFieldCache unbounded;
  unbounded.addCachedField(1);
  for (int32_t row = 1; row <= 200; ++row) unbounded.updateRecordData(row, Record(row, 0));
  EXPECT_EQ(unbounded.getSize(), 200);
  EXPECT_EQ(unbounded.getLRUPosition(1), -1);
}
