// The change log over a file store: merging rules, states, persistence
// across reopening, batches, and stops at every step of a log write.

#include <gtest/gtest.h>

#include <memory>

#include "JexKillMatrix.h"
#include "JexLogChangeMerger.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexSyncTxLog.h"
#include "JexTransactionalStore.h"
#include "qeltest/QelTest.h"

namespace {
// Arbitrary keys of the records under test: the log and the merger get them only as entries of an
// item's data.
constexpr int32_t kTitle = 0x7001;  // the test record's own keys
constexpr int32_t kBody = 0x7002;

// Builds one change of item id with local change count lc. A negative title or body leaves that
// key out; with both negative the item carries no data at all, a case the merge rules treat
// separately. So change(1, 3, 2) is a bare delete, and change(2, 1, 1, 5) is an add with title 5.
JexSyncItem change(int32_t id, int32_t type, uint16_t lc, int32_t title = -1, int32_t body = -1) {
  JexSyncItem item(5, id, lc, 0, 101);
  item.setUpdateType(type);
  if (title >= 0 || body >= 0) {
    JexSyncItemData data;
    if (title >= 0) data.putInt(kTitle, title);
    if (body >= 0) data.putInt(kBody, body);
    item.setItemData(data);
  }
  return item;
}

// Counts the commits that reach the file store.
class CountingStore : public IJexTransactionalStore {
 public:
  // Takes over the inner store: the destructor destroys it, so a caller must not destroy it as
  // well.
  explicit CountingStore(IJexTransactionalStore* inner) : m_inner(inner) {}
  ~CountingStore() override { destroyJexTransactionalStore(m_inner); }
  JexResult get(const char* k, JexOutputStream& o) override { return m_inner->get(k, o); }
  JexObject get(const char* k) override { return m_inner->get(k); }
  JexResult put(const char* k, JexInputStream& i) override { return m_inner->put(k, i); }
  JexResult put(const char* k, const JexObject& v) override { return m_inner->put(k, v); }
  JexResult remove(const char* k) override { return m_inner->remove(k); }
  JexResult commit() override {
    // Counted before the call goes through, so a commit that fails counts too.
    ++commits;
    return m_inner->commit();
  }
  JexResult rollback() override { return m_inner->rollback(); }
  int commits = 0;

 private:
  IJexTransactionalStore* m_inner;
};

class TxLog : public qeltest::HostRootTest {
 protected:
  // The log and store are closed while the host root that holds their files still exists.
  void TearDown() override {
    close();
    qeltest::HostRootTest::TearDown();
  }
  // Opens the log over the same two files each time. Since it closes a log that is already open, a
  // second call in a test acts as a restart: what is read afterwards comes from the files, not
  // from memory.
  void open() {
    close();
    IJexTransactionalStore* inner = nullptr;
    ASSERT_EQ(createJexTransactionalStore(new JexStepFile(u"/Home/log.bin"), new JexStepFile(u"/Home/log.tmp"), &inner),
              JEX_S_OK);
    m_store = std::make_unique<CountingStore>(inner);
    JexResult r = JEX_E_FAILED;
    // The constructor reports through r, which starts as a failure so that a constructor that
    // never sets it is noticed.
    m_log = std::make_unique<JexSyncTxLog>(m_store.get(), &m_merger, r);
    ASSERT_EQ(r, JEX_S_OK);
  }
  // The log was built with a plain pointer to the store, so it has to go first.
  void close() {
    m_log.reset();
    m_store.reset();
  }
  // Fetches the list anew on each call, so an index means the position at that moment; removals
  // shift later entries down.
  JexSyncItem at(uint32_t i) { return JexSyncItem(JexIntArrayMap(m_log->getAllChanges(0).getAt(i)).get(JEX_KEY_TXLOG_CHANGE)); }
  int32_t stateAt(uint32_t i) { return JexIntArrayMap(m_log->getAllChanges(0).getAt(i)).getInt(JEX_KEY_TXLOG_STATE, 0); }
  uint32_t size() { return m_log->getAllChanges(0).getSize(); }

  // Declared before the log, which keeps using it by address, and so destroyed after it.
  JexLogChangeMerger m_merger;
  std::unique_ptr<CountingStore> m_store;
  std::unique_ptr<JexSyncTxLog> m_log;
};
}  // namespace

TEST(LogChangeMerger, RulesByUpdateType) {
  struct Case {
    int32_t logged, incoming;
    // loggedData gives the logged change a title; combineAny is passed to merge() and lets it join
    // pairs it otherwise refuses.
    bool loggedData, combineAny;
    bool merged;
    int32_t type;  // of the result, 0 for none
  };
  // Types are 1 add, 2 update, 3 delete, 6 prune. An update after an add stays an add, and delete
  // wins over prune in either order. Add and delete do not merge in either order unless combineAny
  // is set, and then the later type stands: {3, 1} gives 1 and {1, 3} gives 3.
  const Case cases[] = {
      {1, 1, true, false, true, 1},  {1, 2, true, false, true, 1},  {1, 2, false, false, true, 1},
      {1, 3, true, false, false, 0}, {1, 6, true, false, false, 0}, {2, 2, true, false, true, 2},
      {2, 3, true, false, false, 0}, {3, 6, false, false, true, 3}, {6, 3, false, false, true, 3},
      {3, 1, false, false, false, 0}, {3, 1, false, true, true, 1}, {1, 3, true, true, true, 3},
  };
  JexLogChangeMerger merger;
  for (const Case& c : cases) {
    JexSyncItem logged = change(9, c.logged, 3, c.loggedData ? 1 : -1);
    // Only adds and updates bring data; an incoming delete or prune is bare.
    JexSyncItem incoming = change(9, c.incoming, 4, c.incoming <= 2 ? 2 : -1);
    JexSyncItem result{JexObject()};
    EXPECT_EQ(merger.merge(0, logged, incoming, result, c.combineAny), c.merged) << c.logged << c.incoming;
    // A refused merge must leave the result null, which the table writes as type 0.
    EXPECT_EQ(result.isNull() ? 0 : result.getUpdateType(), c.type) << c.logged << c.incoming;
  }
  // An add without data followed by an update: a header copy, no data.
  JexSyncItem result{JexObject()};
  // The update's title 7 does not reach the result, while its count 4 replaces the add's 3.
  merger.merge(0, change(9, 1, 3), change(9, 2, 4, 7), result, false);
  EXPECT_FALSE(result.hasItemData());
  EXPECT_EQ(result.getLocalChangeCount(), 4);
  // Counters: the largest count and the earliest start survive.
  JexSyncItem older = change(9, 2, 8, 1);
  // The logged change spans counts 2 to 8. Merging in a change with count 5 must not lower the end
  // to 5 or lose the start at 2.
  older.setLocalChangeCountStart(2);
  JexSyncItem merged{JexObject()};
  merger.merge(0, older, change(9, 2, 5, 2), merged, false);
  EXPECT_EQ(merged.getLocalChangeCount(), 8);
  EXPECT_EQ(merged.getEarliestLocalChangeCount(), 2);
}

TEST(LogChangeMergerManager, PicksPerContentId) {
  JexLogChangeMergerManager manager;
  JexLogChangeMerger own;
  // Starts as a non-null pointer, so the null check below proves that addMerger wrote it.
  IJexLogChangeMerger* previous = &own;
  EXPECT_EQ(manager.addMerger(256, &own, &previous), JEX_S_OK);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(manager.getMerger(256), &own);
  EXPECT_NE(manager.getMerger(257), &own);
  IJexLogChangeMerger* removed = nullptr;
  manager.removeMerger(256, &removed);
  EXPECT_EQ(removed, &own);
  // With the only registered merger removed, two updates yield a null item.
  EXPECT_TRUE(manager.doMerge(change(1, 2, 1), change(1, 2, 2)).isNull());
}

TEST_F(TxLog, TwoUpdatesBecomeOneAtThePositionOfTheFirst) {
  open();
  // Title and body are both set here, while the later update has a title only. The merge works key
  // by key, so title 11 replaces 10 and body 20 survives. The add of item 2 in between shows that
  // the merged entry keeps its place.
  ASSERT_EQ(m_log->logChange(0, change(1, 2, 1, 10, 20)), JEX_S_OK);
  ASSERT_EQ(m_log->logChange(0, change(2, 1, 1, 5)), JEX_S_OK);
  ASSERT_EQ(m_log->logChange(0, change(1, 2, 2, 11)), JEX_S_OK);
  ASSERT_EQ(size(), 2u);
  JexSyncItemData data = at(0).getItemData();
  EXPECT_EQ(data.getInt(kTitle, 0), 11);
  EXPECT_EQ(data.getInt(kBody, 0), 20);
  EXPECT_EQ(at(0).getLocalChangeCount(), 2);
  open();  // and so it was stored
  ASSERT_EQ(size(), 2u);
  EXPECT_EQ(at(0).getItemData().getInt(kTitle, 0), 11);
  EXPECT_EQ(at(1).getId(), 2);
}

TEST_F(TxLog, AppendsWhenNoMergeApplies) {
  open();
  m_log->logChange(0, change(1, 1, 1, 1));
  m_log->logChange(0, change(1, 3, 2));  // a delete after a pending add
  EXPECT_EQ(size(), 2u);
  // Two pending entries: every further change appends.
  m_log->logChange(0, change(1, 2, 3, 4));
  EXPECT_EQ(size(), 3u);
  // An entry in delivery is never merged into.
  m_log->logChange(0, change(7, 2, 1, 1));
  // The entry is found without its data: the item passed here has the same id, type and counts but
  // no title.
  ASSERT_EQ(m_log->setState(0, change(7, 2, 1), JEX_SYNC_ITEM_STATE_IN_DELIVERY, 0), JEX_S_OK);
  m_log->logChange(0, change(7, 2, 2, 2));
  // Three entries of item 1 plus two of item 7.
  EXPECT_EQ(size(), 5u);
  EXPECT_EQ(m_log->getChangeCount(0, JEX_SYNC_ITEM_STATE_IN_DELIVERY), 1u);
  // A delete after a prune leaves one pending delete.
  m_log->logChange(0, change(8, 6, 1));
  m_log->logChange(0, change(8, 3, 2));
  EXPECT_EQ(size(), 6u);
  EXPECT_EQ(at(5).getUpdateType(), 3);
}

namespace {
// A merger that claims a merge but yields nothing.
class EmptyMerger : public JexLogChangeMerger {
 public:
  // The return value alone must not convince the log: if it replaced the entry with this null
  // result, both changes would be lost.
  bool merge(uint16_t, const JexSyncItem&, const JexSyncItem&, JexSyncItem& result, bool) override {
    result = JexSyncItem(JexObject());
    return true;
  }
};
}  // namespace

TEST_F(TxLog, AMergeThatYieldsNothingKeepsBoth) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  EmptyMerger merger;
  JexResult r = JEX_E_FAILED;
  JexSyncTxLog log(store, &merger, r);
  ASSERT_EQ(r, JEX_S_OK);
  log.logChange(0, change(1, 2, 1, 1));
  log.logChange(0, change(1, 2, 2, 2));
  EXPECT_EQ(log.getAllChanges(0).getSize(), 2u);
  destroyJexTransactionalStore(store);
}

TEST_F(TxLog, StatesLookupsAndErrors) {
  open();
  m_log->logChange(0, change(1, 2, 1, 1));
  m_log->logChange(0, change(2, 2, 1, 1));
  unsigned long position = 0;
  JexSyncItem found;
  // The position is also an output: the search starts at 0 and finds item 2 at index 1.
  EXPECT_EQ(m_log->getChange(0, 2, found, position), JEX_S_OK);
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(m_log->getMostRecentChange(0, 3, found), JEX_E_NOT_FOUND);
  JexSyncItem other = change(1, 2, 1);
  // The id alone does not pick an entry. With a remote change count of 4 the same id and type
  // match nothing, so neither a removal nor an error touches the logged change.
  other.setRemoteChangeCount(4);
  EXPECT_EQ(m_log->removeChange(0, other, 0), JEX_E_NOT_FOUND);
  EXPECT_EQ(m_log->logError(0, other, JexError(1)), JEX_E_NOT_FOUND);
  // In delivery, then a restart without a write keeps state 2 on disk.
  m_log->setState(0, change(1, 2, 1), JEX_SYNC_ITEM_STATE_IN_DELIVERY, 0);
  EXPECT_TRUE(m_log->resetPendingSends(0));
  open();
  EXPECT_EQ(stateAt(0), JEX_SYNC_ITEM_STATE_IN_DELIVERY);
  // A failure, then a new change for the item merges back into pending.
  ASSERT_EQ(m_log->logError(0, change(1, 2, 1), JexError(3, JEX_E_FAILED)), JEX_S_OK);
  EXPECT_EQ(stateAt(0), JEX_SYNC_ITEM_STATE_FAILED);
  m_log->logChange(0, change(1, 2, 5, 9));
  EXPECT_EQ(size(), 2u);
  EXPECT_EQ(stateAt(0), JEX_SYNC_ITEM_STATE_PENDING);
  EXPECT_EQ(at(0).getLocalChangeCount(), 5);
  position = 0;
  // No failed entry is left, so the search runs off the end and leaves the position at 2, the size
  // of the list.
  EXPECT_EQ(m_log->getFirstChange(0, JEX_SYNC_ITEM_STATE_FAILED, position).isNull(), true);
  EXPECT_EQ(position, 2u);
  m_log->resetForResendToRemote(0, 2, 7);
  EXPECT_EQ(m_log->removeChange(0, at(1), 0), JEX_S_OK);
  EXPECT_EQ(m_log->obliterate(), JEX_S_OK);
  open();
  EXPECT_EQ(size(), 0u);
}

TEST_F(TxLog, ABatchWritesOnce) {
  open();
  // Opening the log may already have committed, so the test compares against this starting count.
  int before = m_store->commits;
  m_log->beginBatch();
  for (int32_t id = 1; id <= 200; ++id) ASSERT_EQ(m_log->logChange(0, change(id, 1, 1, id)), JEX_S_OK);
  EXPECT_EQ(m_store->commits, before);
  EXPECT_EQ(m_log->endBatch(), JEX_S_OK);
  EXPECT_EQ(m_store->commits, before + 1);
  open();
  EXPECT_EQ(size(), 200u);
}

TEST_F(TxLog, KillAtEveryStepOfALogWrite) {
  open();
  // Written in full before any step is cut off, so this entry has to survive every run below.
  m_log->logChange(0, change(1, 2, 1, 1));
  close();
  int steps = runKillMatrix(
      [&] {
        open();
        m_log->logChange(0, change(2, 1, 1, 2));
        close();
      },
      [&](int step) {
        // Disarms the steps first, so that the reopening and the clean-up run to their end.
        JexSteps::arm(0, JexSteps::kNone);
        open();
        // A cut-off write leaves either the old list or the new one, never an unreadable or empty
        // log.
        EXPECT_TRUE(size() == 1u || size() == 2u) << step;
        EXPECT_EQ(at(0).getId(), 1) << step;
        if (size() == 2u) EXPECT_EQ(at(1).getItemData().getInt(kTitle, 0), 2) << step;
        // Puts the log back to one entry for the next step; a leftover add would merge with the
        // next one instead of being appended.
        if (size() == 2u) m_log->removeChange(0, change(2, 1, 1), 0);
        close();
      });
  // The aside file's rename and the rename over the primary, with no
  // delete between them.
  EXPECT_GE(steps, 2);
}

TEST_F(TxLog, WrongTypeInTheStoreIsReplaced) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  // An integer sits under the key where the log keeps its map.
  store->put("tx_logs", JexInteger(4));
  JexResult r = JEX_E_FAILED;
  JexSyncTxLog log(store, &m_merger, r);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_EQ(store->get("tx_logs").getType(), JEX_TYPE_MAP);
  destroyJexTransactionalStore(store);
}

// The index by sync id must follow every way the list changes: removals,
// errors, an edit of the list through getAllChanges, a reopen.
TEST_F(TxLog, MergesFindTheirEntryAfterEveryKindOfListChange) {
  open();
  // Batched, so that 3000 changes cost one commit. Item id then stands at index id - 1.
  m_log->beginBatch();
  for (int32_t id = 1; id <= 3000; ++id) ASSERT_EQ(m_log->logChange(0, change(id, 2, 1, id)), JEX_S_OK);
  ASSERT_EQ(m_log->endBatch(), JEX_S_OK);
  ASSERT_EQ(size(), 3000u);
  // Every later entry moves down by one, so item 2 is now at index 0; an index not adjusted would
  // still point at 1.
  ASSERT_EQ(m_log->removeChange(0, change(1, 2, 1), 0), JEX_S_OK);
  m_log->logChange(0, change(2, 2, 2, 7));  // merges into the entry now first
  EXPECT_EQ(size(), 2999u);
  EXPECT_EQ(at(0).getItemData().getInt(kTitle, 0), 7);
  m_log->getAllChanges(0).removeAt(0);  // a caller edits the list itself
  m_log->logChange(0, change(2, 2, 3, 8));  // no entry of id 2 left: appended
  // The list went from 2999 to 2998 by the caller's removal and back to 2999 by the append, which
  // puts item 2 at index 2998.
  EXPECT_EQ(size(), 2999u);
  EXPECT_EQ(at(2998).getId(), 2);
  ASSERT_EQ(m_log->logError(0, change(3, 2, 1), JexError(JEX_E_FAILED)), JEX_S_OK);
  m_log->logChange(0, change(3, 2, 2, 9));  // folds into the failed entry
  EXPECT_EQ(size(), 2999u);
  EXPECT_EQ(stateAt(0), JEX_SYNC_ITEM_STATE_PENDING);
  EXPECT_EQ(at(0).getItemData().getInt(kTitle, 0), 9);
  open();
  m_log->logChange(0, change(3000, 2, 2, 5));
  EXPECT_EQ(size(), 2999u);
  // Items 1 and 2 no longer stand in front, so item 3000 is at 3000 - 3 = 2997. The index has to
  // be rebuilt from the file to find it.
  EXPECT_EQ(at(2997).getItemData().getInt(kTitle, 0), 5);
  ASSERT_EQ(m_log->obliterate(), JEX_S_OK);
  // Item 4 had an entry before the list was wiped; a position remembered from then would point
  // into an empty list.
  m_log->logChange(0, change(4, 2, 1, 1));
  EXPECT_EQ(size(), 1u);
}
