/*
 * Checks a list of object pointers that may or may not own what it holds. The fixture fills list
 * with three heap objects, and each Tracked is counted in alive while it exists, so a deletion too
 * many or too few shows as a number. A default ArrayList leaves its elements alone when destroyed;
 * they are deleted when a call's flag asks for it or when the list was built as Owned. Calls that
 * return a pointer give null on failure and leave the reason in GetLastResult. One test runs a few
 * of the same operations on LinkedList.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Base/String.h"
#include "Tracked.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using collection_test::Tracked;

namespace {

// A list of three Tracked elements 10, 20, 30 and a count of live ones.
class ArrayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int v : {10, 20, 30}) {
            ASSERT_EQ(E_SUCCESS, list.Add(new Tracked(v, alive)));
        }
    }
    // list doesn't own its elements, so they are freed here. A test must therefore end with heap
    // objects only, each of them once in the list.
    void TearDown() override { list.RemoveAll(true); }

    std::vector<int> Values() const {
        std::vector<int> values;
        for (int i = 0; i < list.GetCount(); ++i) {
            values.push_back(static_cast<const Tracked*>(list.GetAt(i))->Value());
        }
        return values;
    }

    int alive = 0;
    ArrayList list;
};

// Orders Tracked by value / 10 only, so equal keys show whether the sort is stable.
class ByTens : public IComparer {
public:
    result Compare(const Object& a, const Object& b, int& cmp) const override {
        // 31 and 35 both give 3 and compare equal; 12 against 31 gives 1 - 3 = -2.
        cmp = static_cast<const Tracked&>(a).Value() / 10 - static_cast<const Tracked&>(b).Value() / 10;
        return E_SUCCESS;
    }
};

// cmp says equal while the result says failure, so Sort has to look at the result.
class FailingComparer : public IComparer {
public:
    result Compare(const Object&, const Object&, int& cmp) const override {
        cmp = 0;
        return E_INVALID_ARG;
    }
};

TEST_F(ArrayListTest, GetAtOutsideTheListGivesNullAndOutOfRange) {
    for (int index : {-1, 3, 100}) {
        SetLastResult(E_SUCCESS);
        EXPECT_EQ(nullptr, list.GetAt(index)) << index;
        EXPECT_EQ(E_OUT_OF_RANGE, GetLastResult()) << index;
    }
    // The loop left E_OUT_OF_RANGE behind, so a successful GetAt has to set the last result back.
    ASSERT_NE(nullptr, list.GetAt(2));
    EXPECT_EQ(E_SUCCESS, GetLastResult());
}

// The calls run in order while the table is built. extra lives on the stack, so a call that
// wrongly stored it would have TearDown delete it. RemoveItems(2, 2) would need 2 + 2 = 4 elements
// where there are 3.
TEST_F(ArrayListTest, BadIndexesAndNullAreRefusedAndChangeNothing) {
    Tracked extra(99, alive);
    struct Case { const char* what; result expected; result got; } cases[] = {
        {"RemoveAt(-1)", E_OUT_OF_RANGE, list.RemoveAt(-1, true)},
        {"RemoveAt(3)", E_OUT_OF_RANGE, list.RemoveAt(3, true)},
        {"InsertAt(4)", E_OUT_OF_RANGE, list.InsertAt(&extra, 4)},
        {"InsertAt(-1)", E_OUT_OF_RANGE, list.InsertAt(&extra, -1)},
        {"SetAt(3)", E_OUT_OF_RANGE, list.SetAt(&extra, 3, true)},
        {"Add(null)", E_INVALID_ARG, list.Add(nullptr)},
        {"RemoveItems past end", E_OUT_OF_RANGE, list.RemoveItems(2, 2, true)},
        {"RemoveItems negative", E_OUT_OF_RANGE, list.RemoveItems(0, -1, true)},
        {"Construct(-1)", E_INVALID_ARG, list.Construct(-1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.got) << c.what;
    }
    EXPECT_EQ((std::vector<int>{10, 20, 30}), Values());
    EXPECT_EQ(4, alive);
}

TEST_F(ArrayListTest, InsertAtTheEndAppends) {
    ASSERT_EQ(E_SUCCESS, list.InsertAt(new Tracked(40, alive), 3));
    ASSERT_EQ(E_SUCCESS, list.InsertAt(new Tracked(5, alive), 0));
    EXPECT_EQ((std::vector<int>{5, 10, 20, 30, 40}), Values());
}

TEST_F(ArrayListTest, RemoveAllDeletesOnlyWhenAsked) {
    std::vector<Object*> held;
    for (int i = 0; i < list.GetCount(); ++i) {
        held.push_back(list.GetAt(i));
    }
    list.RemoveAll(false);
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(3, alive);
    for (Object* obj : held) {
        list.Add(obj);
    }
    list.RemoveAll(true);
    EXPECT_EQ(0, alive);
}

// Remove takes the first element equal to the probe, so the later 20 stays; the probe itself is
// only compared.
TEST_F(ArrayListTest, RemoveByEqualObjectDeletesTheStoredElement) {
    list.Add(new Tracked(20, alive));  // a second 20 after the first
    Tracked probe(20, alive);
    ASSERT_EQ(E_SUCCESS, list.Remove(probe, true));
    EXPECT_EQ((std::vector<int>{10, 30, 20}), Values());
    EXPECT_EQ(4, alive);  // three in the list plus the probe
    Tracked missing(77, alive);
    EXPECT_EQ(E_OBJ_NOT_FOUND, list.Remove(missing, true));
}

// RemoveAt without the flag hands the element back to the caller, who deletes it. SetAt then
// brings in one object and deletes one, so alive stays at 2.
TEST_F(ArrayListTest, RemoveAtAndSetAtDeleteWhenAsked) {
    Object* first = list.GetAt(0);
    ASSERT_EQ(E_SUCCESS, list.RemoveAt(0));
    EXPECT_EQ(3, alive);
    delete first;
    ASSERT_EQ(E_SUCCESS, list.SetAt(new Tracked(21, alive), 0, true));
    EXPECT_EQ((std::vector<int>{21, 30}), Values());
    EXPECT_EQ(2, alive);
    ASSERT_EQ(E_SUCCESS, list.RemoveAt(1, true));
    EXPECT_EQ(1, alive);
}

TEST_F(ArrayListTest, OwningListDeletesWhatItHoldsWhenDestroyed) {
    {
        ArrayList owned(ElementOwnership::Owned);
        owned.Construct(2);
        for (int v : {1, 2, 3}) {
            owned.Add(new Tracked(v, alive));
        }
        EXPECT_EQ(6, alive);
    }
    EXPECT_EQ(3, alive);
    {
        // borrowed gets the same pointers; if it deleted them on destruction, TearDown would
        // delete them a second time.
        ArrayList borrowed;
        borrowed.AddItems(list);
        EXPECT_EQ(6, borrowed.GetCount() + list.GetCount());
    }
    EXPECT_EQ(3, alive);
}

TEST_F(ArrayListTest, LookupsUseEquals) {
    Tracked twenty(20, alive), other(25, alive);
    int index = -1;
    EXPECT_EQ(E_SUCCESS, list.IndexOf(twenty, index));
    EXPECT_EQ(1, index);
    list.Add(new Tracked(20, alive));
    EXPECT_EQ(E_SUCCESS, list.LastIndexOf(twenty, index));
    EXPECT_EQ(3, index);
    EXPECT_EQ(E_SUCCESS, list.IndexOf(twenty, 2, index));
    EXPECT_EQ(3, index);
    EXPECT_EQ(E_OBJ_NOT_FOUND, list.IndexOf(other, index));
    EXPECT_EQ(E_OUT_OF_RANGE, list.IndexOf(twenty, 9, index));
    EXPECT_TRUE(list.Contains(twenty));
    EXPECT_FALSE(list.Contains(other));
}

TEST_F(ArrayListTest, StringElementsCompareByValue) {
    ArrayList names(ElementOwnership::Owned);
    names.Add(new String("alpha"));
    names.Add(new String("beta"));
    int index = -1;
    EXPECT_EQ(E_SUCCESS, names.IndexOf(String("beta"), index));
    EXPECT_EQ(1, index);
}

TEST_F(ArrayListTest, AddItemsAppendsAnotherListAndItself) {
    ArrayList more;
    more.Add(new Tracked(40, alive));
    ASSERT_EQ(E_SUCCESS, list.AddItems(more));
    more.RemoveAll(false);
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), Values());
    // Appending a list to itself must stop at the four elements it had at the start. Afterwards
    // each object is listed twice, and the removal below keeps TearDown from deleting it twice.
    ASSERT_EQ(E_SUCCESS, list.AddItems(list));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 10, 20, 30, 40}), Values());
    list.RemoveItems(4, 4);  // the copies are the same objects
}

// The returned list belongs to the caller, its elements do not. A range past the end, 2 + 2 = 4 of
// 3, gives null instead of a shorter list.
TEST_F(ArrayListTest, RemoveItemsAndGetItemsN) {
    std::unique_ptr<IList> part(list.GetItemsN(1, 2));
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(2, part->GetCount());
    EXPECT_EQ(list.GetAt(1), part->GetAt(0));
    part.reset();  // not owning: nothing deleted
    EXPECT_EQ(3, alive);
    EXPECT_EQ(nullptr, list.GetItemsN(2, 2));
    EXPECT_EQ(E_OUT_OF_RANGE, GetLastResult());

    ASSERT_EQ(E_SUCCESS, list.RemoveItems(0, 2, true));
    EXPECT_EQ((std::vector<int>{30}), Values());
    EXPECT_EQ(1, alive);
}

// The keys are 3, 1, 3, 1, 2, 1. Equal keys keep their order of insertion: 12, 11, 13 for 1 and
// 31, 35 for 3.
TEST_F(ArrayListTest, SortIsStableAndFollowsTheComparer) {
    list.RemoveAll(true);
    for (int v : {31, 12, 35, 11, 20, 13}) {
        list.Add(new Tracked(v, alive));
    }
    ASSERT_EQ(E_SUCCESS, list.Sort(ByTens()));
    EXPECT_EQ((std::vector<int>{12, 11, 13, 20, 31, 35}), Values());
}

TEST_F(ArrayListTest, FailingComparerLeavesTheOrder) {
    list.Add(new Tracked(5, alive));
    EXPECT_EQ(E_INVALID_ARG, list.Sort(FailingComparer()));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 5}), Values());
}

// A new enumerator stands before the first element, so MoveNext has to come before GetCurrent.
// Past the end it goes on answering E_OUT_OF_RANGE until Reset.
TEST_F(ArrayListTest, EnumeratorWalksThenReportsTheEnd) {
    std::unique_ptr<IEnumerator> walk(list.GetEnumeratorN());
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(nullptr, walk->GetCurrent());  // before the first MoveNext
    std::vector<int> seen;
    while (walk->MoveNext() == E_SUCCESS) {
        seen.push_back(static_cast<Tracked*>(walk->GetCurrent())->Value());
    }
    EXPECT_EQ((std::vector<int>{10, 20, 30}), seen);
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
    EXPECT_EQ(nullptr, walk->GetCurrent());
    ASSERT_EQ(E_SUCCESS, walk->Reset());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    EXPECT_EQ(list.GetAt(0), walk->GetCurrent());
}

// The element under the enumerator is freed memory after RemoveAll, so both calls must notice the
// change before touching it.
TEST_F(ArrayListTest, EnumeratorRefusesToGoOnAfterAChange) {
    std::unique_ptr<IEnumerator> walk(list.GetEnumeratorN());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    list.RemoveAll(true);  // frees what the enumerator stood on
    EXPECT_EQ(E_INVALID_OPERATION, walk->MoveNext());
    EXPECT_EQ(nullptr, walk->GetCurrent());
    EXPECT_EQ(E_INVALID_OPERATION, GetLastResult());
    // Reset picks up the list as it is now.
    list.Add(new Tracked(1, alive));
    ASSERT_EQ(E_SUCCESS, walk->Reset());
    EXPECT_EQ(E_SUCCESS, walk->MoveNext());
    EXPECT_EQ(E_OUT_OF_RANGE, walk->MoveNext());
}

// alive is declared before list, so the owning list is destroyed first and can still count its
// objects down. GetItemsN has to return a LinkedList, not just some IList.
TEST(LinkedListTest, HasTheListOperationsAndKeepsItsType) {
    int alive = 0;
    LinkedList list(ElementOwnership::Owned);
    list.Add(new Tracked(2, alive));
    list.InsertAt(new Tracked(1, alive), 0);
    list.Add(new Tracked(3, alive));
    ASSERT_EQ(E_SUCCESS, list.RemoveAt(1, true));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(3, static_cast<Tracked*>(list.GetAt(1))->Value());
    EXPECT_EQ(nullptr, list.GetAt(2));
    EXPECT_EQ(E_OUT_OF_RANGE, GetLastResult());
    std::unique_ptr<IList> part(list.GetItemsN(0, 1));
    EXPECT_NE(nullptr, dynamic_cast<LinkedList*>(part.get()));
}

}  // namespace
