#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/SignUpForm.h"
#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

SignUpForm* Shown() {
    FormManager* forms = FormManager::ms_this;
    return forms ? dynamic_cast<SignUpForm*>(forms->m_pFrame->GetCurrentForm()) : nullptr;
}

class SignUpFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // The sign-up over the my-page tab, as the tab opens it.
    SignUpForm& Open(FormManager& forms) {
        EXPECT_TRUE(WaitFeatured());
        forms.SetCurrentForm(FORM_MY_PAGE, false, false);
        EXPECT_TRUE(WaitForm(FORM_MY_PAGE));
        Qel::Ui::UiDriver().Settle();
        EXPECT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_MY_PAGE_SIGN_UP")), E_SUCCESS);
        EXPECT_TRUE(WaitForm(FORM_SIGN_UP));
        Qel::Ui::UiDriver().Settle();
        return *Shown();
    }
    static void Fill(const char* email, const char* password, const char* confirm) {
        Qel::Ui::UiDriver driver;
        for (auto [name, text] : {std::pair{u"IDC_SIGN_UP_EMAIL", email}, std::pair{u"IDC_SIGN_UP_PASSWORD", password},
                                  std::pair{u"IDC_SIGN_UP_CONFIRM", confirm}}) {
            auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(driver.FindByName(String(name)));
            ASSERT_NE(field, nullptr);
            field->SetText(String());
            if (*text) ASSERT_EQ(driver.Type(*field, String(text)), E_SUCCESS);
        }
    }
    // Presses the footer's sign-up item.
    static void Submit() {
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        Qel::Ui::UiDriver().Settle();
    }
    static SimplePopup* OkPopup() {
        EXPECT_TRUE(qeltest::RunLoopUntil([] {
            SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
            return p && p->GetType() == E_POPUP_TYPE_OK;
        }, std::chrono::milliseconds(5000)));
        return SimplePopup::ms_pGlobalSimplePopup;
    }
    static void PressOk() {
        SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
        ASSERT_NE(p, nullptr);
        p->OnActionPerformed(*p, SimplePopup::GetButtonActionId(p->GetType(), 0));
        Qel::Ui::UiDriver().Settle();
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static void ExpectNoSecrets() {
        EXPECT_TRUE(Data().GetLoginPassword().IsEmpty());
        EXPECT_TRUE(Data().GetOauthAccessToken().IsEmpty());
        EXPECT_TRUE(Data().GetOauthAccessTokenSecret().IsEmpty());
        EXPECT_TRUE(Data().GetOauthRequestToken().IsEmpty());
        EXPECT_TRUE(Data().GetOauthRequestTokenSecret().IsEmpty());
    }
    // Waits for the message box the answerer saw last and returns its text.
    static std::string Box(const BoxAnswerer& boxes, size_t count) {
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() >= count; }, std::chrono::milliseconds(20000)));
        return boxes.texts.size() >= count ? boxes.texts[count - 1] : std::string();
    }
};

}  // namespace

// Back acts as Cancel: once the keypad is closed it leaves the screen, and
// nothing is sent.
TEST_F(SignUpFormTest, BackClosesTheKeypadThenCancels) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        Fill("new@example.com", "pass word", "pass word");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);   // the keypad of the last field typed in
        driver.Settle();
        EXPECT_EQ(ShownForm(), FORM_SIGN_UP);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_PAGE));
        ExpectNoSecrets();
        EXPECT_EQ(Hits("/1.2/user/signup"), 0);
    });
}

// The checks run in order, each stops the sign-up with its message, and
// OK reopens the keypad of the field it is about; nothing is sent and the
// data manager receives nothing of values that did not pass.
TEST_F(SignUpFormTest, ChecksComeInOrderAndSendNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignUpForm& form = Open(forms);
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Sign up");
        EXPECT_FALSE(form.IsAgreed());
        EXPECT_FALSE(form.GetCheckMark()->GetShowState());
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-sign-up.png"), E_SUCCESS);   // an artifact
        struct Case {
            const char *email, *password, *confirm;
            bool agree;
            int popup;
            const char* message;
            const char16_t* asked;
        } cases[] = {
            {"", "", "", false, SignUpForm::kEmailMissingPopup, "Enter your e-mail address.", u"IDC_SIGN_UP_EMAIL"},
            {"new.example.com", "secret", "secret", true, SignUpForm::kEmailInvalidPopup,
             "This e-mail address is not valid.", u"IDC_SIGN_UP_EMAIL"},
            {"@example.com", "secret", "secret", true, SignUpForm::kEmailInvalidPopup,
             "This e-mail address is not valid.", u"IDC_SIGN_UP_EMAIL"},
            {"new@", "secret", "secret", true, SignUpForm::kEmailInvalidPopup, "This e-mail address is not valid.",
             u"IDC_SIGN_UP_EMAIL"},
            {"new@example.com", "", "secret", true, SignUpForm::kPasswordMissingPopup, "Enter your password.",
             u"IDC_SIGN_UP_PASSWORD"},
            {"new@example.com", "secret", "", true, SignUpForm::kConfirmMissingPopup,
             "Enter your password again to confirm it.", u"IDC_SIGN_UP_CONFIRM"},
            {"new@example.com", "secret", "Secret", true, SignUpForm::kPasswordsDifferPopup,
             "The passwords do not match.", u"IDC_SIGN_UP_CONFIRM"},
            {"new@@example.com", "secret", "secret", false, SignUpForm::kTermsPopup,
             "Please agree to the terms and conditions.", nullptr},
        };
        Qel::Ui::UiDriver driver;
        for (const Case& c : cases) {
            // The box and the mark over it take turns (typing opens a keypad over them).
            form.OnActionPerformed(form, SignUpForm::kCloseKeypadAction);
            if (form.IsAgreed() != c.agree)
                ASSERT_EQ(driver.Tap(String(c.agree ? u"IDC_SIGN_UP_AGREE_BOX" : u"IDC_SIGN_UP_AGREE_MARK")), E_SUCCESS);
            Fill(c.email, c.password, c.confirm);
            EXPECT_EQ(form.GetCheckMark()->GetShowState(), c.agree);
            Submit();
            SimplePopup* popup = OkPopup();
            ASSERT_NE(popup, nullptr) << c.email;
            EXPECT_EQ(popup->GetPopupId(), c.popup) << c.email;
            EXPECT_EQ(popup->GetText().ToUtf8(), c.message) << c.email;
            PressOk();
            if (c.asked) {
                auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(driver.FindByName(String(c.asked)));
                EXPECT_TRUE(field && field->IsKeypadOpen()) << c.message;
            }
            EXPECT_TRUE(Data().GetLoginPassword().IsEmpty()) << c.message;
        }
        EXPECT_EQ(Hits("/1.2/user/signup"), 0);
        EXPECT_TRUE(Data().GetLoginId().IsEmpty());
        // The password fields take no more than 20 characters.
        Fill("new@example.com", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst");
        EXPECT_EQ(form.GetPasswordField()->GetText().GetLength(), 20);
        EXPECT_NE(driver.Type(*form.GetConfirmField(), String("u")), E_SUCCESS);
        EXPECT_EQ(form.GetConfirmField()->GetText().ToUtf8(), "abcdefghijklmnopqrst");
    });
}

TEST_F(SignUpFormTest, AddressTest) {
    struct Case { const char* address; bool valid; } cases[] = {
        {"a@b", true}, {"a@@b", true}, {"a@b@c", true}, {"ab", false}, {"@b", false}, {"a@", false}, {"@", false},
        {"@@", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SignUpForm::LooksLikeEmail(String(c.address)), c.valid) << c.address;
}

// A new account: the sign-up call, its message, the token chain with the
// new credentials, and the my-page tab signed in; the password is nowhere.
TEST_F(SignUpFormTest, ANewAccountIsCreatedAndSignedIn) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_SIGN_UP_AGREE_BOX")), E_SUCCESS);
        Fill("new+1@example.com", "fresh & new", "fresh & new");
        BoxAnswerer boxes;
        Submit();
        EXPECT_EQ(Box(boxes, 1), "Your account has been created.");
        ASSERT_TRUE(WaitForm(FORM_MY_PAGE));
        EXPECT_TRUE(boxes.texts.size() == 1);
        EXPECT_TRUE(Data().IsSignedIn());
        EXPECT_EQ(Data().GetOauthAccessToken().GetLength(), 16);
        EXPECT_TRUE(Data().GetLoginPassword().IsEmpty());
        EXPECT_EQ(Data().GetLoginId(), String("new+1@example.com"));
        EXPECT_EQ(Hits("/1.2/user/signup"), 1);
        EXPECT_EQ(Hits("/1.2/oauth/accesstoken"), 1);
        std::string all = Emulator().Requests();
        EXPECT_FALSE(Has(all, "\"verified\": false"));
        EXPECT_TRUE(Has(all, "emailAddress=new%2B1%40example.com"));
        std::string registry = ReadFile("Home/.appregistry.ini");
        EXPECT_FALSE(Has(registry, "fresh") || Has(registry, "new+1")) << registry;
        EXPECT_FALSE(Has(Qel::Ui::UiDriver().DumpTree(), "fresh"));
    });
}

// Failures keep the screen open with their message, not signed in and with
// no password or token left: an address that has an account, and a token
// chain that fails after the account was made.
TEST_F(SignUpFormTest, FailuresSayWhyAndKeepNoSecret) {
    struct Case { const char* name; const char* email; std::string behave; std::vector<std::string> boxes; } cases[] = {
        {"taken", "listener@example.com", "", {"This e-mail address already has an account."}},
        {"chain fails", "new+2@example.com", R"({"path": "/1.2/oauth/requesttoken", "mode": "status", "code": 500})",
         {"Your account has been created.", "The network connection failed. Try again later."}},
    };
    for (const Case& c : cases) {
        Launch({}, [&](Sonara&, FormManager& forms) {
            SignUpForm& form = Open(forms);
            const int signUps = Hits("/1.2/user/signup");
            if (!c.behave.empty()) Emulator().Behave(c.behave);
            // The box turns agree on, the mark over it off again.
            for (const char16_t* name : {u"IDC_SIGN_UP_AGREE_BOX", u"IDC_SIGN_UP_AGREE_MARK", u"IDC_SIGN_UP_AGREE_BOX"})
                ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(name)), E_SUCCESS);
            ASSERT_TRUE(form.IsAgreed()) << c.name;
            Fill(c.email, "pa55word", "pa55word");
            BoxAnswerer boxes;
            Submit();
            EXPECT_EQ(Box(boxes, c.boxes.size()), c.boxes.back()) << c.name;
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
            EXPECT_EQ(boxes.texts, c.boxes) << c.name;
            EXPECT_EQ(Shown(), &form) << c.name;
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr) << c.name;
            EXPECT_FALSE(Data().IsSignedIn()) << c.name;
            ExpectNoSecrets();
            EXPECT_TRUE(Data().GetErrorCode().IsEmpty()) << c.name;
            EXPECT_EQ(form.GetEmailField()->GetText().ToUtf8(), c.email) << c.name;
            EXPECT_TRUE(form.GetPasswordField()->GetText().IsEmpty()) << c.name;
            EXPECT_EQ(Hits("/1.2/user/signup"), signUps + 1) << c.name;
        });
        if (!c.behave.empty()) Emulator().Behave(R"({"path": "/1.2/oauth/requesttoken"})");
    }
}

// A sign-up whose answer is lost is never sent again and never told as a
// failure on its own: signing in with the account tells whether it was
// made. Made (the catalogue acted, then the link was reset): the user is
// signed in. Not made (the catalogue never acted, the wait ended): the
// sign-in finds no such account and the failure is told. The sign-in
// failing too: the box says the account may have been made.
TEST_F(SignUpFormTest, ASignUpWhoseAnswerWasLostIsCheckedBySigningIn) {
    struct Case {
        const char* name;
        const char* email;
        std::vector<std::string> behave;
        bool signedIn;
        std::vector<std::string> boxes;
    } cases[] = {
        {"made", "new+3@example.com", {R"({"path": "/1.2/user/signup", "mode": "reset"})"}, true, {}},
        {"not made", "new+4@example.com", {R"({"path": "/1.2/user/signup", "mode": "silent", "seconds": 4})"}, false,
         {"The network connection failed. Try again later."}},
        {"not known", "new+5@example.com",
         {R"({"path": "/1.2/user/signup", "mode": "reset"})",
          R"({"path": "/1.2/oauth/requesttoken", "mode": "status", "code": 500})"},
         false, {"The answer was lost: your account may have been created. Signing in with it shows whether it was."}},
    };
    for (const Case& c : cases) {
        Launch({}, [&](Sonara&, FormManager& forms) {
            SignUpForm& form = Open(forms);
            const int signUps = Hits("/1.2/user/signup");
            const int signIns = Hits("/1.2/oauth/requestToken/authorise");
            for (const std::string& b : c.behave) Emulator().Behave(b);
            BaseRequest::SetTimeouts(1500, 3000);
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_SIGN_UP_AGREE_BOX")), E_SUCCESS);
            Fill(c.email, "pa55word", "pa55word");
            BoxAnswerer boxes;
            Submit();
            if (c.signedIn) {
                ASSERT_TRUE(WaitForm(FORM_MY_PAGE)) << c.name;
                EXPECT_TRUE(Data().IsSignedIn()) << c.name;
                EXPECT_EQ(Data().GetLoginId().ToUtf8(), c.email) << c.name;
                EXPECT_TRUE(Data().GetLoginPassword().IsEmpty()) << c.name;
            } else {
                EXPECT_EQ(Box(boxes, c.boxes.size()), c.boxes.back()) << c.name;
                EXPECT_EQ(Shown(), &form) << c.name;
                EXPECT_FALSE(Data().IsSignedIn()) << c.name;
                EXPECT_FALSE(form.IsAccountInDoubt()) << c.name;
                ExpectNoSecrets();
            }
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
            EXPECT_EQ(boxes.texts, c.boxes) << c.name;
            EXPECT_EQ(Hits("/1.2/user/signup"), signUps + 1) << c.name << ": sent once";
            EXPECT_EQ(Hits("/1.2/oauth/requestToken/authorise") > signIns, std::string(c.name) != "not known") << c.name;
            EXPECT_EQ(Emulator().Requests().find("\"verified\": false"), std::string::npos) << c.name;
        });
        for (const char* path : {"/1.2/user/signup", "/1.2/oauth/requesttoken"})
            Emulator().Behave(std::string(R"({"path": ")") + path + "\"}");
        BaseRequest::ResetTimeouts();
    }
}

// The terms link opens the terms page over https on the catalogue's web
// host in the browser; without a browser nothing happens.
TEST_F(SignUpFormTest, TheTermsLinkOpensTheTermsPage) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignUpForm& form = Open(forms);
        Qel::App::AppManager& apps = *Qel::App::AppManager::GetInstance();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form.GetTermsLink()), E_SUCCESS);
        EXPECT_TRUE(apps.GetStartedAppControls().empty());
        std::vector<std::string> urls;
        apps.RegisterAppControlProvider(String(L"qel.appcontrol.BROWSER"), String("*"),
                                        [&](const Qel::App::AppControlRequest& r) {
                                            for (const String& a : r.arguments) urls.push_back(a.ToUtf8());
                                            return Qel::App::AppControlAnswer();
                                        });
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form.GetTermsLink()), E_SUCCESS);
        form.OnActionPerformed(form, SignUpForm::kTermsAction);
        EXPECT_EQ(urls, (std::vector<std::string>{"url:https://localhost/termsandconditions",
                                                  "url:https://localhost/termsandconditions"}));
        EXPECT_FALSE(form.IsAgreed());
        EXPECT_EQ(ShownForm(), FORM_SIGN_UP);
        apps.Reset();
    });
}
