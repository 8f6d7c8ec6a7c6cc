#pragma once
// The model side of a binding's results: writes them into the stores and
// notifies the subscribed screens. A notification that no screen takes is
// deleted with its data here. One owner: the IM manager.

#include "seam/ResponseDelegates.h"

class ContactModel;
class GroupModel;
class MessageModel;

class ModelResponseImpl : public ModelResponseDelegate {
public:
    static ModelResponseImpl* GetInstance();
    static void DestroyInstance();
    static void SetContactModel(ContactModel* model) { contactModel = model; }
    static void SetGroupModel(GroupModel* model) { groupModel = model; }
    static void SetMessageModel(MessageModel* model) { messageModel = model; }

    void SetReady(bool ready) { ready_ = ready; }
    bool IsReady() const { return ready_; }

    // The list has arrived: the buddy list's wait ends.
    void OnListsRefreshed() override;
    void OnIgnoreListRefreshed() override;
    void OnAllPresenceReceived() override;
    void OnContactUpdated(Contact* contact) override;
    void onContactDeletedFromServer(Contact* contact, Group* group) override;
    void OnMyIconChanged() override;
    void OnMessageSentToChat(Message* message) override;
    void OnMessageReceivedToChat(Message* message, Contact* contact) override;
    void OnMessageSentToChatFailed(Message* message, Qel::Base::String* text, int code) override;
    void SetTokenInDB(Qel::Base::String token) override;
    Qel::Base::String GetTokenFrmDB() override;
    void OnContactImageUpdated(Contact* contact) override;

private:
    ModelResponseImpl() = default;
    // Notifies the model; true when a screen took the notification.
    static bool Notify(class IMModel* model, int type, void* data);
    void UpdateSentMessage(Message* message, int type);
    void NotifyOngoing(Message* message);

    static ModelResponseImpl* instance;
    static ContactModel* contactModel;
    static GroupModel* groupModel;
    static MessageModel* messageModel;
    bool ready_ = false;
};
