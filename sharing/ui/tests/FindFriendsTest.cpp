// Find friends against the content-service emulator and the platform's
// social fixture and address book: recommendations from the address book
// with an already-requested user, ticking and sending a request (the
// confirmation, the sync message, the row turning grey), no
// recommendations, a failing recommendation, the Facebook button signed
// out and signed in with the count of friends added, a cancelled request
// in debug mode, and Cancel.

#include "tests/PelagoServiceUiTestSupport.h"

#include <set>

#include "Qel/Social/Addressbook.h"
#include "Qel/Social/ContactValues.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/AmbrelJobWorker.h"
#include "buddy/BuddyManager.h"
#include "buddy/BuddyServiceAdapter.h"
#include "common/ScreenEvents.h"
#include "facebook/FormFacebookSignin.h"
#include "request/FormRequest.h"

using Qel::Base::String;
using Qel::Social::Services::SocialFixture;
using namespace Qel::Ui::Controls;

// Drives the friend request form through the whole app, with the emulator matching e-mail
// addresses to users and the social fixture holding who has already been asked. A test fills the
// emulator and the address book first, because the form starts looking as soon as it opens. Run
// then signs in, lets the friends list load and hands over the app and the main form. Open brings
// up the request form, Settled waits until its background work has ended, and Rows turns its users
// into strings that can be compared. The Facebook tests reuse all of this and take the number of
// friends as their parameter.
class FindFriendsTest : public PelagoServiceUiTest {
protected:
    void SetUp() override
    {
        PelagoServiceUiTest::SetUp();
        ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
        // The ids are the ones the tests give to the emulator's users, so a request sent to a
        // recommended user finds the same person in the fixture.
        for (const char* id : {"user-1", "u2", "u3", "u5"}) ASSERT_EQ(SocialFixture::AddUser(id, id), E_SUCCESS);
        // u5 counts as asked before the form opens, which is why its row comes up as "u5:sent".
        ASSERT_EQ(SocialFixture::AddSentRequest("u5"), E_SUCCESS);
        // The Facebook test types this same address and password into the sign-in form.
        ASSERT_EQ(SocialFixture::SetSnsAccount("facebook", "ann@example.com", "pw"), E_SUCCESS);
    }
    // The service's users with their addresses, as the emulator matches them.
    void ServiceUsers(const std::string& users) { ASSERT_TRUE(service->Control("{\"buddies\": [" + users + "]}")); }
    // Each address becomes a contact of its own, with no name, so the e-mail is the one thing a
    // match can rest on. A failing ASSERT leaves this helper only; the calling test runs on and is
    // reported as failed.
    static void AddContacts(const std::vector<std::string>& emails)
    {
        Qel::Social::Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        for (const auto& email : emails) {
            Qel::Social::Contact contact;
            contact.AddEmail(Qel::Social::Email(Qel::Social::EMAIL_TYPE_PERSONAL, String::FromUtf8(email)));
            ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        }
    }
    // Signed in against the emulator, boxes answered, the friends tab shown.
    void Run(const std::function<void(Pelago&, FormMain&)>& body)
    {
        ServiceScreens(service->RegistryLines(), [&](Pelago& app, FormMain& main) {
            BuddyManager* buddies = app.GetBuddyManager();
            // Lets the first load of the friends list finish, so that it doesn't overlap with what
            // the body starts.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !buddies->IsProgressingGetBuddyList(); }));
            // The request form is opened from here, and its Cancel is expected to lead back to
            // this tab.
            main.SwitchForm(FormId::Friends, nullptr, -1, -1);
            body(app, main);
        });
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. Callers check
    // the pointer for null before going on.
    FormRequest* Open(FormMain& main)
    {
        EXPECT_EQ(main.SwitchForm(FormId::Request, nullptr, -1, -1), E_SUCCESS);
        return Shown<FormRequest>(main);
    }
    // True once one single pass finds the animation gone and every listed job idle. The search is
    // a chain of steps, so one idle job alone doesn't mean the end. Gives false after 15 seconds.
    static bool Settled(Pelago& app, FormRequest& form)
    {
        return qeltest::RunLoopUntil([&] {
            BuddyServiceAdapter* adapter = app.GetBuddyManager()->GetRecommendationAdapter();
            return !form.IsAnimationShown() && !adapter->IsProgressingBuddyRecommendationList() &&
                   !app.GetBuddyManager()->IsProgressingSentBuddyRequestList() &&
                   !app.GetPhoneBookImporter()->IsProgressingContactBuddyList() &&
                   !app.GetBuddyManager()->IsProgressingBuddyRequest() && !app.GetBuddyManager()->IsProgressingGetBuddyList();
        }, std::chrono::milliseconds(15000));
    }
    // Keeps the form's order, so comparing the result checks the order of the rows too. A user
    // already asked gives "u5:sent", another one just "u3".
    static std::vector<std::string> Rows(const FormRequest& form)
    {
        std::vector<std::string> rows;
        for (const auto& user : form.GetUsers()) rows.push_back(user->GetUserId().ToUtf8() + (user->IsRequestSent() ? ":sent" : ""));
        return rows;
    }
    // Looks through all the boxes answered so far, so an older box with the same text also
    // satisfies it. Clear answered_ first when the box has to be a new one.
    bool Answered(const std::string& text)
    {
        return qeltest::RunLoopUntil([&] { return std::find(answered_.begin(), answered_.end(), text) != answered_.end(); });
    }
};

TEST_F(FindFriendsTest, AddressBookRecommendationsAndSendingARequest)
{
    // The three addresses are the link between the emulator's users and the contacts added below;
    // the names play no part in the match.
    ServiceUsers(R"({"userID": "u2", "userName": "Ann", "emails": ["p1@x.org"]},
                    {"userID": "u3", "userName": "Bob", "emails": ["p2@x.org"]},
                    {"userID": "u5", "userName": "Cy", "emails": ["p3@x.org"]})");
    AddContacts({"p1@x.org", "p2@x.org", "p3@x.org"});
    Run([&](Pelago& app, FormMain& main) {
        FormRequest* form = Open(main);
        ASSERT_NE(form, nullptr);
        // Settled says only that nothing is running, not that rows have arrived, so the rows are
        // awaited first.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetUsers().size() == 3; }, std::chrono::milliseconds(15000)));
        ASSERT_TRUE(Settled(app, *form));
        EXPECT_EQ(Rows(*form), (std::vector<std::string>{"u2", "u3", "u5:sent"}));
        EXPECT_FALSE(form->GetMessageLabel()->GetShowState());
        // Footer item 0 sends and needs at least one tick; item 1 is Cancel and stays usable
        // throughout.
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(1));

        // The requested row takes no tick; Ann's does.
        Qel::Ui::UiDriver driver;
        // Row 2 is u5. The tap itself succeeds, but it must neither raise the count nor enable the
        // send button.
        ASSERT_EQ(driver.ChooseListItem(*form->GetList(), 2), E_SUCCESS);
        EXPECT_EQ(form->GetTickedCount(), 0);
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        ASSERT_EQ(driver.ChooseListItem(*form->GetList(), 0), E_SUCCESS);
        EXPECT_EQ(form->GetTickedCount(), 1);
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(0));
        SaveScreen("find-friends");

        // Declined confirmation: nothing sent.
        AnswerBox("Send a friend request?", MSGBOX_RESULT_CANCEL);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Answered("Send a friend request?"));
        // A request that must not go out can't be waited for, so the loop runs on briefly to let a
        // wrong one show up.
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        EXPECT_EQ(SocialFixture::GetSentRequests(), std::vector<std::string>{"u5"});

        // Confirmed: the request goes, the message shows, Ann turns grey and
        // her device hears of it.
        answered_.clear();
        // With answered_ emptied just before, a "Request sent" found next can only come from this
        // tap.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Answered("Request sent"));
        // u2 keeps its place and only gains the mark. On a timeout the number of rows is printed,
        // which tells a missing row from a missing mark.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Rows(*form) == std::vector<std::string>{"u2:sent", "u3", "u5:sent"}; },
                                          std::chrono::milliseconds(15000)))
            << Rows(*form).size();
        // The wait above is content with one box or several; the count makes sure the user is told
        // just once.
        EXPECT_EQ(std::count(answered_.begin(), answered_.end(), "Request sent"), 1);
        EXPECT_TRUE(form->GetTickedIds().empty());
        auto sent = SocialFixture::GetSentRequests();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "u2"), sent.end());
        // The inbox-sync message to Ann.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            // The expression runs over the requests the emulator has recorded, and its result
            // comes back as text. A request without a body counts as an empty string and fails the
            // first test, so q["body"] is never read for it. Exactly one sync message must name
            // u2.
            return service->Query("len([q for q in r[\"requests\"] if \"<type>X</type>\" in (q.get(\"body\") or \"\") and "
                                  "\"<shareUserID>u2</shareUserID>\" in q[\"body\"]])") == "1";
        }, std::chrono::milliseconds(15000)));
        ASSERT_TRUE(Settled(app, *form));
        SaveScreen("find-friends-sent");

        // In debug mode a requested row's swipe menu cancels the request.
        app.SetDebugMode(true);
        // Calls the handler directly instead of swiping. Row 2 is u5, the request made in SetUp,
        // so the one just sent to u2 must survive.
        form->OnListViewContextItemStateChanged(*form->GetList(), 2, FormRequest::kCancelRequestElement,
                                                LIST_CONTEXT_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            auto now = SocialFixture::GetSentRequests();
            return std::find(now.begin(), now.end(), "u5") == now.end();
        }));
        // The fixture loses the request first and the row follows later, hence a second wait. Only
        // u5 drops its mark.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Rows(*form) == std::vector<std::string>{"u2:sent", "u3", "u5"}; },
                                          std::chrono::milliseconds(15000)));

        // Cancel: back to the friends tab, the recommendations dropped.
        ASSERT_TRUE(Settled(app, *form));
        // The form has settled before this tap, so no late answer can refill the recommendations
        // that are checked to be empty below.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Friends; }));
        EXPECT_TRUE(app.GetBuddyManager()->GetRecommendationAdapter()->GetBuddyRecommendationList().empty());
    });
}

// No users are given to the emulator, so the one contact matches nobody. The same form then goes
// from an empty result to a failed one, and the two must read differently.
TEST_F(FindFriendsTest, NothingFoundAndAFailingService)
{
    AddContacts({"nobody@x.org"});
    Run([&](Pelago& app, FormMain& main) {
        FormRequest* form = Open(main);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return form->GetMessageLabel()->GetShowState() &&
                   form->GetMessageLabel()->GetText() == String(L"No friends to suggest. Shake to look again.");
        }, std::chrono::milliseconds(15000)));
        EXPECT_EQ(form->GetItemCount(), 0);

        // A shake asks again; the service fails this time.
        ASSERT_TRUE(Settled(app, *form));
        // Set only after the first search has settled, so that the failure meets the shake's
        // request and not the earlier one.
        ASSERT_TRUE(service->Control(R"({"misbehave_on": {"/buddy/list": ["close"]}})"));
        ASSERT_EQ(Qel::Ui::UiDriver().Shake(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return form->GetMessageLabel()->GetText() == String(L"The network is slow. Try again later.");
        }, std::chrono::milliseconds(15000)));
        // After a failure the form has to be usable again: animation gone, Cancel and the Facebook
        // button enabled, and sending still off because nothing is ticked.
        EXPECT_FALSE(form->IsAnimationShown());
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(1));
        EXPECT_TRUE(form->GetHeader()->IsButtonEnabled(BUTTON_POSITION_RIGHT));
    });
}

TEST_F(FindFriendsTest, WaitingTextUntilTheFirstAnswer)
{
    ServiceUsers(R"({"userID": "u2", "userName": "Ann", "emails": ["p1@x.org"]})");
    AddContacts({"p1@x.org"});
    // Must be in force before the form opens, so that there is a stretch of waiting to observe.
    ASSERT_TRUE(service->Control(R"({"misbehave_on": {"/buddy/list": ["slow"]}})"));
    Run([&](Pelago& app, FormMain& main) {
        // Opened from the friends tab's find-friends button, as a user does.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(50, 93)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Request; }));
        FormRequest* form = Shown<FormRequest>(main);
        ASSERT_NE(form, nullptr);
        // The friends list reloads while the service is still thinking, and
        // its answer reaches the form at every step of the chain, between
        // two steps too.
        app.SendUserEvent(9720, nullptr);
        // Gathers each different text seen while polling, so a "No friends" message that shows
        // only for a moment is still caught.
        std::set<std::string> shown;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            // Sent again on each pass while the form has no rows, so that it lands between the
            // steps of the search as well as during them.
            if (form->GetUsers().empty()) form->SendUserEvent(9723, nullptr);
            if (form->GetMessageLabel()->GetShowState()) shown.insert(form->GetMessageLabel()->GetText().ToUtf8());
            return !form->GetUsers().empty();
        }, std::chrono::milliseconds(15000)));
        // An exact match proves two things: the waiting text did appear, and no other text came
        // before the first row.
        EXPECT_EQ(shown, std::set<std::string>{"Please wait..."});
        ASSERT_TRUE(Settled(app, *form));
        EXPECT_EQ(Rows(*form), std::vector<std::string>{"u2"});
        EXPECT_FALSE(form->GetMessageLabel()->GetShowState());
    });
}

// The Facebook friends who use the service, and what the box then says.
class FindFacebookFriendsTest : public FindFriendsTest, public ::testing::WithParamInterface<int> {};

// The address book stays empty here, so the rows can only come from Facebook. The test goes from
// the request form to the sign-in form and back, then compares the rows and the box with the
// parameter.
TEST_P(FindFacebookFriendsTest, FacebookButtonSignsInThenCountsTheFriendsAdded)
{
    const int count = GetParam();
    const char* const names[] = {"Ann", "Bob"};
    std::string users;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i), name = names[i - 1];
        users += std::string(i > 1 ? ", " : "") + "{\"userID\": \"u" + std::to_string(i + 1) + "\", \"userName\": \"" +
                 name + "\", \"emails\": [\"f" + n + "@x.org\"]}";
        // The friend has the same e-mail as the emulator's user, and that is what ties the two
        // together.
        ASSERT_EQ(SocialFixture::AddSnsFriend("facebook", "f" + n, name, {"f" + n + "@x.org"}, {"+1 555 010" + n}, ""),
                  E_SUCCESS);
    }
    ServiceUsers(users);
    Run([&](Pelago& app, FormMain& main) {
        FormRequest* form = Open(main);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(Settled(app, *form));
        // Signed out: the Facebook sign-in form, which comes back here.
        const auto button = form->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_RIGHT);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(Qel::Graphics::Point(button.x + button.width / 2, button.y + button.height / 2)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::FacebookSignin; }));
        // The sign-in form returns to the previous form, so this id decides where the user lands
        // afterwards.
        EXPECT_EQ(main.GetPreviousFormId(), FormId::Request);
        // The tap alone has already moved the search away from the address book, before anyone is
        // signed in.
        EXPECT_FALSE(app.GetBuddyManager()->GetRecommendationAdapter()->IsRecommendationBasedOnContact());
        auto* signin = Shown<FormFacebookSignin>(main);
        ASSERT_NE(signin, nullptr);
        signin->GetIdField()->SetText(String(L"ann@example.com"));
        signin->OnTextValueChanged(*signin->GetIdField());
        ASSERT_EQ(driver.Type(*signin->GetPasswordField(), String(L"pw")), E_SUCCESS);
        ASSERT_EQ(driver.PressKeypadAction(*signin->GetPasswordField()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Request; }));
        // Fetched anew after the round trip, so that the pointer from before the sign-in isn't
        // relied on.
        form = Shown<FormRequest>(main);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetUsers().size() == static_cast<size_t>(count); },
                                          std::chrono::milliseconds(15000)))
            << form->GetMessageLabel()->GetText().ToUtf8();
        // One friend takes the singular and two the plural, which is why both counts are run.
        EXPECT_TRUE(Answered(count == 1 ? "1 friend added to your list" : "2 friends added to your list"));
        ASSERT_TRUE(Settled(app, *form));
        SaveScreen("find-friends-facebook-" + std::to_string(count));
    });
}
// Larger values need more entries in names and more users in SetUp: 3 would read past the end of
// the two names.
INSTANTIATE_TEST_SUITE_P(Friends, FindFacebookFriendsTest, ::testing::Values(1, 2));
