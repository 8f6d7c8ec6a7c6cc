#pragma once
// The open chat room as its forms hold it: the chat's number and type, the
// rows of its message list and the chat's summary from the store.

#include "ChatInfoBeans.h"

class ChatRoomInfo {
public:
    ChatRoomInfo() = default;
    virtual ~ChatRoomInfo() { delete roomBean; }
    ChatRoomInfo(const ChatRoomInfo&) = delete;
    ChatRoomInfo& operator=(const ChatRoomInfo&) = delete;

    int chatNo = 0;
    int chatType = 0;   // 0 one-to-one, 1 group, 2 broadcast
    int itemCount = 0;
    ChatRoomInfoBean* roomBean = nullptr;   // owned
};
