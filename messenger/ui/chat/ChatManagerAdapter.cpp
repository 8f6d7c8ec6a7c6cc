/*
 * Guards a single chat-server client and passes the room's calls on to it, so callers need no null
 * checks of their own. Initializing again first ends the client in use, and a failed start leaves
 * the adapter empty but ready for another try. For text and location messages the resend number
 * picks between two client calls, while media messages leave that choice to the client.
 */
#include "ChatManagerAdapter.h"

#include "ChatManager.h"

using Qel::Base::String;

ChatManagerAdapter::~ChatManagerAdapter() { ChatManagerUninitialize(); }

int ChatManagerAdapter::ChatManagerInitialize(void* listener) {
    ChatManagerUninitialize();
    __pChatManager = new ChatManager();
    int r = __pChatManager->Initialize(listener);
    // The client's own error code is still returned after the client is gone, so the caller learns
    // why the start failed.
    if (r != 0) {
        delete __pChatManager;
        __pChatManager = nullptr;
    }
    return r;
}

void ChatManagerAdapter::ChatManagerUninitialize() {
    if (__pChatManager == nullptr) return;
    // The client is shut down before it is deleted, and the pointer is cleared so that a second
    // call, such as the destructor's, does nothing.
    __pChatManager->Uninitialize();
    delete __pChatManager;
    __pChatManager = nullptr;
}

int ChatManagerAdapter::MakeChatRoom(const String& participants, int chatType) {
    return __pChatManager ? __pChatManager->MakeChatRoom(participants, chatType) : -1;
}

int ChatManagerAdapter::EnterChatRoom(int chatNo, int unreadCount, bool checkInvalidUser) {
    return __pChatManager ? __pChatManager->EnterChatRoom(chatNo, unreadCount, checkInvalidUser) : -1;
}

int ChatManagerAdapter::SendTextMessage(int chatNo, int resendMsgNo, const String& text, long long keptMsgId) {
    if (__pChatManager == nullptr) return -1;
    // A resendMsgNo of 17 resends message 17, and keptMsgId is then not passed on; it counts only
    // for a new message.
    return resendMsgNo == 0 ? __pChatManager->SendChatMessage(chatNo, text, keptMsgId)
                            : __pChatManager->ResendChatMessage(chatNo, resendMsgNo, text);
}

int ChatManagerAdapter::SendGpsTagMessage(int chatNo, int resendMsgNo, const String& location,
                                          long long keptMsgId) {
    if (__pChatManager == nullptr) return -1;
    return resendMsgNo == 0 ? __pChatManager->SendGeotagMessage(chatNo, location, keptMsgId)
                            : __pChatManager->ResendGeotagMessage(chatNo, resendMsgNo, location);
}

int ChatManagerAdapter::SendMediaMessage(int chatNo, int msgNo, int mediaType, const String& url,
                                         const String& fileName, const String& contentType, bool resend) {
    return __pChatManager
               ? __pChatManager->SendMediaMessage(chatNo, msgNo, mediaType, url, fileName, contentType, resend)
               : -1;
}

// Nothing is returned, so the caller cannot tell a missing client from a request that was made.
void ChatManagerAdapter::ExitChatRoom(int chatNo, int chatType) {
    if (__pChatManager) __pChatManager->ExitChatRoom(chatNo, chatType);
}

int ChatManagerAdapter::InviteChatBuddy(int chatNo, const String& buddyNos) {
    return __pChatManager ? __pChatManager->InviteChatBuddy(chatNo, buddyNos) : -1;
}

void ChatManagerAdapter::SetNotifyStatus(bool foreground) {
    if (__pChatManager) __pChatManager->NotifyStatus(foreground);
}
