// The sync map's entry caches: LRU eviction order, positions, re-keying by
// native id, the pinning cache.

#include <gtest/gtest.h>

#include "JexSyncMapItem.h"
#include "JexSyncMapItemCache.h"
#include "JexTestIdentifiers.h"

namespace {
// Builds entries for the cache tests, which add, touch, move and remove them and then look them up
// by sync id, native id or file position. The entry keeps its own references to the id and key, so
// the local ones are released here. The caller owns the one reference returned and must release
// it, apart from those the caches take.
JexSyncMapItem* entry(int32_t syncId, uint64_t native) {
  TestItemId* id = new TestItemId(native, 101);
  TestChangeKey* key = testKey(4);
  auto* item = new JexSyncMapItem(5, syncId, id, key, 101);
  id->release();
  key->release();
  return item;
}
}  // namespace

TEST(ItemLRUCache, EvictsTheLeastRecentlyUsed) {
  JexSyncMapItem* a = entry(1, 11);
  JexSyncMapItem* b = entry(2, 12);
  JexSyncMapItem* c = entry(3, 13);
  // With room for two, adding c evicts a when it was untouched, and b when a was moved to the head
  // again.
  for (bool touchA : {false, true}) {
    ItemLRUCache cache(2);
    cache.moveItemToHead(a, 13, 40);
    cache.moveItemToHead(b, 53, 40);
    if (touchA) cache.moveItemToHead(a, 999, 1);  // position and size stay
    cache.moveItemToHead(c, 93, 40);
    EXPECT_EQ(cache.containsItem(a), touchA);
    EXPECT_EQ(cache.containsItem(b), !touchA);
    EXPECT_TRUE(cache.containsItem(c));
    if (touchA) {
      unsigned long position = 0, size = 0;
      ASSERT_EQ(cache.getItem(1L, nullptr, nullptr, &size, &position), JEX_S_OK);
      EXPECT_EQ(position, 13u);
      EXPECT_EQ(size, 40u);
      cache.repositionItem(a, 200, 44);
      JexSyncMapItem* found = nullptr;
      ASSERT_EQ(cache.getItemAt(200, &found, nullptr, &size, nullptr), JEX_S_OK);
      EXPECT_EQ(found, a);
      EXPECT_EQ(size, 44u);
      found->release();
      // Repositioning replaces the position key: 200 finds the entry and 13 no longer does.
      EXPECT_EQ(cache.getItemAt(13, nullptr, nullptr, nullptr, nullptr), JEX_E_NOT_FOUND);
    }
  }
  // Both caches are gone by now and have given back their references, leaving the test's own.
  EXPECT_EQ(a->getRefCount(), 1);
  a->release();
  b->release();
  c->release();
}

TEST(ItemCache, FindsByEveryKeyAndFollowsANewNativeId) {
  ItemCache cache;
  JexSyncMapItem* a = entry(7, 70);
  EXPECT_TRUE(cache.addItem(a, 13, 60));
  // Separate objects with equal values, so lookups must compare ids by value, not by address.
  TestItemId same(70, 101), other(71, 101);
  JexSyncMapItem* found = nullptr;
  ASSERT_EQ(cache.getItem(&same, &found, nullptr, nullptr, nullptr), JEX_S_OK);
  EXPECT_EQ(found, a);
  found->release();
  TestItemId* moved = new TestItemId(71, 101);
  a->setNativeId(moved);
  moved->release();
  // The entry already carries 71 here, so the cache has to drop the old key 70 without being told
  // it.
  cache.remapItemByNativeId(a);
  EXPECT_EQ(cache.getItem(&same, nullptr, nullptr, nullptr, nullptr), JEX_E_NOT_FOUND);
  EXPECT_EQ(cache.getItem(&other, nullptr, nullptr, nullptr, nullptr), JEX_S_OK);
  EXPECT_TRUE(cache.removeItem(a));
  // Removing an absent entry is reported by false.
  EXPECT_FALSE(cache.removeItem(a));
  EXPECT_EQ(cache.getItem(7L, nullptr, nullptr, nullptr, nullptr), JEX_E_NOT_FOUND);
  a->release();
}
