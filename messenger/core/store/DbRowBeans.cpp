#include "DbRowBeans.h"

#include "DbTables.h"

BuddyBean::BuddyBean() { updateTime.SetValue(1900, 1, 1); }

BuddyBean::BuddyBean(int buddyNO, const String& buddyID, const String& name, const String& statusMsg,
                     char favoriteFlag, char friendStatus, const String& profilePath, const String& birthday,
                     const String& email, int rank, const DateTime& updateTime, const String& phoneNumber, int grade,
                     const String& emailAccount, char relationHideFlag, char updateStatus, char knownPhoneNumberFlag,
                     char phoneNumberShowFlag)
    : buddyNO(buddyNO), buddyID(buddyID), name(name), statusMsg(statusMsg), favoriteFlag(favoriteFlag),
      friendStatus(friendStatus), profilePath(profilePath), birthday(birthday), email(email), rank(rank),
      updateTime(updateTime), phoneNumber(phoneNumber), grade(grade), emailAccount(emailAccount),
      relationHideFlag(relationHideFlag), updateStatus(updateStatus), knownPhoneNumberFlag(knownPhoneNumberFlag),
      phoneNumberShowFlag(phoneNumberShowFlag) {}

void BuddyBean::SetInsertItem(BuddyBean& bean) { DbTableBuddy().DBInsert(bean); }
void BuddyBean::SetUpdateItem(BuddyBean& bean) { DbTableBuddy().DBUpdate(bean); }
void BuddyRelationBean::SetBuddyRelationItem(BuddyRelationBean& bean) { DbTableBuddyRelation().DBInsert(bean); }

ChatMessageBean::ChatMessageBean(int chatMsgNO, int chatNO, int buddyNO, const String& buddyID, char msgType,
                                 const DateTime& regDate, const String& message, const String& mediaPath,
                                 char mediaType, const String& translated, int unansweredCount, char status,
                                 long long msgID, char receivedFlag, char readFlag, const String& inboxMsgtid,
                                 const String& thumbPath)
    : chatMsgNO(chatMsgNO), chatNO(chatNO), buddyNO(buddyNO), buddyID(buddyID), msgType(msgType), regDate(regDate),
      message(message), mediaPath(mediaPath), mediaType(mediaType), translated(translated),
      unansweredCount(unansweredCount), status(status), msgID(msgID), receivedFlag(receivedFlag), readFlag(readFlag),
      inboxMsgtid(inboxMsgtid), thumbPath(thumbPath) {}

void ChatMessageBean::SetInsertItem(ChatMessageBean& bean) { DbTableChatMessage().DBInsert(bean); }
void ChatMessageBean::SetUpdateItem(ChatMessageBean& bean) { DbTableChatMessage().DBUpdate(bean); }

ChatSessionBean::ChatSessionBean(int chatNO, char chatType, const String& title, int buddyNO,
                                 const String& participants, int unreadCount, const String& lastMessage,
                                 const DateTime& lastTime, const String& langFrom, const String& langTo,
                                 const String& sessionID, char translateOnOff, const String& serverIP, int serverPort,
                                 char titleEditFlag, char needUpdateParticipantsFlag, const String& tempMessage,
                                 int lastBuddyNO)
    : chatNO(chatNO), chatType(chatType), title(title), buddyNO(buddyNO), participants(participants),
      unreadCount(unreadCount), lastMessage(lastMessage), lastTime(lastTime), langFrom(langFrom), langTo(langTo),
      sessionID(sessionID), translateOnOff(translateOnOff), serverIP(serverIP), serverPort(serverPort),
      titleEditFlag(titleEditFlag), needUpdateParticipantsFlag(needUpdateParticipantsFlag),
      tempMessage(tempMessage), lastBuddyNO(lastBuddyNO) {}

void ChatSessionBean::SetInsertItem(ChatSessionBean& bean) { DbTableChatSession().DBInsert(bean); }
void ChatSessionBean::SetUpdateItem(ChatSessionBean& bean) { DbTableChatSession().DBUpdate(bean); }
void GroupBean::SetGroupItem(GroupBean& bean) { DbTableGroup().DBInsert(bean); }
void GroupRelationBean::SetGroupRelationItem(GroupRelationBean& bean) { DbTableGroupRelation().DBInsert(bean); }
