#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ParloTaskManager.h"
#include "SMSBuilder.h"
#include "SMSConst.h"
#include "SingleTone.h"

namespace {

// A call that records when the queue starts it, without a thread.
class FakeTask : public SMSBuilder {
public:
    FakeTask(std::vector<std::string>& log, std::string name, bool sync, int* deleted = nullptr)
        : log_(log), name_(std::move(name)), sync_(sync), deleted_(deleted) {}
    ~FakeTask() override {
        if (deleted_) ++*deleted_;
    }
    result StartNet() override {
        SingleTone* queue = SingleTone::GetInstance();
        bool now = sync_ ? queue->InsertEnQueue(this) : IsBackground() ? queue->EnQueueBackground(this) : queue->EnQueue(this);
        if (now) BlockQueueStartNet();
        return E_SUCCESS;
    }
    result BlockQueueStartNet() override {
        if (started) return E_INVALID_STATE;   // a running thread cannot start again
        started = 1;
        log_.push_back(name_);
        return E_SUCCESS;
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool sync_;
    int* deleted_;
};

class RequestQueueTest : public ::testing::Test {
protected:
    void TearDown() override { SingleTone::DeleteSelf(); }
    FakeTask* Call(const std::string& name, bool sync = false, int* deleted = nullptr) {
        auto* task = new FakeTask(started_, name, sync, deleted);
        task->StartNet();
        return task;
    }
    // A fetch nobody on screen waits for, on the background lane.
    FakeTask* Fetch(const std::string& name, int* deleted = nullptr) {
        auto* task = new FakeTask(started_, name, false, deleted);
        task->MarkBackground();
        task->StartNet();
        return task;
    }
    SingleTone& Queue() { return *SingleTone::GetInstance(); }
    std::vector<std::string> started_;
};

TEST_F(RequestQueueTest, OrdinaryCallsWaitForTheStartUpChainThenRunOneByOne) {
    for (int i = 0; i < 10; ++i) Call("o" + std::to_string(i));
    EXPECT_TRUE(started_.empty());
    Queue().StartQueue();
    EXPECT_EQ(started_, std::vector<std::string>{"o0"});
    for (int i = 1; i < 10; ++i) {
        Queue().DeQueue();
        EXPECT_EQ(started_.back(), "o" + std::to_string(i));
    }
    EXPECT_EQ(started_.size(), 10u);
    Queue().DeQueue();
    EXPECT_EQ(Queue().GetQueueCount(), 0);
    EXPECT_NE(Queue().GetFinishedTask(), nullptr);   // kept until the next dequeue
    Queue().DeQueue();                                 // an empty queue only drops it
    EXPECT_EQ(Queue().GetFinishedTask(), nullptr);
}

TEST_F(RequestQueueTest, ACallIssuedWhileAnotherRunsStartsWhenThatOneIsDelivered) {
    Queue().StartQueue();
    Call("first");
    Call("second");
    EXPECT_EQ(started_, std::vector<std::string>{"first"});
    Queue().DeQueue();
    EXPECT_EQ(started_, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RequestQueueTest, BackgroundHoldsOrdinaryCallsButNotStartUpCalls) {
    Queue().StartQueue();
    Queue().OnBackgroundTask();
    Call("ordinary");
    Call("startup", true);
    EXPECT_EQ(started_, std::vector<std::string>{"startup"});
    Queue().OnForegroundTask();
    EXPECT_EQ(started_, (std::vector<std::string>{"startup", "ordinary"}));
    Queue().OnForegroundTask();   // already started: nothing more
    EXPECT_EQ(started_.size(), 2u);

    // A finishing call in the background does not start the next one.
    Call("next");
    Queue().OnBackgroundTask();
    Queue().DeQueue();
    EXPECT_EQ(started_.size(), 2u);
    Queue().OnForegroundTask();
    EXPECT_EQ(started_.back(), "next");
}

// The start-up chain may end in the background: the calls that waited for
// it start when the application comes to the foreground.
TEST_F(RequestQueueTest, ReleasedInTheBackgroundTheQueueWaitsForTheForeground) {
    Call("waiting");
    Queue().OnBackgroundTask();
    Queue().StartQueue();
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(Queue().IsReleased());
    Queue().OnForegroundTask();
    EXPECT_EQ(started_, std::vector<std::string>{"waiting"});
}

TEST_F(RequestQueueTest, StartUpCallsRunInTurnAndWaitingOnesAreDiscardedAtRelease) {
    int deleted = 0;
    Call("s1", true, &deleted);
    Call("s2", true, &deleted);
    Call("s3", true, &deleted);
    EXPECT_EQ(started_, std::vector<std::string>{"s1"});
    Queue().InsertDeQueue();
    EXPECT_EQ(started_.back(), "s2");
    // s1 is the finished task; s2 has not delivered, s3 waits.
    Queue().StartQueue();
    EXPECT_EQ(deleted, 2);   // s2 and s3, never delivered
    EXPECT_EQ(Queue().GetSyncQueueCount(), 0);
    Queue().DeQueue();       // the next result of either queue drops s1
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(started_.size(), 2u);
}

// Pictures nobody waits for run on a lane of their own, one at a time,
// under the ordinary queue's rules (released, in the foreground); a call
// of the user starts at once beside a running one, and theirs beside it.
TEST_F(RequestQueueTest, BackgroundFetchesRunOnALaneOfTheirOwnBesideTheUsersCalls) {
    Fetch("p1");
    Fetch("p2");
    EXPECT_TRUE(started_.empty());   // held until the start-up chain ends
    Queue().StartQueue();
    EXPECT_EQ(started_, std::vector<std::string>{"p1"});
    Call("add");
    Call("privacy");
    EXPECT_EQ(started_, (std::vector<std::string>{"p1", "add"}));
    Queue().DeQueue();   // the add answered: the privacy change, the picture still out
    EXPECT_EQ(started_, (std::vector<std::string>{"p1", "add", "privacy"}));
    Queue().BackgroundDeQueue();
    EXPECT_EQ(started_.back(), "p2");
    EXPECT_EQ(Queue().GetBackgroundQueueCount(), 1);
    EXPECT_EQ(Queue().GetQueueCount(), 1);

    // In the background the lane waits for the foreground too.
    Fetch("p3");
    Queue().OnBackgroundTask();
    Queue().BackgroundDeQueue();
    EXPECT_EQ(started_.size(), 4u);
    Queue().OnForegroundTask();
    EXPECT_EQ(started_.back(), "p3");
    Queue().OnForegroundTask();   // already started: nothing more
    EXPECT_EQ(started_.size(), 5u);

    int deleted = 0;
    Fetch("p4", &deleted);
    SingleTone::DeleteSelf();   // a lane's calls go with the queue
    EXPECT_EQ(deleted, 1);
}

TEST_F(RequestQueueTest, AResetQueueHoldsOrdinaryCallsAgain) {
    Queue().StartQueue();
    Queue().SetpQueueFlag(false);
    Call("held");
    EXPECT_TRUE(started_.empty());
    Queue().StartQueue();
    EXPECT_EQ(started_, std::vector<std::string>{"held"});
}

TEST_F(RequestQueueTest, DeletingTheQueueDeletesEveryTask) {
    int deleted = 0;
    Call("a", false, &deleted);
    Call("b", false, &deleted);
    Call("s", true, &deleted);
    SingleTone::DeleteSelf();
    EXPECT_EQ(deleted, 3);
}

class Listener : public IParloTaskListener {
public:
    explicit Listener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { log_.push_back(name_ + "+"); }
    void OnBackgroundTask() override { log_.push_back(name_ + "-"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(RequestQueueTest, ForegroundAndBackgroundReachTheTaskManagersListenersInOrder) {
    std::vector<std::string> log;
    Listener a(log, "a"), b(log, "b");
    auto* manager = new ParloTaskManager();
    manager->AddListener(&a);   // before Construct: ignored
    manager->Construct();
    manager->AddListener(&a);
    manager->AddListener(&b);
    manager->AddListener(&a);
    Queue().__pTaskManager = manager;
    Queue().OnBackgroundTask();
    Queue().OnForegroundTask();
    manager->RemoveListener(&a);
    Queue().OnForegroundTask();
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b-", "a+", "b+", "b+"}));
}

}  // namespace
