#pragma once
// Base of the chat area's forms (the chats tab, the chat rooms and their
// sub-forms): header styles 19 (the chats tab: more-chat 300, settings
// 301), 20 (a chat room: title and description, more 300, back 103; the
// header is named "ChatView") and 22 (a title and, when given, a
// description); footer styles 19, 21, 22 (an item and Cancel) and 23 (back
// only). It keeps the area's four header pictures for the whole process
// and offers the notices the chat forms share. Every action goes to
// BaseForm's handling (tabs 100-102, back 103); the forms handle the rest.

#include "BaseForm.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ButtonItem.h"

class ChatBase : public BaseForm {
public:
    enum HeaderStyle { HEADER_CHAT_LIST = 19, HEADER_CHAT_ROOM = 20, HEADER_CHAT_OTHER = 22 };
    enum FooterStyle { FOOTER_DELETE = 19, FOOTER_BLOCK = 21, FOOTER_SAVE = 22, FOOTER_BACK = 23 };
    static constexpr int ACTION_MORE = 300, ACTION_SETTINGS = 301, ACTION_DELETE = 303, ACTION_BLOCK = 305,
                         ACTION_SAVE = 306;
    // The cached header pictures: 0 more-chat, 1 settings, 2 more, 3 back.
    static constexpr int RES_MORE_CHAT = 0, RES_SETTINGS = 1, RES_MORE = 2, RES_BACK = 3;
    static constexpr int NOTICE_MS = 2000;

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        BaseForm::OnActionPerformed(source, actionId);
    }
    // Rebuilds the header from scratch; an unknown style leaves it empty and
    // untitled, still heard by this form.
    void SetHeaderStyle(int style, const Qel::Base::String& title, const Qel::Base::String& description);
    // Rebuilds the footer from scratch; an unknown style leaves it empty and
    // not heard.
    void SetFooterStyle(int style);

    // Picture 0-3 of the header (loaded on first use, kept until the
    // process ends; the caller does not own it); null for any other index.
    static Qel::Graphics::Bitmap* GetChatResource(int index);
    // Adds the more-chat button (300) on the left when there is none, or
    // removes the one there.
    void SetLeftButton(bool show);
    // The back button (103) on the right: the back icon for 0, else "Back"
    // with the count (or +99 above 99) in parentheses on a second line.
    void SetRightBtnBadge(int count);
    // Enables or disables the footer's first item.
    void SetFooterLeftButtonEnable(bool enable);
    // Shows or hides the header (the client area grows or shrinks with it).
    void SetHeaderShowState(bool show);
    // Sets whichever of the two texts is not empty.
    void SetHeadertitle(const Qel::Base::String& title, const Qel::Base::String& description);
    // The waiting animation at the header's title.
    void PlayTitleAni();
    void StopTitleAni();

    static Qel::Base::String GetString(const Qel::Base::String& key);
    // A modal box with the text and OK that closes itself after timeoutMs;
    // returns when it is closed.
    static void NotiMsgBox(const Qel::Base::String& text, int timeoutMs);
    // The notice for a failed file or media operation (too large, not a
    // known format, no memory, a system error); other results show nothing.
    static void GetResultErrorMessage(result r);

    static Qel::Graphics::Bitmap *pTitleIconImg, *pTitleSettingImg, *pTitleMoreImg, *pTitleBackImg;

private:
    void SetIconButton(Qel::Ui::Controls::ButtonPosition position, int actionId, int resource);
};
