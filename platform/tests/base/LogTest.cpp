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
        char pattern[] = "/tmp/qel_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_EQ(Qel::Host::SetHostRoot(root_), E_SUCCESS);
        Qel::Host::SetAppId(Qel::Base::String(u"../Evil App"));
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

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
    __App_info("MyForm::OnInit", 42, "loaded %d items from %s as %ls, 100%%", 3, "caf\xC3\xA9", wide);
    AppLogException("failed %S", wide);
    std::string path = Qel::Base::GetLogFilePath();
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "Log");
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

TEST_F(LogTest, ConcurrentLinesDoNotInterleave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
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
    EXPECT_EQ(log, "f(1) " + std::string(4096, 'y') + "\n");
}

}  // namespace
