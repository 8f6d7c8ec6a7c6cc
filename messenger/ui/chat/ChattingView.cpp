#include "ChattingView.h"

#include "ChatInfoBeans.h"
#include "DbManager.h"
#include "Qel/Ui/Controls/Header.h"
#include "SingleTone.h"

using Qel::Base::String;

result ChattingView::Init(int chatNo) {
    __nChatNo = chatNo;
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    ChatRoomInfoBean room;
    if (db == nullptr || chatNo <= 0 || db->GetChatRoomInfo(chatNo, &room) != E_SUCCESS) return E_OBJ_NOT_FOUND;
    __title = room.title;
    return E_SUCCESS;
}

result ChattingView::Init(int chatType, const String& participants) {
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    if (db == nullptr) return E_INVALID_STATE;
    int chatNo = 0;
    if (chatType == 0) {
        int buddyNo = 0;
        for (char16_t c : participants.ToStdString()) {
            if (c < u'0' || c > u'9') break;
            buddyNo = buddyNo * 10 + (c - u'0');
        }
        chatNo = buddyNo > 0 ? db->StartChat(buddyNo) : 0;
    } else {
        chatNo = db->StartGroupChat(participants);
    }
    return chatNo > 0 ? Init(chatNo) : E_OBJ_NOT_FOUND;
}

bool ChattingView::Initialize() {
    if (ConstructWithBars("IDS_CAHTLIST_TITLE", true) != E_SUCCESS) return false;
    SetName(String("CHATTING"));
    SetOrientationType();
    if (!__title.IsEmpty()) GetHeader()->SetTitleText(__title);
    return true;
}
