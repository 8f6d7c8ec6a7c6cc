// The back key on the clients' popups: one with an OK, No or Cancel button
// closes as that button does (the table of qeltest/PopupBackKeyCheck.h, each
// row closed once by the key and once by the button, the screens after
// compared); the chat's "+" popup, which has no such button, goes and
// leaves the chat as it was. In the Yahoo and the MSN build.

#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/LoginScreen.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreScreen.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using qeltest::PopupBackKeyRow;

namespace {

// Reads the string resources of the running client, so the row tables that call it must be built
// inside RunClient.
std::string Text(const char* id) { return IMManager::GetStringFromResource(String(id)).ToUtf8(); }

// Null when another form shows, which the helpers below use to ask which screen they are on.
template <class T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

// Posts the navigation event unless the form shows already, and waits for it.
void Show(EVENT_T event, const char* form, void* data = nullptr)
{
    // There is no transition from the buddy list to itself, for example, so posting the event
    // while the form shows would not be answered by a screen change.
    if (ManagerTest::CurrentForm() != form) IMManager::notifyEvent(BuildEvent(event), data);
    // A failure ends this helper only; the function that called it goes on.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ManagerTest::CurrentForm() == form; }))
        << "still on " << ManagerTest::CurrentForm();
    Qel::Ui::UiDriver().Settle();
}

void SignIn()
{
    ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return ManagerTest::CurrentForm() == "BuddyScreen"; }));
    // The lists and presences are reported after the buddy screen is up, as a second step of the
    // sign-in.
    ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
        m.OnListsRefreshed();
        m.OnAllPresenceReceived();
    });
    Qel::Ui::UiDriver().Settle();
}

// The buddy list, signed in again when a row before signed out.
void Buddies()
{
    // Without this a row that ended on the login form would leave the next one with no buddy list
    // to go to.
    if (Current<LoginScreen>() != nullptr) SignIn();
    Show(ImEvent::ToBuddyList, "BuddyScreen");
}

void Chat()
{
    Buddies();
    // A static value outlives the row that set it, so it is set before each opening to let both
    // runs of a row start alike.
    ChatController::isBuddyList = 0;
    // The contact travels as the event's data, so ann must be in the store before a row opens the
    // chat.
    Show(ImEvent::ToChat, "ChatScreen", IMManager::GetContactModel()->GetContactById(IMString("ann")));
}

void Conversations()
{
    Buddies();
    Show(ImEvent::ToConversations, "ConversationsScreen");
}

void CommonPopup(int id, const String& text)
{
    Buddies();
    ASSERT_TRUE(Current<IMScreen>()->InitializeAndShowPopup(id, text));
}

void BuddyPopup(int kind)
{
    Buddies();
    Current<BuddyScreen>()->createGenericBuddyPopUp(kind, String("ann?"));
}

void LoginPopup(int type, const char* textId)
{
    // Waits for the login form without navigating to it: these rows run before the sign-in, when
    // the client should be there already or on its way back.
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
    // A null text id becomes an empty string, for the popups that are opened without a text.
    Current<LoginScreen>()->InitAndShowPopup(type, textId ? String(textId) : String());
}

// A cancelled sign-in signs out: the binding says it ended, and the wait goes.
void EndSignOut()
{
    Qel::Ui::UiDriver ui;
    // With no sign-out under way there is nothing to end, so this can be called before any row.
    if (ui.FindByText(IMManager::GetStringFromResource(String("IDS_SIGNING_OUT"))) == nullptr) return;
    ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
    // Two things are awaited in turn, first the end of the waiting text and then the login form,
    // so that the next row does not open under a message that is still closing.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] {
        return ui.FindByText(IMManager::GetStringFromResource(String("IDS_SIGNING_OUT"))) == nullptr;
    }));
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
    ui.Settle();
}

// The login form's rows, opened before the sign-in.
std::vector<PopupBackKeyRow> LoginRows(bool msn)
{
    // Each row has a name for failure messages, a function that brings the popup up from whatever
    // screen the last run left, and the text of the button the key must equal. The function runs
    // twice, so it may not count on a fresh client.
    std::vector<PopupBackKeyRow> rows = {
        {"the reset question", [] { LoginPopup(LoginScreen::kResetPopup, nullptr); }, Text("IDS_NO")},
        {"the login's message", [] { LoginPopup(LoginScreen::kMessagePopup, "IDS_CHECK_USERNAME_PASSWORD"); },
         Text("IDS_OK")},
        {"the about box", [] { LoginPopup(LoginScreen::kAboutPopup, nullptr); }, Text("IDS_OK")},
        {"the notices", [] { LoginPopup(LoginScreen::kNoticesPopup, nullptr); }, Text("IDS_OK")},
        {"the push question", [] { LoginPopup(LoginScreen::kPushPopup, "IDS_PUSH_ENABLE_POPUP_MESSAGE"); },
         Text("IDS_OK")},
        {"the signing-in progress",
         [] {
             // The first run closed the progress by cancelling, which started a sign-out; the
             // second run must finish that before it can sign in again.
             EndSignOut();
             Qel::Ui::UiDriver ui;
             // Emptied first so that the second run does not type onto what the first one left. A
             // name that finds nothing gives null, which the cast passes on, and the field is
             // skipped.
             for (const char* name : {"IDC_LOGIN_ID", "IDC_LOGIN_PASSWORD"})
                 if (auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String(name))))
                     field->SetText(String());
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("ann")));
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
             // Starts the sign-in. No answer is played from the binding, so the progress stays up
             // until the row closes it.
             ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
         },
         Text("IDS_OVERLAY_CANCEL")},
    };
    // First, while the form shows its top (the type row scrolls away).
    if (msn)
        rows.insert(rows.begin(), {"the account types",
                        [] {
                            Qel::Ui::UiDriver ui;
                            ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_MSN_TYPE_ROW")), 0));
                        },
                        Text("IDS_CANCEL")});
    return rows;
}

// A conversation with ann (a sign-out ends those there were).
void Converse()
{
    // The first element spells out the pair type and so fixes the type of the list, which lets the
    // second be plain braces.
    for (auto [text, type] : {std::pair<const char*, int>{"See you at eight?", 2}, {"Yes, at eight.", 3}}) {
        // The message stays owned here and is deleted at the end of each turn; the model is handed
        // a bare pointer.
        std::unique_ptr<Message> line(IMManager::GetMessageModel()->CreateMessage());
        line->SetOtherUserId(IMString("ann"));
        line->SetMessage(IMString(text));
        line->SetMessageType(type);
        // Set last, so that the hash is taken with the user, text and type already in place.
        line->SetMessageId(line->GetHashCode());
        IMManager::GetMessageModel()->SaveOrUpdate(line.get());
    }
}

// A saved copy of the conversation with ann, opened.
void SavedCopy()
{
    // The messages must be stored before the conversations screen opens, because entry 0 is the
    // one saved from it.
    Converse();
    Conversations();
    // An empty result means that nothing was saved, and the steps below would then wait for a list
    // that stays empty.
    ASSERT_FALSE(ConversationsController::Get()->SaveConversation(0).IsEmpty()) << "nothing to save";
    SettingsController::isBuddyList = 0;
    Show(ImEvent::ToSettings, "SettingsScreen");
    Show(ImEvent::ToSavedConversations, "RestoreScreen");
    // The list may be null or empty at first, so the wait covers both before entry 0 is read.
    ASSERT_TRUE(qeltest::RunLoopUntil([] {
        auto* saved = RestoreController::Get()->GetRestoreConversationsList();
        return saved != nullptr && !saved->empty();
    })) << "nothing saved";
    // The choice is made before the screen opens, as the navigation event below carries no data to
    // say which copy to show.
    RestoreController::SetSelectedConversation(new String((*RestoreController::Get()->GetRestoreConversationsList())[0]));
    Show(ImEvent::ToSavedConversation, "RestoreChatScreen");
}

// The rows of a signed-in client.
std::vector<PopupBackKeyRow> SignedInRows(bool msn)
{
    // Closing by No, OK or Cancel is meant to change nothing, so most rows can follow one another
    // on the same signed-in client; the helpers go back to the right screen for each.
    std::vector<PopupBackKeyRow> rows = {
        {"a warning", [] { CommonPopup(0, String("Something went wrong.")); }, Text("IDS_OK")},
        {"a buddy request", [] { CommonPopup(1, String("pen would like to add you.")); }, Text("IDS_NO")},
        {"a notice", [] { CommonPopup(2, String("Signed out by the service.")); }, Text("IDS_OK")},
        {"the offline question", [] { CommonPopup(14, String("ann")); }, Text("IDS_NO")},
        {"the blocked notice", [] { CommonPopup(15, String("ann")); }, Text("IDS_OK")},
        {"the deleted notice", [] { CommonPopup(16, String("ann")); }, Text("IDS_OK")},
        {"the sign-out question", [] { BuddyPopup(BuddyScreen::kSignOutPopup); }, Text("IDS_NO")},
        {"the block question", [] { BuddyPopup(BuddyScreen::kBlockPopup); }, Text("IDS_NO")},
        {"the delete question", [] { BuddyPopup(BuddyScreen::kDeletePopup); }, Text("IDS_NO")},
        {"the resend question",
         [] {
             Chat();
             Current<ChatScreen>()->ShowResendPopup(true);
         },
         Text("IDS_CANCEL")},
        {"the end-and-save question",
         [] {
             Conversations();
             ConversationsController* cc = ConversationsController::Get();
             cc->CreateSaveConversationsPopUp(ConversationsController::kSave, ConversationsController::kExitWithoutSaving,
                                              ConversationsController::kCancel, Current<IMScreen>());
             // Creating the popup does not put it up; setting the show state and calling Show
             // does.
             cc->GetSavePopup()->SetShowState(true);
             cc->GetSavePopup()->Show();
         },
         Text("IDS_CANCEL")},
        {"the conversations' question",
         [] {
             Conversations();
             ConversationsController* cc = ConversationsController::Get();
             // The same creator serves several questions: the two action ids, the text and the
             // popup kind passed here make it the sign-out one.
             cc->CreateEndConversationsConfirmationPopUp(
                 ConversationsController::kSignOutYes, ConversationsController::kSignOutNo,
                 IMManager::GetStringFromResource(String("IDS_SIGNOUT_CONFIRMATION_POPUP")), Current<IMScreen>(),
                 ConversationsController::kSignOutPopup);
             cc->GetConfirmationPopup()->SetShowState(true);
             cc->GetConfirmationPopup()->Show();
         },
         Text("IDS_NO")},
    };
    if (msn)
        rows.push_back({"the emoticon picker",
                        [] {
                            Chat();
                            ChatController::Get()->MorePopupListItemChange(ChatController::kEmoticonItem,
                                                                           Current<IMScreen>());
                        },
                        Text("IDS_CANCEL")});
    // Last: the saved copy is left only by its back key.
    rows.push_back({"the saved conversation's delete question",
                    [] {
                        // The second run meets the same saved copy again.
                        if (Current<RestoreChatScreen>() == nullptr) SavedCopy();
                        // Read again after SavedCopy(), which may have opened the screen just now;
                        // null here means that it did not get there.
                        auto* screen = Current<RestoreChatScreen>();
                        ASSERT_NE(nullptr, screen);
                        screen->CreateDeleteConfirmationPopup();
                        screen->GetDeletePopup()->SetShowState(true);
                        screen->GetDeletePopup()->Show();
                    },
                    Text("IDS_NO")});
    return rows;
}

void ExpectEachClosesAsItsButton(const std::vector<PopupBackKeyRow>& rows)
{
    for (const PopupBackKeyRow& row : rows) {
        // Indexed by the bool: after[1] holds the screen left by the back key and after[0] the one
        // left by the button.
        std::string after[2];
        // The key goes first and the button second, each on a popup opened anew, so a row's
        // opening function has to cope with what its own first run left.
        for (bool byBackKey : {true, false}) after[byBackKey] = qeltest::CloseAndNote(row, byBackKey);
        // An EXPECT, so one row that differs is reported and the others still run.
        EXPECT_EQ(after[true], after[false]) << row.name << ": the back key did otherwise than \"" << row.button << "\"";
    }
}

void EveryPopupClosesByTheBackKey(bool msn)
{
    // The login rows must come before the sign-in, since they need the login form.
    ExpectEachClosesAsItsButton(LoginRows(msn));
    // The last login row ends in a cancelled sign-in, whose sign-out has to finish before a new
    // sign-in can start.
    EndSignOut();
    // Signed in, with ann.
    ManagerTest::StoreFriendsGroup();
    // Stored before the sign-in, so that ann is there when the buddy list is first shown and when
    // Chat() looks her up.
    ManagerTest::StoreFriend("ann", 0, "At the beach");
    SignIn();
    // The "+" popup has no button that closes it: the back key does, and the
    // chat shows as before.
    Chat();
    Qel::Ui::UiDriver ui;
    ui.Settle();
    // Taken after the screen has settled, because it is compared as a whole with the screen after
    // the popup has gone.
    const std::string before = qeltest::ScreenNow();
    Current<ChatScreen>()->ShowMorePopup();
    Qel::Ui::Control* more = ui.FindByName(String("IDC_CHAT_MORE_POPUP"));
    ASSERT_NE(nullptr, more);
    // Checked before the key is pressed; otherwise a popup that never came up would pass as one
    // that closed.
    ASSERT_TRUE(more->GetShowState());
    EXPECT_EQ(E_SUCCESS, ui.PressBack());
    // The popup is asked through the pointer found earlier, so it has to be hidden by the key and
    // not destroyed.
    EXPECT_FALSE(more->GetShowState()) << "the more popup stayed up";
    EXPECT_EQ(before, qeltest::ScreenNow());

    // This table is built only now, after the sign-in, and its last row leaves the client on the
    // saved copy, so nothing that needs another screen follows it.
    ExpectEachClosesAsItsButton(SignedInRows(msn));
}

}  // namespace

TEST_F(ManagerTest, EveryPopupClosesByTheBackKeyAsItsButton)
{
    // The argument must agree with the build that runs, as it decides whether the rows for the
    // account types and the emoticon picker are added.
    RunClient([] { EveryPopupClosesByTheBackKey(false); });
}

TEST_F(ManagerTest, MsnEveryPopupClosesByTheBackKeyAsItsButton)
{
    // With true, the account types are opened first of all and the emoticon picker just before the
    // saved copy.
    RunClient([] { EveryPopupClosesByTheBackKey(true); }, kMsnBuild);
}
