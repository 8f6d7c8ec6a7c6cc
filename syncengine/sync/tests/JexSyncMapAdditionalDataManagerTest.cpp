// The sync map's additional data over real files: id allocation across
// restarts, the deleted-items list, the change count, old and damaged
// files, and stops or failures at every step of a rewrite.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "JexKillMatrix.h"
#include "JexSyncMapAdditionalDataManager.h"
#include "qeltest/QelTest.h"

namespace {
// Runs the additional data manager against real files under a per-test root. Each open() builds a
// fresh manager over the same two paths and initializes it, so a second open() in a test stands
// for a restart and sees just what reached the disk. The tests change state through one manager,
// then judge it through the raw bytes or a reopened one. TearDown drops the manager before the
// base class tears down the root its files live in.
class AdditionalData : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    m_data.reset();
    qeltest::HostRootTest::TearDown();
  }
  JexResult open(unsigned long capacity = 256) {
    m_data = std::make_unique<JexSyncMapAdditionalDataManager>(new JexStepFile(u"/Home/add_data.bin"),
                                                               new JexStepFile(u"/Home/add_data_tmp.bin"),
                                                               0x80000000ul, 0xFFFFFFFFul, capacity, false);
    return m_data->initialize();
  }
  std::string bytes() { return ReadFile("Home/add_data.bin"); }
  bool exists(const char* name) { return std::ifstream(HostPath(name)).good(); }
  static std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

  std::unique_ptr<JexSyncMapAdditionalDataManager> m_data;
};
}  // namespace

TEST_F(AdditionalData, IdsContinueAfterTheReservedBlock) {
  ASSERT_EQ(open(), JEX_S_OK);
  long id = 0;
  for (long expected = 0x80000000l; expected < 0x80000003l; ++expected) {
    ASSERT_EQ(m_data->getNextSyncId(&id), JEX_S_OK);
    EXPECT_EQ(id, expected);
  }
  // The stored id runs ahead of the ids handed out: three were taken, but the file already names
  // the ninth. A restart therefore skips 0x80000003 to 0x80000007 instead of risking a repeat.
  EXPECT_EQ(bytes().substr(1, 4), be32(0x80000008u));
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_data->getNextSyncId(&id), JEX_S_OK);
  EXPECT_EQ(id, 0x80000008l);
  // 1 + 12 + 1024 + 8 = 1045 bytes: all 256 slots are in the file even though nothing was deleted.
  EXPECT_EQ(bytes().size(), 1u + 12 + 4 * 256 + 8);
}

TEST_F(AdditionalData, DeletedListDropsTheOldest) {
  ASSERT_EQ(open(), JEX_S_OK);
  // Starts at -1 so that the 0 expected below must have been written by itemDeleted.
  long dropped = -1;
  for (long id = 1; id <= 256; ++id) {
    ASSERT_EQ(m_data->itemDeleted(id, &dropped), JEX_S_OK);
    EXPECT_EQ(dropped, 0);
  }
  ASSERT_EQ(m_data->itemDeleted(257, &dropped), JEX_S_OK);
  EXPECT_EQ(dropped, 1);
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(m_data->getDeletedCount(), 256u);
  // Index 0 is the newest deletion and the last index the oldest: 257 down to 2, since 1 was
  // displaced.
  EXPECT_EQ(m_data->getDeletedAt(0), 257u);
  EXPECT_EQ(m_data->getDeletedAt(255), 2u);
  // Capacity 0 drops at once.
  m_data = std::make_unique<JexSyncMapAdditionalDataManager>(u"/Home/b.bin", u"/Home/b_tmp.bin", 4097ul, 0x7FFFFFFFul,
                                                             0ul, false);
  ASSERT_EQ(m_data->initialize(), JEX_S_OK);
  ASSERT_EQ(m_data->itemDeleted(9, &dropped), JEX_S_OK);
  EXPECT_EQ(dropped, 9);
}

TEST_F(AdditionalData, ChangeCountWritesOnlyOnChange) {
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_data->setCurDataStoreChangeCount(5), JEX_S_OK);
  ASSERT_EQ(m_data->updateDataStoreChangeCount(), JEX_S_OK);
  // With the file gone, a write would show as the file coming back. The update above took the
  // count from 5 to 6, so setting 6 is no change.
  std::remove(HostPath("Home/add_data.bin").c_str());
  ASSERT_EQ(m_data->setCurDataStoreChangeCount(6), JEX_S_OK);
  EXPECT_FALSE(exists("Home/add_data.bin"));  // same value: nothing written
  ASSERT_EQ(m_data->persistData(), JEX_S_OK);
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(m_data->getDataStoreChangeCount(), 6u);
}

TEST_F(AdditionalData, OldAndDamagedFiles) {
  // Version 1: no change count; rewritten as version 2 at once.
  WriteFile("Home/add_data.bin", std::string(1, '\1') + be32(0x80000010u) + be32(1) + be32(1) + std::string("\x07\0\0\0", 4));
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(bytes()[0], '\2');
  // The slot bytes 07 00 00 00 read as 7, so list entries are stored low byte first, unlike the
  // header words built by be32.
  EXPECT_EQ(m_data->getDeletedAt(0), 7u);
  long id = 0;
  ASSERT_EQ(m_data->getNextSyncId(&id), JEX_S_OK);
  EXPECT_EQ(id, 0x80000010l);
  EXPECT_FALSE(m_data->isFullRefreshRequired());
  const std::string damaged[] = {
      std::string(1, '\2') + be32(0x80000010u) + be32(10001) + be32(10001),  // count too large
      std::string(1, '\3') + be32(1),                                          // unknown version
      std::string(1, '\2') + be32(0x80000010u) + be32(4) + be32(1) + "\1\0",  // cut short
      "",
  };
  for (const std::string& content : damaged) {
    WriteFile("Home/add_data.bin", content);
    ASSERT_EQ(open(), JEX_S_OK);
    EXPECT_TRUE(m_data->isFullRefreshRequired());
    EXPECT_TRUE(exists("Home/add_data.bin.bad"));
    // The damaged file was replaced during the first open, so the refresh request lasts for that
    // one run.
    ASSERT_EQ(open(), JEX_S_OK);  // the next start is clean
    EXPECT_FALSE(m_data->isFullRefreshRequired());
  }
}

TEST_F(AdditionalData, KillAtEveryStepOfARewrite) {
  ASSERT_EQ(open(), JEX_S_OK);
  ASSERT_EQ(m_data->setCurDataStoreChangeCount(1), JEX_S_OK);
  // Closes the file set with count 1 on disk, the state each stopped run starts from.
  m_data.reset();
  int steps = runKillMatrix(
      [&] {
        if (open() != JEX_S_OK) _exit(2);
        m_data->setCurDataStoreChangeCount(2);
      },
      [&](int step) {
        // Disarms first, so the steps of the check itself can't be stopped.
        JexSteps::arm(0, JexSteps::kNone);
        ASSERT_EQ(open(), JEX_S_OK) << step;
        EXPECT_FALSE(m_data->isFullRefreshRequired()) << step;
        uint32_t count = m_data->getDataStoreChangeCount();
        EXPECT_TRUE(count == 1 || count == 2) << step;
        // Puts the count back to 1 for the next round. Left at 2, the next run's set to 2 would be
        // no change and would write nothing to stop.
        ASSERT_EQ(m_data->setCurDataStoreChangeCount(1), JEX_S_OK);
        m_data.reset();
      });
  EXPECT_GE(steps, 4);
}

TEST_F(AdditionalData, FailedStepHandsOutNoIdTwice) {
  for (int step = 1;; ++step) {
    std::remove(HostPath("Home/add_data.bin").c_str());
    ASSERT_EQ(open(), JEX_S_OK);
    long id = 0;
    // Uses up the reserved block, 0x80000000 to 0x80000007, so the next call has to reserve a new
    // one on disk, and that is where the step fails.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(m_data->getNextSyncId(&id), JEX_S_OK);
    JexSteps::arm(step, JexSteps::kFail);
    long failed = 0;
    JexResult r = m_data->getNextSyncId(&failed);
    bool reached = JexSteps::count() >= step;
    JexSteps::arm(0, JexSteps::kNone);
    long next = 0;
    // A failed call must not cost uniqueness: after a restart the next id still lies above the
    // last one handed out. A failure the call can absorb must yield the regular ninth id.
    if (JexFailed(r)) {
      ASSERT_EQ(open(), JEX_S_OK) << step;
      EXPECT_FALSE(m_data->isFullRefreshRequired()) << step;
      ASSERT_EQ(m_data->getNextSyncId(&next), JEX_S_OK) << step;
      EXPECT_GT(next, id) << step;
    } else {
      EXPECT_EQ(failed, 0x80000008l) << step;
    }
    // Ends once the step number exceeds the steps the call takes, so the last pass checks an
    // undisturbed call.
    if (!reached) break;
  }
}
