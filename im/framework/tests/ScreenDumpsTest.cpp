// Pictures of the screens built so far, in both orientations, written as
// test artifacts (build/test-artifacts/im) for a person to look at; each
// screen must draw and the dump must be written.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <memory>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ConversationsController.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kConversations = 0x5006, kSettings = 0x500D,
                  kSaved = 0x5010, kSavedView = 0x5011;

// Fills the stores while the login screen is still up, so the screens opened after sign-in find
// their data: three friends with one message each, two blocked contacts and an expanded own
// profile. Both tests later look up ann by id, so that name has to stay.
void Seed()
{
    ManagerTest::StoreFriendsGroup();
    const char* names[] = {"ann", "bob", "cyd"};
    for (int i = 0; i < 3; ++i) {
        // The friends get different values so that their entries vary: ann 0, bob 2 and cyd -1,
        // and only ann has a text of her own.
        ManagerTest::StoreFriend(names[i], i == 0 ? 0 : i == 1 ? 2 : -1, i == 0 ? "At the beach" : "");
        std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
        m->SetOtherUserId(IMString(names[i]));
        m->SetMessage(IMString("Hello, see http://a.example"));
        // Bob's message is type 1, the sent side in the saved conversation's view; the other two
        // are received.
        m->SetMessageType(i == 1 ? 1 : 0);
        m->SetMessageId(i + 1);
        IMManager::GetMessageModel()->SaveOrUpdate(m.get());
    }
    // Id, user name and nickname are the same here, so whichever of them a screen shows, the text
    // is the same.
    for (const char* blocked : {"mallory", "trudy"}) {
        std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
        c->SetContactId(IMString(blocked));
        c->SetUserName(IMString(blocked));
        c->SetNickName(IMString(blocked));
        c->SetIsBlocked(true);
        IMManager::GetContactModel()->SaveOrUpdate(c.get());
    }
    IMManager::GetPropertiesModel()->SetMyProfileExpanded(true);
}

}  // namespace

// One long walk through the screens. Each step sends an event, waits for the state it leads to and
// only then draws, since a picture taken earlier could show the previous screen. Side screens go
// back to their parent, such as the settings or the saved list, before the next one opens. A
// failed wait ends the walk, because the later events count on that state. A new screen is added
// the same way: event, wait, picture, and back.
TEST_F(ManagerTest, EveryBuiltScreenDrawsInBothOrientations)
{
    std::string folder = std::string(IM_ARTIFACTS);
    // Accepts a folder left by an earlier run; the pictures in it are written again under the same
    // names.
    std::filesystem::create_directories(folder);
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        // Draws the current screen both ways: dump("login") writes login-portrait.png and
        // login-landscape.png. A failing ASSERT in here leaves only this lambda, so the walk
        // itself still goes on to the next screen.
        auto dump = [&](const char* name) {
            for (auto [status, suffix] : {std::pair{Qel::Ui::ORIENTATION_STATUS_PORTRAIT, "portrait"},
                                          std::pair{Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, "landscape"}}) {
                ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                // Runs before the picture is saved. The label, such as "login landscape", tells
                // which of the many screens failed and in which orientation.
                qeltest::ExpectScreenReadable(ui, std::string(name) + " " + suffix);
                std::string path = folder + "/" + name + "-" + suffix + ".png";
                ASSERT_EQ(E_SUCCESS, ui.SavePng(path)) << path;
                // file_size throws when there is no file, so the successful save has to be
                // asserted first. The limit only catches an empty or cut-off picture; it says
                // nothing about what is drawn.
                EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
            }
            // The next screen then opens in portrait, whatever was drawn before it.
            ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
        };
        dump("login");
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        dump("buddy-list");
        IMManager::notifyEvent(BuildEvent(ImEvent::ToContactInfo),
                               IMManager::GetContactModel()->GetContactById(IMString("ann")));
        ASSERT_TRUE(WaitForState(0x500A));
        dump("contact-info");
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        dump("conversations");
        IMManager::notifyEvent(ImEvent::ToDeleteConversations);
        ASSERT_TRUE(WaitForState(0x5007));
        dump("delete-conversations");
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        // Works on the first conversation while its list is the current screen. The saved copy is
        // what the saved list and the view show later in the walk.
        ConversationsController::Get()->SaveConversation(0);
        // The value 1 names the conversations as the screen that Back from the settings leads to.
        // It is set before the event, as it describes where the settings are opened from.
        SettingsController::isBuddyList = 1;
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        dump("settings");
        IMManager::notifyEvent(ImEvent::ToBlockedList);
        ASSERT_TRUE(WaitForState(0x500C));
        dump("blocked-list");
        IMManager::notifyEvent(ImEvent::ToUnblock);
        ASSERT_TRUE(WaitForState(0x501A));
        dump("unblock");
        IMManager::notifyEvent(ImEvent::ToBlockedList);
        ASSERT_TRUE(WaitForState(0x500C));
        IMManager::notifyEvent(ImEvent::ToAddBlocked);
        ASSERT_TRUE(WaitForState(0x501C));
        ui.Settle();
        dump("block-by-id");
        IMManager::notifyEvent(ImEvent::ToBlockedList);
        ASSERT_TRUE(WaitForState(0x500C));
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(ImEvent::ToSavedConversations);
        ASSERT_TRUE(WaitForState(kSaved));
        dump("saved-conversations");
        // The view's event carries no argument: the choice reaches it through this static setter,
        // which must therefore run first. An empty saved list gives an empty string here, so that
        // element 0 is never read from an empty list. The string is allocated for the controller
        // and not deleted here.
        RestoreController::SetSelectedConversation(
            new String(RestoreController::Get()->GetRestoreConversationsCount() > 0
                           ? (*RestoreController::Get()->GetRestoreConversationsList())[0]
                           : String()));
        IMManager::notifyEvent(ImEvent::ToSavedConversation);
        ASSERT_TRUE(WaitForState(kSavedView));
        dump("saved-conversation");
        IMManager::notifyEvent(ImEvent::ToSavedConversations);
        ASSERT_TRUE(WaitForState(kSaved));
        IMManager::notifyEvent(ImEvent::ToDeleteSavedConversations);
        ASSERT_TRUE(WaitForState(0x5012));
        dump("delete-saved-conversations");
        IMManager::notifyEvent(ImEvent::ToSavedConversations);
        ASSERT_TRUE(WaitForState(kSaved));
        IMManager::notifyEvent(ImEvent::ToProtectSavedConversations);
        ASSERT_TRUE(WaitForState(0x5014));
        dump("protect-saved-conversations");
        // Adding a buddy and its group screens.
        IMManager::notifyEvent(ImEvent::ToSavedConversations);
        ASSERT_TRUE(WaitForState(kSaved));
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(ImEvent::ToAddContact);
        ASSERT_TRUE(WaitForState(0x5008));
        ui.Settle();
        dump("add-contact");
        IMManager::notifyEvent(ImEvent::ToGroupList);
        ASSERT_TRUE(WaitForState(0x5018));
        dump("group-list");
        IMManager::notifyEvent(ImEvent::ToGroup);
        ASSERT_TRUE(WaitForState(0x500E));
        ui.Settle();
        dump("new-group");
        // The chat and the screens it and the settings lead to.
        IMManager::notifyEvent(ImEvent::ToAddContact);
        ASSERT_TRUE(WaitForState(0x5008));
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));
        // The contact travels with the event and tells the chat whom it is with. Later returns to
        // the chat, from the own profile and from the quick texts, look ann up and pass her again.
        IMManager::notifyEvent(ImEvent::ToChat, IMManager::GetContactModel()->GetContactById(IMString("ann")));
        ASSERT_TRUE(WaitForState(0x5009));
        ui.Settle();
        dump("chat");
        IMManager::notifyEvent(ImEvent::ToOwnProfile);
        ASSERT_TRUE(WaitForState(0x500B));
        dump("own-profile");
        IMManager::notifyEvent(ImEvent::ToChat, IMManager::GetContactModel()->GetContactById(IMString("ann")));
        ASSERT_TRUE(WaitForState(0x5009));
        IMManager::notifyEvent(ImEvent::ToQuickTexts);
        ASSERT_TRUE(WaitForState(0x5015));
        dump("quick-texts");
        IMManager::notifyEvent(ImEvent::ToAddQuickText);
        ASSERT_TRUE(WaitForState(0x5016));
        ui.Settle();
        dump("add-quick-text");
        IMManager::notifyEvent(ImEvent::ToQuickTexts);
        ASSERT_TRUE(WaitForState(0x5015));
        IMManager::notifyEvent(ImEvent::ToDeleteQuickTexts);
        ASSERT_TRUE(WaitForState(0x5017));
        dump("delete-quick-texts");
        IMManager::notifyEvent(ImEvent::ToQuickTexts);
        ASSERT_TRUE(WaitForState(0x5015));
        IMManager::notifyEvent(ImEvent::ToChat, IMManager::GetContactModel()->GetContactById(IMString("ann")));
        ASSERT_TRUE(WaitForState(0x5009));
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(ImEvent::ToStatus);
        ASSERT_TRUE(WaitForState(0x500F));
        dump("status");
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(ImEvent::ToNameDisplay);
        ASSERT_TRUE(WaitForState(0x5019));
        dump("name-display");
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(ImEvent::ToPersonalMessage);
        ASSERT_TRUE(WaitForState(0x5013));
        ui.Settle();
        dump("personal-message");
        // The static outlives this client, so it goes back to 0 for the tests that run after this
        // one in the same process.
        SettingsController::isBuddyList = 0;
    });
}

namespace {

// The box and contrast the readable-text report gives the text that ends
// its line with the quoted text, in the screen as it stands.
struct Reported {
    // Left at -1 when the text is not on the screen; the contrast also stays -1 when the line
    // found has none.
    int x = -1;
    double contrast = -1;
};
// Reads the driver's printed report line by line and returns the first line that matches. Nothing
// is remembered between calls, so the result describes the screen at the moment of the call, and a
// copy stays valid after the screen changes.
Reported ReportOf(Qel::Ui::UiDriver& ui, const std::string& text)
{
    std::istringstream lines(ui.TextReportLines());
    for (std::string line; std::getline(lines, line);) {
        // The text must stand in quotes at the very end of the line: for ann the last five
        // characters are compared, quotes included, so a longer name that ends in ann does not
        // match. The length is tested first because the subtraction is unsigned and would wrap on
        // a shorter line.
        if (line.size() < text.size() + 2 || line.compare(line.size() - text.size() - 2, text.size() + 2, "\"" + text + "\"") != 0)
            continue;
        Reported r;
        // The x is the number after the first space, and atoi stops at the first character that is
        // not a digit. In a line without a space, npos + 1 wraps to 0 and the reading starts at
        // the line's beginning.
        r.x = std::atoi(line.c_str() + line.find(' ') + 1);
        size_t at = line.find("contrast=");
        // The 9 is the length of "contrast=", so the reading starts at the first character of the
        // number.
        if (at != std::string::npos) r.contrast = std::atof(line.c_str() + at + 9);
        return r;
    }
    return {};
}

}  // namespace

// The settings' section headers read as the profile's (the backup's was
// paler), their rows start where the profile's rows do (the saved
// conversations' row started at the screen's edge), and the plain screens'
// titles, the chat's too, keep the margin the lists' texts have (they
// started 4 pixels from the edge); in both orientations.
TEST_F(ManagerTest, SettingsRowsAndTitlesKeepTheScreensMarginsAndContrast)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Seed();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        // A saved conversation: the backup section shows.
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        ConversationsController::Get()->SaveConversation(0);
        // Looks the texts up as the app does, so the search follows the resources and not fixed
        // English words.
        auto text = [](const char* id) { return IMManager::GetStringFromResource(String(id)).ToUtf8(); };
        SettingsController::isBuddyList = 1;
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(WaitForState(kSettings));
        ui.Settle();
        // All five are read from the same settings screen and kept as values, since the profile
        // header's x is needed again once the chat has replaced this screen.
        Reported profile = ReportOf(ui, text("IDS_MY_PROFILE")), backup = ReportOf(ui, text("IDS_BACKUP")),
                 message = ReportOf(ui, text("IDS_PERSONAL_MESSAGE")),
                 saved = ReportOf(ui, text("IDS_RESTORE_CONVERSATIONS")), title = ReportOf(ui, text("IDS_SETTINGS"));
        // A text that is not found has x -1, so a missing header and a missing title would compare
        // as equal without this check.
        ASSERT_GE(profile.x, 0) << ui.TextReportLines();
        // Comparing doubles exactly works here because both are parsed from printed numbers: the
        // same digits give the same value.
        EXPECT_EQ(profile.contrast, backup.contrast) << ui.TextReportLines();
        // Compares a row of the profile section with the saved conversations' row.
        EXPECT_EQ(message.x, saved.x) << ui.TextReportLines();
        EXPECT_EQ(profile.x, title.x) << ui.TextReportLines();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), IMManager::GetContactModel()->GetContactById(IMString("ann")));
        ASSERT_TRUE(WaitForState(0x5009));
        for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE}) {
            SCOPED_TRACE(status);
            ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
            ui.Settle();
            // The chat's title is the contact's name. It is held against the x measured in the
            // settings before any turn, so the margin has to be the same number of pixels in both
            // orientations.
            EXPECT_EQ(profile.x, ReportOf(ui, "ann").x) << ui.TextReportLines();
        }
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
    });
}
