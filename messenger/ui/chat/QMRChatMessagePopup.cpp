#include "QMRChatMessagePopup.h"

#include <memory>

#include "BuddyServerInfoBean.h"
#include "ChatBlockBuddy.h"
#include "ChattingView.h"
#include "FileManager.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "RecordAudio.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

QMRChatMessagePopup::QMRChatMessagePopup() = default;

QMRChatMessagePopup::~QMRChatMessagePopup() { TerminatePopup(); }

String QMRChatMessagePopup::GetString(const char* id) { return QMRSystemUtil::GetStringTableStr(String(id)); }

void QMRChatMessagePopup::Notice(const String& text, unsigned long timeoutMs) {
    MessageBox box;
    box.Construct(String(), text, MSGBOX_STYLE_NONE, timeoutMs);
    int answer = 0;
    box.ShowAndWait(answer);
}

void QMRChatMessagePopup::InitPopup(ChattingView* chatRoom, int kind) {
    __pChatRoom = chatRoom;
    __nKind = kind;
    __pEmoticons = QMRChatMessageEmoticons::GetInstance();
    switch (kind) {
    case KIND_INSERT:
        ChatMessageInsertPopup();
        break;
    case KIND_PARTICIPANTS:
        TitlePopup(chatRoom);
        break;
    case KIND_EMOTICONS:
        EmoticonsPopup();
        break;
    case KIND_FAILED:
        MessageFailedPopup();
        break;
    default:
        break;
    }
}

// --- closing ---

void QMRChatMessagePopup::HideAndRedraw() {
    if (__pPopup) __pPopup->SetShowState(false);
    if (__pChatRoom) {
        __pChatRoom->Draw();
        __pChatRoom->Show();
    }
}

namespace {
// Posts the event to the room with the list; the list goes when it cannot be posted.
void Post(Qel::Ui::Control* room, long event, ArrayList* args) {
    if (room != nullptr && room->SendUserEvent(event, args) == E_SUCCESS) return;
    // The popup (first) stays with its caller; the values go.
    args->RemoveAt(0, false);
    args->RemoveAll(true);
    delete args;
}
}  // namespace

void QMRChatMessagePopup::ExitPopup(bool redraw) {
    auto* args = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(10);
    if (redraw) HideAndRedraw();
    args->Add(this);
    Post(__pChatRoom, EVENT_CLOSED, args);
}

void QMRChatMessagePopup::ExitPopupWithArg(int kind, int value, const String& text) {
    auto* args = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(10);
    HideAndRedraw();
    args->Add(this);
    args->Add(new Integer(kind));
    if (kind == RESULT_RESEND || kind == RESULT_DELETE || kind == RESULT_SEND_VIA) args->Add(new Integer(value));
    if (kind == RESULT_SEND_VIA || kind == RESULT_EMOTICON) args->Add(new String(text));
    Post(__pChatRoom, EVENT_RESULT, args);
}

void QMRChatMessagePopup::DeletePopupWindow() {
    if (__pPopup == nullptr) return;
    __pPopup->RemoveAllControls();
    delete __pPopup;
    __pPopup = nullptr;
    __pEmoticonGrid = nullptr;
    __pCodeField = nullptr;
    __pClearButton = __pInsertButton = __pCancelButton = nullptr;
}

void QMRChatMessagePopup::TerminatePopup() {
    DeletePopupWindow();
    if (__pParticipants) {
        __pParticipants->RemoveAll(true);
        delete __pParticipants;
        __pParticipants = nullptr;
    }
    if (__nKind == KIND_PARTICIPANTS) DeleteImgTitlePopup();
    if (__pEmoticonItems) {
        __pEmoticonItems->RemoveAll(true);
        delete __pEmoticonItems;
        __pEmoticonItems = nullptr;
    }
}

// --- building blocks ---

Popup* QMRChatMessagePopup::NewPopup(bool title, int width, int height, const char* titleKey) {
    DeletePopupWindow();
    __pPopup = new Popup();
    __pPopup->Construct(title, Dimension(width, height));
    if (titleKey) __pPopup->SetTitleText(GetString(titleKey));
    return __pPopup;
}

ListView* QMRChatMessagePopup::AddList(const Rectangle& rect, bool white) {
    auto* list = new ListView();
    list->Construct(rect, true, false);
    if (white) {
        list->SetBackgroundColor(Color::COLOR_WHITE);
        list->SetItemDividerColor(Color::COLOR_GREY);
    }
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    __pPopup->AddControl(*list);
    return list;
}

void QMRChatMessagePopup::AddButton(const Rectangle& rect, const char* textKey, int actionId, Button** slot) {
    auto* button = new Button();
    button->Construct(rect, GetString(textKey));
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    __pPopup->AddControl(*button);
    if (slot) *slot = button;
    if (slot == &__pCancelButton) __cancelKey.Attach(*__pPopup, *button, *this);
}

CustomItem* QMRChatMessagePopup::MenuRow(int itemWidth, int elementId, const char* textKey) {
    auto* row = new CustomItem();
    int w = __pPopup ? __pPopup->GetClientAreaBounds().width : itemWidth;
    row->Construct(Dimension(w, ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    row->AddElement(Rectangle(28, 0, w - 56, ROW_HEIGHT), elementId, GetString(textKey), 36, Color::COLOR_BLACK,
                    Color::COLOR_WHITE, Color::COLOR_BLACK, true);
    return row;
}

ListItemBase* QMRChatMessagePopup::CreateItem(int index, int itemWidth) {
    switch (__nKind) {
    case KIND_INSERT:
        return SetInsetMenuItem(index, itemWidth);
    case KIND_PARTICIPANTS:
        return SetTitleMenuItem(index, itemWidth);
    case KIND_FAILED:
        return SetFailPopupMenuItem(index, itemWidth);
    default:
        return nullptr;
    }
}

bool QMRChatMessagePopup::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// --- the insert menu ---

namespace {
using MenuEntry = QMRChatMessagePopup::MenuEntry;
constexpr MenuEntry kInsertRows[] = {
    {"IDS_COMMON_IMAGE", QMRChatMessagePopup::ELEMENT_IMAGE},
    {"IDS_COMMON_VIDEO", QMRChatMessagePopup::ELEMENT_VIDEO},
    {"IDS_COMMON_TAKE_PHOTO", QMRChatMessagePopup::ELEMENT_TAKE_PHOTO},
    {"IDS_COMMON_TAKE_VIDEO", QMRChatMessagePopup::ELEMENT_TAKE_VIDEO},
    {"IDS_CAHTVIEW_INSERT_POPUP_VOICE_RECORDING", QMRChatMessagePopup::ELEMENT_VOICE},
    {"IDS_COMMON_CONTACT", QMRChatMessagePopup::ELEMENT_CONTACT},
    {"IDS_COMMON_CALENDAR", QMRChatMessagePopup::ELEMENT_CALENDAR},
    {"IDS_COMMON_GEOTAG", QMRChatMessagePopup::ELEMENT_GEOTAG},
};
constexpr MenuEntry kFailedRows[] = {
    {"IDS_CAHTVIEW_CONTEXTUAL_MENU_SEND_AGAIN", QMRChatMessagePopup::ELEMENT_SEND_AGAIN},
    {"IDS_CHATTING_SEND_VIA_MESSAGE", QMRChatMessagePopup::ELEMENT_VIA_MESSAGE},
    {"IDS_COMMON_DELETE", QMRChatMessagePopup::ELEMENT_DELETE},
};
}  // namespace

void QMRChatMessagePopup::ChatMessageInsertPopup() {
    __nItemCount = 8;
    NewPopup(true, 448, 476, "IDS_COMMON_INSERT");
    int w = __pPopup->GetClientAreaBounds().width;
    AddList(Rectangle(0, 0, w, 304), true)->SetName(String("IDC_INSERT_MENU"));
    AddButton(Rectangle(28, 320, w - 56, 60), "IDS_COMMON_SK_CANCEL", ACTION_CANCEL, &__pCancelButton);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

ListItemBase* QMRChatMessagePopup::SetInsetMenuItem(int index, int itemWidth) {
    if (index < 0 || index >= 8) return nullptr;
    return MenuRow(itemWidth, kInsertRows[index].element, kInsertRows[index].text);
}

// The failed-message menu without Send again while the room is not ready.
const QMRChatMessagePopup::MenuEntry* QMRChatMessagePopup::FailedRow(int index) const {
    int at = __bResendable ? index : index + 1;
    if (index < 0 || index >= __nItemCount || at > 2) return nullptr;
    return &kFailedRows[at];
}

int QMRChatMessagePopup::MenuRowElement(int index) const {
    if (__nKind == KIND_INSERT) return index >= 0 && index < 8 ? kInsertRows[index].element : -1;
    const MenuEntry* row = __nKind == KIND_FAILED ? FailedRow(index) : nullptr;
    return row ? row->element : -1;
}

void QMRChatMessagePopup::InsertMenuTapped(int elementId) {
    HideAndRedraw();
    switch (elementId) {
    case ELEMENT_IMAGE:
        AppControlMedia(String("image"));
        break;
    case ELEMENT_VIDEO:
        AppControlMedia(String("video"));
        break;
    case ELEMENT_TAKE_PHOTO:
        AppControlCamera(String("camera"));
        break;
    case ELEMENT_TAKE_VIDEO:
        if (FileManager::VideoResolutionPopup_IsShow()) RecordVideoWarningPopup();
        else AppControlCamera(String("camcorder"));
        break;
    case ELEMENT_VOICE: {
        auto* recorder = new RecordAudio(__pChatRoom);
        recorder->Push();
        ExitPopup(true);
        break;
    }
    case ELEMENT_CONTACT:
        ContactAppControlPickVcard();
        break;
    case ELEMENT_CALENDAR:
        CalendarAppControlPick();
        break;
    case ELEMENT_GEOTAG:
        if (FileManager::GPSAdPopup_IsShow()) GPSTagWarningPopup();
        else GeoTag(__pChatRoom);
        break;
    default:
        break;
    }
}

// --- the failed-message menu ---

void QMRChatMessagePopup::MessageFailedPopup() {
    __bResendable = RoomIsReady();
    __nItemCount = __bResendable ? 3 : 2;
    int rows = __nItemCount * ROW_HEIGHT;
    NewPopup(true, 448, rows + 172, "IDS_CHATVIEW_SENDING_FAILED_MESSAGE");
    int w = __pPopup->GetClientAreaBounds().width;
    AddList(Rectangle(0, 0, w, rows), true)->SetName(String("IDC_FAILED_MENU"));
    AddButton(Rectangle(28, rows + 16, w - 56, 60), "IDS_COMMON_SK_CANCEL", ACTION_CANCEL, &__pCancelButton);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

ListItemBase* QMRChatMessagePopup::SetFailPopupMenuItem(int index, int itemWidth) {
    const MenuEntry* row = FailedRow(index);
    return row ? MenuRow(itemWidth, row->element, row->text) : nullptr;
}

// --- taps and actions ---

void QMRChatMessagePopup::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    // A menu row acts as a whole: a tap beside its text (no element) too.
    if (__nKind == KIND_INSERT || __nKind == KIND_FAILED) elementId = MenuRowElement(index);
    switch (__nKind) {
    case KIND_INSERT:
        InsertMenuTapped(elementId);
        break;
    case KIND_PARTICIPANTS:
        ParticipantTapped(index, elementId);
        break;
    case KIND_FAILED:
        if (elementId == ELEMENT_SEND_AGAIN) ExitPopupWithArg(RESULT_RESEND, __nSelectedItem, String());
        else if (elementId == ELEMENT_VIA_MESSAGE)
            ExitPopupWithArg(RESULT_SEND_VIA, __nSelectedItem, RoomParticipants());
        else if (elementId == ELEMENT_DELETE) ExitPopupWithArg(RESULT_DELETE, __nSelectedItem, String());
        break;
    default:
        break;
    }
}

void QMRChatMessagePopup::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_CANCEL:
        ExitPopup(true);
        break;
    case ACTION_INSERT:
        ExitPopupWithArg(RESULT_EMOTICON, -1, __pCodeField ? __pCodeField->GetText() : String());
        break;
    case ACTION_CLEAR:
        EmoticonClear();
        break;
    case ACTION_VIDEO_CHECKED:
    case ACTION_GPS_CHECKED:
        __bDoNotShowAgain = true;
        break;
    case ACTION_VIDEO_UNCHECKED:
    case ACTION_GPS_UNCHECKED:
        __bDoNotShowAgain = false;
        break;
    case ACTION_VIDEO_OK:
        HideAndRedraw();
        if (__bDoNotShowAgain) FileManager::VideoResolutionPopup_DoNotShow();
        AppControlCamera(String("camcorder"));
        break;
    case ACTION_GPS_OK:
        HideAndRedraw();
        if (__bDoNotShowAgain) FileManager::GPSAdPopup_DoNotShow();
        GeoTag(__pChatRoom);
        break;
    default:
        break;
    }
}
