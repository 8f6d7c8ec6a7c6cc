// The sync map over real files: the map file's layout, lookups from the
// caches and through the id indexes, records growing in place or moving,
// compaction, full rewrite mode, damaged files at start-up, the rules of
// local and remote changes, pending-change chains, and stops or write
// failures at every step of compaction and of record changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "JexKillMatrix.h"
#include "JexSyncMap.h"
#include "JexSyncMapItem.h"
#include "JexTestIdentifiers.h"
#include "qeltest/QelTest.h"

namespace {
namespace fs = std::filesystem;

uint32_t be(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// Every native id of the tests is 1000 + its sync id's low bits.
uint64_t nativeOf(long syncId) { return 1000 + static_cast<uint32_t>(syncId); }

class SyncMap : public qeltest::HostRootTest {
 public:
  void TearDown() override {
    m_map.reset();
    qeltest::HostRootTest::TearDown();
  }
  JexResult open(unsigned long capacity = 768, bool small = false, JexSyncHandlerType type = JEX_SYNC_HANDLER_TYPE_DEVICE,
                 bool keepPending = false) {
    m_map.reset();
    m_map = std::make_unique<JexSyncMap>(type, &m_info, &m_store, keepPending, true,
                                         [](const char16_t* path) { return new JexStepFile(path); });
    return m_map->initialize(u"/Home/mail_", small, capacity, false);
  }
  JexResult add(long syncId, size_t keyLength = 8) {
    TestItemId* id = new TestItemId(nativeOf(syncId), 101);
    TestChangeKey* key = testKey(keyLength, static_cast<uint8_t>(syncId));
    JexResult r = m_map->itemRemotelyAdded(300, syncId, id, key, 101, 1, false);
    id->release();
    key->release();
    return r;
  }
  JexResult changeKey(long syncId, size_t keyLength, uint16_t rc = 2) {
    TestChangeKey* key = testKey(keyLength, static_cast<uint8_t>(syncId + 1));
    JexResult r = m_map->itemRemotelyChanged(300, syncId, nullptr, key, rc);
    key->release();
    return r;
  }
  // The entry by sync id and by native id agree; its key length.
  size_t keyLength(long syncId) {
    JexSyncMapItem* bySync = m_map->getItem(syncId);
    TestItemId id(nativeOf(syncId), 101);
    JexSyncMapItem* byNative = m_map->getItem(&id);
    EXPECT_TRUE(bySync && byNative) << syncId << " by sync id " << (bySync != nullptr);
    size_t length = 0;
    if (bySync && byNative) {
      EXPECT_EQ(byNative->getSyncId(), syncId);
      EXPECT_EQ(bySync->getParentSyncId(), 300);
      length = static_cast<TestChangeKey*>(bySync->getChangeKey())->size();
    }
    if (bySync) bySync->release();
    if (byNative) byNative->release();
    return length;
  }
  bool exists(const char* name) { return fs::exists(HostPath(std::string("Home/mail_") + name)); }
  std::string file(const char* name) { return ReadFile(std::string("Home/mail_") + name); }
  JexSyncMapItemManager* items() { return m_map->getItemManager(); }
  void save() { saveHome(Root()); }
  void restore() { restoreHome(Root()); }

  TestServiceInfo m_info;
  TestDataStore m_store;
  std::unique_ptr<JexSyncMap> m_map;
};
}  // namespace

TEST_F(SyncMap, ANewMapIsAHeaderAndTwoEmptyIndexes) {
  ASSERT_EQ(open(), JEX_S_OK);
  std::string map = file("map.bin");
  ASSERT_EQ(map.size(), 13u);
  EXPECT_EQ(map[0], 2);
  EXPECT_EQ(be(map, 1), 0u);
  EXPECT_EQ(be(map, 5), 13u);
  EXPECT_EQ(be(map, 9), 0u);
  EXPECT_EQ(file("idix.bin"), std::string(1024, '\0'));
  EXPECT_EQ(file("nidix.bin"), std::string(1024, '\0'));
  EXPECT_FALSE(exists("idix2.bin"));
  m_map.reset();
  fs::remove_all(HostPath("Home"));
  fs::create_directories(HostPath("Home"));
  ASSERT_EQ(open(768, true), JEX_S_OK);  // small maps live in memory
  EXPECT_EQ(file("map.bin"), map);
  EXPECT_FALSE(exists("idix.bin"));
  EXPECT_TRUE(items()->isFullRewriteMode());
}

TEST_F(SyncMap, RecordsAreWrittenAsTheFileFormatSays) {
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(add(0x1234, 8), JEX_S_OK);
  std::string map = file("map.bin");
  ASSERT_EQ(map.size(), 13u + 71u);  // 31 fixed + 8 id + 8 key + 24 slack
  EXPECT_EQ(be(map, 1), 1u);
  EXPECT_EQ(be(map, 5), 84u);
  EXPECT_EQ(be(map, 13), 71u);
  EXPECT_EQ(map[17], 1);
  EXPECT_EQ(be(map, 18), 0x1234u);
  EXPECT_EQ(be(map, 22), 101u);
  EXPECT_EQ(be(map, 32), 300u);
  EXPECT_EQ(be(map, 36), 8u);
  EXPECT_EQ(be(map, 40), 8u);
  EXPECT_EQ(be(map, 48), 1000u + 0x1234u);  // the native id's low word
  EXPECT_EQ(map.substr(52), std::string(8, '\x34') + std::string(24, '\0'));
}

TEST_F(SyncMap, EntriesSurviveARestartAndAreFoundThroughTheIndexes) {
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 1000; id < 1060; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  ASSERT_EQ(open(4), JEX_S_OK);
  EXPECT_EQ(items()->getRecordCount(), 60u);
  for (long id = 1000; id < 1060; ++id) EXPECT_EQ(keyLength(id), 8u);
  EXPECT_FALSE(m_map->hasItem(999));
  TestItemId unknown(5, 101);
  EXPECT_FALSE(m_map->isMapped(&unknown));
  // Lost index files are rebuilt from the map file.
  m_map.reset();
  fs::remove(HostPath("Home/mail_idix.bin"));
  std::ofstream(HostPath("Home/mail_nidix2.bin")).put('x');
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 1000; id < 1060; ++id) EXPECT_EQ(keyLength(id), 8u);
  EXPECT_FALSE(exists("nidix2.bin"));
}

TEST_F(SyncMap, ARecordGrowsInPlaceUntilItsRoomIsUsedThenMoves) {
  ASSERT_EQ(open(), JEX_S_OK);
  for (long id = 300; id < 320; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  uint32_t size = items()->getFileSize();
  ASSERT_EQ(changeKey(301, 30), JEX_S_OK);
  EXPECT_EQ(items()->getFileSize(), size);
  EXPECT_EQ(items()->getWastedBytes(), 0u);
  ASSERT_EQ(changeKey(302, 40), JEX_S_OK);
  EXPECT_EQ(items()->getFileSize(), size + 31 + 8 + 40);
  EXPECT_EQ(items()->getWastedBytes(), 71u);
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(keyLength(301), 30u);
  EXPECT_EQ(keyLength(302), 40u);
  EXPECT_EQ(items()->getWastedBytes(), 71u);
}

TEST_F(SyncMap, CompactionStartsBeyondAFifthOfWaste) {
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 1; id <= 10; ++id) ASSERT_EQ(add(id + 300), JEX_S_OK);
  // 13 + 10 x 71 = 723 bytes; each move appends 79 and frees 71.
  ASSERT_EQ(changeKey(301, 40), JEX_S_OK);
  ASSERT_EQ(changeKey(302, 40), JEX_S_OK);
  EXPECT_EQ(items()->getWastedBytes(), 142u);  // 142 of 881: below a fifth
  EXPECT_EQ(items()->getFileSize(), 881u);
  ASSERT_EQ(changeKey(303, 40), JEX_S_OK);  // 213 of 960: compacted
  EXPECT_EQ(items()->getWastedBytes(), 0u);
  EXPECT_EQ(items()->getFileSize(), 13u + 7 * 71 + 3 * 79);
  EXPECT_EQ(file("map.bin").size(), 13u + 7 * 71 + 3 * 79);
  EXPECT_FALSE(exists("map2.bin"));
  EXPECT_FALSE(exists("idix2.bin"));
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 301; id <= 310; ++id) EXPECT_EQ(keyLength(id), id <= 303 ? 40u : 8u);
}

TEST_F(SyncMap, DamagedMapFilesAtStartUp) {
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(add(301), JEX_S_OK);
  ASSERT_EQ(add(302), JEX_S_OK);
  m_map.reset();
  const std::string good = file("map.bin");
  auto withWord = [&](size_t at, uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    JexResult expected;
  } cases[] = {
      {"header claims 3 records", withWord(1, 3), JEX_E_PERSISTENCE_CORRUPTED},
      {"record size 26", withWord(13, 26), JEX_E_PERSISTENCE_CORRUPTED},
      {"record size 10241", withWord(13, 10241), JEX_E_PERSISTENCE_CORRUPTED},
      {"slot status 2", good.substr(0, 17) + '\2' + good.substr(18), JEX_E_PERSISTENCE_CORRUPTED},
      {"version 3", '\3' + good.substr(1), JEX_E_PERSISTENCE_CORRUPTED},
      {"five bytes", good.substr(0, 5), JEX_E_PERSISTENCE_CORRUPTED},
      {"cut inside a record", withWord(5, static_cast<uint32_t>(good.size() - 3)).substr(0, good.size() - 3),
       JEX_E_PERSISTENCE_CORRUPTED},
      {"empty", "", JEX_S_OK},
  };
  for (const Case& c : cases) {
    WriteFile("Home/mail_map.bin", c.bytes);
    EXPECT_EQ(open(), c.expected) << c.name;
    m_map.reset();
  }
  EXPECT_EQ(file("map.bin").size(), 13u);  // the empty one was replaced
}

TEST_F(SyncMap, SmallMapsAreRewrittenWholeUntilTheyOutgrowTheCache) {
  ASSERT_EQ(open(4, true), JEX_S_OK);
  for (long id = 301; id <= 304; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  EXPECT_TRUE(items()->isFullRewriteMode());
  EXPECT_FALSE(exists("idix.bin"));
  EXPECT_FALSE(exists("journal.bin"));
  ASSERT_EQ(open(4, true), JEX_S_OK);
  EXPECT_TRUE(items()->isFullRewriteMode());
  ASSERT_EQ(add(305), JEX_S_OK);  // the fifth switches to incremental updates
  EXPECT_FALSE(items()->isFullRewriteMode());
  EXPECT_TRUE(exists("idix.bin"));
  ASSERT_EQ(open(4, true), JEX_S_OK);
  EXPECT_FALSE(items()->isFullRewriteMode());
  for (long id = 301; id <= 305; ++id) EXPECT_EQ(keyLength(id), 8u);
}

TEST_F(SyncMap, RemovedEntriesStayUntilTheyLeaveTheDeletedList) {
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 301; id <= 560; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  for (long id = 301; id <= 556; ++id) ASSERT_EQ(m_map->itemRemotelyDeleted(id, 3), JEX_S_OK);
  EXPECT_EQ(items()->getRecordCount(), 260u);
  JexSyncMapItem* first = m_map->getItem(301);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(static_cast<TestChangeKey*>(first->getChangeKey())->size(), 1u);  // the empty key
  first->release();
  long syncId = 0;
  TestItemId native(nativeOf(301), 101);
  EXPECT_EQ(m_map->getSyncIdFromNativeId(&native, &syncId), JEX_S_OK);
  EXPECT_EQ(syncId, 301);
  ASSERT_EQ(m_map->itemRemotelyPruned(557, 3), JEX_S_OK);  // the 257th removal frees the first
  EXPECT_EQ(items()->getRecordCount(), 259u);
  EXPECT_FALSE(m_map->hasItem(301));
  ASSERT_EQ(open(4), JEX_S_OK);
  EXPECT_FALSE(m_map->hasItem(301));
  JexSyncMapItem* pruned = m_map->getItem(557);
  ASSERT_TRUE(pruned);
  EXPECT_TRUE(pruned->isPruned());
  pruned->release();
}

TEST_F(SyncMap, LocalAndRemoteChangeRules) {
  ASSERT_EQ(open(), JEX_S_OK);
  long first = 0;
  ASSERT_EQ(m_map->getNextSyncId(&first), JEX_S_OK);
  EXPECT_EQ(static_cast<uint32_t>(first), 0x80000000u);
  ASSERT_EQ(add(301), JEX_S_OK);
  // The same key, parent and remote count: nothing to write.
  TestChangeKey* same = testKey(8, 301 & 0xFF);
  JexSteps::arm(1000000, JexSteps::kFail);
  EXPECT_EQ(m_map->itemRemotelyChanged(300, 301, nullptr, same, 1), JEX_S_OK);
  EXPECT_EQ(JexSteps::count(), 0);
  // With force it is written, and a prune is undone.
  ASSERT_EQ(m_map->itemPruned(301, true), JEX_S_OK);
  EXPECT_EQ(m_map->itemChanged(300, 301, nullptr, same, false, false), JEX_S_OK);
  JexSyncMapItem* item = m_map->getItem(301);
  EXPECT_TRUE(item->isPruned());  // a local change keeps it pruned
  int before = JexSteps::count();
  EXPECT_EQ(m_map->itemChanged(300, 301, nullptr, item->getChangeKey(), true, false), JEX_S_OK);
  EXPECT_GT(JexSteps::count(), before);
  EXPECT_FALSE(item->isPruned());
  ASSERT_EQ(m_map->itemPruned(301, true), JEX_S_OK);
  EXPECT_EQ(m_map->itemRemotelyChanged(300, 301, nullptr, same, 5), JEX_S_OK);
  EXPECT_FALSE(item->isPruned());  // a remote change un-prunes
  EXPECT_EQ(item->getRemoteChangeCount(), 5);
  JexSteps::arm(0, JexSteps::kNone);
  same->release();
  // A local add of a mapped id updates in place and counts a local change.
  uint16_t lc = item->getLocalChangeCount();
  TestItemId* folderId = new TestItemId(5000, 1);
  EXPECT_EQ(m_map->itemAdded(400, 301, nullptr, nullptr, 1), JEX_S_OK);
  EXPECT_EQ(item->getLocalChangeCount(), lc + 1);
  EXPECT_EQ(item->getDataType(), 101);
  EXPECT_EQ(item->getParentSyncId(), 400);
  item->release();
  // Folder translation: 0 is no folder, 1..256 belong to the store, 257 up to the map.
  ASSERT_EQ(m_map->itemRemotelyAdded(0, 257, folderId, nullptr, 1, 1, false), JEX_S_OK);
  JexSyncFolderIdentifier* folder = nullptr;
  EXPECT_EQ(m_map->getNativeFolderIdFromSyncFolderId(0, &folder), JEX_S_OK);
  EXPECT_EQ(folder, nullptr);
  ASSERT_EQ(m_map->getNativeFolderIdFromSyncFolderId(12, &folder), JEX_S_OK);
  EXPECT_EQ(static_cast<TestItemId*>(folder)->value(), 12u);
  long back = 0;
  EXPECT_EQ(m_map->getSyncFolderIdFromNativeFolderId(folder, &back), JEX_S_OK);
  EXPECT_EQ(back, 12);
  folder->release();
  ASSERT_EQ(m_map->getNativeFolderIdFromSyncFolderId(257, &folder), JEX_S_OK);
  EXPECT_TRUE(folder->equals(folderId));
  EXPECT_EQ(m_map->getSyncIdFromNativeId(folder, &back), JEX_S_OK);
  EXPECT_EQ(back, 257);
  folder->release();
  folderId->release();
  EXPECT_EQ(m_map->getNativeFolderIdFromSyncFolderId(258, &folder), JEX_E_NOT_FOUND);
  EXPECT_EQ(m_map->itemRemotelyChanged(300, 999, nullptr, nullptr, 1), JEX_E_NOT_FOUND);
  // Processing passes.
  ASSERT_EQ(m_map->beginProcessingPass(), JEX_S_OK);
  EXPECT_FALSE(m_map->shouldIgnoreLocalUpdateForItem(301));
  ASSERT_EQ(changeKey(301, 8, 9), JEX_S_OK);
  EXPECT_TRUE(m_map->shouldIgnoreLocalUpdateForItem(301));
}

TEST_F(SyncMap, PendingChangesCompleteInOrder) {
  ASSERT_EQ(open(768, false, JEX_SYNC_HANDLER_TYPE_SERVER, true), JEX_S_OK);
  long first = 0;
  ASSERT_EQ(m_map->getNextSyncId(&first), JEX_S_OK);
  EXPECT_EQ(first, 0x1001);
  ASSERT_EQ(add(301), JEX_S_OK);
  EXPECT_EQ(m_map->pendingChangeComplete(301, 1, 1), JEX_E_NOT_FOUND);
  JexSyncMapItem* item = m_map->getItem(301);
  for (size_t length : {3, 5, 7}) {  // local changes lc 3, 5 and 7 (keys of that length)
    item->setLocalChangeCount(static_cast<uint16_t>(length - 1));
    TestChangeKey* key = testKey(length);
    ASSERT_EQ(m_map->itemChanged(300, 301, nullptr, key, false, false), JEX_S_OK);
    key->release();
  }
  EXPECT_EQ(static_cast<TestChangeKey*>(item->getLatestChangeKey())->size(), 7u);
  EXPECT_EQ(static_cast<TestChangeKey*>(item->getChangeKey())->size(), 8u);
  // Pinned: the entry stays the same object however many others pass the LRU.
  ASSERT_EQ(m_map->pendingChangeComplete(301, 5, 1), JEX_S_OK);
  EXPECT_EQ(static_cast<TestChangeKey*>(item->getChangeKey())->size(), 5u);
  ASSERT_TRUE(item->hasPendingChanges());
  EXPECT_EQ(item->getNextPendingChange()->getLocalChangeCount(), 7);
  EXPECT_EQ(m_map->pendingChangeComplete(301, 2, 1), JEX_E_NOT_FOUND);  // older than the chain
  ASSERT_EQ(m_map->pendingChangeComplete(301, 7, 1), JEX_S_OK);
  EXPECT_FALSE(item->hasPendingChanges());
  item->release();
  ASSERT_EQ(open(768, false, JEX_SYNC_HANDLER_TYPE_SERVER, true), JEX_S_OK);
  EXPECT_EQ(keyLength(301), 7u);
}

TEST_F(SyncMap, AnIteratorVisitsEveryEntryOnce) {
  for (bool small : {false, true}) {
    ASSERT_EQ(open(small ? 768 : 2, small), JEX_S_OK);
    for (long id = 301; id <= 310; ++id) ASSERT_EQ(add(id), JEX_S_OK);
    ASSERT_EQ(changeKey(303, 40), JEX_S_OK);  // leaves a free record behind (incremental)
    JexIterator<JexSyncMapItem*>* it = m_map->getMapIterator();
    std::map<long, int> seen;
    JexSyncMapItem* item = nullptr;
    while (it->getNext(&item)) ++seen[item->getSyncId()];
    EXPECT_EQ(seen.size(), 10u);
    for (auto& [id, times] : seen) EXPECT_EQ(times, 1) << id;
    it->reset();
    EXPECT_TRUE(it->hasNext());
    EXPECT_FALSE(it->remove());
    it->release();
    m_map.reset();
    fs::remove_all(HostPath("Home"));
    fs::create_directories(HostPath("Home"));
  }
}

// A stop (kill) or a failing write at every step of a change that compacts
// the map, and of plain record changes: the restarted map holds every entry,
// each one either before or after the change, and its indexes agree.
TEST_F(SyncMap, StopsAndFailuresAtEveryStepOfCompactionAndChanges) {
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 301; id <= 310; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  ASSERT_EQ(changeKey(301, 40), JEX_S_OK);
  ASSERT_EQ(changeKey(302, 40), JEX_S_OK);
  m_map.reset();
  save();
  struct Path {
    const char* name;
    std::function<void(SyncMap*)> run;
    long changed;
  } paths[] = {
      {"compaction", [](SyncMap* t) { t->changeKey(303, 40); }, 303},
      {"in place", [](SyncMap* t) { t->changeKey(305, 20); }, 305},
      {"add", [](SyncMap* t) { t->add(311); }, 311},
      {"delete", [](SyncMap* t) { t->m_map->itemRemotelyDeleted(306, 4); }, 306},
  };
  auto check = [&](const Path& path, int step) {
    SCOPED_TRACE(std::string(path.name) + " step " + std::to_string(step));
    ASSERT_EQ(open(4), JEX_S_OK) << path.name << " step " << step;
    for (long id = 301; id <= 310; ++id) {
      size_t length = keyLength(id);
      if (id == path.changed) EXPECT_TRUE(length == 8 || length == 40 || length == 20 || length == 1) << path.name;
      else EXPECT_EQ(length, id <= 302 ? 40u : 8u) << path.name << " step " << step << " id " << id;
    }
    // Still usable: a further change lands and survives.
    ASSERT_EQ(changeKey(309, 30), JEX_S_OK) << path.name << " step " << step;
    ASSERT_EQ(open(4), JEX_S_OK);
    EXPECT_EQ(keyLength(309), 30u);
    m_map.reset();
    restore();
  };
  for (const Path& path : paths) {
    int steps = runKillMatrix(
        [&] {
          if (open(4) == JEX_S_OK) path.run(this);
        },
        [&](int step) { check(path, step); });
    EXPECT_GT(steps, 3) << path.name;
    for (int step = 1; step <= steps; ++step) {
      JexSteps::arm(step, JexSteps::kFail);
      if (open(4) == JEX_S_OK) path.run(this);
      JexSteps::arm(0, JexSteps::kNone);
      m_map.reset();
      check(path, step);
    }
  }
}

// A group keeps its changes off the files until its end; meanwhile the map
// reads them back through the journal's group (a cache of four entries:
// most reads go to the records) or from memory (a small map rewritten
// whole, which the group takes past its cache), its iterator sees them,
// and a group dropped or lost leaves the map as it was. A small map that
// the group outgrew goes incremental once the group landed.
TEST_F(SyncMap, AGroupLandsAtItsEndAndIsReadBackBeforeThat) {
  struct Case {
    const char* name;
    unsigned long capacity;
    bool small;
  };
  for (const Case& c : {Case{"incremental", 4, false}, Case{"small map outgrown", 16, true}}) {
    for (bool land : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (land ? ", landed" : ", dropped"));
      m_map.reset();
      fs::remove_all(HostPath("Home"));
      fs::create_directories(HostPath("Home"));
      ASSERT_EQ(open(c.capacity, c.small), JEX_S_OK);
      for (long id = 301; id <= 310; ++id) ASSERT_EQ(add(id), JEX_S_OK);
      ASSERT_EQ(items()->isFullRewriteMode(), c.small);
      const std::string before = file("map.bin");
      m_map->beginGroup();
      for (long id = 311; id <= 400; ++id) ASSERT_EQ(add(id), JEX_S_OK);
      ASSERT_EQ(changeKey(305, 20), JEX_S_OK);
      ASSERT_EQ(changeKey(303, 40), JEX_S_OK);
      EXPECT_EQ(file("map.bin"), before);
      for (long id = 301; id <= 400; ++id)
        EXPECT_EQ(keyLength(id), id == 305 ? 20u : id == 303 ? 40u : 8u) << id;
      JexIterator<JexSyncMapItem*>* it = m_map->getMapIterator();
      size_t seen = 0;
      JexSyncMapItem* item = nullptr;
      while (it->getNext(&item)) ++seen;
      it->release();
      EXPECT_EQ(seen, 100u);
      ASSERT_EQ(m_map->endGroup(land), JEX_S_OK);
      EXPECT_EQ(m_map->hasItem(400), land);
      EXPECT_EQ(keyLength(305), land ? 20u : 8u);
      EXPECT_EQ(items()->isFullRewriteMode(), c.small && !land);
      ASSERT_EQ(open(c.capacity, c.small), JEX_S_OK);
      EXPECT_EQ(items()->getRecordCount(), land ? 100u : 10u);
      EXPECT_EQ(m_map->hasItem(350), land);
      EXPECT_EQ(keyLength(303), land ? 40u : 8u);
      EXPECT_EQ(items()->isFullRewriteMode(), c.small && !land);
      EXPECT_FALSE(exists("idix2.bin"));
    }
  }
}

// A stop or a failing write at every step of a group's changes and of its
// landing: after a stop the restarted map holds the group whole or not at
// all; after a failure it holds exactly what the running map said (an item
// whose own step failed is refused alone, a failed end loses the group),
// and its indexes agree.
TEST_F(SyncMap, AGroupLandsWholeOrNotAtAStopOrFailureAtEveryStep) {
  ASSERT_EQ(open(4), JEX_S_OK);
  for (long id = 301; id <= 310; ++id) ASSERT_EQ(add(id), JEX_S_OK);
  m_map.reset();
  save();
  auto group = [](SyncMap* t) {
    t->m_map->beginGroup();
    for (long id = 311; id <= 340; ++id) t->add(id);
    t->changeKey(305, 20);
    t->changeKey(303, 40);
    return t->m_map->endGroup();
  };
  // What the map holds of the group: the added entries and whether the
  // three changes are in, checked against both indexes.
  auto state = [&](int step) {
    std::string held;
    for (long id = 311; id <= 340; ++id) held += m_map->hasItem(id) ? '+' : '-';
    for (long id : {303L, 305L}) {
      size_t length = keyLength(id);
      EXPECT_TRUE(length == 8 || length == (id == 303 ? 40u : 20u)) << step << " id " << id;
      held += length == 8 ? '-' : '+';
    }
    for (long id = 311; id <= 340; ++id)
      if (m_map->hasItem(id)) EXPECT_EQ(keyLength(id), 8u) << step << " id " << id;
    return held;
  };
  const std::string none(32, '-'), all(32, '+');
  auto stillUsable = [&](int step) {
    ASSERT_EQ(changeKey(309, 30), JEX_S_OK) << step;
    ASSERT_EQ(open(4), JEX_S_OK);
    EXPECT_EQ(keyLength(309), 30u);
    m_map.reset();
    restore();
  };
  int steps = runKillMatrix([&] { if (open(4) == JEX_S_OK) group(this); },
                            [&](int step) {
                              ASSERT_EQ(open(4), JEX_S_OK) << step;
                              std::string held = state(step);
                              EXPECT_TRUE(held == none || held == all) << "step " << step << ": " << held;
                              stillUsable(step);
                            });
  EXPECT_GT(steps, 3);
  for (int step = 1; step <= steps; ++step) {
    ASSERT_EQ(open(4), JEX_S_OK);
    JexSteps::arm(step, JexSteps::kFail);
    JexResult r = group(this);
    JexSteps::arm(0, JexSteps::kNone);
    const std::string running = state(step);
    if (JexFailed(r)) EXPECT_EQ(running, none) << step;
    else EXPECT_EQ(running.substr(1), all.substr(1)) << step;
    ASSERT_EQ(open(4), JEX_S_OK);
    EXPECT_EQ(state(step), running) << "restarted, step " << step;
    stillUsable(step);
  }
}
