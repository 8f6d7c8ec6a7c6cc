// Push texts, time texts, the common popups raised by view events and
// closed by their buttons' actions, and every popup's text whole on screen
// however long it is.

#include <memory>

#include "ManagerFixture.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "screen/IMScreen.h"
#include "screens/LoginScreen.h"
#include "store/ContactModel.h"

using Qel::Base::String;

namespace {

// The texts of a popup's labels and buttons (with their action ids), in order.
std::string Describe(Qel::Ui::Controls::Popup* popup)
{
    // A missing popup reads "none", which keeps it apart from one that has nothing to show and
    // reads as an empty string.
    if (popup == nullptr) return "none";
    std::string out;
    // A std::function and not auto, because the lambda calls itself and needs a name it can
    // capture by reference.
    std::function<void(const Qel::Ui::Container&)> walk = [&](const Qel::Ui::Container& c) {
        for (int i = 0; i < c.GetControlCount(); ++i) {
            Qel::Ui::Control* child = c.GetControl(i);
            if (auto* label = dynamic_cast<Qel::Ui::Controls::Label*>(child)) {
                // Empty labels are left out, so a popup without a message reads as its buttons
                // alone, such as "<OK 3010>".
                if (!label->GetText().IsEmpty()) out += "[" + label->GetText().ToUtf8() + "]";
            } else if (auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(child)) {
                out += "<" + button->GetText().ToUtf8() + " " + std::to_string(button->GetActionId()) + ">";
            } else if (auto* container = dynamic_cast<Qel::Ui::Container*>(child)) {
                walk(*container);
            }
        }
    };
    walk(*popup);
    return out;
}

// Looks the screen up by its id, whichever form is on show; the result is null if that object is
// no IMScreen.
IMScreen* Login()
{
    return dynamic_cast<IMScreen*>(IMManager::GetScreenStatesObj()->getScreenObject(kYahooBuild.loginScreenId));
}

// The order in the list is fixed: first the code, then the text. List and items are allocated here
// and handed over with the event, and this function does not delete them.
void Post(EVENT_T event, int code, const char* text)
{
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(10);
    list->Add(new Qel::Base::Integer(code));
    list->Add(new String(text));
    IMManager::notifyEvent(event, list);
}

}  // namespace

TEST_F(ManagerTest, PushTexts)
{
    RunClient([&] {
        struct Case { std::string text; const char* user; const char* message; bool accepted; };
        // Either byte 01 or byte 02 ends a field, and the two fields may come in either order. The
        // sender's domain is dropped for yahoo.example but kept for ymail.example. The literals
        // are split after the separator because "b" and "f" are hex digits: "\x01b" in one piece
        // would be the single byte 1B.
        const Case cases[] = {
            {"fr=pat@yahoo.example\x01" "b=hello", "pat", "hello", true},
            {"fr=pat@ymail.example\x02" "b=hi there", "pat@ymail.example", "hi there", true},
            {"b=first\x01" "fr=pat", "pat", "first", true},
            {"fr=ab=c\x01" "b=x", "", "", false},           // "b=" first occurs inside the sender
            {"fr=pat", "", "", false},
            {"xfr=pat\x01" "b=m", "", "", false},           // a key must start its field
            {"fr=pat\x01" "b=", "", "", false},
            {"fr=@host.example\x01" "b=hello", "", "", false},   // no name before the domain
            {"", "", "", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Starts each case from a reset manager, so the user and message read below come from
            // this text and not from the case before.
            IMManager::ResetForTests();
            EXPECT_EQ(c.accepted, IMManager::SetPushMessage(String(c.text.c_str())));
            // For a refused text only the return value is checked; the empty user and message in
            // the table are not compared.
            if (!c.accepted) continue;
            EXPECT_EQ(c.user, IMManager::GetPushMessageUser().ToUtf8());
            EXPECT_EQ(c.message, IMManager::GetPushMessage().ToUtf8());
        }
        // The value runs from the end of the key to the separator, so the second field "m=w" stays
        // out of it.
        EXPECT_EQ("v", IMManager::ParseValue(String("k=v\x01" "m=w"), 0, String("k=")).ToUtf8());
        // Here "k=" stands only at index 2, inside a longer key with nothing after it, and the
        // answer is an empty string.
        EXPECT_EQ("", IMManager::ParseValue(String("abk="), 0, String("k=")).ToUtf8());
    });
}

TEST_F(ManagerTest, TimeTexts)
{
    RunClient([&] {
        struct Case { int hour, minute; const char* twelve; const char* twentyFour; };
        // Only hours above 12 are reduced, so 13:07 gives 13 - 12 = 1 and "01:07PM". Noon stays
        // "12:00PM", and five past midnight is "00:05AM", not "12:05AM".
        const Case cases[] = {{9, 5, "09:05AM", "09:05"}, {0, 5, "00:05AM", "00:05"}, {12, 0, "12:00PM", "12:00"},
                              {23, 59, "11:59PM", "23:59"}, {13, 7, "01:07PM", "13:07"}};
        for (const Case& c : cases) {
            Qel::Base::DateTime time;
            time.SetValue(2026, 1, 2, c.hour, c.minute, 0);
            // The setting is changed between two calls with the same time, so the format has to be
            // looked up at each call and not kept from an earlier one.
            Qel::Host::DeviceProfile::Set("settings.24HourFormatSelected", "false");
            EXPECT_EQ(c.twelve, IMManager::GetTimeAsString(&time).ToUtf8());
            Qel::Host::DeviceProfile::Set("settings.24HourFormatSelected", "true");
            EXPECT_EQ(c.twentyFour, IMManager::GetTimeAsString(&time).ToUtf8());
        }
        EXPECT_TRUE(IMManager::GetTimeAsString(nullptr).IsEmpty());
    });
}

TEST_F(ManagerTest, ViewEventsBecomePopups)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        IMScreen* login = Login();
        struct Case { EVENT_T event; const char* text; int popup; const char* shown; };
        // A given text replaces the default for some events: 0xA022 shows "Sign-in failed" when
        // the text is empty and "Wrong password" when that is sent. For 0xA021 the text "bye" is
        // not shown at all. The OK button carries 3013 in popup 2 and 3010 in popup 0, which is
        // how the action handler tells them apart.
        const Case cases[] = {
            {0xA01F, "", 2, "[Connection lost]<OK 3013>"},
            {0xA021, "bye", 2, "[You have been signed out by the server]<OK 3013>"},
            {0xA022, "", 0, "[Sign-in failed]<OK 3010>"},
            {0xA022, "Wrong password", 0, "[Wrong password]<OK 3010>"},
            {0xA024, "friend@mail.example", 1, "[Allow friend@mail.example to add you as a buddy?]<Yes 3011><No 3012><Block 3020>"},
            {0xA025, "", 0, "[Invalid e-mail ID. Blocking failed]<OK 3010>"},
            {0xA026, "", 0, "[Your status could not be changed]<OK 3010>"},
            {0xA029, "", 0, "[Deleting failed]<OK 3010>"},
            {0xA02A, "Not allowed", 0, "[Not allowed]<OK 3010>"},
            {0xA02C, "", 0, "[Unblocking failed]<OK 3010>"},
            {0xA02D, "", 0, "[Server error]<OK 3010>"},
            {0xA02E, "", 0, "[Adding failed]<OK 3010>"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.event) + " " + c.text);
            // Several cases share a popup id, so a box left over from the previous case would
            // satisfy the wait below at once.
            login->CleanActivePopups();
            Post(c.event, -1, c.text);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(c.popup); }));
            EXPECT_EQ(c.shown, Describe(login->GetPopup(c.popup)));
        }
        // Events without a popup, and one without its text.
        login->CleanActivePopups();
        for (EVENT_T quiet : {0xA020, 0xA023, 0xA027, 0xA028, 0xA02B, 0xA02F}) IMManager::notifyEvent(quiet);
        // This event needs the id of the person asking; without a list there is nobody to name,
        // and no question appears.
        IMManager::notifyEvent(0xA024);
        // An absent popup cannot be waited for, so the loop gets a short while in which a wrong
        // one could still come up.
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        for (int id : {0, 1, 2, 9, 14, 15, 16}) EXPECT_FALSE(login->HasPopup(id)) << id;
        // The id is left from the 0xA024 case above: neither clearing the popups nor the same
        // event without its text may wipe it.
        EXPECT_EQ("friend@mail.example", login->GetPendingBuddyId().ToUtf8());
        // A sign-in success asks for the lists; a sign-out goes back to login.
        IMManager::notifyEvent(0xA030);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return binding->Called("refreshLists 0"); }));
    });
}

// Changes that ended otherwise while their box is up are told together,
// each named by its id: an unblock of two whose first may have been made and
// whose second never left says which is which. A box closed, or another box
// shown between, starts afresh; a refusal joins in the screen's words.
TEST_F(ManagerTest, ChangesEndedWhileTheirBoxIsUpAreToldTogether)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        IMScreen* login = Login();
        // Plays the failure through the delegate, as the client library would report it. The id
        // string lives only as long as the callback, so the receiver must copy what it wants to
        // show later.
        auto unblockEnded = [&](const char* id, int code) {
            binding->PlayFromWorker([&](NonModelResponseDelegate& d, ModelResponseDelegate&) {
                String who(id);
                d.OnRemoveFromIgnoreListFailed(&who, nullptr, code);
            });
        };
        auto text = [](const char* id) { return IMManager::GetStringFromResource(String(id)).ToUtf8(); };
        // The two codes lead to different texts: kMayHaveArrived to the one saying the outcome is
        // not known, kNeverReached to the plain failure followed by the connection text, each
        // closed with a full stop.
        const std::string notKnown = text("IDS_UNBLOCK_NOT_KNOWN"),
                          neverLeft = text("IDS_UNBLOCK_FAILED") + ". " +
                                      text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED") + ".";
        // Compares the whole content and not just the presence of popup 0, because the same box
        // stays up while its text grows.
        auto shows = [&](const std::string& told) {
            return qeltest::RunLoopUntil([&] { return Describe(login->GetPopup(0)) == "[" + told + "]<OK 3010>"; });
        };
        unblockEnded("ann", kMayHaveArrived);
        ASSERT_TRUE(shows(notKnown)) << Describe(login->GetPopup(0));
        unblockEnded("bob", kNeverReached);
        // The first change was shown without an id. Once a second joins, both are named, so the
        // text for "ann" has to be built again and not merely extended.
        ASSERT_TRUE(shows("ann: " + notKnown + " bob: " + neverLeft)) << Describe(login->GetPopup(0));
        // With -1 the failure text stands alone, without the connection sentence that
        // kNeverReached adds.
        unblockEnded("cy", -1);
        EXPECT_TRUE(shows("ann: " + notKnown + " bob: " + neverLeft + " cy: " + text("IDS_UNBLOCK_FAILED")))
            << Describe(login->GetPopup(0));
        // Closed by its OK: the next change is told alone.
        login->RemovePopup(0);
        // A single change is shown without its id again, which proves that "ann", "bob" and "cy"
        // were forgotten with the closed box.
        unblockEnded("dee", kNeverReached);
        EXPECT_TRUE(shows(neverLeft)) << Describe(login->GetPopup(0));
        // Another box between: the change after it is told alone.
        Post(0xA022, -1, "Wrong password");
        // The other box has to be on screen before the next change arrives, or the two could be
        // handled as if nothing had come between them.
        ASSERT_TRUE(shows("Wrong password"));
        unblockEnded("eve", kMayHaveArrived);
        EXPECT_TRUE(shows(notKnown)) << Describe(login->GetPopup(0));
    });
}

TEST_F(ManagerTest, PopupActions)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        IMScreen* login = Login();
        Post(0xA024, -1, "newbie");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(1); }));
        // The handler is called directly with an action id, so any button will do as the source.
        Qel::Ui::Controls::Button dummy;
        login->OnActionPerformed(dummy, 3011);   // accept; not a contact yet: offer to add
        EXPECT_FALSE(login->HasPopup(1));
        // The answer goes out at once, before the offer to add the person is decided.
        EXPECT_TRUE(binding->Called("Allow newbie test"));
        EXPECT_EQ("[Add newbie as a friend?]<Yes 3015><No 3014>", Describe(login->GetPopup(9)));
        login->OnActionPerformed(dummy, 3014);
        EXPECT_FALSE(login->HasPopup(9));

        // A known contact is only accepted.
        Contact* known = IMManager::GetContactModel()->CreateContact();
        // Contact id and user name are both set to the posted text, so the contact is found
        // whichever of the two is looked up.
        known->SetContactId(IMString("known"));
        known->SetUserName(IMString("known"));
        IMManager::GetContactModel()->SaveOrUpdate(known);
        // The test owns the object it got from CreateContact and deletes it once it is saved; the
        // lookup has to work from the store.
        delete known;
        Post(0xA024, -1, "known");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(1); }));
        login->OnActionPerformed(dummy, 3011);
        // The offer in popup 9 is skipped, since adding this person again would have no point.
        EXPECT_FALSE(login->HasPopup(9));

        Post(0xA024, -1, "pest");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return login->HasPopup(1); }));
        login->OnActionPerformed(dummy, 3020);   // reject and block
        // One tap leads to two calls: the request is denied, and the sender goes on the ignore
        // list.
        EXPECT_TRUE(binding->Called("Deny pest test"));
        EXPECT_TRUE(binding->Called("AddToIgnoreList pest"));

        login->InitializeAndShowPopup(2, String("notice"));
        login->OnActionPerformed(dummy, 3013);   // back to login: no row from login
        EXPECT_FALSE(login->HasPopup(2));
        login->InitializeAndShowPopup(0, String(""));
        EXPECT_EQ("<OK 3010>", Describe(login->GetPopup(0)));
        // Popup 0 is still up from the line before, so this also covers showing a popup again
        // under the same id.
        login->InitializeAndShowPopup(0, String("again"));
        login->OnActionPerformed(dummy, 3010);
        EXPECT_FALSE(login->HasPopup(0));
        // Popup 5 was not shown in this test; removing it must do no harm.
        login->RemovePopup(5);
    });
}

TEST_F(ManagerTest, NoticePopupBuiltInTheBackgroundShowsOnceOnReturn)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        IMScreen* login = Login();
        // The flag is static and may still be set by an earlier popup, which would spoil the
        // checks below.
        IMScreen::isPopUpInitialised = false;
        IMManager::SetAppInBackgroundState(true);
        login->InitializeAndShowPopup(2, String("later"));
        ASSERT_TRUE(login->HasPopup(2));
        // In the background the popup is built and registered but not shown, and the flag stays
        // false: it follows the showing, not the building.
        EXPECT_FALSE(login->GetPopup(2)->GetShowState());
        EXPECT_FALSE(IMScreen::isPopUpInitialised);
        IMManager::SetAppInBackgroundState(false);
        // Returning to the foreground shows the popup that was waiting and sets the flag; removing
        // the popup clears it again.
        login->onForeground();
        EXPECT_TRUE(login->GetPopup(2)->GetShowState());
        EXPECT_TRUE(IMScreen::isPopUpInitialised);
        login->RemovePopup(2);
        EXPECT_FALSE(IMScreen::isPopUpInitialised);
    });
}

TEST_F(ManagerTest, PopupsWrapTheirTextsAndGrowToFit)
{
    const String one("Could not sign in");
    RunClient([&] {
        ASSERT_TRUE(WaitForState(0x5004));
        // The application's own texts: only a running client has its resources.
        const String four = IMManager::GetStringFromResource(String("IDS_MESSAGE_NOT_STORED"));
        // Stops here if the lookup gives the error text, since a short word in place of the long
        // message would leave the wrapping untested.
        ASSERT_NE(String("(Error)"), four);
        String many;
        for (int i = 0; i < 8; ++i) many.Append(four + String(" "));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        // The concrete type is needed for the login screen's own popups, which are shown and
        // deleted through other methods than the common ones.
        auto* login = dynamic_cast<LoginScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_NE(nullptr, login);
        for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE}) {
            ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
            // The common popups with a message of one line, four lines, and
            // more than the screen holds (it scrolls and its first lines show).
            for (int id : {0, 1, 2, 3, 9, 14, 15, 16}) {
                for (const String* text : std::initializer_list<const String*>{&one, &four, &many}) {
                    SCOPED_TRACE(testing::Message() << "popup " << id << " " << text->GetLength() << " "
                                                    << (status == Qel::Ui::ORIENTATION_STATUS_PORTRAIT ? "portrait" : "landscape"));
                    // A false result means that no popup was made, so there is nothing to check or
                    // remove.
                    if (!login->InitializeAndShowPopup(id, *text)) continue;   // not in this build
                    Qel::Ui::Controls::Popup* popup = login->GetPopup(id);
                    // Holds for each text, the longest too: a popup may grow with its message but
                    // not beyond the frame.
                    EXPECT_LE(popup->GetBounds().height, IMManager::getFrame()->GetBounds().height);
                    // With the longest text, popups 0, 1, 2 and 9 scroll, and part of the message
                    // is out of sight, so full readability is not asked of them. Popups 3, 14, 15
                    // and 16 must be readable with all three: id 0 with the longest text skips the
                    // check, id 14 with the same text runs it.
                    if (text != &many || id == 3 || id == 14 || id == 15 || id == 16) qeltest::ExpectScreenReadable(ui);
                    login->RemovePopup(id);
                }
            }
            // The login screen's own popups and the signing-in popup with a long ID.
            for (int type : {LoginScreen::kResetPopup, LoginScreen::kMessagePopup, LoginScreen::kAboutPopup,
                             LoginScreen::kNoticesPopup, LoginScreen::kPushPopup}) {
                SCOPED_TRACE(testing::Message() << "login popup " << type);
                // Each popup gets the text chosen for its type; the about popup shares the notices
                // text, as it falls through to the last choice.
                login->InitAndShowPopup(type, type == LoginScreen::kMessagePopup ? four
                                              : type == LoginScreen::kPushPopup
                                                  ? IMManager::GetStringFromResource(String("IDS_PUSH_ENABLE_POPUP_MESSAGE"))
                                              : type == LoginScreen::kResetPopup
                                                  ? IMManager::GetStringFromResource(String("IDS_RESET_ACCOUNT_CONFIRMATION"))
                                                  : IMManager::GetStringFromResource(String("IDS_NOTICES")));
                qeltest::ExpectScreenReadable(ui);
                login->DeletePopup(type);
            }
        }
        // The loop ends in landscape, so the frame is turned back before the client finishes.
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
    });
}
