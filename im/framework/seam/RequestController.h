#pragma once
// The framework's one way to a messaging service. Each build has one
// binding implementing it (made by IMFactory); requests are asynchronous
// and their outcome comes back through the response delegates.
//
// The interface is the union of the three builds': operations that one
// build's binding lacks have empty defaults here, so that the framework
// compiles once for all of them.

#include "runtime/IMString.h"

namespace Qel { namespace Base { namespace Runtime { class Mutex; } } }

class Contact;
class ContactDAO;
class ContactIconDAO;
class Group;
class GroupDAO;
class Message;
class MessageDAO;
class ModelResponseDelegate;
class NonModelResponseDelegate;
class PresenceStatus;
class ResponseDelegate;

class RequestController {
public:
    virtual ~RequestController() = default;
    virtual void init() = 0;
    virtual void uninit() = 0;
    virtual void reset() = 0;
    virtual void SetUsername(IMString* name) = 0;
    virtual void SetPassword(IMString* password) = 0;
    virtual IMString* GetUsername() = 0;
    virtual IMString* GetPassword() = 0;
    virtual void SetContactDAO(ContactDAO* dao) = 0;
    virtual void SetGroupDAO(GroupDAO* dao) = 0;
    virtual void setContactIconDAO(ContactIconDAO* dao) = 0;
    virtual void SetMessageDAO(MessageDAO* dao) = 0;
    virtual ContactDAO* GetContactDAO() = 0;
    virtual GroupDAO* GetGroupDAO() = 0;
    virtual ContactIconDAO* GetContactIconDAO() = 0;
    virtual MessageDAO* GetMessageDAO() = 0;
    virtual void SetResponseDelegate(ResponseDelegate* delegate) = 0;
    virtual ResponseDelegate* GetResponseDelegate() = 0;
    virtual void SetModelResponseDelegate(ModelResponseDelegate* delegate) = 0;
    virtual void SetNonModelResponseDelegate(NonModelResponseDelegate* delegate) = 0;
    virtual void SignIn(PresenceStatus* presence) = 0;
    virtual void SignOut() = 0;
    virtual void refreshLists(bool pending) = 0;
    virtual void refreshPendingList() {}
    virtual void SendMessage(Message* message) = 0;
    virtual void SetClientPresence(PresenceStatus* presence) = 0;
    virtual void RefreshIgnoreList() = 0;
    virtual void RefreshIgnoreList(bool force) = 0;
    virtual void AddToIgnoreList(IMString* id) = 0;
    virtual void RemoveFromIgnoreList(IMString* id) = 0;
    virtual void BlockContact(IMString* id) = 0;
    virtual void UnblockContact(IMString* id) = 0;
    virtual void AddContact(IMString* id, IMString* nickName, IMString* text) = 0;
    virtual void DeleteContact(Contact* contact) = 0;
    virtual void CreateContact(IMString* id, IMString* nickName, IMString* text) = 0;
    virtual void CreateContactInExistingGroup(Group* group, IMString* id, IMString* nickName, IMString* text) = 0;
    virtual void CreateContactInNewGroup(Group* group, IMString* id, IMString* nickName, IMString* text) = 0;
    virtual void RemoveContactFromGroup(Contact* contact, Group* group) = 0;
    virtual void AllowPresenceSubscription(IMString* id, IMString* text) = 0;
    virtual void DenyPresenceSubscription(IMString* id, IMString* text) = 0;
    virtual void Suspend() = 0;
    virtual void EnableOrDisableNotifications(bool enable) = 0;
    virtual Qel::Base::Runtime::Mutex* GetMutex() = 0;
    virtual void SetSignInCancel(bool cancelled) = 0;
    virtual bool GetSignInCancel() = 0;
    // Push (the Yahoo and MSN bindings).
    virtual bool IsPushRegistered() { return false; }
    virtual void SetIsPushRegistered(bool registered) {}
    virtual IMString GetPushToken() { return IMString(); }
    virtual void SetPushToken(IMString token) {}
    virtual void PushMessageReceived(IMString text) {}
    virtual void sendOfflineNotificationRegistrationCommand(IMString token) {}
    virtual bool IsOfflineNotificationRequested() { return false; }
    virtual void SetOfflineNotificationRequested(bool requested) {}
    virtual void SetIsResetDb(bool reset) {}
    // The account reset: the binding drops what it keeps to sign in again
    // without the user (the MSN gateway credentials).
    virtual void ForgetSavedLogin() {}
    virtual void sendDisconnectCommand() {}
};
