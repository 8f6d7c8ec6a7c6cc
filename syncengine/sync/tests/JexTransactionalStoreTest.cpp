// The transactional stores over real files: opening in every state the two
// files can be left in, commits and rollbacks, and stops, failures and a
// full disk at every step of a commit.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexFileUtils.h"
#include "JexKillMatrix.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexTransactionalStore.h"
#include "qeltest/QelTest.h"

namespace {
// Keeps at most one store open, over /Home/store.bin and /Home/store.tmp. The tests use open() as
// a restart: what was not committed is dropped and the state comes from the files again.
class Store : public qeltest::HostRootTest {
 protected:
  // The store goes first, while the root that the base class sets up for its files is still there.
  void TearDown() override {
    close();
    qeltest::HostRootTest::TearDown();
  }
  JexResult open() {
    close();
    JexResult r = createJexTransactionalStore(new JexStepFile(u"/Home/store.bin"), new JexStepFile(u"/Home/store.tmp"),
                                              &m_store);
    return r;
  }
  // Clearing the pointer lets close() run again, as it does in TearDown after a test has closed
  // the store itself. The destroy call then gets null.
  void close() {
    destroyJexTransactionalStore(m_store);
    m_store = nullptr;
  }
  // The cast holds because m_store is filled by createJexTransactionalStore alone. It is needed
  // for hasChanges and isFullRefreshRequired, which the tests ask of the concrete class.
  JexTransactionalStore* store() { return static_cast<JexTransactionalStore*>(m_store); }
  // Gives -1 for a missing key, so the tests store no negative numbers under the keys they read
  // this way.
  int64_t value(const char* key) { return m_store->get(key).isNull() ? -1 : JexLong(m_store->get(key)).getValue(); }
  bool exists(const char* name) { return std::ifstream(HostPath(name)).good(); }
  // Writes a checked file holding the value under the engine path.
  void writeChecked(const char16_t* path, const JexObject& value) {
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path));
    ASSERT_EQ(JexFileUtils::writeToBinaryFile(file.get(), value), JEX_S_OK);
  }
  JexArrayMap mapWith(int64_t a) {
    JexArrayMap map;
    map.put(JexString(u"a"), JexLong(a));
    return map;
  }

  IJexTransactionalStore* m_store = nullptr;
};
}  // namespace

TEST_F(Store, OpeningWithNoFileWritesNothingUntilTheFirstCommit) {
  // A new store costs no write at its start: no file is an empty store.
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_FALSE(exists("Home/store.bin"));
  EXPECT_FALSE(exists("Home/store.tmp"));
  EXPECT_FALSE(store()->hasChanges());
  EXPECT_EQ(value("a"), -1);
  // A second start on an empty directory must not create the file either.
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_FALSE(exists("Home/store.bin"));
  m_store->put("a", JexLong(4));
  ASSERT_EQ(m_store->commit(), JEX_S_OK);
  EXPECT_TRUE(exists("Home/store.bin"));
  EXPECT_FALSE(exists("Home/store.tmp"));
  close();
  // Reads the file without the store, which pins down the format: a checked binary file whose
  // content is a map with string keys.
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(u"/Home/store.bin"));
  JexObject content;
  ASSERT_EQ(JexFileUtils::readFromBinaryFile(file.get(), content), JEX_S_OK);
  ASSERT_EQ(content.getType(), JEX_TYPE_MAP);
  EXPECT_EQ(JexLong(JexArrayMap(content).get(JexString(u"a"))).getValue(), 4);
}

TEST_F(Store, PutCommitRollbackAndReopen) {
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(m_store->put("a", JexLong(1)), JEX_S_OK);
  EXPECT_EQ(m_store->commit(), JEX_S_OK);
  EXPECT_EQ(m_store->put("a", JexLong(2)), JEX_S_OK);
  EXPECT_EQ(m_store->put("b", JexLong(3)), JEX_S_OK);
  EXPECT_EQ(value("a"), 2);
  // Goes back to the last commit: "a" returns from 2 to 1, and "b", which was not yet committed,
  // is gone.
  EXPECT_EQ(m_store->rollback(), JEX_S_OK);
  EXPECT_EQ(value("a"), 1);
  EXPECT_EQ(value("b"), -1);
  EXPECT_EQ(m_store->remove("a"), JEX_S_OK);
  EXPECT_EQ(m_store->put("c", JexLong(4)), JEX_S_OK);
  EXPECT_EQ(m_store->commit(), JEX_S_OK);
  // A second commit and a rollback after it change nothing on disk.
  std::string before = ReadFile("Home/store.bin");
  EXPECT_EQ(m_store->commit(), JEX_S_OK);
  EXPECT_EQ(m_store->rollback(), JEX_S_OK);
  EXPECT_EQ(ReadFile("Home/store.bin"), before);
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_EQ(value("a"), -1);
  EXPECT_EQ(value("c"), 4);
  EXPECT_FALSE(store()->isFullRefreshRequired());
}

// Whether a put after a commit makes the next commit touch the disk: only
// when something changed. A map or text is a shared handle its owner may
// have changed in place, so putting one always counts as a change.
TEST_F(Store, OnlyAChangedValueIsWrittenAgain) {
  JexArrayMap shared = mapWith(1);
  JexString text(u"t");
  struct Case {
    const char* name;
    std::function<void()> change;
    bool writes;
  };
  const Case cases[] = {
      {"the same number", [&] { m_store->put("n", JexLong(5)); }, false},
      {"the same flag", [&] { m_store->put("f", JexBoolean(false)); }, false},
      {"another number", [&] { m_store->put("n", JexLong(6)); }, true},
      {"the same number as another type", [&] { m_store->put("n", JexInteger(5)); }, true},
      {"a number where there was none", [&] { m_store->put("new", JexLong(5)); }, true},
      {"a map changed in place", [&] { shared.put(JexString(u"a"), JexLong(2)); m_store->put("m", shared); }, true},
      {"the same text", [&] { m_store->put("t", text); }, true},
      {"a removal", [&] { m_store->remove("n"); }, true},
  };
  // Each case starts without a file, commits the same four values and then makes its one change,
  // so the steps counted belong to that change.
  for (const Case& c : cases) {
    ASSERT_EQ(open(), JEX_S_OK) << c.name;
    m_store->put("n", JexLong(5));
    m_store->put("f", JexBoolean(false));
    m_store->put("m", shared);
    m_store->put("t", text);
    ASSERT_EQ(m_store->commit(), JEX_S_OK) << c.name;
    c.change();
    // Counts the disk steps of the commit without failing any.
    JexSteps::arm(1 << 30, JexSteps::kFail);
    EXPECT_EQ(m_store->commit(), JEX_S_OK) << c.name;
    // The count is read before the counter is disarmed below. Zero steps means that the commit saw
    // nothing to write.
    EXPECT_EQ(JexSteps::count() > 0, c.writes) << c.name;
    JexSteps::arm(0, JexSteps::kNone);
    close();
    std::remove(HostPath("Home/store.bin").c_str());
  }
}

TEST_F(Store, StreamsInAndOut) {
  ASSERT_EQ(open(), JEX_S_OK);
  JexMemoryBufferInputStream empty(static_cast<const uint8_t*>(nullptr), 0);
  EXPECT_EQ(m_store->put("empty", empty), JEX_S_OK);
  ASSERT_EQ(m_store->get("empty").getType(), JEX_TYPE_BLOB);
  EXPECT_EQ(JexBlob(m_store->get("empty")).getSize(), 0u);
  std::string big(3000, 'x');
  // A different last byte shows up a copy that is cut short or that repeats an earlier part of the
  // buffer.
  big[2999] = 'y';
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(big.data()), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(m_store->put("big", in), JEX_S_OK);
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(m_store->get("big", out), JEX_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount()), big);
  JexDynamicBufferOutputStream none;
  EXPECT_EQ(m_store->get("missing", none), JEX_E_NOT_FOUND);
  m_store->put("n", JexInteger(5));
  JexDynamicBufferOutputStream serialised;
  EXPECT_EQ(m_store->get("n", serialised), JEX_S_OK);
  EXPECT_EQ(serialised.getCount(), 5u);  // type byte and four value bytes
}

TEST_F(Store, OpeningFinishesOrDiscardsAnInterruptedCommit) {
  struct Case {
    const char* name;
    int primary;    // -1 none, -2 damaged, else the value of "a"
    int temporary;  // the same
    int64_t expected;
    bool refresh;
  };
  const Case cases[] = {
      {"primary only", 1, -1, 1, false},
      {"temporary only", -1, 2, 2, false},
      {"both valid: the temporary wins", 1, 2, 2, false},
      {"damaged temporary", 1, -2, 1, false},
      {"damaged primary alone", -2, -1, -1, true},
      {"damaged primary, valid temporary", -2, 2, 2, false},
      {"both damaged", -2, -2, -1, true},
      {"damaged temporary alone: a cut first commit", -1, -2, -1, false},
  };
  // Clears what the last case left, lays out the two files as the table says, and opens twice. The
  // first open has to recover, the second must find nothing left to recover.
  for (const Case& c : cases) {
    std::remove(HostPath("Home/store.bin").c_str());
    std::remove(HostPath("Home/store.tmp").c_str());
    std::remove(HostPath("Home/store.bin.bad").c_str());
    if (c.primary >= 0) writeChecked(u"/Home/store.bin", mapWith(c.primary));
    if (c.temporary >= 0) writeChecked(u"/Home/store.tmp", mapWith(c.temporary));
    // Plain text in place of a file written by writeToBinaryFile, so reading it as a checked file
    // fails.
    if (c.primary == -2) WriteFile("Home/store.bin", "KBIN garbage");
    if (c.temporary == -2) WriteFile("Home/store.tmp", "KBIN cut");
    ASSERT_EQ(open(), JEX_S_OK) << c.name;
    EXPECT_EQ(value("a"), c.expected) << c.name;
    EXPECT_EQ(store()->isFullRefreshRequired(), c.refresh) << c.name;
    // However the temporary file was used, it must be gone after opening, or a later start could
    // take its old content for a newer commit.
    EXPECT_FALSE(exists("Home/store.tmp")) << c.name;
    // Only a store that never held anything has no primary yet.
    EXPECT_EQ(exists("Home/store.bin"), c.expected >= 0 || c.refresh) << c.name;
    // The aside copy goes with the refresh flag. With both files damaged it exists; with a damaged
    // temporary alone nothing committed was lost, so there is neither copy nor flag.
    EXPECT_EQ(exists("Home/store.bin.bad"), c.refresh) << c.name;
    // The next start is clean.
    ASSERT_EQ(open(), JEX_S_OK) << c.name;
    EXPECT_FALSE(store()->isFullRefreshRequired()) << c.name;
  }
}

// The file passes its check, but holds the number 7 instead of a map. It is handled like a damaged
// primary.
TEST_F(Store, ContentThatIsNotAMapIsMovedAside) {
  writeChecked(u"/Home/store.bin", JexLong(7));
  ASSERT_EQ(open(), JEX_S_OK);
  EXPECT_TRUE(store()->isFullRefreshRequired());
  EXPECT_TRUE(exists("Home/store.bin.bad"));
}

TEST_F(Store, KillAtEveryStepOfACommitKeepsACommittedState) {
  ASSERT_EQ(open(), JEX_S_OK);
  m_store->put("a", JexLong(1));
  ASSERT_EQ(m_store->commit(), JEX_S_OK);
  close();
  // The first function is the run to be stopped, the second checks what the stop left behind. The
  // test starts from a committed a = 1, and the run tries to commit a = 2.
  int steps = runKillMatrix(
      [&] {
        if (open() != JEX_S_OK) _exit(2);
        m_store->put("a", JexLong(2));
        m_store->commit();
        close();
      },
      [&](int step) {
        // Disarmed first, so that the recovery and the commit below run without a stop of their
        // own.
        JexSteps::arm(0, JexSteps::kNone);
        ASSERT_EQ(open(), JEX_S_OK) << step;
        EXPECT_FALSE(store()->isFullRefreshRequired()) << step;
        int64_t a = value("a");
        // Both values are right, depending on whether the stop came before or after the new file
        // took its place. A missing value or a refresh would mean a lost commit.
        EXPECT_TRUE(a == 1 || a == 2) << step;
        // Back to the committed first state for the next round.
        m_store->put("a", JexLong(1));
        ASSERT_EQ(m_store->commit(), JEX_S_OK);
        close();
      });
  // The aside file's rename and the rename over the primary, with no
  // delete between them.
  EXPECT_GE(steps, 2);
}

// Here no earlier commit exists, so an empty store (-1) is as good a result as the new value. A
// cut file must not ask for a refresh, since nothing was lost.
TEST_F(Store, KillDuringTheVeryFirstCommit) {
  int steps = runKillMatrix(
      [&] {
        if (open() != JEX_S_OK) _exit(2);
        m_store->put("a", JexLong(1));
        m_store->commit();
        close();
      },
      [&](int step) {
        JexSteps::arm(0, JexSteps::kNone);
        ASSERT_EQ(open(), JEX_S_OK) << step;
        EXPECT_FALSE(store()->isFullRefreshRequired()) << step;
        const int64_t a = value("a");
        EXPECT_TRUE(a == -1 || a == 1) << step;
        close();
        // Without the files the next round is a first commit again.
        std::remove(HostPath("Home/store.bin").c_str());
        std::remove(HostPath("Home/store.tmp").c_str());
      });
  EXPECT_GE(steps, 2);
}

TEST_F(Store, FailedStepKeepsTheStoreDirtyAndRetries) {
  // Fails step 1 of the commit, then step 2, and so on. The loop ends after the round whose commit
  // had fewer steps than the one to be failed, so that the last round runs with no failure at all.
  for (int step = 1;; ++step) {
    ASSERT_EQ(open(), JEX_S_OK);
    m_store->put("a", JexLong(1));
    ASSERT_EQ(m_store->commit(), JEX_S_OK);
    m_store->put("a", JexLong(2));
    JexSteps::arm(step, JexSteps::kFail);
    JexResult r = m_store->commit();
    bool reached = JexSteps::count() >= step;
    JexSteps::arm(0, JexSteps::kNone);
    EXPECT_EQ(value("a"), 2) << step;  // memory keeps the change
    // A failed commit may have stopped before or after the new file was in place, so the reopened
    // store can show 1 or 2. The put brings back the change that reopening may have dropped.
    if (JexFailed(r)) {
      close();
      ASSERT_EQ(open(), JEX_S_OK) << step;  // never refuses to open
      int64_t a = value("a");
      EXPECT_TRUE(a == 1 || a == 2) << step;
      m_store->put("a", JexLong(2));
    }
    EXPECT_EQ(m_store->commit(), JEX_S_OK) << step;
    ASSERT_EQ(open(), JEX_S_OK) << step;
    EXPECT_EQ(value("a"), 2) << step;
    EXPECT_FALSE(store()->isFullRefreshRequired()) << step;
    close();
    if (!reached) break;
  }
}

TEST_F(Store, FullDiskLeavesTheLastCommitReadable) {
  ASSERT_EQ(open(), JEX_S_OK);
  m_store->put("a", JexLong(1));
  ASSERT_EQ(m_store->commit(), JEX_S_OK);
  // A limit on the file size stands in for a full disk: writes beyond it fail.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. Ignored, the signal leaves the write to fail
  // with an error that the commit can return.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  std::string filler(200, 'f');
  for (rlim_t cut = 0;; cut += 7) {
    // Put again in each round, because the reopening below drops what the failed commit did not
    // save.
    m_store->put("a", JexLong(2));
    m_store->put("filler", JexString(filler.c_str(), static_cast<int32_t>(filler.size()), JexStringEncoding::UTF8));
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = cut;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    JexResult r = m_store->commit();
    // Lifted before the checks, so that the limit applies to the commit and not to the reopening.
    setrlimit(RLIMIT_FSIZE, &saved);
    // A cut write leaves nothing beside the store to take the space.
    if (JexFailed(r)) EXPECT_FALSE(exists("Home/store.tmp")) << cut;
    ASSERT_EQ(open(), JEX_S_OK) << cut;
    EXPECT_FALSE(store()->isFullRefreshRequired()) << cut;
    if (JexSucceeded(r)) {
      EXPECT_EQ(value("a"), 2) << cut;
      // The file must hold the 200 bytes of filler, so a success at a limit of 200 or less would
      // be a write error that went unnoticed.
      EXPECT_GT(cut, filler.size()) << cut;
      break;
    }
    EXPECT_EQ(value("a"), 1) << cut;
  }
  std::signal(SIGXFSZ, previous);
}

TEST(MemStore, PendingPutsAndRemovals) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  EXPECT_EQ(createJexMemTransactionalStore(nullptr), JEX_E_INVALID_PARAMETER);
  store->put("a", JexLong(1));
  // The later of two pending operations on a key wins: put then remove leaves nothing, remove then
  // put leaves the value.
  store->remove("a");
  EXPECT_TRUE(store->get("a").isNull());
  store->remove("b");
  store->put("b", JexLong(2));
  EXPECT_FALSE(store->get("b").isNull());
  store->commit();
  store->put("b", JexLong(3));
  store->remove("b");
  EXPECT_TRUE(store->get("b").isNull());
  // Drops the pending put of 3 and the removal together, which brings back the committed 2.
  store->rollback();
  EXPECT_EQ(JexLong(store->get("b")).getValue(), 2);
  destroyJexTransactionalStore(store);
}

TEST(FileStore, NullArguments) {
  IJexTransactionalStore* store = nullptr;
  EXPECT_EQ(createJexTransactionalStore(nullptr, nullptr, &store), JEX_E_INVALID_PARAMETER);
}
