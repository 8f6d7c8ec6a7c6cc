// The buddy profile through the UI driver on a real store, the phone's PIM
// store and the REST emulator: what a buddy and a non-buddy see, the
// favourite star at the limit, blocking and adding with each reply, the
// birthday saved into the calendar, the nickname refresh and the bar widths.
#include <memory>
#include <string>
#include <vector>

#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "ProfileFormFixture.h"
#include "ProfileItem.h"
#include "QMRSystemUtil.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using namespace profiletest;

namespace {

// Opens profiles over the fixture's store and reads back what they show. The helpers turn footer,
// header and message into plain strings, so that a table of cases can state the expected screen in
// a few characters.
class BuddyProfileViewTest : public ProfileFormFixture {
protected:
    void SetUp() override {
        // The base has to be set up before the texts are registered. Each text is short and
        // distinct, and those with %ls or %d let a test see which name, number or limit was filled
        // in.
        ProfileFormFixture::SetUp();
        Texts({{"IDS_COMMON_UNKNOWN", "Unknown"},
               {"IDS_PROFILE_NON_BUDDY_CONTENT", "%ls is no buddy"},
               {"IDS_COMMON_MAXIMUM_NUMBER", "max %d"},
               {"IDS_POPUP_BLOCK_PS_BUDDY", "Block %ls?"},
               {"IDS_BUDDY_BLOCKED_LOW", "%ls (%ls) blocked"},
               {"IDS_COMMON_BLOCKED_CHAT_HISTORY", "%ls (%ls) blocked, history gone"},
               {"IDS_BUDDY_BLOCKED_LOW_NONUMBER", "%ls blocked"},
               {"IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER", "%ls blocked, history gone"},
               {"IDS_PROFILE_BLOCK_FAIL", "block failed"},
               {"IDS_COMMON_ADDED_TO_BUDDY_LIST", "added"},
               {"IDS_CHATVIEW_UNREGISTERED_USER", "%ls is not registered"},
               {"IDS_PARLO_NOT_USER", "%ls uses no messenger"},
               {"IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF", "not yourself"},
               {"IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES", "is a buddy already"},
               {"IDS_IM_POP_ALREADY_BLOCKED", "is blocked already"},
               {"IDS_COMMON_INVALID_PHONE_NUMBER", "invalid number"},
               {"IDS_COM_POP_SERVER_ERROR", "server error"},
               {"IDS_COM_POP_NETWORK_ERROR_D", "network error %ls"},
               {"IDS_MYPAGE_PSS_BIRTHDAY", "%ls's birthday"},
               {"IDS_COMMON_SAVED", "saved"},
               {"IDS_PROFILE_ALREADY_SAVED", "already saved"},
               {"IDS_COMMON_NOT_SAVE", "not saved"},
               {"IDS_PROFILE_RANK", "Rank"},
               {"IDS_PROFILE_POINT", "Points"}});
        // A static that outlives the forms: a value left by another test would spoil the check of
        // the star.
        BuddiesView::checkMoveTab = 0;
    }
    // Opens the profile of the person and waits for it.
    static BuddyProfileView* Open(int buddyNo, bool isBuddy, bool fromChatRoom = false, bool oneToOne = false) {
        // The person, the opener and the orientation are handed over before the form is shown.
        // Null comes back when the form does not become current, so callers assert on the result
        // before using it. A chat room origin sets both the opener and the flag.
        auto* form = new BuddyProfileView();
        form->SetProfileNo(buddyNo, fromChatRoom ? BuddyProfileView::OPENER_CHAT_ROOM : BuddyProfileView::OPENER_BUDDIES,
                           isBuddy, fromChatRoom, oneToOne);
        form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        return Show(form, BuddyProfileView::FORM_NAME) ? form : nullptr;
    }
    // One character for each footer item in order: "+-" would be two items with the second
    // disabled. A form without a footer gives an empty string, which is different from "-", a
    // single disabled item.
    static std::string Footer(const BuddyProfileView& form) {
        std::string out;
        const Qel::Ui::Controls::Footer* footer = form.GetFooter();
        for (int i = 0; footer && i < footer->GetItemCount(); ++i) out += footer->IsItemEnabled(i) ? "+" : "-";
        return out;
    }
    // Reads the texts of the header list's first row, in the order they were added. A missing list
    // or a row of another type gives an empty vector, so the comparison in the test fails instead
    // of the helper crashing.
    static std::vector<std::string> HeaderTexts() {
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(
            Qel::Ui::UiDriver().FindByName(String("IDC_PROFILE_HEADER")));
        auto* item = list ? dynamic_cast<ProfileItem*>(list->GetRowItem(0, false)) : nullptr;
        std::vector<std::string> out;
        if (item)
            for (const String& text : item->GetTexts()) out.push_back(text.ToUtf8());
        return out;
    }
    // Puts a contact with this mobile number into the phone's address book, so that a profile with
    // the same number can find it. A failed ASSERT leaves just this helper, not the calling test.
    static void AddContact(const char* number) {
        Qel::Social::Addressbook book;
        ASSERT_EQ(book.Construct(nullptr), E_SUCCESS);
        Qel::Social::Contact contact;
        contact.SetValue(Qel::Social::CONTACT_PROPERTY_ID_FIRST_NAME, String("Friend"));
        Qel::Social::PhoneNumber phone(Qel::Social::PHONENUMBER_TYPE_MOBILE, String(number));
        contact.AddPhoneNumber(phone);
        ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
    }
    // The message shown now, once one shows.
    static std::string Message(BuddyProfileView& form) {
        // The message may depend on a server reply, hence the wait of up to 30 seconds. A timeout
        // is recorded as a failure, and the text is read all the same.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form.GetMessagePopup() != nullptr; }, std::chrono::seconds(30)));
        return form.GetMessageText().ToUtf8();
    }
};

// Ann has a shown number that is in the address book, a birthday and a status, and so gets both
// rows and the call buttons. Bo is blocked: his number and birthday give no rows, and his status
// "-1" does not appear in the header. Cy has a birthday without a year and no number, which leaves
// one row and no calls. Di and the nameless person are no buddies; a missing name reads "Unknown"
// and turns both footer items off.
TEST_F(BuddyProfileViewTest, ABuddyAndANonBuddyShowTheirOwnParts) {
    AddContact("+4911");
    struct Case {
        Person person;
        bool isBuddy, fromChatRoom;
        const char* footer;          // footer items enabled (+) or not (-)
        bool message, calls;         // buttons enabled
        int rows;                    // phone and birthday rows
        std::vector<std::string> header;
    } cases[] = {
        {{"b1", "Ann", 'F', "+4911", true, "1990-05-17", "hi"}, true, false, "++", true, true, 2,
         {"Ann", "\"hi\""}},
        {{"b2", "Bo", 'B', "+4922", false, "0000-12-31", "-1"}, true, true, "-", false, false, 0, {"Bo"}},
        {{"b3", "Cy", 'F', "", false, "05-17"}, true, false, "+", true, false, 1, {"Cy"}},
        {{"n1", "Di", 'N'}, false, false, "++", false, false, 0, {"Di"}},
        {{"n2", "", 'K'}, false, false, "--", false, false, 0, {"Unknown"}},
    };
    for (const Case& c : cases) {
        OnScreen([&](DbManager& db) {
            BuddyProfileView* form = Open(AddPerson(db, c.person), c.isBuddy, c.fromChatRoom);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Footer(*form), c.footer) << c.person.id;
            EXPECT_EQ(HeaderTexts(), c.header) << c.person.id;
            // Buttons and detail rows are checked for buddies; for the others the label that takes
            // their place is.
            if (c.isBuddy) {
                EXPECT_EQ(form->GetButton(BuddyProfileView::ACTION_MESSAGE)->IsEnabled(), c.message) << c.person.id;
                EXPECT_EQ(form->GetButton(BuddyProfileView::ACTION_CALL)->IsEnabled(), c.calls) << c.person.id;
                EXPECT_EQ(form->GetButton(BuddyProfileView::ACTION_VIDEO_CALL)->IsEnabled(), c.calls) << c.person.id;
                EXPECT_EQ(form->GetItemCount(0), c.rows) << c.person.id;
                // Only "+4911" was added as a contact, so a contact id is expected for Ann alone.
                EXPECT_EQ(form->GetContactId() != 0, std::string(c.person.phone) == "+4911") << c.person.id;
            } else {
                auto* label = dynamic_cast<Qel::Ui::Controls::Label*>(
                    Qel::Ui::UiDriver().FindByName(String("IDC_PROFILE_NON_BUDDY")));
                ASSERT_NE(label, nullptr);
                // Built from the expected header name, so the nameless person has to read "Unknown
                // is no buddy" here as well.
                EXPECT_EQ(label->GetText().ToUtf8(), c.header[0] + " is no buddy");
            }
            SavePng(std::string("profile-") + c.person.id);
        });
    }
}

// The three cases stand around the limit. With 49 others the buddy becomes the 50th and is
// accepted; with 50 others it is refused; with 50 others and the buddy itself a favourite, 51 in
// all, clearing still works.
TEST_F(BuddyProfileViewTest, TheStarIsSetUpToFiftyFavouritesAndAlwaysCleared) {
    struct Case {
        int others;          // favourites besides the buddy
        bool favourite;      // the buddy is one
        bool after;
        const char* message;
    } cases[] = {{49, false, true, ""}, {50, false, false, "max 50"}, {50, true, false, ""}};
    for (const Case& c : cases) {
        OnScreen([&](DbManager& db) {
            // The others go straight into the store, so the limit has to be counted from there.
            for (int i = 0; i < c.others; ++i)
                db.SetFavorite(AddPerson(db, {("f" + std::to_string(i)).c_str(), "F"}), true);
            const int buddyNo = AddPerson(db, {"b1", "Ann"});
            if (c.favourite) db.SetFavorite(buddyNo, true);
            BuddyProfileView* form = Open(buddyNo, true);
            ASSERT_NE(form, nullptr);
            auto* header = Qel::Ui::UiDriver().FindByName(String("IDC_PROFILE_HEADER"));
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*header, 0, BuddyProfileView::ELEMENT_STAR), E_SUCCESS);
            EXPECT_EQ(form->IsFavorite(), c.after) << c.others;
            // The form's own flag is not enough: the stored flag has to agree, also when the star
            // was refused.
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'b1' AND favoriteFlag = 'Y'"), c.after ? 1 : 0);
            EXPECT_EQ(form->GetMessageText().ToUtf8(), c.message) << c.others;
            // The mark is set when the star changed and stays 0 when it was refused. It is cleared
            // again right after, since the next case starts from 0.
            EXPECT_EQ(BuddiesView::checkMoveTab, *c.message ? 0 : 1);
            BuddiesView::checkMoveTab = 0;
            if (*c.message) {   // the limit notice closes the profile
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "Below"; }, std::chrono::seconds(10)));
            }
        });
    }
}

// The number appears in the message only when the person shows it. Ticking the history box removes
// the chat together with the block. A profile opened from a one-to-one chat closes that room too,
// so "Below" is current instead of "Room". A 500 changes nothing: the buddy stays unblocked and
// the chat is kept although the box was ticked.
TEST_F(BuddyProfileViewTest, BlockingAsksThenPostsAndTheResultClosesTheProfile) {
    struct Case {
        int status;
        bool history, phoneShown, oneToOne;
        const char* message;
        const char* after;   // the form current at the end
        int blocked, chats;
    } cases[] = {
        {200, false, true, false, "Ann (+4911) blocked", "Room", 1, 1},
        {200, true, false, false, "Ann blocked, history gone", "Room", 1, 0},
        {200, false, false, true, "Ann blocked", "Below", 1, 1},
        {500, true, true, false, "block failed", "Room", 0, 1},
    };
    for (const Case& c : cases) {
        Reply("/block/b1", "", c.status);
        OnScreen([&](DbManager& db) {
            const int buddyNo = AddPerson(db, {"b1", "Ann", 'F', "+4911", c.phoneShown});
            // A chat has to exist beforehand, or the count of 0 after deleting the history would
            // prove nothing.
            ASSERT_GT(db.StartChat(buddyNo), 0);
            // This form lies between "Below" and the profile; which of the two is current at the
            // end tells how many forms were closed.
            ASSERT_TRUE(Show(new NamedForm("Room"), "Room"));
            BuddyProfileView* form = Open(buddyNo, true, c.oneToOne, c.oneToOne);
            ASSERT_NE(form, nullptr);
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // block (no contact: the only item)
            ASSERT_NE(form->GetBlockPopup(), nullptr);
            EXPECT_NE(driver.FindByText(String("Block Ann?")), nullptr);
            if (c.history) ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BLOCK_HISTORY")), E_SUCCESS);
            SavePng("profile-block");
            ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BLOCK_YES")), E_SUCCESS);
            // The message is read before the wait for the next form, because the profile closes
            // after showing it and the pointer is not used again.
            EXPECT_EQ(Message(*form), c.message);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return CurrentName() == c.after; }, std::chrono::seconds(10)))
                << c.message;
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'b1' AND friendStatus = 'B'"), c.blocked);
            EXPECT_EQ(db.GetChatNO(buddyNo) > 0 ? 1 : 0, c.chats) << c.message;
        });
        // Also holds for the 500: the failure was the server's reply, not a request that was never
        // sent.
        EXPECT_NE(emulator_->Requests().find("/block/b1"), std::string::npos);
    }
}

// A name of 400 characters makes the question long enough for the scroll panel. Answering no has
// to remove the confirmation, leave the profile current and send no block request.
TEST_F(BuddyProfileViewTest, NoClosesTheConfirmationAndALongTextScrolls) {
    OnScreen([&](DbManager& db) {
        const std::string longName(400, 'x');
        BuddyProfileView* form = Open(AddPerson(db, {"b1", longName.c_str()}), true);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_NE(form->GetBlockScrollPanel(), nullptr);   // 7 lines or more
        ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BLOCK_NO")), E_SUCCESS);
        EXPECT_EQ(driver.FindByName(String("IDC_PROFILE_BLOCK_YES")), nullptr);
        EXPECT_EQ(CurrentName(), BuddyProfileView::FORM_NAME);
        EXPECT_EQ(emulator_->Requests().find("/block"), std::string::npos);
    });
}

// In the first case the picture request fails with 500 and the buddy is still added. A 204 and a
// bare 500 both lead to the "not registered" message. For a 400 the code in the body picks the
// message, and the last one, which has no text of its own, falls back to "server error". Only the
// two successes close the profile.
TEST_F(BuddyProfileViewTest, AddingANonBuddyReportsEachReply) {
    struct Case {
        int status;
        const char* body;    // fault body or the reply's record
        const char* image;   // picture reply status, "" for none
        const char* message;
        bool stays;
    } cases[] = {
        {200, "<r><item buddy='n1' name='Di' imgstatus='1'/></r>", "500", "added", false},
        {200, "<r><item buddy='n1' name='Di' imgstatus='3'/></r>", "", "added", false},
        {204, "", "", "Di is not registered", true},
        {500, "", "", "Di is not registered", true},
        {400, "KCV-25001", "", "Di uses no messenger", true},
        {400, "KCV-25052", "", "Di uses no messenger", true},
        {400, "KCV-25004", "", "not yourself", true},
        {400, "KCV-25005", "", "Di is a buddy already", true},
        {400, "KCV-25007", "", "Di is blocked already", true},
        {400, "KCV-25008", "", "invalid number", true},
        {400, "KCV-25900", "", "server error", true},
    };
    for (const Case& c : cases) {
        // The replies are set up before the profile opens, so that they are in place when the
        // footer item sends the request.
        emulator_->Behave(std::string("{\"path\": \"/v2/buddy\", \"status\": ") + std::to_string(c.status) +
                          ", \"body\": \"" + c.body + "\"}");
        if (*c.image) emulator_->Behave(std::string("{\"path\": \"/buddy/n1/image\", \"status\": ") + c.image + "}");
        // The error statuses get an OK prepared for a message box, so that a box opened on the way
        // cannot hold up the run loop.
        if (c.status != 200 && c.status != 204)
            Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        OnScreen([&](DbManager& db) {
            BuddyProfileView* form = Open(AddPerson(db, {"n1", "Di", 'N'}), false);
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            EXPECT_EQ(Message(*form), c.message) << c.body;
            // After an error the message has to go away and leave the profile open; after a
            // success the profile closes itself and "Below" returns.
            if (c.stays) {
                ASSERT_TRUE(WaitMessageGone(*form));
                EXPECT_EQ(CurrentName(), BuddyProfileView::FORM_NAME) << c.body;
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "Below"; }, std::chrono::seconds(10)));
            }
            // Status F marks a buddy in the store, so an error must leave the count at 0.
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'n1' AND friendStatus = 'F'"),
                      c.stays ? 0 : 1) << c.body;
        });
        // The request carries the person's id with a plus in front, inside a CDATA section.
        EXPECT_NE(emulator_->Requests().find("<![CDATA[+n1]]>"), std::string::npos);
        // An answer that was not used would otherwise be taken by a box of the next case.
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
    }
}

// A birthday today belongs to this year, and one that was yesterday to the next. The second year
// is counted from yesterday's date: on 1 January yesterday is 31 December of the old year, and
// adding one gives the current year, in which that day is still to come.
TEST_F(BuddyProfileViewTest, TheBirthdayIsSavedOnceAsAYearlyEventOnTheNextBirthday) {
    const Qel::Base::DateTime now = QMRSystemUtil::GetCurrentTime();
    Qel::Base::DateTime yesterday = now;
    yesterday.AddDays(-1);
    // Pads to two digits, so 5 becomes "05" and the dates have the MM-DD form.
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    struct Case {
        std::string birthday;
        int year;   // of the next birthday
    } cases[] = {
        {two(now.GetMonth()) + "-" + two(now.GetDay()), now.GetYear()},
        {"1980-" + two(yesterday.GetMonth()) + "-" + two(yesterday.GetDay()), yesterday.GetYear() + 1},
    };
    for (const Case& c : cases) {
        // Events of the case before would break the count of one at the end. Errors are discarded,
        // since the file or table may not exist yet.
        qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'DELETE FROM events' 2>/dev/null");
        OnScreen([&](DbManager& db) {
            BuddyProfileView* form = Open(AddPerson(db, {"b1", "Ann", 'F', "", false, c.birthday.c_str()}), true);
            ASSERT_NE(form, nullptr);
            auto* details = Qel::Ui::UiDriver().FindByName(String("IDC_PROFILE_DETAILS"));
            ASSERT_NE(details, nullptr);
            // The same tap twice: the first stores the event, the second has to find it and say
            // so. The message must be gone before the next tap, or the second text could not be
            // told from the first.
            for (const char* expected : {"saved", "already saved"}) {
                ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*details, 0, 0, BuddyProfileView::ELEMENT_CALENDAR),
                          E_SUCCESS);
                EXPECT_EQ(form->GetMessageText().ToUtf8(), expected) << c.birthday;
                ASSERT_TRUE(WaitMessageGone(*form));
                EXPECT_EQ(CurrentName(), BuddyProfileView::FORM_NAME);   // the calendar result keeps the form
            }
        });
        const std::string events = qeltest::RunShell(
            "sqlite3 '" + HostPath("pim.db") + "' \"SELECT subject, category, substr(start_time, 1, 4), rrule "
            "FROM events\"");
        // sqlite3 separates columns with a bar, so subject, category and year are compared as one
        // piece. The closing bar ends the year column.
        EXPECT_NE(events.find("Ann's birthday|2|" + std::to_string(c.year) + "|"), std::string::npos) << events;
        EXPECT_NE(events.find("FREQ=YEARLY"), std::string::npos) << events;
        // Two taps, one event: the second message was no mere text.
        EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'SELECT count(*) FROM events'"), "1");
    }
}

// The nameless person gets both footer items once a name is known. For the blocked buddy the new
// name appears in the header, but the item stays disabled.
TEST_F(BuddyProfileViewTest, TheNicknameRefreshShowsTheNewNameAndKeepsBlockOffForTheBlocked) {
    struct Case {
        Person person;
        bool isBuddy;
        const char* before;
        const char* after;
    } cases[] = {{{"n1", "", 'N'}, false, "--", "++"}, {{"b1", "Bo", 'B'}, true, "-", "-"}};
    for (const Case& c : cases) {
        OnScreen([&](DbManager& db) {
            BuddyProfileView* form = Open(AddPerson(db, c.person), c.isBuddy);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Footer(*form), c.before);
            // Written past the form, which therefore goes on showing the old name until the event
            // makes it read the store again.
            Sql(db, std::string("UPDATE BUDDY SET name = 'Eve' WHERE buddyID = '") + c.person.id + "'");
            form->SendUserEvent(BuddyProfileView::EVENT_NICKNAME, nullptr);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->GetName() == String("Eve"); }));
            // The name changes before the footer and header need to be redrawn, so the pending
            // interface work is run to its end first.
            Qel::Ui::UiDriver().Settle();
            EXPECT_EQ(Footer(*form), c.after) << c.person.id;
            EXPECT_EQ(HeaderTexts().at(0), "Eve");
        });
    }
}

// With the number in the address book, the first footer item opens the contact; without one, that
// place belongs to blocking.
TEST_F(BuddyProfileViewTest, TheButtonsCallChatAndOpenTheContactAndThePicture) {
    AddContact("+4911");
    qeltest::AppControlProviders providers;
    // The providers take the launches for calls and contacts and record them, so the arguments can
    // be read afterwards without an application coming up.
    providers.Silent(String("qel.appcontrol.CALL"), String("qel.appcontrol.operation.DEFAULT"));
    providers.Silent(String("qel.appcontrol.CONTACT"), String("qel.appcontrol.operation.VIEW"));
    OnScreen([&](DbManager& db) {
        BuddyProfileView* form = Open(AddPerson(db, {"b1", "Ann", 'F', "+4911", true}), true);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        // The button names end in their action numbers. The first tap has to start a voice call
        // and the second a video call, both to the same number.
        ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BUTTON_2302")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BUTTON_2303")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // open the contact
        const auto started = providers.Started();
        // The count is asserted before the entries are indexed; it also shows that no tap started
        // anything twice.
        ASSERT_EQ(started.size(), 3u);
        EXPECT_EQ(started[0].arguments.at(0).ToUtf8(), "tel:+4911");
        EXPECT_EQ(started[0].arguments.at(1).ToUtf8(), "type:voice");
        EXPECT_EQ(started[1].arguments.at(1).ToUtf8(), "type:video");
        EXPECT_EQ(started[2].arguments.at(0).ToUtf8(), "viewType:contact");
        EXPECT_EQ(started[2].arguments.at(1).ToUtf8(), "contactId:" + std::to_string(form->GetContactId()));
        auto* header = driver.FindByName(String("IDC_PROFILE_HEADER"));
        ASSERT_EQ(driver.ChooseListItem(*header, 0, BuddyProfileView::ELEMENT_PICTURE), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "PREVIEW"; }));
        // The preview has to be closed and the profile current again before the next tap, which
        // looks its button up by name.
        BaseForm::Pop();
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == BuddyProfileView::FORM_NAME; }));
        // Comes last because it leaves the profile for the chat.
        ASSERT_EQ(driver.Tap(String("IDC_PROFILE_BUTTON_2301")), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "CHATTING"; }));
    });
}

// The two widths add up to 430 upright and 750 on its side in every case. Upright, a zero count
// gets 70 and leaves 360 to the other side. That is not a floor for small counts: on its side, 1
// against 999 gets 50. Equal counts need not give equal bars either, as 5 and 5 become 200 and
// 230, while two zeros share evenly.
TEST(BuddyProfileBarsTest, TheBarsFillTheTotalAndAnEmptyCountKeepsSeventy) {
    struct Case {
        Qel::Ui::OrientationStatus orientation;
        int sent, received, sentBar, receivedBar;
    } cases[] = {
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 0, 215, 215},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 1, 0, 360, 70},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 3, 70, 360},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 5, 5, 200, 230},
        {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, 1, 2, 234, 516},
        {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE, 999, 1, 700, 50},
    };
    for (const Case& c : cases) {
        // The form is neither initialized nor shown: the widths depend on the orientation and the
        // two counts, so this test does without the fixture, the store and the server.
        BuddyProfileView form;
        form.GetPreFormOrientationStatus(c.orientation);
        form.GetMessageStickTotalWidth(c.sent, c.received);
        EXPECT_EQ(form.GetSentBarWidth(), c.sentBar) << c.sent << "/" << c.received;
        EXPECT_EQ(form.GetReceivedBarWidth(), c.receivedBar) << c.sent << "/" << c.received;
    }
}

}  // namespace
