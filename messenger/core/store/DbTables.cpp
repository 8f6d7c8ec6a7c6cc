#include "DbTables.h"

#include <memory>

#include "DbKipStatement.h"
#include "Qel/Base/Integer.h"

using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::ElementOwnership;

// ---- BUDDY ----
const String DbTableBuddy::TABLE_NAME_BUDDY("BUDDY");
const String DbTableBuddy::KEY_BUDDY_NO("buddyNO");
const String DbTableBuddy::KEY_BUDDY_ID("buddyID");
const String DbTableBuddy::KEY_NAME("name");
const String DbTableBuddy::KEY_STATUS_MSG("statusMsg");
const String DbTableBuddy::KEY_FAVORITE_FLAG("favoriteFlag");
const String DbTableBuddy::KEY_FRIEND_STATUS("friendStatus");
const String DbTableBuddy::KEY_PROFILE_PATH("profilePath");
const String DbTableBuddy::KEY_BIRTHDAY("birthday");
const String DbTableBuddy::KEY_EMAIL("email");
const String DbTableBuddy::KEY_RANK("rank");
const String DbTableBuddy::KEY_UPDATE_TIME("updateTime");
const String DbTableBuddy::KEY_PHONE_NUMBER("phoneNumber");
const String DbTableBuddy::KEY_GRADE("grade");
const String DbTableBuddy::KEY_EMAIL_ACCOUNT("emailAccount");
const String DbTableBuddy::KEY_RELATION_HIDE_FLAG("relationHideFlag");
const String DbTableBuddy::KEY_UPDATE_STATUS("updateStatus");
const String DbTableBuddy::KEY_KNOWN_PHONENUMBER_FLAG("knownPhoneNumberFlag");
const String DbTableBuddy::KEY_PHONENUMBER_SHOW_FLAG("phoneNumberShowFlag");
const String DbTableBuddy::TABLE_CREATE_BUDDY(
    "CREATE TABLE IF NOT EXISTS BUDDY (buddyNO integer primary key autoincrement, buddyID VARCHAR(16), name "
    "VARCHAR(80), statusMsg VARCHAR(80), favoriteFlag CHAR(1) Not Null DEFAULT 'N', friendStatus CHAR(1) Not Null "
    "DEFAULT 'F', profilePath text, birthday VARCHAR(16), email text, rank integer DEFAULT 0, updateTime DATETIME, "
    "phoneNumber VARCHAR(16), grade integer, emailAccount text, relationHideFlag CHAR(1), updateStatus CHAR(1), "
    "knownPhoneNumberFlag CHAR(1), phoneNumberShowFlag CHAR(1) );");
const String DbTableBuddy::INSERT_BUDDY_TABLE(
    "INSERT INTO BUDDY (buddyID, name, statusMsg, favoriteFlag, friendStatus, profilePath, birthday, email, rank, "
    "updateTime, phoneNumber, grade, emailAccount, relationHideFlag, updateStatus, knownPhoneNumberFlag, "
    "phoneNumberShowFlag)  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
const String DbTableBuddy::UPDATE_BUDDY_TABLE(
    "UPDATE BUDDY SET buddyID = ?, name = ?, statusMsg = ?, favoriteFlag = ?, friendStatus = ?, profilePath = ?, "
    "birthday = ?, email = ?, rank = ?, updateTime = ?, phoneNumber = ?, grade = ?, emailAccount = ?, "
    "relationHideFlag = ?, updateStatus = ?, knownPhoneNumberFlag = ?, phoneNumberShowFlag = ? WHERE buddyNO = ?");

namespace {
void BindBuddy(DbKipStatement& s, BuddyBean& b) {
    s.Bind(b.buddyID);
    s.Bind(b.name);
    s.Bind(b.statusMsg);
    s.Bind(b.favoriteFlag);
    s.Bind(b.friendStatus);
    s.Bind(b.profilePath);
    s.Bind(b.birthday);
    s.Bind(b.email);
    s.Bind(b.rank);
    s.Bind(b.updateTime);
    s.Bind(b.phoneNumber);
    s.Bind(b.grade);
    s.Bind(b.emailAccount);
    s.Bind(b.relationHideFlag);
    s.Bind(b.updateStatus);
    s.Bind(b.knownPhoneNumberFlag);
    s.Bind(b.phoneNumberShowFlag);
}
}  // namespace

bool DbTableBuddy::DBInsert(BuddyBean& bean) {
    DbKipStatement statement(adapter);
    statement.SetSql(INSERT_BUDDY_TABLE);
    BindBuddy(statement, bean);
    return statement.ExecuteSqlNoReturn();
}

bool DbTableBuddy::DBUpdate(BuddyBean& bean) {
    DbKipStatement statement(adapter);
    statement.SetSql(UPDATE_BUDDY_TABLE);
    BindBuddy(statement, bean);
    statement.Bind(bean.buddyNO);
    return statement.ExecuteSqlNoReturn();
}

// ---- BUDDY_RELATIONSHIP ----
const String DbTableBuddyRelation::TABLE_NAME_BUDDY_RELATION("BUDDY_RELATIONSHIP");
const String DbTableBuddyRelation::KEY_BUDDY_NO("buddyNO");
const String DbTableBuddyRelation::KEY_COUNT_SENT_TOTAL("countSentTotal");
const String DbTableBuddyRelation::KEY_COUNT_RECEIVED_TOTAL("countReceivedTotal");
const String DbTableBuddyRelation::KEY_RELATION_POINT_TOTAL("relationPointTotal");
const String DbTableBuddyRelation::KEY_RANK("rank");
const String DbTableBuddyRelation::KEY_LAST_RANK("lastRank");
const String DbTableBuddyRelation::KEY_GRADE("grade");
const String DbTableBuddyRelation::TABLE_CREATE_BUDDY_RELATION(
    "CREATE TABLE IF NOT EXISTS BUDDY_RELATIONSHIP (buddyNO integer NOT NULL, countSentTotal integer, "
    "countReceivedTotal integer, relationPointTotal integer, rank integer, lastRank integer, grade integer );");
const String DbTableBuddyRelation::INSERT_TABLE_BUDDY_RELATION(
    "INSERT INTO BUDDY_RELATIONSHIP (buddyNO, countSentTotal, countReceivedTotal, relationPointTotal, rank, "
    "lastRank, grade)  VALUES (?, ?, ?, ?, ?, ?, ?); ");

bool DbTableBuddyRelation::DBInsert(BuddyRelationBean& b) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_TABLE_BUDDY_RELATION);
    for (int v : {b.buddyNO, b.countSentTotal, b.countReceivedTotal, b.relationPointTotal, b.rank, b.lastRank,
                  b.grade}) {
        s.Bind(v);
    }
    return s.ExecuteSqlNoReturn();
}

// ---- CHAT_MESSAGE ----
const String DbTableChatMessage::TABLE_NAME_CHAT_MESSAGE("CHAT_MESSAGE");
const String DbTableChatMessage::KEY_MSG_NO("chatMsgNO");
const String DbTableChatMessage::KEY_CHAT_NO("chatNO");
const String DbTableChatMessage::KEY_BUDDY_NO("buddyNO");
const String DbTableChatMessage::KEY_BUDDY_ID("buddyID");
const String DbTableChatMessage::KEY_TYPE("msgType");
const String DbTableChatMessage::KEY_REGISTER_DATE("regDate");
const String DbTableChatMessage::KEY_MESSAGE("message");
const String DbTableChatMessage::KEY_MEDIA_PATH("mediaPath");
const String DbTableChatMessage::KEY_MEDIA_TYPE("mediaType");
const String DbTableChatMessage::KEY_TRANSLATED("translated");
const String DbTableChatMessage::KEY_UNANSWERED_COUNT("unansweredCount");
const String DbTableChatMessage::KEY_STATUS("status");
const String DbTableChatMessage::KEY_MSG_ID("msgID");
const String DbTableChatMessage::KEY_RECEIVED_FLAG("receivedFlag");
const String DbTableChatMessage::KEY_READ_FLAG("readFlag");
const String DbTableChatMessage::KEY_INBOX_MSGTID("inboxMsgtid");
const String DbTableChatMessage::KEY_THUMB_PATH("thumbPath");
const String DbTableChatMessage::TABLE_CREATE_CHAT_MESSAGE(
    "CREATE TABLE IF NOT EXISTS CHAT_MESSAGE (chatMsgNO integer primary key autoincrement, chatNO integer NOT NULL, "
    "buddyNO integer, buddyID VARCHAR(16), msgType CHAR(1) NOT NULL, regDate DATETIME NOT NULL, message TEXT, "
    "mediaPath TEXT, mediaType CHAR(1), translated TEXT, unansweredCount integer, status CHAR(1), msgID integer, "
    "receivedFlag CHAR(1), readFlag CHAR(1), inboxMsgtid VARCHAR(64), thumbPath TEXT, UNIQUE(chatMsgNO));");
const String DbTableChatMessage::INSERT_CHAT_MESSAGE_TABLE(
    "INSERT INTO CHAT_MESSAGE (chatNO, buddyNO, buddyID, msgType, regDate, message, mediaPath, mediaType, "
    "translated, unansweredCount, status, msgID, receivedFlag, readFlag, inboxMsgtid, thumbPath) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?); ");
const String DbTableChatMessage::UPDATE_CHAT_MESSAGE_TABLE(
    "UPDATE CHAT_MESSAGE SET chatNO = ?, buddyNO = ?, buddyID = ?, msgType = ?, regDate = ?, message = ?, "
    "mediaPath = ?, mediaType = ?, translated = ?, unansweredCount = ?, status = ?, msgID = ?, receivedFlag = ?, "
    "readFlag = ?, inboxMsgtid = ?, thumbPath = ? WHERE chatMsgNO = ? ");

void DbTableChatMessage::BindColumns(DbKipStatement& s, ChatMessageBean& b) {
    s.Bind(b.chatNO);
    s.Bind(b.buddyNO);
    s.Bind(b.buddyID);
    s.Bind(b.msgType);
    s.Bind(b.regDate);
    s.Bind(b.message);
    s.Bind(b.mediaPath);
    s.Bind(b.mediaType);
    s.Bind(b.translated);
    s.Bind(b.unansweredCount);
    s.Bind(b.status);
    s.Bind(b.msgID);
    s.Bind(b.receivedFlag);
    s.Bind(b.readFlag);
    s.Bind(b.inboxMsgtid);
    s.Bind(b.thumbPath);
}

bool DbTableChatMessage::DBInsert(ChatMessageBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_CHAT_MESSAGE_TABLE);
    BindColumns(s, bean);
    return s.ExecuteSqlNoReturn();
}

bool DbTableChatMessage::DBUpdate(ChatMessageBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(UPDATE_CHAT_MESSAGE_TABLE);
    BindColumns(s, bean);
    s.Bind(bean.chatMsgNO);
    return s.ExecuteSqlNoReturn();
}

// ---- CHAT_SESSION ----
const String DbTableChatSession::TABLE_NAME_CHAT_SESSION("CHAT_SESSION");
const String DbTableChatSession::KEY_CHAT_NO("chatNO");
const String DbTableChatSession::KEY_CHAT_TYPE("chatType");
const String DbTableChatSession::KEY_TITLE("title");
const String DbTableChatSession::KEY_BUDDY_NO("buddyNO");
const String DbTableChatSession::KEY_PARTICIPANTS("participants");
const String DbTableChatSession::KEY_UNREAD_COUNT("unreadCount");
const String DbTableChatSession::KEY_LAST_MESSAGE("lastMessage");
const String DbTableChatSession::KEY_LAST_TIME("lastTime");
const String DbTableChatSession::KEY_LANG_FROM("langFrom");
const String DbTableChatSession::KEY_LANG_TO("langTo");
const String DbTableChatSession::KEY_SESSION_ID("sessionID");
const String DbTableChatSession::KEY_TRANSLATE_ONOFF("translateOnOff");
const String DbTableChatSession::KEY_SERVER_IP("serverIP");
const String DbTableChatSession::KEY_SERVER_PORT("serverPort");
const String DbTableChatSession::KEY_TITLE_EDIT_FLAG("titleEditFlag");
const String DbTableChatSession::KEY_NEED_UPDATE_PARTICIPANTS_FLAG("needUpdateParticipantsFlag");
const String DbTableChatSession::KEY_TEMP_MESSAGE("tempMessage");
const String DbTableChatSession::KEY_LAST_BUDDY_NO("lastBuddyNO");
const String DbTableChatSession::TABLE_CREATE_CHAT_SESSION(
    "CREATE TABLE IF NOT EXISTS CHAT_SESSION (chatNO integer primary key autoincrement, chatType CHAR(1), title "
    "VARCHAR(40), buddyNO integer, participants text, unreadCount integer, lastMessage text, lastTime DATETIME , "
    "langFrom text, langTo text, sessionID VARCHAR(40), translateOnOff CHAR(1), serverIP VARCHAR(15), serverPort "
    "integer, titleEditFlag CHAR(1), needUpdateParticipantsFlag CHAR(1), tempMessage TEXT, lastBuddyNO integer, "
    "UNIQUE(chatNO));");
const String DbTableChatSession::INSERT_CHATSESSION_TABLE(
    "INSERT INTO CHAT_SESSION (chatType, title, buddyNO, participants, unreadCount, lastMessage, lastTime, "
    "langFrom, langTo, sessionID, translateOnOff, serverIP, serverPort, titleEditFlag, needUpdateParticipantsFlag, "
    "tempMessage, lastBuddyNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
const String DbTableChatSession::UPDATE_CHATSESSION_TABLE(
    "UPDATE CHAT_SESSION SET chatType = ?, title = ?, buddyNO = ?, participants = ?, unreadCount = ?, lastMessage "
    "= ?, lastTime = ?, langFrom = ?, langTo = ?, sessionID = ?, translateOnOff = ?, serverIP = ?, serverPort = ?, "
    "titleEditFlag = ?, needUpdateParticipantsFlag = ?, tempMessage = ?, lastBuddyNO = ? WHERE chatNO = ?");

void DbTableChatSession::BindColumns(DbKipStatement& s, ChatSessionBean& b) {
    s.Bind(b.chatType);
    s.Bind(b.title);
    s.Bind(b.buddyNO);
    s.Bind(b.participants);
    s.Bind(b.unreadCount);
    s.Bind(b.lastMessage);
    s.Bind(b.lastTime);
    s.Bind(b.langFrom);
    s.Bind(b.langTo);
    s.Bind(b.sessionID);
    s.Bind(b.translateOnOff);
    s.Bind(b.serverIP);
    s.Bind(b.serverPort);
    s.Bind(b.titleEditFlag);
    s.Bind(b.needUpdateParticipantsFlag);
    s.Bind(b.tempMessage);
    s.Bind(b.lastBuddyNO);
}

bool DbTableChatSession::DBInsert(ChatSessionBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_CHATSESSION_TABLE);
    BindColumns(s, bean);
    return s.ExecuteSqlNoReturn();
}

bool DbTableChatSession::DBUpdate(ChatSessionBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(UPDATE_CHATSESSION_TABLE);
    BindColumns(s, bean);
    s.Bind(bean.chatNO);
    return s.ExecuteSqlNoReturn();
}

// ---- BUDDY_GROUP ----
const String DbTableGroup::TABLE_NAME_GROUP("BUDDY_GROUP");
const String DbTableGroup::KEY_GROUP_NO("groupNO");
const String DbTableGroup::KEY_GROUP_NAME("name");
const String DbTableGroup::KEY_ORDER("dispOrder");
const String DbTableGroup::KEY_COUNT("count");
const String DbTableGroup::KEY_NULLGROUP_FLAG("nullGroupFlag");
const String DbTableGroup::KEY_INITGROUP_FLAG("initGroupFlag");
const String DbTableGroup::TABLE_CREATE_GROUP(
    "CREATE TABLE IF NOT EXISTS BUDDY_GROUP (groupNO integer primary key autoincrement, name VARCHAR(80) NOT NULL, "
    "dispOrder integer, count integer, nullGroupFlag CHAR(1), initGroupFlag CHAR(1) );");
const String DbTableGroup::INSERT_TABLE_GROUP(
    "INSERT INTO BUDDY_GROUP (name, dispOrder, count, nullGroupFlag, initGroupFlag)  VALUES (?, ?, ?, ?, ?); ");

bool DbTableGroup::DBInsert(GroupBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_TABLE_GROUP);
    s.Bind(bean.name);
    s.Bind(bean.dispOrder);
    s.Bind(bean.count);
    s.Bind(bean.nullGroupFlag ? 'Y' : 'N');
    s.Bind(bean.initGroupFlag ? 'Y' : 'N');
    return s.ExecuteSqlNoReturn();
}

// ---- BUDDY_GROUP_RELATION ----
const String DbTableGroupRelation::TABLE_NAME("BUDDY_GROUP_RELATION");
const String DbTableGroupRelation::KEY_GROUP_NO("groupNO");
const String DbTableGroupRelation::KEY_BUDDY_NO("buddyNO");
const String DbTableGroupRelation::TABLE_CREATE_GROUP_RELATION(
    "CREATE TABLE IF NOT EXISTS BUDDY_GROUP_RELATION (groupNO integer NOT NULL, buddyNO integer NOT NULL );");
const String DbTableGroupRelation::INSERT_TABLE_GROUP_RELATION(
    "INSERT INTO BUDDY_GROUP_RELATION (groupNO, buddyNO)  VALUES (?, ?); ");

bool DbTableGroupRelation::DBInsert(GroupRelationBean& bean) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_TABLE_GROUP_RELATION);
    s.Bind(bean.groupNO);
    s.Bind(bean.buddyNO);
    return s.ExecuteSqlNoReturn();
}

ArrayList* DbTableGroupRelation::GetBuddyList(int groupNO) {
    DbKipStatement s(adapter);
    s.SetSql(String("SELECT ") + KEY_BUDDY_NO + String(" FROM ") + TABLE_NAME + String(" WHERE ") + KEY_GROUP_NO +
             String(" = ? "));
    s.Bind(groupNO);
    std::unique_ptr<Qel::Io::DbEnumerator> rows(s.ExecuteSqlWithReturn());
    if (!rows) return nullptr;
    std::unique_ptr<ArrayList> list;
    while (rows->MoveNext() == E_SUCCESS) {
        int buddyNO = 0;
        if (rows->GetIntAt(0, buddyNO) != E_SUCCESS) {
            if (list) list->RemoveAll(true);
            return nullptr;
        }
        if (!list) {
            list = std::make_unique<ArrayList>(ElementOwnership::NotOwned);
            list->Construct(10);
        }
        list->Add(new Qel::Base::Integer(buddyNO));
    }
    return list.release();
}

// ---- RELATIONSHIP_HISTORY ----
const String DbTableRelationDay::TABLE_NAME_RELATION_DAY("RELATIONSHIP_HISTORY");
const String DbTableRelationDay::KEY_BUDDY_NO("buddyNO");
const String DbTableRelationDay::KEY_DATE("date");
const String DbTableRelationDay::KEY_COUNT_SENT("countSent");
const String DbTableRelationDay::KEY_COUNT_RECEIVED("countReceived");
const String DbTableRelationDay::KEY_RELATION_POINT("relationPoint");
const String DbTableRelationDay::KEY_DAYS_AGO("daysAgo");
const String DbTableRelationDay::KEY_TODAY_FLAG("todayFlag");
const String DbTableRelationDay::TABLE_CREATE_RELATION_DAY(
    "CREATE TABLE IF NOT EXISTS RELATIONSHIP_HISTORY (buddyNO integer NOT NULL, date DATETIME NOT NULL, countSent "
    "integer, countReceived integer, relationPoint integer, daysAgo integer NOT NULL, todayFlag char(1) );");
const String DbTableRelationDay::INSERT_TABLE_RELATION_DAY(
    "INSERT INTO RELATIONSHIP_HISTORY (buddyNO, date, countSent, countReceived, relationPoint, daysAgo, todayFlag)  "
    "VALUES (?, ?, ?, ?, ?, ?, ?); ");

bool DbTableRelationDay::DBInsert(RelationDayBean& b) {
    DbKipStatement s(adapter);
    s.SetSql(INSERT_TABLE_RELATION_DAY);
    s.Bind(b.buddyNO);
    s.Bind(b.date);
    s.Bind(b.countSent);
    s.Bind(b.countReceived);
    s.Bind(b.relationPoint);
    s.Bind(b.daysAgo);
    s.Bind(b.todayFlag);
    return s.ExecuteSqlNoReturn();
}

bool DbTableRelationDay::DBDelete(int buddyNO) {
    DbKipStatement s(adapter);
    s.SetSql(String("DELETE FROM ") + TABLE_NAME_RELATION_DAY + String(" WHERE ") + KEY_BUDDY_NO + String(" = ? "));
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn();
}

ArrayList* DbTableRelationDay::GetRankAndCount(int window) {
    const char* range = nullptr;
    if (window == 0) range = "r.daysAgo >= 0 AND r.daysAgo <= 6";
    if (window == 1) range = "r.daysAgo >= 1 AND r.daysAgo <= 7";
    if (!range) return nullptr;
    DbKipStatement s(adapter);
    s.SetSql(String("SELECT r.buddyNO, sum(r.countSent), sum(r.countReceived), sum(r.relationPoint) FROM "
                    "RELATIONSHIP_HISTORY r, BUDDY b WHERE ") +
             String(range) +
             String(" AND r.buddyNO = b.buddyNO AND b.relationHideFlag = 'N' AND b.friendStatus = 'F' GROUP BY "
                    "r.buddyNO ORDER BY sum(r.relationPoint) desc, sum(r.countReceived) desc "));
    std::unique_ptr<Qel::Io::DbEnumerator> rows(s.ExecuteSqlWithReturn());
    if (!rows) return nullptr;
    auto list = std::make_unique<ArrayList>(ElementOwnership::NotOwned);
    list->Construct(10);
    int counter = 0;
    while (rows->MoveNext() == E_SUCCESS) {
        auto info = std::make_unique<GenerateRankInfo>();
        if (rows->GetIntAt(0, info->buddyNO) != E_SUCCESS || rows->GetIntAt(1, info->sentSum) != E_SUCCESS ||
            rows->GetIntAt(2, info->receivedSum) != E_SUCCESS || rows->GetIntAt(3, info->pointSum) != E_SUCCESS) {
            list->RemoveAll(true);
            return nullptr;
        }
        info->rank = ++counter;
        list->Add(info.release());
    }
    return list.release();
}
