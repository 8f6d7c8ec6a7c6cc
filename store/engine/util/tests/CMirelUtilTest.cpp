/*
 * Drives the utility singleton against a host root that the fixture rebuilds for every test, and
 * checks return values, files under that root and lines in the platform log. Settings are picked
 * up when the instance is created, so a test that wants another debug level writes the settings
 * file first and calls GetInstance afterwards, with RemoveInstance in between if an instance
 * already exists. The table tests hold one case per row and stream the input into the failure
 * message. The last test needs a running application, because the utility hands user events and
 * observers on to it.
 */
#include <filesystem>
#include <map>
#include <memory>

#include "UtilTestRoot.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelLogManager.h"
#include "util/IMirelEventSubscription.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IList.h"

using Qel::App::AppManager;

class UtilSingletonTest : public UtilTestRoot {};

// The transaction counter belongs to the instance, not to the process: ids run 1, 2, 3, and after
// RemoveInstance the next instance starts at 1 again. Ids are therefore unique only within the
// life of one instance.
TEST_F(UtilSingletonTest, OneInstanceWithCountingTransactionIds)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(CMirelUtil::GetInstance(), util);
    ASSERT_NE(util->Config(), nullptr);
    EXPECT_EQ(util->LogManager(), nullptr);   // debug level 0
    // The text must match the logged message letter for letter, spelling included, or the count is
    // 0.
    EXPECT_GE(CountInLog("[MIRELUTIL]LogManager isn't consturcted."), 1);
    EXPECT_EQ(util->GenerateUniqueTransactionId(), 1);
    EXPECT_EQ(util->GenerateUniqueTransactionId(), 2);
    EXPECT_EQ(util->GenerateUniqueTransactionId(), 3);

    CMirelUtil::RemoveInstance();
    util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->GenerateUniqueTransactionId(), 1);   // a new run counts from 1 again
}

// A failed construction must not leave a half-built instance behind. GetInstance returns null
// while the settings file is gone, and once the file is back the next call builds a new instance
// without a RemoveInstance in between.
TEST_F(UtilSingletonTest, FailedConstructionGivesNullAndIsTriedAgain)
{
    std::filesystem::remove(HostPath("Res/MirelConfig.ini"));
    EXPECT_EQ(CMirelUtil::GetInstance(), nullptr);
    EXPECT_GE(CountInLog("[UXB][UTIL]Fail to create MirelUtil"), 1);
    WriteFile("Res/MirelConfig.ini", Fixture("MirelConfig.ini"));
    EXPECT_NE(CMirelUtil::GetInstance(), nullptr);
}

TEST_F(UtilSingletonTest, DebugLevelThreeStartsTheFileLog)
{
    WriteSettingsWithDebugLevel(3);
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    ASSERT_NE(util->LogManager(), nullptr);
    // The path is the platform's absolute one and starts with "/Home/MirelLog/LogFile_"; the rest
    // of the name is left open, so only the prefix is compared.
    std::string logFile = Narrow(util->LogManager()->GetLogFilePath());
    EXPECT_EQ(logFile.rfind("/Home/MirelLog/LogFile_", 0), 0u) << logFile;
    CMirelUtil::WriteFileLog("void Sample::Run()", 12, "[MIRELUTIL]hello %d", 5);
    // The closing line is expected in the file only after the instance is gone, so the removal has
    // to come before the file is read. The path was copied out earlier because the log manager
    // goes away too.
    CMirelUtil::RemoveInstance();

    // ReadFile takes a path relative to the host root, hence the cut of the leading slash.
    std::string text = ReadFile(logFile.substr(1));
    EXPECT_EQ(text.rfind("----- Start of Log File -----\n", 0), 0u);
    EXPECT_NE(text.find("CMirelUtil::Construct ("), std::string::npos);   // "LogManager is constructed."
    EXPECT_NE(text.find("Sample::Run (12) > [MIRELUTIL]hello 5\n"), std::string::npos);
    EXPECT_NE(text.find("----- End of Log File -----\n"), std::string::npos);
}

// Pins the parser's edge cases. Text without brackets and an empty pair of brackets give null,
// while "{a}" gives a map with no entries, since a piece without "=" is dropped. A piece is split
// at its first "=", so "c=1=2" yields the value "1=2"; an empty key or an empty value is kept, and
// of two equal keys the first wins.
TEST_F(UtilSingletonTest, PushAppDataPairs)
{
    struct Case {
        const char* text;
        bool isNull;
        std::map<std::string, std::string> pairs;
    } cases[] = {
        {"ab", true, {}},
        {"{}", true, {}},
        {"{a}", false, {}},
        {"{a=1&b=&=x&c=1=2}", false, {{"a", "1"}, {"b", ""}, {"", "x"}, {"c", "1=2"}}},
        {"[requestType=WebOTADL]", false, {{"requestType", "WebOTADL"}}},
        {"{k=first&k=second}", false, {{"k", "first"}}},
    };
    for (const Case& c : cases) {
        MIString text(c.text);
        std::unique_ptr<Qel::Base::Collection::HashMap> map(CMirelUtil::GetParsedPushAppData(text));
        if (c.isNull) {
            EXPECT_EQ(map, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(map, nullptr) << c.text;
        EXPECT_EQ(map->GetCount(), static_cast<int>(c.pairs.size())) << c.text;
        for (const auto& pair : c.pairs) {
            auto* value = dynamic_cast<MIString*>(map->GetValue(MIString(pair.first.c_str())));
            ASSERT_NE(value, nullptr) << c.text << " " << pair.first;
            EXPECT_EQ(Narrow(*value), pair.second);
        }
        // The smart pointer frees only the map object; its keys and values have to be released by
        // this call before that.
        map->RemoveAll(true);
    }
}

// Covers two separate ways to compare versions. The conversion takes exactly three parts and
// yields first * 10000 + second + third / 10000, so "2.10.5" becomes 20000 + 10 + 0.0005 =
// 20010.0005. An empty part counts as 0, and a part of four digits is refused. CompareVersions
// works on the text instead and accepts differing numbers of parts.
TEST_F(UtilSingletonTest, VersionsCompareNumericallyPartByPart)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    struct Case {
        const char* version;
        bool ok;
        double value;
    } cases[] = {
        {"1.2.3", true, 10002.0003}, {"2.10.5", true, 20010.0005}, {"1..3", true, 10000.0003},
        {"10.2.3", true, 100002.0003}, {"1.2", false, 0}, {"1.2345.6", false, 0}, {"1.2.3.4", false, 0},
    };
    for (const Case& c : cases) {
        // A value no case produces, so that a failed conversion that still wrote to its output
        // would show.
        double out = -1.0;
        result r = util->ConvertVersionStringToDouble(MIString(c.version), out);
        EXPECT_EQ(r == E_SUCCESS, c.ok) << c.version;
        if (c.ok)
            EXPECT_NEAR(out, c.value, 1e-9) << c.version;
        else
            EXPECT_EQ(out, -1.0) << c.version;   // unchanged
    }
    // As text "1.2.12" sorts before "1.2.3"; as numbers 10002.0012 is greater than 10002.0003.
    double newer = 0, older = 0;
    ASSERT_EQ(util->ConvertVersionStringToDouble(MIString("1.2.12"), newer), E_SUCCESS);
    ASSERT_EQ(util->ConvertVersionStringToDouble(MIString("1.2.3"), older), E_SUCCESS);
    EXPECT_GT(newer, older);

    struct Order {
        const char* left;
        const char* right;
        int sign;
    } orders[] = {
        {"1.2.12", "1.2.3", 1}, {"1.2.3", "1.2.3", 0}, {"1.10", "1.9.9", 1},
        {"2.0", "2.0.0", 0}, {"0.9.1", "1.0", -1}, {"3.1.0.2", "3.1.0.10", -1},
    };
    for (const Order& o : orders) {
        int sign = CMirelUtil::CompareVersions(MIString(o.left), MIString(o.right));
        // Reduces the result to -1, 0 or 1, because only the sign of CompareVersions is relied on.
        // Missing parts count as 0, which makes "2.0" equal to "2.0.0".
        EXPECT_EQ((sign > 0) - (sign < 0), o.sign) << o.left << " vs " << o.right;
    }
}

TEST_F(UtilSingletonTest, PathsAndBytes)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    MIString path("/Home/Temp/a.xml"), folder("/Home/Doc/"), out("old");
    // The old content of the output is replaced, not appended to; the file name comes from the
    // first argument and the folder from the second.
    EXPECT_TRUE(util->ReplaceDirectoryName(path, folder, out));
    EXPECT_EQ(Narrow(out), "/Home/Doc/a.xml");

    MIString nested("/Home/x/y/z");
    EXPECT_TRUE(util->CheckAndCreateDirectory(nested));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("Home/x/y/z")));
    // The second call finds the whole path in place and must still report success.
    EXPECT_TRUE(util->CheckAndCreateDirectory(nested));

    MIString text("/Home/Doc/r.xml");
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(util->StringToByteBufferN(text));
    ASSERT_NE(bytes, nullptr);
    // Compares exactly the 15 characters of the path, so the check doesn't depend on a terminator
    // in the buffer.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->GetPointer()), 15), "/Home/Doc/r.xml");

    MIString id;
    EXPECT_EQ(util->GetDeviceId(id), E_SUCCESS);
    EXPECT_EQ(Narrow(id), "QELHOST0001");
}

// StartDravik launches the agent only while the application manager doesn't report it as running.
// The second call therefore fails, and the launch count stays at 1.
TEST_F(UtilSingletonTest, DownloadAgentStartsOnlyWhenNotRunning)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    MIString agent(CMirelUtil::DRAVIK_APP_ID);
    EXPECT_FALSE(CMirelUtil::IsApplicationRunning(agent));
    EXPECT_EQ(util->StartDravik(), E_SUCCESS);
    ASSERT_EQ(AppManager::GetInstance()->GetLaunches().size(), 1u);
    EXPECT_EQ(Narrow(AppManager::GetInstance()->GetLaunches()[0].appId), "t9vx3hn6pa");

    // The running state is set by hand here, as the test goes on to need an agent that is reported
    // as running.
    AppManager::GetInstance()->SetRunning(agent, true);
    EXPECT_TRUE(CMirelUtil::IsApplicationRunning(agent));
    EXPECT_EQ(util->StartDravik(), E_FAILURE);
    EXPECT_EQ(AppManager::GetInstance()->GetLaunches().size(), 1u);
    EXPECT_GE(CountInLog("[MIRELUTIL]Already Dravik running......"), 1);
}

// Level 0 keeps what is in Home/Doc and level 1 empties it, while Home/Temp is emptied at both.
// The four working folders must exist afterwards in either case.
TEST_F(UtilSingletonTest, EnvironmentKeepsOrEmptiesTheDocumentFolder)
{
    for (int level : {0, 1}) {
        CMirelUtil::RemoveInstance();
        WriteSettingsWithDebugLevel(level);
        WriteFile("Home/Doc/old.xml", "x");
        WriteFile("Home/Temp/t.tmp", "x");
        CMirelUtil* util = CMirelUtil::GetInstance();
        ASSERT_NE(util, nullptr);
        EXPECT_EQ(util->EstabilishMirelEnvironment(), E_SUCCESS);
        EXPECT_EQ(std::filesystem::exists(HostPath("Home/Doc/old.xml")), level == 0) << level;
        EXPECT_FALSE(std::filesystem::exists(HostPath("Home/Temp/t.tmp")));
        for (const char* folder : {"Home/Doc", "Home/Img", "Home/App", "Home/Temp"})
            EXPECT_TRUE(std::filesystem::is_directory(HostPath(folder))) << folder;
        EXPECT_FALSE(util->Config()->GetPredeployEnable());
    }
    // The marker file is empty, so its presence alone switches predeployment on. The instance from
    // the last round is reused, which shows that the marker is looked up on each call and not just
    // at creation.
    WriteFile("Media/Others/PreDeploy.pwd", "");
    EXPECT_EQ(CMirelUtil::GetInstance()->EstabilishMirelEnvironment(), E_SUCCESS);
    EXPECT_TRUE(CMirelUtil::GetInstance()->Config()->GetPredeployEnable());
}

// At level 0 nothing is printed. At level 2 each line that ends in a newline becomes a log line of
// its own, and the content of the password value is replaced by "****". The trailing "c" has no
// newline and is not printed, so the text handed in must end with one for its last line to appear.
TEST_F(UtilSingletonTest, ReplyDocumentsArePrintedLineByLineWithSecretsMasked)
{
    const char* document = "a\n<value name=\"password\">hunter2</value>\nb\nc";
    {
        CMirelUtil* util = CMirelUtil::GetInstance();
        ASSERT_NE(util, nullptr);
        util->DbgPrintMultiLineByteText(reinterpret_cast<const byte*>("level0-line\n"));
        EXPECT_EQ(CountInLog("level0-line"), 0);
    }
    CMirelUtil::RemoveInstance();
    WriteSettingsWithDebugLevel(2);
    CMirelUtil* util = CMirelUtil::GetInstance();
    ASSERT_NE(util, nullptr);
    util->DbgPrintMultiLineByteText(reinterpret_cast<const byte*>(document));
    // Null input must be tolerated without a crash.
    util->DbgPrintMultiLineByteText(nullptr);
    std::string log = PlatformLog();
    EXPECT_NE(log.find(") a\n"), std::string::npos);
    EXPECT_NE(log.find(") b\n"), std::string::npos);
    EXPECT_EQ(log.find(") c"), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_NE(log.find("<value name=\"password\">****</value>"), std::string::npos);
}

// ---- user events through the running application ----

namespace {

// A minimal application that can stand where the utility looks for its event target: it implements
// the subscription interface, counts the subscriptions and keeps the last event id.
class EventApp : public qeltest::TestApplication, public IMirelEventSubscription {
public:
    static Qel::App::Application* Create() { return new EventApp(); }
    void SubscribeEventObserver(CMirelUserEventObserver* observer) override { ++subscribed; }
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override
    {
        received = id;
        // The receiver owns the list and its elements, so both are released here; an event may
        // also come without a list.
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
    }
    int subscribed = 0;
    Qel::Base::RequestId received = 0;
};

}  // namespace

// The utility holds no observers itself: it finds the running application and forwards to it. The
// null observer is enough, because EventApp counts calls without using the pointer.
TEST_F(UtilSingletonTest, UserEventsReachTheApplication)
{
    EXPECT_EQ(qeltest::RunOnMainLoop(&EventApp::Create, [&] {
                  auto* app = dynamic_cast<EventApp*>(Qel::App::Application::GetInstance());
                  ASSERT_NE(app, nullptr);
                  CMirelUtil* util = CMirelUtil::GetInstance();
                  ASSERT_NE(util, nullptr);
                  util->SubscribeEventObserver(nullptr);
                  EXPECT_EQ(app->subscribed, 1);
                  EXPECT_EQ(util->SendUserEvent(0x77, nullptr), E_SUCCESS);
                  // The event arrives through the main loop and not inside SendUserEvent, so the
                  // loop has to run before the id can be checked.
                  EXPECT_TRUE(qeltest::RunLoopUntil([&] { return app->received == 0x77; }));
                  CMirelUtil::RemoveInstance();
              }),
              E_SUCCESS);
}
