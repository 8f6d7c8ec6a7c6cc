/*
 * Builds the chat area's headers and footers, changes single parts of them while a form is
 * showing, and displays the area's notices. The style methods reset the whole bar and add the
 * listener again; the smaller setters work on the bar as it stands and do nothing when the form
 * has none. Header icons come from one set of static pictures shared by all chat forms.
 */
#include "ChatBase.h"

#include <memory>

#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/MessageBox.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;

Bitmap *ChatBase::pTitleIconImg = nullptr, *ChatBase::pTitleSettingImg = nullptr, *ChatBase::pTitleMoreImg = nullptr,
       *ChatBase::pTitleBackImg = nullptr;

// The picture is loaded into its static slot on the first request. A failed load leaves the slot
// null, so the next request tries again.
Bitmap* ChatBase::GetChatResource(int index) {
    struct Entry {
        Bitmap** slot;
        const char* path;
    };
    // Indexed directly by the RES_ constants, so the rows must stay in their order; the check
    // below takes RES_BACK as the last one.
    static const Entry entries[] = {
        {&pTitleIconImg, "common/parlo_header_icon_more_chat.png"},
        {&pTitleSettingImg, "common/parlo_header_icon_setting.png"},
        {&pTitleMoreImg, "common/parlo_header_icon_more.png"},
        {&pTitleBackImg, "common/parlo_header_icon_back.png"},
    };
    if (index < 0 || index > RES_BACK) return nullptr;
    const Entry& e = entries[index];
    if (*e.slot == nullptr) *e.slot = QMRImageConverter::GetResourceBitmapN(String(e.path));
    return *e.slot;
}

void ChatBase::SetIconButton(ButtonPosition position, int actionId, int resource) {
    SetHeaderIconButton(position, actionId, GetChatResource(resource), nullptr);
}

void ChatBase::SetHeaderStyle(int style, const String& title, const String& description) {
    Header* header = ResetHeader();
    if (header == nullptr) return;
    switch (style) {
    case HEADER_CHAT_LIST:
        header->SetTitleText(title);
        SetIconButton(BUTTON_POSITION_LEFT, ACTION_MORE, RES_MORE_CHAT);
        SetIconButton(BUTTON_POSITION_RIGHT, ACTION_SETTINGS, RES_SETTINGS);
        break;
    case HEADER_CHAT_ROOM:
        header->SetTitleText(title);
        // Set even when empty, unlike in HEADER_CHAT_OTHER, where an empty description is not set
        // at all.
        header->SetDescriptionText(description);
        SetIconButton(BUTTON_POSITION_LEFT, ACTION_MORE, RES_MORE);
        SetIconButton(BUTTON_POSITION_RIGHT, ACTION_BACK, RES_BACK);
        header->SetName(String("ChatView"));
        break;
    case HEADER_CHAT_OTHER:
        header->SetTitleText(title);
        if (!description.IsEmpty()) header->SetDescriptionText(description);
        break;
    default:
        break;
    }
    // Also reached for an unknown style. ResetHeader removed the earlier registration, so this one
    // does not add up over rebuilds.
    header->AddActionEventListener(*this);
}

void ChatBase::SetFooterStyle(int style) {
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->SetButtonEnabled(BUTTON_POSITION_LEFT, false);
    // Only the save style keeps the footer's colours. The result needs no second null check, since
    // ResetFooter returns null only for a form without a footer, which has already returned above.
    footer = ResetFooter(style == FOOTER_SAVE);
    struct Layout {
        int style, action;
        const char* key;
    };
    static const Layout layouts[] = {{FOOTER_DELETE, ACTION_DELETE, "IDS_COMMON_DELETE"},
                                     {FOOTER_BLOCK, ACTION_BLOCK, "IDS_BUDDY_BLOCK"},
                                     {FOOTER_SAVE, ACTION_SAVE, "IDS_COMMON_SAVE"}};
    for (const Layout& l : layouts) {
        if (l.style != style) continue;
        // The style's own item goes in before Cancel, which makes it item 0, the one
        // SetFooterLeftButtonEnable switches.
        AddFooterText(*footer, l.action, GetString(String(l.key)));
        AddFooterText(*footer, ACTION_BACK, GetString(String("IDS_COMMON_SK_CANCEL")));
        // Has to follow ResetFooter, because a new footer layout drops the back key's action.
        SetBackKeyAction(ACTION_BACK);   // the back key as that Cancel
        footer->AddActionEventListener(*this);
    }
    if (style == FOOTER_BACK) SetFooterBack(*footer);
}

// Looks at what the header holds now, so repeating a call with the same value adds or removes
// nothing and only redraws.
void ChatBase::SetLeftButton(bool show) {
    Header* header = GetHeader();
    if (header == nullptr) return;
    bool has = header->IsButtonSet(BUTTON_POSITION_LEFT);
    if (show && !has) SetIconButton(BUTTON_POSITION_LEFT, ACTION_MORE, RES_MORE_CHAT);
    else if (!show && has) header->RemoveButtonAt(BUTTON_POSITION_LEFT);
    header->RequestRedraw();
}

// Both forms of the button carry ACTION_BACK, so the badge changes the look and not the action. A
// count of 5 gives "(5)" under the word, 99 gives "(99)", 100 gives "(+99)", and a negative count
// is treated as 0.
void ChatBase::SetRightBtnBadge(int count) {
    Header* header = GetHeader();
    if (header == nullptr) return;
    if (count <= 0) {
        SetIconButton(BUTTON_POSITION_RIGHT, ACTION_BACK, RES_BACK);
    } else {
        String back = GetString(String("IDS_COMMON_BACK"));
        String text;
        if (count > 99) text.Format(50, L"%ls\n(+99)", back.GetPointer());
        else text.Format(50, L"%ls\n(%d)", back.GetPointer(), count);
        ButtonItem button;
        button.Construct(BUTTON_ITEM_STYLE_TEXT, ACTION_BACK);
        button.SetText(text);
        header->SetButton(BUTTON_POSITION_RIGHT, button);
    }
    header->RequestRedraw();
}

void ChatBase::SetFooterLeftButtonEnable(bool enable) {
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->SetItemEnabled(0, enable);
    footer->RequestRedraw();
}

// Returns early when the header is already in the wanted state, so the action bars are not set
// again for nothing.
void ChatBase::SetHeaderShowState(bool show) {
    Header* header = GetHeader();
    if (header == nullptr || header->GetShowState() == show) return;
    // Through the form, so that the client area follows the header.
    SetActionBarsVisible(FORM_ACTION_BAR_HEADER, show);
}

// An empty text means leave the present one, so this can't clear a title or description;
// SetHeaderStyle starts from a reset header instead.
void ChatBase::SetHeadertitle(const String& title, const String& description) {
    Header* header = GetHeader();
    if (header == nullptr) return;
    if (!title.IsEmpty()) header->SetTitleText(title);
    if (!description.IsEmpty()) header->SetDescriptionText(description);
}

void ChatBase::PlayTitleAni() {
    if (Header* header = GetHeader()) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

void ChatBase::StopTitleAni() {
    if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

String ChatBase::GetString(const String& key) { return QMRSystemUtil::GetStringTableStr(key); }

// Blocks the caller until the box closes, and the answer is dropped. When the box can't be built,
// the notice is skipped silently.
void ChatBase::NotiMsgBox(const String& text, int timeoutMs) {
    MessageBox box;
    if (box.Construct(String(), text, MSGBOX_STYLE_OK, static_cast<unsigned long>(timeoutMs)) != E_SUCCESS) return;
    int modalResult = 0;
    box.ShowAndWait(modalResult);
}

// Looks the result up by the name GetErrorMessage gives it, not by its number. The first matching
// row shows its text and ends the search; success or an unlisted result runs through the table and
// shows nothing. As the notice is modal, the caller waits for up to NOTICE_MS.
void ChatBase::GetResultErrorMessage(result r) {
    struct Notice {
        const char* name;
        const char* key;
    };
    static const Notice notices[] = {
        {"E_MAX_EXCEEDED", "IDS_CHATVIEW_FILE_SIZE_TOO_LARGE"},
        {"E_INVALID_ARG", "IDS_COMMON_NOFILEFORMAT"},
        {"E_OUT_OF_MEMORY", "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS"},
        {"E_OBJ_NOT_FOUND", "IDS_COMMON_SYSTEM_ERROR"},
        {"E_IN_PROGRESS", "IDS_COMMON_SYSTEM_ERROR"},
        {"E_PRIVILEGE_DENIED", "IDS_COMMON_SYSTEM_ERROR"},
        {"E_SYSTEM", "IDS_COMMON_SYSTEM_ERROR"},
    };
    String name(GetErrorMessage(r));
    for (const Notice& n : notices) {
        if (name == String(n.name)) {
            NotiMsgBox(GetString(String(n.key)), NOTICE_MS);
            return;
        }
    }
}
