#include "QMRChatMessagePopup.h"

#include "MypageBase.h"

using Qel::Base::String;

bool QMRChatMessagePopup::AppControlCall(const String& number, bool voice) {
    return MypageBase::AppControlCall(MypageBase::GetTextByTokenTotalString(number, String("-")), voice);
}
