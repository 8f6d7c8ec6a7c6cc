// The login screen through the UI driver with the scripted binding: the
// footer rule, sign-in and its outcomes (success, wrong password, time-out
// then late success, cancel), the options, reset, the popups, start-up
// sign-in and the build without a binding.

#include <memory>

#include "ManagerFixture.h"
#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "screens/LoginScreen.h"
#include "store/ContactModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Null when the current form is of another type. The frame itself must exist, so this is called
// within a RunClient body, after the wait for the login state.
LoginScreen* Login() { return dynamic_cast<LoginScreen*>(IMManager::getFrame()->GetCurrentForm()); }

// A null popup counts as not shown, so a getter's result can be passed in whether or not the popup
// exists.
bool Shown(Qel::Ui::Controls::Popup* popup) { return popup != nullptr && popup->GetShowState(); }

bool SignInEnabled() { return Login()->GetFooter()->IsItemEnabled(0); }

// Types both fields and taps the footer's sign-in item.
void TypeAndSignIn(Qel::Ui::UiDriver& ui, const char* id, const char* password)
{
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String(id)));
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String(password)));
    ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
}

// Writes to the current PropertiesModel instance. The caller destroys that instance afterwards, so
// that the client makes its own and starts from what was stored.
void StoreAccount(const char* id, const char* password, bool autoSignIn)
{
    PropertiesModel* properties = PropertiesModel::GetInstance();
    properties->SavePassword(true);   // before the password, which is kept only while saving is on
    properties->SetUserName(String(id));
    properties->SetPassword(String(password));
    properties->SetIsAutoSignIn(autoSignIn);
}

}  // namespace

TEST_F(ManagerTest, LoginFormHasTheBuildsTitleFieldsAndOptions)
{
    RunClient([&] {
        // A failed ASSERT leaves this lambda only; RunClient goes on after body() and still has
        // the screens forgotten.
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        std::string tree = ui.DumpTree();
        EXPECT_NE(std::string::npos, tree.find("icon")) << tree;
        for (const char* id : {"IDS_YAHOO_TITLE", "IDS_YAHOO_ID", "IDS_PASSWD", "IDS_SAVE_PASSWD", "IDS_AUTO_SIGN_IN",
                               "IDS_SIGN_IN_AS_INVISIBLE", "IDS_PUSH_SUPPORT", "IDS_ABOUT", "IDS_NOTICES",
                               "IDS_RESET_ACCOUNT"})
            EXPECT_NE(std::string::npos, tree.find(Text(id).ToUtf8())) << id;
        // The sign-in item follows both fields.
        EXPECT_FALSE(SignInEnabled());
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
        EXPECT_FALSE(SignInEnabled());
        // The dump is searched below for x with its quotes, since a bare x may well occur in other
        // words of the tree.
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("x")));
        EXPECT_TRUE(SignInEnabled());
        // The password shows as dots.
        EXPECT_EQ(std::string::npos, ui.DumpTree().find("\"x\""));
        // Landscape widens the fields to the client area less their margins.
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE));
        // Read after the turn, as the widths depend on the new client area. For an area 800 wide
        // the ID field would be 800 - 24 = 776 and the reset button 800 - 112 = 688.
        int w = Login()->GetClientAreaBounds().width;
        EXPECT_EQ(w - 24, Login()->IdField()->GetBounds().width);
        EXPECT_EQ(w - 112, Login()->ResetButton()->GetBounds().width);
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
        EXPECT_EQ(480 - 24, Login()->IdField()->GetBounds().width);
    });
}

// One form goes through a refusal, a time-out and a success that comes after it. The parts build
// on each other: the refusal must leave no popup and no running timer, or the second sign-in would
// not start afresh.
TEST_F(ManagerTest, SignInOutcomesThroughTheLoginScreen)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        LoginScreen* login = Login();

        // Wrong password: the progress ends and the service's message shows.
        TypeAndSignIn(ui, "pat", "wrong");
        EXPECT_TRUE(binding->Called("SignIn"));
        EXPECT_EQ("pat", binding->GetUsername()->ToUtf8());
        EXPECT_TRUE(Shown(login->SigningInPopup()));
        EXPECT_TRUE(login->animationRunning);
        EXPECT_EQ(IMManager::GetFormatString(Text("IDS_IS_SIGNING_IN"), String("pat")),
                  login->SigningInLabel()->GetText());
        EXPECT_TRUE(login->SignInTimer()->IsRunning());
        EXPECT_EQ("pat", PropertiesModel::GetInstance()->GetUserName().ToUtf8());
        // The text lives only within this callback, while the popup with its words is found after
        // the loop has turned, so the client cannot rely on the pointer once the callback returns.
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) {
            String text("Please check your ID and password");
            d.OnSignInError(31, &text);
        });
        // The callback runs on a worker and the form changes on the main loop, so the loop has to
        // turn before popup 0 can appear. Popup 0 carries the refusal here and the time-out
        // further down.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(0); }));
        EXPECT_FALSE(Shown(login->SigningInPopup()));
        EXPECT_FALSE(login->animationRunning);
        // Left running, the timer could still bring up the time-out popup after the refusal.
        EXPECT_FALSE(login->SignInTimer()->IsRunning());
        EXPECT_NE(nullptr, ui.FindByText(String("Please check your ID and password")));
        EXPECT_EQ(kLogin, State());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
        EXPECT_FALSE(login->HasPopup(0));

        // Time-out after 60 s, then a late success still reaches the buddy list.
        {
            qeltest::ManualClock clock;
            // Nothing is typed again: the refusal left the ID and the password in their fields.
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
            EXPECT_TRUE(Shown(login->SigningInPopup()));
            // Held still: a minute of frames would repaint the screen 300 times.
            login->SigningInAnimation()->Pause();
            // 59999 ms leave the popup up and 1 ms more makes the full 60000, so the limit is
            // pinned to the millisecond from both sides.
            clock.Advance(std::chrono::milliseconds(59999));
            EXPECT_TRUE(Shown(login->SigningInPopup()));
            clock.Advance(std::chrono::milliseconds(1));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(0); }));
            EXPECT_FALSE(Shown(login->SigningInPopup()));
            EXPECT_NE(nullptr, ui.FindByText(Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED")));
        }
        // A time-out does not count as a cancel, which is why this success is taken; after a
        // cancel the same callback is answered with a sign-out.
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
    });
}

// Cancelling only changes the popup and sets a flag in the binding; the request itself is still
// open. The signing-out popup therefore stays until the service has answered and the sign-out that
// follows has ended.
TEST_F(ManagerTest, CancellingASignInWaitsForItsEnd)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        LoginScreen* login = Login();
        TypeAndSignIn(ui, "pat", "pw");
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_SIGNING_IN_CANCEL")));
        EXPECT_FALSE(Shown(login->SigningInPopup()));
        EXPECT_TRUE(Shown(login->SigningOutPopup()));
        // The success callback goes by this flag: CancelledSignInIsAnsweredWithSignOut sets it by
        // hand, without a tap, and gets the same sign-out.
        EXPECT_TRUE(binding->GetSignInCancel());
        // The late success is answered with a sign-out, whose end closes the popup.
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        EXPECT_TRUE(binding->Called("SignOut"));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Shown(login->SigningOutPopup()); }));
        // Cleared again at the end, or the next sign-in's success would be answered with a
        // sign-out too.
        EXPECT_FALSE(binding->GetSignInCancel());
        EXPECT_EQ(kLogin, State());
        EXPECT_FALSE(login->HasPopup(0));
    });
}

// The rows are cumulative: each starts from what the one before left. Written as save, auto, push,
// the flags run through 110, 111, 000 and 101, so a tap on one option may change the others.
TEST_F(ManagerTest, LoginOptionsAreStoredAsTheyChange)
{
    struct Step {
        const char* control;
        bool save, autoSignIn, push;   // the stored flags afterwards
    };
    const Step steps[] = {
        {"IDC_LOGIN_AUTO_SIGN_IN", true, true, false},   // auto sign-in turns saving on
        {"IDC_LOGIN_PUSH", true, true, true},
        {"IDC_LOGIN_SAVE_PASSWORD", false, false, false},   // saving off turns both off
        {"IDC_LOGIN_PUSH", true, false, true},   // push turns saving on
    };
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        LoginScreen* login = Login();
        PropertiesModel* properties = PropertiesModel::GetInstance();
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.control);
            ASSERT_EQ(E_SUCCESS, ui.Tap(String(step.control)));
            EXPECT_EQ(step.save, properties->GetSavePassword());
            EXPECT_EQ(step.autoSignIn, properties->GetIsAutoSignIn());
            EXPECT_EQ(step.push, properties->GetIsPushEnabled());
            EXPECT_EQ(step.save, login->SavePasswordCheck()->IsSelected());
            EXPECT_EQ(step.autoSignIn, login->AutoSignInCheck()->IsSelected());
            EXPECT_EQ(step.push, login->PushCheck()->IsSelected());
            // Row three empties the stored password and row four has pw back, though nothing was
            // typed in between, so it is taken from the field again when saving comes on.
            EXPECT_EQ(step.save ? "pw" : "", properties->GetPassword().ToUtf8());
            if (login->PopupOfType(LoginScreen::kPushPopup) != nullptr)
                ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
        }
        EXPECT_EQ(nullptr, login->PopupOfType(LoginScreen::kPushPopup));
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_LOGIN_INVISIBLE")));
        EXPECT_TRUE(properties->GetIsSignInInvisible());
    });
}

TEST_F(ManagerTest, ResetAccountEmptiesFieldsAndStores)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        LoginScreen* login = Login();
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
        // The account is filled in, saved and given one contact, so that an emptied store can be
        // told from one that was empty from the start.
        ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_LOGIN_SAVE_PASSWORD")));
        Contact* buddy = IMManager::GetContactModel()->CreateContact();
        buddy->SetContactId(IMString("ann"));
        buddy->SetOnBuddyList(true);
        IMManager::GetContactModel()->SaveOrUpdate(buddy);
        // The store does not need this object any more: it is deleted after SaveOrUpdate and the
        // count below still reads 1.
        delete buddy;

        // No keeps everything.
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_RESET_ACCOUNT"))));
        ASSERT_NE(nullptr, login->MessagePopup());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_NO"))));
        EXPECT_EQ(nullptr, login->MessagePopup());
        EXPECT_EQ(1, IMManager::GetContactModel()->GetNumContacts());

        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_RESET_ACCOUNT"))));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        EXPECT_EQ(nullptr, login->MessagePopup());
        EXPECT_TRUE(login->IdField()->GetText().IsEmpty());
        EXPECT_TRUE(login->PasswordField()->GetText().IsEmpty());
        EXPECT_FALSE(login->SavePasswordCheck()->IsSelected());
        EXPECT_EQ(0, IMManager::GetContactModel()->GetNumContacts());
        EXPECT_TRUE(PropertiesModel::GetInstance()->GetUserName().IsEmpty());
        EXPECT_EQ("melody", PropertiesModel::GetInstance()->GetAlertSettings().ToUtf8());

        // The item stays enabled; touching it asks for the ID and makes no request.
        EXPECT_TRUE(SignInEnabled());
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        EXPECT_FALSE(binding->Called("SignIn"));
        ASSERT_NE(nullptr, login->MessagePopup());
        EXPECT_NE(nullptr, ui.FindByText(Text("IDS_ENTER_USERNAME_PASSWD")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
        EXPECT_EQ(nullptr, login->MessagePopup());
    });
}

TEST_F(ManagerTest, AboutAndNoticesPopupsOpenTheirLink)
{
    // Declared outside RunClient and so outliving the client. The provider has to be registered
    // before a link is followed, and Started() then lists what the tap on the link launched.
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.BROWSER"), String("qel.appcontrol.operation.DEFAULT"));
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        LoginScreen* login = Login();
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_ABOUT"))));
        EXPECT_NE(nullptr, ui.FindByText(Text("IDS_VERSION") + String(" 1.0.0")));
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
        EXPECT_EQ(nullptr, login->PopupOfType(LoginScreen::kAboutPopup));

        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_NOTICES"))));
        auto* box = dynamic_cast<Qel::Ui::Controls::TextBox*>(ui.FindByName(String("IDC_NOTICES_TEXT")));
        ASSERT_NE(nullptr, box);
        // find gives npos when nothing matches, and -1 turned into its unsigned type is that same
        // value.
        EXPECT_NE(-1, box->GetText().ToUtf8().find(Text("IDS_LEGAL_NOTICES_YAHOO_URL").ToUtf8()));
        EXPECT_TRUE(providers.Started().empty());   // nothing opens without a tap
        ASSERT_TRUE(box->ClickFirstLink());
        ASSERT_EQ(1u, providers.Started().size());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
        EXPECT_EQ(nullptr, login->PopupOfType(LoginScreen::kNoticesPopup));
    });
}

// Signing in at start needs both a stored password and the auto option; each of the other rows
// lacks one of them. The ID is filled in from the store in all three.
TEST_F(ManagerTest, StartUpSignInFollowsTheStoredOptions)
{
    struct Case {
        const char* password;
        bool autoSignIn;
        bool signsIn;
    };
    const Case cases[] = {{"pw", true, true}, {"", true, false}, {"pw", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.password << " auto " << c.autoSignIn);
        StoreAccount("pat", c.password, c.autoSignIn);
        // Without this the client could go on with the instance that was just written to, and the
        // case would not show that the values were stored.
        PropertiesModel::DestroyInstance();
        RunClient([&] {
            ASSERT_TRUE(WaitForState(kLogin));
            LoginScreen* login = Login();
            EXPECT_EQ(c.signsIn, binding->Called("SignIn"));
            EXPECT_EQ("pat", login->IdField()->GetText().ToUtf8());
            // *c.password is the first character, 0 for the empty string: the middle row leaves
            // the item disabled and the others enable it, even the last, which did not sign in by
            // itself.
            EXPECT_EQ(*c.password != 0, SignInEnabled());   // both fields filled
            // The popup comes once the form is on screen.
            if (c.signsIn) EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Shown(login->SigningInPopup()); }));
        });
        // Each case gets a new binding, as the record of calls from the first row would make the
        // second look like a sign-in. It is replaced after RunClient, when the client has ended.
        delete binding;
        binding = new ScriptedBinding();
        PropertiesModel::DestroyInstance();
    }
}

TEST_F(ManagerTest, WithoutABindingSignInFailsAtOnce)
{
    // Set to null before RunClient, because MakeBinding returns this pointer to the client; the
    // delete in TearDown does nothing on null.
    delete binding;
    binding = nullptr;
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            LoginScreen* login = Login();
            // The form says so before anyone tries, above the fields, whole.
            ASSERT_NE(nullptr, login->NoBindingNotice());
            EXPECT_EQ(Text("IDS_NO_PROTOCOL_BINDING"), login->NoBindingNotice()->GetText());
            // In whole numbers, end < y + 1 is the same as end <= y. A notice ending at 40 passes
            // with the label at 40 (40 < 41) and fails with it at 39 (40 < 40).
            EXPECT_LT(login->NoBindingNotice()->GetBounds().y + login->NoBindingNotice()->GetBounds().height,
                      login->IdLabel()->GetBounds().y + 1);
            qeltest::ExpectScreenReadable(ui, "login without a binding");
            TypeAndSignIn(ui, "pat", "pw");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(0); }));
            EXPECT_FALSE(Shown(login->SigningInPopup()));
            EXPECT_FALSE(login->SignInTimer()->IsRunning());
            EXPECT_NE(nullptr, ui.FindByText(Text("IDS_NO_PROTOCOL_BINDING")));
            EXPECT_NE(std::string::npos, ui.DumpTree().find("icon"));
        },
        kGtalkBuild);
}

// Typed as the control channel types (each field focused with the keypad of
// the one before still open, so the panel scrolls to the password), then
// refused: the form shown again starts from its top, the first row of each
// build whole (the MSN account-type row, GTalk's notice, Yahoo's ID label).
TEST_F(ManagerTest, TheFormShownAfterARefusedSignInStartsFromItsTop)
{
    const struct {
        const char* name;
        const BuildProfile* build;
        bool binding;
    } builds[] = {{"Yahoo", &kYahooBuild, true}, {"MSN", &kMsnBuild, true}, {"GTalk", &kGtalkBuild, false}};
    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        // The binding is settled before RunClient, which hands it to the client. The second branch
        // lets a row with a binding follow one without.
        if (!b.binding) {
            delete binding;
            binding = nullptr;
        } else if (binding == nullptr) {
            binding = new ScriptedBinding();
        }
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(kLogin));
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                LoginScreen* login = Login();
                TypeAndSignIn(ui, "pat", "wrong");
                if (b.binding) {
                    binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) {
                        String text("Please check your ID and password");
                        d.OnSignInError(31, &text);
                    });
                }
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(0); }));
                // Position 0 is the top. It is checked behind the popup and again after OK, as
                // closing the popup must not scroll back to the password field.
                EXPECT_EQ(0, login->Panel()->GetScrollPosition());
                // Its answer given, the form is read as it stands.
                ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
                EXPECT_EQ(0, login->Panel()->GetScrollPosition());
                qeltest::ExpectScreenReadable(ui, std::string("login after a refusal, ") + b.name);
            },
            *b.build);
    }
}
