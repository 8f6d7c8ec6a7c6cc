#pragma once
// Row beans: one row of a table for an insert or an update. Fields bear the
// column names in column order. The static Set... operations run the
// table's insert or update and drop its result (the last result tells).

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

using Qel::Base::DateTime;
using Qel::Base::String;

class BuddyBean : public Qel::Base::Object {
public:
    BuddyBean();
    BuddyBean(int buddyNO, const String& buddyID, const String& name, const String& statusMsg, char favoriteFlag,
              char friendStatus, const String& profilePath, const String& birthday, const String& email, int rank,
              const DateTime& updateTime, const String& phoneNumber, int grade, const String& emailAccount,
              char relationHideFlag, char updateStatus, char knownPhoneNumberFlag, char phoneNumberShowFlag);
    ~BuddyBean() override = default;
    static void SetInsertItem(BuddyBean& bean);
    static void SetUpdateItem(BuddyBean& bean);

    int buddyNO = 0;
    String buddyID, name, statusMsg;
    char favoriteFlag = 0, friendStatus = 0;
    String profilePath, birthday, email;
    int rank = 0;
    DateTime updateTime;
    String phoneNumber;
    int grade = 0;
    String emailAccount;
    char relationHideFlag = 0, updateStatus = 0, knownPhoneNumberFlag = 0, phoneNumberShowFlag = 0;
};

class BuddyRelationBean {
public:
    virtual ~BuddyRelationBean() = default;
    static void SetBuddyRelationItem(BuddyRelationBean& bean);
    int buddyNO = 0, countSentTotal = 0, countReceivedTotal = 0, relationPointTotal = 0, rank = 0, lastRank = 0,
        grade = 0;
};

class ChatMessageBean : public Qel::Base::Object {
public:
    ChatMessageBean() = default;
    ChatMessageBean(int chatMsgNO, int chatNO, int buddyNO, const String& buddyID, char msgType,
                    const DateTime& regDate, const String& message, const String& mediaPath, char mediaType,
                    const String& translated, int unansweredCount, char status, long long msgID, char receivedFlag,
                    char readFlag, const String& inboxMsgtid, const String& thumbPath);
    ~ChatMessageBean() override = default;
    static void SetInsertItem(ChatMessageBean& bean);
    static void SetUpdateItem(ChatMessageBean& bean);

    int chatMsgNO = 0, chatNO = 0, buddyNO = 0;
    String buddyID;
    char msgType = 0;
    DateTime regDate;
    String message, mediaPath;
    char mediaType = 0;
    String translated;
    int unansweredCount = 0;
    char status = 0;
    long long msgID = 0;
    char receivedFlag = 0, readFlag = 0;
    String inboxMsgtid, thumbPath;
};

class ChatSessionBean : public Qel::Base::Object {
public:
    ChatSessionBean() = default;
    ChatSessionBean(int chatNO, char chatType, const String& title, int buddyNO, const String& participants,
                    int unreadCount, const String& lastMessage, const DateTime& lastTime, const String& langFrom,
                    const String& langTo, const String& sessionID, char translateOnOff, const String& serverIP,
                    int serverPort, char titleEditFlag, char needUpdateParticipantsFlag, const String& tempMessage,
                    int lastBuddyNO);
    ~ChatSessionBean() override = default;
    static void SetInsertItem(ChatSessionBean& bean);
    static void SetUpdateItem(ChatSessionBean& bean);

    int chatNO = 0;
    char chatType = 0;
    String title;
    int buddyNO = 0;
    String participants;
    int unreadCount = 0;
    String lastMessage;
    DateTime lastTime;
    String langFrom, langTo, sessionID;
    char translateOnOff = 0;
    String serverIP;
    int serverPort = 0;
    char titleEditFlag = 0, needUpdateParticipantsFlag = 0;
    String tempMessage;
    int lastBuddyNO = 0;
};

class GroupBean {
public:
    virtual ~GroupBean() = default;
    static void SetGroupItem(GroupBean& bean);
    int groupNO = 0;
    String name;
    int dispOrder = 0, count = 0;
    bool nullGroupFlag = false, initGroupFlag = false;
};

class GroupRelationBean {
public:
    virtual ~GroupRelationBean() = default;
    static void SetGroupRelationItem(GroupRelationBean& bean);
    int groupNO = 0, buddyNO = 0;
};

// One buddy and day of message counting.
class RelationDayBean {
public:
    virtual ~RelationDayBean() = default;
    int buddyNO = 0;
    DateTime date;
    int countSent = 0, countReceived = 0, relationPoint = 0, daysAgo = 0;
    char todayFlag = 0;
};

// One buddy's sums over a ranking window, with its place.
class GenerateRankInfo : public Qel::Base::Object {
public:
    int buddyNO = 0, sentSum = 0, receivedSum = 0, pointSum = 0, rank = 0;
};
