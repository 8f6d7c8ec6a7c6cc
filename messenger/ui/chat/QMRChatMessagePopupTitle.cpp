// The participants popup opened from the chat room's title: one row per
// participant with the buttons its kind allows (call, message, video call,
// profile, block).
#include <algorithm>
#include <memory>
#include <vector>

#include "BuddyServerInfoBean.h"
#include "ChatDBAdapter.h"
#include "ChatMeidaManager.h"
#include "ChattingView.h"
#include "QMRChatMessagePopup.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Title bitmaps: an icon's normal picture at 2 * button, pressed after it;
// the button background last.
enum TitleButton { BUTTON_CALL, BUTTON_MESSAGE, BUTTON_VIDEO_CALL, BUTTON_DETAIL, BUTTON_BLOCK };
// Five buttons with two pictures each fill slots 0 to 9, so the background pair takes 10 and 11.
// Another button would move this index and lengthen the list of names.
constexpr int kBackground = 10;

// A button is two elements in the row, its icon and its background, each with its own id;
// ParticipantTapped treats both alike.
struct ButtonIds {
    int icon, back;
};
// Indexed by TitleButton, so the entries must keep the order of that enum.
constexpr ButtonIds kButtonIds[] = {
    {QMRChatMessagePopup::ICON_CALL, QMRChatMessagePopup::BACK_CALL},
    {QMRChatMessagePopup::ICON_MESSAGE, QMRChatMessagePopup::BACK_MESSAGE},
    {QMRChatMessagePopup::ICON_VIDEO_CALL, QMRChatMessagePopup::BACK_VIDEO_CALL},
    {QMRChatMessagePopup::ICON_DETAIL, QMRChatMessagePopup::BACK_DETAIL},
    {QMRChatMessagePopup::ICON_BLOCK, QMRChatMessagePopup::BACK_BLOCK},
};

// One button of a row: its background's x, its icon's place.
struct Place {
    TitleButton button;
    int backX;
    Qel::Graphics::Point icon;
};

// A text made by QMRSystemUtil::CreateText is given back through QMRSystemUtil::Delete, not by a
// plain delete.
struct TextDeleter {
    void operator()(Qel::Graphics::EnrichedText* text) const { QMRSystemUtil::Delete(text); }
};

// A participant row; it keeps the name's rich text its element points at.
class ParticipantRow : public CustomItem {
public:
    std::unique_ptr<Qel::Graphics::EnrichedText, TextDeleter> name;
};

}  // namespace

void QMRChatMessagePopup::InitImgTitlePopup() {
    // The pairs follow TitleButton: BUTTON_VIDEO_CALL is 2, so its pictures are entries 4 and 5. A
    // name out of order would put the wrong icon on a button.
    static const char* const names[12] = {
        "/chat/popup/parlo_icon_call.png",      "/chat/popup/parlo_icon_call_press.png",
        "/chat/popup/parlo_icon_message.png",   "/chat/popup/parlo_icon_message_press.png",
        "/chat/popup/parlo_icon_videocall.png", "/chat/popup/parlo_icon_videocall_press.png",
        "/chat/popup/parlo_icon_detail.png",    "/chat/popup/parlo_icon_detail_press.png",
        "/chat/popup/parlo_icon_block_01.png",  "/chat/popup/parlo_icon_block_01_press.png",
        "/chat/popup/parlo_popup_btn.9.png",    "/chat/popup/parlo_popup_btn_press.9.png"};
    for (int i = 0; i < 12; ++i) {
        // Pictures from an earlier opening are freed before the slot is filled again; for a slot
        // still null the delete does nothing.
        delete __pTitleBitmaps[i];
        __pTitleBitmaps[i] = QMRImageConverter::GetResourceBitmapN(String(names[i]));
    }
}

void QMRChatMessagePopup::DeleteImgTitlePopup() {
    for (Bitmap*& bitmap : __pTitleBitmaps) {
        delete bitmap;
        // The slot is set to null so that another call, or the next InitImgTitlePopup, does not
        // delete the same bitmap twice.
        bitmap = nullptr;
    }
}

void QMRChatMessagePopup::TitlePopup(ChattingView* chatRoom) {
    InitImgTitlePopup();
    // The list of an earlier opening is released here, before the pointer takes the newly loaded
    // one.
    if (__pParticipants) {
        __pParticipants->RemoveAll(true);
        delete __pParticipants;
    }
    ChatDBAdapter store;
    __pParticipants = store.LoadDataBuddyInfoN(RoomParticipants());
    __nItemCount = __pParticipants ? __pParticipants->GetCount() : 0;
    // None or one participant gets the small layout. The popup, the list and the button's place
    // all differ by the same 132 (268 to 400, 132 to 264, 168 to 300), so the button stays 24
    // below the list in both.
    bool compact = __nItemCount < 2;
    NewPopup(false, 448, compact ? 268 : 400, nullptr);
    int w = __pPopup->GetClientAreaBounds().width;
    AddList(Rectangle(18, 12, w - 36, compact ? 132 : 264), false)->SetName(String("IDC_PARTICIPANTS"));
    AddButton(Rectangle(48, compact ? 168 : 300, w - 96, 60), "IDS_COMMON_SK_CANCEL", ACTION_CANCEL, &__pCancelButton);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

ListItemBase* QMRChatMessagePopup::SetTitleMenuItem(int index, int itemWidth) {
    auto* bean = __pParticipants ? dynamic_cast<BuddyInfoBean*>(__pParticipants->GetAt(index)) : nullptr;
    // Without a bean for this index there is no row to build, and the caller gets null.
    if (bean == nullptr) return nullptr;
    int w = __pPopup->GetClientAreaBounds().width;
    auto* row = new ParticipantRow();
    row->Construct(Dimension(w, PARTICIPANT_ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    // This element covers the whole row, so it has an id of its own for taps beside the buttons,
    // which ParticipantTapped ignores.
    row->AddElement(Rectangle(0, 0, w - 36, PARTICIPANT_ROW_HEIGHT), ELEMENT_ROW, String(), true);
    // Dark on the popup's light rows, as the other menus' texts.
    row->name.reset(QMRSystemUtil::CreateText(bean->name, Dimension(w - 36, 30), Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                              Color::COLOR_BLACK, 30));
    if (row->name) row->AddElement(Rectangle(0, 12, w - 36, 36), ELEMENT_NAME, *row->name);

    bool buddy = ChatDBAdapter().IsMyBuddy(bean->buddyNO);
    std::vector<Place> places;
    int bw = 0;
    // Call, message and video call all use the phone number, so a participant who is no buddy, or
    // whose number is hidden, gets only profile and block. With an itemWidth of 412 each is 200
    // wide, the second from 212 to 412.
    if (!buddy || !bean->phoneNumberVisible) {
        bw = (itemWidth - 12) / 2;
        places = {{BUTTON_DETAIL, 0, {70, 69}}, {BUTTON_BLOCK, bw + 12, {bw + 85, 69}}};
    } else if (bean->blocked) {
        // A buddy who is already blocked has no block button, so four buttons share the width
        // instead of five.
        bw = (itemWidth - 48) / 4;
        places = {{BUTTON_CALL, 0, {20, 70}},
                  {BUTTON_MESSAGE, bw + 14, {bw + 35, 69}},
                  {BUTTON_VIDEO_CALL, 2 * bw + 38, {2 * bw + 56, 69}},
                  {BUTTON_DETAIL, 3 * bw + 52, {3 * bw + 71, 69}}};
    } else {
        bw = (itemWidth - 48) / 5;
        places = {{BUTTON_CALL, 0, {15, 70}},
                  {BUTTON_MESSAGE, bw + 14, {bw + 27, 69}},
                  {BUTTON_VIDEO_CALL, 2 * bw + 28, {2 * bw + 41, 69}},
                  {BUTTON_DETAIL, 3 * bw + 42, {3 * bw + 55, 69}},
                  {BUTTON_BLOCK, 4 * bw + 54, {4 * bw + 67, 69}}};
    }
    // All buttons in a row have the same width, so one stretched background and its pressed form
    // serve them all. The width asked for is at least 1, since an itemWidth of 48 would give 0
    // here.
    std::unique_ptr<Bitmap> back(QMRImageConverter::ApplyNinePatchedBitmap(Dimension(std::max(bw, 1), 60),
                                                                           __pTitleBitmaps[kBackground]));
    std::unique_ptr<Bitmap> backPressed(QMRImageConverter::ApplyNinePatchedBitmap(
        Dimension(std::max(bw, 1), 60), __pTitleBitmaps[kBackground + 1]));
    for (const Place& p : places) {
        const ButtonIds& ids = kButtonIds[p.button];
        // The background is added before its icon so that the icon lies on top. Either one is left
        // out if its picture is missing, and the other still takes taps.
        if (back) row->AddElement(Rectangle(p.backX, 60, bw, 60), ids.back, *back, backPressed.get());
        // BUTTON_DETAIL is 3, so its normal picture is slot 6 and its pressed one slot 7.
        Bitmap* icon = __pTitleBitmaps[2 * p.button];
        if (icon) row->AddElement(Rectangle(p.icon.x, p.icon.y, 42, 42), ids.icon, *icon, __pTitleBitmaps[2 * p.button + 1]);
    }
    for (int id : {ELEMENT_ROW, ELEMENT_NAME}) row->SetElementSelectionEnabled(id, true);
    return row;
}

void QMRChatMessagePopup::ParticipantTapped(int index, int elementId) {
    // Taps on the row or the name, and negative ids, leave the popup open; only a button closes
    // it.
    if (elementId == ELEMENT_ROW || elementId == ELEMENT_NAME || elementId < 0) return;
    ExitPopup(true);
    // The bean is read after the popup has closed, so ExitPopup must not leave __pParticipants
    // pointing at a freed list.
    auto* bean = __pParticipants ? dynamic_cast<BuddyInfoBean*>(__pParticipants->GetAt(index)) : nullptr;
    if (bean == nullptr) return;
    switch (elementId) {
    case ICON_CALL:
    case BACK_CALL:
        AppControlCall(bean->phoneNumber, true);
        break;
    case ICON_VIDEO_CALL:
    case BACK_VIDEO_CALL:
        AppControlCall(bean->phoneNumber, false);
        break;
    case ICON_MESSAGE:
    case BACK_MESSAGE:
        // Only a room that is a ChatMeidaManager can start the message; with any other room the
        // tap just closes the popup.
        if (auto* media = dynamic_cast<ChatMeidaManager*>(__pChatRoom))
            media->MessageAppControlSmsSample(String(), bean->phoneNumber);
        break;
    case ICON_DETAIL:
    case BACK_DETAIL:
        RoomOpenProfile(bean->buddyNO);
        break;
    case ICON_BLOCK:
    case BACK_BLOCK:
        RoomBlock(bean->buddyNO);
        break;
    default:
        break;
    }
}
