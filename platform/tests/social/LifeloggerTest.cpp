// The life log: four switches kept across objects and in the file, music
// records as JSON lines (read back by python3) and in memory, a log that
// cannot be written.

#include "Qel/Social/Lifelogger.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "qeltest/QelTest.h"

using Qel::Base::String;
using Qel::Social::Lifelogger;

namespace {

// Runs Lifelogger on a host root and checks its effects both through the calls and in the files
// they leave there. The switches belong to a constructed logger and go to lifelog.ini, from which
// a later logger takes them up again. Music logs go to lifelog-music.jsonl and to a record list
// read through static calls, which is shared by the loggers of the process and therefore cleared
// before a test starts.
class LifeloggerTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        Lifelogger::ClearMusicRecords();
    }
};

TEST_F(LifeloggerTest, SwitchesStartOffAndAreKept) {
    // Without Construct a setter refuses with E_INVALID_STATE.
    Lifelogger unconstructed;
    EXPECT_EQ(unconstructed.SetAppUsageLoggingEnabled(true), E_INVALID_STATE);
    {
        Lifelogger logger;
        ASSERT_EQ(logger.Construct(), E_SUCCESS);
        EXPECT_FALSE(logger.IsAppInstallationLoggingEnabled());
        EXPECT_FALSE(logger.IsWebSearchLoggingEnabled());
        ASSERT_EQ(logger.SetAppInstallationLoggingEnabled(true), E_SUCCESS);
        ASSERT_EQ(logger.SetWebSearchLoggingEnabled(true), E_SUCCESS);
        // Turned on and off again, so that the file must show the last value set and not merely
        // that the switch was touched.
        ASSERT_EQ(logger.SetWebSearchLoggingEnabled(false), E_SUCCESS);
        ASSERT_EQ(logger.SetAppUsageLoggingEnabled(true), E_SUCCESS);
    }
    // The first logger has been destroyed by now, so these values can only come from state that
    // outlived it.
    Lifelogger again;
    ASSERT_EQ(again.Construct(), E_SUCCESS);
    EXPECT_TRUE(again.IsAppInstallationLoggingEnabled());
    EXPECT_TRUE(again.IsAppUsageLoggingEnabled());
    EXPECT_FALSE(again.IsWebBrowsingLoggingEnabled());
    EXPECT_FALSE(again.IsWebSearchLoggingEnabled());
    // The whole text is compared: all four switches are written in a fixed order, web_browsing
    // too, although nothing ever set it.
    EXPECT_EQ(ReadFile("lifelog.ini"),
              "# life-log switches\napp_installation=true\napp_usage=true\nweb_browsing=false\nweb_search=false\n");
    struct stat info {};
    ASSERT_EQ(stat(HostPath("lifelog.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LifeloggerTest, EachMusicLogIsOneJsonLineAndOneRecord) {
    Lifelogger logger;
    ASSERT_EQ(logger.Construct(), E_SUCCESS);
    // The quotes here and the line break in the second title need JSON escapes; a raw line break
    // would split one record over two lines and json.loads would fail.
    String artist("Ari \"Q\" Tone"), album("Blue");
    // An empty path and a negative duration are refused before anything is kept: the file and the
    // list below hold just the two good logs.
    EXPECT_EQ(logger.WriteMusicLog("", "t", 1, 1, nullptr, nullptr, nullptr, nullptr), E_INVALID_ARG);
    EXPECT_EQ(logger.WriteMusicLog("/Media/a.mp3", "t", -1, 1, nullptr, nullptr, nullptr, nullptr), E_INVALID_ARG);
    ASSERT_EQ(logger.WriteMusicLog("/Media/Sounds/a.mp3", "Song A", 215, 60, &artist, &album, nullptr, nullptr),
              E_SUCCESS);
    ASSERT_EQ(logger.WriteMusicLog("/Media/Sounds/b.mp3", "Song\nB", 100, 100, nullptr, nullptr, nullptr, nullptr),
              E_SUCCESS);
    // d.get turns a missing artist or album into None, and the time is matched by its form only,
    // since its value changes with each run.
    std::string command = "/usr/bin/python3 -c 'import json,sys,re; [print(repr([d[\"path\"], d[\"title\"], "
                          "d[\"duration\"], d[\"played\"], d.get(\"artist\"), d.get(\"album\"), "
                          "bool(re.fullmatch(\"\\\\d{4}-\\\\d\\\\d-\\\\d\\\\dT[0-9:]{8}Z\", d[\"time\"]))])) "
                          "for d in map(json.loads, open(sys.argv[1]))]' " + HostPath("lifelog-music.jsonl");
    EXPECT_EQ(qeltest::RunShell(command),
              "['/Media/Sounds/a.mp3', 'Song A', 215, 60, 'Ari \"Q\" Tone', 'Blue', True]\n"
              "['/Media/Sounds/b.mp3', 'Song\\nB', 100, 100, None, None, True]");
    auto records = Lifelogger::GetMusicRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].album, "Blue");
    EXPECT_EQ(records[1].playedSec, 100);
}

TEST_F(LifeloggerTest, ALogThatCannotBeWrittenKeepsNoRecord) {
    // A directory at the path makes opening it for writing fail even for root, whom permission
    // bits would not stop.
    ASSERT_EQ(mkdir(HostPath("lifelog-music.jsonl").c_str(), 0700), 0);   // in the way of the file
    Lifelogger logger;
    ASSERT_EQ(logger.Construct(), E_SUCCESS);
    EXPECT_EQ(logger.WriteMusicLog("/Media/a.mp3", "A", 10, 5, nullptr, nullptr, nullptr, nullptr), E_IO);
    EXPECT_TRUE(Lifelogger::GetMusicRecords().empty());
}

}  // namespace
