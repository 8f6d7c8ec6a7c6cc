// The IM manager with the scripted binding: binding callbacks from worker
// threads become events, store changes and screen updates on the UI thread.

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "ManagerFixture.h"
#include "Qel/App/Application.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Media/PlayerHost.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/System/Vibrator.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/LoginController.h"
#include "screens/PlainScreen.h"
#include "screens/QuickTextScreens.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "seam/Notification.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kChat = 0x5009, kSettings = 0x500D;

// A screen that records the model updates it receives on the UI thread.
class RecordingScreen : public PlainScreen {
public:
    RecordingScreen() : PlainScreen("RecordingScreen", "IDS_CHAT") {}
    // Takes the notification over: its type is kept and the object is released here, so the data
    // must not be used after the call.
    void onModelUpdate(void* data) override
    {
        auto* notification = static_cast<Notification*>(data);
        types.push_back(notification->getNotificationType());
        // Stays false once one update came on another thread, so a single look at the end covers
        // all of them.
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        DeleteNotification(notification);
    }
    std::vector<int> types;
    // The thread that creates the screen counts as the UI thread, so the screen has to be made
    // within a RunClient body, on the main loop.
    std::thread::id uiThread = std::this_thread::get_id();
    bool onUiThread = true;
};

// The contact is new and not saved, and the caller owns it: some tests save and delete it, others
// pass it on with an event or a callback and leave it there.
Contact* NewContact(const char* id, bool onList)
{
    Contact* c = IMManager::GetContactModel()->CreateContact();
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetOnBuddyList(onList);
    return c;
}

}  // namespace

// Reaching the login state is enough for the binding to be wired; no sign-in is played. Own
// presence reads -2 at this point, before a report has come in.
TEST_F(ManagerTest, StartsToTheLoginScreenAndWiresTheBinding)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        EXPECT_EQ("LoginScreen", CurrentForm());
        EXPECT_TRUE(binding->Called("init"));
        EXPECT_NE(nullptr, binding->GetContactDAO());
        EXPECT_NE(nullptr, binding->GetMessageDAO());
        EXPECT_EQ(-2, IMManager::GetSelfStatus()->GetPresenceStatus());
    });
}

TEST_F(ManagerTest, SignInFromAWorkerLeadsToTheBuddyList)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::GetPropertiesModel()->SetIsAppExited(1);
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        EXPECT_EQ("BuddyScreen", CurrentForm());
        EXPECT_TRUE(IMManager::GetIsAppSignedIn());
        EXPECT_EQ(0, IMManager::GetPropertiesModel()->GetIsAppExited());
        EXPECT_TRUE(binding->Called("refreshLists 0"));

        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
        ASSERT_TRUE(WaitForState(kLogin));
        EXPECT_FALSE(IMManager::GetIsAppSignedIn());
        // A sign-out that ended leaves 1. Termination while still signed in leaves 2 instead, as
        // ExitMarkerAndSignOutOnTermination shows.
        EXPECT_EQ(1, IMManager::GetPropertiesModel()->GetIsAppExited());
        EXPECT_TRUE(binding->Called("SetOfflineNotificationRequested 0"));
    });
}

TEST_F(ManagerTest, CancelledSignInIsAnsweredWithSignOut)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // Set straight on the binding, without the login form's cancel button, so that the success
        // callback is tried on its own.
        binding->SetSignInCancel(true);
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        EXPECT_TRUE(binding->Called("SignOut"));
        EXPECT_FALSE(IMManager::GetIsAppSignedIn());
        // Nothing may happen here, so there is no state to wait for. Turning the loop for 20 ms
        // gives a wrongly posted event time to move the navigation before the state is read.
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(kLogin, State());
    });
}

TEST_F(ManagerTest, PushRegistrationAfterSignIn)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::GetPropertiesModel()->SetIsPushEnabled(true);
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return binding->Called("sendOfflineNotificationRegistration"); }));
        EXPECT_TRUE(binding->Called("SetPushToken"));
        EXPECT_TRUE(binding->IsPushRegistered());
    });
}

// The steps are those of PushRegistrationAfterSignIn, push option included, but on another build.
// The buddy list is awaited first and the loop turned for 50 ms more, so that a late token would
// be seen.
TEST_F(ManagerTest, GoogleTalkHasNoPushPath)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            IMManager::GetPropertiesModel()->SetIsPushEnabled(true);
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
            ASSERT_TRUE(WaitForState(kBuddies));
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            EXPECT_FALSE(binding->Called("SetPushToken"));
        },
        kGtalkBuild);
}

TEST_F(ManagerTest, RelaunchFromANonBuddyNotificationOpensTheChat)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        // The last of the three arguments names the sender: the text before the colon marks a
        // notification from a non-buddy, and what follows it is the ID whose chat is to open.
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(3);
        args->Add(new String("qel.launch.NORMAL"));
        args->Add(new String("qel.operation.MAIN"));
        args->Add(new String("Notification from Non Buddy:stranger@mail.example"));
        Qel::App::Application::GetInstance()->SendUserEvent(LumoraIM::kRelaunchEvent, args);
        ASSERT_TRUE(WaitForState(kChat));
        EXPECT_EQ("ChatScreen", CurrentForm());
        // The test stored no such contact, so the relaunch made it, off the buddy list and with
        // the ID as nickname. The lookup returns an object the caller frees.
        std::unique_ptr<Contact> stranger(IMManager::GetContactModel()->GetContactById(IMString("stranger@mail.example")));
        ASSERT_TRUE(stranger);
        EXPECT_FALSE(stranger->GetOnBuddyList());
        EXPECT_EQ("stranger@mail.example", stranger->GetNickName().ToUtf8());
    });
}

TEST_F(ManagerTest, BackToBackTransitionsKeepTheirOwnData)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        Contact* first = NewContact("first", true);   // the chat screen takes it
        // Only its address counts: it serves as data that cannot be mistaken for the contact's. It
        // lives on the body's stack and so outlasts the checks.
        int second = 0;
        // Posted from another thread one right after the other.
        std::thread([&] {
            // join() keeps the main loop from turning until both events are posted. If their data
            // went through one shared place, the second would overwrite the first and the chat
            // would get &second.
            IMManager::notifyEvent(ImEvent::ToChat, first);
            IMManager::notifyEvent(ImEvent::ToSettings, &second);
        }).join();
        ASSERT_TRUE(WaitForState(kSettings));
        ScreenStates* states = IMManager::GetScreenStatesObj();
        auto* chat = dynamic_cast<ChatScreen*>(states->getScreenObject(kYahooBuild.chatScreenId));
        auto* settings = dynamic_cast<IMScreen*>(states->getScreenObject(0x100E));
        ASSERT_TRUE(chat && settings);
        EXPECT_EQ(first, chat->GetChatContact());
        EXPECT_EQ(&second, settings->GetTransitionData());
    });
}

TEST_F(ManagerTest, NonBuddyEventOpensTheChatExceptFromStartLoginAndChat)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // From the login state the event is dropped, so null will do as its data; from the buddy
        // list it opens the chat and gets a real contact.
        IMManager::notifyEvent(ImEvent::NonBuddyChat, nullptr);
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(kLogin, State());
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::NonBuddyChat, NewContact("someone", false));
        ASSERT_TRUE(WaitForState(kChat));
        IMManager::notifyEvent(ImEvent::BackToLogin);
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::BackToLogin);   // no row from the login state
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(kLogin, State());
    });
}

TEST_F(ManagerTest, ModelUpdatesReachSubscribedScreensOnTheUiThread)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // Subscribed to two models by raw pointer, so it must be unsubscribed from both before it
        // is deleted at the end; a later update would otherwise reach a dead screen.
        auto* screen = new RecordingScreen();
        ContactModel* contacts = IMManager::GetContactModel();
        contacts->subscribe(screen);
        IMManager::GetMessageModel()->subscribe(screen);
        // Before the first full presence report single updates stay back.
        binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            m.OnContactUpdated(NewContact("early", true));
        });
        binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            m.OnAllPresenceReceived();
            m.OnContactUpdated(NewContact("late", true));
        });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->types.size() >= 3; }));
        // The exact list also proves that the early contact stayed back: an update for it would
        // stand ahead of NOTIFY_ALL_PRESENCE, since its callback was played first.
        EXPECT_EQ((std::vector<int>{NOTIFY_ALL_PRESENCE, NOTIFY_CONTACT_UPDATED, NOTIFY_CONTACT_LIST}), screen->types);
        EXPECT_TRUE(screen->onUiThread);

        // A sent message's report updates its row and the screens.
        std::unique_ptr<Message> sent(IMManager::GetMessageModel()->CreateMessage());
        sent->SetOtherUserId(IMString("late"));
        sent->SetMessage(IMString("hello"));
        sent->SetMessageType(1);
        // The ID is set from the hash before saving and read back after it; the number read back
        // is what the report will name.
        sent->SetMessageId(sent->GetHashCode());
        IMManager::GetMessageModel()->SaveOrUpdate(sent.get());
        int id = sent->GetMessageId();
        binding->PlayFromWorker([&](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            // The test sets nothing but the ID in the report. The stored row is found by it and
            // goes from type 1 to type 2.
            Message* report = IMManager::GetMessageModel()->CreateMessage();
            report->SetMessageId(id);
            m.OnMessageSentToChat(report);
        });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->types.size() >= 4; }));
        EXPECT_EQ(NOTIFY_MESSAGE, screen->types.back());
        std::unique_ptr<Message> stored(IMManager::GetMessageModel()->FindMessageById(id));
        ASSERT_TRUE(stored);
        EXPECT_EQ(2, stored->GetMessageType());
        contacts->unsubscribe(screen);
        IMManager::GetMessageModel()->unsubscribe(screen);
        delete screen;
    });
}

namespace {
// Whether this process has mapped the media library.
bool MediaLibraryMapped()
{
    // Linux lists the files mapped into the process here. If the list cannot be read, the text
    // stays empty and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libavformat") != std::string::npos;
}
}  // namespace

TEST_F(ManagerTest, TheNewMessageSoundIsOpenedAtItsFirstPlay)
{
    // Judged only where nothing before this test played a clip.
    bool before = MediaLibraryMapped();
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        if (!before) EXPECT_FALSE(MediaLibraryMapped()) << "the start mapped the media library";
        // The log is read before the first PlaySound, so an OpenFile in it would mean that the
        // start had opened a sound.
        std::vector<std::string> calls = Qel::Media::PlayerHost::GetCalls();
        for (const std::string& call : calls) EXPECT_EQ(std::string::npos, call.find("OpenFile")) << call;
        // Silent mode has to be off, for PlaySound vibrates while it is on.
        Qel::Host::DeviceProfile::Set("settings.SilentMode", "false");
        IMManager::PlaySound();
        calls = Qel::Media::PlayerHost::GetCalls();
        std::string open = std::string("OpenFile ") + ImBuild().newMessageSound;
        // rfind with position 0 compares only at the start, so this is a test for a prefix, and
        // the entry may have more text after the file name.
        auto opened = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(open, 0) == 0; });
        ASSERT_NE(opened, calls.end()) << testing::PrintToString(calls);
        // The search starts at the open, so a Play logged before it does not count.
        EXPECT_NE(std::find(opened, calls.end(), "Play"), calls.end()) << testing::PrintToString(calls);
        // Played again: opened once.
        IMManager::PlaySound();
        calls = Qel::Media::PlayerHost::GetCalls();
        // The log still holds the first play, so 1 means that the second opened nothing, whatever
        // the file.
        EXPECT_EQ(1, std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("OpenFile", 0) == 0; }));
    });
}

TEST_F(ManagerTest, NewMessageAlertFollowsSilentMode)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Qel::System::Vibrator::ClearRecords();
        Qel::Media::PlayerHost::ClearCalls();
        Qel::Host::DeviceProfile::Set("settings.SilentMode", "true");
        IMManager::PlaySound();
        EXPECT_EQ(1u, Qel::System::Vibrator::GetRecords().size());
        Qel::Host::DeviceProfile::Set("settings.SilentMode", "false");
        // PlaySound is called again each time the condition is tried, until a Play is logged, so
        // the number of calls is not fixed. None of them may vibrate, which is why the count below
        // must still be 1.
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            std::vector<std::string> calls = Qel::Media::PlayerHost::GetCalls();
            IMManager::PlaySound();
            calls = Qel::Media::PlayerHost::GetCalls();
            return std::find(calls.begin(), calls.end(), "Play") != calls.end();
        }));
        EXPECT_EQ(1u, Qel::System::Vibrator::GetRecords().size());
    });
}

// The first report takes own presence from -2 to -1, a change, and the available state is off
// after it. The second is -1 on -1, no change, and must leave the state set by hand in between.
TEST_F(ManagerTest, OwnPresenceEqualToTheCurrentOneKeepsTheAvailableState)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        PropertiesModel* properties = IMManager::GetPropertiesModel();
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) {
            d.OnClientPresenceUpdated(PresenceStatus(-1));
        });
        EXPECT_FALSE(properties->IsAvailableState());
        properties->SetAvailableState(true);
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) {
            d.OnClientPresenceUpdated(PresenceStatus(-1));
        });
        EXPECT_TRUE(properties->IsAvailableState());
        EXPECT_EQ(-1, IMManager::GetSelfStatus()->GetPresenceStatus());
    });
}

TEST_F(ManagerTest, NonBuddyMessagesRaiseAnOngoingNotificationUnlessTheirChatIsOpen)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToChat, NewContact("other", true));
        ASSERT_TRUE(WaitForState(kChat));
        auto count = [] { return Qel::App::NotificationManager::GetRecords().size(); };
        size_t before = count();
        auto receive = [&](const char* from) {
            binding->PlayFromWorker([&](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                Message* in = IMManager::GetMessageModel()->CreateMessage();
                in->SetOtherUserId(IMString(from));
                in->SetMessage(IMString("hi"));
                m.OnMessageReceivedToChat(in, nullptr);
            });
        };
        receive("stranger");   // another chat is open
        // The count goes up for a sender whose chat is not open and then stands still for the one
        // whose chat is: before + 1 both times.
        EXPECT_EQ(before + 1, count());
        receive("other");      // its own chat is open
        EXPECT_EQ(before + 1, count());
    });
}

TEST_F(ManagerTest, PushStartHoldsTheScreensUntilThePushChat)
{
    // Injected before RunClient, so that the client finds the push at its start. The literal is
    // split because b is a hex digit: in one piece \x01b would be read as a single escape,
    // swallowing the first letter of the second field.
    Qel::Messaging::PushManager::InjectPushMessage(String("fr=pal@yahoo.example\x01" "b=see you"));
    RunClient([&] {
        EXPECT_TRUE(IMManager::GetIsPushMessagePresent());
        // The part from the @ on is dropped from the sender, and it is under this short ID that
        // the contact is looked up at the end.
        EXPECT_EQ("pal", IMManager::GetPushMessageUser().ToUtf8());
        EXPECT_EQ("see you", IMManager::GetPushMessage().ToUtf8());
        // The login screen signs in and moves on at once: the buddy list
        // opens the pushed chat, all prepared but not shown.
        ASSERT_TRUE(WaitForState(kChat));
        EXPECT_TRUE(binding->Called("SignIn"));
        EXPECT_NE("LoginScreen", CurrentForm());
        auto* chat = dynamic_cast<IMScreen*>(IMManager::GetScreenStatesObj()->getCurrentScreen());
        ASSERT_TRUE(chat != nullptr);
        // Kept only to be compared: once the success has played, the open chat gets another
        // contact object, which shows that a second push event came in.
        Contact* first = chat->GetTransitionContact();
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        // The sign-in's own push event reaches the open chat.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chat->GetTransitionContact() != first; }));
        EXPECT_FALSE(IMManager::GetIsPushMessagePresent());
        EXPECT_EQ(kChat, State());
        std::unique_ptr<Contact> pal(IMManager::GetContactModel()->GetContactById(IMString("pal")));
        ASSERT_TRUE(pal);
        EXPECT_FALSE(pal->GetOnBuddyList());
    });
}

// A push waiting when the client starts again after it was closed signed in
// with push on: the screens are held for the pushed chat, and the chat shows
// once the sign-in ended; a refused sign-in leaves the login form shown.
TEST_F(ManagerTest, APushStartAfterClosingSignedInShowsThePushedChat)
{
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        for (bool signedIn : {true, false}) {
            SCOPED_TRACE(std::string(build->name) + (signedIn ? ", signed in" : ", sign-in refused"));
            SelectImBuild(*build, nullptr);
            PropertiesModel* properties = PropertiesModel::GetInstance();
            properties->SetUserName(String("pat"));
            properties->SetIsPushEnabled(true);
            // 2 is what termination while signed in leaves behind; see
            // ExitMarkerAndSignOutOnTermination.
            properties->SetIsAppExited(2);
            PropertiesModel::DestroyInstance();
            Qel::Messaging::PushManager::InjectPushMessage(String("fr=pal\x01" "b=see you"));
            RunClient(
                [&] {
                    // The buddy list's push event has prepared the chat, not shown.
                    ASSERT_TRUE(WaitForState(kChat));
                    EXPECT_TRUE(binding->Called("SignIn"));
                    // The navigation is already in the chat state while the frame still shows
                    // another form, so state and form are checked apart from each other.
                    EXPECT_EQ("SCREEN_CREATOR", CurrentForm());
                    binding->PlayFromWorker([&](NonModelResponseDelegate& d, ModelResponseDelegate&) {
                        if (signedIn) {
                            d.OnSignInSuccess();
                        } else {
                            const String text("refused");
                            d.OnSignInError(1, &text);
                        }
                    });
                    if (!signedIn) {
                        // Told, and its OK leads to the login form.
                        Qel::Ui::UiDriver ui(IMManager::getFrame());
                        String lost = IMManager::GetStringFromResource(String("IDS_CONNECTION_LOST"));
                        // The refusal comes from a worker, so the loop turns until the message is
                        // there. Its text is the client's own, not the one passed with the error.
                        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(lost) != nullptr; }));
                        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_OK")))));
                    }
                    // A success ends in ChatScreen for both builds; a refusal ends in the login
                    // form, whose name differs: MsnLoginScreen for MSN and LoginScreen for Yahoo.
                    const char* shown = signedIn ? "ChatScreen" : build == &kMsnBuild ? "MsnLoginScreen" : "LoginScreen";
                    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return CurrentForm() == shown; })) << CurrentForm();
                    if (auto* chat = dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm())) {
                        ASSERT_NE(nullptr, chat->GetChatContact());
                        EXPECT_EQ("pal", chat->GetChatContact()->GetContactId().ToUtf8());
                    }
                },
                *build);
            // One binding serves all four runs. It is cleared between them so that its record
            // tells of the run at hand, and a SignIn from the run before cannot meet the check.
            binding->Clear();
        }
    }
}

TEST_F(ManagerTest, ExitMarkerAndSignOutOnTermination)
{
    // The body ends while still signed in, without a sign-out callback, and the client terminates
    // from there.
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
    });
    // Terminated while signed in: marker 2 for the next start.
    SelectImBuild(kYahooBuild, nullptr);
    EXPECT_EQ(2, PropertiesModel::GetInstance()->GetIsAppExited());
    PropertiesModel::DestroyInstance();
    // The binding belongs to the fixture and outlives the client, so its record can be read after
    // the run.
    EXPECT_TRUE(binding->Called("uninit"));
}

TEST_F(ManagerTest, EventsAfterExitingAreDropped)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::SetAppExitingStatus(true);
        IMManager::notifyEvent(ImEvent::SignedIn);
        // A dropped event's argument list goes with it (the leak check sees one kept).
        const String reason("refused");
        IMManager::PostCodeAndText(ImEvent::SignInFailed, 3, &reason);
        // As nothing should change, the loop is turned for a fixed time instead of waiting for a
        // state; a SignedIn that got through would lead to the buddy list.
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        EXPECT_EQ(kLogin, State());
        // Put back within the body, as the flag would otherwise still be set while the client
        // ends.
        IMManager::SetAppExitingStatus(false);
    });
}

TEST_F(ManagerTest, ChatSendsAndOfflineSendsThroughTheBinding)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToChat, NewContact("pal", true));
        ASSERT_TRUE(WaitForState(kChat));
        auto* chat = dynamic_cast<ChatScreen*>(IMManager::GetScreenStatesObj()->getScreenObject(kYahooBuild.chatScreenId));
        ASSERT_TRUE(chat && chat->GetChatEditField());
        chat->GetChatEditField()->SetText(String("first words"));
        chat->OnActionPerformed(*chat->GetSendButton(), ChatController::kSendAction);
        EXPECT_TRUE(binding->Called("SendMessage first words"));
        EXPECT_TRUE(chat->GetChatEditField()->GetText().IsEmpty());
        std::unique_ptr<Message> stored(IMManager::GetMessageModel()->GetLastMessageWithUser(String("pal")));
        ASSERT_TRUE(stored);
        // Type 1 is a sent message without a report so far; OnMessageSentToChat later makes it 2.
        EXPECT_EQ(1, stored->GetMessageType());

        // The offline popup: yes sends, no clears the entry.
        chat->GetChatEditField()->SetText(String("are you there"));
        // The popup is opened by hand, and 3016 and 3017 are its yes and no actions. Yes closes it
        // and sends what is in the entry; no empties the entry, and no such message reaches the
        // binding.
        chat->InitializeAndShowPopup(14, String());
        chat->OnActionPerformed(*chat->GetSendButton(), 3016);
        EXPECT_FALSE(chat->HasPopup(14));
        EXPECT_TRUE(binding->Called("SendMessage are you there"));
        chat->GetChatEditField()->SetText(String("never mind"));
        chat->InitializeAndShowPopup(14, String());
        chat->OnActionPerformed(*chat->GetSendButton(), 3017);
        EXPECT_TRUE(chat->GetChatEditField()->GetText().IsEmpty());
        EXPECT_FALSE(binding->Called("SendMessage never mind"));
    });
}

TEST_F(ManagerTest, SignInWithAnotherAccountEmptiesTheStores)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        LoginController* login = LoginController::Get();
        // Ends the sign-in just requested. The results are checked right after it, without turning
        // the loop.
        auto succeed = [&] {
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        };
        login->SignIn(String("first"), String("pw"));
        EXPECT_TRUE(binding->Called("SignIn"));
        EXPECT_EQ("first", binding->GetUsername()->ToUtf8());
        succeed();
        Contact* kept = NewContact("buddy", true);
        IMManager::GetContactModel()->SaveOrUpdate(kept);
        delete kept;
        String status("away for lunch");
        IMManager::GetPropertiesModel()->SetCustomMessage(status);

        login->SignIn(String("first"), String("pw"));   // the same account keeps its data
        succeed();
        EXPECT_EQ(1, IMManager::GetContactModel()->GetNumContacts());
        login->SignIn(String("second"), String("pw"));  // another one empties it once signed in
        // The request alone only marks the stores for emptying: the contact is still there. They
        // are emptied once the success has played, so the data of the first account stands until
        // the second is signed in.
        EXPECT_EQ(1, IMManager::GetContactModel()->GetNumContacts());
        EXPECT_TRUE(IMManager::GetPropertiesModel()->IsResetDBRequired());
        succeed();
        EXPECT_EQ(0, IMManager::GetContactModel()->GetNumContacts());
        EXPECT_TRUE(IMManager::GetPropertiesModel()->GetCustomMessage().IsEmpty());
        EXPECT_FALSE(IMManager::GetPropertiesModel()->IsResetDBRequired());
        // The new user name survives the emptying, unlike with ResetDB(true) below, which removes
        // it as well.
        EXPECT_EQ("second", IMManager::GetPropertiesModel()->GetUserName().ToUtf8());

        login->ResetDB(true);
        EXPECT_TRUE(IMManager::GetPropertiesModel()->GetUserName().IsEmpty());
    });
}

TEST_F(ManagerTest, SavingAConversationKeysItByTheContactAndTheTime)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        MessageModel* messages = IMManager::GetMessageModel();
        for (const char* user : {"ann@mail.example", "bob"}) {
            for (int i = 0; i < 3; ++i) {
                std::unique_ptr<Message> m(messages->CreateMessage());
                m->SetOtherUserId(IMString(user));
                m->SetMessage(IMString("text"));
                IMDateTime time;
                // ann's messages are on day 2 and bob's on day 1, with i as the seconds, so ann's
                // conversation is the newest and takes index 0.
                time.SetValue(2026, 5, user[0] == 'a' ? 2 : 1, 10, 0, i);
                m->SetTimeStamp(time);
                messages->SaveOrUpdate(m.get());
            }
        }
        String key = ConversationsController::Get()->SaveConversation(0, false);   // ann's is the newest
        EXPECT_TRUE(key.StartsWith(String("ann_"), 0)) << key.ToUtf8();
        std::unique_ptr<Qel::Base::Collection::ArrayList> saved(IMManager::GetSavedMessagesModel()->GetAllMessagesWithUser(key));
        ASSERT_TRUE(saved);
        EXPECT_EQ(3, saved->GetCount());
        saved->RemoveAll(true);
        EXPECT_EQ(3, messages->GetNumUnreadMessagesWithUser(String("ann@mail.example")));   // left unread
        EXPECT_TRUE(ConversationsController::Get()->SaveConversation(1, false).StartsWith(String("bob_"), 0));
        // Two conversations have the indexes 0 and 1; 2 is past the end and gives an empty key.
        EXPECT_TRUE(ConversationsController::Get()->SaveConversation(2, false).IsEmpty());
    });
}

// Goes through three states: 0x5015 lists the texts, 0x5016 adds one and 0x5017 deletes. Their
// screen objects have the numbers 0x1014 to 0x1016, and both saving and deleting lead back to the
// list.
TEST_F(ManagerTest, QuickTextsAreAddedListedAndDeleted)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToChat, NewContact("pal", true));
        ASSERT_TRUE(WaitForState(kChat));
        IMManager::notifyEvent(ImEvent::ToQuickTexts);
        ASSERT_TRUE(WaitForState(0x5015));
        ScreenStates* states = IMManager::GetScreenStatesObj();
        auto* list = dynamic_cast<QuickTextListScreen*>(states->getScreenObject(0x1014));
        ASSERT_TRUE(list);
        Qel::Ui::Controls::Button source;
        list->OnActionPerformed(source, QuickTextController::kAddAction);
        ASSERT_TRUE(WaitForState(0x5016));
        auto* add = dynamic_cast<QuickTextAddScreen*>(states->getScreenObject(0x1015));
        ASSERT_TRUE(add && add->GetEntry());
        add->GetEntry()->SetText(String("  On my way  "));
        add->OnActionPerformed(source, QuickTextController::kSaveAction);
        ASSERT_TRUE(WaitForState(0x5015));
        auto* shown = dynamic_cast<Qel::Ui::Controls::Label*>(list->GetControl(String("IDC_QUICK_TEXT_0"), true));
        ASSERT_TRUE(shown);
        EXPECT_EQ("On my way", shown->GetText().ToUtf8());

        list->OnActionPerformed(source, QuickTextController::kDeleteAction);
        ASSERT_TRUE(WaitForState(0x5017));
        auto* remove = dynamic_cast<QuickTextListDeleteScreen*>(states->getScreenObject(0x1016));
        ASSERT_TRUE(remove && remove->GetList());
        ASSERT_EQ(2, remove->GetList()->GetItemCount());   // select all and the text
        // Item 0 is select all, so index 1 is the text. The mark is set first and the listener
        // then told of it by a direct call, before the delete action.
        remove->GetList()->SetItemChecked(1, true);
        remove->OnListViewItemStateChanged(*remove->GetList(), 1, -1, Qel::Ui::Controls::LIST_ITEM_STATUS_CHECKED);
        remove->OnActionPerformed(source, QuickTextListDeleteController::kDelete);
        ASSERT_TRUE(WaitForState(0x5015));
        // The same screen object is asked as before, so its list must have been brought up to date
        // by the time the state is back.
        EXPECT_EQ(nullptr, list->GetControl(String("IDC_QUICK_TEXT_0"), true));
    });
}
