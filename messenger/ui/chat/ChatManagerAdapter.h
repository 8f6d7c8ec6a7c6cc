#pragma once
// The chat room's thin front to its chat-server client: it owns the client
// from ChatManagerInitialize to ChatManagerUninitialize and forwards the
// room's operations. Without a client every operation answers -1 (or does
// nothing), so that a room whose client could not be made adds nothing.
// Main thread only.

#include "Qel/Base/String.h"

class ChatManager;

class ChatManagerAdapter {
public:
    ChatManagerAdapter() = default;
    virtual ~ChatManagerAdapter();
    ChatManagerAdapter(const ChatManagerAdapter&) = delete;
    ChatManagerAdapter& operator=(const ChatManagerAdapter&) = delete;

    // Makes the client for the listener (the room form, as a control); a
    // non-zero answer of the client's own start leaves no client.
    int ChatManagerInitialize(void* listener);
    void ChatManagerUninitialize();
    int MakeChatRoom(const Qel::Base::String& participants, int chatType);
    int EnterChatRoom(int chatNo, int unreadCount, bool checkInvalidUser);
    // resendMsgNo 0 sends anew; another number resends that message.
    // keptMsgId: a new message that sends an earlier one again with its id.
    int SendTextMessage(int chatNo, int resendMsgNo, const Qel::Base::String& text, long long keptMsgId = 0);
    int SendGpsTagMessage(int chatNo, int resendMsgNo, const Qel::Base::String& location, long long keptMsgId = 0);
    int SendMediaMessage(int chatNo, int msgNo, int mediaType, const Qel::Base::String& url,
                         const Qel::Base::String& fileName, const Qel::Base::String& contentType, bool resend);
    void ExitChatRoom(int chatNo, int chatType);
    int InviteChatBuddy(int chatNo, const Qel::Base::String& buddyNos);
    void SetNotifyStatus(bool foreground);
    ChatManager* GetChatManager() const { return __pChatManager; }

private:
    ChatManager* __pChatManager = nullptr;   // owned
};
