/*
 * Checks the typed lists and the map for what their callers rely on: result codes at the edges,
 * out parameters left alone on failure, insertion order, and pointers that are not deleted. Values
 * come back as a result code plus an out parameter, so Texts and the enumerator loop run until a
 * call stops returning E_SUCCESS. Descending and IgnoreCase are caller-side strategies handed to
 * Sort and to the map's Construct. Enumerators depend on the state of their collection and refuse
 * to go on once it changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qel/Base/Collection/ArrayListT.h"
#include "Qel/Base/Collection/HashMapT.h"
#include "Qel/Base/Collection/LinkedListT.h"
#include "Qel/Base/String.h"
#include "Tracked.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using collection_test::Tracked;

namespace {

// Counts up until GetAt refuses the index, so the list's range check ends the loop and an empty
// list gives an empty vector. Works for ArrayListT and LinkedListT alike through IListT.
std::vector<String> Texts(const IListT<String>& list) {
    std::vector<String> texts;
    String text;
    for (int i = 0; list.GetAt(i, text) == E_SUCCESS; ++i) {
        texts.push_back(text);
    }
    return texts;
}

class Descending : public IComparerT<String> {
public:
    result Compare(const String& a, const String& b, int& cmp) const override {
        // Swapping the operands reverses the natural order: for a = apple and b = pear, cmp is
        // positive, so pear sorts first.
        cmp = b.CompareTo(a);
        return E_SUCCESS;
    }
};

// Case-insensitive String keys, as a caller-supplied provider and comparer.
class IgnoreCase : public IHashCodeProviderT<String>, public IComparerT<String> {
public:
    int GetHashCode(const String& key) const override {
        // Lowercasing before hashing keeps the hash in step with Compare: keys that compare equal
        // must hash alike, or Alice and ALICE could land apart and both be stored.
        String lower;
        key.ToLower(lower);
        return lower.GetHashCode();
    }
    result Compare(const String& a, const String& b, int& cmp) const override {
        // Answers only equal or not equal; the 1 says nothing about order, so this comparer suits
        // key lookup and not Sort.
        cmp = a.Equals(b, false) ? 0 : 1;
        return E_SUCCESS;
    }
};

TEST(ArrayListTTest, StringListBasics) {
    ArrayListT<String> list;
    ASSERT_EQ(E_SUCCESS, list.Construct(10));
    for (const char* t : {"pear", "apple", "fig"}) {
        ASSERT_EQ(E_SUCCESS, list.Add(String(t)));
    }
    String out("untouched");
    EXPECT_EQ(E_OUT_OF_RANGE, list.GetAt(3, out));
    EXPECT_EQ(E_OUT_OF_RANGE, list.GetAt(-1, out));
    EXPECT_EQ(String("untouched"), out);
    EXPECT_EQ(E_OUT_OF_RANGE, list.RemoveAt(3));
    // With three items, index 4 lies beyond even the place after the last one.
    EXPECT_EQ(E_OUT_OF_RANGE, list.InsertAt(String("x"), 4));

    int index = -1;
    EXPECT_EQ(E_SUCCESS, list.IndexOf(String("fig"), index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(E_OBJ_NOT_FOUND, list.IndexOf(String("kiwi"), index));
    EXPECT_TRUE(list.Contains(String("apple")));

    ASSERT_EQ(E_SUCCESS, list.Sort(ComparerT<String>()));
    EXPECT_EQ((std::vector<String>{"apple", "fig", "pear"}), Texts(list));
    ASSERT_EQ(E_SUCCESS, list.Sort(Descending()));
    EXPECT_EQ((std::vector<String>{"pear", "fig", "apple"}), Texts(list));

    // From pear, fig, apple: removing fig leaves pear, apple; setting index 0 gives plum, apple;
    // inserting at 1 pushes apple to index 2.
    ASSERT_EQ(E_SUCCESS, list.Remove(String("fig")));
    ASSERT_EQ(E_SUCCESS, list.SetAt(String("plum"), 0));
    ASSERT_EQ(E_SUCCESS, list.InsertAt(String("date"), 1));
    EXPECT_EQ((std::vector<String>{"plum", "date", "apple"}), Texts(list));

    std::unique_ptr<ArrayListT<String>> part(list.GetItemsN(1, 2));
    ASSERT_NE(nullptr, part);
    EXPECT_EQ((std::vector<String>{"date", "apple"}), Texts(*part));
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
}

TEST(ArrayListTTest, PointerListNeverDeletes) {
    int alive = 0;
    Tracked a(1, alive), b(2, alive);
    {
        ArrayListT<Tracked*> observers;
        observers.Add(&a);
        observers.Add(&b);
        observers.Add(&a);  // the same pointer may be added twice
        // Only the first match goes: a, b, a becomes b, a, so the remaining a is found at index 1.
        EXPECT_EQ(E_SUCCESS, observers.Remove(&a));
        int index = -1;
        EXPECT_EQ(E_SUCCESS, observers.IndexOf(&a, index));
        EXPECT_EQ(1, index);
    }
    // Both objects are locals of the test, so a list that deleted its pointers would have them
    // destroyed twice.
    EXPECT_EQ(2, alive);
}

TEST(ArrayListTTest, EnumeratorEndAndChange) {
    ArrayListT<int> list;
    for (int v : {4, 5}) {
        list.Add(v);
    }
    std::unique_ptr<IEnumeratorT<int>> walk(list.GetEnumeratorN());
    int v = 0;
    EXPECT_EQ(E_INVALID_OPERATION, walk->GetCurrent(v));
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    ASSERT_EQ(E_SUCCESS, walk->GetCurrent(v));
    EXPECT_EQ(4, v);
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    // Running off the end and a changed list have different codes: with both items visited
    // MoveNext says E_OUT_OF_RANGE, but after Add the change takes precedence.
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    list.Add(6);
    EXPECT_EQ(E_INVALID_OPERATION, walk->MoveNext());
    EXPECT_EQ(E_INVALID_OPERATION, walk->GetCurrent(v));
    // Reset accepts the list as it now stands and starts over before the first item, so the sum is
    // 4 + 5 + 6 = 15.
    walk->Reset();
    int sum = 0;
    while (walk->MoveNext() == E_SUCCESS && walk->GetCurrent(v) == E_SUCCESS) {
        sum += v;
    }
    EXPECT_EQ(15, sum);
}

TEST(LinkedListTTest, StringListBasics) {
    LinkedListT<String> numbers;
    numbers.Add(String("0101"));
    numbers.InsertAt(String("0100"), 0);
    ArrayListT<String> more;
    more.Add(String("0102"));
    // The source is another list class; AddItems appends its items behind 0100 and 0101.
    ASSERT_EQ(E_SUCCESS, numbers.AddItems(more));
    EXPECT_EQ((std::vector<String>{"0100", "0101", "0102"}), Texts(numbers));
    ASSERT_EQ(E_SUCCESS, numbers.RemoveAt(0));
    EXPECT_EQ(2, numbers.GetCount());
}

TEST(HashMapTTest, IntKeysToStrings) {
    HashMapT<int, String> transactions;
    ASSERT_EQ(E_SUCCESS, transactions.Construct(16, 0.75f));
    ASSERT_EQ(E_SUCCESS, transactions.Add(7, String("product-7")));
    EXPECT_EQ(E_OBJ_ALREADY_EXIST, transactions.Add(7, String("other")));
    String product;
    ASSERT_EQ(E_SUCCESS, transactions.GetValue(7, product));
    EXPECT_EQ(String("product-7"), product);
    EXPECT_EQ(0xA00009C5u, transactions.GetValue(8, product));
    EXPECT_EQ(String("product-7"), product);  // untouched on a miss
    // SetValue only replaces: a missing key is reported, not inserted.
    EXPECT_EQ(E_OBJ_NOT_FOUND, transactions.SetValue(8, String("x")));
    ASSERT_EQ(E_SUCCESS, transactions.SetValue(7, String("product-7b")));
    EXPECT_TRUE(transactions.ContainsValue(String("product-7b")));
    ASSERT_EQ(E_SUCCESS, transactions.Remove(7));
    EXPECT_EQ(E_OBJ_NOT_FOUND, transactions.Remove(7));
    EXPECT_FALSE(transactions.ContainsKey(7));
}

TEST(HashMapTTest, StringKeysAreFoundByValueAndGrowthKeepsAll) {
    HashMapT<String, int> ids;
    // A capacity of 2 and a load factor of 0.5 make the 300 additions far outgrow the starting
    // size.
    ASSERT_EQ(E_SUCCESS, ids.Construct(2, 0.5f));
    for (int i = 0; i < 300; ++i) {
        String key("user");
        key.Append(i);
        ASSERT_EQ(E_SUCCESS, ids.Add(key, i));
    }
    EXPECT_EQ(300, ids.GetCount());
    for (int i = 0; i < 300; ++i) {
        // Built anew, so a hit depends on the key's text and not on the String object that was
        // added.
        String key("user");
        key.Append(i);
        int id = -1;
        ASSERT_EQ(E_SUCCESS, ids.GetValue(key, id)) << i;
        EXPECT_EQ(i, id);
    }
    // Keys and values come out in insertion order, also after growth: user0 stays first and 299
    // stays last.
    std::unique_ptr<IListT<String>> keys(ids.GetKeysN());
    String first;
    ASSERT_EQ(E_SUCCESS, keys->GetAt(0, first));
    EXPECT_EQ(String("user0"), first);
    std::unique_ptr<IListT<int>> values(ids.GetValuesN());
    int last = 0;
    ASSERT_EQ(E_SUCCESS, values->GetAt(299, last));
    EXPECT_EQ(299, last);
}

// Texts in the map's own first rooms and in the blocks past them: each is
// destroyed once when its entry goes (the sanitizer build sees a leak or a
// second destruction), and a freed room takes the next entry.
TEST(HashMapTTest, TextEntriesPastTheFirstRoomsThroughRemovalAndRefill) {
    HashMapT<String, String> names;
    ASSERT_EQ(E_SUCCESS, names.Construct(8, 0.75f));
    auto name = [](int i) {
        String text("a name long enough to live outside the string ");
        text.Append(i);
        return text;
    };
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(E_SUCCESS, names.Add(name(i), name(i * 2)));
    }
    // Removes 0, 2, 4, 6, 8 and 10, which leaves six entries; with name(50) added the map holds
    // seven.
    for (int i = 0; i < 12; i += 2) {
        ASSERT_EQ(E_SUCCESS, names.Remove(name(i)));
    }
    ASSERT_EQ(E_SUCCESS, names.Add(name(50), name(100)));
    std::vector<String> expected;
    for (int i = 1; i < 12; i += 2) expected.push_back(name(i));
    // Expected last, because enumeration follows the order of adding, whichever room the entry
    // takes.
    expected.push_back(name(50));
    std::unique_ptr<IListT<String>> keys(names.GetKeysN());
    ASSERT_EQ(static_cast<int>(expected.size()), keys->GetCount());
    for (int i = 0; i < keys->GetCount(); ++i) {
        String key;
        ASSERT_EQ(E_SUCCESS, keys->GetAt(i, key));
        EXPECT_EQ(expected[i], key);
        String value;
        ASSERT_EQ(E_SUCCESS, names.GetValue(key, value));
    }
    String value;
    ASSERT_EQ(E_SUCCESS, names.GetValue(name(50), value));
    EXPECT_EQ(name(100), value);
    EXPECT_EQ(E_OBJ_NOT_FOUND, names.GetValue(name(0), value));
    names.RemoveAll();
    EXPECT_EQ(0, names.GetCount());
    // RemoveAll leaves the map ready for use, with no new Construct.
    ASSERT_EQ(E_SUCCESS, names.Add(name(1), name(2)));
    ASSERT_EQ(E_SUCCESS, names.GetValue(name(1), value));
    EXPECT_EQ(name(2), value);
}

TEST(HashMapTTest, PointerValuesAreNotOwned) {
    int alive = 0;
    Tracked buffer(1, alive);
    {
        HashMapT<long, Tracked*> blobs;
        blobs.Add(1L, &buffer);
        Tracked* found = nullptr;
        ASSERT_EQ(E_SUCCESS, blobs.GetValue(1L, found));
        EXPECT_EQ(&buffer, found);
        blobs.RemoveAll();
    }
    EXPECT_EQ(1, alive);
}

TEST(HashMapTTest, CallerProviderAndComparer) {
    IgnoreCase ignoreCase;
    HashMapT<String, int> map;
    // One object plays both parts, and it is declared before the map so that it is destroyed after
    // it.
    ASSERT_EQ(E_SUCCESS, map.Construct(16, 0.75f, ignoreCase, ignoreCase));
    ASSERT_EQ(E_SUCCESS, map.Add(String("Alice"), 1));
    EXPECT_EQ(E_OBJ_ALREADY_EXIST, map.Add(String("ALICE"), 2));
    int v = 0;
    ASSERT_EQ(E_SUCCESS, map.GetValue(String("alice"), v));
    EXPECT_EQ(1, v);
    // Once the map holds entries its hash cannot change.
    EXPECT_EQ(E_INVALID_STATE, map.Construct(16, 0.75f, ignoreCase, ignoreCase));
}

TEST(HashMapTTest, MapEnumeratorOrderEndAndChange) {
    HashMapT<int, String> texts;
    // Key 3 goes in before key 1 so that insertion order and sorted order differ.
    texts.Add(3, String("c"));
    texts.Add(1, String("a"));
    std::unique_ptr<IMapEnumeratorT<int, String>> walk(texts.GetMapEnumeratorN());
    int key = 0;
    String value;
    EXPECT_EQ(E_INVALID_OPERATION, walk->GetKey(key));
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    ASSERT_EQ(E_SUCCESS, walk->GetKey(key));
    ASSERT_EQ(E_SUCCESS, walk->GetValue(value));
    EXPECT_EQ(3, key);
    EXPECT_EQ(String("c"), value);
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    texts.Remove(3);
    EXPECT_EQ(E_INVALID_OPERATION, walk->MoveNext());
    EXPECT_EQ(E_INVALID_OPERATION, walk->GetValue(value));
}

}  // namespace
