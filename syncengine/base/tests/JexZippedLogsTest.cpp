// The log archive on real files: entries deflated and stored, checked by
// unzip -t and zipinfo, reopened, pruned by name, age and size, and removed
// when nothing is left.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "JexCryptoTestSupport.h"
#include "JexZippedLogs.h"
#include "qeltest/QelTest.h"

namespace {

// Runs JexZippedLogs against real files and lets command line zip tools judge the result. The
// fixture creates Home/logs under the test's host root, and its helpers name the same file in two
// ways: as a host path for streams and tools, and as an engine path for the archive. Tests write
// their inputs first, then add or move them into an archive. The archive has to be closed or
// destroyed before its file is inspected. One further test covers the DOS time conversion and
// needs no files.
class ZippedLogsTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    runCommand("mkdir -p '" + HostPath("Home/logs") + "'");
  }
  // Binary mode keeps the "\r\n" line ends as given, so extracted text can be compared byte for
  // byte. The stream closes on return, so the data is on disk before an archive opens the file.
  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream out(HostPath("Home/logs/" + name), std::ios::binary);
    out << text;
  }
  bool hostExists(const std::string& name) { return std::ifstream(HostPath("Home/logs/" + name)).good(); }
  std::string zipPath() { return HostPath("Home/logs/jex.zip"); }
  // Widens char by char, which is right for ASCII names only.
  JexString engine(const std::string& name) {
    std::string path = "/Home/logs/" + name;
    return JexString(std::u16string(path.begin(), path.end()).c_str());
  }
};

// The text depends on nothing but the line count, so a test can call this again for the expected
// content instead of keeping a copy.
std::string logText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "[05-17-2011 14:03:09:042] [INFO      ] [   transport] line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(ZippedLogsTest, ArchivePassesUnzipAndReopens) {
  writeFile("jex 2011-05-16.log", logText(400));
  writeFile("jex 2011-05-17.log", logText(3));
  {
    std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
    ASSERT_EQ(zip->getStatus(), JEX_S_OK);
    // move takes the source file away once it is archived, while add leaves it in place. A null
    // JexString keeps the file's own name as the entry name. Level 15 shows up as deflated in
    // zipinfo, level 0 as stored.
    EXPECT_EQ(zip->move(engine("jex 2011-05-16.log"), 15, JexString()), JEX_S_OK);
    EXPECT_EQ(zip->add(engine("jex 2011-05-17.log"), 0, JexString(u"stored.log")), JEX_S_OK);
    EXPECT_EQ(zip->fileNumber(), 2);
    // Read before close but compared with the file length after it, so size() has to count in
    // advance whatever close still appends.
    uint32_t expected = zip->size();
    EXPECT_EQ(zip->close(), JEX_S_OK);
    std::ifstream archive(zipPath(), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<uint32_t>(archive.tellg()), expected);
  }
  EXPECT_FALSE(hostExists("jex 2011-05-16.log"));
  EXPECT_TRUE(hostExists("jex 2011-05-17.log"));
  std::string test = runCommand("unzip -t '" + zipPath() + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  std::string info = runCommand("zipinfo '" + zipPath() + "' 2>&1");
  EXPECT_NE(info.find("jex 2011-05-16.log"), std::string::npos) << info;
  EXPECT_NE(info.find("defN"), std::string::npos) << info;
  EXPECT_NE(info.find("stor"), std::string::npos) << info;
  EXPECT_EQ(runCommand("unzip -p '" + zipPath() + "' 'jex 2011-05-16.log'"), logText(400));

  // Reopened: a third entry joins, one is dropped by name.
  writeFile("jex 2011-05-18.log", logText(10));
  std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
  ASSERT_EQ(zip->getStatus(), JEX_S_OK);
  // This is a new object, so the count can only come from the directory read back from disk.
  ASSERT_EQ(zip->fileNumber(), 2);
  EXPECT_EQ(narrow(JexString(zip->getContents().getAt(1))), "stored.log");
  EXPECT_EQ(zip->move(engine("jex 2011-05-18.log"), 15, JexString()), JEX_S_OK);
  uint16_t count = 0;
  EXPECT_EQ(zip->remove(JexString(u"stored.log"), count), JEX_S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(zip->close(), JEX_S_OK);
  test = runCommand("unzip -t '" + zipPath() + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  // zipinfo mode lists bare names in directory order, so dropping the middle entry must leave the
  // other two in the order they were added.
  EXPECT_EQ(runCommand("unzip -Z1 '" + zipPath() + "'"), "jex 2011-05-16.log\njex 2011-05-18.log\n");
}

TEST_F(ZippedLogsTest, PruningAndEmptyArchives) {
  writeFile("a.log", logText(50));
  writeFile("empty.log", "");
  std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
  // An empty file and a missing one fail with different codes, and neither leaves an entry behind:
  // the counts below only add up with two entries.
  EXPECT_EQ(zip->add(engine("empty.log"), 15, JexString()), JEX_E_INVALID_DATA);
  EXPECT_EQ(zip->add(engine("missing.log"), 15, JexString()), JEX_E_FAILED);
  EXPECT_EQ(zip->add(engine("a.log"), 15, JexString()), JEX_S_OK);
  EXPECT_EQ(zip->add(engine("a.log"), 0, JexString(u"b.log")), JEX_S_OK);
  uint16_t count = 0;
  // One byte under the current size is met by dropping a single entry, so the other one has to
  // survive.
  EXPECT_EQ(zip->truncate(zip->size() - 1, count), JEX_S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(zip->fileNumber(), 1);
  EXPECT_EQ(zip->remove(static_cast<uint16_t>(5)), JEX_E_NOT_FOUND);
  // The limit lies 86400000 ms, one day, ahead of now, so an entry made a moment ago counts as
  // old. count is still 1 from truncate and must be set afresh, not added to.
  EXPECT_EQ(zip->removeOld(JexDateTime(JexDateTime::now(true).getValue() + 86400000), count), JEX_S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(zip->close(), JEX_S_OK);
  // With its last entry gone, the archive file is deleted on close.
  EXPECT_FALSE(hostExists("jex.zip"));

  // A file that is no archive: its directory cannot be found.
  writeFile("jex.zip", std::string("PK\5\6", 4) + std::string(18, '\0'));
  // open hands back an object even on failure; the error is in its status.
  std::unique_ptr<JexZippedLogs> broken(JexZippedLogs::open(engine("jex.zip")));
  EXPECT_EQ(broken->getStatus(), JEX_E_NOT_FOUND);
}

TEST_F(ZippedLogsTest, DestroyedUnclosedArchiveStillHasItsDirectory) {
  writeFile("a.log", logText(20));
  {
    // close is left out on purpose: the destructor at the end of this scope must write the
    // directory, without which unzip would report errors.
    std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
    EXPECT_EQ(zip->add(engine("a.log"), 15, JexString()), JEX_S_OK);
  }
  std::string test = runCommand("unzip -t '" + zipPath() + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
}

TEST_F(ZippedLogsTest, TakingOverAnotherArchive) {
  writeFile("a.log", logText(30));
  writeFile("b.log", logText(60));
  {
    std::unique_ptr<JexZippedLogs> other(JexZippedLogs::open(engine("other.zip")));
    EXPECT_EQ(other->add(engine("b.log"), 15, JexString()), JEX_S_OK);
    EXPECT_EQ(other->close(), JEX_S_OK);
  }
  // The copy is made before moveZip consumes other.zip, and serves the second half of the test.
  runCommand("cp '" + HostPath("Home/logs/other.zip") + "' '" + HostPath("Home/logs/spare.zip") + "'");
  std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
  EXPECT_EQ(zip->add(engine("a.log"), 15, JexString()), JEX_S_OK);
  EXPECT_EQ(zip->moveZip(engine("other.zip")), JEX_S_OK);
  // A missing archive counts as success and leaves the two entries alone.
  EXPECT_EQ(zip->moveZip(engine("missing.zip")), JEX_S_OK);
  EXPECT_EQ(zip->fileNumber(), 2);
  EXPECT_EQ(zip->close(), JEX_S_OK);
  EXPECT_FALSE(hostExists("other.zip"));
  std::string test = runCommand("unzip -t '" + zipPath() + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  EXPECT_EQ(runCommand("unzip -p '" + zipPath() + "' b.log"), logText(60));

  // An empty archive simply takes the other one's place.
  std::unique_ptr<JexZippedLogs> fresh(JexZippedLogs::open(engine("fresh.zip")));
  EXPECT_EQ(fresh->moveZip(engine("spare.zip")), JEX_S_OK);
  EXPECT_EQ(fresh->fileNumber(), 1);
  EXPECT_EQ(fresh->close(), JEX_S_OK);
  EXPECT_FALSE(hostExists("spare.zip"));
  EXPECT_EQ(runCommand("unzip -Z1 '" + HostPath("Home/logs/fresh.zip") + "'"), "b.log\n");
}

TEST_F(ZippedLogsTest, LocalHeaderLongerThanTheWorkBufferIsRefused) {
  // One entry whose local header announces 65535 extra bytes.
  std::string local(30, '\0');
  local.replace(0, 4, "PK\3\4");
  // Bytes 28 and 29 of a local header hold the extra field's length, low byte first. That many
  // bytes really follow, so the refusal is due to the length and not to a file cut short.
  local[28] = '\xFF';
  local[29] = '\xFF';
  local += std::string(0xFFFF, '\0');
  std::string central(46, '\0');
  central.replace(0, 4, "PK\1\2");
  std::string end(22, '\0');
  end.replace(0, 4, "PK\5\6");
  // Bytes 8 and 10 give the entry count, 12 the directory's size and 16 its offset. The offset is
  // 30 + 65535 = 65565, or 0x1001D, written as 1D 00 01 00.
  end[8] = end[10] = 1;
  end[12] = 46;
  uint32_t offset = static_cast<uint32_t>(local.size());
  for (int i = 0; i < 4; ++i) end[16 + i] = static_cast<char>(offset >> (8 * i));
  writeFile("jex.zip", local + central + end);
  std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(engine("jex.zip")));
  EXPECT_EQ(zip->getStatus(), JEX_E_INVALID_DATA);
  EXPECT_EQ(zip->fileNumber(), 0);
}

TEST(JexDosTimeTest, RoundTrip) {
  JexDateTime date(2011, 5, 17, 14, 3, 9, 42);
  uint32_t dos = JexDateTime2DosTime(date);
  // The date word is year since 1980, month and day: 31 * 512 + 5 * 32 + 17 = 16049.
  EXPECT_EQ(dos >> 16, uint32_t((2011 - 1980) * 512 + 5 * 32 + 17));
  // Seconds are kept in units of two, so 9 becomes 4 and returns as 8, and the 42 milliseconds are
  // lost.
  EXPECT_EQ(dos & 0xFFFF, uint32_t(14 * 2048 + 3 * 32 + 4));
  EXPECT_EQ(DosTime2JexDateTime(dos).getValue(), JexDateTime(2011, 5, 17, 14, 3, 8, 0).getValue());
}

}  // namespace
