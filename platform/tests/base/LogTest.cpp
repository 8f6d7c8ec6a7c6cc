/*
 * Checks the log by writing entries and reading back the file they end up in. The file's path
 * comes from the host root and the application id, both of which can change between entries. The
 * tests cover the line layout, the format rules, the cut of long entries and writing from several
 * threads. Because the root and id are shared by the whole process, the fixture sets them anew
 * before each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Base/Log.h"
#include "Qel/Host/HostEnvironment.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a literal.
        char pattern[] = "/tmp/qel_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_EQ(Qel::Host::SetHostRoot(root_), E_SUCCESS);
        // The id holds a parent path and a space on purpose, to show how it is turned into a file
        // name.
        Qel::Host::SetAppId(Qel::Base::String(u"../Evil App"));
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Asks for the path at each call, so it reads the file that belongs to the root and id now in
    // force.
    std::string ReadLog() {
        std::ifstream in(Qel::Base::GetLogFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root_;
};

TEST_F(LogTest, WritesFunctionLineAndTextToTheAppFile) {
    const mchar wide[] = u"w\u00E9";
    // The first two arguments supply the function and line of the entry. The text mixes UTF-8 for
    // %s with 16-bit text for %ls, and both must come out as UTF-8.
    __App_info("MyForm::OnInit", 42, "loaded %d items from %s as %ls, 100%%", 3, "caf\xC3\xA9", wide);
    AppLogException("failed %S", wide);
    std::string path = Qel::Base::GetLogFilePath();
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "Log");
    // The leading dot, the slash and the space each become an underscore, while the second dot
    // stays.
    EXPECT_EQ(std::filesystem::path(path).filename(), "_._Evil_App.log");   // the id cannot leave the folder
    std::string log = ReadLog();
    EXPECT_NE(log.find("MyForm::OnInit(42) loaded 3 items from caf\xC3\xA9 as w\xC3\xA9, 100%\n"), std::string::npos);
    EXPECT_NE(log.find(") [EXCEPTION] failed w\xC3\xA9\n"), std::string::npos);
    EXPECT_NE(log.find("WritesFunctionLineAndTextToTheAppFile"), std::string::npos);
    // The function by its qualified name, without return type or parameters.
    EXPECT_NE(log.find("LogTest_WritesFunctionLineAndTextToTheAppFile_Test::TestBody("), std::string::npos);
    EXPECT_EQ(log.find("virtual"), std::string::npos);
    EXPECT_EQ(log.find("()("), std::string::npos);
}

// Four threads write 50 entries each, so 200 whole lines must come out. The run of 200 x at the
// end of each entry makes a line broken by another thread show up in the tail or in the count.
TEST_F(LogTest, ConcurrentLinesDoNotInterleave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // The temporary string lives to the end of the full expression, so its pointer is
            // valid throughout the call.
            for (int i = 0; i < 50; ++i) AppLogDebug("thread %d entry %d %s", t, i, std::string(200, 'x').c_str());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::istringstream lines(ReadLog());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_NE(line.find("[DEBUG] thread "), std::string::npos);
        EXPECT_EQ(line.substr(line.size() - 200), std::string(200, 'x'));
    }
    EXPECT_EQ(count, 200);
}

TEST_F(LogTest, LongEntriesAreCut) {
    std::string longText(10000, 'y');
    __App_info("f", 1, "%s", longText.c_str());
    std::string log = ReadLog();
    // The cut at 4096 applies to the message alone; the "f(1) " in front and the line end come on
    // top of it.
    EXPECT_EQ(log, "f(1) " + std::string(4096, 'y') + "\n");
}

// Lines of plain ASCII are formatted straight into 8-bit text, others
// through 16-bit text: both as String::Format's rules say, field widths and
// the cut counting characters (16-bit units), not bytes.
TEST_F(LogTest, FieldsAndTheCutCountCharactersWhateverTheText) {
    const mchar wide[] = u"\u00E9t\u00E9";
    const std::string y4095(4095, 'y');
    __App_info("f", 1, "[%5s|%-4d|%x]", "ab", 7, 255);
    // The character takes two bytes but counts as one, so a width of 4 adds three spaces.
    __App_info("f", 2, "[%-4s]", "\xC3\xA9");
    __App_info("f", 3, "[%5ls]", wide);
    __App_info("f", 4, "[%c%c]", 'a', 0xE9);
    __App_info("f", 5, "caf\xC3\xA9 %d", 5);
    // A byte that is not valid UTF-8 is replaced by U+FFFD, which is EF BF BD in the file.
    __App_info("f", 6, "bad \xFF byte");
    // 4095 letters and one accented letter make 4096 characters in 4097 bytes. The accented letter
    // stays whole and the z is cut; cutting by bytes would split it.
    __App_info("f", 7, "%s", (y4095 + "\xC3\xA9z").c_str());
    // An entry of exactly 4096 characters keeps its last one, while the next entry has 4097 and
    // loses the second z.
    __App_info("f", 8, "%s", std::string(4096, 'y').c_str());
    __App_info("f", 9, "%s%s", y4095.c_str(), "zz");
    const std::string expected[] = {
        "f(1) [   ab|7   |ff]",
        "f(2) [\xC3\xA9   ]",
        "f(3) [  \xC3\xA9t\xC3\xA9]",
        "f(4) [a\xC3\xA9]",
        "f(5) caf\xC3\xA9 5",
        "f(6) bad \xEF\xBF\xBD byte",
        "f(7) " + y4095 + "\xC3\xA9",
        "f(8) " + y4095 + "y",
        "f(9) " + y4095 + "z",
    };
    std::istringstream lines(ReadLog());
    std::string line;
    for (const std::string& want : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, want);
    }
    // Nothing may follow the nine entries, so no cut text has run on into a line of its own.
    EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(LogTest, LinesFollowTheRootAndTheAppIdSetSince) {
    __App_info("f", 1, "first");
    // The path is taken before the id changes, as later calls return the new file's path.
    const std::string first = Qel::Base::GetLogFilePath();
    Qel::Host::SetAppId(Qel::Base::String(u"Other"));
    __App_info("f", 2, "second");
    const std::string second = Qel::Base::GetLogFilePath();
    char pattern[] = "/tmp/qel_log_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string otherRoot = pattern;
    ASSERT_EQ(Qel::Host::SetHostRoot(otherRoot), E_SUCCESS);
    __App_info("f", 3, "third");
    const std::string third = Qel::Base::GetLogFilePath();
    // ReadLog follows the current path, so a reader that takes a path is needed for the earlier
    // files.
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read(first), "f(1) first\n");
    EXPECT_EQ(std::filesystem::path(second).filename(), "Other.log");
    EXPECT_EQ(read(second), "f(2) second\n");
    EXPECT_EQ(third, otherRoot + "/Log/Other.log");
    EXPECT_EQ(read(third), "f(3) third\n");
    // TearDown removes root_, which still names the first folder, so the second one is removed
    // here.
    std::filesystem::remove_all(otherRoot);
}

}  // namespace
