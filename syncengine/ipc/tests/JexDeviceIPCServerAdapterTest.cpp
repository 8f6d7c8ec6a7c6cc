// The adapter base: deferred answers and what a task's end answers, item
// and folder identifier strings on the real mail store, and the
// "Event.DataChange" events of a claimed mail service as the independent
// client receives them.

#include <gtest/gtest.h>

#include <string>

#include "JexClientTask.h"
#include "JexMailIPCTestSupport.h"
#include "JexSyncMap.h"

using namespace mailtest;

namespace {
std::string text(const JexString &s) {
  std::string out;
  for (uint32_t i = 0; !s.isNull() && i < s.getLength(); ++i)
    out += static_cast<char>(s.c_str()[i]);
  return out;
}

// Claims mail and changes its database on request.
class ChangingAdapter : public JexDeviceIPCServerAdapter {
public:
  explicit ChangingAdapter(JexClientContext *context)
      : JexDeviceIPCServerAdapter(context, JexString(u"Changes")) {
    static const JexIPCFunctionDesc table[] = {{u"Make", 0, {}}};
    setFunctionTable(table, 1);
  }
  bool isAdapterForContentId(uint16_t id) const override {
    return id == JEX_CONTENT_ID_MAIL;
  }
  JexSyncItemData
  getDataStoreNotificationData(JexSyncOp,
                               const JexSyncItemData &data) override {
    JexSyncItemData shown;
    shown.put(JEX_KEY_MAIL_SUBJECT, data.get(JEX_KEY_MAIL_SUBJECT));
    return shown;
  }
  JexClientSyncService *mail = nullptr;

protected:
  // Adds a mail to the inbox, deletes it, then clears the store.
  JexError prvHandleRequest(const JexString &, const JexObjectList &,
                            JexObject &) override {
    JexClientSyncDatabase *db = mail->getDataStore()->getDatabase();
    JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
    JexMail message;
    message.setSubject(JexString(u"Hi"));
    message.setBody(JexString(u"not in the event"));
    JexSyncItemIdentifier *id = nullptr;
    JexResult r = db->addItem(&inbox, message, &id, nullptr);
    if (JexSucceeded(r)) r = db->deleteItem(&inbox, id);
    if (JexFailed(r)) return JexError(100, r);
    jexRelease(id);
    db->resetData();
    return JexError::ok();
  }
};

// Claims nothing.
class BystanderAdapter : public JexDeviceIPCServerAdapter {
public:
  explicit BystanderAdapter(JexClientContext *context)
      : JexDeviceIPCServerAdapter(context, JexString(u"Other")) {}
};

class JexDeviceIPCServerAdapterTest : public MailIPCTest {};
} // namespace

TEST_F(JexDeviceIPCServerAdapterTest, TaskIdsBecomeFailuresOrHeldAnswers) {
  JexDeviceIPCServerAdapter adapter(nullptr, JexString(u"A"));
  JexObject out;
  struct Row {
    uint32_t id;
    int32_t code;
    JexResult result;
    const char *text;
    bool held;
  } rows[] = {
      {1, 100, JEX_E_BUSY, "the task queue is full", false},
      {2, 100, JEX_E_INVALID_STATE, "the requested task could not be started",
       false},
      {150, 0, JEX_S_QUEUED, "The request has been queued with task id 150",
       true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.id);
    JexError e =
        adapter.createPendingTaskResponse(row.id, JexString(u"state"), out);
    EXPECT_EQ(e.getCode(), row.code);
    EXPECT_EQ(e.getResult(), row.result);
    EXPECT_EQ(text(e.getDescription()), row.text);
    EXPECT_EQ(adapter.hasPendingTaskId(row.id), row.held);
    EXPECT_TRUE(out.isNull());
  }
  JexError queued = adapter.createPendingTaskResponse(151, JexObject(), out);
  EXPECT_EQ(queued.getNestedError().getCode(), 151);
  EXPECT_EQ(queued.getNestedError().getResult(), JEX_S_OK);
  EXPECT_EQ(text(JexString(adapter.removePendingTaskId(150))), "state");
  EXPECT_TRUE(adapter.removePendingTaskId(150).isNull());
  EXPECT_FALSE(adapter.hasPendingTaskId(150));
}

TEST_F(JexDeviceIPCServerAdapterTest,
       AnEndedTaskAnswersFromItsErrorOrItsState) {
  struct Row {
    JexClientTaskState state;
    bool isNull;
    int32_t code;
    JexResult result;
    const char *text;
  } rows[] = {
      {JEX_TASK_STATE_SUCCEEDED, false, 0, 0, ""},
      {JEX_TASK_STATE_CANCELLED, false, 0, JEX_E_CANCELED, "task cancelled"},
      {JEX_TASK_STATE_TIMED_OUT, false, 105, JEX_E_TIMEOUT, "task timed out"},
      {JEX_TASK_STATE_FAILED, false, 100, JEX_E_FAILED,
       "task encountered an unknown error"},
      {JEX_TASK_STATE_WAITING, true, 0, 0, ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.state);
    JexClientTask task(200, 800, JexObject());
    task.updateTaskState(row.state);
    JexError e = JexDeviceIPCServerAdapter::taskCompletionError(&task);
    ASSERT_EQ(e.isNull(), row.isNull);
    if (row.isNull)
      continue;
    EXPECT_EQ(e.getCode(), row.code);
    EXPECT_EQ(e.getResult(), row.result);
    EXPECT_EQ(text(e.getDescription()), row.text);
    // Only a real success lets a chain go on: a cancelled task does not.
    EXPECT_EQ(JexDeviceIPCServerAdapter::isRealSuccess(e),
              row.state == JEX_TASK_STATE_SUCCEEDED);
  }
  JexClientTask failed(201, 800, JexObject());
  failed.setError(JexError(100, JEX_E_NOT_FOUND, JexString(u"own")));
  EXPECT_EQ(text(JexDeviceIPCServerAdapter::taskCompletionError(&failed)
                     .getDescription()),
            "own");
}

TEST_F(JexDeviceIPCServerAdapterTest,
       ACompletionIsAnsweredOnlyByTheAdapterHoldingIt) {
  onLoop([&] {
    startEngine();
    auto *holder = new BystanderAdapter(context.get());
    auto *other = new BystanderAdapter(context.get());
    dispatcher->addAdapter(holder);
    dispatcher->addAdapter(other);
    JexObject out;
    holder->createPendingTaskResponse(300, JexObject(), out);
    JexClientTask task(300, 800, JexObject());
    task.updateTaskState(JEX_TASK_STATE_SUCCEEDED);
    other->handleTaskCompletion(&task);
    EXPECT_TRUE(holder->hasPendingTaskId(300));
    holder->handleTaskCompletion(&task);
    EXPECT_FALSE(holder->hasPendingTaskId(300));
  });
}

TEST_F(JexDeviceIPCServerAdapterTest, IdentifierStringsReadAndWrite) {
  onLoop([&] {
    startServers<BystanderAdapter>();
    JexClientMailService *mail = startMail();
    ASSERT_NE(mail, nullptr);
    struct Row {
      const char16_t *text;
      uint16_t type;
      bool parses;
      int64_t value;
    } rows[] = {
        {u"00000005", JEX_SYNC_DATA_TYPE_FOLDER, true, 5},
        {u"00000100", JEX_SYNC_DATA_TYPE_FOLDER, true, 256},
        {u"00000101", JEX_SYNC_DATA_TYPE_FOLDER, false, 0},
        {u"0000000000012A4F", JEX_SYNC_DATA_TYPE_FOLDER, true, 0x12A4F},
        {u"0000000000012a4f", JEX_SYNC_DATA_TYPE_ITEM, true, 0x12A4F},
        {u"000000000012A4F", JEX_SYNC_DATA_TYPE_ITEM, false, 0},
        {u"00000000000012A4F", JEX_SYNC_DATA_TYPE_ITEM, false, 0},
        {u"00000005", JEX_SYNC_DATA_TYPE_ITEM, false, 0},
        {u"0000000000012A4F", 7, false, 0},
        {u"00000000000G2A4F", JEX_SYNC_DATA_TYPE_ITEM, false, 0},
    };
    for (const Row &row : rows) {
      SCOPED_TRACE(text(JexString(row.text)) + " type " +
                   std::to_string(row.type));
      JexSyncIdHolder id(JexDeviceIPCServerAdapter::stringToSyncId(
          mail, JexString(row.text), row.type));
      ASSERT_EQ(id != nullptr, row.parses);
      if (!id)
        continue;
      EXPECT_EQ(JexCommonClientSyncItemIdentifier::valueOf(id.get()),
                row.value);
      EXPECT_EQ(id->getDataType(), row.type);
    }
    EXPECT_EQ(JexDeviceIPCServerAdapter::stringToSyncId(
                  mail, JexString(), JEX_SYNC_DATA_TYPE_ITEM),
              nullptr);
    JexCommonClientSyncFolderIdentifier special(5);
    EXPECT_EQ(text(JexDeviceIPCServerAdapter::syncIdToString(&special)),
              "0000000000000005");
    EXPECT_TRUE(JexDeviceIPCServerAdapter::syncIdToString(nullptr).isNull());
    JexString unmapped = JexDeviceIPCServerAdapter::syncIdToString(
        mail, JEX_SYNC_DATA_TYPE_ITEM, 4711);
    EXPECT_FALSE(unmapped.isNull());
    EXPECT_EQ(text(unmapped), "");
    long syncId = 0;
    EXPECT_EQ(JexDeviceIPCServerAdapter::stringToSyncId(
                  mail, JexString(u"bad"), JEX_SYNC_DATA_TYPE_ITEM, syncId),
              JEX_E_OUT_OF_MEMORY);

    // The list that is filled stops at the first bad string; the new one
    // leaves a gap and goes on.
    JexObjectList texts;
    texts.add(JexString(u"0000000000000011"));
    texts.add(JexString(u"xyz"));
    texts.add(JexString(u"0000000000000013"));
    JexSyncItemIdentifierList filled;
    EXPECT_EQ(JexDeviceIPCServerAdapter::stringListToSyncIdList(
                  mail, texts, JEX_SYNC_DATA_TYPE_ITEM, filled),
              JEX_E_INVALID_PARAMETER);
    EXPECT_EQ(filled.getCount(), 1);
    std::vector<JexSyncIdHolder> gaps =
        JexDeviceIPCServerAdapter::stringListToSyncIdArray(
            mail, texts, JEX_SYNC_DATA_TYPE_ITEM);
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_NE(gaps[0], nullptr);
    EXPECT_EQ(gaps[1], nullptr);
    EXPECT_EQ(JexCommonClientSyncItemIdentifier::valueOf(gaps[2].get()), 0x13);
    EXPECT_EQ(
        text(JexString(JexDeviceIPCServerAdapter::syncIdListToStringList(filled)
                           .getAt(0))),
        "0000000000000011");
  });
}

TEST_F(JexDeviceIPCServerAdapterTest,
       ClaimedStoreChangesReachClientsAsDataChangeEvents) {
  onLoop([&] {
    auto *changes = startServers<ChangingAdapter>();
    dispatcher->addAdapter(new BystanderAdapter(context.get()));
    changes->mail = startMail();
    ASSERT_NE(changes->mail, nullptr);
    std::string output;
    EXPECT_EQ(runScenario("datachange", output, -1, "mail_scenarios.py"), 0)
        << output;
    // A withdrawn service is heard no more, neither its store nor its
    // account's transfers, which may then go before the adapter.
    JexClientAccount *account = changes->mail->getAccount();
    JexAutomatedDataTransferService *transfers =
        account->getAutomatedDataTransferService(JEX_CONTENT_ID_MAIL);
    ASSERT_NE(transfers, nullptr);
    changes->unregisterIPCSyncServiceAdapter(changes->mail);
    EXPECT_FALSE(changes->isRegisteredWith(
        changes->mail->getDataStore()->getDatabase()));
    EXPECT_FALSE(transfers->removeReceptionObserver(changes));
    account->releaseCoreServices();
  });
}
