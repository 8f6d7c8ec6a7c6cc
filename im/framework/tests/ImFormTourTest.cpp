// The form tour of the Yahoo and MSN builds: every form and popup opened on
// the running client (the scripted binding, a store with two buddies, a
// conversation, a failed message and a saved copy) in portrait and in
// landscape, each judged by the readable-text report. One row a form or
// popup: its name, how it is opened from the sign-in, what it shows. The
// screens' common popups (the warnings, questions, notices and the wait)
// show their texts whole, none needing a scroll, on either screen.

#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FormTour.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/ConversationsScreen.h"
#include "screens/LoginScreen.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreScreen.h"
#include "screens/SelfInfoView.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using qeltest::Opens;
using qeltest::Texts;
using qeltest::Turns;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Gives null while another form is current. The stops therefore wait for the form, or navigate to
// it, before they use the result.
template <class T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

// Two buddies, ann's conversation with a failed message of ours and one
// that may not have arrived, a conversation with bob.
void Seed()
{
    ManagerTest::StoreFriendsGroup();
    ManagerTest::StoreFriend("ann", 0, "At the beach");
    ManagerTest::StoreFriend("bob", 0, "");
    struct Line {
        const char* who;
        const char* text;
        int type;
    };
    // Four lines with ann and one with bob make two conversations, so index 0 exists for the stops
    // that save a conversation.
    for (const Line& line : {Line{"ann", "Are we still on for Friday?", 2}, Line{"ann", "Yes, at eight.", 3},
                             Line{"ann", "Shall I bring the map?", 4}, Line{"ann", "Or the compass?", 6},
                             Line{"bob", "See you later", 2}}) {
        std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
        m->SetOtherUserId(IMString(line.who));
        m->SetMessage(IMString(line.text));
        m->SetMessageType(line.type);
        // The id is taken from the hash code last, once the user, text and type are in place.
        m->SetMessageId(m->GetHashCode());
        // The message is lent to the model and freed at the end of each pass.
        IMManager::GetMessageModel()->SaveOrUpdate(m.get());
    }
}

// The tour of one build: BuildIndex 0 is the Yahoo build, 1 the MSN build.
template <int BuildIndex>
class ImTour : public qeltest::FormTour<ImTour<BuildIndex>, ManagerTest> {
public:
    static const BuildProfile& Build() { return BuildIndex == 0 ? kYahooBuild : kMsnBuild; }
    // Chooses the login form's name in SignIn and the extra rows in Stops, so both builds share
    // the rest of the code.
    static bool Msn() { return BuildIndex == 1; }
    // Repeated here because the base class depends on the template parameter, and an unqualified
    // name is not looked up in such a base.
    static std::string CurrentForm() { return ManagerTest::CurrentForm(); }

    // Signed in with the store seeded and the lists arrived: the buddy list.
    void SignIn(bool listsArrive = true)
    {
        // The client starts on its login form, whose name differs between the builds. Waiting for
        // it makes sure the client is up before the store is filled.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentForm() == (Msn() ? "MsnLoginScreen" : "LoginScreen"); }));
        // Seeded before the sign-in succeeds, so the buddy list opens on a store that already
        // holds the buddies and messages.
        Seed();
        ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentForm() == "BuddyScreen"; }));
        // The answer below may only be played once the client has asked for the lists, so this
        // waits for the recorded call.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return ManagerTest::binding->Called("refreshLists 0"); }));
        // Without the answer the buddy list stays in its waiting state, which the waiting stop
        // shows and the retry question starts from.
        if (listsArrive)
            ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                m.OnListsRefreshed();
                m.OnAllPresenceReceived();
            });
        Settle();
    }
    // Posts the navigation event and waits for the next state.
    static void Go(EVENT_T event, void* data = nullptr)
    {
        // Taken before the event is posted, so a quick change cannot be missed. An event that
        // leads back to the same state would run into the timeout.
        STATE_T before = ManagerTest::State();
        // Stops name events by their common ImEvent values, and BuildEvent turns each into the one
        // to post, so a stop should not call notifyEvent with a bare value.
        IMManager::notifyEvent(BuildEvent(event), data);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ManagerTest::State() != before; })) << "still on " << CurrentForm();
        Settle();
    }
    // Looks the buddy up in the contact model, so it is of use only after Seed has run, which
    // SignIn sees to.
    static Contact* Buddy(const char* id) { return IMManager::GetContactModel()->GetContactById(IMString(id)); }
    static IMScreen* Screen() { return Current<IMScreen>(); }
    static void Settle() { Qel::Ui::UiDriver().Settle(); }
    // A common popup of the current screen.
    static void Popup(int id, const String& text) { ASSERT_TRUE(Screen()->InitializeAndShowPopup(id, text)); }
    static void Chat(const char* id)
    {
        // A static of the controller, which keeps its value between uses. It is set before the
        // event so that the chat is entered with it already in place.
        ChatController::isBuddyList = 0;
        Go(ImEvent::ToChat, Buddy(id));
    }
    static void Settings()
    {
        // Set ahead of the event for the same reason as in Chat.
        SettingsController::isBuddyList = 0;
        Go(ImEvent::ToSettings);
    }
    // The quick texts, from the chat's more popup.
    static void QuickTexts()
    {
        Chat("ann");
        STATE_T before = ManagerTest::State();
        // Calls the handler of the more popup directly, so the popup need not be open. The handler
        // does its own navigation, which is why the state is watched here instead of through Go.
        ChatController::Get()->MorePopupListItemChange(ChatController::kQuickTextItem, Screen());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ManagerTest::State() != before; })) << "still on " << CurrentForm();
        Settle();
    }
    static void Saved()
    {
        // Callers go to the conversations form first. This saves the conversation at index 0, then
        // reaches the saved list by way of the settings, so that the list holds at least one
        // entry.
        ConversationsController::Get()->SaveConversation(0);
        Settings();
        Go(ImEvent::ToSavedConversations);
    }
};

template <int B>
const std::vector<typename ImTour<B>::Stop>& Stops()
{
    using T = ImTour<B>;
    // Built once for each build and returned by reference, so the rows live as long as the tests
    // that use them. A row gives a name, the opener and then, where the defaults do not suit, the
    // turns, the control to look for and how it is judged.
    static const std::vector<typename T::Stop> stops = [] {
        std::vector<typename T::Stop> all = {
            {"the login form", [](T&) { ASSERT_TRUE(qeltest::RunLoopUntil([] { return T::Screen() != nullptr; })); },
             Turns::BOTH, "IDC_LOGIN_ID"},
            {"the login's reset question",
             [](T&) {
                 // The same row runs in both builds, so the MSN login form must also be a
                 // LoginScreen; otherwise this cast would stay null and the wait would time out.
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Current<LoginScreen>()->InitAndShowPopup(LoginScreen::kResetPopup, Text("IDS_RESET_ACCOUNT_CONFIRMATION"));
             }},
            {"the login's about box",
             [](T&) {
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Current<LoginScreen>()->InitAndShowPopup(LoginScreen::kAboutPopup, String());
             }},
            {"the login's notices",
             [](T&) {
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Current<LoginScreen>()->InitAndShowPopup(LoginScreen::kNoticesPopup, String());
             }},
            {"the push question",
             [](T&) {
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Current<LoginScreen>()->InitAndShowPopup(LoginScreen::kPushPopup, Text("IDS_PUSH_ENABLE_POPUP_MESSAGE"));
             }},
            {"the signing-in progress",
             [](T&) {
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Qel::Ui::UiDriver ui;
                 // Both fields are filled in before the footer tap that starts the sign-in. No
                 // success is played afterwards, so the progress popup stays up to be judged.
                 ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("ann")));
                 ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
                 ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
             },
             Turns::BOTH, "IDC_SIGNING_IN_POPUP"},
            {"the buddy list", [](T& t) { t.SignIn(); }, Turns::BOTH, "IDC_BUDDY_LIST"},
            {"the buddy list waiting for its contacts", [](T& t) { t.SignIn(false); }, Turns::BOTH,
             "IDC_BUDDY_LIST_WAIT"},
            {"the list's retry question",
             [](T& t) {
                 // The lists must still be outstanding when the failure is played, hence the
                 // sign-in without their arrival.
                 t.SignIn(false);
                 ManagerTest::binding->PlayFromWorker(
                     [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnListsRefreshedFailed(nullptr, 0); });
                 // The failure is not handled within the call above, so the popup is awaited
                 // before the form is judged.
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Qel::Ui::UiDriver().FindByName(String("IDC_BUDDY_POPUP")); }));
             }},
            {"the sign-out question",
             [](T& t) {
                 t.SignIn();
                 // SignIn ends on the buddy list, which is what makes the cast result usable here
                 // without another wait.
                 Current<BuddyScreen>()->createGenericBuddyPopUp(BuddyScreen::kSignOutPopup, Text("IDS_SIGNOUT_CONFIRMATION_POPUP"));
             }},
            {"the block question", [](T& t) {
                 t.SignIn();
                 // The buddy's name is filled in first, so the question is measured with the text
                 // a user would see and not with a bare placeholder.
                 Current<BuddyScreen>()->createGenericBuddyPopUp(
                     BuddyScreen::kBlockPopup, IMManager::GetFormatString(Text("IDS_BLOCK_CONTACT_CONFIRMATION_POPUP"), String("ann")));
             }},
            {"the unblock question", [](T& t) {
                 t.SignIn();
                 Current<BuddyScreen>()->createGenericBuddyPopUp(
                     BuddyScreen::kUnblockPopup, IMManager::GetFormatString(Text("IDS_UNBLOCK_CONTACT_CONFIRMATION_POPUP"), String("ann")));
             }},
            {"the delete question", [](T& t) {
                 t.SignIn();
                 Current<BuddyScreen>()->createGenericBuddyPopUp(
                     BuddyScreen::kDeletePopup, IMManager::GetFormatString(Text("IDS_DELETE_CONFIRMATION_POPUP"), String("ann")));
             }},
            {"the login's message",
             [](T&) {
                 ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<LoginScreen>() != nullptr; }));
                 Current<LoginScreen>()->InitAndShowPopup(LoginScreen::kMessagePopup, Text("IDS_CHECK_USERNAME_PASSWORD"));
             }},
            {"the sign-out's wait",
             [](T& t) {
                 t.SignIn();
                 // Leaves the sign-out running so that its wait stays on screen.
                 // EndTheStopsSignOut finds this row by its name, so renaming the row means
                 // changing the comparison there too.
                 IMManager::SignOutShowingWait(T::Screen());
             },
             Turns::BOTH, "IDC_WAIT_POPUP", Opens::SCREEN, Texts::WHOLE},
            {"a warning", [](T& t) { t.SignIn(); T::Popup(0, Text("IDS_MESSAGE_NOT_STORED")); },
             Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"a buddy request", [](T& t) {
                 t.SignIn();
                 // Uses a name that Seed does not store, as a request comes from somebody who is
                 // not yet a buddy.
                 T::Popup(1, IMManager::GetFormatString(Text("IDS_IM_POP_ALLOW_PS_TO_ADD_YOU_AS_BUDDY_Q"), String("pen")));
             }, Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"a notice", [](T& t) { t.SignIn(); T::Popup(2, Text("IDS_SERVER_INITIATED_SIGNOUT")); },
             Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"the offline question", [](T& t) { t.SignIn(); T::Popup(14, String("ann")); },
             Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"the blocked notice", [](T& t) { t.SignIn(); T::Popup(15, String("ann")); },
             Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"the deleted notice", [](T& t) { t.SignIn(); T::Popup(16, String("ann")); },
             Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"the chat", [](T& t) { t.SignIn(); T::Chat("ann"); }, Turns::BOTH, "IDC_CHAT_BUBBLES"},
            {"the chat's more popup", [](T& t) {
                 t.SignIn();
                 T::Chat("ann");
                 // Chat has already waited for the state change, so the chat form is current and
                 // the cast can be used directly.
                 Current<ChatScreen>()->ShowMorePopup();
             }, Turns::BOTH, "IDC_CHAT_MORE_POPUP"},
            {"the resend question", [](T& t) {
                 t.SignIn();
                 T::Chat("ann");
                 Current<ChatScreen>()->ShowResendPopup();
             }, Turns::BOTH, "IDC_CHAT_RESEND"},
            {"the resend question of one that may have arrived", [](T& t) {
                 t.SignIn();
                 T::Chat("ann");
                 // The flag selects the wording for a message that may have arrived; the popup
                 // looked for is the same as in the row above.
                 Current<ChatScreen>()->ShowResendPopup(true);
             }, Turns::BOTH, "IDC_CHAT_RESEND"},
            {"the conversations", [](T& t) { t.SignIn(); T::Go(ImEvent::ToConversations); }, Turns::BOTH,
             "IDC_CONVERSATION_LIST"},
            {"the end-and-save question", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 ConversationsController* cc = ConversationsController::Get();
                 // This call only prepares the popup, which the controller keeps. The two calls on
                 // GetSavePopup then put it on the screen.
                 cc->CreateSaveConversationsPopUp(ConversationsController::kSave, ConversationsController::kExitWithoutSaving,
                                                  ConversationsController::kCancel, T::Screen());
                 cc->GetSavePopup()->SetShowState(true);
                 cc->GetSavePopup()->Show();
             }},
            {"the conversation not saved", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 auto* screen = Current<ConversationsScreen>();
                 ASSERT_NE(nullptr, screen);
                 // Declared after the sign-in and navigation, so that their own writes to the
                 // store still succeed. The limit lasts until the opener returns.
                 qeltest::FileSizeLimit full(0);   // the saved store refuses the copy
                 // Goes through the list's context-item handler, as a user's choice would, so the
                 // screen's own reaction to a failed save is what gets shown.
                 screen->OnListViewContextItemStateChanged(*screen->GetList(), 0, ConversationsController::kSaveEntry,
                                                           Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
                 // Checked while the limit is still in force. Without this the row could pass by
                 // judging the plain conversations form.
                 ASSERT_TRUE(Qel::Ui::UiDriver().FindByText(Text("IDS_CONVERSATION_NOT_SAVED")) != nullptr);
             }, Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE},
            {"the conversations' question", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 ConversationsController* cc = ConversationsController::Get();
                 // The two answers and the popup's own id are passed in, since the controller uses
                 // one confirmation popup for different questions.
                 cc->CreateEndConversationsConfirmationPopUp(ConversationsController::kSignOutYes,
                                                             ConversationsController::kSignOutNo,
                                                             Text("IDS_SIGNOUT_CONFIRMATION_POPUP"), T::Screen(),
                                                             ConversationsController::kSignOutPopup);
                 cc->GetConfirmationPopup()->SetShowState(true);
                 cc->GetConfirmationPopup()->Show();
             }},
            {"the delete conversations", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Go(ImEvent::ToDeleteConversations);
             }},
            {"the contact information", [](T& t) { t.SignIn(); T::Go(ImEvent::ToContactInfo, T::Buddy("ann")); }},
            {"the own profile", [](T& t) {
                 t.SignIn();
                 // Set before the navigation, like the flags in Chat and Settings, because a
                 // static value may be left over from an earlier use.
                 SelfInfoController::isFromBuddyList = 0;
                 T::Go(ImEvent::ToOwnProfile);
             }},
            {"the settings", [](T& t) { t.SignIn(); T::Settings(); }},
            {"the status", [](T& t) { t.SignIn(); T::Settings(); T::Go(ImEvent::ToStatus); }},
            {"the personal message", [](T& t) { t.SignIn(); T::Settings(); T::Go(ImEvent::ToPersonalMessage); }},
            {"the saved conversations", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Saved();
             }},
            {"the saved conversation", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Saved();
                 // The selection is made before the event, since the form that opens shows the
                 // selected conversation. Entry 0 exists because Saved has just stored one. The
                 // new String is not freed here; the controller is left holding it.
                 RestoreController::SetSelectedConversation(
                     new String((*RestoreController::Get()->GetRestoreConversationsList())[0]));
                 T::Go(ImEvent::ToSavedConversation);
             }},
            {"the saved conversation's delete question", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Saved();
                 RestoreController::SetSelectedConversation(
                     new String((*RestoreController::Get()->GetRestoreConversationsList())[0]));
                 // The delete question belongs to the saved conversation's form, so that form has
                 // to be current before the popup is created.
                 T::Go(ImEvent::ToSavedConversation);
                 Current<RestoreChatScreen>()->CreateDeleteConfirmationPopup();
             }},
            {"the delete saved conversations", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Saved();
                 T::Go(ImEvent::ToDeleteSavedConversations);
             }},
            {"the protect saved conversations", [](T& t) {
                 t.SignIn();
                 T::Go(ImEvent::ToConversations);
                 T::Saved();
                 T::Go(ImEvent::ToProtectSavedConversations);
             }},
            {"the add contact", [](T& t) { t.SignIn(); T::Go(ImEvent::ToAddContact); }},
            {"the quick texts", [](T& t) { t.SignIn(); T::QuickTexts(); }},
            {"the add quick text", [](T& t) { t.SignIn(); T::QuickTexts(); T::Go(ImEvent::ToAddQuickText); }},
            {"the delete quick texts", [](T& t) { t.SignIn(); T::QuickTexts(); T::Go(ImEvent::ToDeleteQuickTexts); }},
            {"the name display", [](T& t) { t.SignIn(); T::Settings(); T::Go(ImEvent::ToNameDisplay); }},
        };
        // A change the service may have made (its answer lost), and one that
        // never reached it, each told by the current screen in its words.
        using Report = void (*)(NonModelResponseDelegate&, int);
        // None of the lambdas captures anything, so each converts to the plain function pointer
        // Report. The service's other arguments are null, leaving the code as the only thing that
        // differs.
        const std::pair<const char*, Report> changes[] = {
            {"block", [](NonModelResponseDelegate& d, int code) { d.OnAddToIgnoreListFailed(nullptr, nullptr, code); }},
            {"unblock", [](NonModelResponseDelegate& d, int code) { d.OnRemoveFromIgnoreListFailed(nullptr, nullptr, code); }},
            {"own status", [](NonModelResponseDelegate& d, int code) { d.OnClientPresenceUpdateFailed(nullptr, nullptr, code); }},
            {"delete", [](NonModelResponseDelegate& d, int code) { d.OnDeleteContactFailed(nullptr, nullptr, code); }},
            {"add", [](NonModelResponseDelegate& d, int code) {
                 d.onCreateContactInExistingGroupFailed(nullptr, nullptr, code, nullptr);
             }},
        };
        for (const auto& [change, report] : changes) {
            // Five changes with two codes each add ten rows to either build.
            for (int code : {kMayHaveArrived, kNeverReached}) {
                // For "block" this gives "the block not known" and "the block not sent".
                std::string name = std::string("the ") + change + (code == kMayHaveArrived ? " not known" : " not sent");
                // Both values are copied, since the opener runs long after these loops have ended.
                // The report = report form is needed because C++17 does not let a lambda capture a
                // structured binding by its plain name.
                all.push_back({name, [report = report, code](T& t) {
                                   t.SignIn();
                                   ManagerTest::binding->PlayFromWorker(
                                       [&](NonModelResponseDelegate& d, ModelResponseDelegate&) { report(d, code); });
                                   // Popup 0 is the one the warning row opens, so a failed change
                                   // is expected to be told as a warning on whichever form is
                                   // current.
                                   ASSERT_TRUE(qeltest::RunLoopUntil([] { return T::Screen()->HasPopup(0); }));
                                   T::Settle();
                               }, Turns::BOTH, "", Opens::SCREEN, Texts::WHOLE});
            }
        }
        if (T::Msn()) {
            // The build with emoticons: their picker.
            all.push_back({"the emoticon picker", [](T& t) {
                               t.SignIn();
                               T::Chat("ann");
                               // Opened by the same handler as the quick texts, but the picker
                               // lies over the chat and the state is not awaited; settling is
                               // enough.
                               ChatController::Get()->MorePopupListItemChange(ChatController::kEmoticonItem, T::Screen());
                               T::Settle();
                           }, Turns::BOTH, "IDC_EMOTICON_GRID"});
            all.push_back({"the account types", [](T&) {
                               // The row belongs to the login form, so there is no sign-in. The
                               // wait comes first because the result of FindByName below is
                               // dereferenced.
                               ASSERT_TRUE(qeltest::RunLoopUntil([] { return T::Screen() != nullptr; }));
                               Qel::Ui::UiDriver ui;
                               ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*ui.FindByName(String("IDC_MSN_TYPE_ROW")), 0));
                           }, Turns::BOTH, "IDC_MSN_TYPE_POPUP"});
        }
        // Five further rows for the forms toured only in this build: groups and the blocked list.
        if (!T::Msn()) {
            std::vector<typename T::Stop> yahoo = {
                {"the group list", [](T& t) { t.SignIn(); T::Go(ImEvent::ToAddContact); T::Go(ImEvent::ToGroupList); }},
                {"the new group", [](T& t) { t.SignIn(); T::Go(ImEvent::ToAddContact); T::Go(ImEvent::ToGroup); }},
                {"the blocked list", [](T& t) { t.SignIn(); T::Settings(); T::Go(ImEvent::ToBlockedList); }},
                {"the unblock screen", [](T& t) {
                     // Walks the whole path from the settings, because each event is posted from
                     // the form that the step before it opened.
                     t.SignIn();
                     T::Settings();
                     T::Go(ImEvent::ToBlockedList);
                     T::Go(ImEvent::ToUnblock);
                 }, Turns::BOTH, "IDC_BLOCKED_SELECT_LIST"},
                {"the block by id", [](T& t) {
                     t.SignIn();
                     T::Settings();
                     T::Go(ImEvent::ToBlockedList);
                     T::Go(ImEvent::ToAddBlocked);
                 }},
            };
            // Added after the common rows, so those come in the same order in both builds.
            all.insert(all.end(), yahoo.begin(), yahoo.end());
        }
        return all;
    }();
    return stops;
}

using YahooTour = ImTour<0>;
using MsnTour = ImTour<1>;

}  // namespace

// A stop that started a sign-out ends it: the login form comes back without
// the sign-out's wait over it.
template <class T> void EndTheStopsSignOut(const qeltest::TourCase& c)
{
    // Every other stop leaves at once, so the tests can call this after each visit without asking
    // which stop it was.
    if (c.stop.name != "the sign-out's wait") return;
    // The success that the stop held back is played now, which lets the client finish its
    // sign-out.
    ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return T::CurrentForm() == (T::Msn() ? "MsnLoginScreen" : "LoginScreen"); }));
    // The login form can be current while the wait still lies over it, so the disappearance of its
    // text is awaited separately.
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Qel::Ui::UiDriver().FindByText(Text("IDS_SIGNING_OUT")) == nullptr; }));
}

// TEST_P pastes the suite name into identifiers, which ImTour<0> could not be; hence the aliases.
TEST_P(YahooTour, IsReadable)
{
    // The sign-out is ended inside the running client, because its waits need the client's loop to
    // turn. Visit opens the stop and judges it first.
    RunClient([&] {
        Visit();
        EndTheStopsSignOut<YahooTour>(GetParam());
    }, Build());
}
// The index has to match the alias: Stops<0> holds openers written for ImTour<0>, the type behind
// YahooTour.
QELTEST_FORM_TOUR(YahooTour, Stops<0>());

TEST_P(MsnTour, IsReadable)
{
    RunClient([&] {
        Visit();
        EndTheStopsSignOut<MsnTour>(GetParam());
    }, Build());
}
// The MSN list has the common rows and two of its own, the emoticon picker and the account types.
QELTEST_FORM_TOUR(MsnTour, Stops<1>());
