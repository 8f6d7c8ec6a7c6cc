#pragma once
// The 7 tables of the messenger's database: names, columns, the creation,
// insert and update statements, and the reads each table owns.

#include "DbRowBeans.h"
#include "DbTable.h"
#include "Qel/Base/Collection/ArrayList.h"

class DbTableBuddy : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_BUDDY; }
    String GetKeyField() override { return KEY_BUDDY_NO; }
    bool DBInsert(BuddyBean& bean);
    bool DBUpdate(BuddyBean& bean);

    static const String TABLE_NAME_BUDDY, KEY_BUDDY_NO, KEY_BUDDY_ID, KEY_NAME, KEY_STATUS_MSG, KEY_FAVORITE_FLAG,
        KEY_FRIEND_STATUS, KEY_PROFILE_PATH, KEY_BIRTHDAY, KEY_EMAIL, KEY_RANK, KEY_UPDATE_TIME, KEY_PHONE_NUMBER,
        KEY_GRADE, KEY_EMAIL_ACCOUNT, KEY_RELATION_HIDE_FLAG, KEY_UPDATE_STATUS, KEY_KNOWN_PHONENUMBER_FLAG,
        KEY_PHONENUMBER_SHOW_FLAG;
    static const String TABLE_CREATE_BUDDY, INSERT_BUDDY_TABLE, UPDATE_BUDDY_TABLE;
};

class DbTableBuddyRelation : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_BUDDY_RELATION; }
    String GetKeyField() override { return KEY_BUDDY_NO; }
    bool DBInsert(BuddyRelationBean& bean);

    static const String TABLE_NAME_BUDDY_RELATION, KEY_BUDDY_NO, KEY_COUNT_SENT_TOTAL, KEY_COUNT_RECEIVED_TOTAL,
        KEY_RELATION_POINT_TOTAL, KEY_RANK, KEY_LAST_RANK, KEY_GRADE;
    static const String TABLE_CREATE_BUDDY_RELATION, INSERT_TABLE_BUDDY_RELATION;
};

class DbTableChatMessage : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_CHAT_MESSAGE; }
    String GetKeyField() override { return KEY_MSG_NO; }
    bool DBInsert(ChatMessageBean& bean);
    bool DBUpdate(ChatMessageBean& bean);

    static const String TABLE_NAME_CHAT_MESSAGE, KEY_MSG_NO, KEY_CHAT_NO, KEY_BUDDY_NO, KEY_BUDDY_ID, KEY_TYPE,
        KEY_REGISTER_DATE, KEY_MESSAGE, KEY_MEDIA_PATH, KEY_MEDIA_TYPE, KEY_TRANSLATED, KEY_UNANSWERED_COUNT,
        KEY_STATUS, KEY_MSG_ID, KEY_RECEIVED_FLAG, KEY_READ_FLAG, KEY_INBOX_MSGTID, KEY_THUMB_PATH;
    static const String TABLE_CREATE_CHAT_MESSAGE, INSERT_CHAT_MESSAGE_TABLE, UPDATE_CHAT_MESSAGE_TABLE;

private:
    void BindColumns(class DbKipStatement& statement, ChatMessageBean& bean);
};

class DbTableChatSession : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_CHAT_SESSION; }
    String GetKeyField() override { return KEY_CHAT_NO; }
    bool DBInsert(ChatSessionBean& bean);
    bool DBUpdate(ChatSessionBean& bean);

    static const String TABLE_NAME_CHAT_SESSION, KEY_CHAT_NO, KEY_CHAT_TYPE, KEY_TITLE, KEY_BUDDY_NO,
        KEY_PARTICIPANTS, KEY_UNREAD_COUNT, KEY_LAST_MESSAGE, KEY_LAST_TIME, KEY_LANG_FROM, KEY_LANG_TO,
        KEY_SESSION_ID, KEY_TRANSLATE_ONOFF, KEY_SERVER_IP, KEY_SERVER_PORT, KEY_TITLE_EDIT_FLAG,
        KEY_NEED_UPDATE_PARTICIPANTS_FLAG, KEY_TEMP_MESSAGE, KEY_LAST_BUDDY_NO;
    static const String TABLE_CREATE_CHAT_SESSION, INSERT_CHATSESSION_TABLE, UPDATE_CHATSESSION_TABLE;

private:
    void BindColumns(class DbKipStatement& statement, ChatSessionBean& bean);
};

class DbTableGroup : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_GROUP; }
    String GetKeyField() override { return KEY_GROUP_NO; }
    bool DBInsert(GroupBean& bean);

    static const String TABLE_NAME_GROUP, KEY_GROUP_NO, KEY_GROUP_NAME, KEY_ORDER, KEY_COUNT, KEY_NULLGROUP_FLAG,
        KEY_INITGROUP_FLAG;
    static const String TABLE_CREATE_GROUP, INSERT_TABLE_GROUP;
};

class DbTableGroupRelation : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME; }
    String GetKeyField() override { return KEY_GROUP_NO; }
    bool DBInsert(GroupRelationBean& bean);
    // The members of a group as new Integers; null for none or a failure.
    Qel::Base::Collection::ArrayList* GetBuddyList(int groupNO);

    static const String TABLE_NAME, KEY_GROUP_NO, KEY_BUDDY_NO;
    static const String TABLE_CREATE_GROUP_RELATION, INSERT_TABLE_GROUP_RELATION;
};

class DbTableRelationDay : public DbTable {
public:
    String GetTableName() override { return TABLE_NAME_RELATION_DAY; }
    String GetKeyField() override { return KEY_BUDDY_NO; }
    bool DBInsert(RelationDayBean& bean);
    bool DBDelete(int buddyNO);
    // The ranking over the 7 days up to today (window 0) or up to yesterday
    // (window 1) as new GenerateRankInfo rows; null for none or a failure.
    Qel::Base::Collection::ArrayList* GetRankAndCount(int window);

    static const String TABLE_NAME_RELATION_DAY, KEY_BUDDY_NO, KEY_DATE, KEY_COUNT_SENT, KEY_COUNT_RECEIVED,
        KEY_RELATION_POINT, KEY_DAYS_AGO, KEY_TODAY_FLAG;
    static const String TABLE_CREATE_RELATION_DAY, INSERT_TABLE_RELATION_DAY;
};
