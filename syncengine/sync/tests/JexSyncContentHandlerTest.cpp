// Sync packages and the content handler over real map and log files and
// the loopback link: the package's wire form and checks, filling an
// updates package under its caps, the data-store change count, received
// packages applied item by item with their results sent back, a local
// change logged, packaged, delivered and settled by the server's results,
// duplicates, an oversized change, and delivery failures.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexLogChangeMerger.h"
#include "JexLoopTransport.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexSyncContentHandler.h"
#include "JexSyncDataStore.h"
#include "JexSyncMapItem.h"
#include "JexSyncPackage.h"
#include "JexSyncTxLog.h"
#include "JexTestIdentifiers.h"
#include "JexTestSyncService.h"
#include "JexTransactionalStore.h"
#include "qeltest/QelTest.h"

using namespace synctest;

namespace {
// The server end: records what arrives and can answer requests.
class Server : public JexTransportContentHandler {
 public:
  // Data and responses are stored with a null token; only requests keep the one they came with.
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(nullptr, body);
  }
  JexResult requestReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t,
                            JexInputStream* body) override { return record(token, body); }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(nullptr, body);
  }
  // Reads the body as one object and stores it even when reading fails; the failure is passed on
  // as the return value.
  JexResult record(void* token, JexInputStream* body) {
    JexResult r = JEX_S_OK;
    packages.push_back(JexIntArrayMap(JexObject::createFromStream(body, &r)));
    tokens.push_back(token);
    return r;
  }
  // The index is not checked, so a test must first assert how many packages have arrived.
  JexObjectList itemsOf(size_t i) { return JexObjectList(packages[i].get(JEX_KEY_SYNC_ITEM_LIST)); }
  // Filled together with tokens, so the same index in both belongs to one arrival.
  std::vector<JexIntArrayMap> packages;
  std::vector<void*> tokens;
};

class Handler : public synctest::SyncServiceTest {
 public:
  // An override replaces the base SetUp, so it is called by name, ahead of startHandler.
  void SetUp() override {
    SyncServiceTest::SetUp();
    loop.peer.handler = &server;
    startHandler(&service);
  }
  // Hands a package to the handler as the transport would, as a request.
  JexResult deliver(const JexIntArrayMap& package, void* token = reinterpret_cast<void*>(0x77)) {
    // The package goes through bytes, so the handler reads what would come over the wire rather
    // than a map shared with the test.
    JexDynamicBufferOutputStream out;
    package.serializeAll(&out);
    // Reads from the buffer of out, which therefore has to stay alive until processData returns.
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    return handler->processData(token, &in, JEX_SYNC_CALL_REQUEST);
  }
  // Items keep the order they are given in, and the results come back in that same order. That
  // lets a test compare them by position.
  JexIntArrayMap updates(std::vector<JexSyncItem> items, int32_t changeCount = 0) {
    JexIntArrayMap map = header(JEX_SYNC_PACKAGE_UPDATES, changeCount);
    JexObjectList list;
    for (auto& i : items) list.add(i);
    map.put(JEX_KEY_SYNC_ITEM_LIST, list);
    return map;
  }

  // Declared before service, which is constructed with a pointer to its handset end.
  Loop loop;
  Server server;
  Service service{&loop.handset};
};
}  // namespace

TEST(SyncPackage, WireFormAndChecks) {
  // Built without a handler, which is enough to serialise a package and to check one.
  JexSyncPackage getUpdates(nullptr, JEX_SYNC_PACKAGE_GET_UPDATES, JEX_SYNC_CALL_DATA, 4);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(getUpdates.serialize(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_S_OK;
  JexIntArrayMap wire(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_EQ(wire.getSize(), 7);
  EXPECT_EQ(wire.getInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0), 4);
  JexSyncPackage two(nullptr, JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  two.addItem(received(1, JEX_SYNC_OP_ADD, 1, 0));
  two.addItem(received(2, JEX_SYNC_OP_ADD, 1, 0));
  // An item around a null object is refused and not added: the list read back below has two
  // members after three calls.
  EXPECT_EQ(two.addItem(JexSyncItem(JexObject())), JEX_E_UTILITY_ERROR);
  JexDynamicBufferOutputStream out2;
  two.serialize(&out2);
  JexMemoryBufferInputStream in2(out2.getBuffer(), out2.getCount());
  JexIntArrayMap wire2(JexObject::createFromStream(&in2, &r));
  EXPECT_EQ(JexObjectList(wire2.get(JEX_KEY_SYNC_ITEM_LIST)).getSize(), 2u);

  // Starts from a complete header and takes out one key, so that key alone can be the reason for
  // the failure.
  JexIntArrayMap noRemaining = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  noRemaining.remove(JEX_KEY_SYNC_REMAINING_ITEM_COUNT);
  JexIntArrayMap resultsWithoutList = header(JEX_SYNC_PACKAGE_RESULTS, 0);
  JexIntArrayMap updatesWithoutList = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  JexIntArrayMap memberWithoutId = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  JexObjectList list;
  // One member with an update type but no identifiers is enough to make the whole package invalid.
  JexSyncItem noId;
  noId.setUpdateType(1);
  list.add(noId);
  memberWithoutId.put(JEX_KEY_SYNC_ITEM_LIST, list);
  EXPECT_FALSE(two.isSyncPackageValid(noRemaining));
  EXPECT_FALSE(two.isSyncPackageValid(resultsWithoutList));
  // A missing list is accepted for updates, which may have nothing to bring, but not for results.
  EXPECT_TRUE(two.isSyncPackageValid(updatesWithoutList));
  EXPECT_FALSE(two.isSyncPackageValid(memberWithoutId));
}

TEST_F(Handler, AnUpdatesPackageTakesFortyChangesAndDropsAnOversizedOne) {
  log->beginBatch();
  // Ids run from 0x100 to 0x12C. Being all different, they stay 45 separate changes in the log.
  for (int32_t i = 0; i < 45; ++i) {
    JexSyncItem change(5000, 0x100 + i, 1, 0, 101);
    change.setUpdateType(JEX_SYNC_OP_DELETE);
    log->logChange(0, change);
  }
  log->endBatch();
  JexSyncPackage package(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  bool more = false;
  // Takes changes out of the pending state into the package and sets more when some are left
  // behind.
  ASSERT_EQ(package.prepareForSend(more), JEX_S_OK);
  EXPECT_EQ(package.getItemList().getSize(), 40u);
  EXPECT_TRUE(package.isPackageFull());
  EXPECT_TRUE(more);
  // 45 logged less 40 taken. The package carries the same 5 as its remaining count, so the
  // receiver can tell that more is to come.
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 5u);
  EXPECT_EQ(package.getRemainingItemCount(), 5u);
  // Clears both the five pending changes and the forty taken ones, so the big change is alone in
  // the log.
  log->obliterate();
  JexSyncItem big(5000, 0x200, 1, 0, 101);
  big.setUpdateType(JEX_SYNC_OP_DELETE);
  // One byte more than 128 KiB, so this change by itself exceeds what a package takes.
  std::vector<uint8_t> bytes(131073, 1);
  JexSyncItemData data;
  data.put(kTitle, JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
  big.put(JEX_KEY_SYNC_ITEM_DATA, data);
  log->logChange(0, big);
  JexSyncPackage second(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  EXPECT_EQ(second.prepareForSend(more), JEX_E_SINGLE_SYNC_ITEM_TOO_LARGE);
  // The change that can never fit is dropped from the log. Left there, it would stop each later
  // package in the same way.
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
  JexSyncPackage empty(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  // Nothing to send is a success, not an error; the package then says that the data ends here.
  ASSERT_EQ(empty.prepareForSend(more), JEX_S_OK);
  // Masked before comparing, so other flags in the package do not matter.
  EXPECT_EQ(empty.getPackageFlags() & JEX_SYNC_PACKAGE_END_OF_DATA, JEX_SYNC_PACKAGE_END_OF_DATA);
  EXPECT_EQ(empty.getRemainingItemCount(), 0u);
}

TEST_F(Handler, AReceivedPackageIsAppliedItemByItemAndAnswered) {
  // Two adds, then an update and a delete of items that are not known here. Neither of the last
  // two may create anything, so the store ends with two items.
  ASSERT_EQ(deliver(updates({received(0x10, JEX_SYNC_OP_ADD, 1, 0, 7), received(0x11, JEX_SYNC_OP_ADD, 1, 0, 8),
                             received(0x12, JEX_SYNC_OP_UPDATE, 1, 0, 9), received(0x13, JEX_SYNC_OP_DELETE, 1, 0)})),
            JEX_S_OK);
  EXPECT_EQ(store.items.size(), 2u);
  // The second update of 0x10 carries the same count 2 as the first and so counts as old: the
  // title stays 70 and does not become 71.
  ASSERT_EQ(deliver(updates({received(0x10, JEX_SYNC_OP_UPDATE, 2, 0, 70), received(0x11, JEX_SYNC_OP_DELETE, 2, 0),
                             received(0x10, JEX_SYNC_OP_UPDATE, 2, 0, 71)})),
            JEX_S_OK);
  EXPECT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items.begin()->second.getInt(kTitle, 0), 70);
  // The answers are only queued by deliver(); the server sees them after the pump.
  loop.pump();
  ASSERT_EQ(server.packages.size(), 2u);  // one results package per request
  std::vector<JexResult> first, second;
  for (uint32_t i = 0; i < server.itemsOf(0).getSize(); ++i) first.push_back(JexSyncItemResult(server.itemsOf(0).getAt(i)).getResult());
  for (uint32_t i = 0; i < server.itemsOf(1).getSize(); ++i) second.push_back(JexSyncItemResult(server.itemsOf(1).getAt(i)).getResult());
  // The failed update in third place does not stop the delete after it. Deleting an unknown item
  // counts as done.
  EXPECT_EQ(first, (std::vector<JexResult>{JEX_S_OK, JEX_S_OK, JEX_E_INVALID_SYNC_UPDATE, JEX_S_OK}));
  EXPECT_EQ(second, (std::vector<JexResult>{JEX_S_OK, JEX_S_OK, JEX_E_OLD_SYNC_UPDATE}));
  EXPECT_EQ(server.packages[0].getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0), JEX_SYNC_PACKAGE_RESULTS);
  // Data-store change counts: 0 resets, older is outdated, newer resets.
  handler->getSyncMap()->setDataStoreChangeCount(5);
  // Count 3 is below the 5 set above. The package is ignored as a whole, yet the call still
  // reports success.
  ASSERT_EQ(deliver(updates({received(0x20, JEX_SYNC_OP_ADD, 1, 0, 1)}, 3)), JEX_S_OK);
  EXPECT_FALSE(handler->getSyncMap()->hasItem(0x20));  // outdated: ignored
  // An empty package is enough to bring in count 7, and the map drops its old entries with it.
  ASSERT_EQ(deliver(updates({}, 7)), JEX_S_OK);
  EXPECT_EQ(handler->getSyncMap()->getDataStoreChangeCount(), 7u);
  EXPECT_FALSE(handler->getSyncMap()->hasItem(0x10));  // the map was reset
}

TEST_F(Handler, ALocalChangeIsLoggedSentAndSettledByTheResults) {
  JexSyncItemData data;
  data.putInt(kTitle, 42);
  data.setCompleteObject();
  TestItemId* native = new TestItemId(900, 101);
  // Stored as a deep clone, so the store's item and the data given to the handler are separate
  // objects.
  store.items[900] = data.deepClone();
  TestChangeKey* key = testKey(4, 9);
  ASSERT_EQ(handler->itemChanged(folder, native, key, nullptr, data, 0), JEX_S_OK);
  // Gives up the test's own reference. The handler has to hold one itself if it needs the key
  // longer.
  key->release();
  // The handler only asks its service for a send. The service here counts the request, so the test
  // calls sendPendingChanges itself.
  EXPECT_EQ(service.sends, 1);
  ASSERT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  EXPECT_FALSE(handler->sendPendingChanges(true));
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_IN_DELIVERY), 1u);
  loop.pump();
  ASSERT_EQ(server.packages.size(), 1u);
  JexSyncItem sent(server.itemsOf(0).getAt(0));
  // itemChanged was not told an operation; an item the handler had not seen before goes out as an
  // add.
  EXPECT_EQ(sent.getUpdateType(), JEX_SYNC_OP_ADD);
  EXPECT_EQ(sent.getItemData().getInt(kTitle, 0), 42);
  // A packet acknowledgement alone settles nothing: the server's results do.
  handler->sendSucceeded(&kPeer, loop.handset.lastToken);
  // The sent package must be kept until the results arrive, since they are matched against it.
  EXPECT_EQ(handler->sentPackageCount(), 1u);
  JexIntArrayMap results = header(JEX_SYNC_PACKAGE_RESULTS, 0);
  JexObjectList list;
  JexSyncItemResult ok(JEX_S_OK);
  // Copies the properties that identify the change, without which the result could not be matched
  // to what was sent.
  ok.copyItemPropertiesForResult(sent);
  list.add(ok);
  results.put(JEX_KEY_SYNC_ITEM_LIST, list);
  JexDynamicBufferOutputStream out;
  results.serializeAll(&out);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexSyncPackage answer(handler.get(), JEX_SYNC_PACKAGE_NONE, JEX_SYNC_CALL_RESPONSE, 0);
  // The token ties this response to the package it answers. It is still the last one, as nothing
  // was sent since, and must be set before processing.
  answer.setContext(loop.handset.lastToken);
  ASSERT_EQ(answer.deserialize(&in), JEX_S_OK);
  JexObjectList itemResults{JexObject()};
  JexResult step = JEX_S_OK;
  // Each call does one step and returns true while there is more to do, so the loop needs no body.
  while (answer.processReceivedData(handler.get(), step, itemResults, false)) {
  }
  EXPECT_EQ(handler->sentPackageCount(), 0u);
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
  // A local delete then goes out as a delete; a failed delivery keeps it pending.
  ASSERT_EQ(handler->itemDeleted(folder, native), JEX_S_OK);
  EXPECT_FALSE(handler->sendPendingChanges(true));
  // Moves the change from in delivery back to pending and asks the service for a resend; nothing
  // is lost.
  handler->sendTimedOut(&kPeer, loop.handset.lastToken);
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  EXPECT_EQ(service.resends, 1);
  // The item is already deleted, so a second delete logs no new change.
  EXPECT_EQ(handler->itemDeleted(folder, native), JEX_S_NOTHING_TO_DO);
  native->release();
  loop.packets.clear();
}

TEST_F(Handler, AChangeHeldBackByATransactionGoesOutAtItsEnd) {
  // Logged before the transaction begins, its send comes while it is open
  // (a contacts reset starting right after a contact was made).
  JexSyncItemData data;
  data.putInt(kTitle, 7);
  data.setCompleteObject();
  TestItemId* native = new TestItemId(901, 101);
  store.items[901] = data.deepClone();
  TestChangeKey* key = testKey(4, 9);
  ASSERT_EQ(handler->itemChanged(folder, native, key, nullptr, data, 0), JEX_S_OK);
  key->release();
  EXPECT_EQ(service.sends, 1);
  ASSERT_EQ(handler->beginSyncTransaction(-1), JEX_S_OK);
  // With the transaction open the call must put nothing on the wire, and the change has to stay in
  // the log.
  handler->sendPendingChanges(false);
  loop.pump();
  EXPECT_TRUE(server.packages.empty());
  // Its end asks for a send, which takes the held change out.
  ASSERT_EQ(handler->endSyncTransaction(false), JEX_S_OK);
  // One request came from itemChanged and one from the end of the transaction. Without the second,
  // the held change would wait until something else asked for a send.
  EXPECT_EQ(service.sends, 2);
  handler->sendPendingChanges(false);
  loop.pump();
  ASSERT_EQ(server.packages.size(), 1u);
  JexSyncItem sent(server.itemsOf(0).getAt(0));
  EXPECT_EQ(sent.getUpdateType(), JEX_SYNC_OP_ADD);
  EXPECT_EQ(sent.getItemData().getInt(kTitle, 0), 7);
  native->release();
  loop.packets.clear();
}

TEST_F(Handler, AReceivedDuplicateGivesWayToTheMergedItem) {
  JexSyncItemData local;
  local.putInt(kTitle, 5);
  // A key the received item does not set. Finding it afterwards shows that the local data survived
  // the merge.
  local.putInt(0x7002, 1);
  store.items[700] = local.deepClone();
  TestItemId* native = new TestItemId(700, 101);
  TestChangeKey* key = testKey(4, 1);
  // Makes the item known to the handler under native id 700 before its duplicate arrives.
  ASSERT_EQ(handler->itemChanged(folder, native, key, nullptr, local, JEX_SYNC_CHANGE_SILENT), JEX_S_OK);
  key->release();
  // Empties the log, so a change found at the end can only stem from the merge.
  log->obliterate();
  // The same title 5 as the local item, under a server id of its own, makes it a duplicate.
  JexSyncItem add = received(0x30, JEX_SYNC_OP_ADD, 1, 0, 5);
  add.setUpdateFlags(1 | 2 | 4);
  ASSERT_EQ(deliver(updates({add})), JEX_S_OK);
  // The received item is not stored a second time; native item 700 stands for both and is now
  // mapped to 0x30.
  ASSERT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items[700].getInt(0x7002, 0), 1);  // the local data was preferred and merged
  EXPECT_TRUE(handler->getSyncMap()->hasItem(0x30));
  // The merged item goes back to the server as a local change.
  bool mergedLogged = false;
  JexObjectList changes = log->getAllChanges(0);
  // Each log entry is a map that wraps the change, so the item has to be taken out of it before
  // its id can be compared.
  for (uint32_t i = 0; i < changes.getSize(); ++i)
    mergedLogged |= JexSyncItem(JexIntArrayMap(changes.getAt(i)).get(JEX_KEY_TXLOG_CHANGE)).getId() == 0x30;
  EXPECT_TRUE(mergedLogged);
  native->release();
  loop.packets.clear();
}
