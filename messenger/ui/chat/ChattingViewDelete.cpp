#include "ChattingViewDelete.h"

#include <algorithm>
#include <memory>

#include "ArrayListBean.h"
#include "ChatDBAdapter.h"
#include "ChatInfoBeans.h"
#include "ChatResourceManager.h"
#include "ChattingView.h"
#include "ChatRoomInfo.h"
#include "DbManager.h"
#include "FileManager.h"
#include "InitConst.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "SingleTone.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int kMediaPicture = 1, kStatusFailed = 4;

// A plain text element of size in a box, measured: the rich text and its extent.
std::unique_ptr<Qel::Graphics::EnrichedText, void (*)(Qel::Graphics::EnrichedText*)> Text(
    const String& text, int width, Qel::Graphics::TextHorizontalAlignment align, const Color& colour, int size) {
    return {QMRSystemUtil::CreateText(text, Dimension(width, 500), align, colour, size),
            [](Qel::Graphics::EnrichedText* t) { QMRSystemUtil::Delete(t); }};
}

const char* MediaIcon(int mediaType) {
    switch (mediaType) {
    case 2: return "/chat/icon/parlo_message_video.png";
    case 3: return "/chat/icon/parlo_message_voice.png";
    case 4: return "/chat/icon/parlo_message_calendar.png";
    case 5: return "/chat/icon/parlo_message_contacts.png";
    case 6: return "/chat/icon/parlo_default_icon_geo_tag.png";
    default: return "/chat/icon/parlo_default_icon_images.png";
    }
}

}  // namespace

ChattingViewDelete::ChattingViewDelete() = default;

ChattingViewDelete::~ChattingViewDelete() { OnTerminating(); }

result ChattingViewDelete::Init(int chatNo, ArrayListBean* messages) {
    __pChat = new ChatRoomInfo();
    __pAdapter = new ChatDBAdapter();
    // The store reads a missing chat as an unchanged bean: ask for its type.
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    ChatRoomInfoBean* room = db && db->GetChatType(chatNo) >= 0 ? __pAdapter->GetChatRoomInfoN(chatNo) : nullptr;
    if (room == nullptr) {
        delete __pChat;
        __pChat = nullptr;
        delete __pAdapter;
        __pAdapter = nullptr;
        return E_FAILURE;
    }
    __pChat->chatNo = chatNo;
    __pChat->chatType = room->chatType;
    __pChat->roomBean = room;
    __pMessages = new ArrayListBean();
    __pMessages->arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    for (int i = 0; messages && i < messages->GetCount(); ++i)
        if (auto* message = dynamic_cast<ChatMessageInfoBean*>(messages->GetAt(i)))
            __pMessages->Add(new ChatMessageInfoBean(*message));
    return E_SUCCESS;
}

bool ChattingViewDelete::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetOrientationType();
    return true;
}

void ChattingViewDelete::ReInitialize(Qel::Base::Collection::IList* args) {
    SetOrientationType();
    ChatBase::ReInitialize(args);
}

result ChattingViewDelete::OnInitializing() {
    QMRChatMessageEmoticons::GetInstance();
    SetHeaderStyle(HEADER_CHAT_OTHER, __pChat && __pChat->roomBean ? __pChat->roomBean->title : String(), String());
    SetFooterStyle(FOOTER_DELETE);
    SetFooterLeftButtonEnable(false);
    __pBackground = new Label();
    __pBackground->Construct(Rectangle(0, 0, GetBounds().width, GetBounds().height), String());
    AddControl(*__pBackground);
    ApplyBackground();
    Rectangle area = GetClientRect();
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, area.height - STRIP_HEIGHT), false, false);
    __pList->SetName(String("IDC_DELETE_LIST"));
    __pList->AddListViewItemEventListener(*this);
    __pList->SetItemProvider(*this);
    __pList->SetTextOfEmptyList(String());
    AddControl(*__pList);
    __pStrip = new Label();
    __pStrip->Construct(Rectangle(0, area.height - STRIP_HEIGHT, area.width, STRIP_HEIGHT),
                        GetString(String("IDS_CHATVIEW_NO_MESSAGE_SELECTED")));
    __pStrip->SetTextConfig(32, LABEL_TEXT_STYLE_NORMAL);
    __pStrip->SetTextColor(Color::COLOR_WHITE);
    __pStrip->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pStrip->SetBackgroundColor(Color(127, 91, 60));
    AddControl(*__pStrip);
    // A chat that could not be read shows no rows, and Delete stays off.
    if (__pMessages && __pChat) {
        __nSelectable = 0;
        for (int i = 0; i < __pMessages->GetCount(); ++i)
            if (auto* m = dynamic_cast<ChatMessageInfoBean*>(__pMessages->GetAt(i)); m && Selectable(*m)) ++__nSelectable;
        __pMessages->InsertAt(new ChatMessageInfoBean(), 0);
        __pChat->itemCount = __pMessages->GetCount();
    }
    __pList->UpdateList();
    return E_SUCCESS;
}

result ChattingViewDelete::OnTerminating() {
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    delete __pChat;
    __pChat = nullptr;
    delete __pAdapter;
    __pAdapter = nullptr;
    delete __pMessages;
    __pMessages = nullptr;
    return E_SUCCESS;
}

void ChattingViewDelete::ApplyBackground() {
    if (__pBackground == nullptr) return;
    Qel::Graphics::Bitmap* picture = nullptr;
    if (__orientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ||
        __orientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE)
        picture = ChatResourceManager::SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, false);
    else if (__orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT ||
             __orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE)
        picture = ChatResourceManager::SetChatViewBgImage(InitConst::CHANGE_SKINPATH, false);
    if (picture) __pBackground->SetBackgroundBitmap(*picture);
    __pBackground->SetBounds(Rectangle(0, 0, GetBounds().width, GetBounds().height));
}

int ChattingViewDelete::GetItemCount() { return __pChat ? __pChat->itemCount : 0; }

bool ChattingViewDelete::Selectable(const ChatMessageInfoBean& message) {
    return message.msgType != TYPE_BAR && message.msgType != TYPE_DATE;
}

ChatMessageInfoBean* ChattingViewDelete::MessageAt(int row) const {
    return __pMessages ? dynamic_cast<ChatMessageInfoBean*>(__pMessages->GetAt(row)) : nullptr;
}

ListItemBase* ChattingViewDelete::CreateItem(int index, int itemWidth) {
    if (index == 0) {
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, 72), LIST_ANNEX_STYLE_MARK);
        item->AddElement(Rectangle(10, 0, itemWidth - 80, 72), ELEMENT_SELECT_ALL,
                         GetString(String("IDS_COMMON_SELECT_ALL")));
        item->SetElementSelectionEnabled(ELEMENT_SELECT_ALL, false);
        return item;
    }
    ChatMessageInfoBean* message = MessageAt(index);
    if (message == nullptr) return nullptr;
    return Selectable(*message) ? CreateMessageRow(*message, itemWidth) : CreateIndicatorRow(*message, itemWidth);
}

ListItemBase* ChattingViewDelete::CreateIndicatorRow(const ChatMessageInfoBean& message, int width) {
    String shown = message.msgType == TYPE_DATE ? QMRSystemUtil::GetCurrentDateTimeByString(message.regDate)
                                                : message.message;
    // Dark brown on the pale separator band, as the room draws it.
    const Color band(120, 60, 10);
    auto text = Text(shown, width - 60, Qel::Graphics::TEXT_ALIGNMENT_LEFT, band, 18);
    Dimension size = text ? QMRSystemUtil::GetTextWidth(*text, Dimension(240, 500)) : Dimension(0, 26);
    int h = std::max(size.height, 26);
    auto* item = new CustomItem();
    item->Construct(Dimension(width, h + 18), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, width, h + 18), ELEMENT_ROW, String());
    // The band stretched to the row, as the room draws it (drawn as it comes
    // it leaves a wide row's text on the list's background).
    std::unique_ptr<Qel::Graphics::Bitmap> back(
        ChattingView::StretchedResourceN(ChatResourceManager::IMG_MESSAGE_INDEX_BG, Dimension(width - 20, h + 4)));
    if (back) item->AddElement(Rectangle(10, 4, width - 20, h + 4), ELEMENT_SELECT_ALL, *back);
    item->AddElement(Rectangle(30, 6, width - 60, h), ELEMENT_BAR_TEXT, shown, 18, band, band, band);
    return item;
}

ListItemBase* ChattingViewDelete::CreateMessageRow(const ChatMessageInfoBean& message, int width) {
    bool received = message.isReceived;
    auto* item = new CustomItem();
    // The bubble: the text's extent, or the medium's picture.
    std::unique_ptr<Qel::Graphics::EnrichedText, void (*)(Qel::Graphics::EnrichedText*)> rich(
        nullptr, [](Qel::Graphics::EnrichedText* t) { QMRSystemUtil::Delete(t); });
    std::unique_ptr<Qel::Graphics::Bitmap> picture;
    Dimension content;
    if (message.msgType == 0) {
        rich.reset(QMRChatMessageEmoticons::MergeTextEmoticon(message.message, Dimension(240, 500),
                                                              Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                              Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, Color(17, 17, 17),
                                                              30, true, false));
        content = rich ? QMRSystemUtil::GetTextWidth(*rich, Dimension(240, 500)) : Dimension(0, 0);
    } else {
        if (message.mediaType == kMediaPicture && !message.thumbPath.IsEmpty())
            picture.reset(QMRImageConverter::GetBitmapHomeN(message.thumbPath));
        if (!picture) picture.reset(QMRImageConverter::GetResourceBitmapN(String(MediaIcon(message.mediaType))));
        if (picture) content = Dimension(picture->GetWidth(), picture->GetHeight());
    }
    int bubbleW = std::max(content.width + 33, 68), bubbleH = std::max(content.height + 24, 50);
    int bubbleX = received ? 72 : width - 66 - bubbleW;
    int rowH = std::max(received ? bubbleH + 40 : bubbleH + 12, 60);
    item->Construct(Dimension(width, rowH), LIST_ANNEX_STYLE_MARK);
    item->AddElement(Rectangle(0, 0, width, rowH), ELEMENT_ROW, String());
    item->SetElementSelectionEnabled(ELEMENT_ROW, false);
    if (Qel::Graphics::Bitmap* bubble = ChatResourceManager::GetResourceBitmap(received ? 8 : 7))
        item->AddElement(Rectangle(bubbleX, 0, bubbleW, bubbleH), ELEMENT_BUBBLE, *bubble);
    Rectangle inside(bubbleX + (received ? 20 : 10), received ? 11 : 10, content.width, content.height);
    if (rich) {
        rich->SetSize(Dimension(std::max(content.width, 1), std::max(content.height, 1)));
        // The row keeps its own copy of the text's look as a plain element.
        item->AddElement(inside, ELEMENT_TEXT, message.message, 30, Color(17, 17, 17), Color(17, 17, 17),
                         Color(17, 17, 17));
    } else if (picture) {
        item->AddElement(inside, ELEMENT_TEXT, *picture);
    }
    if (received) {
        std::unique_ptr<Qel::Graphics::Bitmap> face;
        if (!message.profilePath.IsEmpty())
            face.reset(QMRImageConverter::GetBitmapHomeN(String("/Home/profileImage/") + message.profilePath +
                                                         String(".jpg")));
        Qel::Graphics::Bitmap* shown = face ? face.get() : ChatResourceManager::GetResourceBitmap(32);
        if (shown) item->AddElement(Rectangle(6, std::max(bubbleH - 60, 0), 60, 60), ELEMENT_PROFILE, *shown);
        String name = message.buddyName.IsEmpty() ? GetString(String("IDS_COMMON_UNKNOWN")) : message.buddyName;
        // Names and times stand on the list's light background: dark.
        const Color dark(51, 51, 51);
        item->AddElement(Rectangle(10, bubbleH + 6, 300, 22), ELEMENT_NAME, name, 18, dark, dark, dark);
    }
    bool timeShown = received || message.status == 0 || message.status == 2 || message.status == 3;
    if (timeShown) {
        Color colour = received ? Color(85, 85, 85) : Color(150, 75, 0);
        int timeW = 90;
        int x = received ? bubbleX + bubbleW + 6 : bubbleX - 6 - timeW;
        item->AddElement(Rectangle(x, std::max(bubbleH - 26, 0), timeW, 24), ELEMENT_TIME, message.timeText, 18,
                         colour, colour, colour);
    }
    if (message.status == kStatusFailed)
        item->AddElement(Rectangle(received ? bubbleX + bubbleW + 10 : bubbleX - 35, std::max(bubbleH - 30, 0), 26, 27),
                         7527, String("(!)"), 27, Color(255, 0, 0), Color(255, 0, 0), Color(255, 0, 0));
    for (int id : {ELEMENT_BUBBLE, ELEMENT_TEXT, ELEMENT_PROFILE, ELEMENT_NAME, ELEMENT_TIME, 7527})
        item->SetElementSelectionEnabled(id, false);
    return item;
}

bool ChattingViewDelete::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void ChattingViewDelete::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus status) {
    // Taps on the picked-out elements of date separators and bar lines.
    if (elementId == ELEMENT_SELECT_ALL || elementId == ELEMENT_BAR_TEXT || elementId == ELEMENT_ROW) return;
    bool checked = status == LIST_ITEM_STATUS_CHECKED;
    if (index == 0) {
        if (status == LIST_ITEM_STATUS_CHECKED || status == LIST_ITEM_STATUS_UNCHECKED) {
            for (int row = 1; row < GetItemCount(); ++row) {
                ChatMessageInfoBean* message = MessageAt(row);
                if (message == nullptr || !Selectable(*message) || list.IsItemChecked(row) == checked) continue;
                list.SetItemChecked(row, checked);
                __nSelected += checked ? 1 : -1;
            }
        }
    } else {
        __nSelected += checked ? 1 : -1;
    }
    UpdateSelectedLabel();
}

void ChattingViewDelete::UpdateSelectedLabel() {
    if (__pList) __pList->SetItemChecked(0, __nSelected == __nSelectable);
    String text;
    if (__nSelected < 1) {
        __nSelected = 0;
        SetFooterLeftButtonEnable(false);
        text = GetString(String("IDS_CHATVIEW_NO_MESSAGE_SELECTED"));
    } else if (__nSelected == 1) {
        SetFooterLeftButtonEnable(true);
        text = GetString(String("IDS_CHATVIEW_MESSAGE_SELECTED"));
    } else {
        SetFooterLeftButtonEnable(true);
        text.Format(100, GetString(String("IDS_CHATVIEW_MESSAGES_SELECTED")).GetPointer(), __nSelected);
    }
    if (__pStrip) __pStrip->SetText(text);
    RequestRedraw();
}

void ChattingViewDelete::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_DELETE && __pList && __pMessages) {
        bool deleted = false;
        for (int row = GetItemCount() - 1; row >= 1; --row)
            if (__pList->IsItemChecked(row) && DeleteOneMessage(row) == E_SUCCESS) deleted = true;
        if (deleted) RefreshLastMessage();
        Pop(nullptr);
        return;
    }
    ChatBase::OnActionPerformed(source, actionId);
}

result ChattingViewDelete::DeleteOneMessage(int row) {
    ChatMessageInfoBean* message = MessageAt(row);
    if (message == nullptr || __pAdapter == nullptr) return E_FAILURE;
    if (message->msgType == 1 && __pFileManager)   // a missed thumbnail is not asked again either
        __pFileManager->StopFileLoad(message->chatMsgNO);
    result r = __pAdapter->DeleteChatMessage(message->chatMsgNO);
    if (r != E_SUCCESS) return r;
    __pMessages->RemoveAt(row, true);
    __pChat->itemCount = __pMessages->GetCount();
    return E_SUCCESS;
}

void ChattingViewDelete::RefreshLastMessage() {
    // The newest message that is left, rather than the last one loaded,
    // which may just have been deleted.
    for (int row = __pMessages->GetCount() - 1; row >= 1; --row) {
        ChatMessageInfoBean* message = MessageAt(row);
        if (message && (message->msgType == 0 || message->msgType == 1)) {
            __pAdapter->UpdateLastMessage(message->chatMsgNO, false);
            return;
        }
    }
    Qel::Base::DateTime now = QMRSystemUtil::GetCurrentTime();
    __pAdapter->UpdateLastMessage(__pChat->chatNo, String(), now);
}

void ChattingViewDelete::Place() {
    Rectangle area = GetClientRect();
    if (__pList) __pList->SetBounds(Rectangle(0, 0, area.width, area.height - STRIP_HEIGHT));
    if (__pStrip) __pStrip->SetBounds(Rectangle(0, area.height - STRIP_HEIGHT, area.width, STRIP_HEIGHT));
}

void ChattingViewDelete::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    __orientation = status;
    ApplyBackground();
    Place();
    if (__pList) __pList->UpdateList();
    RequestRedraw();
}

void ChattingViewDelete::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    if (requestId == EVENT_RENUMBERED && args && args->GetCount() >= 3 && __pMessages && __pAdapter) {
        auto* position = dynamic_cast<Integer*>(args->GetAt(0));
        auto* before = dynamic_cast<Integer*>(args->GetAt(1));
        auto* after = dynamic_cast<Integer*>(args->GetAt(2));
        if (position && before && after) {
            int at = -1;
            ChatMessageInfoBean* there = MessageAt(position->ToInt());
            if (there && there->chatMsgNO == before->ToInt()) at = position->ToInt();
            for (int i = 0; at < 0 && i < __pMessages->GetCount(); ++i)
                if (ChatMessageInfoBean* m = MessageAt(i); m && m->chatMsgNO == before->ToInt()) at = i;
            if (at >= 0) {
                if (ChatMessageInfoBean* fresh = __pAdapter->GetChatMessageInfoN(after->ToInt())) {
                    __pMessages->RemoveAt(at, true);
                    __pMessages->InsertAt(fresh, at);
                }
            }
        }
    }
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
}
