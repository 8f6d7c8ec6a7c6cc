// The store sign-up end to end against the loopback store servers: the
// first start through the disclaimer, the login confirmation, the consents
// and joinRegister back to the featured tab; the account registration form
// with checkDuplication; the consents handing over to the card registration.

#include <map>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelAccountRegisterForm.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelTermsForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCalendarPicker.h"

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"

using Qel::Base::String;

namespace {

// The tests script the secure store's answers, drive the sign-up forms inside a RunStore body, and
// then look at the requests that arrived. The fixture prepares the secure store and a platform
// account before the application starts, and the forms fill themselves from that account. Login or
// checkDuplication answering 3001 leads on to the consents, which either send joinRegister or pass
// their data to the card form. Forms hand data over as numbered view parameters, such as 100022
// for the address, so the tests read those numbers from the form that comes up next.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Gives the request's values by name. Insert keeps the first of two values with the same name, so
// a repeated parameter does not show up here.
std::map<std::string, std::string> Params(const std::string& document)
{
    std::map<std::string, std::string> values;
    for (const auto& value : MirelProductDetailFixtures::RequestParams(document)) values.insert(value);
    return values;
}
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

class MirelSignUpTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        // Has to come before any reply is set, since the tests put their sign-in and registration
        // answers on the secure server it brings up.
        UseSecureStore();
        SetProfile("account.login_id", "new@example.com");
        // The angle brackets have to be escaped in a request, so a missing or doubled escape shows
        // as a different password once the request is decoded.
        SetProfile("account.password", "pw<1>");
        // Year, month and day without separators: 19900601 is sent as birthYear 1990, birthMonth
        // 06 and birthDay 01, and shown by the date picker as 1990, 6 and 1.
        SetProfile("account.birth_date", "19900601");
    }
    // The store of `country` (its code as countrySearchEx gives it).
    void Country(const std::string& code)
    {
        // The address names the host that UseSecureStore maps, so requests made after the country
        // search still reach the test's servers.
        SetReplyText("countrySearchEx", Reply("countrySearchEx", {{"countryURL", "http://store.example/store"},
                                                                  {"countryCode", code},
                                                                  {"freeStoreClsf", "Y"}}));
    }
    // Goes through all documents without stopping, so the last request of that name wins. An empty
    // result means that none arrived, which the tests use to prove that nothing was sent.
    std::string SecureDocument(const std::string& function) const
    {
        std::string body;
        for (const auto& document : secureServer->Documents())
            if (document.function == function) body = document.body;
        return body;
    }
    // Sets the three required consents and leaves the newsletter to the caller, as the sign-up
    // goes on with or without it.
    static void TickConsents(MirelTermsForm& form, bool newsletter)
    {
        form.NewsletterCheck()->SetSelected(newsletter);
        form.AccountCheck()->SetSelected(true);
        form.TermsCheck()->SetSelected(true);
        form.PrivacyCheck()->SetSelected(true);
    }
    // Null covers both a timeout and a top form of another type, so callers assert on the pointer
    // before using it.
    static MirelTermsForm* TermsForm()
    {
        if (!WaitForTopForm(1035)) return nullptr;
        return dynamic_cast<MirelTermsForm*>(Manager().CurrentForm());
    }
};

}  // namespace

TEST_F(MirelSignUpTest, AFirstStartSignsUpThroughTheConsentsAndReturnsToTheFeaturedTab)
{
    // Brings up the disclaimer, 1032, first; the other tests of this fixture begin at the featured
    // tab, 1003.
    FirstStart();
    Country("CHN");
    secureServer->SetReply("login", Reply("login", {{"userID", ""}}, 3001));
    secureServer->SetReply("joinRegister", Reply("joinRegister", {{"userID", "U-9"}, {"iranDebitUrl", ""}}));
    ASSERT_EQ(RunStore([&] {
        // Disclaimer, accepted.
        ASSERT_TRUE(WaitForTopForm(1032));
        // The terms text may arrive after the form is on top, so the test waits for it before
        // accepting.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("The demo store's terms: try everything, nothing is charged."); }));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        // Sign in: the platform account's password confirmed first.
        Manager().CurrentForm()->HandleButtonAction(4106);
        ASSERT_TRUE(WaitForTopForm(1031));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        // The same password as in the profile, since this form checks what is typed against the
        // platform account.
        confirm->PasswordField()->SetText(String("pw<1>"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // Not yet a store member: the consents.
        MirelTermsForm* terms = TermsForm();
        ASSERT_NE(terms, nullptr);
        EXPECT_TRUE(Shows("Join"));
        MirelProductDetailFixtures::SaveScreen("sign-up-terms.png");
        // Two of three consents: refused, nothing sent.
        terms->AccountCheck()->SetSelected(true);
        terms->TermsCheck()->SetSelected(true);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows("(0xff12)"));
        // The value tells what the popup leads to: 7000 leaves the consents open for another try,
        // while 7014 further down ends the sign-up and returns to the tab.
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7000);
        EXPECT_EQ(TopFormId(), 1035);
        // Checked before the successful try, because afterwards a joinRegister document is
        // expected and could no longer show a request sent too early.
        EXPECT_TRUE(SecureDocument("joinRegister").empty());
        TickConsents(*terms, true);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7014);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(Config().GetUserId(), String("U-9"));
        EXPECT_TRUE(Config().GetAutoLogin());
    }), E_SUCCESS);
    const std::string join = SecureDocument("joinRegister");
    ASSERT_FALSE(join.empty());
    // The birth date arrives in three parts with their leading zeros kept. The newsletter was
    // ticked, and emailCheck is Y.
    MirelProductDetailFixtures::ExpectRequestValues(join, {{"emailID", "new@example.com"},
                                                           {"birthDay", "01"},
                                                           {"birthMonth", "06"},
                                                           {"birthYear", "1990"},
                                                           {"emailCheck", "Y"}});
    auto values = Params(join);
    EXPECT_EQ(values["password"], "pw<1>");   // the platform account's password, escaped once on the wire
    EXPECT_EQ(values["rePassword"], "pw<1>");
    // Uses count because the index operator would add the missing name with an empty value and so
    // hide whether it had been sent.
    EXPECT_EQ(values.count("userID"), 0u);
    // Read after the run has ended, so this tests what was written to the settings file and not
    // what the application held in memory.
    EXPECT_NE(ReadFile("Home/MirelConfig.ini").find("MirelC26=1"), std::string::npos);
}

TEST_F(MirelSignUpTest, TheAccountRegistrationChecksTheAddressAndHandsOverToTheConsents)
{
    secureServer->SetReply("checkDuplication", Reply("checkDuplication", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Opens the registration form directly, without the login that would normally come first
        // in the other tests.
        ASSERT_EQ(Manager().StackForm(1024), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1024));
        auto* form = dynamic_cast<MirelAccountRegisterForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->EmailField()->GetText(), String("new@example.com"));
        EXPECT_FALSE(form->EmailField()->IsEnabled());
        EXPECT_EQ(form->PasswordField()->GetText(), String("pw<1>"));
        EXPECT_EQ(form->BirthDatePicker()->Year(), 1990);
        EXPECT_EQ(form->BirthDatePicker()->Month(), 6);
        EXPECT_EQ(form->BirthDatePicker()->Day(), 1);
        // Registration makes this the first of three steps; consents reached straight from a
        // login, as in the GBR test, show 1/2.
        EXPECT_TRUE(Shows(" 1/3"));
        MirelProductDetailFixtures::SaveScreen("account-registration.png");
        // Typed confirmation differs: 3004, nothing sent.
        form->ConfirmField()->SetText(String("other"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows("(3004)"));
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7000);
        // The form compares the two passwords itself: 3004 appears although the store was never
        // asked.
        EXPECT_TRUE(SecureDocument("checkDuplication").empty());
        form->ConfirmField()->SetText(String("pw<1>"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        MirelTermsForm* terms = TermsForm();
        ASSERT_NE(terms, nullptr);
        // The main form and the consents make 2; had the registration form stayed underneath, the
        // count would be 3.
        EXPECT_EQ(Manager().FormCount(), 2);   // in place of the registration form
        String text;
        int number = 0;
        ASSERT_EQ(terms->ViewParam().GetParam(100022, text), E_SUCCESS);
        EXPECT_EQ(text, String("new@example.com"));
        ASSERT_EQ(terms->ViewParam().GetParam(100023, text), E_SUCCESS);
        EXPECT_EQ(text, String("pw<1>"));   // escaped once, by the request encoder
        // This parameter carries the id of an existing store user, as U-45 does in the next test.
        // The reply here named no user, so it has to be empty.
        ASSERT_EQ(terms->ViewParam().GetParam(100021, text), E_SUCCESS);
        EXPECT_TRUE(text.IsEmpty());
        // The year is stored as a number, so it is read into an int, unlike the text parameters
        // above.
        ASSERT_EQ(terms->ViewParam().GetParam(100026, number), E_SUCCESS);
        EXPECT_EQ(number, 1990);
    }), E_SUCCESS);
    auto values = Params(SecureDocument("checkDuplication"));
    EXPECT_EQ(values["emailID"], "new@example.com");
    EXPECT_EQ(values["password"], "pw<1>");
    EXPECT_EQ(values["rePassword"], "pw<1>");
}

// Both cases get the same error, 3001; the user id in the reply alone decides between going on and
// refusing.
TEST_F(MirelSignUpTest, AnAddressInUseByAStoreUserGoesOnWithThatUserAndWithoutOneIsRefused)
{
    struct Case {
        const char* userId;
        bool onToTerms;
    };
    for (const Case& c : std::vector<Case>{{"U-45", true}, {"", false}}) {
        SCOPED_TRACE(c.userId);
        // Replaced before each run, so each case starts the application anew with its own answer.
        secureServer->SetReply("checkDuplication", Reply("checkDuplication", {{"userID", c.userId}}, 3001));
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            ASSERT_EQ(Manager().StackForm(1024), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1024));
            // Nothing is typed first, so the password confirmation the form starts with has to
            // pass its own comparison for the request to go out.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            // Waits for either result, so that a wrong turn fails at once in the checks below and
            // does not use up the whole timeout.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return TopFormId() == 1035 || CurrentPopupId() == 2003; }));
            if (!c.onToTerms) {
                EXPECT_TRUE(Shows("(3001)"));
                // Leaves the body with the popup still open; the run has to end with success all
                // the same.
                return;
            }
            ASSERT_EQ(TopFormId(), 1035);
            String user;
            ASSERT_EQ(Manager().CurrentForm()->ViewParam().GetParam(100021, user), E_SUCCESS);
            EXPECT_EQ(user, String(c.userId));
        }), E_SUCCESS);
    }
}

TEST_F(MirelSignUpTest, ElsewhereTheConsentsHandTheDataToTheCardRegistration)
{
    Country("GBR");
    secureServer->SetReply("login", Reply("login", {{"userID", "U-7"}}, 3001));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Marks the password as already confirmed, so the login goes out without the confirmation
        // form, 1031, coming up.
        Config().SetLoginConfirmed(true);
        ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        MirelTermsForm* terms = TermsForm();
        ASSERT_NE(terms, nullptr);
        EXPECT_TRUE(Shows(" 1/2"));
        TickConsents(*terms, false);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1025));
        // The card form takes the place of the consents, so the count stays at 2.
        EXPECT_EQ(Manager().FormCount(), 2);
        const MirelViewParam& params = Manager().CurrentForm()->ViewParam();
        // Starts as the opposite of the expected value, so that false can only have come from the
        // parameter.
        bool newsletter = true;
        String text;
        ASSERT_EQ(params.GetParam(100027, newsletter), E_SUCCESS);
        EXPECT_FALSE(newsletter);
        ASSERT_EQ(params.GetParam(100021, text), E_SUCCESS);
        EXPECT_EQ(text, String("U-7"));
        ASSERT_EQ(params.GetParam(100022, text), E_SUCCESS);
        EXPECT_EQ(text, String("new@example.com"));
    }), E_SUCCESS);
    // For this country the consents only pass the data on; joining at this point would register
    // the user before the card form is filled in.
    EXPECT_TRUE(SecureDocument("joinRegister").empty());
}

TEST_F(MirelSignUpTest, BackOnTheConsentsAbandonsTheSignUp)
{
    secureServer->SetReply("login", Reply("login", {}, 3001));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLoginConfirmed(true);
        ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        ASSERT_NE(TermsForm(), nullptr);
        // Back has to close the consents and return to the main form without leaving a
        // half-finished login behind.
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_FALSE(Config().GetLoggedIn());
    }), E_SUCCESS);
}
