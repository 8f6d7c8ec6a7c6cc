/*
 * Keeps the running client's shared state in static members and joins the models, the service
 * binding and the screens. Start-up makes the models, hands them to the request controller, makes
 * the screen creator and then posts the Start event. Results from the service arrive in the
 * callbacks at the end, which update the state and pass an event to notifyEvent; under
 * notificationLock it goes to the screen creator as a user event, with its argument list. ExitApp
 * takes down the screens and the binding, while the models live on until OnAppTerminating releases
 * them.
 */
#include "app/IMManager.h"

#include <atomic>
#include <memory>

#include "Qel/App/AppResource.h"
#include "Qel/App/Application.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/Player.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/Vibrator.h"
#include "Qel/Ui/Controls/Frame.h"
#include "app/IMPushManager.h"
#include "app/LumoraIM.h"
#include "mvc/IMModel.h"
#include "mvc/IconManager.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenCreator.h"
#include "navigation/ScreenStates.h"
#include "navigation/StateTransitionHandler.h"
#include "runtime/Sentences.h"
#include "screen/IMScreen.h"
#include "screen/IMView.h"
#include "seam/IMFactory.h"
#include "seam/ModelResponseImpl.h"
#include "seam/PresenceStatus.h"
#include "seam/RequestController.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"
#include "store/StoreDatabase.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

// Borrowed: it is neither created nor deleted here, and code that uses it must allow for null.
Qel::Ui::Controls::Frame* IMManager::frame = nullptr;
ScreenStates* IMManager::screenStatesObj = nullptr;
IMModel* IMManager::sessionmodel = nullptr;
// This and the other model pointers cache singletons. ReleaseModels destroys the instances and
// clears the pointers together; a pointer left behind would be handed out by its getter after the
// model is gone.
ContactModel* IMManager::contactModel = nullptr;
ContactIconModel* IMManager::contactIconModel = nullptr;
GroupModel* IMManager::groupModel = nullptr;
MessageModel* IMManager::messageModel = nullptr;
PropertiesModel* IMManager::propertiesModel = nullptr;
SavedMessagesModel* IMManager::savedMessagesModel = nullptr;
ModelResponseImpl* IMManager::modelResImpl = nullptr;
RequestController* IMManager::requestController = nullptr;
IMManager* IMManager::imManager = nullptr;
PresenceStatus* IMManager::selfStatus = nullptr;
String IMManager::displayName;
ScreenCreator* IMManager::screenCreator = nullptr;
Qel::App::AppResource* IMManager::appResource = nullptr;
// Once true, notifyEvent sends nothing more, and CleanAllModules ends the session with the service
// as well as the binding.
bool IMManager::isAppExiting = false;
bool IMManager::isAppSignedIn = false;
IconManager* IMManager::iconManager = nullptr;
bool IMManager::isAppInBackground = false;
int IMManager::badgeNumber = 0;
// Null when its creation failed or after ExitApp; the hand-off then runs without a lock.
Qel::Base::Runtime::Mutex* IMManager::notificationLock = nullptr;
// SetPushMessage clears this for a text it cannot use, but does not set it for a good one: its
// result only tells that sender and message were found.
bool IMManager::isPushMsgPresent = false;
String IMManager::pushMessage;
String IMManager::pushMessageUser;
// Marks a sign-in started for a push, whose failure OnSignInError reports as a lost connection and
// not as a sign-in error.
bool IMManager::isPushSignIn = false;
bool IMManager::isPushLaunch = false;
std::atomic<bool> IMManager::listsAwaited{false};

void IMManager::SignOutShowingWait(IMView* view)
{
    if (requestController == nullptr) return;
    // The available state is stored before signing out, as CleanAllModules does too. The popup
    // comes before the request, so that the answer cannot overtake it. Without a controller
    // nothing is shown, since no answer would ever end the waiting.
    if (PropertiesModel* properties = GetPropertiesModel()) properties->SetAvailableState(true);
    if (view != nullptr) view->InitializeAndShowPopup(3, GetStringFromResource(String("IDS_SIGNING_OUT")));
    requestController->SignOut();
}

void IMManager::RefreshLists(bool full)
{
    if (requestController == nullptr) return;
    // Raised before the request goes out, so that an answer on another thread cannot find it still
    // false.
    listsAwaited = true;
    requestController->refreshLists(full);
}
bool IMManager::nonBuddyMsgPresent = false;
Contact* IMManager::nonBuddyContact = nullptr;
Qel::Media::Player* IMManager::player = nullptr;
// Belongs to the present player and must be cleared whenever that is replaced or deleted;
// otherwise OpenSound would skip opening the file and report a player without a clip as ready.
bool IMManager::soundOpened = false;
Qel::System::Vibrator* IMManager::vibrator = nullptr;

namespace {
constexpr int kSoundLength = 1000;

// The argument list of a view event: a code and a text.
ArrayList* CodeAndText(int code, const String& text)
{
    // The list owns its elements: the code at index 0, the text at index 1, and in ChangeFailed
    // the subject at index 2. Receivers rely on that order.
    auto* list = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(10);
    list->Add(new Qel::Base::Integer(code));
    list->Add(new String(text));
    return list;
}
}  // namespace

// ---- Start-up and shutdown ----

bool IMManager::initIMManager()
{
    IMModel::initIMModel();
    if (imManager == nullptr) imManager = new IMManager();
    // A lock that cannot be created does not stop the start: everything below is still set up, and
    // only the result tells of it.
    bool lockOk = true;
    if (notificationLock == nullptr) {
        notificationLock = new Qel::Base::Runtime::Mutex();
        if (IsFailed(notificationLock->Create(String("IMManager::notificationLock")))) {
            delete notificationLock;
            notificationLock = nullptr;
            lockOk = false;
        }
    }
    // The order matters. initRequestController passes on the cached model pointers as they are, so
    // the models come first; initScreenCreator passes on screenStatesObj, so setInitState comes
    // before it; and notifyEvent drops the Start event as long as there is no screen creator.
    initModels();
    InitAudioPlayer();
    initRequestController();
    initIconManager();
    // Starts at -2, which OnClientPresenceUpdated counts as not available, until the service
    // reports a presence.
    if (selfStatus == nullptr) selfStatus = new PresenceStatus(-2, String(), false, 0);
    setInitState();
    initScreenCreator();
    notifyEvent(BuildEvent(ImEvent::Start));
    return lockOk;
}

void IMManager::initModels()
{
    // The getters are called for their side effect: they fill the static pointers that are handed
    // on below and in initRequestController.
    GetContactModel();
    GetContactIconModel();
    // At the first start this runs before the request controller exists, so no send of the present
    // run can be among those it fails.
    if (MessageModel* messages = GetMessageModel()) messages->FailUnfinishedSends();
    GetGroupModel();
    GetPropertiesModel();
    GetSavedMessagesModel();
    modelResImpl = ModelResponseImpl::GetInstance();
    ModelResponseImpl::SetContactModel(contactModel);
    ModelResponseImpl::SetGroupModel(groupModel);
    ModelResponseImpl::SetMessageModel(messageModel);
    MessageModel::SetStoreListener(&IMManager::OnMessageStored);
    StoreDatabase::SetHeldListener(&IMManager::OnListHeld);
}

namespace {
// A refusal event is on its way and its popup not yet shown. Further refusals post no second event
// until ShowMessageRefused clears this.
std::atomic<bool> refusalPending{false};
// A received message was refused and the user told, and none was stored
// since: the service offers it again until there is room, told once.
std::atomic<bool> receivedRefusalTold{false};
// The user was told that the contact list is not stored, and it was not
// stored since.
std::atomic<bool> listHeldTold{false};
}  // namespace

void IMManager::OnMessageStored(bool kept, bool received)
{
    if (kept) {
        // Only a stored received message arms the notice for received ones again; a stored message
        // of the user's own does not.
        if (received) receivedRefusalTold = false;
        if (PropertiesModel* properties = GetPropertiesModel()) properties->WriteUnwrittenHolder();
        // The disk took a message: the list a full disk left in memory goes too.
        if (contactModel != nullptr) contactModel->StoreHeldRows();
        if (groupModel != nullptr) groupModel->StoreHeldRows();
        return;
    }
    AppLog("the message store refused a message");
    // exchange tests and sets in one step, so two threads cannot both get through. When the
    // service offers a refused message ten times, the first refusal passes and the other nine stop
    // here. A message of the user's own skips this test and is held back only while a notice is
    // pending.
    if (received && receivedRefusalTold.exchange(true)) return;
    if (refusalPending.exchange(true)) return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    // Without a posted event ShowMessageRefused would never run to clear the flag, so it is
    // cleared here.
    if (app == nullptr || IsFailed(app->SendUserEvent(LumoraIM::kMessageRefusedEvent, nullptr))) refusalPending = false;
}

void IMManager::ShowMessageRefused()
{
    // Cleared before the popup is shown, so that a refusal from now on can post a new event. If
    // the current form is not an IMScreen, the notice is dropped.
    refusalPending = false;
    auto* screen = frame != nullptr ? dynamic_cast<IMScreen*>(frame->GetCurrentForm()) : nullptr;
    if (screen != nullptr) screen->InitializeAndShowPopup(0, GetStringFromResource(String("IDS_MESSAGE_NOT_STORED")));
}

void IMManager::OnListHeld(bool held)
{
    if (!held) {
        AppLog("the contact list kept in memory is stored again");
        listHeldTold = false;
        return;
    }
    AppLog("the disk refused the contact list: it is kept in memory");
    // Unlike refusalPending this stays set after the notice was shown, until the list is stored
    // again: each stretch of keeping the list in memory is told once. If the event cannot be
    // posted, the flag is taken back and the next report tries again.
    if (listHeldTold.exchange(true)) return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app == nullptr || IsFailed(app->SendUserEvent(LumoraIM::kListNotStoredEvent, nullptr))) listHeldTold = false;
}

void IMManager::ShowListNotStored()
{
    auto* screen = frame != nullptr ? dynamic_cast<IMScreen*>(frame->GetCurrentForm()) : nullptr;
    if (screen != nullptr) screen->InitializeAndShowPopup(0, GetStringFromResource(String("IDS_LIST_NOT_STORED")));
}

result IMManager::InitAudioPlayer()
{
    if (player == nullptr) {
        // Held by the unique_ptr until Construct succeeds, so a failed player is freed and player
        // stays null. That failure is not returned; OpenSound then reports false and alerts make
        // no sound.
        auto candidate = std::make_unique<Qel::Media::Player>();
        // Static because the player lives on after this function returns.
        static PlayerEventListener listener;
        // Its sound is opened at the first play (OpenSound): opening probes
        // the clip with the media library, which a start should not load.
        if (!IsFailed(candidate->Construct(listener))) player = candidate.release();
        soundOpened = false;
    }
    if (vibrator == nullptr) {
        vibrator = new Qel::System::Vibrator();
        result r = vibrator->Construct();
        if (IsFailed(r)) {
            delete vibrator;
            vibrator = nullptr;
            return r;
        }
    }
    return E_SUCCESS;
}

void IMManager::initRequestController()
{
    // An existing controller is kept, but it is initialized and given the models and delegates
    // again at each call.
    if (requestController == nullptr) requestController = IMFactory::getNewRequestController();
    if (requestController == nullptr) return;
    requestController->init();
    requestController->SetContactDAO(contactModel);
    requestController->setContactIconDAO(contactIconModel);
    requestController->SetGroupDAO(groupModel);
    requestController->SetMessageDAO(messageModel);
    requestController->SetModelResponseDelegate(modelResImpl);
    // Through this delegate the service's reports reach the callbacks at the end of this class, so
    // imManager must stay alive until uninit has stopped the controller's threads.
    requestController->SetNonModelResponseDelegate(imManager);
}

void IMManager::initIconManager() { iconManager = IconManager::GetInstance(); }

void IMManager::setInitState()
{
    // A second call must not put a running client back to the start state.
    if (screenStatesObj != nullptr) return;
    screenStatesObj = new ScreenStates();
    screenStatesObj->setState(ImState::StartState);
}

void IMManager::setState(STATE_T state)
{
    if (screenStatesObj != nullptr) screenStatesObj->setState(state);
}

void IMManager::initScreenCreator()
{
    if (screenCreator != nullptr) return;
    auto* creator = new ScreenCreator();
    creator->Initialize();
    creator->setScreenStatesObj(screenStatesObj);
    if (frame == nullptr || IsFailed(frame->AddControl(*creator))) {
        // Without a frame nothing can receive user events; keep the form so
        // that hand-offs are still accepted (and dropped by the toolkit).
        AppLogException("IMManager: the screen creator has no frame");
    }
    // Assigned last, because notifyEvent takes a non-null pointer as a creator that is ready for
    // events.
    screenCreator = creator;
}

void IMManager::CleanAllModules()
{
    // When the application is exiting with push off, it signs out. With push on, a build with
    // disconnectOnExitWithPush only disconnects, and other builds do neither. Whatever is sent has
    // to be sent before uninit. Outside an exit only uninit is done.
    if (isAppExiting && propertiesModel != nullptr && !propertiesModel->GetIsPushEnabled()) {
        propertiesModel->SetAvailableState(true);
        if (requestController != nullptr) requestController->SignOut();
    } else if (isAppExiting && propertiesModel != nullptr && ImBuild().disconnectOnExitWithPush &&
               requestController != nullptr) {
        requestController->sendDisconnectCommand();   // the gateway keeps the session for push
    }
    if (requestController != nullptr) requestController->uninit();
}

void IMManager::ExitApp()
{
    ForgetRegisteredScreens();
    // Cleared before the frame removes its controls, the creator among them, so that a later
    // notifyEvent does not send to a control that is gone.
    screenCreator = nullptr;
    if (frame != nullptr) frame->RemoveAllControls();
    CleanAllModules();
    delete screenStatesObj;
    screenStatesObj = nullptr;
    delete selfStatus;
    selfStatus = nullptr;
    // The lock and the delegate may go only after CleanAllModules: until uninit has stopped the
    // binding's threads, a callback could still use imManager and take the lock in notifyEvent.
    delete notificationLock;
    notificationLock = nullptr;
    delete imManager;
    imManager = nullptr;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}

bool IMManager::OnAppTerminating(Qel::App::AppRegistry&, bool)
{
    // The binding's threads stop before the delegate and the models they
    // report to go: an end that did not pass through ExitApp (the platform
    // terminating the application) left them running.
    if (requestController != nullptr) requestController->uninit();
    // Marks an end while still signed in, unless another value is already stored. It needs the
    // properties model, so it has to come before ReleaseModels.
    if (propertiesModel != nullptr && propertiesModel->GetIsAppExited() == 0 && isAppSignedIn)
        SetExitMarker(2);
    delete player;
    player = nullptr;
    soundOpened = false;
    delete vibrator;
    vibrator = nullptr;
    ReleaseModels();
    Qel::App::NotificationManager notifications;
    if (!IsFailed(notifications.Construct())) notifications.RemoveOngoingActivityNotification();
    return true;
}

void IMManager::ReleaseModels()
{
    // Goes first because it was given the contact, group and message models, which are destroyed
    // next.
    ModelResponseImpl::DestroyInstance();
    modelResImpl = nullptr;
    ContactModel::DestroyInstance();
    contactModel = nullptr;
    ContactIconModel::DestroyInstance();
    contactIconModel = nullptr;
    GroupModel::DestroyInstance();
    groupModel = nullptr;
    MessageModel::DestroyInstance();
    messageModel = nullptr;
    PropertiesModel::DestroyInstance();
    propertiesModel = nullptr;
    SavedMessagesModel::DestroyInstance();
    savedMessagesModel = nullptr;
    QuickTextModel::DestroyInstance();   // made on first use
    delete sessionmodel;
    sessionmodel = nullptr;
}

void IMManager::OnForeground()
{
    isAppInBackground = false;
    badgeNumber = 0;
    Qel::App::NotificationManager notifications;
    // Sets the badge number on the platform's side to 0 as well, to agree with badgeNumber.
    if (!IsFailed(notifications.Construct())) notifications.Notify(0);
    if (screenStatesObj == nullptr) return;
    // The current screen may be missing or may not be an IMView; the cast gives null for both and
    // nothing is told.
    if (auto* view = dynamic_cast<IMView*>(screenStatesObj->getCurrentScreen())) {
        view->onForeground();
        view->RequestRedraw();
    }
}

void IMManager::OnBackground()
{
    isAppInBackground = true;
    badgeNumber = 0;
    if (screenStatesObj == nullptr) return;
    if (auto* view = dynamic_cast<IMView*>(screenStatesObj->getCurrentScreen())) view->onBackground();
}

void IMManager::ForgetScreensForTests()
{
    // Only drops the pointers; the creator itself is not deleted here, since it may still be a
    // control of the frame.
    screenCreator = nullptr;
    ForgetRegisteredScreens();
}

void IMManager::ResetForTests()
{
    delete screenStatesObj;
    screenStatesObj = nullptr;
    delete selfStatus;
    selfStatus = nullptr;
    // The controller and the frame are let go without being deleted, and the models are kept. A
    // test that needs empty models has to call ReleaseModels itself.
    requestController = nullptr;
    frame = nullptr;
    isAppExiting = isAppSignedIn = isAppInBackground = false;
    isPushMsgPresent = isPushSignIn = isPushLaunch = nonBuddyMsgPresent = false;
    pushMessage.Clear();
    pushMessageUser.Clear();
    displayName.Clear();
    badgeNumber = 0;
    nonBuddyContact = nullptr;
    // What the user was told of the stores belongs to the client that ran.
    refusalPending = receivedRefusalTold = listHeldTold = false;
}

// ---- UI hand-off ----

void IMManager::acquireNotificationLock()
{
    if (notificationLock != nullptr) notificationLock->Acquire();
}

void IMManager::releaseNotificationLock()
{
    if (notificationLock != nullptr) notificationLock->Release();
}

bool IMManager::isStateTransitionEvent(EVENT_T event) { return ImBuild().isStateTransitionEvent(event); }

bool IMManager::notifyEvent(EVENT_T event, void* data)
{
    // The result tells who has the data now. True means that it was sent, or freed here; false
    // means that nothing was done with it and the caller still has it.
    bool taken = true;
    acquireNotificationLock();
    if (!isAppExiting && screenCreator != nullptr) {
        // The data is a list only for an event that changes no state. A transition event may carry
        // anything, such as the contact of PushChat, so args is used as a list only after the
        // branch below has replaced it with a real one.
        Qel::Base::Collection::IList* args = static_cast<Qel::Base::Collection::IList*>(data);
        if (isStateTransitionEvent(event)) {
            // These two fields hold the latest transition only. If A and B are posted before the
            // UI thread handles A, the fields already speak of B, while the list sent with A still
            // carries the data of A.
            screenCreator->setEventInfo(event);
            screenCreator->setDataInfo(data);
            // The data travels with its own event.
            auto* own = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
            own->Construct(1);
            own->Add(new TransitionData(data));
            args = own;
        }
        // A refused event (the application is ending) takes its list along.
        if (IsFailed(screenCreator->SendUserEvent(event, args)) && args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    } else if (event == ImBuild().modelUpdateEvent && data != nullptr) {
        // A model update after the end: its list (and record) go with it.
        auto* args = static_cast<Qel::Base::Collection::IList*>(data);
        args->RemoveAll(true);
        delete args;
    } else {
        // What the pointer stands for is not known here, as a contact and a list both arrive as
        // void, so it is left to the caller. notifyListEvent, which knows that it has a list,
        // frees it then.
        taken = false;
    }
    releaseNotificationLock();
    return taken;
}

void IMManager::notifyListEvent(EVENT_T event, Qel::Base::Collection::IList* list)
{
    // For callers that make a list for one event and keep no hold on it: it is either taken by
    // notifyEvent or freed here. The list must not be used after this call.
    if (notifyEvent(event, list) || list == nullptr) return;
    list->RemoveAll(true);
    delete list;
}


void IMView::PostModelUpdate(void* data)
{
    // The notification comes first and the view it is meant for second. The result of notifyEvent
    // needs no check: a model update with data is either sent or freed there, whether the client
    // is running or ending.
    auto* list = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(2);
    list->Add(new PendingNotification(static_cast<Notification*>(data)));
    list->Add(new TransitionData(this));
    IMManager::notifyEvent(ImBuild().modelUpdateEvent, list);
}

// ---- Model getters ----

ContactModel* IMManager::GetContactModel()
{
    // Filled at first use, and again if it is asked for after ReleaseModels. The other model
    // getters work alike.
    if (contactModel == nullptr) contactModel = ContactModel::GetInstance();
    return contactModel;
}

ContactIconModel* IMManager::GetContactIconModel()
{
    if (contactIconModel == nullptr) contactIconModel = ContactIconModel::GetInstance();
    return contactIconModel;
}

MessageModel* IMManager::GetMessageModel()
{
    if (messageModel == nullptr) messageModel = MessageModel::GetInstance();
    return messageModel;
}

GroupModel* IMManager::GetGroupModel()
{
    if (groupModel == nullptr) groupModel = GroupModel::GetInstance();
    return groupModel;
}

PropertiesModel* IMManager::GetPropertiesModel()
{
    if (propertiesModel == nullptr) propertiesModel = PropertiesModel::GetInstance();
    return propertiesModel;
}

SavedMessagesModel* IMManager::GetSavedMessagesModel()
{
    if (savedMessagesModel == nullptr) savedMessagesModel = SavedMessagesModel::GetInstance();
    return savedMessagesModel;
}

// ---- Push ----

String IMManager::ParseValue(const String& text, int start, const String& key)
{
    // Fields are divided by the characters 0x01 or 0x02, and a key counts only at the very start
    // or right after a divider. In "fr=ann", 0x01, "b=hi" the key "b=" is found at 7, the
    // character at 6 is the divider, and the value is "hi". A missing key and an empty value both
    // give an empty string.
    int at = -1;
    if (key.IsEmpty() || IsFailed(text.IndexOf(key, start, at)) || at < 0) return String();
    if (at >= text.GetLength() - 1) return String();
    if (at > 0) {
        mchar before = text[at - 1];
        if (before != 0x01 && before != 0x02) return String();
    }
    String value;
    for (int i = at + key.GetLength(); i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (ch == 0x01 || ch == 0x02) break;
        value.Append(ch);
    }
    return value;
}

bool IMManager::SetPushMessage(String text)
{
    // An empty text is the way to forget a push message that was kept.
    if (text.IsEmpty()) {
        isPushMsgPresent = false;
        pushMessage.Clear();
        pushMessageUser.Clear();
        return false;
    }
    String sender = ParseValue(text, 0, String("fr="));
    String message = ParseValue(text, 0, String("b="));
    // A push without a sender or without a message cannot open a chat, so both are required.
    if (sender.IsEmpty() || message.IsEmpty()) {
        isPushMsgPresent = false;
        return false;
    }
    int at = -1;
    // In builds that shorten senders, "ann@host" becomes "ann" unless the host is one of the two
    // alternative mail domains from the resources; those addresses are kept whole.
    if (ImBuild().shortenPushSender && !IsFailed(sender.IndexOf(mchar('@'), 0, at)) && at >= 0) {
        String domain;
        sender.SubString(at + 1, domain);
        if (domain != GetStringFromResource(String("IDS_ALT_MAIL_DOMAIN_1")) &&
            domain != GetStringFromResource(String("IDS_ALT_MAIL_DOMAIN_2"))) {
            String bare;
            sender.SubString(0, at, bare);
            sender = bare;
        }
    }
    // A sender that was only a domain ("@host") names nobody.
    if (sender.IsEmpty()) {
        isPushMsgPresent = false;
        return false;
    }
    pushMessageUser.Append(sender);
    pushMessage.Append(message);
    if (IMPushManager* push = IMPushManager::GetInstance()) push->ClearBadge();
    return true;
}

Contact* IMManager::GetContactForPushUser()
{
    ContactModel* contacts = GetContactModel();
    if (contacts == nullptr) return nullptr;
    IMString user(pushMessageUser);
    Contact* contact = contacts->GetContactByUsername(user);
    if (contact != nullptr) return contact;
    // An unknown sender gets a contact with the address as both id and nickname, marked as not on
    // the buddy list. It is saved, so the next push from the same sender finds it by name.
    contact = contacts->CreateContact();
    contact->SetContactId(user);
    contact->SetNickName(user);
    contact->SetOnBuddyList(false);
    contacts->SaveOrUpdate(contact);
    return contact;
}

// ---- Alerts ----

void IMManager::PlaySound()
{
    bool silent = false;
    // If the setting cannot be read, silent stays false and the alert is a sound.
    Qel::System::SettingInfo::GetValue(String("SilentMode"), silent);
    if (silent && vibrator != nullptr) {
        vibrator->Start(kSoundLength, 0);
    } else if (OpenSound()) {
        player->Play();
    }
}

bool IMManager::OpenSound()
{
    if (player == nullptr) return false;
    if (soundOpened) return true;
    // Opened at the first alert and then kept. After a failure soundOpened stays false, so the
    // next alert tries again.
    result r = player->OpenFile(String(ImBuild().newMessageSound), false);
    if (!IsFailed(r)) r = player->SetLooping(false);
    soundOpened = !IsFailed(r);
    return soundOpened;
}

// ---- Texts and pictures ----

String IMManager::GetTimeAsString(Qel::Base::DateTime* dateTime)
{
    if (dateTime == nullptr) return String();
    bool twentyFour = false;
    Qel::System::SettingInfo::GetValue(String("24HourFormatSelected"), twentyFour);
    int hour = dateTime->GetHour();
    String suffix;
    // On the 12-hour clock 13:05 becomes "01:05PM", while 12:30 keeps its hour and becomes
    // "12:30PM". The 24-hour form has no suffix.
    if (!twentyFour) {
        if (hour < 12) {
            suffix = String("AM");
        } else {
            suffix = String("PM");
            if (hour != 12) hour %= 12;
        }
    }
    String text;
    text.Format(16, L"%02d:%02d", hour, dateTime->GetMinute());
    text.Append(suffix);
    return text;
}

String IMManager::GetDisplayName()
{
    // Until the service reports a display name, or after it reported none, the user name stands
    // in.
    if (!displayName.IsEmpty()) return displayName;
    PropertiesModel* properties = GetPropertiesModel();
    return properties ? properties->GetUserName() : String();
}

String IMManager::GetFormatString(String format, String argument)
{
    // The one "%s"/"%S"/"%ls" placeholder takes the argument; at most 255
    // characters. The argument is inserted as text, never read as a format.
    String out;
    int at = -1;
    const char* marks[] = {"%ls", "%S", "%s"};
    for (const char* mark : marks) {
        // The first mark of the list that occurs is replaced, once. For "Hi %s!" and "Ann" at is
        // 3, the head is "Hi ", the tail starts at 5 with "!", and the result is "Hi Ann!".
        if (!IsFailed(format.IndexOf(String(mark), 0, at)) && at >= 0) {
            String head, tail;
            format.SubString(0, at, head);
            format.SubString(at + static_cast<int>(std::char_traits<char>::length(mark)), tail);
            out = head + argument + tail;
            break;
        }
    }
    // A format without a placeholder is returned as it is and the argument is left out.
    if (at < 0) out = format;
    if (out.GetLength() > 255) out.SetLength(255);
    return out;
}

String IMManager::GetStringFromResource(String id)
{
    // Callers get a visible text and not an empty one as long as the resources are not set.
    if (appResource == nullptr) return String("(Error)");
    // A text that names the service has one per build, "<id>.<build name>".
    String text;
    if (!IsFailed(appResource->GetString(id + String(".") + String(ImBuild().name), text))) return text;
    appResource->GetString(id, text);
    return text;
}

String IMManager::GetPresenceStringByTpe(int presence)
{
    // Any value other than 0 and 2 is shown as invisible, the not available values -1 and -2
    // included.
    const char* id = presence == 0 ? "IDS_AVAILABLE" : presence == 2 ? "IDS_BUSY" : "IDS_INVISIBLE";
    return GetStringFromResource(String(id));
}

Qel::Graphics::Bitmap* IMManager::GetPresenceIconByType(int presence, bool flag, int variant)
{
    return IconManager::GetInstance()->GetPresenceIconByType(presence, flag, variant);
}

Qel::Graphics::Bitmap* IMManager::GetBitmapN(const String& name)
{
    if (appResource == nullptr) return nullptr;
    return appResource->GetBitmapN(name);
}

Qel::Graphics::Bitmap* IMManager::GetBitmapFromContactIcon(ContactIcon* icon)
{
    const String fallback("no_contacts.png");
    // A missing icon, a missing buffer and an empty buffer are treated alike and give the default
    // picture.
    if (icon == nullptr || icon->GetImageByteBuffer() == nullptr || icon->GetImageByteBuffer()->GetLimit() <= 0)
        return GetBitmapN(fallback);
    IMByteBuffer* bytes = icon->GetImageByteBuffer();
    // An earlier reader may have left the position at the end of the buffer; the format test and
    // the decoder need the picture from its first byte.
    bytes->Rewind();
    Qel::Media::ImageFormat format = Qel::Media::Image::GetImageFormat(*bytes);
    Qel::Graphics::BitmapPixelFormat pixels;
    switch (format) {
    // GIF pictures are decoded with an alpha channel. The other formats use 16 bits for a pixel,
    // which saves half the memory but drops any transparency of a PNG.
    case Qel::Media::IMG_FORMAT_GIF: pixels = Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888; break;
    case Qel::Media::IMG_FORMAT_JPG:
    case Qel::Media::IMG_FORMAT_PNG:
    case Qel::Media::IMG_FORMAT_BMP: pixels = Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565; break;
    default: return GetBitmapN(fallback);
    }
    Qel::Media::Image decoder;
    if (IsFailed(decoder.Construct())) return GetBitmapN(fallback);
    Qel::Graphics::Bitmap* bitmap = decoder.DecodeN(*bytes, format, pixels);
    // A picture that cannot be decoded also gives the default one, so the result is null only if
    // that cannot be loaded either.
    return bitmap ? bitmap : GetBitmapN(fallback);
}

Qel::Graphics::Bitmap* IMManager::GetSelfIcon()
{
    ContactIconModel* icons = GetContactIconModel();
    PropertiesModel* properties = GetPropertiesModel();
    if (icons == nullptr || properties == nullptr) return GetBitmapN(String("no_contacts.png"));
    // The Google Talk and MSN builds keep the own picture under the full
    // address: their user names get the service's mail domain here.
    String id = properties->GetUserName();
    int at = -1;
    // With the flag set, "ann" is looked up as "ann@" and the build's mail domain. A name that
    // already has an "@" is left alone, so the domain is not added twice.
    if (ImBuild().ownIconUnderFullAddress && (IsFailed(id.IndexOf(mchar('@'), 0, at)) || at < 0))
        id = id + String("@") + String(ImBuild().mailDomain);
    // The icon is freed at the end of this function, after the bitmap has been made from its
    // bytes.
    std::unique_ptr<ContactIcon> icon(icons->GetImage(IMString(id)));
    return GetBitmapFromContactIcon(icon.get());
}

namespace {

// The text laid out at words in that font size and width: its number of
// lines and their total height.
std::pair<int, int> WrappedLines(const String& text, int fontSize, int width)
{
    Qel::Graphics::EnrichedText layout;
    // The height of 10000 is only there to leave room for all lines; the width is what makes them
    // wrap. If the layout cannot be made, the result is no lines and no height.
    if (IsFailed(layout.Construct(Qel::Graphics::Dimension(width, 10000)))) return {0, 0};
    layout.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    layout.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    auto* element = new Qel::Graphics::TextElement();
    element->Construct(text);
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize);
    element->SetFont(font);
    layout.Add(*element);
    std::pair<int, int> lines(layout.GetTotalLineCount(), layout.GetTotalLineHeight());
    // Frees the text element made above, so the counts have to be taken before it.
    layout.RemoveAll(true);
    return lines;
}

}  // namespace

int IMManager::GetLabelHeightBasedOnText(String* text, int fontSize, int width, int)
{
    return text != nullptr ? WrappedLines(*text, fontSize, width - 15).second : 0;
}

int IMManager::GetPopupMessageArea(int messageHeight, int rest)
{
    // Adds 6 pixels for each full 40 of the message: 100 gives 100 + 6 * 2 = 112. On a screen of
    // 800 with a rest of 200 the room is 560, so a message of 520, which wants 598, is cut to 560.
    // If less than 40 pixels are free, the limit is ignored and the full height is returned.
    int wanted = messageHeight + 6 * (messageHeight / 40);
    int screen = frame != nullptr ? frame->GetBounds().height : 800;
    int room = screen - rest - 40;
    return wanted <= room || room < 40 ? wanted : room;
}

int IMManager::GetWrappedTextHeight(const String& text, int fontSize, int labelWidth)
{
    if (text.IsEmpty()) return 0;
    // A label keeps 4 pixels free on either side and wraps at words, a line
    // a fifth of the font size apart from the next.
    int lines = WrappedLines(text, fontSize, labelWidth - 8).first;
    // Three lines at size 30 give 3 * (30 + 6) = 108. A text that is not empty counts as at least
    // one line, even if its layout failed.
    return (lines > 0 ? lines : 1) * (fontSize + fontSize / 5);
}

// ---- Non-model callbacks ----

bool IMManager::SignInCancelled()
{
    // The flag is read under the controller's own mutex, since another thread may set it. Without
    // a controller the answer is false, so a caller that gets true may use requestController
    // without testing it.
    if (requestController == nullptr) return false;
    Qel::Base::Runtime::Mutex* mutex = requestController->GetMutex();
    if (mutex) mutex->Acquire();
    bool cancelled = requestController->GetSignInCancel();
    if (mutex) mutex->Release();
    return cancelled;
}

// Keeps how the session stood for the next start: 0 after a sign-in or a lost connection, 1 after
// a sign-out by either side, 2 when the application was terminated while signed in.
void IMManager::SetExitMarker(int value)
{
    if (PropertiesModel* properties = GetPropertiesModel()) properties->SetIsAppExited(value);
}

void IMManager::PostCodeAndText(EVENT_T yahooEvent, int code, const String* text)
{
    notifyListEvent(BuildEvent(yahooEvent), CodeAndText(code, text ? *text : String()));
}

void IMManager::OnSignInSuccess()
{
    // The service may accept a sign-in that the user has cancelled meanwhile. It is then signed
    // out again, and as long as the cancel flag is set OnSignOutSuccess reports that as Cancelled.
    if (SignInCancelled()) {
        requestController->SignOut();
        return;
    }
    // Has to come before the events below, so that no screen shows lists of the account that was
    // signed in before.
    AccountSignedIn();
    isAppSignedIn = true;
    isPushSignIn = false;
    SetExitMarker(0);
    PropertiesModel* properties = GetPropertiesModel();
    if (ImBuild().hasPush && properties != nullptr && properties->GetIsPushEnabled() && requestController != nullptr &&
        !requestController->IsPushRegistered()) {
        // The platform's push service lives on the UI thread.
        if (Qel::App::Application* app = Qel::App::Application::GetInstance())
            app->SendUserEvent(LumoraIM::kRegisterPushEvent, nullptr);
    }
    notifyEvent(BuildEvent(ImEvent::SignedInFirst));
    if (ImBuild().hasPush && isPushMsgPresent) {
        // Cleared before the chat is opened, so that the next sign-in does not open it again.
        // SignedInFirst is posted in either case and is followed by exactly one of PushChat and
        // SignedInNoPush.
        isPushMsgPresent = false;
        notifyEvent(BuildEvent(ImEvent::PushChat), GetContactForPushUser());
    } else {
        notifyEvent(BuildEvent(ImEvent::SignedInNoPush));
    }
}

void IMManager::EmptyAccountStores()
{
    if (ContactModel* m = GetContactModel()) m->DeleteDatabase();
    if (ContactIconModel* m = GetContactIconModel()) m->DeleteDatabase();
    if (GroupModel* m = GetGroupModel()) m->DeleteDatabase();
    if (MessageModel* m = GetMessageModel()) m->DeleteDatabase();
    if (SavedMessagesModel* m = GetSavedMessagesModel()) m->DeleteDatabase();
    // Taken through GetInstance because this class keeps no pointer to it; the model is made here
    // if it was not used yet, so that texts stored by an earlier run go too.
    QuickTextModel::GetInstance()->DeleteDatabase();
    PropertiesModel* properties = GetPropertiesModel();
    if (properties == nullptr) return;
    String empty;
    // The properties store is not deleted like the others. Only these settings go back to their
    // starting values, while the user name and the record of the holder stay for the steps in
    // AccountSignedIn.
    properties->SetCustomMessage(empty);
    properties->SetAlertSettings(String("melody"));
    properties->SetShowOfflineContactsOrPics(true);
    properties->SetAvailableState(true);
}

void IMManager::AccountSignedIn()
{
    PropertiesModel* properties = GetPropertiesModel();
    if (properties == nullptr) return;
    // Runs before the binding's next report, so the new account's lists
    // land in emptied stores; emptied before the holder changes, so a kill
    // in between empties them again at the next sign-in.
    if (!properties->IsResetDBRequired()) {
        properties->HolderSignedIn();
        return;
    }
    AppLog("another account signed in: its stores start empty");
    EmptyAccountStores();
    properties->ResetDBHolder();
    properties->SetResetRequired(false);
}

void IMManager::OnSignInError(int code, const String* text)
{
    // The order of the cases counts: a cancelled sign-in ends as Cancelled even if it was started
    // for a push, and only a sign-in that is neither shows the code and text of the error.
    if (SignInCancelled()) {
        notifyEvent(BuildEvent(ImEvent::Cancelled));
        return;
    }
    if (isPushSignIn) {
        isPushSignIn = false;
        // The start for a push is over: the screens it held show again.
        isPushLaunch = isPushMsgPresent = false;
        notifyEvent(BuildEvent(ImEvent::ConnectionLost));
        SetExitMarker(0);
        return;
    }
    PostCodeAndText(ImEvent::SignInFailed, code, text);
}

void IMManager::OnSignOutSuccess()
{
    // This may be the sign-out that OnSignInSuccess asked for after a cancel. That sign-in never
    // set isAppSignedIn or the exit marker, so neither is changed here.
    if (SignInCancelled()) {
        notifyEvent(BuildEvent(ImEvent::Cancelled));
        return;
    }
    isAppSignedIn = false;
    notifyEvent(BuildEvent(ImEvent::SignedOut));
    if (requestController != nullptr) requestController->SetOfflineNotificationRequested(false);
    SetExitMarker(1);
}

void IMManager::OnServerInitiatedSignOut(const String* text)
{
    isAppSignedIn = false;
    // The service gives no code here, so -1 fills its place and the text carries the reason. A
    // cancelled sign-in is not considered, since the user did not ask for this end.
    PostCodeAndText(ImEvent::ServerSignedOut, -1, text);
    if (requestController != nullptr) requestController->SetOfflineNotificationRequested(false);
    SetExitMarker(1);
}

void IMManager::OnConnectionLost()
{
    isAppSignedIn = false;
    // Stores 0 and not 1, because a lost connection is not a sign-out.
    SetExitMarker(0);
    notifyEvent(BuildEvent(ImEvent::ConnectionLost));
}

void IMManager::OnMyDisplayNameChanged(const String* name)
{
    // A null name empties the stored one, and GetDisplayName falls back to the user name. The new
    // name is announced with the same event as a change of presence.
    displayName = name ? *name : String();
    notifyEvent(BuildEvent(ImEvent::OwnPresenceChanged));
}

void IMManager::OnClientPresenceUpdated(PresenceStatus presence)
{
    // An unchanged presence is not written again, but the event is posted all the same. The codes
    // -1 and -2 store the available state as false and any other code as true.
    if (selfStatus != nullptr && !presence.Equals(selfStatus)) {
        int code = presence.GetPresenceStatus();
        if (PropertiesModel* properties = GetPropertiesModel()) properties->SetAvailableState(code != -1 && code != -2);
        selfStatus->SetStatus(&presence);
    }
    notifyEvent(BuildEvent(ImEvent::OwnPresenceChanged));
}

void IMManager::OnPresenceSubscriptionRequested(String* id)
{
    // The id of the person who asks travels in the place of the text.
    PostCodeAndText(ImEvent::BuddyRequest, -1, id);
}

void IMManager::OnDenyPresenceSubscriptionFailed(String*, String* text, int code)
{
    PostCodeAndText(ImEvent::DenyFailed, code, text);
}

void IMManager::OnError(const String*) { notifyEvent(BuildEvent(ImEvent::ServiceError)); }

void IMManager::ChangeFailed(EVENT_T yahooEvent, int code, const char* notKnownId, const char* failedId,
                             const String& subject)
{
    // Tells apart three outcomes. If the change may have arrived, the text says that its result is
    // not known; if it never reached the service, the failure is joined with the sentence about
    // the connection; any other code, say 7, becomes -1 with an empty text. The subject is added
    // in all cases, so that the screen knows whose change failed.
    String told;
    if (code == kMayHaveArrived) {
        told = GetStringFromResource(String(notKnownId));
    } else if (code == kNeverReached) {
        told = Sentences({GetStringFromResource(String(failedId)),
                          GetStringFromResource(String("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED"))});
    } else {
        code = -1;   // a refusal: the screen's own words
    }
    ArrayList* data = CodeAndText(code, told);
    data->Add(new String(subject));
    notifyListEvent(BuildEvent(yahooEvent), data);
}

void IMManager::OnAddToIgnoreListFailed(String* id, String*, int code)
{
    ChangeFailed(ImEvent::AddToIgnoreFailed, code, "IDS_BLOCK_NOT_KNOWN", "IDS_BLOCK_FAILED", id ? *id : String());
}

void IMManager::OnClientPresenceUpdateFailed(PresenceStatus*, String*, int code)
{
    ChangeFailed(ImEvent::OwnPresenceFailed, code, "IDS_SELF_PRESENCE_NOT_KNOWN", "IDS_SELF_PRESENCE_UPDATE_FAILED");
}

void IMManager::OnIgnoreListRefreshFailed(String*, int) { notifyEvent(BuildEvent(ImEvent::IgnoreRefreshFailed)); }

void IMManager::OnAllPresenceReceivedFailed(String*, int) { notifyEvent(BuildEvent(ImEvent::PresenceFetchFailed)); }

void IMManager::OnDeleteContactFailed(Contact* contact, String*, int code)
{
    // A report without a contact still reaches the screen, with an empty subject.
    ChangeFailed(ImEvent::DeleteContactFailed, code, "IDS_DELETE_NOT_KNOWN", "IDS_DELETE_FAILED",
                 contact != nullptr ? String(contact->GetContactId()) : String());
}

void IMManager::OnListsRefreshedFailed(String*, int)
{
    ListsEnded();
    notifyEvent(BuildEvent(ImEvent::ListRefreshFailed));
}

void IMManager::OnRemoveFromIgnoreListFailed(String* id, String*, int code)
{
    ChangeFailed(ImEvent::RemoveFromIgnoreFailed, code, "IDS_UNBLOCK_NOT_KNOWN", "IDS_UNBLOCK_FAILED", id ? *id : String());
}

void IMManager::onCreateContactInExistingGroupFailed(Group*, IMString* id, int code, IMString*)
{
    // The group is not passed on; the screen learns only the id of the contact that could not be
    // added.
    ChangeFailed(ImEvent::AddToGroupFailed, code, "IDS_ADD_NOT_KNOWN", "IDS_ADD_FAILED", id ? String(*id) : String());
}
