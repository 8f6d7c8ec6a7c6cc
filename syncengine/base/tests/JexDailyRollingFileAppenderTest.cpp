// Daily rolling file appenders on real files with a hand-set clock: dated
// backup names, roll-over at the first event in both open modes, size
// roll-over, pruning, the zipped archive, and a failed roll-over that keeps
// the current log.

#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JexCryptoTestSupport.h"
#include "JexDailyRollingFileAppender.h"
#include "JexLayout.h"
#include "JexLogger.h"
#include "qeltest/QelTest.h"

namespace {

// Drives real log files under a temporary host root while the time comes from a field the test
// sets. The template puts that clock, a fixed log path and a plain newline on either appender, so
// the plain and the zipping kind run under the same conditions. A test prepares files, sets the
// limits, logs events and moves the clock between them; roll-overs happen inside logging, and the
// directory listing and file contents show the outcome.
template <class Base>
class ClockedAppender : public Base {
 public:
  ClockedAppender() { this->setFile(u"/Home/logs/jex.log"); }
  // Tests assign to this directly, and the next event sees the new time.
  JexDateTime clock = JexDateTime(2011, 5, 17, 10, 0, 0, 0);
  JexAbstractFile* createFileObject() override { return JexAbstractFile::instantiate(this->getFile()); }
  const char* getLineSeparator() override { return "\n"; }

 protected:
  JexDateTime currentTime() override { return clock; }
};

typedef ClockedAppender<JexDailyRollingFileAppender> PlainAppender;
typedef ClockedAppender<JexZippedDailyRollingFileAppender> ZippedAppender;

class RollingTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as HostPath depends on the root it prepares.
    qeltest::HostRootTest::SetUp();
    runCommand("mkdir -p '" + HostPath("Home/logs") + "'");
  }
  // Directory order is arbitrary, so the names are sorted to be comparable with a fixed list.
  // Hidden entries and the two dot entries are left out.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    if (DIR* d = opendir(HostPath("Home/logs").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A missing file reads as an empty string.
  std::string read(const std::string& name) {
    std::ifstream in(HostPath("Home/logs/" + name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the file. The optional date sets its modification time, from which the appender works
  // out the day an existing log belongs to.
  void write(const std::string& name, const std::string& text, const char* touchDate = nullptr) {
    std::ofstream(HostPath("Home/logs/" + name), std::ios::binary) << text;
    if (touchDate) runCommand(std::string("touch -d '") + touchDate + "' '" + HostPath("Home/logs/" + name) + "'");
  }
  template <class A>
  void log(A* appender, const char* message) {
    JexLogEvent event(JEX_LOG_INFO, 0, "test", message);
    appender->logEvent(&event);
  }
};

TEST_F(RollingTest, DayChangeAndSameDayNames) {
  PlainAppender* appender = new PlainAppender();
  // -1 lifts the age limit, so backups stay whatever their date.
  appender->setMaxBackupFileAge(-1);
  log(appender, "first");
  appender->clock = JexDateTime(2011, 5, 18, 0, 5, 0, 0);
  log(appender, "second");
  // The backup carries the day its events were logged, not the day of the roll-over.
  EXPECT_EQ(files(), (std::vector<std::string>{"jex 2011-05-17.log", "jex.log"}));
  EXPECT_EQ(read("jex 2011-05-17.log"), "\xEF\xBB\xBF" "first\n");
  // The new file opens with the byte order mark and a notice; the event that caused the roll-over
  // comes after both.
  EXPECT_EQ(read("jex.log"), "\xEF\xBB\xBF" "The previous log file was successfully rolled.\nsecond\n");
  // Without a time in the name, the 17th is already taken, so the backup gets a number. With the
  // second argument true, the time 13:45:10 is added instead.
  EXPECT_EQ(appender->rollOver(JexDateTime(2011, 5, 17, 9, 0, 0, 0), false, nullptr, false), JEX_S_OK);
  EXPECT_EQ(appender->rollOver(JexDateTime(2011, 5, 17, 13, 45, 10, 0), true, nullptr, false), JEX_S_OK);
  EXPECT_EQ(files(), (std::vector<std::string>{"jex 2011-05-17 (#2).log", "jex 2011-05-17 13.45.10.log", "jex 2011-05-17.log", "jex.log"}));
  // A clock set back a day rolls nothing.
  appender->clock = JexDateTime(2011, 5, 16, 12, 0, 0, 0);
  log(appender, "back");
  EXPECT_EQ(files().size(), 4u);
  appender->release();
}

TEST_F(RollingTest, FirstEventRollsAnOldFile) {
  // Last changed the day before the clock's date, so append mode does not continue it: the first
  // event moves it to a backup named after the 16th.
  write("jex.log", "yesterday\n", "2011-05-16 08:00");
  PlainAppender* appender = new PlainAppender();
  appender->setMaxBackupFileAge(-1);
  appender->setAppend(true);
  log(appender, "today");
  EXPECT_EQ(files(), (std::vector<std::string>{"jex 2011-05-16.log", "jex.log"}));
  appender->release();

  // Modified today: appended to.
  write("jex.log", "\xEF\xBB\xBF" "earlier\n", "2011-05-17 08:00");
  PlainAppender* again = new PlainAppender();
  again->setAppend(true);
  again->setMaxBackupFileAge(-1);
  log(again, "later");
  // The file was changed on the clock's own day, so it goes on without a second byte order mark
  // and without a notice.
  EXPECT_EQ(read("jex.log"), "\xEF\xBB\xBF" "earlier\nlater\n");
  again->release();

  // Without append, an existing file is always rolled, with its time.
  PlainAppender* fresh = new PlainAppender();
  fresh->setMaxBackupFileAge(-1);
  runCommand("touch -d '2011-05-17 09:30:15' '" + HostPath("Home/logs/jex.log") + "'");
  log(fresh, "new");
  EXPECT_NE(std::find(files().begin(), files().end(), "jex 2011-05-17 09.30.15.log"), files().end());
  fresh->release();
}

TEST_F(RollingTest, SizeRollOverAndPruning) {
  // These two get the real current time as their modification time, so only the date in the name
  // can make the first one old: 16 days against 2 for the other.
  write("jex 2011-05-01.log", std::string(100, 'a'));
  write("jex 2011-05-15.log", std::string(100, 'b'));
  write("jex notes.log", "no date", "2011-05-16 12:00");
  write("other.txt", "kept");
  PlainAppender* appender = new PlainAppender();
  // Lifts the limit on total size, so that age alone decides what is pruned at first.
  appender->setMaxBackupFileTotalSizes(-1);
  appender->setMaxFileSize(40);
  // Forty digits, a newline and the 3-byte mark make 44 bytes, over the limit of 40. The size
  // takes effect at the next event, which rolls the file before it is written.
  log(appender, "0123456789012345678901234567890123456789");
  log(appender, "next");  // over 40 bytes: rolled with the time, old backups pruned
  std::vector<std::string> names = files();
  EXPECT_EQ(std::count(names.begin(), names.end(), "jex 2011-05-01.log"), 0);  // older than 3 days
  EXPECT_EQ(std::count(names.begin(), names.end(), "jex 2011-05-15.log"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "other.txt"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "jex 2011-05-17 10.00.00.log"), 1);
  // Setting the limit prunes at once, without waiting for an event. The undated "jex notes.log"
  // goes as well, since it matches the log's name and extension; the current log and other.txt
  // stay.
  appender->setMaxBackupFileTotalSizes(0);  // keeps nothing
  EXPECT_EQ(files(), (std::vector<std::string>{"jex.log", "other.txt"}));
  appender->release();
}

TEST_F(RollingTest, ZippedBackupsGoIntoTheArchive) {
  ZippedAppender* appender = new ZippedAppender();
  // The archive takes the log's path with its extension replaced.
  EXPECT_EQ(narrow(appender->getZipName()), "/Home/logs/jex.zip");
  log(appender, "day one");
  appender->clock = JexDateTime(2011, 5, 18, 0, 1, 0, 0);
  log(appender, "day two");
  // The dated backup exists only as an entry in the archive, not as a file beside it.
  EXPECT_EQ(files(), (std::vector<std::string>{"jex.log", "jex.zip"}));
  std::string test = runCommand("unzip -t '" + HostPath("Home/logs/jex.zip") + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  // The entry name is the one a plain backup would have, and its bytes include the byte order
  // mark.
  EXPECT_EQ(runCommand("unzip -p '" + HostPath("Home/logs/jex.zip") + "' 'jex 2011-05-17.log'"), "\xEF\xBB\xBF" "day one\n");
  appender->release();

  // An empty log file at a day change: only the notice, no new entry.
  runCommand("rm -f '" + HostPath("Home/logs/jex.zip") + "'");
  write("jex.log", "", "2011-05-18 08:00");
  ZippedAppender* empty = new ZippedAppender();
  empty->setAppend(true);
  empty->clock = JexDateTime(2011, 5, 19, 0, 1, 0, 0);
  log(empty, "x");
  // With nothing to store, no archive is created, though the notice is still written.
  EXPECT_EQ(files(), (std::vector<std::string>{"jex.log"}));
  EXPECT_EQ(read("jex.log"), "\xEF\xBB\xBF" "The previous log file was successfully rolled.\nx\n");
  empty->release();
  ZippedAppender bare;
  bare.setFile(u"/Home/logs/jexlog");
  // A log name without an extension simply gets .zip added.
  EXPECT_EQ(narrow(bare.getZipName()), "/Home/logs/jexlog.zip");
}

TEST_F(RollingTest, FailedRollOverKeepsTheCurrentLog) {
  // A backup name longer than the host allows cannot be made.
  std::string longName(244, 'n');
  PlainAppender* appender = new PlainAppender();
  // The log's own name has 244 + 4 = 248 characters and fits a usual limit of 255; the backup adds
  // 11 for the date and reaches 259.
  appender->setFile((u"/Home/logs/" + std::u16string(longName.begin(), longName.end()) + u".log").c_str());
  appender->setMaxBackupFileAge(-1);
  log(appender, "before");
  appender->clock = JexDateTime(2011, 5, 18, 0, 1, 0, 0);
  log(appender, "after");
  std::string text = read(longName + ".log");
  // Old text, error notice and new event all end up in the same file, so a failed roll-over loses
  // no events.
  EXPECT_NE(text.find("before\n"), std::string::npos);
  EXPECT_NE(text.find("Rolling the previous log file failed . Error: "), std::string::npos) << text;
  EXPECT_NE(text.find("after\n"), std::string::npos);
  // No partly made backup is left behind.
  EXPECT_EQ(files().size(), 1u);
  appender->release();
}

}  // namespace
