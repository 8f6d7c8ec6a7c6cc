#pragma once
// The chat room's popup menus (insert menu, participants, emoticon picker,
// failed-message menu) and what they start on the handset. One object per
// opened menu; it reports to the room with user event 7661 (closed) or
// 7664 (a result), its own pointer first in the list, and the room deletes
// it. Until the menus themselves are built, a menu opens no window and
// reports nothing; the room deletes it with the next menu or when it closes.

#include "Qel/Base/String.h"
#include "Qel/Ui/Control.h"

class ChattingView;

class QMRChatMessagePopup : public Qel::Ui::Control {
public:
    static constexpr int KIND_INSERT = 7671, KIND_PARTICIPANTS = 7672, KIND_EMOTICONS = 7674, KIND_FAILED = 7676;
    static constexpr int EVENT_CLOSED = 7661, EVENT_RESULT = 7664;
    // Result kinds of EVENT_RESULT.
    static constexpr int RESULT_RESEND = 0, RESULT_SEND_VIA = 1, RESULT_DELETE = 2, RESULT_EMOTICON = 3;

    QMRChatMessagePopup() = default;
    ~QMRChatMessagePopup() override = default;
    void SetOrientation(bool portrait) { __bPortrait = portrait; }
    void SetInputTextLen(int length) { __nInputTextLen = length; }
    void SetSelectedItem(int index) { __nSelectedItem = index; }
    // Opens the menu of that kind over the room.
    void InitPopup(ChattingView* chatRoom, int kind);
    void RedrawEmoticonsPopup(bool portrait) { __bPortrait = portrait; }
    int GetKind() const { return __nKind; }
    ChattingView* GetChatRoom() const { return __pChatRoom; }
    bool IsPortrait() const { return __bPortrait; }
    int GetInputTextLen() const { return __nInputTextLen; }
    int GetSelectedItem() const { return __nSelectedItem; }

    // Starts the handset's call application for the number without its
    // "-": a voice call, or a video call when voice is false.
    static bool AppControlCall(const Qel::Base::String& number, bool voice);

private:
    ChattingView* __pChatRoom = nullptr;   // not owned
    bool __bPortrait = false;
    int __nKind = 0, __nSelectedItem = 0, __nInputTextLen = 0;
};
