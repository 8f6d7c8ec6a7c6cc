/*
 * Checks a hash map of object pointers: lookup by equality, ownership of keys and values,
 * enumeration order, and behaviour while its table grows and shrinks. Many tests store Tracked
 * objects, counted in alive, and compare Keys() with the expected sequence, which is the order of
 * insertion. Deletion depends on the flag of a call or on ElementOwnership::Owned and applies to
 * key and value together, except in SetValue, which replaces just the value. Whatever a test
 * leaves in map is deleted by the fixture, which then expects alive to be 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"
#include "Tracked.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using collection_test::Tracked;

namespace {

class HashMapTest : public ::testing::Test {
protected:
    // Runs after the locals of a test are gone, so what remains in alive after RemoveAll is a
    // leak. Stack objects have to be taken out of map before this point.
    void TearDown() override {
        map.RemoveAll(true);
        EXPECT_EQ(0, alive);
    }

    // Keys in enumeration order.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        std::unique_ptr<IMapEnumerator> walk(map.GetMapEnumeratorN());
        // The walk ends on the first result other than E_SUCCESS, so an enumerator that fails
        // midway shows up as a shortened sequence.
        while (walk->MoveNext() == E_SUCCESS) {
            keys.push_back(static_cast<Tracked*>(walk->GetKey())->Value());
        }
        return keys;
    }

    int alive = 0;
    HashMap map;
};

TEST_F(HashMapTest, DuplicateKeyIsRefusedAndTheFirstValueStays) {
    ASSERT_EQ(E_SUCCESS, map.Construct());
    ASSERT_EQ(E_SUCCESS, map.Add(new String("id"), new String("first")));
    auto* key = new String("id");
    auto* value = new String("second");
    EXPECT_EQ(E_OBJ_ALREADY_EXIST, map.Add(key, value));
    EXPECT_EQ(1, map.GetCount());
    EXPECT_EQ(String("first"), *static_cast<String*>(map.GetValue(String("id"))));
    delete key;  // a refused Add leaves both with the caller
    delete value;
}

// The map is used without Construct here. found starts as true so that ContainsKey has to write
// false; for that call a missing key is an answer, not an error.
TEST_F(HashMapTest, MissingKeyGivesNullAndNotFound) {
    map.Add(new String("a"), new String("1"));
    SetLastResult(E_SUCCESS);
    EXPECT_EQ(nullptr, map.GetValue(String("b")));
    EXPECT_EQ(E_OBJ_NOT_FOUND, GetLastResult());
    EXPECT_NE(nullptr, map.GetValue(String("a")));
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    bool found = true;
    EXPECT_EQ(E_SUCCESS, map.ContainsKey(String("b"), found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(map.ContainsKey(String("a")));
    EXPECT_TRUE(map.ContainsValue(String("1")));
    EXPECT_FALSE(map.ContainsValue(String("2")));
}

// Objects without an equality of their own match by address. These live on the stack, so
// RemoveAll(false) must empty the map before TearDown deletes its contents.
TEST_F(HashMapTest, PlainObjectsAreKeysByIdentity) {
    Object one, two;
    String v1("v1"), v2("v2");
    ASSERT_EQ(E_SUCCESS, map.Add(&one, &v1));
    ASSERT_EQ(E_SUCCESS, map.Add(&two, &v2));
    EXPECT_EQ(&v2, map.GetValue(two));
    map.RemoveAll(false);
}

// k is a stack object, so a call that wrongly stored or deleted it would break the test. Both
// Construct parameters have limits: the capacity can't be negative and the load factor can't be 0.
TEST_F(HashMapTest, BadArgumentsAreRefused) {
    Tracked k(1, alive);
    struct Case { const char* what; result expected; result got; } cases[] = {
        {"null key", E_INVALID_ARG, map.Add(nullptr, &k)},
        {"null value", E_INVALID_ARG, map.Add(&k, nullptr)},
        {"negative capacity", E_INVALID_ARG, map.Construct(-1, 0.75f)},
        {"zero load factor", E_INVALID_ARG, map.Construct(16, 0.0f)},
        {"set missing", E_OBJ_NOT_FOUND, map.SetValue(k, &k)},
        {"remove missing", E_OBJ_NOT_FOUND, map.Remove(k, true)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.got) << c.what;
    }
    EXPECT_EQ(0, map.GetCount());
}

TEST_F(HashMapTest, SetValueReplacesInPlaceAndDeletesWhenAsked) {
    for (int v : {1, 2, 3}) {
        map.Add(new Tracked(v, alive), new Tracked(v * 100, alive));
    }
    // The old value 200 goes as 222 comes, so 6 objects remain. The key passed in is a temporary
    // used for the search, and the stored key 2 keeps its place in the order.
    ASSERT_EQ(E_SUCCESS, map.SetValue(Tracked(2, alive), new Tracked(222, alive), true));
    EXPECT_EQ(6, alive);
    EXPECT_EQ(222, static_cast<Tracked*>(map.GetValue(Tracked(2, alive)))->Value());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Keys());
}

TEST_F(HashMapTest, RemoveDeletesKeyAndValueOnlyWhenAsked) {
    auto* key = new Tracked(1, alive);
    auto* value = new Tracked(100, alive);
    map.Add(key, value);
    map.Add(new Tracked(2, alive), new Tracked(200, alive));
    // Without the flag the pair leaves the map undeleted, which makes 4 objects in all, and the
    // saved pointers are needed to free it.
    ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(1, alive)));
    EXPECT_EQ(4, alive);
    delete key;
    delete value;
    ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(2, alive), true));
    EXPECT_EQ(0, alive);
    EXPECT_EQ(0, map.GetCount());
}

TEST_F(HashMapTest, RemoveAllDeletesOnlyWhenAsked) {
    std::vector<std::unique_ptr<Tracked>> mine;
    for (int v : {1, 2}) {
        mine.emplace_back(new Tracked(v, alive));
        mine.emplace_back(new Tracked(-v, alive));
        // The last two elements of mine are the key v and the value -v. The vector may grow and
        // move its pointers, but the objects stay where they are.
        map.Add(mine[mine.size() - 2].get(), mine.back().get());
    }
    map.RemoveAll(false);
    EXPECT_EQ(0, map.GetCount());
    EXPECT_EQ(4, alive);
    // Has to follow RemoveAll(false), since the map would otherwise hold pointers to deleted
    // objects.
    mine.clear();
    map.Add(new Tracked(5, alive), new Tracked(50, alive));
    map.RemoveAll(true);
    EXPECT_EQ(0, alive);
}

TEST_F(HashMapTest, OwningMapDeletesWhatItHoldsWhenDestroyed) {
    {
        HashMap owned(ElementOwnership::Owned);
        owned.Add(new Tracked(1, alive), new Tracked(10, alive));
        owned.Add(new Tracked(2, alive), new Tracked(20, alive));
        EXPECT_EQ(4, alive);
    }
    EXPECT_EQ(0, alive);
}

// Starting from capacity 1, a thousand entries force the table to grow many times. Keys are
// multiples of 7 and values the plain index, so a value attached to the wrong key is noticed.
TEST_F(HashMapTest, GrowthPastTheLoadFactorKeepsEveryEntryInOrder) {
    ASSERT_EQ(E_SUCCESS, map.Construct(1, 0.75f));
    const int n = 1000;
    for (int v = 0; v < n; ++v) {
        ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v * 7, alive), new Tracked(v, alive)));
    }
    EXPECT_EQ(n, map.GetCount());
    for (int v = 0; v < n; ++v) {
        auto* value = static_cast<Tracked*>(map.GetValue(Tracked(v * 7, alive)));
        ASSERT_NE(nullptr, value) << v;
        EXPECT_EQ(v, value->Value());
    }
    std::vector<int> keys = Keys();
    ASSERT_EQ(static_cast<std::size_t>(n), keys.size());
    for (int v = 0; v < n; ++v) {
        EXPECT_EQ(v * 7, keys[v]);
    }
}

// Entries live in blocks the map keeps: removed entries make room for new
// ones, emptying the map gives the blocks back, and a map constructed after
// its first entries keeps them.
TEST_F(HashMapTest, RemovedEntriesMakeRoomForNewOnes) {
    std::vector<int> expected;
    for (int v = 0; v < 40; ++v) {
        ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v, alive), new Tracked(v, alive)));
    }
    // The 20 even keys go; the 50 new entries then outnumber the freed rooms, so both reuse and
    // growth take place. The order must still be 1, 3, ... 39, 100, ... 149, whatever room an
    // entry got.
    for (int v = 0; v < 40; v += 2) {
        ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(v, alive), true));
    }
    for (int v = 1; v < 40; v += 2) expected.push_back(v);
    for (int v = 100; v < 150; ++v) {
        ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v, alive), new Tracked(v, alive)));
        expected.push_back(v);
    }
    EXPECT_EQ(expected, Keys());
    for (int v : expected) {
        auto* value = static_cast<Tracked*>(map.GetValue(Tracked(v, alive)));
        ASSERT_NE(nullptr, value) << v;
        EXPECT_EQ(v, value->Value());
    }
    EXPECT_EQ(nullptr, map.GetValue(Tracked(0, alive)));

    map.RemoveAll(true);
    EXPECT_EQ(0, alive);
    EXPECT_TRUE(Keys().empty());
    ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(5, alive), new Tracked(6, alive)));
    ASSERT_EQ(E_SUCCESS, map.Construct(64, 0.5f));
    auto* value = static_cast<Tracked*>(map.GetValue(Tracked(5, alive)));
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(6, value->Value());
    EXPECT_EQ(std::vector<int>({5}), Keys());
}

// A small map keeps its first entries and buckets inside itself; these
// sizes cross those limits (and the next doublings) from both sides.
TEST_F(HashMapTest, EntriesPastTheFirstFewKeepTheirPlaceThroughRemovalAndRefill) {
    // The trace names n in a failure. For n = 5 the keys 0 and 3 go, leaving 1, 2, 4; adding 100
    // to 104 makes 8 entries, so alive is 2 * 8 = 16.
    for (int n : {1, 5, 6, 7, 8, 9, 12, 16, 17, 33}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(E_SUCCESS, map.Construct(8, 0.75f));
        std::vector<int> expected;
        for (int v = 0; v < n; ++v) {
            ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v, alive), new Tracked(v * 10, alive)));
            expected.push_back(v);
        }
        // Every third goes; the rooms it leaves serve the entries added next,
        // which still come last in the order.
        for (int v = 0; v < n; v += 3) {
            ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(v, alive), true));
            expected.erase(std::find(expected.begin(), expected.end(), v));
        }
        for (int v = 100; v < 100 + n; ++v) {
            ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v, alive), new Tracked(v * 10, alive)));
            expected.push_back(v);
        }
        EXPECT_EQ(expected, Keys());
        for (int v : expected) {
            auto* value = static_cast<Tracked*>(map.GetValue(Tracked(v, alive)));
            ASSERT_NE(nullptr, value) << v;
            EXPECT_EQ(v * 10, value->Value());
        }
        EXPECT_EQ(nullptr, map.GetValue(Tracked(0, alive)));
        EXPECT_EQ(static_cast<int>(expected.size()), map.GetCount());
        EXPECT_EQ(2 * static_cast<int>(expected.size()), alive);

        // Fewer buckets than entries (the next insert grows them again).
        ASSERT_EQ(E_SUCCESS, map.Construct(2, 0.75f));
        EXPECT_EQ(expected, Keys());
        ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(-1, alive), new Tracked(-10, alive)));
        expected.push_back(-1);
        EXPECT_EQ(expected, Keys());
        // Keys() shows only the order; these lookups show that each key can still be found after
        // the table has changed size.
        for (int v : expected) {
            EXPECT_NE(nullptr, map.GetValue(Tracked(v, alive))) << v;
        }

        // Emptied, the map starts over with its own rooms.
        map.RemoveAll(true);
        EXPECT_EQ(0, alive);
        EXPECT_TRUE(Keys().empty());
        for (int v = 0; v < n; ++v) {
            ASSERT_EQ(E_SUCCESS, map.Add(new Tracked(v, alive), new Tracked(v, alive)));
        }
        EXPECT_EQ(n, map.GetCount());
        EXPECT_EQ(n - 1, static_cast<Tracked*>(map.GetValue(Tracked(n - 1, alive)))->Value());
        map.RemoveAll(true);
    }
}

// Its first entries and buckets are part of the map itself, which is why it
// can be neither copied nor moved.
static_assert(!std::is_copy_constructible_v<HashMap> && !std::is_move_constructible_v<HashMap>);
static_assert(!std::is_copy_assignable_v<HashMap> && !std::is_move_assignable_v<HashMap>);

// The same third argument, 42, makes the hashes collide, so the keys have to be told apart by
// equality. Removing 2 from among them must leave 3 reachable.
TEST_F(HashMapTest, CollidingHashesStayDistinctKeys) {
    for (int v : {1, 2, 3, 4}) {
        map.Add(new Tracked(v, alive, 42), new Tracked(v * 10, alive));
    }
    EXPECT_EQ(4, map.GetCount());
    ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(2, alive, 42), true));
    EXPECT_EQ(30, static_cast<Tracked*>(map.GetValue(Tracked(3, alive, 42)))->Value());
    EXPECT_EQ(nullptr, map.GetValue(Tracked(2, alive, 42)));
    EXPECT_EQ((std::vector<int>{1, 3, 4}), Keys());
}

// The lists follow the order of insertion 3, 1, 2, so index 1 holds key 1 and index 2 holds value
// 20. The caller deletes the lists; the 6 objects stay with the map.
TEST_F(HashMapTest, KeyAndValueListsDoNotOwn) {
    for (int v : {3, 1, 2}) {
        map.Add(new Tracked(v, alive), new Tracked(v * 10, alive));
    }
    std::unique_ptr<IList> keys(map.GetKeysN());
    std::unique_ptr<IList> values(map.GetValuesN());
    ASSERT_EQ(3, keys->GetCount());
    EXPECT_EQ(1, static_cast<Tracked*>(keys->GetAt(1))->Value());
    EXPECT_EQ(20, static_cast<Tracked*>(values->GetAt(2))->Value());
    keys.reset();
    values.reset();
    EXPECT_EQ(6, alive);
}

// Before the first MoveNext and after the end, the getters give null. GetCurrent of a map
// enumerator is a MapEntry with key and value, while the enumerator from GetEnumeratorN gives the
// value itself.
TEST_F(HashMapTest, MapEnumeratorGivesEntriesThenTheEnd) {
    map.Add(new String("k1"), new String("v1"));
    map.Add(new String("k2"), new String("v2"));
    std::unique_ptr<IMapEnumerator> walk(map.GetMapEnumeratorN());
    EXPECT_EQ(nullptr, walk->GetKey());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    auto* entry = dynamic_cast<MapEntry*>(walk->GetCurrent());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(String("k1"), *static_cast<String*>(entry->GetKey()));
    EXPECT_EQ(String("v1"), *static_cast<String*>(walk->GetValue()));
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    EXPECT_EQ(String("k2"), *static_cast<String*>(walk->GetKey()));
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    EXPECT_EQ(nullptr, walk->GetValue());

    std::unique_ptr<IEnumerator> values(map.GetEnumeratorN());
    ASSERT_EQ(E_SUCCESS, values->MoveNext());
    EXPECT_EQ(String("v1"), *static_cast<String*>(values->GetCurrent()));
}

// The enumerator stands on entry 1 when that is deleted, and must report the change rather than
// read the freed key. Reset starts over on the current contents, so key 2 comes first.
TEST_F(HashMapTest, MapEnumeratorRefusesToGoOnAfterAChange) {
    map.Add(new Tracked(1, alive), new Tracked(10, alive));
    map.Add(new Tracked(2, alive), new Tracked(20, alive));
    std::unique_ptr<IMapEnumerator> walk(map.GetMapEnumeratorN());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    ASSERT_EQ(E_SUCCESS, map.Remove(Tracked(1, alive), true));  // the entry under the walk
    EXPECT_EQ(nullptr, walk->GetKey());
    EXPECT_EQ(E_INVALID_OPERATION, GetLastResult());
    EXPECT_EQ(E_INVALID_OPERATION, walk->MoveNext());
    ASSERT_EQ(E_SUCCESS, walk->Reset());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    EXPECT_EQ(2, static_cast<Tracked*>(walk->GetKey())->Value());
}

}  // namespace
