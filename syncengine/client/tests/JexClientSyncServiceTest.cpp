// Sync services: start-up through their tasks, the received-package queue
// applied one item per step with retries, the send decisions and resends
// of the scheduler, the back-off after partial successes, high-priority
// pending data and manual get-updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "JexAbstractFile.h"
#include "JexClientSendTaskData.h"
#include "JexClientSettingsMediator.h"
#include "JexClientConnectionManager.h"
#include "JexClientSyncServiceFixture.h"
#include "JexMemoryStreams.h"
#include "JexSyncPackage.h"
#include "JexTransportPacketHeader.h"

using clientcore::SyncContext;
using clientcore::SyncServiceTest;
using clientcore::TestSyncService;

namespace {
int count(const std::vector<uint32_t>& ids, uint32_t id) { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

// A package as the relay sends it: header, then adds of the items into
// predefined folder 5.
JexSyncPackage* receivedPackage(JexClientSyncService* service, JexSyncPackageType type, uint16_t flags,
                                std::vector<int32_t> ids) {
  JexIntArrayMap map;
  map.putShort(JEX_KEY_SYNC_VERSION, 1);
  map.putShort(JEX_KEY_SYNC_PACKAGE_TYPE, type);
  map.putShort(JEX_KEY_SYNC_PACKAGE_FLAGS, static_cast<int16_t>(flags));
  map.putShort(JEX_KEY_SYNC_SESSION_ID, 0);
  map.putInt(JEX_KEY_SYNC_TRANSACTION_ID, 1);
  map.putInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 1);
  map.putInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, 0);
  JexObjectList items;
  for (int32_t id : ids) {
    JexSyncItem item(5, id, 0, 1, 101);
    item.setUpdateType(JEX_SYNC_OP_ADD);
    JexSyncItemData data;
    data.putInt(0x7001, id);
    data.setCompleteObject();
    item.setItemData(data);
    items.add(item);
  }
  map.put(JEX_KEY_SYNC_ITEM_LIST, items);
  JexDynamicBufferOutputStream out;
  map.serializeAll(&out);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  auto* package = new JexSyncPackage(service->getSyncContentHandler(), JEX_SYNC_PACKAGE_NONE, JEX_SYNC_CALL_DATA, 0);
  EXPECT_EQ(JEX_S_OK, package->deserialize(&in));
  return package;
}

JexTransportPacketHeader headerFor(uint8_t account) {
  return JexTransportPacketHeader(1, 1, 100, JexTransportAddress(0xC00001, 0x40000003, 1),
                                  JexTransportAddress(0x1, 0x2, account), 0);
}

JexClientSyncServiceInfo* schedulerOf(JexClientSyncService* service) {
  return static_cast<JexClientSyncServiceInfo*>(service->getServiceInfo());
}

const JexClientTask* newTaskOfType(JexClientSyncService* service, uint32_t type) {
  return service->getTaskByType(type, JEX_TASK_STATE_NEW);
}
}  // namespace

TEST_F(SyncServiceTest, StartsThroughItsInitialisationTaskOrTakesItselfDown) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  EXPECT_TRUE(service->isInitialized());
  EXPECT_EQ(1, service->starts);
  ASSERT_NE(nullptr, service->getSyncContentHandler());
  EXPECT_EQ(service, schedulerOf(service)->getSyncService());
  EXPECT_EQ(1, count(context.observer->notifications, 12));
  const JexString txlog = context.getServiceDataFilePath(account, 256, JexString(u"txlog.bin"));
  logChange(service, 7, JEX_SYNC_OP_ADD);
  EXPECT_TRUE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(txlog.c_str()))->exists());

  // Without stores the service reports the error state and goes (502, 306).
  SyncContext refusing;
  refusing.refuseStores = true;
  clientcore::TestSyncService* failed = startService(refusing, 257);
  // The relay heard of the error.
  EXPECT_EQ(JEX_SERVICE_ERROR, account->getAccountSettingsMediator()->getPendingServiceStateChange(257));
  advance(refusing, 1000);
  EXPECT_EQ(nullptr, account->getActiveServiceById(257));
  EXPECT_EQ(1, count(refusing.observer->notifications, 41));
  EXPECT_EQ(0, count(refusing.observer->notifications, 12));
  (void)failed;
}

TEST_F(SyncServiceTest, PackagesAreAppliedOneItemPerStepAndRetriedAfterTemporaryFailures) {
  SyncContext context;
  // Recent contacts: records of any form are valid.
  TestSyncService* service = startService(context, 279);
  context.observer->notifications.clear();
  EXPECT_EQ(JEX_E_FAILED, service->schedulePackageProcessing(nullptr, nullptr, nullptr));

  // The first add fails for now: the step is retried 5 s later.
  context.lastStore->failNext = 1;
  const JexTransportPacketHeader header = headerFor(account->getAccountId());
  ASSERT_EQ(JEX_S_OK, service->schedulePackageProcessing(
                          receivedPackage(service, JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH, JEX_SYNC_PACKAGE_END_OF_DATA,
                                          {0x1001, 0x1002}),
                          &header, nullptr));
  EXPECT_EQ(1u, service->getPackageQueueSize());
  advance(context, 0);
  EXPECT_EQ(1u, service->getRetryCount());
  EXPECT_TRUE(context.lastStore->items.empty());
  EXPECT_EQ(0, count(context.observer->notifications, 7));
  advance(context, 5000);
  EXPECT_EQ(2u, context.lastStore->items.size());
  EXPECT_EQ(0u, service->getPackageQueueSize());
  EXPECT_EQ(0u, service->getRetryCount());
  // Not an updates package: no 5 or 6; its end: 7, and the first complete
  // sync of the account's only service: 17.
  EXPECT_EQ(0, count(context.observer->notifications, 5));
  EXPECT_EQ(0, count(context.observer->notifications, 6));
  EXPECT_EQ(1, count(context.observer->notifications, 7));
  EXPECT_EQ(1, count(context.observer->notifications, 17));
  EXPECT_TRUE(service->hasCompletedDataInitialization());
  EXPECT_FALSE(service->getLastEndOfSync().isNull());
  EXPECT_EQ(nullptr, service->getTaskByType(JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, JEX_TASK_STATE_ANY));

  // An updates package whose packet the transport no longer holds is
  // dropped unprocessed.
  ASSERT_EQ(JEX_S_OK, service->schedulePackageProcessing(
                          receivedPackage(service, JEX_SYNC_PACKAGE_UPDATES, 0, {0x1003}), &header, nullptr));
  advance(context, 0);
  EXPECT_EQ(0u, service->getPackageQueueSize());
  EXPECT_EQ(2u, context.lastStore->items.size());
  EXPECT_EQ(1, count(context.observer->notifications, 7));
}

// An item the store refuses for a full storage refuses its package: what
// the store took stays (and is answered "old update" when the package comes
// again), the refused item leaves no trace in the sync map, and the engine
// pauses for storage; the package sent again is taken whole, each item once.
TEST_F(SyncServiceTest, AnItemRefusedForAFullStorageRefusesItsPackageAndPausesForStorage) {
  SyncContext context;
  TestSyncService* service = startService(context, 279);
  context.observer->notifications.clear();
  const JexTransportPacketHeader header = headerFor(account->getAccountId());
  JexSyncMap* map = service->getSyncContentHandler()->getSyncMap();
  context.lastStore->failNext = 1;
  context.lastStore->failWith = JEX_E_DISK_FULL;
  ASSERT_EQ(JEX_S_OK, service->schedulePackageProcessing(
                          receivedPackage(service, JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH, JEX_SYNC_PACKAGE_END_OF_DATA,
                                          {0x1001, 0x1002, 0x1003}),
                          &header, nullptr));
  advance(context, 0);
  EXPECT_EQ(0u, service->getPackageQueueSize());
  EXPECT_EQ(2u, context.lastStore->items.size());
  EXPECT_FALSE(map->hasItem(0x1001));
  EXPECT_TRUE(map->hasItem(0x1002) && map->hasItem(0x1003));
  EXPECT_TRUE(context.isPausedForStorage());
  EXPECT_EQ(1, count(context.observer->notifications, 33));
  // Not processed as a whole: no end of the package, no first sync done.
  EXPECT_EQ(0, count(context.observer->notifications, 7));
  EXPECT_FALSE(service->hasCompletedDataInitialization());

  ASSERT_EQ(JEX_S_OK, service->schedulePackageProcessing(
                          receivedPackage(service, JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH, JEX_SYNC_PACKAGE_END_OF_DATA,
                                          {0x1001, 0x1002, 0x1003}),
                          &header, nullptr));
  advance(context, 0);
  EXPECT_EQ(3u, context.lastStore->items.size());
  EXPECT_TRUE(map->hasItem(0x1001));
  EXPECT_EQ(1, count(context.observer->notifications, 7));
  EXPECT_TRUE(service->hasCompletedDataInitialization());
}

TEST_F(SyncServiceTest, HighPriorityDataByContentAndForce) {
  struct Case {
    uint16_t content;
    JexSyncOp op;
    bool force;
    bool high;
  } cases[] = {
      {256, JEX_SYNC_OP_UPDATE, false, false}, {256, JEX_SYNC_OP_DELETE, false, false},
      {256, JEX_SYNC_OP_ADD, false, true},     {256, JEX_SYNC_OP_UPDATE, true, true},
      {258, JEX_SYNC_OP_UPDATE, false, true},  {258, JEX_SYNC_OP_PRUNE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.content << "/" << c.op << "/" << c.force);
    SyncContext context;
    TestSyncService* service = startService(context, c.content);
    EXPECT_FALSE(service->hasPendingData());
    logChange(service, 9, c.op);
    EXPECT_TRUE(service->hasPendingData());
    EXPECT_EQ(c.high, service->hasHighPriorityPendingData(c.force));
  }
}

TEST_F(SyncServiceTest, SendDecisionsLeaveOneWaitingTask) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  JexClientSyncServiceInfo* info = schedulerOf(service);
  // Nothing pending: nothing queued.
  info->scheduleSend(false);
  EXPECT_EQ(0, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND) + tasksOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
  EXPECT_FALSE(info->getFirstPendingDataChangeTime().isNull());

  // Mail updates only: a delayed send after the low-priority delay.
  logChange(service, 9, JEX_SYNC_OP_UPDATE);
  info->scheduleSend(true);
  const JexClientTask* delayed = newTaskOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND);
  ASSERT_NE(nullptr, delayed);
  EXPECT_TRUE(JexClientSendTaskData(delayed->getTaskRequestData()).isForce());
  EXPECT_FALSE(JexClientSendTaskData(delayed->getTaskRequestData()).isSendImmediately());
  EXPECT_EQ(90000, context.timer->dueIn());

  // An add replaces it with an immediate send carrying the earlier force.
  logChange(service, 10, JEX_SYNC_OP_ADD);
  info->scheduleSend(false);
  EXPECT_EQ(0, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
  const JexClientTask* now = newTaskOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
  ASSERT_NE(nullptr, now);
  EXPECT_TRUE(JexClientSendTaskData(now->getTaskRequestData()).isForce());
  EXPECT_TRUE(JexClientSendTaskData(now->getTaskRequestData()).isSendImmediately());
  // A second decision keeps the immediate send.
  EXPECT_EQ(JEX_S_OK, info->scheduleClientSend(false, true));
  EXPECT_EQ(1, tasksOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
  advance(context, 0);

  // A waiting resend blocks every decision.
  service->syncPackageDeliveryNotification(nullptr, JEX_S_PARTIAL_SUCCESS);
  ASSERT_EQ(1, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
  const int sends = tasksOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
  EXPECT_EQ(JEX_S_OK, info->scheduleClientSend(true, true));
  EXPECT_EQ(sends, tasksOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));

  // Resends: final refusals and a missing connection queue nothing; a time
  // out queues a forced send at once, another failure one after 15 s.
  SyncContext fresh;
  TestSyncService* resending = startService(fresh, 256);
  struct Resend {
    JexResult failure;
    JexResult answer;
    int64_t dueIn;
  } resends[] = {{0xC005FF13u, JEX_S_NOTHING_TO_DO, -1},
                 {JEX_E_NO_CONNECTION, JEX_S_NOTHING_TO_DO, -1},
                 {0xC005FF20u, JEX_S_OK, 15000},
                 {0xC0050006u, JEX_S_OK, 0}};
  int queued = 0;
  for (const Resend& r : resends) {
    SCOPED_TRACE(testing::Message() << std::hex << r.failure);
    EXPECT_EQ(r.answer, schedulerOf(resending)->scheduleClientResend(r.failure));
    if (r.dueIn >= 0) {
      ++queued;
      EXPECT_EQ(r.dueIn, fresh.timer->dueIn());
    }
    ASSERT_EQ(queued, tasksOfType(resending, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
  }
  const JexClientTask* forced = newTaskOfType(resending, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
  ASSERT_NE(nullptr, forced);
  EXPECT_TRUE(JexClientSendTaskData(forced->getTaskRequestData()).isForce());
  EXPECT_FALSE(JexClientSendTaskData(forced->getTaskRequestData()).isSendImmediately());

  // A paused service decides nothing.
  SyncContext other;
  TestSyncService* paused = startService(other, 256);
  other.getConfig()->setServiceState(account->getAccountId(), 256, JEX_SERVICE_PAUSED, 0);
  logChange(paused, 11, JEX_SYNC_OP_ADD);
  EXPECT_EQ(JEX_S_OK, schedulerOf(paused)->scheduleClientSend(true, true));
  EXPECT_EQ(JEX_S_OK, schedulerOf(paused)->scheduleClientResend(0xC0050006u));
  EXPECT_EQ(0, tasksOfType(paused, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
}

TEST_F(SyncServiceTest, PartialSuccessesBackOffToTheMaximum) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  // Each partial success that queues a delayed resend doubles the delay up
  // to 15 minutes; one while that resend is still new changes nothing.
  const uint32_t expected[] = {120000, 240000, 480000, 900000, 900000};
  uint32_t delay = 60000;
  for (uint32_t next : expected) {
    service->syncPackageDeliveryNotification(nullptr, JEX_S_PARTIAL_SUCCESS);
    EXPECT_EQ(next, service->getResendDelayMs());
    EXPECT_EQ(delay, static_cast<uint32_t>(context.timer->dueIn()));
    service->syncPackageDeliveryNotification(nullptr, JEX_S_PARTIAL_SUCCESS);
    EXPECT_EQ(next, service->getResendDelayMs());
    EXPECT_EQ(1, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
    advance(context, delay);
    EXPECT_EQ(0, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
    delay = next;
  }
  // Any other outcome starts over.
  service->syncPackageDeliveryNotification(nullptr, 0xC0050006u);
  EXPECT_EQ(60000u, service->getResendDelayMs());
}

TEST_F(SyncServiceTest, ManualGetUpdatesRunsOnceAndOnlyWhenEnabled) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  const uint32_t id = service->getUpdates();
  EXPECT_GE(id, JEX_TASK_FIRST_ID);
  EXPECT_TRUE(context.isManualSendReceive());
  EXPECT_EQ(id, service->getUpdates());
  context.getConfig()->setServiceState(account->getAccountId(), 256, JEX_SERVICE_PAUSED, 0);
  EXPECT_EQ(JEX_TASK_ID_NOT_ADDED, service->getUpdates());
}

TEST_F(SyncServiceTest, AManualSyncSendsWhatWaitsForTheResendAfterARefusal) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  logChange(service, 12, JEX_SYNC_OP_UPDATE);
  // A refusal for a while: the change waits for the back-off.
  service->syncPackageDeliveryNotification(nullptr, JEX_S_PARTIAL_SUCCESS);
  ASSERT_EQ(1, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
  // The user's sync does not wait for it: the resend is dropped and the
  // change goes with the sync (the whole road: syncengine_refusal_session).
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  ASSERT_GE(service->getUpdates(), JEX_TASK_FIRST_ID);
  advance(context, 0);
  EXPECT_EQ(0, tasksOfType(service, JEX_TASK_TYPE_SCHEDULED_SEND));
  EXPECT_EQ(0, tasksOfType(service, JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
  EXPECT_EQ(1u, service->getTxLog()->getAllChanges(0).getSize());
}

TEST_F(SyncServiceTest, PauseMarkersAndPlainServiceDefaults) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  service->prepareForPause();
  EXPECT_TRUE(service->isPreparingForPause());
  // The cancelled marker counts until its callback ends it.
  service->prepareForResume();
  advance(context, 0);
  EXPECT_FALSE(service->isPreparingForPause());
  EXPECT_TRUE(service->taskTypeRequiresConnection(JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES));
  EXPECT_EQ(1, service->getClientServiceType());
  JexClientService plain(nullptr, 6);
  EXPECT_EQ(0, plain.getClientServiceType());
  EXPECT_TRUE(plain.hasCompletedDataInitialization());
  EXPECT_FALSE(plain.hasPendingData());
}

TEST_F(SyncServiceTest, CommonServiceInfoRebuildsIdsAndNamesTheAccount) {
  SyncContext context;
  TestSyncService* service = startService(context, 278);
  auto* info = static_cast<JexCommonClientSyncServiceInfo*>(service->getServiceInfo());
  EXPECT_EQ(account->getAccountId(), info->getLocalInstanceId());
  EXPECT_EQ(account->getEndpointAddress(), info->getDestinationAddress());
  EXPECT_EQ(info, info->getServiceContentInfo());
  EXPECT_EQ(278, info->getContentId());
  bool inMemory = false, other = true;
  unsigned long cache = 0;
  info->getSyncMapAttributes(&inMemory, &cache, &other);
  EXPECT_TRUE(inMemory);
  EXPECT_EQ(768u, cache);
  EXPECT_TRUE(other);
  // Ids by data type from their bytes; data type 2 reads nothing.
  JexDynamicBufferOutputStream out;
  out.writeLong(int64_t{42});
  for (uint16_t type : {uint16_t{1}, uint16_t{101}, uint16_t{2}}) {
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    JexSyncItemIdentifier* id = info->createPlatformIdFromStream(type, &in, nullptr);
    if (type == 2) {
      EXPECT_EQ(nullptr, id);
      EXPECT_EQ(8u, in.getAvailableBytes());
      continue;
    }
    ASSERT_NE(nullptr, id);
    EXPECT_EQ(42, static_cast<clientcore::NumberId*>(id)->value());
    EXPECT_EQ(type, id->getDataType());
    id->release();
  }
  const uint8_t byte = 9;
  JexSyncItemChangeKey* key = info->createPlatformChangeKeyFromBuffer(278, &byte, 1, nullptr);
  EXPECT_EQ(9, static_cast<clientcore::ByteKey*>(key)->value());
  key->release();
  key = info->createPlatformChangeKeyFromBuffer(278, nullptr, 0, nullptr);
  EXPECT_EQ(0, static_cast<clientcore::ByteKey*>(key)->value());
  key->release();
  // Records of a content without its own checks are valid, shown as null.
  EXPECT_TRUE(info->isObjectValid(JexSyncItemData(), 101));
  EXPECT_TRUE(info->toShortString(JexSyncItemData(), 101).isNull());
}
