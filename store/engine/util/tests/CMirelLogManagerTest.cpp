#include <thread>
#include <vector>

#include "UtilTestRoot.h"

#include "util/CMirelLogManager.h"
#include "util/CMirelProfiler.h"

class LogManagerTest : public UtilTestRoot {
protected:
    // Everything written to the log file so far.
    std::string LogText() const { return ReadFile(Narrow(log.GetLogFilePath()).substr(1)); }

    CMirelLogManager log;
};

TEST_F(LogManagerTest, LinesCarryFunctionNameLineAndFormattedArguments)
{
    log.StartLogManager();
    ASSERT_FALSE(log.GetLogFilePath().IsEmpty());
    MIString wide("wide");
    int local = 0;
    log.WriteLog("result CMirelUtil::Construct()", 356, "[MIRELUTIL]LogManager is constructed.");
    log.WriteLog("static CMirelUtil* CMirelUtil::GetInstance()", 7, "plain");
    log.WriteLog("CMirelUtil::CMirelUtil()", 9, "from a constructor");
    log.WriteLog("void A::B(int)", 1, "[MIRELENG][Interface]Xml request >> tId = 0x%x, fId = 0x%x", 10, 255);
    log.WriteLog("void A::B(int)", 2, "[MIRELENG]Observer 0x%p has aleady subscribed!! %d", &local, 42);
    log.WriteLog("void A::B(int)", 3, "s=%s S=%S ls=%ls d=%d i=%i u=%u c=%c", "narrow", wide.GetPointer(),
                 wide.GetPointer(), -3, 4, 5u, 'z');
    log.WriteLog("void A::B(int)", 4, "f=%f lld=%lld then %d", 1.5, 1234567890123LL, 6);
    log.WriteLog("void A::B(int)", 5, "width %02d kept, next %d", 3, 8);
    log.WriteLog("void A::B(int)", 9, "star %.*s kept, next %d", 2, "abc", 9);
    log.WriteLog("void A::B(int)", 6, "ends in %");
    log.WriteLog("void A::B(int)", 7, "100%% sure %d", 1);
    log.WriteLog("void A::B(int)", 8, "line end\n");
    log.EndLogManager();

    std::string expected =
        "----- Start of Log File -----\n"
        "CMirelUtil::Construct (356) > [MIRELUTIL]LogManager is constructed.\n"
        "CMirelUtil::GetInstance (7) > plain\n"
        "A::B (1) > [MIRELENG][Interface]Xml request >> tId = 0xa, fId = 0xff\n"
        "A::B (2) > [MIRELENG]Observer 0x%p has aleady subscribed!! 42\n"
        "A::B (3) > s=narrow S=wide ls=wide d=-3 i=4 u=5 c=z\n"
        "A::B (4) > f=1.500000 lld=1234567890123 then 6\n"
        "A::B (5) > width %02d kept, next 8\n"
        "A::B (9) > star %.*s kept, next 9\n"
        "A::B (6) > ends in %\n"
        "A::B (7) > 100% sure 1\n"
        "A::B (8) > line end\n\n"
        "----- End of Log File -----\n";
    EXPECT_EQ(LogText(), expected);
    EXPECT_GE(CountInLog("[LogManager]unsupported dataType:p"), 1);
}

TEST_F(LogManagerTest, BufferIsWrittenOutOnlyWhenFull)
{
    log.StartLogManager();
    std::string piece(200, 'x');
    log.WriteLog("void A::B()", 1, "%s", piece.c_str());
    EXPECT_EQ(LogText(), "");   // still in the buffer
    // Each line is about 212 characters: about 1450 fill the buffer.
    for (int i = 0; i < 1500; ++i) log.WriteLog("void A::B()", 1, "%s", piece.c_str());
    std::string written = LogText();
    EXPECT_EQ(written.rfind("----- Start of Log File -----\n", 0), 0u);
    EXPECT_GT(written.size(), 250000u);
    EXPECT_LT(written.size(), 307200u * 2);
    log.EndLogManager();
    std::string all = LogText();
    std::size_t lines = 0;
    for (char c : all) lines += c == '\n';
    EXPECT_EQ(lines, 1501u + 2u);
}

TEST_F(LogManagerTest, TwoThreadsNeverInterleaveLines)
{
    log.StartLogManager();
    auto writer = [this](const char* tag) {
        for (int i = 0; i < 500; ++i) log.WriteLog("void T::Run()", i, "%s-%d", tag, i);
    };
    std::thread a(writer, "alpha"), b(writer, "beta");
    a.join();
    b.join();
    log.EndLogManager();
    std::string text = LogText();
    for (int i : {0, 250, 499}) {
        EXPECT_NE(text.find("T::Run (" + std::to_string(i) + ") > alpha-" + std::to_string(i) + "\n"), std::string::npos);
        EXPECT_NE(text.find("T::Run (" + std::to_string(i) + ") > beta-" + std::to_string(i) + "\n"), std::string::npos);
    }
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 1002u);
}

TEST_F(LogManagerTest, WithoutAFileNothingIsWritten)
{
    // The log folder cannot be made: a file stands in its place.
    WriteFile("Home/MirelLog", "not a folder");
    log.StartLogManager();
    EXPECT_TRUE(log.GetLogFilePath().IsEmpty());
    log.WriteLog("void A::B()", 1, "dropped");
    log.EndLogManager();
    EXPECT_EQ(ReadFile("Home/MirelLog"), "not a folder");
    EXPECT_GE(CountInLog("[LogManager] __pLogFile is null"), 1);
}

TEST_F(LogManagerTest, ProfilerWritesItsEntriesInOrder)
{
    CMirelProfiler::EnterFunction("dropped before start");
    CMirelProfiler::StartProfiling();
    CMirelProfiler::EnterFunction("Load");
    CMirelProfiler::TimeStamp("tag", "text");
    CMirelProfiler::EndFunction("Load");
    CMirelProfiler::TerminateProfiling();
    std::string text = ReadFile("Home/ProfileLog0.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
        lines.push_back(text.substr(start, feed - start));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "======== Start profiling ========");
    EXPECT_NE(lines[1].find(">>[ENT_FUNC]Load"), std::string::npos);
    EXPECT_NE(lines[2].find(">>[tag]text"), std::string::npos);
    EXPECT_NE(lines[3].find(">>[END_FUNC]Load"), std::string::npos);
    EXPECT_EQ(lines[4], "======== Terminate profiling ========");
}
