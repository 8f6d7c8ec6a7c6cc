#pragma once
// Display records of the chat list (one room) and of a room (one message).

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class ChatListInfoBean : public Qel::Base::Object {
public:
    int chatNO = 0;
    int chatType = 0;
    Qel::Base::String title;
    int buddyNO = 0;
    Qel::Base::String profilePath;
    int participantCount = 0;
    int unreadCount = 0;
    Qel::Base::String lastMessage;
    Qel::Base::String lastTimeText;
    bool isBuddy = false;
    Qel::Base::String lastSenderName;
    bool hasLastSender = false;
    Qel::Base::DateTime lastTime;
};

class ChatMessageInfoBean : public Qel::Base::Object {
public:
    ChatMessageInfoBean() = default;
    ChatMessageInfoBean(const ChatMessageInfoBean&) = default;
    ChatMessageInfoBean& operator=(const ChatMessageInfoBean&) = default;
    ChatMessageInfoBean(ChatMessageInfoBean&&) = default;
    ChatMessageInfoBean& operator=(ChatMessageInfoBean&&) = default;

    int chatMsgNO = 0;
    int chatNO = 0;
    int buddyNO = 0;
    Qel::Base::String buddyName;
    Qel::Base::String profilePath;
    int msgType = 0;
    Qel::Base::String timeText;
    Qel::Base::DateTime regDate;
    Qel::Base::String message;
    Qel::Base::String mediaPath;
    int mediaType = 0;
    Qel::Base::String translated;
    int unansweredCount = 0;
    int status = 0;
    bool isReceived = false;
    bool isRead = false;
    Qel::Base::String thumbPath;
    bool isBuddy = false;
};

// The summary of one room for the chat room screen and the room menu.
class ChatRoomInfoBean : public Qel::Base::Object {
public:
    ChatRoomInfoBean() { lastTime.SetValue(1900, 1, 1); }

    Qel::Base::String title;          // the shown title
    bool titleEdited = false;         // the user set the title
    int chatType = 0;                 // 0 one-to-one, 1 group, 2 broadcast, -1 unknown
    Qel::Base::String participants;   // buddy numbers joined by ","
    int participantCount = 0;
    Qel::Base::String statusMessage;  // the other party's, one-to-one rooms only
    Qel::Base::String langFrom, langTo;
    bool translateOn = false;
    Qel::Base::DateTime lastTime;
    Qel::Base::String tempMessage;    // typed and not yet sent
    int unreadCount = 0;
};
