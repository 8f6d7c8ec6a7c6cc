#pragma once
// The message history ("messagetable"): every message with its state and
// time, keyed by its id; and its model (MessageDAO). Ids are stamped from
// the tick count, never the same tick twice in a process.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "mvc/IMModel.h"
#include "store/DataAccess.h"
#include "store/ModelLock.h"
#include "store/StoreDatabase.h"

class MessageDatabase : public StoreDatabase {
public:
    explicit MessageDatabase(const char* location);
    bool SaveOrUpdate(Message* message);
    // All in one transaction, or none.
    bool SaveAll(const std::vector<Message*>& messages);
    bool updateByMessageId(Message* message);
    bool UpdateMessageStatus(Message* message);
    bool UpdateMessageStatus(const Qel::Base::String& user);
    bool FailUnfinishedSends();
    void DeleteMessage(int id);
    bool DeleteChatsWithUser(const Qel::Base::String& user);
    bool DeleteAllChats();
    bool DeleteDatabase() { return DeleteAllChats(); }
    bool IsChatPresentWithUser(const Qel::Base::String& user);
    int GetNumUnreadMessagesWithUser(const Qel::Base::String& user);
    int GetTotalUnreadMessages();
    Qel::Base::Collection::ArrayList* GetUsersWithInboxMessages();
    Qel::Base::Collection::HashMap* GetUnreadMessages();
    Qel::Base::Collection::ArrayList* GetAllUserIds();
    Qel::Base::Collection::ArrayList* GetMessagesWithUser(const Qel::Base::String& user, bool keepUnread);
    Message* GetLastMessageWithUser(const Qel::Base::String& user);
    Message* FindMessageById(int id);
    Qel::Base::Collection::ArrayList* GetMessagesMarked(const Qel::Base::String& prefix);
    bool ClearMarks(const Qel::Base::String& prefix);
    static Message* CreateMessageObject(Qel::Io::DbEnumerator& row);
    static bool BindValues(Message* message, Qel::Io::DbStatement& statement);

private:
    // Inserts or updates the row (in the transaction under way, if any).
    bool Write(Message* message);
    // Stored: a message without an id takes its row's.
    static void Known(Message* message);
    Message* First(const char* sql, const Binder& bind);
    Qel::Base::Collection::ArrayList* Ids(const char* sql);
};

class MessageModel : public IMModel, public MessageDAO {
public:
    static MessageModel* GetInstance();
    static void DestroyInstance();
    ~MessageModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("MessageModel"); }
    // A new message stamped with the current tick count (one later than
    // the last stamp when the clock has not moved on).
    Message* CreateMessage() override;
    bool SaveOrUpdate(Message* message) override;
    bool SaveAll(const std::vector<Message*>& messages) override;
    Message* FindMessageById(int id) override;
    bool updateByMessageId(Message* message);
    void UpdateMessageStatus(Message* message);
    // Every received message from the user is read.
    void UpdateMessageStatus(const Qel::Base::String& user);
    // At start: a message left being sent by an earlier run (killed during
    // its post) is marked failed; nobody can tell whether it arrived, and
    // the user may send it again.
    void FailUnfinishedSends();
    Qel::Base::Collection::HashMap* GetUnreadMessages();
    int GetNumUnreadMessagesWithUser(const Qel::Base::String& user);
    int GetTotalUnreadMessages();
    Qel::Base::Collection::ArrayList* GetAllMessagesWithUser(const Qel::Base::String& user, bool keepUnread);
    Message* GetLastMessageWithUser(const Qel::Base::String& user);
    bool IsChatPresentWithUser(const Qel::Base::String& user);
    void DeleteChatsWithUser(const Qel::Base::String& user);
    void DeleteMessageByMessageId(int id) override;
    Qel::Base::Collection::ArrayList* GetAllUserIds();
    // A binding may mark the messages it stores in their protocol id: the
    // messages whose mark begins with the prefix, in the order stored (none
    // when there are none), and every such mark cleared.
    Qel::Base::Collection::ArrayList* GetMessagesMarked(const Qel::Base::String& prefix);
    bool ClearMarks(const Qel::Base::String& prefix);
    bool DeleteDatabase() override;

    static ModelLock& Lock() { return dbSyncLock; }
    // Called (on the writing thread) after every write of a message: whether
    // the store kept it and whether it was a received one, so that the user
    // can be told of a refusal.
    static void SetStoreListener(void (*listener)(bool kept, bool received)) { storeListener = listener; }

private:
    MessageModel();
    static void (*storeListener)(bool kept, bool received);
    static MessageModel* messageModel;
    static MessageDatabase* messageDB;
    static ModelLock dbSyncLock;
};
