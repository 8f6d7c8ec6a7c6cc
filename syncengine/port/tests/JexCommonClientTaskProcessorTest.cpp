// The platform task processor in the handset context: the contacts reset
// record and its steps for the phone's own book and for an account (with
// and without deleting the contacts no account keeps), and its task ids.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientContactsService.h"
#include "JexClientService.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientTaskProcessor.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceStatusAPI.h"
#include "JexDwmAddressBook.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmLogging.h"
#include "JexEngineApi.h"
#include "JexSyncContentHandler.h"
#include "JexTestContext.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace {
// Each test does its work inside WithContext, on a started context with its task processor. The
// helpers make accounts and tagged contacts, and runReset drives a reset record by direct calls,
// so a test can count the steps and look at the book, the tags and the record between them.
class JexCommonClientTaskProcessorTest : public qeltest::HostRootTest {
 protected:
  // The logger, the debug config and the store are reached through static calls and not through
  // the context, so they are closed here, before the base class takes down the host root.
  void TearDown() override {
    JexDwmLogging::destroyLogger();
    JexDwmDebugConfig::destroyDebugConfig();
    Qel::Social::PimHost::CloseStore();
    HostRootTest::TearDown();
  }
  // An ASSERT that fails inside body returns from body alone, so the context is still destroyed
  // afterwards. One that fails during start-up leaves the outer lambda, and body is not run.
  void WithContext(const std::function<void(JexDwmClientPlatformContext*, JexCommonClientTaskProcessor*)>& body) {
    JexDwmDebugConfig::destroyDebugConfig();
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                ASSERT_NE(context, nullptr);
                ASSERT_EQ(JexOnAppStart(context), JEX_S_OK);
                auto* platform = static_cast<JexDwmClientPlatformContext*>(context);
                // The cast is checked at run time: a context that serves another kind of processor
                // gives null and ends the test here.
                auto* processor = dynamic_cast<JexCommonClientTaskProcessor*>(platform->getPlatformTaskProcessor());
                ASSERT_NE(processor, nullptr);
                body(platform, processor);
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  // An account whose contacts service is active.
  static JexClientAccount* syncing(JexDwmClientPlatformContext* context, const char16_t* email, int32_t server) {
    JexClientAccount* account =
        context->createAccount(JexString(u"corp"), 1, JexString(email), JexString(email), server);
    account->setAccountBrandId(JexString(u"corp"));
    // A plain service object with the contacts id is enough for the resets to count the account as
    // one that syncs contacts. An account made without it loses its tags when the phone's book is
    // reset.
    account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
    return account;
  }
  static int64_t addContact(JexDeviceAddressBook* book, const char16_t* name, std::initializer_list<uint8_t> owners) {
    JexContact contact;
    JexIntArrayMap parts;
    parts.put(1, JexString(name));
    contact.forceDefaultValue(JEX_VCARD_NAME, parts);
    int64_t id = 0;
    EXPECT_EQ(book->addContact(contact, 0, &id), JEX_S_OK);
    JexContactAccountTagMap tags;
    for (uint8_t owner : owners) tags.addAccount(owner);
    // The tags are set as a whole map once the contact has its id, so a test knows which accounts
    // hold the contact: {a, b} stores those two.
    EXPECT_EQ(book->getMetaDataStore()->setAccountTagMap(id, tags), JEX_S_OK);
    return id;
  }
  static std::string tags(JexDeviceAddressBook* book, int64_t id) {
    std::string out;
    const JexContactAccountTagMap map = book->getMetaDataStore()->getAccountTagMap(id);
    // The brackets around the choice matter: without them the number would belong to the
    // empty-string branch, and ids after the first would add only a comma. Accounts 5 and 6 give
    // "5,6", no tags give "".
    for (int32_t i = 0; i < map.getNumAccounts(); ++i) out += (i ? "," : "") + std::to_string(map.getAccountAt(i));
    return out;
  }
  // Runs the account's steps until its entry leaves the record.
  static int runReset(JexCommonClientTaskProcessor* processor, JexCommonClientContactsResetTaskData& record,
                      uint8_t account) {
    // Each call runs one step and moves the state on in the record itself. The cap of ten turns a
    // reset that never finishes into a failed count instead of a hang, and an account that is not
    // pending gives 0.
    int steps = 0;
    while (record.isResetPendingForAccount(account) && steps < 10) {
      // Id 254 is the phone's own book, which has its own steps. Neither method is told the
      // account: it has to come from the record, so another pending entry could be served first.
      if (account == 254)
        processor->processLocalContactsDataResetTask(record);
      else
        processor->processRemoteContactsDataResetTask(record);
      ++steps;
    }
    return steps;
  }
};
}  // namespace

TEST_F(JexCommonClientTaskProcessorTest, ResetRecordKeepsOnePendingTaskWithThePhonesBookFirst) {
  WithContext([&](JexDwmClientPlatformContext*, JexCommonClientTaskProcessor* processor) {
    JexCommonClientContactsResetTaskData empty;
    EXPECT_FALSE(empty.hasAccountPendingReset());
    // An empty record also names 254 as the next account, so that answer means something only
    // after hasAccountPendingReset has said yes.
    EXPECT_EQ(empty.getNextAccountPendingReset(), 254);
    EXPECT_EQ(empty.getState(3), 0);
    EXPECT_FALSE(empty.getDeleteData(3));
    EXPECT_TRUE(empty.getContactIdList(3).isNull());
    EXPECT_EQ(empty.getTagMap(3).getSize(), 0);

    // The start-up reset of the phone's book is already pending.
    JexClientTask* task = processor->getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
    // Whether start-up has already queued the phone's book decides which account is expected first
    // further down.
    const bool startedAtStart = task != nullptr;
    // The two accounts get opposite flags, so that a mix-up of deletion and sync, or of the two
    // entries, would show.
    processor->startContactsResetTask(3, true, false);
    processor->startContactsResetTask(5, false, true);
    task = processor->getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
    ASSERT_NE(task, nullptr);
    int tasks = 0;
    for (int32_t i = 0; i < processor->getTaskCount(); ++i)
      if (processor->getTaskAt(i)->getTaskType() == JEX_TASK_TYPE_CONTACTS_RESET) ++tasks;
    EXPECT_EQ(tasks, 1);
    // The record works on the task's own data and not on a copy: resets asked for later show up in
    // it, and the states set through it below are seen by the processor.
    JexCommonClientContactsResetTaskData record(task->getTaskRequestData());
    EXPECT_TRUE(record.isResetPendingForAccount(3));
    EXPECT_TRUE(record.getDeleteData(3));
    EXPECT_FALSE(record.getStartSyncWhenFinished(3));
    EXPECT_TRUE(record.getStartSyncWhenFinished(5));
    // The phone's book goes before the other accounts. Without it, 3 comes before 5.
    EXPECT_EQ(record.getNextAccountPendingReset(), startedAtStart ? 254 : 3);
    processor->startContactsResetTask(254, false, false);
    EXPECT_EQ(record.getNextAccountPendingReset(), 254);
    // A pending reset of the phone's book is not restarted; another
    // account's is.
    record.setState(254, 1);
    // States other than 0 stand for resets that are under way. Asking again leaves 254 at state 1
    // with its old flags, while account 3 falls from 2 back to 0 and takes the new delete flag.
    record.setState(3, 2);
    processor->startContactsResetTask(254, true, true);
    processor->startContactsResetTask(3, false, false);
    EXPECT_EQ(record.getState(254), 1);
    EXPECT_FALSE(record.getDeleteData(254));
    EXPECT_EQ(record.getState(3), 0);
    EXPECT_FALSE(record.getDeleteData(3));

    const uint32_t first = processor->getNextTaskId();
    EXPECT_GT(first, 100u);
    EXPECT_EQ(processor->getNextTaskId(), first + 1);
  });
}

TEST_F(JexCommonClientTaskProcessorTest, AccountResetRemovesOrHandsOverWhatNoOtherAccountKeeps) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor* processor) {
    JexClientAccount* ann = syncing(context, u"ann@corp.example", 5);
    JexClientAccount* bob = syncing(context, u"bob@corp.example", 6);
    const uint8_t a = ann->getAccountId(), b = bob->getAccountId();
    JexDeviceAddressBook* book = context->getAddressBook(ann);
    ASSERT_NE(book, nullptr);
    // Both contacts are made anew in each pass, since the first pass removes its "Only" contact.
    for (bool deleteData : {true, false}) {
      const int64_t only = addContact(book, u"Only", {a});
      const int64_t shared = addContact(book, u"Shared", {a, b});
      JexCommonClientContactsResetTaskData record;
      // Setting a state is what enters the account in the record. State 0 is the start, and this
      // record belongs to no task.
      record.setState(a, 0);
      record.setDeleteData(a, deleteData);
      record.setStartSyncWhenFinished(a, false);
      // Both kinds of reset take three steps; the flag changes what happens to the contacts, not
      // the number of steps.
      EXPECT_EQ(runReset(processor, record, a), 3) << deleteData;
      // With deletion the contact that only this account holds leaves the book. Without it the
      // contact stays but ends with no tags, so the tag check below holds in both passes.
      EXPECT_EQ(book->hasContact(only), !deleteData) << deleteData;
      // The local account's tag alone is not kept.
      EXPECT_EQ(tags(book, only), "") << deleteData;
      // A contact another account keeps is left as it is.
      EXPECT_EQ(tags(book, shared), std::to_string(a) + "," + std::to_string(b)) << deleteData;
      EXPECT_TRUE(book->hasContact(shared));
    }
  });
}

TEST_F(JexCommonClientTaskProcessorTest, PhonesBookResetTouchesEveryKnownContact) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor* processor) {
    JexClientAccount* ann = syncing(context, u"ann@corp.example", 5);
    // An account without a contacts service.
    JexClientAccount* cy = context->createAccount(JexString(u"corp"), 1, JexString(u"cy"), JexString(u"cy@x.test"), 7);
    // The phone's own account is built by hand, because it needs the fixed id 254.
    auto* local = new JexClientAccount(context, 254);
    context->addAccount(local);
    JexDeviceAddressBook* book = context->getAddressBook(local);
    ASSERT_NE(book, nullptr);
    const int64_t kept = addContact(book, u"Kept", {ann->getAccountId(), cy->getAccountId()});
    const int64_t gone = addContact(book, u"Gone", {ann->getAccountId()});
    ASSERT_EQ(book->removeContact(gone), JEX_S_OK);
    // Putting the tags back after the removal leaves tags for a contact the book no longer has.
    // The reset has to find such leftovers through the tag store, as the book cannot list them.
    ASSERT_EQ(book->getMetaDataStore()->setAccountTagMap(gone, [&] {
      JexContactAccountTagMap t;
      t.addAccount(ann->getAccountId());
      return t;
    }()), JEX_S_OK);
    JexCommonClientContactsResetTaskData record;
    record.setState(254, 0);
    EXPECT_EQ(runReset(processor, record, 254), 3);
    // Only the tag of the account without a contacts service is dropped. The other one stays,
    // because that account still syncs contacts.
    EXPECT_EQ(tags(book, kept), std::to_string(ann->getAccountId()));
    // Here the tag goes although its account does sync contacts, since the contact itself is gone.
    EXPECT_EQ(tags(book, gone), "");
  });
}

TEST_F(JexCommonClientTaskProcessorTest, AStartedContactsServiceResetsItsAccountWithAnUpload) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor* processor) {
    JexClientObserver* observer = context->getObserver();
    ASSERT_NE(observer, nullptr);
    // The task is looked up afresh on each call, and no task at all counts as not pending.
    auto pendingFor = [&](uint8_t account) {
      JexClientTask* task = processor->getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
      return task && JexCommonClientContactsResetTaskData(task->getTaskRequestData()).isResetPendingForAccount(account);
    };
    // Service 256 has to come first: the entry that 258 makes would still be pending when 256 was
    // checked.
    for (uint16_t service : {256, 258}) {
      JexIntArrayMap note(2);
      // The notification carries the account id under 0 and the service id, as a short, under 1.
      // No account 9 is made in this test; the reset is recorded by its id alone.
      note.put(0, JexInteger(9));
      note.put(1, JexShort(static_cast<int16_t>(service)));
      observer->handleClientNotification(12, note);
      EXPECT_EQ(pendingFor(9), service == 258) << service;
    }
    JexClientTask* task = processor->getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
    ASSERT_NE(task, nullptr);
    JexCommonClientContactsResetTaskData record(task->getTaskRequestData());
    EXPECT_FALSE(record.getDeleteData(9));
    EXPECT_TRUE(record.getStartSyncWhenFinished(9));
  });
}

// The server's new store asks for the account's reset again while the one
// the started service asked for holds its transaction open: once the reset
// is done no transaction is left, so the changes made on the phone go out.
TEST_F(JexCommonClientTaskProcessorTest, AResetAskedForAgainMidwayLeavesNoTransactionOpen) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor* processor) {
    JexClientAccount* ann = context->createAccount(JexString(u"corp"), 1, JexString(u"ann@corp.example"),
                                                   JexString(u"ann@corp.example"), 5);
    ann->setAccountBrandId(JexString(u"corp"));
    ann->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    const uint8_t id = ann->getAccountId();
    context->getConfig()->activateService(id, JEX_CONTACTS_SERVICE_ID);
    context->getConfig()->setServiceState(id, JEX_CONTACTS_SERVICE_ID, JEX_SERVICE_ENABLED, 0);
    // This test needs the real contacts service and not the plain one that syncing adds, because
    // it watches the transactions of the service's sync content handler.
    auto* service = new JexClientContactsService(ann);
    ann->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(JEX_CONTACTS_SERVICE_ID)));
    // The initialising task is only started above, so the loop has to run until it is done before
    // the handler is asked for.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return service->isInitialized(); }));
    JexSyncContentHandler* handler = service->getSyncContentHandler();
    ASSERT_NE(handler, nullptr);
    // The first pass runs the reset straight through as a baseline; the second asks for it again
    // after its first step.
    for (bool again : {false, true}) {
      // The started service's reset: an upload of the phone's contacts.
      processor->startContactsResetTask(id, false, true);
      JexClientTask* task = processor->getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
      ASSERT_NE(task, nullptr);
      JexCommonClientContactsResetTaskData record(task->getTaskRequestData());
      // The phone's book would be next in line before this account, so its entry is taken out and
      // the step below works on the account under test.
      record.removeAccount(254);
      processor->processRemoteContactsDataResetTask(record);
      EXPECT_EQ(handler->getPendingTransactions(), 1) << again;
      // The second request sends the account back to state 0 while the transaction of the first
      // step is still open. The repeated steps must not leave that one behind.
      if (again) processor->startContactsResetTask(id, true, true);
      // The restart may change the number of steps, so only the cap is checked: fewer than ten
      // means the entry left the record.
      EXPECT_LT(runReset(processor, record, id), 10) << again;
      EXPECT_EQ(handler->getPendingTransactions(), 0) << again;
      // The steps were called by hand, so the task is cancelled by its id before the next pass.
      processor->cancelTask(task->getTaskId());
    }
  });
}

TEST_F(JexCommonClientTaskProcessorTest, AWipeOrderedByTheServerRemovesEveryAccount) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor*) {
    std::vector<uint8_t> ids;
    for (const char16_t* email : {u"ann@example.com", u"bob@example.com"})
      ids.push_back(syncing(context, email, 4)->getAccountId());
    ASSERT_EQ(JexAccountGetCount(context), 2);
    context->getObserver()->handleClientNotification(10, JexObject());
    // Both are on their way out (their removal tasks run on).
    EXPECT_EQ(JexAccountGetCount(context), 0);
    for (uint8_t id : ids) {
      // Removal runs on in tasks of its own, so the account may already be gone or still be found
      // in the being-removed state. Both are accepted, but the count above must already leave it
      // out.
      JexClientAccount* account = context->getAccountById(id, true);
      EXPECT_TRUE(!account || account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) << int(id);
    }
    // Another notification leaves the accounts alone.
    syncing(context, u"cy@example.com", 4);
    context->getObserver()->handleClientNotification(11, JexObject());
    // Only the new account counts, so the accounts on their way out have not come back either.
    EXPECT_EQ(JexAccountGetCount(context), 1);
  });
}

TEST_F(JexCommonClientTaskProcessorTest, ARequestedNumberValidationStartsOnlyWithAMethod) {
  WithContext([&](JexDwmClientPlatformContext* context, JexCommonClientTaskProcessor*) {
    auto validating = [&] {
      JexClientTask* task = context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
      // A finished task that is still listed does not count as a validation in progress.
      return task != nullptr && !task->isDone();
    };
    // Method 0 means that none is set, which is why the first notification must start nothing.
    ASSERT_EQ(context->getMSISDNValidationMethod(), 0);
    context->getObserver()->handleClientNotification(25, JexObject());
    EXPECT_FALSE(validating());
    JexSetMSISDNValidationParameters(context, false, false, 1, 0, 10, JexString(u"+15550100"), JexString(u""),
                                     JexString(u"VERIFY"));
    // The same notification is sent again, so the parameters set in between are what makes the
    // difference.
    context->getObserver()->handleClientNotification(25, JexObject());
    EXPECT_TRUE(validating());
  });
}
