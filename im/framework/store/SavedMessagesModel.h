#pragma once
// The saved conversations ("savedmessagetable"): copies of whole
// conversations, each under a key of its own, optionally protected; and
// their model.

#include "Qel/Base/Collection/ArrayList.h"
#include "mvc/IMModel.h"
#include "store/DataAccess.h"
#include "store/ModelLock.h"
#include "store/StoreDatabase.h"

class SavedMessagesDatabase : public StoreDatabase {
public:
    explicit SavedMessagesDatabase(const char* location);
    bool SaveOrUpdate(Message* message);
    // Saves every message under the key in one transaction (none when one
    // fails); takes the list and deletes it with its messages. True only
    // when the copy is stored (false for no list, a refused write).
    bool SaveAllMessagesWithUser(Qel::Base::Collection::ArrayList* list, const Qel::Base::String& key);
    Qel::Base::Collection::ArrayList* GetAllUserIds();
    Qel::Base::Collection::ArrayList* GetMessagesWithUser(const Qel::Base::String& key);
    Message* GetLastMessageWithUserTimestamp(const Qel::Base::String& key);
    Qel::Base::String* GetUserIdFromTimeStampId(const Qel::Base::String& key);
    bool IsConversationProtectedWithUser(const Qel::Base::String& key);
    bool ProtectConversation(const Qel::Base::String& key);
    void UnProtectConversation(const Qel::Base::String& key);
    bool DeleteSavedConversation(const Qel::Base::String& key);
    bool DeleteDatabase();
    static Message* CreateMessageObject(Qel::Io::DbEnumerator& row);
    static bool BindValues(Message* message, Qel::Io::DbStatement& statement);
};

class SavedMessagesModel : public IMModel {
public:
    static SavedMessagesModel* GetInstance();
    static void DestroyInstance();
    ~SavedMessagesModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("SavedMessageModel"); }
    Message* CreateMessage() { return new MessageImpl(); }
    bool SaveOrUpdate(Message* message);
    bool DeleteDatabase() override;
    Qel::Base::String* GetUserIdFromTimeStampId(const Qel::Base::String& key);
    // As the database's: true only when the copy is stored.
    bool SaveAllMessagesWithUser(Qel::Base::Collection::ArrayList* list, const Qel::Base::String& key);
    Message* GetLastMessageWithUserTimestamp(const Qel::Base::String& key);
    Qel::Base::Collection::ArrayList* GetAllMessagesWithUser(const Qel::Base::String& key);
    bool IsConversationProtectedWithUser(const Qel::Base::String& key);
    void ProtectConversation(const Qel::Base::String& key);
    void UnProtectConversation(const Qel::Base::String& key);
    void DeleteSavedConversation(const Qel::Base::String& key);
    Qel::Base::Collection::ArrayList* GetAllUserIds();

private:
    SavedMessagesModel();
    static SavedMessagesModel* savedmessagesModel;
    static SavedMessagesDatabase* savedMessagesDB;
    static ModelLock dbSyncLock;
};
