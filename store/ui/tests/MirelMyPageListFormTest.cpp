// The my page against the demo store: its rows signed out and signed in,
// the sign-in popup of a row that needs an account, the sign-in through the
// login confirmation and the tapped row opening afterwards, sign-out: whole
// after a row was opened, the phone's account and the social-network
// accounts with it, and told when a part of it fails.

#include <sstream>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelMyPageListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppControlConstants.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Ui/Controls/EditField.h"

namespace {

// Drives the page as a user would, tapping rows, buttons and popups through UiDriver, and then
// checks the form, the configuration, the servers' documents and the social accounts file. The
// fixture's helpers cover the common path: open the page from the footer, sign in with the
// password, and mark the social accounts as signed in. Sign-in and sign-out finish asynchronously
// and in several parts, so the tests wait until the login flag, the row count and the popups agree
// before they check the rest. The sign-out tests start the store anew for each case of a table.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
// Fetched again on each call, so a test that starts the store several times holds no reference
// from an earlier run.
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

class MirelMyPageListFormTest : public MirelShellTest {
protected:
    // The profile's login id is the text the page must show once signed in, and its password is
    // the one ConfirmPassword types. Both are set before a test starts the store.
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failed
    // wait it carries on, and the cast gives null if another form is on top, so callers must check
    // the result.
    static MirelMyPageListForm* OpenMyPage()
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        return dynamic_cast<MirelMyPageListForm*>(Manager().CurrentForm());
    }
    // Turns the page's rows into their action ids in display order, so that one comparison covers
    // which rows there are, their number and their order.
    static std::vector<int> Rows(const MirelMyPageListForm& page)
    {
        std::vector<int> rows;
        for (int i = 0; i < page.RowCount(); ++i) rows.push_back(page.RowAction(i));
        return rows;
    }
    // Reports a missing text as E_OBJ_NOT_FOUND, so the caller's ASSERT_EQ fails instead of a null
    // control being tapped.
    static result TapText(const char* text)
    {
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* control = driver.FindByText(Qel::Base::String(text));
        return control != nullptr ? driver.Tap(*control) : E_OBJ_NOT_FOUND;
    }
    // Signs in with the page's button and the password; over once the page
    // shows the sign-out.
    static void SignInOnThePage(MirelMyPageListForm& page)
    {
        ASSERT_EQ(TapText("Sign in"), E_SUCCESS);
        ConfirmPassword();
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        // The login flag alone is not enough, because the rows may be rebuilt later. Signed out
        // the page has 5 rows and signed in it has 7, so more than 5 means the new list is in
        // place.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn() && page.RowCount() > 5; }));
        // Waits for popups to go as well, as one still open would be in the way of the caller's
        // next tap.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows("\"Sign out\"") && CurrentPopupId() == -1; }));
    }
    // Facebook and Twitter signed in on the phone, as the page's rows do.
    static void SignedInToSocialNetworks()
    {
        // Tests compare the accounts file with this order, facebook before twitter.
        for (const char* provider : {"facebook", "twitter"})
            ASSERT_EQ(Qel::Social::Services::SnsGateway::SetSignedIn(Qel::Base::String(provider), true), E_SUCCESS);
    }
    // The providers sns-accounts.ini lists, read as a file.
    std::vector<std::string> SocialAccountsInTheFile() const
    {
        std::vector<std::string> providers;
        std::istringstream lines(ReadFile("sns-accounts.ini"));
        // A line such as "facebook=1" gives "facebook". Without an equals sign find returns npos
        // and substr keeps the whole line. The check for an empty line must come before line[0] is
        // looked at.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#') providers.push_back(line.substr(0, line.find('=')));
        return providers;
    }
    // Counts the starts of the phone's sign-in control that ask to delete the account; starts of
    // the same control for another operation don't count.
    static int AccountSignOutsStarted(const qeltest::AppControlProviders& providers)
    {
        int n = 0;
        for (const auto& start : providers.Started())
            n += start.appControlId == Qel::Base::String(Qel::App::APPCONTROL_SIGNIN) &&
                 start.operationId == Qel::Base::String("qel.appcontrol.operation.DELETE_ACCOUNT");
        return n;
    }
    // Shared by the page's button and the popup of a row, which both lead to the login
    // confirmation. Its ASSERTs end only this helper, so after a failure the caller goes on to its
    // own next wait, which then fails too.
    static void ConfirmPassword()
    {
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), Qel::Base::String("demo")), E_SUCCESS);
        // The keypad's left command button submits the password; no button on the form is tapped.
        ASSERT_EQ(confirm->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT),
                  E_SUCCESS);
    }
};

}  // namespace

TEST_F(MirelMyPageListFormTest, ARowThatNeedsAnAccountOpensAfterTheSignIn)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = OpenMyPage();
        ASSERT_NE(page, nullptr);
        // The signed-out list lacks the credit card and push notification rows. The wish list is
        // at index 1, the index tapped below.
        EXPECT_EQ(Rows(*page), (std::vector<int>{MYPAGE_ITEM_DOWNLOADS, MYPAGE_ITEM_WISH_LIST, MYPAGE_ITEM_MY_VOUCHERS,
                                                 MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ITEM_ABOUT}));
        EXPECT_TRUE(Shows("\"Sign in\""));
        MirelProductDetailFixtures::SaveScreen("my-page-signed-out.png");

        // Cancelled: nothing opens and nothing is pending.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*page->GetListView(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2015));
        EXPECT_EQ(PressPopupButton(2015, "Cancel"), 7000);
        // A cancelled popup must put the index back to -1, or a later sign-in would open a row the
        // user had given up.
        EXPECT_EQ(page->PendingIndex(), -1);
        EXPECT_EQ(TopFormId(), MIREL_FORM_MY_PAGE);

        // Signed in through the popup: the wish list opens without a second tap.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*page->GetListView(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2015));
        EXPECT_EQ(PressPopupButton(2015, "Sign in"), 7029);
        ConfirmPassword();
        // Nothing taps the row again, so this form can only come from the index remembered when
        // the popup was shown.
        ASSERT_TRUE(WaitForTopForm(1044));
        EXPECT_TRUE(Config().GetLoggedIn());
        // The remembered row is used up by opening it. The page is still there beneath the new
        // form, so its pointer can be read.
        EXPECT_EQ(page->PendingIndex(), -1);
    }), E_SUCCESS);
}

TEST_F(MirelMyPageListFormTest, SignedInRowsAndSignOut)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = OpenMyPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(TapText("Sign in"), E_SUCCESS);
        ConfirmPassword();
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn(); }));
        // The flag and the screen change separately, so the rows are read only after the sign-out
        // button is visible.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows("\"Sign out\""); }));
        // The card row comes in two forms at the same position, index 3. Which one is expected
        // follows the configuration as it stands after the sign-in.
        const int card = Config().GetCreditCardInfoNeeded() ? MYPAGE_ITEM_REGISTER_CREDIT_CARD
                                                             : MYPAGE_ITEM_CHANGE_CREDIT_CARD;
        EXPECT_EQ(Rows(*page),
                  (std::vector<int>{MYPAGE_ITEM_DOWNLOADS, MYPAGE_ITEM_WISH_LIST, MYPAGE_ITEM_MY_VOUCHERS, card,
                                    MYPAGE_ITEM_PUSH_NOTIFICATION, MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ITEM_ABOUT}));
        EXPECT_TRUE(Shows("\"demo@example.com\""));
        MirelProductDetailFixtures::SaveScreen("my-page-signed-in.png");

        ASSERT_EQ(TapText("Sign out"), E_SUCCESS);
        // Going from 7 rows back to 5 shows that the page has dropped the rows for signed-in users
        // and not only the login flag.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Config().GetLoggedIn() && page->RowCount() == 5; }));
        EXPECT_TRUE(Shows("\"Sign in\""));
    }), E_SUCCESS);
}

// Signed in, a row opened and left, signed out: the store, the phone's
// account (the host's account screen keeps it) and Facebook and Twitter are
// signed out, and the next sign-in stays on the page instead of opening the
// row again.
TEST_F(MirelMyPageListFormTest, ASignOutAfterARowIsWholeAndTheNextSignInStaysOnThePage)
{
    // Pairs a row's action with the id of the form it opens.
    struct Case {
        MyPageItemActionId row;
        int form;
    };
    for (const Case& c : {Case{MYPAGE_ITEM_DOWNLOADS, 1017}, Case{MYPAGE_ITEM_MY_VOUCHERS, 1021}}) {
        SCOPED_TRACE(c.form);
        qeltest::AppControlProviders providers;   // records the starts; the host answers the sign-out
        // The whole store is started for each case, so nothing the first row leaves in memory can
        // help or spoil the second.
        ASSERT_EQ(RunStore([&] {
            MirelMyPageListForm* page = OpenMyPage();
            ASSERT_NE(page, nullptr);
            SignInOnThePage(*page);
            SignedInToSocialNetworks();
            // Makes sure both accounts are in the file first; otherwise the empty list expected
            // after the sign-out would prove nothing.
            ASSERT_EQ(SocialAccountsInTheFile(), (std::vector<std::string>{"facebook", "twitter"}));
            // Looks the index up by action, since positions depend on the sign-in state and a
            // fixed number could hit another row.
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*page->GetListView(), page->GetSpecificItemIndex(c.row)),
                      E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(c.form));
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));

            ASSERT_EQ(TapText("Sign out"), E_SUCCESS);
            // The parts of the sign-out end independently, so all of them are awaited together:
            // the store's flag, the rebuilt rows, exactly one start for the phone's account and no
            // popup left open.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return !Config().GetLoggedIn() && page->RowCount() == 5 && AccountSignOutsStarted(providers) == 1 &&
                       CurrentPopupId() == -1;
            }));
            EXPECT_TRUE(Shows("\"Sign in\""));
            EXPECT_EQ(page->PendingIndex(), -1);
            EXPECT_EQ(SocialAccountsInTheFile(), std::vector<std::string>{});
            // The personal settings must be back to their signed-out values too, not just the
            // login flag.
            EXPECT_EQ(Config().GetLastLoginId(), Qel::Base::String());
            EXPECT_FALSE(Config().GetSmartEnable());
            EXPECT_EQ(Config().GetGender(), 2);
            EXPECT_FALSE(Config().GetAutoLogin());

            // A row left pending from before the sign-out would open itself now, as it does after
            // the sign-in popup.
            SignInOnThePage(*page);
            Qel::Ui::UiDriver().Settle();   // a form stacked by the sign-in would be on top now
            EXPECT_EQ(TopFormId(), MIREL_FORM_MY_PAGE);
            EXPECT_TRUE(Config().GetLoggedIn());
            EXPECT_TRUE(Shows("\"demo@example.com\""));
        }), E_SUCCESS);
        // One sign-out must send one logOut, even though the phone's and the social accounts are
        // signed out along with it.
        EXPECT_EQ(SentToStore("logOut"), 1);
        // The servers outlive a single run. Without clearing them, the second case would count 2
        // logOut documents instead of 1.
        server.ClearDocuments();
        secureServer->ClearDocuments();
    }
}

// A part of the sign-out that fails is told; the store's own sign-out, and
// every other part, is done all the same.
TEST_F(MirelMyPageListFormTest, APartOfTheSignOutThatFailsIsTold)
{
    // The lambdas in the table capture these strings by reference, so they must live as long as
    // the table does.
    const Qel::Base::String signIn(Qel::App::APPCONTROL_SIGNIN);
    const Qel::Base::String signOut("qel.appcontrol.operation.DELETE_ACCOUNT");
    // One way for the sign-out to go: how the phone's account answers, whether a social request
    // fails, the message expected and the accounts that stay in the file.
    struct Case {
        const char* name;
        std::function<void(qeltest::AppControlProviders&)> phone;   // the phone account's answer
        bool socialFails;
        const char* told;   // null: nothing
        std::vector<std::string> socialLeft;
    };
    // Covers each part failing alone, both failing together, and an explicit success that must
    // show no message. The phone's account fails in two ways, by its answer and by not starting,
    // and both must lead to the same text.
    const std::vector<Case> cases = {
        {"the phone account answers Failed",
         [&](qeltest::AppControlProviders& p) { p.Answer(signIn, signOut, {Qel::Base::String("Failed")}); }, false,
         "the phone's account could not be signed out", {}},
        {"the phone account's sign-out does not start",
         [&](qeltest::AppControlProviders& p) { p.Refuse(signIn, signOut, E_PRIVILEGE_DENIED); }, false,
         "the phone's account could not be signed out", {}},
        {"Facebook is not signed out", [](qeltest::AppControlProviders&) {}, true,
         "but not of every social network account", {"facebook"}},
        {"neither", [&](qeltest::AppControlProviders& p) { p.Refuse(signIn, signOut, E_PRIVILEGE_DENIED); }, true,
         "neither the phone's account nor every social network account", {"facebook"}},
        {"the phone account's sign-out answers Succeeded",
         [&](qeltest::AppControlProviders& p) { p.Answer(signIn, signOut, {Qel::Base::String("Succeeded")}); }, false,
         nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::AppControlProviders providers;
        // The answer is set before the store starts, so it is in place whenever the sign-out asks
        // for it.
        c.phone(providers);
        ASSERT_EQ(RunStore([&] {
            MirelMyPageListForm* page = OpenMyPage();
            ASSERT_NE(page, nullptr);
            SignInOnThePage(*page);
            SignedInToSocialNetworks();
            // Set only after the sign-in and the social accounts are ready, so that the failure
            // falls on a request of the sign-out and not on the preparation. One failure leaves
            // facebook in the file while twitter is still removed.
            if (c.socialFails) Qel::Social::Services::SnsGateway::FailNextRequest(E_IO);
            ASSERT_EQ(TapText("Sign out"), E_SUCCESS);
            // Waits only for the wait popup to go, not for the absence of popups, because in the
            // failing cases an error popup takes its place and stays until it is pressed. A
            // refused start must count here as well.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return !Config().GetLoggedIn() && page->RowCount() == 5 && AccountSignOutsStarted(providers) == 1 &&
                       CurrentPopupId() != MIREL_POPUP_WAIT;
            }));
            if (c.told != nullptr) {
                ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
                EXPECT_TRUE(Shows(c.told));
                EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, "OK"), static_cast<int>(MIREL_RETURN_DEFAULT));
            }
            // Holds for every case: after OK no second message follows, and where nothing is to be
            // told no popup was opened at all.
            EXPECT_EQ(CurrentPopupId(), -1);
            EXPECT_TRUE(Shows("\"Sign in\""));
            // With the phone's account refused but the social request working, the list must be
            // empty: one failed part doesn't stop the others.
            EXPECT_EQ(SocialAccountsInTheFile(), c.socialLeft);
            // The store's own data is cleared even when the phone or a social network failed.
            EXPECT_EQ(Config().GetLastLoginId(), Qel::Base::String());
            EXPECT_EQ(page->PendingIndex(), -1);
        }), E_SUCCESS);
    }
}
