/*
 * Runs the sign-in screen against the emulator and checks the screen, the data manager, the
 * registry file and the request counts together. The usual path is Open, TypeSignIn, then either a
 * wait for the next form or Message followed by PressOk. One global popup pointer serves both the
 * waiting and the message steps: Settled wants it empty, Message wants an OK popup in it. Registry
 * and basket files are written before a launch so that the app starts from them. Hit counts and
 * emulator behaviours outlast a launch, so some tests take a starting count or reset what they
 * set.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/SignInForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

const char kMarker[] = "!@#$%^&*()";

SignInForm* Shown() {
    // Some tests poll this while the app is still starting, so a missing form manager gives null,
    // as does a current form of another type.
    FormManager* forms = FormManager::ms_this;
    return forms ? dynamic_cast<SignInForm*>(forms->m_pFrame->GetCurrentForm()) : nullptr;
}

class SignInFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // The sign-in over my music, its basket step done.
    SignInForm& Open(FormManager& forms) {
        // My music lies under the sign-in, so it is the screen a finished or cancelled sign-in
        // returns to, and the one the tests wait for.
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        EXPECT_TRUE(WaitForm(FORM_SIGN_IN));
        EXPECT_TRUE(Settled());
        return *Shown();
    }
    static bool Settled() {
        // A message popup waiting for its OK also keeps this false until the 20 seconds are over;
        // use Message for those.
        return qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; }, std::chrono::milliseconds(20000));
    }
    // The text of the message popup once it is up.
    static std::string Message() {
        // The type is checked along with the pointer, so that a popup of another kind on the same
        // pointer is not taken for the message.
        EXPECT_TRUE(qeltest::RunLoopUntil([] {
            SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
            return p && p->GetType() == E_POPUP_TYPE_OK;
        }, std::chrono::milliseconds(20000)));
        // Read again after the wait: if it timed out with no popup, the empty string makes the
        // caller's comparison fail without a null access.
        SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
        return p ? p->GetText().ToUtf8() : std::string();
    }
    static void PressOk() {
        SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
        ASSERT_NE(p, nullptr);
        // Hands the popup the action of its first button directly, without a tap. The Settle after
        // it lets the effects, such as the reopened keypad, take place before the caller checks
        // them.
        p->OnActionPerformed(*p, SimplePopup::GetButtonActionId(p->GetType(), 0));
        Qel::Ui::UiDriver().Settle();
    }
    std::string Registry() const { return ReadFile("Home/.appregistry.ini"); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // Nothing secret is left in the data manager.
    static void ExpectNoSecrets() {
        // Covers the password and both token pairs, for use after a failed or cancelled sign-in.
        // The login id is left out because the address may stay, and a successful sign-in would
        // fail here since it keeps its access token.
        EXPECT_TRUE(Data().GetLoginPassword().IsEmpty());
        EXPECT_TRUE(Data().GetOauthAccessToken().IsEmpty());
        EXPECT_TRUE(Data().GetOauthAccessTokenSecret().IsEmpty());
        EXPECT_TRUE(Data().GetOauthRequestToken().IsEmpty());
        EXPECT_TRUE(Data().GetOauthRequestTokenSecret().IsEmpty());
    }
};

}  // namespace

// Remember off: the chain signs in, both keys get the erased-value marker,
// the password is nowhere, and the screen goes back.
TEST_F(SignInFormTest, TheTokenChainSignsInAndGoesBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignInForm& form = Open(forms);
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Sign in to the store");
        EXPECT_FALSE(form.IsRemember());
        EXPECT_FALSE(form.GetCheckMark()->GetShowState());
        EXPECT_TRUE(form.GetEmailField()->IsKeypadOpen());
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-sign-in.png"), E_SUCCESS);   // an artifact
        // The space and the ampersand need escaping in URL-encoded data, so this password also
        // tests how it is sent.
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        EXPECT_TRUE(Data().IsSignedIn());
        EXPECT_EQ(Data().GetOauthAccessToken().GetLength(), 16);
        EXPECT_TRUE(Data().GetLoginPassword().IsEmpty());   // forgotten once used
        // With remember off the address still stays in memory; it is the registry that must not
        // hold it, as the last check shows.
        EXPECT_EQ(Data().GetLoginId(), String("listener@example.com"));
        // One hit on each of the three steps: the chain ran through once, with no step repeated.
        EXPECT_EQ(Hits("/1.2/oauth/requesttoken"), 1);
        EXPECT_EQ(Hits("/1.2/oauth/requestToken/authorise"), 1);
        EXPECT_EQ(Hits("/1.2/oauth/accesstoken"), 1);
        // A single request logged as not verified, at any step, fails the test.
        EXPECT_FALSE(Has(Emulator().Requests(), "\"verified\": false"));
        std::string registry = Registry();
        EXPECT_TRUE(Has(registry, std::string("SonaraLoginId=") + kMarker)) << registry;
        EXPECT_TRUE(Has(registry, std::string("SonaraLoginPass=") + kMarker)) << registry;
        EXPECT_TRUE(Has(registry, "SonaraRememberStatus=0")) << registry;
        EXPECT_FALSE(Has(registry, "pa ss") || Has(registry, "listener@")) << registry;
    });
}

// Back acts as Cancel: the first closes the keypad, the second leaves with
// the password forgotten and nobody signed in.
TEST_F(SignInFormTest, BackClosesTheKeypadThenCancels) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignInForm& form = Open(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form.GetPasswordField(), String(u"secret")), E_SUCCESS);
        // There has to be an open keypad for the first Back to close; without one that Back would
        // already leave the screen.
        ASSERT_TRUE(form.GetPasswordField()->IsKeypadOpen());
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        driver.Settle();
        EXPECT_EQ(ShownForm(), FORM_SIGN_IN);
        EXPECT_FALSE(form.GetPasswordField()->IsKeypadOpen());
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        EXPECT_FALSE(Data().IsSignedIn());
        EXPECT_TRUE(Data().GetLoginPassword().IsEmpty());
        EXPECT_EQ(Hits("/1.2/oauth/requesttoken"), 0);
    });
}

// Remember on: the toggle is written at once, the address is kept and
// comes back in the field next time; the password key is not written.
TEST_F(SignInFormTest, RememberKeepsTheAddressForTheNextTime) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignInForm& form = Open(forms);
        Qel::Ui::UiDriver driver;
        // The box and the tick over it are separate controls and both must toggle. The three taps
        // give 1, 0 and 1, so remember is on for the sign-in below.
        ASSERT_EQ(driver.Tap(String(u"IDC_SIGN_IN_REMEMBER_BOX")), E_SUCCESS);
        EXPECT_TRUE(form.IsRemember());
        EXPECT_TRUE(form.GetCheckMark()->GetShowState());
        EXPECT_TRUE(Has(Registry(), "SonaraRememberStatus=1"));
        ASSERT_EQ(driver.Tap(String(u"IDC_SIGN_IN_REMEMBER_MARK")), E_SUCCESS);   // off again, then on
        EXPECT_TRUE(Has(Registry(), "SonaraRememberStatus=0"));
        ASSERT_EQ(driver.Tap(String(u"IDC_SIGN_IN_REMEMBER_BOX")), E_SUCCESS);
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        std::string registry = Registry();
        EXPECT_TRUE(Has(registry, "SonaraLoginId=listener@example.com")) << registry;
        // Not even the key may be there, unlike with remember off, where the key is written with
        // the marker as its value.
        EXPECT_FALSE(Has(registry, "SonaraLoginPass")) << registry;
        // The second visit shows what was kept: the address returns from the first sign-in, while
        // the password field starts empty.
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        EXPECT_EQ(Shown()->GetEmailField()->GetText().ToUtf8(), "listener@example.com");
        EXPECT_TRUE(Shown()->GetPasswordField()->GetText().IsEmpty());
        EXPECT_TRUE(Shown()->IsRemember());
    });
}

// What the registry holds when the screen opens.
TEST_F(SignInFormTest, RegistryStatesFillTheScreen) {
    // Covers no keys at all, a status of 2 with an erased address, and a status of 1 with the
    // marker behind an address. Status 2 counts as off: the tick needs a 1.
    struct Case { std::string integers, texts, email; bool remember; } cases[] = {
        {"", "", "", false},
        {"SonaraRememberStatus=2\n", std::string("SonaraLoginId=") + kMarker + "\n", "", false},
        {"SonaraRememberStatus=1\n", std::string("SonaraLoginId=me@example.com") + kMarker + "\n", "me@example.com",
         true},
    };
    for (const Case& c : cases) {
        // Written before the launch, so that the app starts with this state; each case therefore
        // has a launch of its own.
        WriteRegistry(c.integers, c.texts);
        Launch({}, [&](Sonara&, FormManager& forms) {
            SignInForm& form = Open(forms);
            EXPECT_EQ(form.GetEmailField()->GetText().ToUtf8(), c.email) << c.texts;
            EXPECT_EQ(form.IsRemember(), c.remember) << c.integers;
            EXPECT_EQ(form.GetCheckMark()->GetShowState(), c.remember) << c.integers;
        });
        // Missing keys are created: the remember status with 0, the address empty.
        if (c.integers.empty()) EXPECT_TRUE(Has(Registry(), "SonaraRememberStatus=0") && Has(Registry(), "SonaraLoginId="));
    }
}

// The checks come in order and send nothing; OK reopens the field's keypad.
TEST_F(SignInFormTest, EmptyFieldsAreAskedForInOrder) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignInForm& form = Open(forms);
        // The second case fixes the order: with both fields empty the address is asked for, not
        // the password.
        struct Case { const char* email; const char* password; const char* message; } cases[] = {
            {"", "secret", "Enter your e-mail address."}, {"", "", "Enter your e-mail address."},
            {"me@example.com", "", "Enter your password."}};
        for (const Case& c : cases) {
            // Both fields are set in every round, so nothing is left over from the case before.
            form.GetEmailField()->SetText(String(c.email));
            form.GetPasswordField()->SetText(String(c.password));
            form.OnActionPerformed(form, SignInForm::kSignInAction);
            EXPECT_EQ(Message(), c.message);
            PressOk();
            Qel::Ui::Controls::EditField* asked = *c.email ? form.GetPasswordField() : form.GetEmailField();
            EXPECT_TRUE(asked->IsKeypadOpen()) << c.message;
        }
        EXPECT_EQ(Hits("/1.2/oauth/requesttoken"), 0);
    });
}

// Failed chains: each message, signed out, nothing secret kept.
TEST_F(SignInFormTest, FailedSignInsSayWhyAndKeepNoSecret) {
    // The skews are -172800 s = 2 days and -43200 s = 12 hours. Both get a 401 for the access
    // token, but the clock is blamed for the two days alone; twelve hours give the general
    // message. The first case needs no emulator behaviour, since its password is wrong, and its
    // printf conversions have to pass as ordinary text.
    struct Case { const char* name; std::vector<std::string> behave; const char* password; const char* message; } cases[] = {
        {"credentials", {}, "wrong %s%n", "The e-mail address or the password is not correct."},
        {"clock two days off",
         {R"({"path": "/1.2/oauth/requesttoken", "mode": "skew", "seconds": -172800})",
          R"({"path": "/1.2/oauth/accesstoken", "mode": "status", "code": 401})"},
         "pa ss&word", "The phone's date and time seem to be wrong. Please check them."},
        {"clock twelve hours off",
         {R"({"path": "/1.2/oauth/requesttoken", "mode": "skew", "seconds": -43200})",
          R"({"path": "/1.2/oauth/accesstoken", "mode": "status", "code": 401})"},
         "pa ss&word", "Signing in failed. Try again later."},
        {"server error", {R"({"path": "/1.2/oauth/requesttoken", "mode": "status", "code": 500})"}, "pa ss&word",
         "Signing in failed. Try again later."},
    };
    for (const Case& c : cases) {
        Launch({}, [&](Sonara&, FormManager& forms) {
            SignInForm& form = Open(forms);
            // Set after Open and before the sign-in, so that the faults meet the token chain and
            // not the opening of the screen.
            for (const std::string& b : c.behave) Emulator().Behave(b);
            TypeSignIn("listener@example.com", c.password);
            EXPECT_EQ(Message(), c.message) << c.name;
            // Has to be read while the popup is up, so before PressOk. All the cases share this
            // id, which is why OK leads to the e-mail field each time.
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetPopupId(), SignInForm::kEmailPopup);
            EXPECT_FALSE(Data().IsSignedIn()) << c.name;
            ExpectNoSecrets();
            EXPECT_TRUE(form.GetPasswordField()->GetText().IsEmpty()) << c.name;
            EXPECT_FALSE(Has(Qel::Ui::UiDriver().DumpTree(), "wrong")) << c.name;   // the password is not shown
            PressOk();
            EXPECT_TRUE(form.GetEmailField()->IsKeypadOpen()) << c.name;
            EXPECT_NE(Shown(), nullptr) << c.name;
        });
        // Cuts the behaviour down to its path, {"path": "/1.2/oauth/accesstoken"}, which puts that
        // address back to normal answers. Without it the 401 would carry over into the next case.
        // The cut needs "mode" to come right after "path", so keep that order in new cases.
        for (const std::string& b : c.behave) Emulator().Behave(b.substr(0, b.find(", \"mode\"")) + "}");
    }
}

// Cancel signs out (tokens and password go, the address stays) and goes back.
TEST_F(SignInFormTest, CancelSignsOutAndGoesBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SignInForm& form = Open(forms);
        // Set by hand, so that the signed-out state checked below can come from Cancel alone and
        // not from never having signed in.
        Data().SetSignedIn(true);
        form.GetEmailField()->SetText(String("me@example.com"));
        form.GetPasswordField()->SetText(String("secret"));
        // The right command button of the keypad is Cancel and leaves in one press, where Back
        // with an open keypad takes two.
        ASSERT_EQ(form.GetEmailField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_RIGHT),
                  E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        EXPECT_FALSE(Data().IsSignedIn());
        ExpectNoSecrets();
        EXPECT_EQ(Hits("/1.2/oauth/requesttoken"), 0);
    });
}

// The basket step: nothing when it is loaded; a stored basket the service
// rejects is replaced by a new one and the sign-in goes on.
TEST_F(SignInFormTest, TheBasketStepLoadsOnceAndARejectedBasketIsReplaced) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // Creating and loading are added up, so a request of either kind during the sign-in's
        // opening would be noticed.
        int asked = Hits("/1.2/basket/create") + Hits("/1.2/basket");
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        // Gives a late request time to arrive; compared at once, the count could be unchanged
        // merely because nothing had been sent yet.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(Hits("/1.2/basket/create") + Hits("/1.2/basket"), asked);
    });
    // Written between the launches, so the second one starts with a stored basket whose id the
    // service rejects.
    WriteFile("Home/basket.xml", "<Basket><ID>b-404</ID></Basket>");
    // The first launch may have added to this count, so the new basket is measured from here.
    const int created = Hits("/1.2/basket/create");
    Launch({"PurchasedList"}, [&](Sonara& app, FormManager&) {
        BoxAnswerer boxes;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shown() != nullptr; }));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/basket/create"), created + 1);
        EXPECT_NE(Data().GetBasketID(), String(u"b-404"));
        EXPECT_TRUE(Data().GetBasketReady());
        // The index is used on failure alone, when there is at least one text: the message after
        // the check is not evaluated if it passes.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
        EXPECT_EQ(app.SendUserEvent(4242, nullptr), E_SUCCESS);   // still running
        TypeSignIn("listener@example.com", "pa ss&word");
        // The start argument sends a finished sign-in to the purchased list instead of back to my
        // music.
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
    });
}

TEST_F(SignInFormTest, AskedForThePurchasedListItGoesThere) {
    Launch({"PurchasedList"}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shown() != nullptr; }));
        // The flag remembers the request while the sign-in stands in front of the list; it must be
        // cleared once the list is shown, as checked below.
        EXPECT_TRUE(forms.m_bShowPurchasedList);
        ASSERT_TRUE(Settled());
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        EXPECT_FALSE(forms.m_bShowPurchasedList);
        // With no history entry, going back from the list cannot lead to the sign-in again.
        EXPECT_EQ(forms.GetHistoryCount(), 0);   // the purchased list took the sign-in's place
    });
}
