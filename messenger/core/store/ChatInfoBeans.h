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
