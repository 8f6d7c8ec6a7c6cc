// Start-up of the application: registry values, splash or content box,
// the account sign-in and what follows it, foreground returns, launch
// kinds, location texts and the debug log.

#include <sys/stat.h>

#include "app/tests/PelagoTestSupport.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Font.h"
#include "app/PelagoEvents.h"

using Qel::Base::String;

TEST_F(PelagoTest, StartUpNormalisesRegistryValues)
{
    struct Case { std::string seed; std::string expectSeed; };
    for (const Case& c : std::vector<Case>{{"100000000", "0"}, {"99999999", "99999999"}, {"-4", "0"}}) {
        SetRegistry("[Integer]\nCATEGORY=3\nCONTENTSEED=" + c.seed + "\n[String]\nPUSHTKN=tok\nSSOUID=  \n");
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
            EXPECT_EQ(app.GetContentSeed(), std::stoi(c.expectSeed));
            EXPECT_EQ(app.GetPreviousPushToken(), String(L"tok"));
            EXPECT_EQ(app.GetPreviousUserId(), String(L"-"));
            EXPECT_TRUE(form.ShowsSplash());
            EXPECT_TRUE(form.GetShowState());
            EXPECT_EQ(form.GetCurrentFormId(), FormMain::kFormNone);
        }), E_SUCCESS);
        std::string reg = Registry();
        EXPECT_NE(reg.find("CATEGORY=0"), std::string::npos) << reg;
        EXPECT_NE(reg.find("CONTENTSEED=" + c.expectSeed + "\n"), std::string::npos) << reg;
        EXPECT_NE(reg.find("SIMICCID=-"), std::string::npos) << reg;
        EXPECT_NE(reg.find("SSOUID=-"), std::string::npos) << reg;
        EXPECT_NE(reg.find("DEVICE_NAME=2.1.0;QH-E1000"), std::string::npos) << reg;
    }
}

TEST_F(PelagoTest, SignInSuccessSwitchesToContentBoxAndStoresUser)
{
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Succeeded");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn() && FormGot(form, 9703); }));
        EXPECT_FALSE(app.IsProgressingNorwendAccountSignIn());
        EXPECT_EQ(form.GetCurrentFormId(), FormMain::kFormContentBox);
        // A first launch of this login leads to the my-account form.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form.GetCurrentFormId() == FormMain::kFormMyaccount; }));
        // Without a profile manager the own profile load fails at once.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return FormGot(form, 9986); }));
        bool first = false;
        EXPECT_EQ(app.IsFirstLaunching(first), E_SUCCESS);
        EXPECT_TRUE(first);
        EXPECT_EQ(app.SetOnceLaunched(), E_SUCCESS);
        EXPECT_EQ(app.IsFirstLaunching(first), E_SUCCESS);
        EXPECT_FALSE(first);
    }), E_SUCCESS);
    std::string reg = Registry();
    EXPECT_NE(reg.find("SSOUID=user-1"), std::string::npos) << reg;
    EXPECT_NE(reg.find("one@example.com:LASTLOGINDATE="), std::string::npos) << reg;
    ASSERT_FALSE(providers.Started().empty());
    EXPECT_EQ(providers.Started()[0].operationId, String(Qel::App::APPCONTROL_OPERATION_SIGNIN));
    EXPECT_TRUE(providers.Started()[0].hasListener);
}

TEST_F(PelagoTest, SignInFailureAsksAndRetries)
{
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Failed");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return FormGot(form, 9702); }));
        ASSERT_EQ(form.MsgBoxes().size(), 1u);
        EXPECT_EQ(form.MsgBoxes()[0].style, 3);
        EXPECT_FALSE(app.IsSignedIn());
        EXPECT_FALSE(app.IsProgressingNorwendAccountSignIn());
        // The user says yes: a new sign-in starts.
        form.SetMsgBoxAnswer(1);
        app.SendUserEvent(PelagoEvent::SignInNorwendAccountFail, nullptr);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form.MsgBoxes().size() >= 3; }));
    }), E_SUCCESS);
}

TEST_F(PelagoTest, MissingSignInControlFails)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form.MsgBoxes().empty(); }));
        EXPECT_FALSE(app.IsSignedIn());
    }), E_SUCCESS);
}

TEST_F(PelagoTest, SaveContentLaunchOpensContentBoxWithoutSplash)
{
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Succeeded");
    ASSERT_EQ(Run(SaveContentLaunch(), [&](Pelago& app, FormMain& form) {
        EXPECT_FALSE(form.ShowsSplash());
        ASSERT_FALSE(form.Switches().empty());
        EXPECT_EQ(form.Switches()[0].formId, FormMain::kFormContentBox);
        // After the sign-in the request comes back and is answered to the caller.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Qel::App::AppManager::GetInstance()->GetSentResults().empty(); }));
        auto sent = Qel::App::AppManager::GetInstance()->GetSentResults();
        EXPECT_EQ(sent[0].callerAppId, String(L"caller.app"));
    }), E_SUCCESS);
}

TEST_F(PelagoTest, AnotherUserSignedInUnregistersFirst)
{
    SetRegistry("[String]\nSSOUID=someone-else\nFACEBOOK_ID=fb\n");
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Succeeded");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Registry().find("FACEBOOK_ID=-") != std::string::npos; }));
    }), E_SUCCESS);
}

TEST_F(PelagoTest, LaunchKinds)
{
    auto list = [](std::vector<std::string> items) {
        auto* l = new Qel::Base::Collection::ArrayList();
        l->Construct(10);
        for (auto& s : items) l->Add(new String(String::FromUtf8(s)));
        return std::unique_ptr<Qel::Base::Collection::ArrayList>(l);
    };
    auto save = list({"caller", "lumora.appcontrol.operation.SAVECONTENT", "a", "b", "c"});
    auto shortSave = list({"caller", "lumora.appcontrol.operation.SAVECONTENT", "a", "b"});
    auto normal = list({"qel.launch.NORMAL", "qel.operation.MAIN"});
    auto other = list({"qel.launch.NORMAL", "qel.operation.OTHER"});
    EXPECT_TRUE(Pelago::IsAppControlCallRequest(save.get()));
    EXPECT_FALSE(Pelago::IsAppControlCallRequest(shortSave.get()));
    EXPECT_FALSE(Pelago::IsAppControlCallRequest(nullptr));
    EXPECT_TRUE(Pelago::IsAppLaunchMormalRequest(normal.get()));
    EXPECT_FALSE(Pelago::IsAppLaunchMormalRequest(other.get()));
    for (auto* l : {save.get(), shortSave.get(), normal.get(), other.get()}) l->RemoveAll(true);

    ASSERT_EQ(Run({"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN", "action=n;x"}, [&](Pelago& app, FormMain&) {
        String text;
        EXPECT_TRUE(app.GetAmbrelPushMsgWithNormalAppLaunch(text));
        EXPECT_EQ(text, String(L"action=n;x"));
    }), E_SUCCESS);
    ASSERT_EQ(Run({"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN", "action=q;x"}, [&](Pelago& app, FormMain&) {
        String text(L"old");
        EXPECT_FALSE(app.GetAmbrelPushMsgWithNormalAppLaunch(text));
        EXPECT_TRUE(text.IsEmpty());
    }), E_SUCCESS);
}

TEST(PelagoText, ReadLocationAndAddress)
{
    struct Case { const wchar_t* text; bool ok; double lat; double lon; const wchar_t* address; };
    const Case cases[] = {
        {L"{37.5,127.0}Seoul street 1", true, 37.5, 127.0, L"Seoul street 1"},
        {L"  {-1.25, 2}  ", true, -1.25, 2, L""},
        {L"37.5,127.0 Seoul", false, 0, 0, L""},
        {L"{37.5 127.0}x", false, 0, 0, L""},
        {L"{37.5}1,2", false, 0, 0, L""},
        {L"{a,b}x", false, 0, 0, L""},
    };
    for (const Case& c : cases) {
        double lat = 9, lon = 9;
        String address(L"old");
        result r = Pelago::ReadLocationAndAddress(String(c.text), lat, lon, address);
        EXPECT_EQ(!IsFailed(r), c.ok) << String(c.text).ToUtf8();
        EXPECT_DOUBLE_EQ(lat, c.lat);
        EXPECT_DOUBLE_EQ(lon, c.lon);
        EXPECT_EQ(address, String(c.address)) << String(c.text).ToUtf8();
    }
}

TEST_F(PelagoTest, DebugLogKeepsOnlyTheLatestEntry)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        EXPECT_NE(app.WriteToLogFile(String(L"t"), String(L"x"), String(L"y")), E_SUCCESS);
        struct stat st;
        EXPECT_NE(stat(HostPath("Home/log").c_str(), &st), 0);
        app.SetDebugMode(true);
        EXPECT_EQ(app.WriteToLogFile(String(L"tag1"), String(L"title1"), String(L"text1")), E_SUCCESS);
        EXPECT_EQ(app.WriteToLogFile(String(L"tag2"), String(L"title2"), String(L"text2")), E_SUCCESS);
    }), E_SUCCESS);
    std::string log = ReadFile("Home/log/ambrellog.txt");
    struct stat st;
    ASSERT_EQ(stat(HostPath("Home/log/ambrellog.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(log.find("tag1"), std::string::npos);
    ASSERT_EQ(log.front(), '[');
    EXPECT_NE(log.find("]  tag2  title2  text2\n"), std::string::npos) << log;
}

TEST(PelagoText, LogMasksIds)
{
    EXPECT_EQ(Pelago::MaskForLog(String(L"356938035643809")), String(L"****3809"));
    EXPECT_EQ(Pelago::MaskForLog(String(L"abcd")), String(L"****"));
    EXPECT_EQ(Pelago::MaskForLog(String()), String(L"****"));
}

TEST(PelagoText, GetLines)
{
    const auto plain = Qel::Graphics::FONT_STYLE_PLAIN;
    Qel::Graphics::Font font;
    ASSERT_EQ(font.Construct(plain, 20), E_SUCCESS);
    Qel::Graphics::Dimension dim;
    font.GetTextExtent(String(L"abc def"), 7, dim);
    // A text exactly as wide as the room takes two lines by characters.
    EXPECT_EQ(Pelago::GetLines(String(L"CHARACTER"), String(L"abc def"), 20, dim.width, plain), 2);
    EXPECT_EQ(Pelago::GetLines(String(L"CHARACTER"), String(L"abc def"), 20, dim.width + 1, plain), 1);
    EXPECT_EQ(Pelago::GetLines(String(L"WORD"), String(L"abc def"), 20, dim.width, plain), 1);
    font.GetTextExtent(String(L"abc "), 4, dim);
    EXPECT_EQ(Pelago::GetLines(String(L"WORD"), String(L"abc def,ghi"), 20, dim.width, plain), 3);
    EXPECT_EQ(Pelago::GetLines(String(L"WORD"), String(L"x"), 20, 0, plain), static_cast<int>(E_INVALID_ARG));
}
