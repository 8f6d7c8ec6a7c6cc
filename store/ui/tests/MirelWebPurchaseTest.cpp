// A store client started by a web-purchase push: the processing form, the
// product's details and download address from the store server, the
// download handed to the download agent, and the end of the application;
// and what the helper refuses: another account, a message of another kind.

#include <string>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"

#include "Qel/App/AppManager.h"
#include "Qel/Messaging/PushManager.h"

using Qel::Base::String;

namespace {

// Drives a push-started purchase from the injected message to the end of the client. The fixture's
// tests adjust the account, replies or installed packages first, then inject kPush and launch
// through RunToItsEnd, whose launch arguments carry the same text. The outcome is read from two
// records: the requests the store server got, and the datagrams the download agent got.
const char* const kPush = "{requestType=webotadl&productID=P-9&accountName=buyer@example.com}";

// The GUID holds "/" and ":", which the helper replaces, so the agent is expected to receive
// g_9_x.oap. The version is the field that AnInstalledSameVersionIsNotDownloadedAgain matches in
// packages.txt.
std::string Detail(const std::string& version)
{
    return MirelShellTest::Reply("productDetail", {{"productID", "P-9"},
                                                   {"productName", "Trail Map"},
                                                   {"GUID", "g/9:x"},
                                                   {"contentType", "application"},
                                                   {"loadType", "1"},
                                                   {"version", version},
                                                   {"realContentsSize", "2048"},
                                                   {"productImgUrl", "http://img.example/p9.png"}});
}

bool AgentGot(const QelPeer::DownloadAgentPeer& agent, const std::u16string& text)
{
    // The text is searched for as raw UTF-16 bytes, two per unit, so "P-9" becomes six bytes. The
    // explicit length matters because ASCII characters have a zero byte that would end a C string
    // early.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    // A match must lie within one datagram; text split over two is not found.
    for (const std::string& datagram : agent.Received())
        if (datagram.find(bytes) != std::string::npos) return true;
    return false;
}

}  // namespace

class MirelWebPurchaseTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        SetSetting(16, server.Url("/store"));
        // Equals accountName in kPush; a different login leads to the refusal tested further down.
        SetProfile("account.login_id", "buyer@example.com");
        SetProfile("account.password", "secret");
        Qel::App::AppManager::GetInstance()->SetRunning(String(MirelViewManager::DRAVIK_APP_ID), true);
        SetReplyText("productDetail", Detail("1.0"));
        SetReplyText("downloadEx", Reply("downloadEx", {{"downloadUri", "http://dl.example/p9.oap"}}));
    }
    void TearDown() override
    {
        // The helper is shared through a static instance, so it is removed here to keep its state
        // out of the next test.
        CMirelWebOTAHelper::RemoveInstance();
        MirelShellTest::TearDown();
    }
    // Runs the push-started store client until it ends by itself.
    bool RunToItsEnd(const std::function<void()>& whileRunning = [] {})
    {
        // Stays false when the client is still running after the 15-second wait, which fails the
        // caller's EXPECT_TRUE.
        bool ended = false;
        RunStore([&] {
            EXPECT_EQ(TopFormId(), 1060);
            whileRunning();
            ended = WaitForTheEnd(std::chrono::milliseconds(15000));
        }, {"qel.launch.NORMAL", "qel.operation.MAIN", kPush});
        return ended;
    }
};

TEST_F(MirelWebPurchaseTest, APushStartedPurchaseIsDownloadedByTheAgentAndTheStoreEnds)
{
    ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(kPush)), E_SUCCESS);
    EXPECT_TRUE(RunToItsEnd([&] {
        EXPECT_EQ(CMirelUtil::GetInstance()->Config()->GetStartupMode(), MIREL_START_MODE_WEB_OTA_DOWNLOAD);
        // Waits while the client still runs, so the address must reach the agent before the end is
        // awaited.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p9.oap"); }));
    }));
    std::vector<std::string> functions = Functions();
    // Stops the test here if requests are missing, since the next lines index the vector.
    ASSERT_GE(functions.size(), 2u);
    EXPECT_EQ(functions[0], "productDetail");
    EXPECT_EQ(functions[1], "downloadEx");
    // The app name is the GUID made safe for a file name, with its extension.
    EXPECT_TRUE(AgentGot(*agent, u"g_9_x.oap"));
    EXPECT_TRUE(AgentGot(*agent, u"P-9"));
}

TEST_F(MirelWebPurchaseTest, AnInstalledSameVersionIsNotDownloadedAgain)
{
    // The first and third fields equal the GUID and version of Detail("1.0"), so the product
    // counts as already installed.
    WriteFile("packages.txt", "g/9:x|1|1.0|0\n");
    ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(kPush)), E_SUCCESS);
    EXPECT_TRUE(RunToItsEnd());
    for (const std::string& f : Functions()) EXPECT_NE(f, "downloadEx");
    EXPECT_FALSE(AgentGot(*agent, u"http://dl.example/p9.oap"));
}

TEST_F(MirelWebPurchaseTest, AnotherAccountsPurchaseShowsTheInformationPopupAndOkEnds)
{
    SetProfile("account.login_id", "someone.else@example.com");
    ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(kPush)), E_SUCCESS);
    EXPECT_TRUE(RunToItsEnd([&] {
        // A failed ASSERT leaves only this lambda; RunToItsEnd still goes on to wait for the end.
        ASSERT_TRUE(WaitForPopup(2022));
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* ok = driver.FindByText(String("OK"));
        ASSERT_NE(ok, nullptr);
        driver.Tap(*ok);
    }));
    // The product was dropped: nothing was asked of the store.
    EXPECT_TRUE(Functions().empty());
}

TEST_F(MirelWebPurchaseTest, AFailedProductDetailShowsTheErrorAndDownloadsNothing)
{
    // The return code 4002 is what the popup must show as "(4002)".
    SetReplyText("productDetail", Reply("productDetail", {{"productID", "P-9"}}, 4002));
    ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(kPush)), E_SUCCESS);
    EXPECT_TRUE(RunToItsEnd([&] {
        ASSERT_TRUE(WaitForPopup(2003));
        Qel::Ui::UiDriver driver;
        EXPECT_NE(driver.DumpTree().find("(4002)"), std::string::npos);
        Qel::Ui::Control* ok = driver.FindByText(String("OK"));
        ASSERT_NE(ok, nullptr);
        driver.Tap(*ok);
    }));
    for (const std::string& f : Functions()) EXPECT_NE(f, "downloadEx");
}

TEST(MirelWebOTAHelperTest, AppNamesAreSafeFileNamesWithTheContentTypesExtension)
{
    struct Case { const char* guid; int type; const char* name; };
    // Types 1 and 6 give .wgt, 0 and 11 give .oap, while 5 and 12 add nothing: "a/b:c" with type 5
    // stays "a_b_c".
    for (const Case& c : {Case{"a/b:c", 1, "a_b_c.wgt"}, Case{"a/b:c", 5, "a_b_c"}, Case{"G", 0, "G.oap"},
                          Case{"G", 6, "G.wgt"}, Case{"G", 12, "G"}, Case{"G", 11, "G.oap"}})
        EXPECT_EQ(CMirelWebOTAHelper::AppNameFor(String(c.guid), c.type).ToUtf8(), c.name);
}
