#include "QMRChatMessagePopup.h"

#include "MypageBase.h"

using Qel::Base::String;

void QMRChatMessagePopup::InitPopup(ChattingView* chatRoom, int kind) {
    __pChatRoom = chatRoom;
    __nKind = kind;
}

bool QMRChatMessagePopup::AppControlCall(const String& number, bool voice) {
    return MypageBase::AppControlCall(MypageBase::GetTextByTokenTotalString(number, String("-")), voice);
}
