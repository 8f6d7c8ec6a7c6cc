/*
 * Implements RequestController without any network: the client sets its delegates and DAOs here
 * and makes requests, and a test reads those back or answers them through the delegates. Many
 * requests leave a line in one shared log, some just store a value for their getter, and others do
 * nothing, so a missing line does not prove that a request was not made. No request answers by
 * itself; a test has to follow it with PlayFromWorker, once both delegates are set.
 */
#pragma once
// A protocol binding for tests: records every request made of it and plays
// the binding's callbacks from a worker thread, as a real binding does.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Base/Runtime/Mutex.h"
#include "seam/RequestController.h"
#include "seam/ResponseDelegates.h"

// Only the call log is guarded by callsMutex_. The other fields are plain, so read them from
// another thread only after the writing one is done, as it is once PlayFromWorker has returned.
class ScriptedBinding : public RequestController {
public:
    ScriptedBinding();
    ~ScriptedBinding() override;

    // What was asked of the binding, one line a call ("SignIn", "refreshLists 0", ...).
    std::vector<std::string> Calls() const;
    // Compares whole lines: after refreshLists(false), "refreshLists 0" is found but
    // "refreshLists" is not. Lines stay until Clear, so waiting for a second request of the same
    // kind needs a Clear in between.
    bool Called(const std::string& call) const;
    // Forgets the calls recorded so far.
    void Clear();
    // Runs the step on a worker thread and waits for it to return.
    void PlayFromWorker(const std::function<void(NonModelResponseDelegate&, ModelResponseDelegate&)>& step);

    void init() override { Record("init"); }
    void uninit() override { Record("uninit"); }
    void reset() override {}
    // Copies the string, so the caller's own is not kept; null stores an empty name.
    void SetUsername(IMString* name) override { username_ = name ? *name : IMString(); }
    void SetPassword(IMString* password) override { password_ = password ? *password : IMString(); }
    // Points at the member itself: the caller must not delete it, and a later SetUsername changes
    // what it shows.
    IMString* GetUsername() override { return &username_; }
    IMString* GetPassword() override { return &password_; }
    void SetContactDAO(ContactDAO* dao) override { contacts_ = dao; }
    void SetGroupDAO(GroupDAO* dao) override { groups_ = dao; }
    void setContactIconDAO(ContactIconDAO* dao) override { icons_ = dao; }
    void SetMessageDAO(MessageDAO* dao) override { messages_ = dao; }
    ContactDAO* GetContactDAO() override { return contacts_; }
    GroupDAO* GetGroupDAO() override { return groups_; }
    ContactIconDAO* GetContactIconDAO() override { return icons_; }
    MessageDAO* GetMessageDAO() override { return messages_; }
    // This delegate is dropped and its getter gives null; callbacks travel through the model and
    // non-model delegates alone.
    void SetResponseDelegate(ResponseDelegate*) override {}
    ResponseDelegate* GetResponseDelegate() override { return nullptr; }
    void SetModelResponseDelegate(ModelResponseDelegate* delegate) override { model_ = delegate; }
    void SetNonModelResponseDelegate(NonModelResponseDelegate* delegate) override { nonModel_ = delegate; }
    void SignIn(PresenceStatus*) override { Record("SignIn"); }
    void SignOut() override { Record("SignOut"); }
    void refreshLists(bool pending) override { Record(std::string("refreshLists ") + (pending ? "1" : "0")); }
    void refreshPendingList() override { Record("refreshPendingList"); }
    void SendMessage(Message* message) override;
    // "SetClientPresence <presence> dnd<0|1> inv<0|1> <message>"
    void SetClientPresence(PresenceStatus* presence) override;
    void RefreshIgnoreList() override { Record("RefreshIgnoreList"); }
    // Both overloads leave the same line, so the log cannot tell which one was called.
    void RefreshIgnoreList(bool) override { Record("RefreshIgnoreList"); }
    void AddToIgnoreList(IMString* id) override;
    void RemoveFromIgnoreList(IMString* id) override;
    void BlockContact(IMString* id) override { Record("BlockContact " + (id ? id->ToUtf8() : std::string())); }
    void UnblockContact(IMString* id) override { Record("UnblockContact " + (id ? id->ToUtf8() : std::string())); }
    // The empty requests from here on leave no line, so Called cannot be used to wait for them.
    void AddContact(IMString*, IMString*, IMString*) override {}
    void DeleteContact(Contact*) override {}
    void CreateContact(IMString*, IMString*, IMString*) override {}
    void CreateContactInExistingGroup(Group* group, IMString* id, IMString* nick, IMString* text) override;
    void CreateContactInNewGroup(Group*, IMString*, IMString*, IMString*) override {}
    void RemoveContactFromGroup(Contact* contact, Group* group) override;
    void AllowPresenceSubscription(IMString* id, IMString* text) override;
    void DenyPresenceSubscription(IMString* id, IMString* text) override;
    void Suspend() override {}
    void EnableOrDisableNotifications(bool) override {}
    // A separate mutex from the one guarding the log, so holding it does not block Record or
    // Calls.
    Qel::Base::Runtime::Mutex* GetMutex() override { return &mutex_; }
    // Stored without a line; GetSignInCancel is the way to see it.
    void SetSignInCancel(bool cancelled) override { cancelled_ = cancelled; }
    bool GetSignInCancel() override { return cancelled_; }
    bool IsPushRegistered() override { return pushRegistered_; }
    void SetIsPushRegistered(bool registered) override;
    IMString GetPushToken() override { return token_; }
    void SetPushToken(IMString token) override;
    void sendOfflineNotificationRegistrationCommand(IMString token) override;
    bool IsOfflineNotificationRequested() override { return offlineRequested_; }
    void SetOfflineNotificationRequested(bool requested) override;
    void sendDisconnectCommand() override { Record("sendDisconnectCommand"); }

    // Null until the client has set the delegate.
    NonModelResponseDelegate* NonModel() const { return nonModel_; }
    ModelResponseDelegate* Model() const { return model_; }
    // Public, so a test can preset or read it directly; writing it this way adds no line, while
    // SetOfflineNotificationRequested does.
    bool offlineRequested_ = false;

private:
    void Record(const std::string& call);

    // Mutable because Calls is const and still has to lock.
    mutable std::mutex callsMutex_;
    std::vector<std::string> calls_;
    IMString username_, password_, token_;
    // The DAO and delegate pointers are borrowed: nothing here deletes them, so their owners must
    // keep them alive while the binding is in use.
    ContactDAO* contacts_ = nullptr;
    GroupDAO* groups_ = nullptr;
    ContactIconDAO* icons_ = nullptr;
    MessageDAO* messages_ = nullptr;
    ModelResponseDelegate* model_ = nullptr;
    NonModelResponseDelegate* nonModel_ = nullptr;
    Qel::Base::Runtime::Mutex mutex_;
    bool cancelled_ = false;
    bool pushRegistered_ = false;
};
