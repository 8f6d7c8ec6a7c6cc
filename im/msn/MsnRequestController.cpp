/*
 * Passes the framework's requests on to a client that init creates and uninit removes. Outside
 * that span a forwarded request does nothing, while the user name, password, push state and
 * response delegate stay in place for the next init. The client works with raw pointers to this
 * controller and its delegate, so it has to go before either of them. Most requests leave their
 * arguments with the caller; the group requests delete theirs.
 */
#include "MsnRequestController.h"

#include "app/IMManager.h"
#include "session/MsnIm.h"
#include "store/Contact.h"
#include "store/Group.h"

MsnRequestController::MsnRequestController() = default;

MsnRequestController::~MsnRequestController()
{
    client_.reset();   // stops its threads first
}

void MsnRequestController::init()
{
    // An existing delegate is kept, because the receivers may have been set on it before init.
    if (!responseDelegate_) responseDelegate_ = std::make_unique<MsnResponseDelegate>();
    client_ = std::make_unique<MsnIm>();
    // Both pointers are handed over before Construct, so they are in place for whatever it starts.
    client_->SetClient(this);
    client_->SetDelegate(responseDelegate_.get());
    client_->Construct();
    mutex_ = std::make_unique<Qel::Base::Runtime::Mutex>();
    mutex_->Create();
    signInCancel_ = false;
}

void MsnRequestController::uninit()
{
    // The client goes once its threads have stopped; later requests find none.
    if (client_) client_->uninitThreads();
    client_.reset();
    mutex_.reset();
}

void MsnRequestController::SetUsername(IMString* name)
{
    // Keeps a copy, and null clears the name. The copy is made before the old string is deleted,
    // so passing GetUsername() back in works, but pointers fetched earlier end here.
    username_.reset(name != nullptr ? new IMString(*name) : nullptr);
}

void MsnRequestController::SetPassword(IMString* password)
{
    password_.reset(password != nullptr ? new IMString(*password) : nullptr);
}

void MsnRequestController::SetResponseDelegate(ResponseDelegate*)
{
    // The argument is ignored: the binding uses its own delegate. The call only makes sure that
    // one exists, which is why the two setters below pass null.
    if (!responseDelegate_) responseDelegate_ = std::make_unique<MsnResponseDelegate>();
}

void MsnRequestController::SetModelResponseDelegate(ModelResponseDelegate* delegate)
{
    SetResponseDelegate(nullptr);
    responseDelegate_->SetModelResponseDelegate(delegate);
}

void MsnRequestController::SetNonModelResponseDelegate(NonModelResponseDelegate* delegate)
{
    SetResponseDelegate(nullptr);
    responseDelegate_->SetNonModelResponseDelegate(delegate);
}

void MsnRequestController::SignIn(PresenceStatus* presence)
{
    // Clears a cancel left from an earlier attempt, before the new one can look at the flag.
    signInCancel_ = false;
    if (client_) client_->SignIn(presence);
}

void MsnRequestController::SignOut()
{
    if (client_) client_->SignOut();
}

void MsnRequestController::refreshLists(bool pending)
{
    if (!client_) return;
    client_->RefreshLists(pending);
    // Registers the stored token again after each refresh, but only while push is registered and
    // the app is signed in.
    if (pushRegistered_ && IMManager::GetIsAppSignedIn()) sendOfflineNotificationRegistrationCommand(GetPushToken());
}

void MsnRequestController::SendMessage(Message* message)
{
    if (client_) client_->SendMessage(message);
}

void MsnRequestController::SetClientPresence(PresenceStatus* presence)
{
    if (client_) client_->SetClientPresence(presence);
}

void MsnRequestController::BlockContact(IMString* id)
{
    if (client_) client_->BlockUnblockContact(id, true);
}

void MsnRequestController::UnblockContact(IMString* id)
{
    if (client_) client_->BlockUnblockContact(id, false);
}

void MsnRequestController::AddContact(IMString* id, IMString* nickName, IMString* text)
{
    if (client_) client_->AddContact(id, nickName, text);
}

void MsnRequestController::DeleteContact(Contact* contact)
{
    if (client_) client_->DeleteContact(contact);
}

void MsnRequestController::CreateContact(IMString* id, IMString* nickName, IMString* text)
{
    // The strings stay with the caller here, unlike in the two group variants below.
    AddContact(id, nickName, text);
}

// The group, contact and texts handed to these requests belong to them;
// the client keeps copies of what it sends.
void MsnRequestController::CreateContactInExistingGroup(Group* group, IMString* id, IMString* nickName, IMString* text)
{
    // The group is not sent: the client gets the same request as for a plain add. The deletes
    // follow the call because the client reads the strings during it, and they run without a
    // client too.
    AddContact(id, nickName, text);
    delete group;
    delete id;
    delete nickName;
    delete text;
}

void MsnRequestController::CreateContactInNewGroup(Group* group, IMString* id, IMString* nickName, IMString* text)
{
    // Ownership passes on with this call; the pointers are dead once it returns.
    CreateContactInExistingGroup(group, id, nickName, text);
}

void MsnRequestController::RemoveContactFromGroup(Contact* contact, Group* group)
{
    // Asks for the contact itself to be deleted, whichever group was named. DeleteContact leaves
    // the record alone, so it is freed here afterwards.
    DeleteContact(contact);
    delete contact;
    delete group;
}

void MsnRequestController::AllowPresenceSubscription(IMString* id, IMString* text)
{
    if (client_) client_->AllowPresenceSubscription(id, text);
}

void MsnRequestController::DenyPresenceSubscription(IMString* id, IMString* text)
{
    if (client_) client_->DenyPresenceSubscription(id, text);
}

void MsnRequestController::Suspend()
{
    if (client_) client_->Suspend();
}

void MsnRequestController::EnableOrDisableNotifications(bool enable)
{
    if (client_) client_->EnableOrDisableNotifications(enable);
}

IMString MsnRequestController::GetPushToken()
{
    // The copy is made under the lock, so a concurrent SetPushToken cannot change it halfway.
    std::lock_guard<std::mutex> hold(tokenLock_);
    return pushToken_;
}

void MsnRequestController::SetPushToken(IMString token)
{
    // An empty token never replaces a stored one: "abc" followed by "" leaves "abc".
    if (token.IsEmpty()) return;
    std::lock_guard<std::mutex> hold(tokenLock_);
    pushToken_ = token;
}

void MsnRequestController::sendOfflineNotificationRegistrationCommand(IMString token)
{
    // Sends the token it is given and does not store it; SetPushToken does that.
    if (client_) client_->SendOfflineNotificationCommand(token);
}

void MsnRequestController::sendDisconnectCommand()
{
    if (client_) client_->DisconnectCommand();
}

void MsnRequestController::ForgetSavedLogin()
{
    if (client_) client_->ResetQuarnInfo();
}
