// The engine's log on the host: level choice, the log file with its buffer
// and the roll-over limits.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <regex>
#include <string>

#include "JexDwmDailyRollingFileAppender.h"
#include "JexDwmLogging.h"
#include "JexDwmLoggingFile.h"
#include "JexLogger.h"
#include "JexTimer.h"
#include "Qel/Base/Log.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/QelTest.h"

namespace {
// Creates the engine's logger in a fresh host root, writes lines through JexLogger and reads the
// results back from the log file, the platform log or the archive. Lines go from a named logger to
// the root logger's appenders, which are found by name; the file appender's buffering and size
// limits are also tested on their own. The logger is shared by the whole process, so each test
// that creates it relies on TearDown to destroy it.
class JexDwmLoggingTest : public qeltest::HostRootTest {
 protected:
  // The logger goes first, while the host root that holds its file is still set up; a logger left
  // over would also carry its appenders into the next test.
  void TearDown() override {
    JexDwmLogging::destroyLogger();
    HostRootTest::TearDown();
  }
};
}  // namespace

// The values do not rise with the amount of output: 0 leaves only fatal errors, 1 and 2 give
// trace, and 3 gives debug, as does 7, a value beyond it.
TEST(JexDwmLoggingLevel, FollowsThePlatformDebugValue) {
  const struct {
    int value;
    uint8_t level;
  } cases[] = {{0, JEX_LOG_FATAL_ERROR}, {1, JEX_LOG_TRACE}, {2, JEX_LOG_TRACE}, {3, JEX_LOG_DEBUG}, {7, JEX_LOG_DEBUG}};
  for (const auto& c : cases) EXPECT_EQ(JexDwmLogging::levelForDebugValue(c.value), c.level) << c.value;
}

TEST_F(JexDwmLoggingTest, LinesReachTheOwnerOnlyLogFileAtOnce) {
  // Has to be set before createLogger, which takes the level from it: "3" gives debug, so the
  // trace line below must be missing.
  Qel::Host::DeviceProfile::Set("runtime.debug_level", "3");
  ASSERT_EQ(JexDwmLogging::createLogger(10240, false), JEX_S_OK);
  JexLogger* root = JexLogger::getRootLogger();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getLevel(), JEX_LOG_DEBUG);
  ASSERT_NE(root->getAppender(u"FileAppender"), nullptr);
  ASSERT_NE(root->getAppender(u"DWMAppLogAppender"), nullptr);
  JexLogger::getLogger("plat.dwm")->info("hello %d", 7);
  JexLogger::getLogger("plat.dwm")->trace("not at debug level");
  std::string log = ReadFile("Home/logs/jex.log");
  // The file is read without a flush, although a buffer of 10240 bytes was asked for: these short
  // lines must not wait in it.
  EXPECT_NE(log.find("log initialized. logbufferSize=10240, zipLogs=0\r\n"), std::string::npos);
  // The tag is padded to 12 characters, here 8 letters and 4 spaces, and lines end in CR LF.
  EXPECT_NE(log.find("[plat.dwm    ] hello 7\r\n"), std::string::npos);
  EXPECT_EQ(log.find("not at debug level"), std::string::npos);
  struct stat info;
  ASSERT_EQ(stat(HostPath("Home/logs/jex.log").c_str(), &info), 0);
  // The mask leaves only the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The terminal copy (the platform log) gets plain lines - time, level,
// [tag], text - of info level and above; the timer's per-tick lines are
// debug lines, kept in the engine's own file only.
TEST_F(JexDwmLoggingTest, TerminalCopyHasPlainLinesWithoutDebugOnes) {
  ASSERT_EQ(JexDwmLogging::createLogger(0, false), JEX_S_OK);
  JexLogger::getLogger("plat.dwm")->info("hello %d", 7);
  JexLogger::getLogger("plat.dwm")->debug("a debug line");
  // The timer needs a running main loop. Starting it is enough to produce its debug line, so it is
  // cancelled at once.
  EXPECT_EQ(qeltest::RunOnMainLoop([] {
              std::unique_ptr<JexTimer> timer(JexTimer::newTimer());
              ASSERT_NE(timer, nullptr);
              timer->startTimer(50);
              timer->cancelTimer();
            }),
            E_SUCCESS);
  std::string copy = qeltest::RunShell("cat '" + Qel::Base::GetLogFilePath() + "'");
  std::smatch line;
  // Group 2 takes the whole line around "hello 7", so the full match below also fails on extra
  // text before or after the expected form.
  ASSERT_TRUE(std::regex_search(copy, line, std::regex(R"((^|\n)(.*hello 7)(\n|$))"))) << copy;
  EXPECT_TRUE(std::regex_match(line[2].str(), std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d:\d{3} INFO \[plat\.dwm\] hello 7)")))
      << line[2];
  EXPECT_EQ(copy.find("jexlog"), std::string::npos);
  EXPECT_EQ(copy.find("a debug line"), std::string::npos);
  EXPECT_EQ(copy.find("Timer::Start"), std::string::npos);
  std::string own = ReadFile("Home/logs/jex.log");
  EXPECT_NE(own.find("a debug line"), std::string::npos);
  EXPECT_NE(own.find("Timer::Start(50) returns 0"), std::string::npos);
}

TEST_F(JexDwmLoggingTest, BufferGathersSmallWritesAndPassesLargeOnes) {
  JexDwmLoggingFile file(u"/Home/buffered.txt", 8);
  ASSERT_TRUE(file.create(1, 3, 0));
  // 3 bytes fit into the capacity of 8, so write reports them as written while the file on disk is
  // still empty.
  EXPECT_EQ(file.write(reinterpret_cast<const uint8_t*>("abc"), 3), 3);
  EXPECT_TRUE(file.hasBufferedData());
  EXPECT_EQ(ReadFile("Home/buffered.txt"), "");
  // A write of at least the capacity goes straight through, after the
  // waiting bytes.
  EXPECT_EQ(file.write(reinterpret_cast<const uint8_t*>("0123456789"), 10), 10);
  EXPECT_FALSE(file.hasBufferedData());
  EXPECT_EQ(ReadFile("Home/buffered.txt"), "abc0123456789");
  file.write(reinterpret_cast<const uint8_t*>("xy"), 2);
  EXPECT_EQ(file.flush(), JEX_S_OK);
  EXPECT_EQ(ReadFile("Home/buffered.txt"), "abc0123456789xy");
  // Capacity 0 turns buffering off: even a single byte goes to the file at once.
  file.setBufferSize(0);
  EXPECT_EQ(file.getCapacity(), 0u);
  file.write(reinterpret_cast<const uint8_t*>("!"), 1);
  EXPECT_FALSE(file.hasBufferedData());
  EXPECT_EQ(ReadFile("Home/buffered.txt"), "abc0123456789xy!");
}

TEST_F(JexDwmLoggingTest, MaxFileSizeRaisesTheKeptTotalOnlyWhenNeeded) {
  JexDwmDailyRollingFileAppender appender(0, false);
  EXPECT_EQ(appender.getMaxBackupFileTotalSizes(), 5242880);
  appender.setMaxFileSize(1000000);
  EXPECT_EQ(appender.getMaxBackupFileTotalSizes(), 5242880);
  // The kept total must hold at least two full files: 2 x 3000000 = 6000000 exceeds the default
  // 5242880, while 2 x 1000000 above does not and leaves it alone.
  appender.setMaxFileSize(3000000);
  EXPECT_EQ(appender.getMaxBackupFileTotalSizes(), 6000000);
  EXPECT_TRUE(appender.getRolledZipPackageName().equals(JexString(u"/Home/logs/jex.zip")));
}

TEST_F(JexDwmLoggingTest, RollOverBeforeSendingLogsMovesTheFileIntoTheArchive) {
  // The second argument turns the archive on.
  ASSERT_EQ(JexDwmLogging::createLogger(0, true), JEX_S_OK);
  JexLogger::getLogger("plat.dwm")->info("before the roll-over");
  auto* appender = dynamic_cast<JexDwmDailyRollingFileAppender*>(JexLogger::getRootLogger()->getAppender(u"FileAppender"));
  ASSERT_NE(appender, nullptr);
  EXPECT_EQ(appender->rollOverBeforeSendLogs(), JEX_S_OK);
  // The appender stays usable after the roll-over and goes on in a new jex.log.
  JexLogger::getLogger("plat.dwm")->info("after the roll-over");
  EXPECT_EQ(ReadFile("Home/logs/jex.log").find("before the roll-over"), std::string::npos);
  EXPECT_NE(ReadFile("Home/logs/jex.log").find("after the roll-over"), std::string::npos);
  // "PK" opens the records of a zip file; the check shows that an archive was written, not what it
  // holds.
  EXPECT_NE(ReadFile("Home/logs/jex.zip").find("PK"), std::string::npos);
}
