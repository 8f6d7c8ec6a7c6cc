#include "store/SavedMessagesModel.h"

#include <memory>

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS savedmessagetable(otheruserid NTEXT,useridtimestamp NTEXT,messagetype INTEGER,"
    "message NTEXT,protocolid NTEXT,timestamp DATETIME,isofflinemessage INTEGER,messageid INTEGER,isprotected INTEGER)";
const char kInsert[] =
    "INSERT INTO savedmessagetable(otheruserid,useridtimestamp,messagetype,message,protocolid,timestamp,"
    "isofflinemessage,messageid,isprotected) VALUES(?,?,?,?,?,?,?,?,?)";
bool Ok(result r) { return !IsFailed(r); }

StoreDatabase::Binder Key(const String& key)
{
    return [key](DbStatement& s) { return Ok(s.BindString(0, key)); };
}
}  // namespace

SavedMessagesDatabase::SavedMessagesDatabase(const char* location) : StoreDatabase(location, kCreate) { Open(); }

bool SavedMessagesDatabase::BindValues(Message* m, DbStatement& s)
{
    return Ok(s.BindString(0, m->GetOtherUserId())) && Ok(s.BindString(1, m->GetUserid_TimeStamp())) &&
           Ok(s.BindInt(2, m->GetMessageType())) && Ok(s.BindString(3, m->GetMessage())) &&
           Ok(s.BindString(4, m->GetProtocolId())) && Ok(s.BindDateTime(5, m->GetTimeStamp())) &&
           Ok(s.BindInt(6, m->IsOfflineMessage() ? 1 : 0)) && Ok(s.BindInt(7, m->GetHashCode())) &&
           Ok(s.BindInt(8, m->IsProtected() ? 1 : 0));
}

Message* SavedMessagesDatabase::CreateMessageObject(DbEnumerator& row)
{
    String other, key, text, protocol;
    int type = 0, offline = 0, id = 0, isProtected = 0;
    Qel::Base::DateTime time;
    row.GetStringAt(0, other);
    row.GetStringAt(1, key);
    row.GetIntAt(2, type);
    row.GetStringAt(3, text);
    row.GetStringAt(4, protocol);
    row.GetDateTimeAt(5, time);
    row.GetIntAt(6, offline);
    row.GetIntAt(7, id);
    row.GetIntAt(8, isProtected);
    auto* message = new MessageImpl();
    message->SetOtherUserId(IMString(other));
    message->SetUserid_TimeStamp(IMString(key));
    message->SetMessageType(type);
    message->SetMessage(IMString(text));
    message->SetProtocolId(IMString(protocol));
    IMDateTime stamp(time);
    message->SetTimeStamp(stamp);
    message->SetOfflineMessage(offline != 0);
    message->SetMessageId(id);
    message->SetIsProtected(isProtected != 0);
    return message;
}

bool SavedMessagesDatabase::SaveOrUpdate(Message* m)
{
    return IsOpened() && m != nullptr && Run(kInsert, [&](DbStatement& s) { return BindValues(m, s); });
}

bool SavedMessagesDatabase::SaveAllMessagesWithUser(ArrayList* list, const String& key)
{
    if (list == nullptr) return false;
    std::unique_ptr<ArrayList> owned(list);
    bool stored = false;
    if (IsOpened() && Begin()) {
        std::unique_ptr<DbStatement> insert(GetConnection()->CreateStatementN(String(kInsert)));
        bool ok = insert != nullptr;
        for (int i = 0; ok && i < list->GetCount(); ++i) {
            auto* message = dynamic_cast<Message*>(list->GetAt(i));
            if (message == nullptr) continue;
            message->SetUserid_TimeStamp(IMString(key));
            ok = BindValues(message, *insert);
            if (ok) {
                std::unique_ptr<DbEnumerator> rows(GetConnection()->ExecuteStatementN(*insert));
                ok = !IsFailed(GetLastResult());
            }
        }
        insert.reset();
        if (ok) stored = Commit();
        else Rollback();
    }
    owned->RemoveAll(true);
    return stored;
}

ArrayList* SavedMessagesDatabase::GetAllUserIds()
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    Query("SELECT DISTINCT useridtimestamp FROM savedmessagetable", nullptr, [&](DbEnumerator& row) {
        String key;
        row.GetStringAt(0, key);
        list->Add(new String(key));
    });
    return list->GetCount() ? list.release() : nullptr;
}

ArrayList* SavedMessagesDatabase::GetMessagesWithUser(const String& key)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    // Messages of one second in the order they were saved.
    Query("SELECT * FROM savedmessagetable WHERE useridtimestamp=? ORDER BY timestamp ASC, rowid ASC", Key(key),
          [&](DbEnumerator& row) { list->Add(CreateMessageObject(row)); });
    return list->GetCount() ? list.release() : nullptr;
}

Message* SavedMessagesDatabase::GetLastMessageWithUserTimestamp(const String& key)
{
    if (!IsOpened()) return nullptr;
    Message* found = nullptr;
    Query("SELECT * FROM savedmessagetable WHERE useridtimestamp=? ORDER BY timestamp DESC, rowid DESC LIMIT 1", Key(key),
          [&](DbEnumerator& row) {
              if (found == nullptr) found = CreateMessageObject(row);
          });
    return found;
}

String* SavedMessagesDatabase::GetUserIdFromTimeStampId(const String& key)
{
    if (!IsOpened()) return nullptr;
    String* found = nullptr;
    Query("SELECT otheruserid FROM savedmessagetable WHERE useridtimestamp=?", Key(key), [&](DbEnumerator& row) {
        if (found != nullptr) return;
        found = new String();
        row.GetStringAt(0, *found);
    });
    return found;
}

bool SavedMessagesDatabase::IsConversationProtectedWithUser(const String& key)
{
    if (!IsOpened()) return false;
    int value = -1;
    Query("SELECT isprotected FROM savedmessagetable WHERE useridtimestamp=?", Key(key), [&](DbEnumerator& row) {
        if (value < 0 && IsFailed(row.GetIntAt(0, value))) value = 0;
    });
    return value > 0;
}

bool SavedMessagesDatabase::ProtectConversation(const String& key)
{
    return IsOpened() && Run("UPDATE savedmessagetable SET isprotected=1 WHERE useridtimestamp=?", Key(key));
}

void SavedMessagesDatabase::UnProtectConversation(const String& key)
{
    if (IsOpened()) Run("UPDATE savedmessagetable SET isprotected=0 WHERE useridtimestamp=?", Key(key));
}

bool SavedMessagesDatabase::DeleteSavedConversation(const String& key)
{
    return IsOpened() && Run("DELETE FROM savedmessagetable WHERE useridtimestamp=?", Key(key));
}

bool SavedMessagesDatabase::DeleteDatabase() { return IsOpened() && Run("DELETE FROM savedmessagetable"); }

SavedMessagesModel* SavedMessagesModel::savedmessagesModel = nullptr;
SavedMessagesDatabase* SavedMessagesModel::savedMessagesDB = nullptr;
ModelLock SavedMessagesModel::dbSyncLock;

SavedMessagesModel* SavedMessagesModel::GetInstance()
{
    if (savedmessagesModel == nullptr) savedmessagesModel = new SavedMessagesModel();
    return savedmessagesModel;
}

void SavedMessagesModel::DestroyInstance()
{
    delete savedmessagesModel;
    savedmessagesModel = nullptr;
}

SavedMessagesModel::SavedMessagesModel()
{
    if (savedMessagesDB == nullptr) savedMessagesDB = new SavedMessagesDatabase(ImBuild().stores.savedMessages);
    dbSyncLock.Create();
}

SavedMessagesModel::~SavedMessagesModel()
{
    if (savedMessagesDB != nullptr) savedMessagesDB->Close();
    delete savedMessagesDB;
    savedMessagesDB = nullptr;
    dbSyncLock.Drop();
}

bool SavedMessagesModel::SaveOrUpdate(Message* m)
{
    return dbSyncLock.Run(false, [&] { return savedMessagesDB->SaveOrUpdate(m); });
}

bool SavedMessagesModel::DeleteDatabase()
{
    return dbSyncLock.Run(false, [&] { return savedMessagesDB->DeleteDatabase(); });
}

String* SavedMessagesModel::GetUserIdFromTimeStampId(const String& key)
{
    return dbSyncLock.Run<String*>(nullptr, [&] { return savedMessagesDB->GetUserIdFromTimeStampId(key); });
}

bool SavedMessagesModel::SaveAllMessagesWithUser(ArrayList* list, const String& key)
{
    if (list == nullptr) return false;
    if (!dbSyncLock.Ok()) {
        list->RemoveAll(true);
        delete list;
        return false;
    }
    return dbSyncLock.Run(false, [&] { return savedMessagesDB->SaveAllMessagesWithUser(list, key); });
}

Message* SavedMessagesModel::GetLastMessageWithUserTimestamp(const String& key)
{
    if (key.IsEmpty()) return nullptr;
    return dbSyncLock.Run<Message*>(nullptr, [&] { return savedMessagesDB->GetLastMessageWithUserTimestamp(key); });
}

ArrayList* SavedMessagesModel::GetAllMessagesWithUser(const String& key)
{
    if (key.IsEmpty()) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return savedMessagesDB->GetMessagesWithUser(key); });
}

bool SavedMessagesModel::IsConversationProtectedWithUser(const String& key)
{
    return dbSyncLock.Run(false, [&] { return savedMessagesDB->IsConversationProtectedWithUser(key); });
}

void SavedMessagesModel::ProtectConversation(const String& key)
{
    if (!key.IsEmpty()) dbSyncLock.Do([&] { savedMessagesDB->ProtectConversation(key); });
}

void SavedMessagesModel::UnProtectConversation(const String& key)
{
    if (!key.IsEmpty()) dbSyncLock.Do([&] { savedMessagesDB->UnProtectConversation(key); });
}

void SavedMessagesModel::DeleteSavedConversation(const String& key)
{
    if (!key.IsEmpty()) dbSyncLock.Do([&] { savedMessagesDB->DeleteSavedConversation(key); });
}

ArrayList* SavedMessagesModel::GetAllUserIds()
{
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return savedMessagesDB->GetAllUserIds(); });
}
