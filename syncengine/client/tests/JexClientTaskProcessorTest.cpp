// The task system on a driven clock: ids, the states a task passes through,
// blocking, deferral for want of the relay connection, time-out monitors,
// cancellation, release while scheduled and searches of the tree.

#include <gtest/gtest.h>

#include "JexClientConnectionManager.h"
#include "JexClientTestContext.h"
#include "JexNumbers.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
// A context type that nothing handles: it stays new until answered.
constexpr uint32_t kPlainType = 700;
// Profile updates need the relay and are not started by the context itself.
constexpr uint32_t kNeedsConnectionType = 18;

// Adds nothing to ClientCoreTest and serves to group the tests by name. The tests steer time
// through the clock and advance: an advance by 0 lets callbacks that are already due run, a larger
// one moves time on first.
class JexClientTaskProcessorTest : public ClientCoreTest {};
}  // namespace

TEST_F(JexClientTaskProcessorTest, IdsStartAbove100AndWrapTo100) {
  TestContext context;
  EXPECT_EQ(context.getNextTaskId(), 101u);
  // The context stores the last id given out, not the next one. With 0xFFFFFFFE stored, the next
  // id is 0xFFFFFFFF, and the one after that restarts at 100 instead of running over to 0.
  context.setLastTaskId(0xFFFFFFFEu);
  EXPECT_EQ(context.getNextTaskId(), 0xFFFFFFFFu);
  EXPECT_EQ(context.getNextTaskId(), 100u);
  // Accounts draw from the context, so ids are unique in the tree.
  JexClientAccount* account = context.addTestAccount(3);
  // The wrap left 100 as the last id, so the account's task takes 101 and the context's own task
  // then takes 102. A counter kept by the account would break this sequence.
  EXPECT_EQ(account->addLocalAsyncTask(kPlainType, JexObject(), 0, false), 101u);
  EXPECT_EQ(context.addLocalAsyncTask(kPlainType, JexObject(), 0, false), 102u);
}

TEST_F(JexClientTaskProcessorTest, AFailedAddLeavesNothingBehind) {
  TestContext context;
  // With scheduling refused, an add has to undo what it did before the refusal. The three adds
  // cover an async task, a blocking task and a task that also asks for the connection.
  context.refuseScheduling = true;
  EXPECT_EQ(context.addLocalAsyncTask(kPlainType, JexObject(), 0, true), JEX_TASK_ID_NOT_ADDED);
  EXPECT_EQ(context.startLocalBlockingTask(kPlainType, JexObject()), JEX_TASK_ID_NOT_ADDED);
  EXPECT_EQ(context.addLocalAsyncTask(kNeedsConnectionType, JexObject(), 0, true), JEX_TASK_ID_NOT_ADDED);
  EXPECT_FALSE(context.hasPendingTask());
  // A task of this type raises the request count as soon as it is added, so a failed add has to
  // give that request back. A count left above 0 would stand for a task that does not exist.
  EXPECT_EQ(context.getConnectionRequestCount(), 0);
}

// Each row drives one task of a type nothing handles from state 1 and names
// the state in which its completion is reported (0: never completed).
TEST_F(JexClientTaskProcessorTest, StateTransitions) {
  // The drive lambdas capture nothing, which lets them convert to plain function pointers.
  // Whatever they need has to come through the context and the task passed in.
  struct Row {
    const char* what;
    void (*drive)(TestContext&, JexClientTask*);
    JexClientTaskState reported;
  };
  const Row rows[] = {
      {"new stays new", [](TestContext&, JexClientTask*) {}, 0},
      {"answered succeeded",
       [](TestContext& c, JexClientTask* t) { c.finishTask(t, JEX_TASK_STATE_SUCCEEDED, JexInteger(1), JexError()); },
       JEX_TASK_STATE_SUCCEEDED},
      {"answered failed",
       [](TestContext& c, JexClientTask* t) { c.finishTask(t, JEX_TASK_STATE_FAILED, JexObject(), JexError(104)); },
       JEX_TASK_STATE_FAILED},
      {"answered timed out",
       [](TestContext& c, JexClientTask* t) { c.finishTask(t, JEX_TASK_STATE_TIMED_OUT, JexObject(), JexError()); },
       JEX_TASK_STATE_TIMED_OUT},
      {"cancelled while new", [](TestContext& c, JexClientTask* t) { c.cancelTask(t->getTaskId()); },
       JEX_TASK_STATE_CANCELLED},
      {"waiting, callback without answer",
       [](TestContext& c, JexClientTask* t) {
         // Puts the task in the waiting state with a monitor 60000 ms away, so the callback on the
         // next line comes long before any time-out. A waiting task that is called back with no
         // error and no answer counts as succeeded.
         c.taskInProgress(t, 60000, false);
         c.scheduleCallback(t, 0);
       },
       JEX_TASK_STATE_SUCCEEDED},
      {"waiting, then cancelled",
       [](TestContext& c, JexClientTask* t) {
         c.taskInProgress(t, 60000, false);
         c.cancelTask(t->getTaskId());
       },
       JEX_TASK_STATE_CANCELLED},
      {"not processed stays",
       [](TestContext& c, JexClientTask* t) {
         // The callback does run for this task, but it neither reports the task nor takes it out
         // of the tree.
         t->updateTaskState(JEX_TASK_STATE_NOT_PROCESSED);
         c.scheduleCallback(t, 0);
       },
       0},
      {"error set, then run",
       [](TestContext& c, JexClientTask* t) {
         // Setting the error does not report anything by itself. The callback scheduled next finds
         // the error and ends the task as failed.
         t->setError(JexError(100));
         c.scheduleCallback(t, 0);
       },
       JEX_TASK_STATE_FAILED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestContext context;
    const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 0, true);
    // Uses up the callback that the add itself scheduled. Nothing handles the type, so the task is
    // left new and off the timer. If that callback were still pending, a row's own
    // scheduleCallback would count as a second schedule and change nothing.
    advance(context, 0);
    JexClientTask* task = context.getTask(id);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getTaskState(), JEX_TASK_STATE_NEW);
    row.drive(context, task);
    // Answers and cancellations are recorded on the task first and reach the observer when its
    // callback runs, so the result can be read after this step.
    advance(context, 0);
    // From here on the task is looked up by its id. A reported task has left the tree, so the
    // pointer fetched before the drive must not be used again.
    const clientcore::FinishedTask* finished = context.observer->find(id);
    if (row.reported == 0) {
      EXPECT_EQ(finished, nullptr);
      EXPECT_NE(context.getTask(id), nullptr);
    } else {
      ASSERT_NE(finished, nullptr);
      EXPECT_EQ(finished->state, row.reported);
      EXPECT_EQ(context.getTask(id), nullptr);
    }
    // No monitor is left behind.
    EXPECT_EQ(context.getTaskByType(JEX_TASK_TYPE_TIMEOUT_MONITOR, JEX_TASK_STATE_NEW), nullptr);
  }
}

TEST_F(JexClientTaskProcessorTest, FinishingFromOutside) {
  TestContext context;
  EXPECT_FALSE(context.finishTaskOfType(kPlainType, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError()));
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexString(u"a"), 0, true);
  // The add's callback is still pending here. The answer is stored on the new task at once, and
  // that callback reports it during the advance below.
  EXPECT_TRUE(context.finishTaskOfType(kPlainType, JEX_TASK_STATE_FAILED, JexInteger(5), JexError(101)));
  // A done task takes no second answer.
  EXPECT_FALSE(context.finishTask(context.getTask(id), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError()));
  advance(context, 0);
  ASSERT_NE(context.observer->find(id), nullptr);
  // State and error code both come from the first answer, FAILED with 101. The refused second
  // answer must not have overwritten either of them.
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_FAILED);
  EXPECT_EQ(context.observer->find(id)->errorCode, 101);
}

TEST_F(JexClientTaskProcessorTest, StyleOneWaitsBehindTheAccountsBlockingTask) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  // Started and run before the others are added, so the account already has its blocking task when
  // they get their first turn.
  const uint32_t blocking = account->startLocalBlockingTask(kPlainType, JexObject());
  advance(context, 0);
  const uint32_t waits = account->addLocalAsyncTask(kPlainType + 1, JexObject(), 0, true);
  const uint32_t runs = account->addLocalAsyncTask(kPlainType + 2, JexObject(), 0, false);
  // A style-1 task of the context is not held by an account's blocking task.
  const uint32_t above = context.addLocalAsyncTask(kPlainType + 3, JexObject(), 0, true);
  // Gives the three tasks their first turn. Of these, waits alone passes true as the last argument
  // and also belongs to the account with the blocking task. The task named runs passes false, and
  // above belongs to the context.
  advance(context, 0);
  EXPECT_TRUE(account->getTask(waits)->isBlocked());
  EXPECT_FALSE(account->getTask(runs)->isBlocked());
  EXPECT_FALSE(context.getTask(above)->isBlocked());
  EXPECT_TRUE(account->hasBlockingTask());
  // The blocked task is answered while it waits; it completes once the
  // blocking task is gone.
  account->finishTask(account->getTask(waits), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  advance(context, 0);
  // The blocking task has had no answer yet at this point. An answer given from outside is
  // therefore reported even while the account is blocked.
  EXPECT_NE(context.observer->find(waits), nullptr);
  const uint32_t later = account->addLocalAsyncTask(kPlainType + 4, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_TRUE(account->getTask(later)->isBlocked());
  account->finishTask(account->getTask(blocking), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  // One advance does two things: it reports the blocking task and lets the one behind it go on.
  // That one remains in the tree, new and no longer blocked, because nothing handles its type.
  advance(context, 0);
  EXPECT_NE(context.observer->find(blocking), nullptr);
  ASSERT_NE(account->getTask(later), nullptr);
  EXPECT_FALSE(account->getTask(later)->isBlocked());
  EXPECT_FALSE(account->hasBlockingTask());
}

TEST_F(JexClientTaskProcessorTest, ANewBlockingTaskCancelsTheOldOne) {
  TestContext context;
  const uint32_t first = context.startLocalBlockingTask(kPlainType, JexObject());
  advance(context, 0);
  // The new task takes the blocking place within this call. The old one is reported as cancelled
  // during the next advance, so for a moment both exist.
  const uint32_t second = context.startLocalBlockingTask(kPlainType, JexObject());
  EXPECT_EQ(context.getBlockingTask()->getTaskId(), second);
  advance(context, 0);
  ASSERT_NE(context.observer->find(first), nullptr);
  EXPECT_EQ(context.observer->find(first)->state, JEX_TASK_STATE_CANCELLED);
  EXPECT_EQ(context.getBlockingTask()->getTaskId(), second);
}

TEST_F(JexClientTaskProcessorTest, ATaskNeedingTheRelayFailsAfterNineDeferrals) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  const uint32_t id = context.addLocalAsyncTask(kNeedsConnectionType, JexObject(), 0, true);
  // The request is counted where the task was added, on the context, and the account below it
  // stays at 0. It is held through all the deferrals and given back when the task ends.
  EXPECT_EQ(context.getConnectionRequestCount(), 1);
  EXPECT_EQ(account->getConnectionRequestCount(), 0);
  // The first run finds no connection and becomes deferral 1. Each later run comes 2000 ms after
  // the one before.
  advance(context, 0);
  for (int deferral = 1; deferral <= 9; ++deferral) {
    SCOPED_TRACE(deferral);
    ASSERT_EQ(context.observer->find(id), nullptr);
    EXPECT_EQ(context.getTask(id)->getDelayCount(), deferral);
    // Stops 1 ms short of the next run to show that the count does not move early. The last
    // millisecond then triggers the run. After deferral 9 that is the tenth run, 9 * 2000 = 18000
    // ms after the first, and it fails the task with 107 instead of deferring again.
    advance(context, 1999);
    EXPECT_EQ(context.getTask(id)->getDelayCount(), deferral);
    advance(context, 1);
  }
  const clientcore::FinishedTask* finished = context.observer->find(id);
  ASSERT_NE(finished, nullptr);
  EXPECT_EQ(finished->state, JEX_TASK_STATE_FAILED);
  EXPECT_EQ(finished->errorCode, 107);
  EXPECT_EQ(context.getConnectionRequestCount(), 0);
}

TEST_F(JexClientTaskProcessorTest, ATaskNeedingTheRelayRunsAtOnceWhileConnected) {
  TestContext context;
  // Has to come before the advance, since the task looks for the connection when its callback
  // runs.
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  const uint32_t id = context.addLocalAsyncTask(kNeedsConnectionType, JexObject(), 0, true);
  advance(context, 0);
  // Not deferred: it ran at once (and, with no device profile to send,
  // failed at once, not for want of the link).
  const clientcore::FinishedTask* finished = context.observer->find(id);
  ASSERT_NE(finished, nullptr);
  EXPECT_EQ(finished->state, JEX_TASK_STATE_FAILED);
  EXPECT_NE(finished->errorCode, 107);
  context.getConnectionManager()->setState(JEX_CONN_STATE_DISCONNECTED);
}

TEST_F(JexClientTaskProcessorTest, ASecondScheduleOfAScheduledTaskChangesNothing) {
  TestContext context;
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 10000, true);
  JexClientTask* task = context.getTask(id);
  // With an error set, the task ends at whatever moment its callback runs, which makes that moment
  // visible to the observer.
  task->setError(JexError(100));
  // The call reports success although the due time stays at 10000. Had the new delay of 0 been
  // taken, the task would be finished well before the check at 9999, and a second entry would make
  // the queue size 2.
  EXPECT_EQ(context.scheduleCallback(task, 0), JEX_S_OK);
  EXPECT_EQ(context.timer->getSize(), 1);
  advance(context, 9999);
  EXPECT_EQ(context.observer->find(id), nullptr);
  advance(context, 1);
  EXPECT_NE(context.observer->find(id), nullptr);
}

TEST_F(JexClientTaskProcessorTest, MonitorsTimeOutWaitingTasks) {
  TestContext context;
  // Monitoring starts at tick 0: the task still times out.
  clock->SetTicks(0);
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 0, true);
  advance(context, 0);
  context.taskInProgress(context.getTask(id), 5000, false);
  EXPECT_EQ(context.getTask(id)->getTaskState(), JEX_TASK_STATE_WAITING);
  // The start tick is 0 here, so a start time of 0 must not be read as a monitor that never
  // started.
  EXPECT_TRUE(context.getTask(id)->isMonitorStarted());
  advance(context, 4999);
  EXPECT_EQ(context.observer->find(id), nullptr);
  // The monitor fires at exactly 5000 ms. Within this one advance the waiting task is reported as
  // timed out and the monitor itself leaves the tree.
  advance(context, 1);
  ASSERT_NE(context.observer->find(id), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_TIMED_OUT);
  EXPECT_EQ(context.getTaskByType(JEX_TASK_TYPE_TIMEOUT_MONITOR, JEX_TASK_STATE_ANY), nullptr);
}

TEST_F(JexClientTaskProcessorTest, AnEarlyMonitorWaitsForTheRest) {
  TestContext context;
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 0, true);
  advance(context, 0);
  context.taskInProgress(context.getTask(id), 5000, false);
  // The tick counter stands 2000 ms behind the queue when the monitor fires.
  advance(context, 3000);
  // The monitor is due 5000 ms after the start. The counter stands at 3000 and is set back to
  // 1000, and the next advance brings it to 3000 just as the monitor fires. It sees 3000 of 5000
  // ms gone, so it must wait another 2000 instead of timing the task out.
  clock->SetTicks(clock->Ticks() - 2000);
  advance(context, 2000);
  EXPECT_EQ(context.observer->find(id), nullptr);
  // The same kind of monitor is still present and new, now waiting for the remaining time.
  EXPECT_NE(context.getTaskByType(JEX_TASK_TYPE_TIMEOUT_MONITOR, JEX_TASK_STATE_NEW), nullptr);
  advance(context, 2000);
  ASSERT_NE(context.observer->find(id), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_TIMED_OUT);
}

TEST_F(JexClientTaskProcessorTest, AnsweredInTimeIsNeverReportedTimedOut) {
  TestContext context;
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 0, true);
  advance(context, 0);
  context.taskInProgress(context.getTask(id), 5000, false);
  advance(context, 4000);
  context.finishTask(context.getTask(id), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  // Runs well past the 5000 ms at which the monitor was due. If answering the task had not
  // cancelled the monitor, it could still act on a task that is already done.
  advance(context, 10000);
  ASSERT_NE(context.observer->find(id), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_EQ(context.observer->finished.size(), 2u);  // the task and its cancelled monitor
}

TEST_F(JexClientTaskProcessorTest, CancellingAWaitingTask) {
  TestContext context;
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 0, true);
  advance(context, 0);
  context.taskInProgress(context.getTask(id), 60000, false);
  JexClientTask* monitor = context.getTaskByType(JEX_TASK_TYPE_TIMEOUT_MONITOR, JEX_TASK_STATE_ANY);
  ASSERT_NE(monitor, nullptr);
  // The monitor is a task in the tree with an id of its own. The id is kept because the pointer is
  // no use once the monitor has ended.
  const uint32_t monitorId = monitor->getTaskId();
  // Cancelling by id returns the task, which stays in the tree as CANCEL_REQUESTED until its
  // callback runs. Its monitor is marked along with it.
  EXPECT_EQ(context.cancelTask(id), context.getTask(id));
  EXPECT_EQ(context.getTask(id)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
  EXPECT_EQ(context.getTask(monitorId)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
  // The platform was told of two cancellations, the task's and its monitor's, so neither has to
  // wait out the 60000 ms.
  EXPECT_EQ(context.cancelledPlat, 2);
  // The platform runs both at once.
  advance(context, 0);
  ASSERT_NE(context.observer->find(id), nullptr);
  ASSERT_NE(context.observer->find(monitorId), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_CANCELLED);
  EXPECT_EQ(context.observer->find(monitorId)->state, JEX_TASK_STATE_CANCELLED);
  EXPECT_EQ(context.cancelTask(12345u), nullptr);
}

TEST_F(JexClientTaskProcessorTest, CancelAllTasksByFlags) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  const uint32_t plain = context.addLocalAsyncTask(kPlainType, JexObject(), 50000, true);
  const uint32_t needs = context.addLocalAsyncTask(kNeedsConnectionType, JexObject(), 50000, true);
  const uint32_t below = account->addLocalAsyncTask(kPlainType, JexObject(), 50000, true);
  // With flag 1 the task that needs the connection is cancelled and the plain one is left alone.
  // Flag 0 then reaches the plain task too, and goes down into the account.
  context.cancelAllTasks(1);
  EXPECT_EQ(context.getTask(plain)->getTaskState(), JEX_TASK_STATE_NEW);
  EXPECT_EQ(context.getTask(needs)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
  context.cancelAllTasks(0);
  EXPECT_EQ(context.getTask(plain)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
  EXPECT_EQ(account->getTask(below)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
  // Unlike cancelling a single task by id, this does not involve the platform. The tasks are
  // marked and keep their place on the timer, so they end when their 50000 ms are up.
  EXPECT_EQ(context.cancelledPlat, 0);
  advance(context, 50000);
  EXPECT_FALSE(context.hasPendingTask());
  // The task that needs the connection was covered by both calls, yet it is reported once: three
  // tasks, three reports.
  EXPECT_EQ(context.observer->finished.size(), 3u);
}

TEST_F(JexClientTaskProcessorTest, ReleasedWhileScheduledIsFreedByItsCallback) {
  TestContext context;
  const uint32_t id = context.addLocalAsyncTask(kPlainType, JexObject(), 1000, true);
  JexClientTask* task = context.getTask(id);
  // Takes the task out of the tree at once, but the timer still has an entry for it. The task must
  // therefore outlive its removal until that entry has run.
  context.removeLocalTask(task);
  EXPECT_EQ(context.getTask(id), nullptr);
  EXPECT_EQ(context.timer->getSize(), 1);
  advance(context, 1000);
  EXPECT_EQ(context.timer->getSize(), 0);
  EXPECT_TRUE(context.observer->finished.empty());
  // One left pending at shutdown goes with the context (the sanitizer
  // build checks that nothing leaks).
  context.removeLocalTask(context.getTask(context.addLocalAsyncTask(kPlainType, JexObject(), 1000, true)));
}

TEST_F(JexClientTaskProcessorTest, AFullQueueRunsInDueOrder) {
  TestContext context;
  std::vector<uint32_t> ids;
  for (int i = 0; i < 500; ++i)
    ids.push_back(context.addLocalAsyncTask(kPlainType, JexObject(), static_cast<uint32_t>((500 - i) * 10), true));
  // The errors make each task end in its own callback, so the order of the reports is the order in
  // which the callbacks ran.
  for (uint32_t id : ids) context.getTask(id)->setError(JexError(100));
  EXPECT_EQ(context.timer->getSize(), 500);
  advance(context, 5000);
  ASSERT_EQ(context.observer->finished.size(), 500u);
  // The first task added is due last, at (500 - 0) * 10 = 5000 ms, and the last one first, at (500
  // - 499) * 10 = 10 ms. The reports must come in the reverse of the order of adding, so
  // finished[0] holds ids[499].
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(context.observer->finished[i].id, ids[ids.size() - 1 - i]);
}

TEST_F(JexClientTaskProcessorTest, Searches) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  const uint32_t a = context.addLocalAsyncTask(kPlainType, JexInteger(1), 1000, true);
  const uint32_t b = account->addLocalAsyncTask(kPlainType, JexInteger(2), 1000, true);
  // Takes the first task out of the new state while it stays in the tree, as its callback is 1000
  // ms away. The search for a new task below therefore passes over it and finds the account's.
  context.getTask(a)->setError(JexError(100));
  EXPECT_EQ(context.getTaskByType(kPlainType, JEX_TASK_STATE_ANY)->getTaskId(), a);
  EXPECT_EQ(context.getTaskByType(kPlainType, JEX_TASK_STATE_NEW)->getTaskId(), b);
  EXPECT_EQ(context.getTaskByType(kPlainType, JexInteger(2))->getTaskId(), b);
  // An empty object as the parameter matches whatever the task holds, so the context's task is
  // found although its parameter is 1.
  EXPECT_EQ(context.getTaskByType(kPlainType, JexObject())->getTaskId(), a);
  // getLocalAsyncTask looks among the context's own tasks, while getTask also goes down into the
  // accounts.
  EXPECT_EQ(context.getLocalAsyncTask(b), nullptr);
  EXPECT_EQ(context.getTask(b), account->getTask(b));
  EXPECT_EQ(context.removeLocalTask(new JexClientTask(&context, kPlainType, JEX_TASK_STYLE_ASYNC)), JEX_E_NOT_FOUND);
  EXPECT_STREQ(JexClientTask::getTaskTypeStr(17), "JEX_TASK_TYPE_TIMEOUT_MONITOR");
  EXPECT_STREQ(JexClientTask::getTaskTypeStr(20), "UNKNOWN");
  EXPECT_STREQ(JexClientTask::getTaskTypeStr(33), "UNKNOWN");
  EXPECT_STREQ(JexClientTask::getTaskTypeStr(800), "CUSTOM");
}

TEST_F(JexClientTaskProcessorTest, TheIdIndexFollowsEveryMoveOfATask) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(3);
  // Three of one type: found by id, the first by type, in the order added.
  uint32_t ids[3];
  // The long delay keeps the three tasks unreported while they are moved about below.
  for (uint32_t& id : ids) id = context.addLocalAsyncTask(kPlainType, JexObject(), 50000, false);
  EXPECT_EQ(context.getTaskByType(kPlainType, JEX_TASK_STATE_ANY)->getTaskId(), ids[0]);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(context.getTask(ids[i]), nullptr);
    EXPECT_EQ(context.getTaskAt(i), context.getTask(ids[i]));
  }
  EXPECT_EQ(context.getTaskAt(3), nullptr);
  // Queued again on the timer: still found.
  context.waitFor(context.getTask(ids[1]), 10);
  EXPECT_EQ(context.getLocalAsyncTask(ids[1]), context.getTask(ids[1]));
  // Removed from the middle: gone, the others keep their order.
  EXPECT_EQ(context.removeLocalTask(context.getTask(ids[1])), JEX_S_OK);
  EXPECT_EQ(context.getTask(ids[1]), nullptr);
  EXPECT_EQ(context.getTaskAt(0)->getTaskId(), ids[0]);
  EXPECT_EQ(context.getTaskAt(1)->getTaskId(), ids[2]);
  // Cancelled: gone once ended.
  context.cancelTask(context.getTask(ids[0]));
  // There is no advance between the cancel and this check. Cancelled through its pointer, the task
  // has already left the tree, whereas the waiting task cancelled by id in CancellingAWaitingTask
  // stays until its callback.
  EXPECT_EQ(context.getTask(ids[0]), nullptr);
  EXPECT_EQ(context.getTaskByType(kPlainType, JEX_TASK_STATE_ANY)->getTaskId(), ids[2]);
  // A replaced blocking task becomes a local one until its cancellation ends.
  const uint32_t first = account->startLocalBlockingTask(kPlainType, JexObject());
  advance(context, 0);
  EXPECT_EQ(context.getTask(first), account->getBlockingTask());
  // A blocking task is held apart from the local async tasks, so it is found by getTask and
  // getBlockingTask but not here.
  EXPECT_EQ(account->getLocalAsyncTask(first), nullptr);
  const uint32_t second = account->startLocalBlockingTask(kPlainType, JexObject());
  // The replaced task has to live somewhere until its cancellation is reported. It must be
  // findable by id there, while the new task already holds the blocking place.
  ASSERT_NE(account->getLocalAsyncTask(first), nullptr);
  EXPECT_EQ(account->getBlockingTask()->getTaskId(), second);
  EXPECT_EQ(account->getLocalAsyncTask(second), nullptr);
  EXPECT_EQ(context.getTask(second), account->getBlockingTask());
  advance(context, 0);
  EXPECT_EQ(context.getTask(first), nullptr);
  EXPECT_EQ(context.getLocalAsyncTask(second), nullptr);
  EXPECT_NE(context.getTask(second), nullptr);
}
