/*
 * Connects the platform's application life cycle to IMManager, which does the actual work. At
 * start-up the resources, a waiting push message and the frame are handed to the manager before it
 * is initialised; at the end the manager stops before the store writer does. User events bring
 * requests to this class by id, among them a relaunch from a notification, which is parsed for its
 * sender and opens that sender's chat. RunLumoraIM wraps the whole run and owns the launch
 * arguments.
 */
#include "app/LumoraIM.h"

#include <memory>

#include "Qel/App/AppFrame.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Messaging/PushMessage.h"
#include "Qel/Ui/Controls/Frame.h"
#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "navigation/ImEvents.h"
#include "store/ContactModel.h"
#include "store/StoreWriter.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;

namespace {
const char kNonBuddyPrefix[] = "Notification from Non Buddy:";
// Must stay equal to the length of the prefix without its closing zero, as RelaunchSender cuts the
// id at this position.
constexpr int kNonBuddyPrefixLength = 28;
}  // namespace

Qel::App::Application* LumoraIM::CreateInstance() { return new LumoraIM(); }

// The manager's texts and bitmaps come from this application's resources:
// once it is gone they are its ids again, never a read of a freed object.
LumoraIM::~LumoraIM() { IMManager::setAppResource(nullptr); }

bool LumoraIM::OnAppInitializing(Qel::App::AppRegistry&)
{
    StoreWriter::MarkUiThread();   // the stores' writes from here go to the store writer
    IMManager::setAppResource(GetAppResource());
    // Comes before initializeIMManager, so the push flag and text are already set when
    // initIMManager runs.
    ReadUnreadPushMessages();
    initializeIMManager();
    return true;
}

void LumoraIM::ReadUnreadPushMessages()
{
    IMPushManager* push = IMPushManager::GetInstance();
    std::unique_ptr<IList> messages(push ? push->GetUnreadPushMessages() : nullptr);
    if (!messages) return;
    if (messages->GetCount() > 0) {
        IMManager::setIsPushMessagePresent(true);
        // Only the first message opens the chat; the others are ignored.
        auto* first = dynamic_cast<Qel::Messaging::PushMessage*>(messages->GetAt(0));
        // A first element of another type counts as an empty text. When the manager refuses the
        // text, the application is ended through kTerminateEvent, while start-up itself runs on
        // and returns true.
        if (!IMManager::SetPushMessage(first ? first->GetText() : String())) SendUserEvent(kTerminateEvent, nullptr);
    }
    // The unique_ptr frees only the list; the messages in it have to be deleted by this call.
    messages->RemoveAll(true);
}

void LumoraIM::initializeIMManager()
{
    Qel::App::AppFrame* appFrame = GetAppFrame();
    IMManager::setFrame(appFrame ? appFrame->GetFrame() : nullptr);
    IMManager::initIMManager();
}

bool LumoraIM::OnAppTerminating(Qel::App::AppRegistry& registry, bool urgent)
{
    // The manager goes first, so that writes it makes while closing can still reach the store
    // writer.
    bool ended = IMManager::OnAppTerminating(registry, urgent);
    StoreWriter::Stop();   // what the UI thread handed on is written
    return ended;
}

void LumoraIM::OnForeground() { IMManager::OnForeground(); }

void LumoraIM::OnBackground() { IMManager::OnBackground(); }

void LumoraIM::OnLowMemory() { IMManager::OnLowMemory(); }

void LumoraIM::OnBatteryLevelChanged(Qel::App::BatteryLevel) {}

void LumoraIM::OnScreenOn() { IMManager::OnScreenOn(); }

void LumoraIM::OnScreenOff() { IMManager::OnScreenOff(); }

void LumoraIM::OnUserEventReceivedN(Qel::Base::RequestId requestId, IList* args)
{
    // The list belongs to this method whatever the event, so an unknown id frees its arguments
    // too. They live until the end of the method, after the branches have read them.
    std::unique_ptr<IList> owned(args);
    if (requestId == kTerminateEvent) {
        Terminate();
    } else if (requestId == kRegisterPushEvent) {
        if (IMPushManager* push = IMPushManager::GetInstance()) push->RegisterPushService();
    } else if (requestId == kMessageRefusedEvent) {
        IMManager::ShowMessageRefused();
    } else if (requestId == kListNotStoredEvent) {
        IMManager::ShowListNotStored();
    } else if (requestId == kRelaunchEvent) {
        String sender;
        if (RelaunchSender(args, sender)) OpenNonBuddyChat(sender);
    }
    if (owned) owned->RemoveAll(true);
}

bool LumoraIM::RelaunchSender(const IList* args, String& sender)
{
    if (args == nullptr || args->GetCount() != 3) return false;
    auto* third = dynamic_cast<const String*>(args->GetAt(2));
    if (third == nullptr || !third->StartsWith(String(kNonBuddyPrefix), 0)) return false;
    // "Notification from Non Buddy:ann" gives "ann". The prefix alone gives an empty sender, which
    // still counts as a relaunch here but is turned away by OpenNonBuddyChat.
    third->SubString(kNonBuddyPrefixLength, sender);
    return true;
}

void LumoraIM::OpenNonBuddyChat(const String& senderId)
{
    ContactModel* contacts = IMManager::GetContactModel();
    if (contacts == nullptr || senderId.IsEmpty()) return;
    IMString id(senderId);
    Contact* contact = contacts->GetContactById(id);
    // A sender not yet known gets a contact with the id as its nickname, kept off the buddy list
    // and saved before the event passes it on. A known contact is used unchanged.
    if (contact == nullptr) {
        contact = contacts->CreateContact();
        contact->SetContactId(id);
        contact->SetNickName(id);
        contact->SetOnBuddyList(false);
        contacts->SaveOrUpdate(contact);
    }
    IMManager::SetAppInBackgroundState(false);
    IMManager::notifyEvent(BuildEvent(ImEvent::NonBuddyChat), contact);
}

int RunLumoraIM(int argc, char** argv)
{
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(10);
    // A null argument becomes an empty string, so the later ones keep their positions.
    for (int i = 0; i < argc; ++i) args->Add(new String(String::FromUtf8(argv[i] ? argv[i] : "")));
    result r = Qel::App::Application::Execute(&LumoraIM::CreateInstance, args, 1);
    args->RemoveAll(true);
    delete args;
    // Only the low 16 bits of a failed result make up the exit code: 0x80001234 would become
    // 0x1234, that is 4660.
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
