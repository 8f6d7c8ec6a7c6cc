#pragma once
// The chat-room form, as far as the shell opens it: the room of an existing
// chat, or the one-to-one room of a buddy (made when there is none yet),
// with the room's title in the header and a back button. The messages and
// the composer come with the chat screens.

#include "BaseForm.h"

class ChattingView : public BaseForm {
public:
    ChattingView() = default;
    // The existing chat chatNo; E_OBJ_NOT_FOUND when the store has no such room.
    result Init(int chatNo);
    // The room of that type with those participants (buddy numbers joined by
    // ","), found or made; type 0 is a one-to-one chat.
    result Init(int chatType, const Qel::Base::String& participants);
    bool Initialize() override;
    int GetChatNo() const { return __nChatNo; }
    const Qel::Base::String& GetTitle() const { return __title; }

private:
    int __nChatNo = 0;
    Qel::Base::String __title;
};
