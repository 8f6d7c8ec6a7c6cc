// The Facebook screens against the platform's social-network stand-in: the
// post form (layout by description lines, the 140-character limit and its
// counter, keypad OK and Cancel, posts published or failing, Cancel), and
// the sign-in and account forms (empty fields, a failed sign-in retried or
// declined, sign-in from the settings, a refused sign-out, sign-out, the
// password never shown).

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Graphics/Font.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "app/AmbrelJobWorker.h"
#include "common/ScreenEvents.h"
#include "facebook/FormFacebook.h"
#include "facebook/FormFacebookSignin.h"
#include "post/FormContentPost.h"
#include "profile/AmbrelProfileManager.h"
#include "viewer/FormContentViewImage.h"

using Qel::Base::String;
using Qel::Social::Services::SnsGateway;
using Qel::Social::Services::SocialFixture;
using namespace Qel::Ui::Controls;

class FacebookScreensTest : public PelagoUiTest {
protected:
    void SetUp() override
    {
        PelagoUiTest::SetUp();
        SocialFixture::SetSnsAccount("facebook", "ann@example.com", "pw;1&2");
    }
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        PelagoUiTest::TearDown();
    }
    static void SignInToFacebook(Pelago& app)
    {
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"pw;1&2"));
        ASSERT_EQ(app.GetJobWorker()->SendUserEvent(FormFacebookSignin::kRequestSignIn, nullptr), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsFacebookSignedIn() && !app.IsProgressingFacebookSignIn(); }));
    }
    // The post form over the image viewer of a new content.
    FormContentPost* OpenPost(FormMain& main)
    {
        String id = Save(L"I", L"A picture");
        EXPECT_EQ(main.SwitchForm(FormId::ViewImage, &id, -1, FormId::ContentBox), E_SUCCESS);
        EXPECT_EQ(main.SwitchForm(FormId::ContentPost, &id, -1, -1), E_SUCCESS);
        return Shown<FormContentPost>(main);
    }
    std::string Published() { return ReadFile("sns-published.jsonl"); }
    // The last box of that text, null when none showed it (the engine may
    // show its own boxes meanwhile).
    static const FormMain::MsgBoxCall* Box(const FormMain& main, const std::string& text)
    {
        for (auto it = main.MsgBoxes().rbegin(); it != main.MsgBoxes().rend(); ++it)
            if (it->text == text) return &*it;
        return nullptr;
    }
    static bool Boxed(const FormMain& main, const std::string& text)
    {
        return qeltest::RunLoopUntil([&] { return Box(main, text) != nullptr; });
    }
    std::string Value(const std::string& key)
    {
        std::string reg = Registry(), prefix = "\n" + key + "=";
        size_t at = reg.find(prefix);
        return at == std::string::npos ? "" : reg.substr(at + prefix.size(), reg.find('\n', at + 1) - at - prefix.size());
    }
};

TEST_F(FacebookScreensTest, LinesOfTheDescription)
{
    Qel::Graphics::Font font;
    ASSERT_EQ(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30), E_SUCCESS);
    Qel::Graphics::Dimension word;
    font.GetTextExtent(String(L"wwww "), 5, word);
    ASSERT_GT(word.width, 0);
    String threeLines;
    while (true) {
        threeLines.Append(L"wwww ");
        Qel::Graphics::Dimension all;
        font.GetTextExtent(threeLines, threeLines.GetLength(), all);
        if (all.width > 456 * 2 + word.width) break;
    }
    const struct { String text; int lines; } cases[] = {
        {String(L""), 1}, {String(L"short"), 1}, {String(L"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"), 1}, {threeLines, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(FormContentPost::GetLines(c.text, 30, 456), c.lines) << c.text.ToUtf8();
}

TEST_F(FacebookScreensTest, PostLimitCounterAndKeypad)
{
    Screens([&](Pelago& app, FormMain& main) {
        SignInToFacebook(app);
        FormContentPost* form = OpenPost(main);
        ASSERT_NE(form, nullptr);
        EditArea* editor = form->GetEditor();
        ASSERT_NE(editor, nullptr);
        // The description of this build takes two lines of 36 (size 30 and
        // its line gap); the editor starts under it and its counter.
        EXPECT_FALSE(form->IsThreeLineLayout());
        EXPECT_EQ(form->GetDescription()->GetBounds(), Qel::Graphics::Rectangle(12, 12, 456, 72));
        const Qel::Graphics::Rectangle open(12, 132, 456, 133), closed(12, 132, 456, 409);
        EXPECT_EQ(editor->GetBounds(), closed);
        // The panel and the editor end above the footer; scripts find the editor by its name.
        const int footerTop = form->GetFooter()->GetAbsoluteBounds().y;
        const auto panel = Qel::Ui::UiDriver().FindByName(String(L"IDC_SCROLLPANEL_POST"))->GetAbsoluteBounds();
        EXPECT_LE(panel.y + panel.height, footerTop);
        EXPECT_LE(editor->GetAbsoluteBounds().y + editor->GetAbsoluteBounds().height, footerTop - 12);
        EXPECT_EQ(Qel::Ui::UiDriver().FindByName(String(L"IDC_EDITAREA_POST")), editor);
        EXPECT_EQ(form->GetCounter()->GetText(), String(L"140"));
        EXPECT_EQ(editor->GetTextLimitLength(), 1000);

        // Typed and confirmed with OK, then changed and cancelled: the
        // confirmed comment comes back and the counter follows.
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*editor, String(L"Nice")), E_SUCCESS);
        EXPECT_EQ(editor->GetBounds(), open);
        EXPECT_EQ(form->GetCounter()->GetText(), String(L"136"));
        ASSERT_EQ(editor->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT), E_SUCCESS);
        EXPECT_FALSE(editor->IsKeypadOpen());
        EXPECT_EQ(editor->GetBounds(), closed);
        EXPECT_EQ(form->GetSavedComment(), String(L"Nice"));
        ASSERT_EQ(driver.Type(*editor, String(L" and more")), E_SUCCESS);
        ASSERT_EQ(editor->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT), E_SUCCESS);
        EXPECT_EQ(editor->GetText(), String(L"Nice"));
        EXPECT_EQ(form->GetCounter()->GetText(), String(L"136"));

        // 141 characters typed are refused with the limit's message; 140 go.
        String comment;
        for (int i = 0; i < 141; ++i) comment.Append(i % 10 == 9 ? L" " : L"x");
        editor->SetText(String());
        ASSERT_EQ(driver.Type(String(L"IDC_EDITAREA_POST"), comment), E_SUCCESS);
        ASSERT_EQ(editor->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT), E_SUCCESS);
        EXPECT_EQ(editor->GetText(), comment);
        EXPECT_EQ(form->GetCounter()->GetText(), String(L"-1"));
        SaveScreen("post-too-long");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Boxed(main, "A comment may hold no more than 140 characters"));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::ContentPost);
        EXPECT_EQ(Published(), "");
        comment.Remove(140, 1);
        editor->SetText(comment);
        SaveScreen("post");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewImage; }));
        ASSERT_TRUE(Boxed(main, "The content is on your wall"));
        EXPECT_EQ(Box(main, "The content is on your wall")->timeoutMs, 2000);
        EXPECT_NE(Published().find(comment.ToUtf8()), std::string::npos) << Published();
        EXPECT_NE(Shown<FormContentViewImage>(main), nullptr);
    });
}

TEST_F(FacebookScreensTest, PostOutcomesAndCancel)
{
    Screens([&](Pelago& app, FormMain& main) {
        // Signed out: the gateway refuses, the failure shows and the viewer comes back.
        FormContentPost* form = OpenPost(main);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewImage; }));
        EXPECT_TRUE(Boxed(main, "Sharing failed. Try again later."));
        EXPECT_EQ(Published(), "");

        // An empty comment is posted; while it runs the editor and footer are off.
        SignInToFacebook(app);
        form = OpenPost(main);
        ASSERT_NE(form, nullptr);
        form->OnUserEventReceivedN(FormContentPost::kProgressingContentToFacebook, nullptr);
        EXPECT_FALSE(form->GetEditor()->IsEnabled());
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(1));
        ASSERT_TRUE(form->GetHeader()->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) == HEADER_ANIMATION_STATUS_PLAYING);
        form->SendUserEvent(FormContentPost::kRequestContentToFacebook, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewImage; }));
        EXPECT_TRUE(Boxed(main, "The content is on your wall"));
        EXPECT_NE(Published(), "");

        // Cancel goes back to the viewer without posting.
        const std::string before = Published();
        form = OpenPost(main);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->GetEditor(), String(L"never sent")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewImage; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        EXPECT_EQ(Published(), before);
    });
}

TEST_F(FacebookScreensTest, SignInFromTheSettingsAndOut)
{
    Screens([&](Pelago& app, FormMain& main) {
        // The requests the start-up queued run first: its Facebook sign-in
        // finds no stored account yet. Otherwise it would try the account
        // stored below whenever it came to run, and its failure would ask
        // "Try again?" in between the steps.
        Qel::Host::EventLoop::Current()->RunPending();
        AmbrelProfileManager* profile = app.GetProfileManager();
        String stored;
        ASSERT_TRUE(AmbrelProfileManager::ProtectPassword(String(L"old"), stored));
        ASSERT_EQ(profile->SetFacebookAccountToReg(String(L"old@example.com"), stored), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::FacebookSignin, nullptr, -1, -1), E_SUCCESS);
        auto* form = Shown<FormFacebookSignin>(main);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->GetIdField(), nullptr);
        EXPECT_FALSE(form->GetSignInButton()->GetShowState());
        EXPECT_TRUE(form->GetPasswordField()->IsPassword());
        EXPECT_EQ(main.GetPreviousFormId(), FormId::Settings);
        Qel::Ui::UiDriver driver;
        EditField& id = *form->GetIdField();
        EditField& password = *form->GetPasswordField();

        // Empty fields: a message each, nothing is asked of the worker.
        const struct { const wchar_t* id; const wchar_t* password; const char* message; } empty[] = {
            {L"   ", L"", "Enter an e-mail address"},
            {L"ann@example.com", L"  ", "Enter the password"},
        };
        for (const auto& c : empty) {
            id.SetText(String(c.id));
            password.SetText(String(c.password));
            form->OnTextValueChanged(id);
            form->OnTextValueChanged(password);
            ASSERT_EQ(id.ShowKeypad(), E_SUCCESS);
            ASSERT_EQ(id.PressKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT), E_SUCCESS);
            ASSERT_TRUE(Boxed(main, c.message)) << c.message;
            EXPECT_EQ(Box(main, c.message)->timeoutMs, 3000);
            EXPECT_FALSE(app.IsProgressingFacebookSignIn());
        }

        // A wrong password, declined: the stored account of another id stays.
        password.SetText(String());
        ASSERT_EQ(driver.Type(password, String(L"wrong-pass")), E_SUCCESS);
        EXPECT_EQ(driver.DumpTree().find("wrong-pass"), std::string::npos);
        AnswerBox("Failed to sign in.\nTry again?", MSGBOX_RESULT_CANCEL);
        ASSERT_EQ(driver.PressKeypadAction(password), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(main, FormFacebookSignin::kFailureSignIn));
        ASSERT_TRUE(Boxed(main, "Failed to sign in.\nTry again?"));
        // The fields are given back while the box may still be closing.
        qeltest::RunLoopUntil([&] { return id.IsEnabled() && !Qel::Ui::Controls::MessageBox::GetOpenBox(); });
        EXPECT_TRUE(id.IsEnabled());
        EXPECT_TRUE(form->GetFooter()->IsBackButtonEnabled());
        EXPECT_EQ(Value("FACEBOOK_ID"), "old@example.com");

        // The right one: the account page opens from the settings.
        password.SetText(String());
        ASSERT_EQ(driver.Type(password, String(L"pw;1&2")), E_SUCCESS);
        SaveScreen("facebook-signin");
        ASSERT_EQ(driver.PressKeypadAction(password), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Facebook; }));
        EXPECT_EQ(main.GetPreviousFormId(), FormId::Settings);
        EXPECT_TRUE(app.IsFacebookSignedIn());
        EXPECT_EQ(Value("FACEBOOK_ID"), "ann@example.com");
        EXPECT_EQ(Registry().find("pw;1&2"), std::string::npos);
        auto* account = Shown<FormFacebook>(main);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->GetAccountId(), String(L"ann@example.com"));
        EXPECT_NE(driver.DumpTree().find("ann@example.com"), std::string::npos);
        SaveScreen("facebook-account");

        // A sign-out the gateway refuses is told; the account stays signed in.
        Qel::Social::Services::SnsGateway::FailNextRequest(E_FAILURE);
        ASSERT_EQ(driver.Tap(*account->GetSignOutButton()), E_SUCCESS);
        ASSERT_TRUE(Boxed(main, "Failed to sign out"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Qel::Ui::Controls::MessageBox::GetOpenBox(); }));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::Facebook);
        EXPECT_TRUE(app.IsFacebookSignedIn());
        EXPECT_TRUE(account->GetSignOutButton()->IsEnabled());

        // Sign out: the sign-in form, whose back key leads to the settings.
        ASSERT_EQ(driver.Tap(*account->GetSignOutButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::FacebookSignin; }));
        EXPECT_EQ(main.GetPreviousFormId(), FormId::Settings);
        EXPECT_FALSE(app.IsFacebookSignedIn());
        EXPECT_EQ(Value("FACEBOOK_ID"), "-");
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Settings; }));
    });
}

TEST_F(FacebookScreensTest, StoredAccountFailingIsRetriedThenForgotten)
{
    Screens([&](Pelago& app, FormMain& main) {
        String stored;
        ASSERT_TRUE(AmbrelProfileManager::ProtectPassword(String(L"changed"), stored));
        ASSERT_EQ(app.GetProfileManager()->SetFacebookAccountToReg(String(L"ann@example.com"), stored), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::FacebookSignin, nullptr, -1, -1), E_SUCCESS);
        auto* form = Shown<FormFacebookSignin>(main);
        ASSERT_NE(form, nullptr);
        // While a sign-in runs the fields show the requested account, disabled.
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"changed"));
        form->OnUserEventReceivedN(FormFacebookSignin::kProgressingSignIn, nullptr);
        EXPECT_EQ(form->GetIdField()->GetText(), String(L"ann@example.com"));
        EXPECT_FALSE(form->GetIdField()->IsEnabled());
        EXPECT_FALSE(form->GetFooter()->IsBackButtonEnabled());
        // The start-up sign-in with the stored account fails: retried once,
        // then declined, which forgets that account.
        AnswerBox("Failed to sign in.\nTry again?", MSGBOX_RESULT_OK);
        AnswerBox("Failed to sign in.\nTry again?", MSGBOX_RESULT_CANCEL);
        app.SendUserEvent(FormFacebookSignin::kRequestSignIn, nullptr);
        ASSERT_TRUE(AwaitEvent(main, FormFacebookSignin::kFailureSignIn, 2));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Value("FACEBOOK_ID") == "-"; }));
        EXPECT_FALSE(app.IsFacebookSignedIn());
        EXPECT_EQ(main.GetCurrentFormId(), FormId::FacebookSignin);
    });
}
