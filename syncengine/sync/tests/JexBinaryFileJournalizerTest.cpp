// The journal over real files: all-or-nothing groups across stops at every
// step, failed steps, a full disk, and the start-up cases.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JexBinaryFileJournalizer.h"
#include "JexKillMatrix.h"
#include "JexRecordedFile.h"
#include "qeltest/QelTest.h"

namespace {
// Runs groups of queued writes against real files under a host root directory and judges them by
// return codes and by the bytes and files left behind. The usual path is open(), queueGroup(),
// commit() and close(), then a read of the data file; recovery is tested by opening again and
// calling applyExistingJournal(). The journal gets a raw pointer to a data file the fixture owns,
// so open() makes the two together and close() drops the journal first. JexSteps lets the later
// tests stop or fail a commit at a chosen step.
class Journal : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    WriteFile("Home/data.bin", "0123456789abcdef");
  }
  // Data file, journal and marker all count steps.
  void open() {
    m_data = std::make_unique<JexStepFile>(u"/Home/data.bin");
    // A fatal assertion here leaves only open(), not the calling test, and m_journal is then not
    // set up.
    ASSERT_TRUE(m_data->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1));
    m_journal = std::make_unique<JexBinaryFileJournalizer>(new JexStepFile(u"/Home/journal.bin"),
                                                           new JexStepFile(u"/Home/journal_tmp.bin"), false);
    m_journal->addAssociatedDataFile(m_data.get(), 1);
  }
  void queueGroup() {
    ASSERT_EQ(m_journal->addWriteOperation(1, 0, reinterpret_cast<const unsigned char*>("AB"), 2), JEX_S_OK);
    // The writes touch both ends of the 16-byte file (14 + 2 = 16), so a half-applied group such
    // as "AB23456789abcdef" matches neither kOld nor kNew.
    ASSERT_EQ(m_journal->addWriteOperation(1, 14, reinterpret_cast<const unsigned char*>("YZ"), 2), JEX_S_OK);
  }
  void close() {
    m_journal.reset();
    m_data.reset();
  }
  // Opening is the whole check, so an empty file counts as present, as the marker in StartUpCases
  // is.
  bool exists(const char* name) { return std::ifstream(HostPath(name)).good(); }
  void writeBytes(const char* name, const std::string& bytes) { WriteFile(name, bytes); }

  // Declared before m_journal so that it is destroyed after it when a test ends without close().
  std::unique_ptr<JexStepFile> m_data;
  std::unique_ptr<JexBinaryFileJournalizer> m_journal;
};

const std::string kOld = "0123456789abcdef";
const std::string kNew = "AB23456789abcdYZ";

// Most significant byte first: 14 becomes 00 00 00 0E. The list constructor keeps the zero bytes.
std::string be32(uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
}  // namespace

TEST_F(Journal, CommitAppliesTheGroupAndRemovesTheJournal) {
  open();
  queueGroup();
  EXPECT_EQ(m_journal->commit(), JEX_S_OK);
  EXPECT_EQ(m_journal->queuedOperations(), 0u);
  close();
  EXPECT_EQ(ReadFile("Home/data.bin"), kNew);
  EXPECT_FALSE(exists("Home/journal.bin"));
  EXPECT_FALSE(exists("Home/journal_tmp.bin"));
  open();
  EXPECT_EQ(m_journal->commit(), JEX_S_OK);  // nothing queued
  EXPECT_EQ(m_journal->applyExistingJournal(), JEX_S_NOTHING_TO_DO);
}

// A power loss keeps only what reached the storage: each step is synced
// before the next one relies on it (the marker before the journal, the
// whole journal before the data file, the data file before the journal
// goes, its deletion before anything else is written).
TEST_F(Journal, EachStepIsOnTheStorageBeforeTheNextBegins) {
  // One log for all three files, so that the order between files can be compared too.
  std::vector<std::string> log;
  JexRecordedFile data(u"/Home/data.bin", "data", log);
  ASSERT_TRUE(data.open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1));
  {
    JexBinaryFileJournalizer journal(new JexRecordedFile(u"/Home/journal.bin", "journal", log),
                                     new JexRecordedFile(u"/Home/journal_tmp.bin", "marker", log), false);
    journal.addAssociatedDataFile(&data, 1);
    ASSERT_EQ(journal.addWriteOperation(1, 0, reinterpret_cast<const unsigned char*>("AB"), 2), JEX_S_OK);
    ASSERT_EQ(journal.addWriteOperation(1, 14, reinterpret_cast<const unsigned char*>("YZ"), 2), JEX_S_OK);
    ASSERT_EQ(journal.commit(), JEX_S_OK);
  }
  // The marker goes only once the journal is synced, so a journal without a marker can be taken as
  // whole.
  const std::vector<std::string> expected = {
      "create marker", "sync folder", "create journal", "write journal", "sync journal", "delete marker",
      "sync folder",   "write data",  "sync data",      "delete journal", "sync folder"};
  EXPECT_EQ(log, expected);
  data.close();
  EXPECT_EQ(ReadFile("Home/data.bin"), kNew);
}

// Writes that continue one another land as one; the order of the queue
// still decides where writes overlap, in each data file.
TEST_F(Journal, RunsOfWritesKeepTheQueueOrder) {
  WriteFile("Home/other.bin", "------");
  open();
  std::unique_ptr<JexStepFile> other(new JexStepFile(u"/Home/other.bin"));
  ASSERT_TRUE(other->open(0, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1));
  m_journal->addAssociatedDataFile(other.get(), 2);
  struct Write {
    unsigned long file, offset;
    const char* bytes;
  };
  // In file 1, "Q" at 5 replaces the "d" queued earlier, "gh" at 7 replaces the "f", the empty
  // write changes nothing, and "!" at 16 lengthens the file to 17 bytes.
  const Write writes[] = {{1, 2, "ab"}, {1, 4, "cd"}, {2, 0, "xy"}, {1, 6, "ef"}, {1, 5, "Q"},
                          {1, 7, ""},   {1, 7, "gh"}, {2, 2, "zz"}, {1, 16, "!"}};
  for (const Write& w : writes)
    ASSERT_EQ(m_journal->addWriteOperation(w.file, w.offset, reinterpret_cast<const unsigned char*>(w.bytes),
                                           std::char_traits<char>::length(w.bytes)),
              JEX_S_OK);
  ASSERT_EQ(m_journal->commit(), JEX_S_OK);
  other.reset();
  close();
  EXPECT_EQ(ReadFile("Home/data.bin"), "01abcQegh9abcdef!");
  EXPECT_EQ(ReadFile("Home/other.bin"), "xyzz--");
}

TEST_F(Journal, StartUpCases) {
  struct Case {
    const char* name;
    std::string journal;
    bool marker;
    JexResult result;
    std::string data;
    bool journalKept;
  };
  // A count, then file, offset, length and bytes for each write: 4 + 2 * (12 + 2) = 32 bytes.
  std::string complete = be32(2) + be32(1) + be32(0) + be32(2) + "AB" + be32(1) + be32(14) + be32(2) + "YZ";
  // A marker means the journal was still being written, so it is dropped unread. A journal that
  // ends early is dropped as well, but a readable one naming an unregistered file is refused and
  // kept.
  const Case cases[] = {
      {"complete", complete, false, JEX_S_OK, kNew, false},
      {"beside its marker", complete, true, JEX_S_NOTHING_TO_DO, kOld, false},
      {"empty", "", false, JEX_S_OK, kOld, false},
      {"cut in the data", complete.substr(0, complete.size() - 1), false, JEX_E_END_OF_STREAM, kOld, false},
      {"unknown file", be32(1) + be32(7) + be32(0) + be32(1) + "X", false, JEX_E_PERSISTENCE_CORRUPTED, kOld, true},
  };
  for (const Case& c : cases) {
    WriteFile("Home/data.bin", kOld);
    writeBytes("Home/journal.bin", c.journal);
    if (c.marker) WriteFile("Home/journal_tmp.bin", "");
    open();
    JexResult r = m_journal->applyExistingJournal();
    close();
    // Success codes must match exactly; where a failure is expected, any failure code will do.
    EXPECT_EQ(r == c.result || (JexFailed(c.result) && JexFailed(r)), true) << c.name << std::hex << r;
    EXPECT_EQ(ReadFile("Home/data.bin"), c.data) << c.name;
    EXPECT_EQ(exists("Home/journal.bin"), c.journalKept) << c.name;
    EXPECT_FALSE(exists("Home/journal_tmp.bin")) << c.name;
    std::remove(HostPath("Home/journal.bin").c_str());
  }
}

TEST_F(Journal, DuplicateIdentifierIsRefused) {
  open();
  JexStepFile other(u"/Home/other.bin");
  m_journal->addAssociatedDataFile(&other, 1);  // logged, ignored
  queueGroup();
  EXPECT_EQ(m_journal->commit(), JEX_S_OK);
  close();
  EXPECT_EQ(ReadFile("Home/data.bin"), kNew);
}

TEST_F(Journal, DiscardDropsOnlyThatFile) {
  open();
  queueGroup();
  // Nothing is queued for file 2, so both writes to file 1 must remain.
  m_journal->discardOperations(2);
  EXPECT_EQ(m_journal->queuedOperations(), 2u);
  m_journal->discardOperations(1);
  EXPECT_EQ(m_journal->queuedOperations(), 0u);
}

TEST_F(Journal, KillAtEveryStepIsAllOrNothing) {
  int steps = runKillMatrix(
      [&] {
        open();
        queueGroup();
        m_journal->commit();
      },
      [&](int step) {
        // Disarmed first, or the recovery itself could be stopped.
        JexSteps::arm(0, JexSteps::kNone);
        open();
        JexResult r = m_journal->applyExistingJournal();
        EXPECT_TRUE(JexSucceeded(r)) << step;
        close();
        std::string data = ReadFile("Home/data.bin");
        EXPECT_TRUE(data == kOld || data == kNew) << step << " " << data;
        EXPECT_FALSE(exists("Home/journal.bin")) << step;
        EXPECT_FALSE(exists("Home/journal_tmp.bin")) << step;
        WriteFile("Home/data.bin", kOld);
      });
  // Guards against a matrix that passes because hardly any steps were counted.
  EXPECT_GE(steps, 6);
}

TEST_F(Journal, FailedStepKeepsWhatWasCommitted) {
  // Has no bound of its own: it ends after the first pass in which commit() finishes before the
  // armed step.
  for (int step = 1;; ++step) {
    WriteFile("Home/data.bin", kOld);
    open();
    queueGroup();
    JexSteps::arm(step, JexSteps::kFail);
    JexResult r = m_journal->commit();
    bool reached = JexSteps::count() >= step;
    JexSteps::arm(0, JexSteps::kNone);
    // Read while the files are still open: success must mean the data is already written, not left
    // for close().
    if (JexSucceeded(r)) EXPECT_EQ(ReadFile("Home/data.bin"), kNew) << step;
    // The next commit (or start) replays a kept journal first.
    ASSERT_EQ(m_journal->addWriteOperation(1, 4, reinterpret_cast<const unsigned char*>("!"), 1), JEX_S_OK);
    // Uses the same journal object, so a failed commit must not block later ones. Offset 4 lies
    // outside both writes of the group, which lets "!" be checked and then undone before the
    // comparison with kOld and kNew.
    EXPECT_EQ(m_journal->commit(), JEX_S_OK) << step;
    close();
    open();
    EXPECT_TRUE(JexSucceeded(m_journal->applyExistingJournal())) << step;
    close();
    std::string data = ReadFile("Home/data.bin");
    EXPECT_EQ(data[4], '!') << step;
    data[4] = '4';
    EXPECT_TRUE(data == kOld || data == kNew) << step << " " << data;
    if (JexSucceeded(r)) EXPECT_EQ(data, kNew) << step;
    EXPECT_FALSE(exists("Home/journal.bin")) << step;
    if (!reached) break;
  }
}

TEST_F(Journal, FullDiskNeverTouchesTheDataFile) {
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; when ignored, the
  // write fails with an error instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  // Each limit from 0 to 31 is short of the 32 bytes this group's journal needs.
  for (rlim_t cut = 0; cut < 32; ++cut) {
    WriteFile("Home/data.bin", kOld);
    open();
    queueGroup();
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = cut;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    JexResult r = m_journal->commit();
    setrlimit(RLIMIT_FSIZE, &saved);
    close();
    EXPECT_TRUE(JexFailed(r)) << cut;
    open();
    // A cut or empty journal left without its marker would give another result here, as
    // StartUpCases shows.
    EXPECT_EQ(m_journal->applyExistingJournal(), JEX_S_NOTHING_TO_DO) << cut;
    close();
    EXPECT_EQ(ReadFile("Home/data.bin"), kOld) << cut;
  }
  std::signal(SIGXFSZ, previous);
}
