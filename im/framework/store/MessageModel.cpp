#include "store/MessageModel.h"

#include <atomic>
#include <memory>
#include <vector>

#include "Qel/Base/Integer.h"
#include "build/BuildProfile.h"
#include "runtime/IMSystemTime.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS messagetable(otheruserid NTEXT,messagetype INTEGER,message NTEXT,protocolid NTEXT,"
    "timestamp DATETIME,isofflinemessage INTEGER,messageid INTEGER)";
bool Ok(result r) { return !IsFailed(r); }

StoreDatabase::Binder User(const String& user)
{
    return [user](DbStatement& s) { return Ok(s.BindString(0, user)); };
}

StoreDatabase::Binder IdAt0(int id)
{
    return [id](DbStatement& s) { return Ok(s.BindInt(0, id)); };
}
}  // namespace

MessageDatabase::MessageDatabase(const char* location) : StoreDatabase(location, kCreate) { Open(); }

bool MessageDatabase::BindValues(Message* m, DbStatement& s)
{
    return Ok(s.BindString(0, m->GetOtherUserId())) && Ok(s.BindInt(1, m->GetMessageType())) &&
           Ok(s.BindString(2, m->GetMessage())) && Ok(s.BindString(3, m->GetProtocolId())) &&
           Ok(s.BindDateTime(4, m->GetTimeStamp())) && Ok(s.BindInt(5, m->IsOfflineMessage() ? 1 : 0)) &&
           Ok(s.BindInt(6, m->GetHashCode()));
}

Message* MessageDatabase::CreateMessageObject(DbEnumerator& row)
{
    String other, text, protocol;
    int type = 0, offline = 0, id = 0;
    Qel::Base::DateTime time;
    row.GetStringAt(0, other);
    row.GetIntAt(1, type);
    row.GetStringAt(2, text);
    row.GetStringAt(3, protocol);
    row.GetDateTimeAt(4, time);
    row.GetIntAt(5, offline);
    row.GetIntAt(6, id);
    auto* message = new MessageImpl();
    message->SetOtherUserId(IMString(other));
    message->SetMessageType(type);
    message->SetMessage(IMString(text));
    message->SetProtocolId(IMString(protocol));
    IMDateTime stamp(time);
    message->SetTimeStamp(stamp);
    message->SetOfflineMessage(offline != 0);
    message->SetMessageId(id);
    return message;
}

bool MessageDatabase::Write(Message* m)
{
    if (HasRow("SELECT * FROM messagetable WHERE messageid=?", IdAt0(m->GetHashCode()))) {
        return Run("UPDATE messagetable SET otheruserid=?,messagetype=?,message=?,protocolid=?,timestamp=?,"
                   "isofflinemessage=? WHERE messageid=?",
                   [m](DbStatement& s) { return BindValues(m, s); });
    }
    return Run("INSERT INTO messagetable(otheruserid,messagetype,message,protocolid,timestamp,isofflinemessage,messageid) "
               "VALUES(?,?,?,?,?,?,?)",
               [m](DbStatement& s) { return BindValues(m, s); });
}

void MessageDatabase::Known(Message* m)
{
    // A message without an id of its own (a received one) is known by its row's.
    if (m->GetMessageId() == 0) m->SetMessageId(m->GetHashCode());
}

bool MessageDatabase::SaveOrUpdate(Message* m)
{
    if (!IsOpened() || m == nullptr || !Write(m)) return false;
    Known(m);
    return true;
}

bool MessageDatabase::SaveAll(const std::vector<Message*>& messages)
{
    if (!IsOpened()) return false;
    if (messages.empty()) return true;
    if (!Begin()) return false;
    for (Message* m : messages) {
        if (m == nullptr || !Write(m)) {
            Rollback();
            return false;
        }
    }
    if (!Commit()) return false;
    for (Message* m : messages) Known(m);
    return true;
}

bool MessageDatabase::updateByMessageId(Message* m)
{
    if (!IsOpened() || m == nullptr) return false;
    int id = m->GetMessageId();
    if (!HasRow("SELECT * FROM messagetable WHERE messageid=?", IdAt0(id))) return false;
    return Run("UPDATE messagetable SET messagetype=?,protocolid=?,timestamp=? WHERE messageid=?", [&](DbStatement& s) {
        return Ok(s.BindInt(0, m->GetMessageType())) && Ok(s.BindString(1, m->GetProtocolId())) &&
               Ok(s.BindDateTime(2, m->GetTimeStamp())) && Ok(s.BindInt(3, id));
    });
}

bool MessageDatabase::UpdateMessageStatus(Message* m)
{
    return IsOpened() && m != nullptr && Run("UPDATE messagetable SET messagetype=3 WHERE messageid=?", IdAt0(m->GetHashCode()));
}

bool MessageDatabase::UpdateMessageStatus(const String& user)
{
    return IsOpened() && Run("UPDATE messagetable SET messagetype=3 WHERE messagetype=0 AND otheruserid=?", User(user));
}

bool MessageDatabase::FailUnfinishedSends()
{
    return IsOpened() && Run("UPDATE messagetable SET messagetype=6 WHERE messagetype=1");
}

void MessageDatabase::DeleteMessage(int id)
{
    if (IsOpened()) Run("DELETE FROM messagetable WHERE messageid=?", IdAt0(id));
}

bool MessageDatabase::DeleteChatsWithUser(const String& user)
{
    return IsOpened() && Run("DELETE FROM messagetable WHERE otheruserid=?", User(user));
}

bool MessageDatabase::DeleteAllChats() { return IsOpened() && Run("DELETE FROM messagetable"); }

bool MessageDatabase::IsChatPresentWithUser(const String& user)
{
    return IsOpened() && Count("SELECT count(*) FROM messagetable WHERE otheruserid=?", User(user)) > 0;
}

int MessageDatabase::GetNumUnreadMessagesWithUser(const String& user)
{
    return IsOpened() ? Count("SELECT count(*) FROM messagetable WHERE messagetype=0 AND otheruserid=?", User(user)) : 0;
}

int MessageDatabase::GetTotalUnreadMessages()
{
    return IsOpened() ? Count("SELECT count(*) FROM messagetable WHERE messagetype=0") : 0;
}

ArrayList* MessageDatabase::Ids(const char* sql)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    Query(sql, nullptr, [&](DbEnumerator& row) {
        String id;
        row.GetStringAt(0, id);
        list->Add(new String(id));
    });
    if (list->GetCount() == 0) return nullptr;
    return list.release();
}

ArrayList* MessageDatabase::GetUsersWithInboxMessages()
{
    return Ids("SELECT DISTINCT otheruserid FROM messagetable WHERE messagetype=0");
}

ArrayList* MessageDatabase::GetAllUserIds()
{
    // Each partner once, the one with the newest message first (of one
    // second, the one that came last: rows are numbered as they come).
    return Ids("SELECT otheruserid FROM messagetable GROUP BY otheruserid ORDER BY MAX(timestamp) DESC, MAX(rowid) DESC");
}

HashMap* MessageDatabase::GetUnreadMessages()
{
    std::unique_ptr<ArrayList> users(GetUsersWithInboxMessages());
    if (!users) return nullptr;
    auto* map = new HashMap();
    map->Construct(16, 0.75f);
    for (int i = 0; i < users->GetCount(); ++i) {
        auto* user = static_cast<String*>(users->GetAt(i));
        map->Add(user, new Qel::Base::Integer(GetNumUnreadMessagesWithUser(*user)));
    }
    users->RemoveAll(false);   // the ids are the map's keys now
    return map;
}

ArrayList* MessageDatabase::GetMessagesWithUser(const String& user, bool keepUnread)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    // Times have whole seconds: messages of one second keep the order they came in.
    if (!Query("SELECT * FROM messagetable WHERE otheruserid=? ORDER BY timestamp ASC, rowid ASC", User(user),
               [&](DbEnumerator& row) { list->Add(CreateMessageObject(row)); }) ||
        list->GetCount() == 0) {
        list->RemoveAll(true);
        return nullptr;
    }
    if (!keepUnread && !UpdateMessageStatus(user)) {
        list->RemoveAll(true);
        return nullptr;
    }
    return list.release();
}

Message* MessageDatabase::First(const char* sql, const Binder& bind)
{
    if (!IsOpened()) return nullptr;
    Message* found = nullptr;
    Query(sql, bind, [&](DbEnumerator& row) {
        if (found == nullptr) found = CreateMessageObject(row);
    });
    return found;
}

ArrayList* MessageDatabase::GetMessagesMarked(const String& prefix)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(4);
    auto bind = [prefix](DbStatement& s) { return Ok(s.BindString(0, prefix)) && Ok(s.BindString(1, prefix)); };
    if (!Query("SELECT * FROM messagetable WHERE substr(protocolid, 1, length(?))=? ORDER BY rowid ASC", bind,
               [&](DbEnumerator& row) { list->Add(CreateMessageObject(row)); }) ||
        list->GetCount() == 0) {
        list->RemoveAll(true);
        return nullptr;
    }
    return list.release();
}

bool MessageDatabase::ClearMarks(const String& prefix)
{
    auto bind = [prefix](DbStatement& s) { return Ok(s.BindString(0, prefix)) && Ok(s.BindString(1, prefix)); };
    return IsOpened() && Run("UPDATE messagetable SET protocolid='' WHERE substr(protocolid, 1, length(?))=?", bind);
}

Message* MessageDatabase::GetLastMessageWithUser(const String& user)
{
    return First("SELECT * FROM messagetable WHERE otheruserid=? ORDER BY timestamp DESC, rowid DESC LIMIT 1", User(user));
}

Message* MessageDatabase::FindMessageById(int id) { return First("SELECT * FROM messagetable WHERE messageid=?", IdAt0(id)); }

MessageModel* MessageModel::messageModel = nullptr;
MessageDatabase* MessageModel::messageDB = nullptr;
ModelLock MessageModel::dbSyncLock;

MessageModel* MessageModel::GetInstance()
{
    if (messageModel == nullptr) messageModel = new MessageModel();
    return messageModel;
}

void MessageModel::DestroyInstance()
{
    delete messageModel;
    messageModel = nullptr;
}

MessageModel::MessageModel()
{
    if (messageDB == nullptr) messageDB = new MessageDatabase(ImBuild().stores.messages);
    dbSyncLock.Create();
}

MessageModel::~MessageModel()
{
    if (messageDB != nullptr) messageDB->Close();
    delete messageDB;
    messageDB = nullptr;
    dbSyncLock.Drop();
}

Message* MessageModel::CreateMessage()
{
    static std::atomic<long long> lastStamp{0};
    long long now = 0;
    IMSystemTime::GetTicks(now);
    long long previous = lastStamp.load();
    long long stamp;
    do {
        stamp = now > previous ? now : previous + 1;
    } while (!lastStamp.compare_exchange_weak(previous, stamp));
    auto* message = new MessageImpl();
    message->SetTicks(stamp);
    return message;
}

void (*MessageModel::storeListener)(bool, bool) = nullptr;

bool MessageModel::SaveOrUpdate(Message* m)
{
    bool kept = dbSyncLock.Run(false, [&] { return messageDB->SaveOrUpdate(m); });
    if (m != nullptr && storeListener != nullptr) storeListener(kept, m->GetMessageType() == 0);
    return kept;
}

bool MessageModel::SaveAll(const std::vector<Message*>& messages)
{
    if (messages.empty()) return true;
    bool kept = dbSyncLock.Run(false, [&] { return messageDB->SaveAll(messages); });
    bool received = true;
    for (Message* m : messages) received = received && m != nullptr && m->GetMessageType() == 0;
    if (storeListener != nullptr) storeListener(kept, received);
    return kept;
}

bool MessageModel::updateByMessageId(Message* m)
{
    return dbSyncLock.Run(false, [&] { return messageDB->updateByMessageId(m); });
}

void MessageModel::UpdateMessageStatus(Message* m)
{
    dbSyncLock.Do([&] { messageDB->UpdateMessageStatus(m); });
}

ArrayList* MessageModel::GetMessagesMarked(const String& prefix)
{
    if (prefix.IsEmpty()) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return messageDB->GetMessagesMarked(prefix); });
}

bool MessageModel::ClearMarks(const String& prefix)
{
    if (prefix.IsEmpty()) return false;
    return dbSyncLock.Run(false, [&] { return messageDB->ClearMarks(prefix); });
}

void MessageModel::FailUnfinishedSends()
{
    dbSyncLock.Do([&] { messageDB->FailUnfinishedSends(); });
}

void MessageModel::UpdateMessageStatus(const String& user)
{
    dbSyncLock.Do([&] { messageDB->UpdateMessageStatus(user); });
}

Message* MessageModel::FindMessageById(int id)
{
    return dbSyncLock.Run<Message*>(nullptr, [&] { return messageDB->FindMessageById(id); });
}

HashMap* MessageModel::GetUnreadMessages()
{
    return dbSyncLock.Run<HashMap*>(nullptr, [&] { return messageDB->GetUnreadMessages(); });
}

int MessageModel::GetNumUnreadMessagesWithUser(const String& user)
{
    return dbSyncLock.Run(-1, [&] { return messageDB->GetNumUnreadMessagesWithUser(user); });
}

int MessageModel::GetTotalUnreadMessages()
{
    return dbSyncLock.Run(-1, [&] { return messageDB->GetTotalUnreadMessages(); });
}

ArrayList* MessageModel::GetAllMessagesWithUser(const String& user, bool keepUnread)
{
    if (user.IsEmpty()) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return messageDB->GetMessagesWithUser(user, keepUnread); });
}

Message* MessageModel::GetLastMessageWithUser(const String& user)
{
    if (user.IsEmpty()) return nullptr;
    return dbSyncLock.Run<Message*>(nullptr, [&] { return messageDB->GetLastMessageWithUser(user); });
}

bool MessageModel::IsChatPresentWithUser(const String& user)
{
    if (user.IsEmpty()) return false;
    return dbSyncLock.Run(false, [&] { return messageDB->IsChatPresentWithUser(user); });
}

void MessageModel::DeleteChatsWithUser(const String& user)
{
    if (user.IsEmpty()) return;
    dbSyncLock.Do([&] { messageDB->DeleteChatsWithUser(user); });
}

void MessageModel::DeleteMessageByMessageId(int id)
{
    dbSyncLock.Do([&] { messageDB->DeleteMessage(id); });
}

ArrayList* MessageModel::GetAllUserIds()
{
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return messageDB->GetAllUserIds(); });
}

bool MessageModel::DeleteDatabase() { return dbSyncLock.Run(false, [&] { return messageDB->DeleteDatabase(); }); }
