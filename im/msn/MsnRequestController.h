/*
 * Holds what outlives a single client: the credentials, the receivers and the push state, while
 * the client and the mutex are made anew by each init. Getters hand out raw pointers to objects
 * that stay owned here, so callers must not delete them or keep them past the next setter or
 * uninit. The push token and the cancel flag are guarded against use from several threads; the
 * other members have no lock of their own.
 */
#pragma once
// The MSN build's request controller: owns the gateway client (MsnIm) and
// the response delegate, keeps the user name, password, data-access objects,
// push state and the sign-in cancel flag with its mutex, and forwards every
// framework request to the client. The ignore-list operations send nothing:
// the block list comes with the list refresh.

#include <atomic>
#include <memory>
#include <mutex>

#include "MsnResponseDelegate.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "seam/RequestController.h"

// Only declared here, so the constructor and destructor are defined in the .cpp, where the type is
// complete, as unique_ptr needs for deleting it.
class MsnIm;

class MsnRequestController : public RequestController {
public:
    MsnRequestController();
    ~MsnRequestController() override;

    void init() override;
    // Stops the client's threads and deletes the client.
    void uninit() override;
    // Does nothing: credentials, push state and client all survive a reset.
    void reset() override {}
    void SetUsername(IMString* name) override;
    void SetPassword(IMString* password) override;
    // Null until a name is set; the pointer is good until the next SetUsername.
    IMString* GetUsername() override { return username_.get(); }
    IMString* GetPassword() override { return password_.get(); }
    // The data-access objects are borrowed: they are stored and returned, never deleted here, so
    // they must outlive their use through this controller.
    void SetContactDAO(ContactDAO* dao) override { contactDAO_ = dao; }
    void SetGroupDAO(GroupDAO* dao) override { groupDAO_ = dao; }
    void setContactIconDAO(ContactIconDAO* dao) override { contactIconDAO_ = dao; }
    void SetMessageDAO(MessageDAO* dao) override { messageDAO_ = dao; }
    ContactDAO* GetContactDAO() override { return contactDAO_; }
    GroupDAO* GetGroupDAO() override { return groupDAO_; }
    ContactIconDAO* GetContactIconDAO() override { return contactIconDAO_; }
    MessageDAO* GetMessageDAO() override { return messageDAO_; }
    // Ignores its argument and only makes sure the binding's own delegate exists.
    void SetResponseDelegate(ResponseDelegate* delegate) override;
    ResponseDelegate* GetResponseDelegate() override { return responseDelegate_.get(); }
    void SetModelResponseDelegate(ModelResponseDelegate* delegate) override;
    void SetNonModelResponseDelegate(NonModelResponseDelegate* delegate) override;
    void SignIn(PresenceStatus* presence) override;
    void SignOut() override;
    void refreshLists(bool pending) override;
    void SendMessage(Message* message) override;
    void SetClientPresence(PresenceStatus* presence) override;
    void RefreshIgnoreList() override {}
    void RefreshIgnoreList(bool) override {}
    void AddToIgnoreList(IMString*) override {}
    void RemoveFromIgnoreList(IMString*) override {}
    void BlockContact(IMString* id) override;
    void UnblockContact(IMString* id) override;
    void AddContact(IMString* id, IMString* nickName, IMString* text) override;
    void DeleteContact(Contact* contact) override;
    void CreateContact(IMString* id, IMString* nickName, IMString* text) override;
    void CreateContactInExistingGroup(Group* group, IMString* id, IMString* nickName, IMString* text) override;
    void CreateContactInNewGroup(Group* group, IMString* id, IMString* nickName, IMString* text) override;
    void RemoveContactFromGroup(Contact* contact, Group* group) override;
    void AllowPresenceSubscription(IMString* id, IMString* text) override;
    void DenyPresenceSubscription(IMString* id, IMString* text) override;
    void Suspend() override;
    void EnableOrDisableNotifications(bool enable) override;
    // Null before init and after uninit; a pointer kept across uninit is dangling.
    Qel::Base::Runtime::Mutex* GetMutex() override { return mutex_.get(); }
    void SetSignInCancel(bool cancelled) override { signInCancel_ = cancelled; }
    bool GetSignInCancel() override { return signInCancel_; }
    bool IsPushRegistered() override { return pushRegistered_; }
    // Only records the state and sends nothing; refreshLists reads it to decide whether to
    // register the token again.
    void SetIsPushRegistered(bool registered) override { pushRegistered_ = registered; }
    IMString GetPushToken() override;
    void SetPushToken(IMString token) override;
    // A push message handed in here is dropped.
    void PushMessageReceived(IMString) override {}
    void sendOfflineNotificationRegistrationCommand(IMString token) override;
    bool IsOfflineNotificationRequested() override { return offlineNotificationRequested_; }
    void SetOfflineNotificationRequested(bool requested) override { offlineNotificationRequested_ = requested; }
    void sendDisconnectCommand() override;
    // Drops the gateway credentials: the next sign-in provisions again.
    void ForgetSavedLogin() override;

    // Null outside init and uninit, so check it before use; the controller keeps ownership.
    MsnIm* GetClient() const { return client_.get(); }

private:
    // Declared before client_, so it is destroyed after it: the client holds a raw pointer to this
    // object.
    std::unique_ptr<MsnResponseDelegate> responseDelegate_;
    std::unique_ptr<IMString> username_;
    std::unique_ptr<IMString> password_;
    ContactDAO* contactDAO_ = nullptr;
    GroupDAO* groupDAO_ = nullptr;
    ContactIconDAO* contactIconDAO_ = nullptr;
    MessageDAO* messageDAO_ = nullptr;
    IMString pushToken_;
    // Guards pushToken_ alone. It is separate from mutex_, which GetMutex hands to the framework.
    std::mutex tokenLock_;
    bool pushRegistered_ = false;
    bool offlineNotificationRequested_ = false;
    std::unique_ptr<Qel::Base::Runtime::Mutex> mutex_;
    std::unique_ptr<MsnIm> client_;
    // Atomic, so one thread can cancel while another polls, without taking mutex_.
    std::atomic<bool> signInCancel_{false};
};
