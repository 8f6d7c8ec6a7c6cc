// The sync-id hash index over real files: rebuild sizes, start-up checks,
// simple updates with their marker, lookups through a comparator from the
// file and from the memory cache, and stops in the middle of an update.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexGenericIdHashIndex.h"
#include "JexKillMatrix.h"
#include "JexRecordedFile.h"
#include "qeltest/QelTest.h"

namespace {
// The "map file": position -> sync id; counts the records it reads.
class Records : public JexItemDataComparator {
 public:
  // A position without a record gives no match but still JEX_S_OK, so a wrong candidate is not
  // reported as an error. The key must point to a long, as find() passes it.
  JexResult compareItem(void* key, unsigned long position, bool* matches) override {
    ++reads;
    auto found = byPosition.find(position);
    *matches = found != byPosition.end() && found->second == *static_cast<long*>(key);
    return JEX_S_OK;
  }
  std::map<unsigned long, long> byPosition;
  int reads = 0;
};

// Each test calls open() first, since m_index is null until then. m_records outlives a reopened
// index, just as a map file outlives a restart.
class Index : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    m_index.reset();
    qeltest::HostRootTest::TearDown();
  }
  // Stands for a restart: a new index takes the old one's place and knows only what the files
  // hold. The answer is that of the start-up checks, which tests compare with
  // JEX_E_INDEX_REBUILD_REQUIRED.
  JexResult open() {
    m_index = std::make_unique<JexSyncIdHashIndex>(new JexStepFile(u"/Home/idix.bin"), new JexStepFile(u"/Home/idix2.bin"),
                                                   false, 256ul, static_cast<unsigned short>(512), 12ul);
    return m_index->initialize();
  }
  // Puts id n at position n * 100, so id 42 is at 4200. Needs open() first. Records of earlier
  // calls are not cleared, and a failed ASSERT here leaves only this helper, not the test.
  void rebuild(long count) {
    ASSERT_EQ(m_index->prepareForIndexRebuild(static_cast<unsigned long>(count)), JEX_S_OK);
    for (long id = 1; id <= count; ++id) {
      m_records.byPosition[static_cast<unsigned long>(id * 100)] = id;
      ASSERT_EQ(m_index->addItem(id, static_cast<unsigned long>(id * 100), false), JEX_S_OK);
    }
    ASSERT_EQ(m_index->finalizeIndexRebuild(), JEX_S_OK);
  }
  JexResult find(long id, unsigned long* position) {
    return m_index->getItemDataPosition(id, &m_records, &id, position);
  }
  size_t fileSize() { return ReadFile("Home/idix.bin").size(); }
  bool exists(const char* name) { return std::ifstream(HostPath(name)).good(); }

  Records m_records;
  std::unique_ptr<JexSyncIdHashIndex> m_index;
};
}  // namespace

TEST_F(Index, RebuildSizes) {
  // 0 and 100 ids both end in 1024 bytes, so the size does not follow the count id by id and an
  // empty index still has a full file.
  const std::pair<long, size_t> cases[] = {{0, 1024}, {100, 1024}, {1000, 8192}};
  for (const auto& c : cases) {
    EXPECT_EQ(open(), JEX_E_INDEX_REBUILD_REQUIRED);
    rebuild(c.first);
    EXPECT_EQ(fileSize(), c.second) << c.first;
    EXPECT_FALSE(exists("Home/idix2.bin"));
    // Reopening shows that the finished file passes the start-up checks, and the count below comes
    // from a new index rather than from the one that did the adding.
    EXPECT_EQ(open(), JEX_S_OK) << c.first;
    EXPECT_EQ(m_index->getOccupied(), static_cast<uint32_t>(c.first));
    std::remove(HostPath("Home/idix.bin").c_str());
  }
  open();
  ASSERT_EQ(m_index->prepareForIndexRebuild(2), JEX_S_OK);
  EXPECT_EQ(m_index->addItem(1, 100, false), JEX_S_OK);
  EXPECT_EQ(m_index->addItem(2, 200, false), JEX_S_OK);
  // Two items were announced, so the third is refused: the announced count is a limit, not a hint.
  EXPECT_EQ(m_index->addItem(3, 300, false), JEX_E_INVALID_DATA);
}

TEST_F(Index, StartUpAsksForARebuildWhenInDoubt) {
  const struct {
    const char* name;
    std::string content;
    bool marker;
  } cases[] = {{"odd size", std::string(1022, '\0'), false},
               {"empty", "", false},
               {"marker beside it", std::string(1024, '\0'), true}};
  for (const auto& c : cases) {
    WriteFile("Home/idix.bin", c.content);
    if (c.marker) WriteFile("Home/idix2.bin", "");
    EXPECT_EQ(open(), JEX_E_INDEX_REBUILD_REQUIRED) << c.name;
    // Start-up removes the doubtful files itself, so the rebuild begins with neither an old index
    // nor an old marker.
    EXPECT_FALSE(exists("Home/idix.bin")) << c.name;
    EXPECT_FALSE(exists("Home/idix2.bin")) << c.name;
  }
}

TEST_F(Index, LookupsFromFileAndCache) {
  open();
  rebuild(100);
  ASSERT_EQ(open(), JEX_S_OK);  // fresh cache
  unsigned long position = 0;
  for (long id = 1; id <= 100; ++id) {
    ASSERT_EQ(find(id, &position), JEX_S_OK) << id;
    EXPECT_EQ(position, static_cast<unsigned long>(id * 100));
  }
  long missing = 1000;
  EXPECT_EQ(find(missing, &position), JEX_E_NOT_FOUND);
  // All 100 are cached now: a miss is answered without the file.
  std::remove(HostPath("Home/idix.bin").c_str());
  EXPECT_EQ(find(missing, &position), JEX_E_NOT_FOUND);
  // The file is gone, so this hit comes from memory too.
  EXPECT_EQ(find(42, &position), JEX_S_OK);
}

TEST_F(Index, SimpleUpdates) {
  open();
  rebuild(3);
  ASSERT_EQ(open(), JEX_S_OK);
  // Without a prepared update nothing may be written, even when the call would also finish the
  // update.
  EXPECT_EQ(m_index->addItem(4, 400, true), JEX_E_INVALID_STATE);
  ASSERT_EQ(m_index->prepareForSimpleUpdate(), JEX_S_OK);
  EXPECT_TRUE(exists("Home/idix2.bin"));
  m_records.byPosition[400] = 4;
  ASSERT_EQ(m_index->addItem(4, 400, false), JEX_S_OK);
  m_records.byPosition[500] = 2;
  // Position 200 still has a record for id 2, so the comparator would accept the old entry as
  // well. Finding 500 below therefore shows that the entry was replaced, not added beside the old
  // one.
  ASSERT_EQ(m_index->updateItem(2, 200, 2, 500, false), JEX_S_OK);
  EXPECT_EQ(m_index->removeItem(9, 900, true), JEX_E_NOT_FOUND);
  EXPECT_FALSE(exists("Home/idix2.bin"));  // finish deletes the marker even so
  // Reopened so that the lookups below cannot be answered from the cache of the index that made
  // the changes.
  ASSERT_EQ(open(), JEX_S_OK);
  unsigned long position = 0;
  ASSERT_EQ(find(2, &position), JEX_S_OK);
  EXPECT_EQ(position, 500u);
  ASSERT_EQ(find(4, &position), JEX_S_OK);
  ASSERT_EQ(m_index->prepareForSimpleUpdate(), JEX_S_OK);
  ASSERT_EQ(m_index->updateItem(4, 400, 4, 400, true), JEX_S_OK);  // nothing to do
  EXPECT_FALSE(exists("Home/idix2.bin"));
  ASSERT_EQ(m_index->prepareForSimpleUpdate(), JEX_S_OK);
  EXPECT_EQ(m_index->cancelSimpleUpdate(), JEX_S_OK);
  // The first cancel ended the update, so there is none left to cancel.
  EXPECT_EQ(m_index->cancelSimpleUpdate(), JEX_E_INVALID_STATE);
}

// A power loss keeps only what reached the storage: in a group the marker
// is on the storage before the index is written over, and the index before
// the marker goes.
TEST_F(Index, AGroupSyncsEachStepBeforeTheNext) {
  // The three ids are written through plain step files, so the log below holds the group's steps
  // alone.
  open();
  rebuild(3);
  std::vector<std::string> log;
  m_index = std::make_unique<JexSyncIdHashIndex>(new JexRecordedFile(u"/Home/idix.bin", "index", log),
                                                 new JexRecordedFile(u"/Home/idix2.bin", "marker", log), false, 256ul,
                                                 static_cast<unsigned short>(512), 12ul);
  ASSERT_EQ(m_index->initialize(), JEX_S_OK);
  m_index->beginGroup();
  ASSERT_EQ(m_index->prepareForSimpleUpdate(), JEX_S_OK);
  m_records.byPosition[400] = 4;
  ASSERT_EQ(m_index->addItem(4, 400, true), JEX_S_OK);
  ASSERT_EQ(m_index->endGroup(true), JEX_S_OK);
  // A stop after "sync folder" and before "delete marker" leaves the marker, and the next start
  // rebuilds. No folder sync follows the delete: a marker that comes back costs a rebuild, not a
  // wrong index.
  const std::vector<std::string> expected = {"create marker", "sync folder", "write index", "sync index",
                                             "delete marker"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(exists("Home/idix2.bin"));
  ASSERT_EQ(open(), JEX_S_OK);
  unsigned long position = 0;
  ASSERT_EQ(find(4, &position), JEX_S_OK);
  EXPECT_EQ(position, 400u);
}

TEST_F(Index, AddAtHalfLoadAsksForARebuild) {
  open();
  rebuild(64);  // 4 x 64 = 256 slots
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_index->prepareForSimpleUpdate(), JEX_S_OK);
  // 64 more ids bring the count to 128, half of the 256 slots, and are all still accepted. The
  // next one is refused.
  for (long id = 65; id <= 128; ++id) {
    m_records.byPosition[static_cast<unsigned long>(id * 100)] = id;
    ASSERT_EQ(m_index->addItem(id, static_cast<unsigned long>(id * 100), false), JEX_S_OK) << id;
  }
  EXPECT_EQ(m_index->getOccupied(), 128u);
  std::string before = ReadFile("Home/idix.bin");
  m_records.byPosition[99999] = 999;
  EXPECT_EQ(m_index->addItem(999, 99999, true), JEX_E_INDEX_REBUILD_REQUIRED);
  // The refused add must leave the file byte for byte as it was.
  EXPECT_TRUE(ReadFile("Home/idix.bin") == before);
  unsigned long position = 0;
  EXPECT_EQ(find(999, &position), JEX_S_OK);  // the cache knows it
}

TEST_F(Index, StopInTheMiddleOfAnUpdateMeansARebuild) {
  open();
  rebuild(10);
  // Dropped before the fork, so that each child opens an index of its own.
  m_index.reset();
  runKillMatrix(
      [&] {
        // An exit status other than 0 ends the matrix, so the files must open without a rebuild
        // before each run. The check below sees to that.
        if (open() != JEX_S_OK) _exit(2);
        m_index->prepareForSimpleUpdate();
        m_index->addItem(11, 1100, false);
        m_index->removeItem(3, 300, true);
      },
      [&](int step) {
        JexSteps::arm(0, JexSteps::kNone);
        JexResult r = open();
        // Both answers are right: a stop while the marker exists asks for a rebuild, one before it
        // is made or after it is gone does not.
        if (r == JEX_E_INDEX_REBUILD_REQUIRED) rebuild(10);
        else EXPECT_EQ(r, JEX_S_OK) << step;
        unsigned long position = 0;
        ASSERT_EQ(open(), JEX_S_OK) << step;
        // Ids 3 and 11 are left out because the update changes them, so whether they are found
        // depends on the step.
        for (long id : {1l, 2l, 4l, 10l}) EXPECT_EQ(find(id, &position), JEX_S_OK) << step << " " << id;
        m_index.reset();
        // Back to the same ten ids for the next child, since this one may have added 11 or removed
        // 3.
        std::remove(HostPath("Home/idix.bin").c_str());
        open();
        rebuild(10);
        m_index.reset();
      });
}
