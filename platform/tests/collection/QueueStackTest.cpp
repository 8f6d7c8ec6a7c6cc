/*
 * Drives Queue and Stack with Tracked elements whose shared counter, alive, goes up on
 * construction and down on destruction, so a test can tell from it who deleted what. Walk lists a
 * collection through its enumerator, which gives both containers one way to check order.
 * Containers built without ElementOwnership::Owned leave deletion to the test, through unique_ptr
 * or RemoveAll(true).
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qel/Base/Collection/Queue.h"
#include "Qel/Base/Collection/Stack.h"
#include "Tracked.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using collection_test::Tracked;

namespace {

// Values in enumeration order.
std::vector<int> Walk(const ICollection& items) {
    std::vector<int> values;
    std::unique_ptr<IEnumerator> walk(items.GetEnumeratorN());
    while (walk->MoveNext() == E_SUCCESS) {
        values.push_back(static_cast<Tracked*>(walk->GetCurrent())->Value());
    }
    return values;
}

TEST(QueueTest, FirstInFirstOutAndEmptyDequeue) {
    int alive = 0;
    Queue queue;
    ASSERT_EQ(E_SUCCESS, queue.Construct(2));
    // Cleared first, so that the code read after the empty Dequeue comes from that call.
    SetLastResult(E_SUCCESS);
    EXPECT_EQ(nullptr, queue.Dequeue());
    EXPECT_EQ(0xA00009C5u, GetLastResult());
    EXPECT_EQ(nullptr, queue.Peek());
    EXPECT_EQ(E_INVALID_ARG, queue.Enqueue(nullptr));
    for (int v : {1, 2, 3}) {  // past the initial capacity
        ASSERT_EQ(E_SUCCESS, queue.Enqueue(new Tracked(v, alive)));
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Walk(queue));
    EXPECT_EQ(1, static_cast<Tracked*>(queue.Peek())->Value());
    std::unique_ptr<Object> head(queue.Dequeue());
    EXPECT_EQ(1, static_cast<Tracked*>(head.get())->Value());
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_EQ(2, queue.GetCount());
    // The probe is a temporary that leaves the count again at the end of the statement; it matches
    // by value 3, not by address.
    EXPECT_TRUE(queue.Contains(Tracked(3, alive)));
    queue.RemoveAll(true);
    head.reset();
    EXPECT_EQ(0, alive);
}

TEST(QueueTest, OwningQueueDeletesWhatItHolds) {
    int alive = 0;
    {
        Queue queue(ElementOwnership::Owned);
        queue.Enqueue(new Tracked(1, alive));
        queue.Enqueue(new Tracked(2, alive));
    }
    EXPECT_EQ(0, alive);
}

TEST(QueueTest, EnumeratorRefusesToGoOnAfterADequeue) {
    int alive = 0;
    Queue queue(ElementOwnership::Owned);
    queue.Enqueue(new Tracked(1, alive));
    queue.Enqueue(new Tracked(2, alive));
    std::unique_ptr<IEnumerator> walk(queue.GetEnumeratorN());
    ASSERT_EQ(E_SUCCESS, walk->MoveNext());
    // Even an owning queue hands a dequeued element to the caller, so it is deleted here and the
    // queue's destructor deletes only the other.
    delete queue.Dequeue();
    EXPECT_EQ(E_INVALID_OPERATION, walk->MoveNext());
    EXPECT_EQ(nullptr, walk->GetCurrent());
}

TEST(StackTest, LastInFirstOutAndEmptyPop) {
    int alive = 0;
    Stack stack;
    stack.Construct();
    EXPECT_EQ(nullptr, stack.Pop());
    EXPECT_EQ(E_OBJ_NOT_FOUND, GetLastResult());
    for (int v : {1, 2, 3}) {
        ASSERT_EQ(E_SUCCESS, stack.Push(new Tracked(v, alive)));
    }
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Walk(stack));
    EXPECT_EQ(3, static_cast<Tracked*>(stack.Peek())->Value());
    std::unique_ptr<Object> top(stack.Pop());
    EXPECT_EQ(3, static_cast<Tracked*>(top.get())->Value());
    EXPECT_EQ(2, stack.GetCount());
    // From here two and one own elements the stack still points to; Pop's return value can be
    // dropped because two already holds that pointer. The stack must end with RemoveAll(false),
    // since deleting there would destroy 1 and 2 a second time at the resets.
    std::unique_ptr<Object> two(stack.Peek());
    std::unique_ptr<Object> one(static_cast<Object*>(nullptr));
    stack.Pop();
    one.reset(stack.Peek());
    stack.Push(two.get());
    stack.RemoveAll(false);  // the stack lets go without deleting
    EXPECT_EQ(0, stack.GetCount());
    EXPECT_EQ(3, alive);
    top.reset();
    two.reset();
    one.reset();
    EXPECT_EQ(0, alive);
}

}  // namespace
