// The chats tab's rows: their elements, the last-message preview, the
// unread badge, the swipe menu, and what a tap on a row or a swipe item does.
#include <algorithm>
#include <memory>

#include "ArrayListBean.h"
#include "BuddyListInfoBean.h"
#include "BuddyProfileView.h"
#include "ChatBlockBuddy.h"
#include "ChatEditTitle.h"
#include "ChatInfoBeans.h"
#include "ChatListView.h"
#include "ChatSelectBuddy.h"
#include "ChatAnimationPopup.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::EnrichedText;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Pale orange: readable on the rows' slate (the full orange was not).
const Color kPreviewColour(255, 214, 150);
// The rows stand on the empty state's slate, so that their white texts show.
const Color kRowColour(79, 109, 124);
constexpr int kTextSize = 30, kTimeSize = 24;

// Releases an EnrichedText through QMRSystemUtil::Delete instead of a plain delete, so every text
// held as RichText, whether from CreateText or MergeTextEmoticon, is released the same way.
struct TextDeleter {
    void operator()(EnrichedText* text) const { QMRSystemUtil::Delete(text); }
};
using RichText = std::unique_ptr<EnrichedText, TextDeleter>;

// A chat row; it keeps the preview's rich text, which its element only
// points at, for as long as it lives.
class ChatRow : public CustomItem {
public:
    RichText preview;
};

// The measuring box is 10 pixels higher than the text size, so a size of 30 is measured in a box
// 40 high. The width argument is the room offered to the text.
int TextWidth(const String& text, int width, int size) {
    return QMRSystemUtil::GetStringWidth(text, Dimension(width, size + 10), size);
}

// A sliding text asks for its ellipsis when it does not fit (and slides
// along on a touch on the handset).
void AddText(CustomItem& row, const Rectangle& rect, int id, const String& text, int size, const Color& colour,
             bool sliding = false) {
    row.AddElement(rect, id, text, size, colour, colour, colour, sliding);
}

}  // namespace

// The whole text must equal a keyword: "Photo" becomes the label, while "photo 1" stays as it was
// written.
String ChatListView::ConvertMediaTypeText(const String& message) {
    static const char* const keywords[][2] = {
        {"photo", "IDS_COMMON_PHOTO"}, {"video", "IDS_COMMON_VIDEO"},     {"voice", "IDS_COMMON_VOICE"},
        {"map", "IDS_COMMON_MAP"},     {"contact", "IDS_COMMON_CONTACT"}, {"calendar", "IDS_COMMON_CALENDAR"}};
    // The lower-case copy serves the comparison alone; a text that matches nothing is returned in
    // its own case.
    String lower;
    message.ToLower(lower);
    for (const auto& keyword : keywords)
        if (lower == String(keyword[0])) return GetString(String(keyword[1]));
    return message;
}

// The result has an opening quote but no closing one. AddPreview adds the closing quote as an
// element of its own, so it stays visible when a long preview is cut. For example, chat type 1
// with a received "hello" from Ann gives "Ann : hello" with just the first quote mark in place.
String ChatListView::GetLastMsg(int chatType, const String& senderName, const String& lastMessage, bool received) {
    if (lastMessage.IsEmpty()) return String();
    String sender;
    if (!received) sender = GetString(String("IDS_PROFILE_ME"));
    else if (senderName.IsEmpty()) sender = GetString(String("IDS_COMMON_UNKNOWN"));
    else sender = senderName;   // whole: the row shortens the preview where it must
    String message = ConvertMediaTypeText(lastMessage);
    // Type 2 shows the message alone, and type 1 puts the sender before it. Type 0 leaves the
    // sender out only when a name is known; with an empty name the "me" or "unknown" label goes in
    // front.
    bool messageOnly = chatType == 2 || (chatType == 0 && !senderName.IsEmpty());
    String preview(L"\"");
    if (!messageOnly) preview += sender + String(" : ");
    return preview + message;
}

String ChatListView::GetStringFromCounter(int count) {
    if (count > 99) return String("+99");
    String text;
    text.Append(count);
    return text;
}

// Measures the number first, stretches the nine-patch to the width this gives, draws both on a
// canvas and copies the canvas into a bitmap that the caller owns. Null also comes back when
// measuring, stretching or building the canvas or bitmap fails, so callers must test for it.
Bitmap* ChatListView::MakeUnReadElement(int count) const {
    Bitmap* background = __pBitmaps[PIC_BADGE];
    if (background == nullptr) return nullptr;
    String text = GetStringFromCounter(count);
    RichText measured(QMRSystemUtil::CreateText(text, Dimension(300, 300), Qel::Graphics::TEXT_ALIGNMENT_CENTER,
                                                Color::COLOR_WHITE, BADGE_FONT));
    if (!measured) return nullptr;
    int textWidth = QMRSystemUtil::GetTextWidth(*measured, Dimension(300, 300)).width;
    int shift = count > 99 ? 2 : 0;
    // The badge is at least 2 pixels wider than its background, and a count above 99 gets 10 more.
    // With a background 26 wide, a text of 14 gives max(14, 28) = 28, and a "+99" of 40 gives 40 +
    // 10 = 50.
    int width = std::max(textWidth, background->GetWidth() + 2) + (count > 99 ? 10 : 0);
    Rectangle area(0, 0, width, BADGE_HEIGHT);
    std::unique_ptr<Bitmap> patch(QMRImageConverter::ApplyNinePatchedBitmap(Dimension(width, BADGE_HEIGHT), background));
    Qel::Graphics::Canvas canvas;
    if (!patch || canvas.Construct(area) != E_SUCCESS) return nullptr;
    canvas.DrawBitmap(area, *patch);
    // The number centred on the badge, past its 2-pixel margin.
    RichText shown(QMRSystemUtil::CreateText(text, Dimension(width - 4 - shift, BADGE_HEIGHT),
                                             Qel::Graphics::TEXT_ALIGNMENT_CENTER, Color::COLOR_WHITE, BADGE_FONT));
    // For a badge 50 wide and a shift of 2, the text box is 44 wide and runs from 4 to 48. If the
    // text could not be made, the badge is still returned, without its number.
    if (shown) canvas.DrawText(Qel::Graphics::Point(2 + shift, 0), *shown);
    auto badge = std::make_unique<Bitmap>();
    if (badge->Construct(canvas, area) != E_SUCCESS) return nullptr;
    return badge.release();
}

// Lays the row out from the width of the form's client area, not from the item width the list
// passes in. An index without a chat gives null. The finished row is deleted in DeleteItem.
ListItemBase* ChatListView::CreateItem(int index, int) {
    ChatListInfoBean* chat = GetItemFromIndex(index);
    if (chat == nullptr) return nullptr;
    int w = GetClientRect().width;
    auto* row = new ChatRow();
    row->Construct(Dimension(w, ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    row->SetBackgroundColor(kRowColour);

    // Without a profile path, or when its picture cannot be loaded, photo stays null and the stock
    // picture for the chat type is used instead.
    std::unique_ptr<Bitmap> photo;
    if (!chat->profilePath.IsEmpty())
        photo.reset(QMRImageConverter::GetBitmapHomeN(String("/Home/profileImage/") + chat->profilePath + String(".jpg")));
    Bitmap* picture = photo ? photo.get()
                            : __pBitmaps[chat->chatType == 1 ? PIC_GROUP : chat->chatType == 2 ? PIC_BROADCAST : PIC_ONE_TO_ONE];
    if (picture) row->AddElement(Rectangle(6, 6, 60, 60), ELEMENT_PICTURE, *picture);

    String count;
    // A participantCount of 3 shows as (4) in a type 1 chat and as (3) in a type 2 chat. A
    // one-to-one chat leaves the text empty, which also drops the count element and its width
    // below.
    if (chat->chatType == 1 || chat->chatType == 2)
        count.Format(20, L"(%d)", chat->participantCount + (chat->chatType == 1 ? 1 : 0));
    // The count is measured before the title because it takes its width from the title's room.
    // With w = 480 and a count 45 wide, the title may take 480 - 122 - 45 = 313 pixels: a text of
    // 200 gets 212 with its slack of 12, and one of 500 is held to 313. Title and count then end
    // at 72 + 313 + 45 = 430, which leaves 50 pixels at the right for the badge.
    int countWidth = count.IsEmpty() ? 0 : TextWidth(count, 55, kTextSize);
    String title = chat->title.IsEmpty() ? GetString(String("IDS_COMMON_NOBUDDIES")) : chat->title;
    // A title longer than its room (the member names of a group) ends in
    // the ellipsis it asks for.
    int titleWidth = std::min(TextWidth(title, w, kTextSize) + 12, w - 122 - countWidth);
    // The box is kept at least 1 pixel wide, because on a very narrow form the subtraction above
    // can reach zero or less.
    AddText(*row, Rectangle(72, 4, std::max(titleWidth, 1), 32), ELEMENT_TITLE, title, kTextSize, Color::COLOR_WHITE,
            true);
    if (!count.IsEmpty())
        AddText(*row, Rectangle(72 + titleWidth, 4, 55, 30), ELEMENT_COUNT, count, kTextSize, Color::COLOR_WHITE);

    // The preview and its quote end before the time's text, a few pixels apart.
    AddPreview(*row, *chat, w - 6 - TextWidth(chat->lastTimeText, 130, kTimeSize) - 6);
    // The box is always 130 wide, but a shorter time fills only its right part. The preview's
    // limit is worked out from the text's measured width and may run into the empty left part, so
    // the right alignment set next is what keeps the two texts apart.
    AddText(*row, Rectangle(w - 136, 42, 130, 24), ELEMENT_TIME, chat->lastTimeText, kTimeSize, Color::COLOR_WHITE);
    row->SetElementTextHorizontalAlignment(ELEMENT_TIME, Qel::Ui::ALIGNMENT_RIGHT);
    // A chat with nothing unread gets no badge. The left edge is worked out from the badge's own
    // width, so a wide "+99" grows to the left and its right edge stays 6 pixels inside the row.
    if (chat->unreadCount > 0) {
        if (std::unique_ptr<Bitmap> badge{MakeUnReadElement(chat->unreadCount)})
            row->AddElement(Rectangle(w - 6 - badge->GetWidth(), 6, badge->GetWidth(), badge->GetHeight()), ELEMENT_BADGE,
                            *badge);
    }
    ListContextItem* context = MakeContextItem(*chat);
    row->SetContextItem(context);
    // The map owns the context items; a row made again for an index replaces its item.
    if (__pContextItems) {
        // The old entry goes before the new one is added, so that an index has one context item at
        // a time.
        __pContextItems->Remove(Integer(index), true);
        __pContextItems->Add(new Integer(index), context);
    }
    return row;
}

// The item must be a ChatRow, since the cast is not checked; CreateItem passes the row it has just
// made. A chat without a last message gets neither preview nor quote.
void ChatListView::AddPreview(CustomItem& item, const ChatListInfoBean& chat, int right) const {
    auto& row = static_cast<ChatRow&>(item);
    String preview = GetLastMsg(chat.chatType, chat.lastSenderName, chat.lastMessage, chat.hasLastSender);
    if (preview.IsEmpty()) return;
    // The quote's box (24 wide) starts 6 pixels before the preview's end.
    const int widest = std::max(right - 78 - 18, 1);
    // With right = 408, the widest preview is 408 - 78 - 18 = 312. It then runs from 78 to 390,
    // and the quote's box from 384 to 408, exactly at the limit.
    Dimension box(widest, 30);
    row.preview.reset(QMRChatMessageEmoticons::MergeTextEmoticon(preview, box, Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                                 Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, kPreviewColour,
                                                                 kTextSize, false, false));
    if (!row.preview) return;
    // A short preview shrinks to its measured width plus 12, so that the closing quote follows the
    // text directly. A measured 100 gives 112, and the quote starts at 184.
    int width = std::min(QMRSystemUtil::GetTextWidth(*row.preview, box).width + 12, widest);
    // The rich text is made in the widest box and must be brought to the size of its element
    // before it is added.
    row.preview->SetSize(Dimension(width, 30));
    row.AddElement(Rectangle(78, 36, width, 30), ELEMENT_PREVIEW, *row.preview);
    AddText(row, Rectangle(78 + width - 6, 36, 24, 24), ELEMENT_QUOTE, String(L"\""), kTimeSize, kPreviewColour);
}

// Delete is offered for every chat, the title edit just for types 1 and 2, and blocking is present
// but disabled once nobody is left to block. CreateItem hands the result to the row and to the
// map.
ListContextItem* ChatListView::MakeContextItem(const ChatListInfoBean& chat) {
    auto* context = new ListContextItem();
    context->Construct();
    // Without both its normal and pressed pictures, an action falls back to an element with an
    // empty text, so it keeps its id and stays in the menu. A dimmed index of -1 means that there
    // is no dimmed picture.
    auto add = [&](int id, int normal, int pressed, int dimmed, bool enable) {
        if (__pBitmaps[normal] && __pBitmaps[pressed])
            context->AddElement(id, *__pBitmaps[normal], *__pBitmaps[pressed], dimmed >= 0 ? __pBitmaps[dimmed] : nullptr,
                                enable);
        else
            context->AddElement(id, String(), enable);
    };
    add(CONTEXT_DELETE, PIC_DELETE, PIC_DELETE_PRESSED, -1, true);
    int blocked = 0;
    if (__pDbManager) {
        // The unique_ptr frees just the list, so RemoveAll(true) has to delete the names in it
        // first. Without a database or an answer the number of blocked stays 0.
        std::unique_ptr<Qel::Base::Collection::ArrayList> names(__pDbManager->GetBlockBuddyName(chat.chatNO));
        if (names) {
            blocked = names->GetCount();
            names->RemoveAll(true);
        }
    }
    // A one-to-one chat counts as one participant whatever its participantCount says. A group of 3
    // with 2 blocked keeps the item enabled; with 3 blocked it is dimmed.
    int participants = chat.chatType == 0 ? 1 : chat.participantCount;
    bool blockable = blocked != participants;
    add(CONTEXT_BLOCK, PIC_BLOCK, PIC_BLOCK_PRESSED, PIC_BLOCK_DIMMED, blockable);
    if (chat.chatType == 1 || chat.chatType == 2) add(CONTEXT_EDIT_TITLE, PIC_EDIT, PIC_EDIT_PRESSED, -1, true);
    return context;
}

// The row is deleted before the context item it was given, which the map owns and releases here.
bool ChatListView::DeleteItem(int index, ListItemBase* item, int) {
    delete item;
    if (__pContextItems) __pContextItems->Remove(Integer(index), true);
    return true;
}

// --- taps and swipe items ---

void ChatListView::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED) return;
    ChatListInfoBean* chat = GetItemFromIndex(index);
    if (chat == nullptr) return;
    // A tap on the picture ends here for every chat type, so in a group or broadcast it does
    // nothing instead of opening the room.
    if (elementId == ELEMENT_PICTURE) {
        if (chat->chatType == 0) OpenProfile(*chat);
        return;
    }
    OpenChatRoom(*chat);
}

// The room is pushed only after Init has succeeded. Until then it belongs to this method, which
// has to delete it on failure.
void ChatListView::OpenChatRoom(const ChatListInfoBean& chat) {
    auto* room = new ChattingView();
    if (room->Init(chat.chatNO) != E_SUCCESS) {
        delete room;
        return;
    }
    PushForm(room);
}

// The index is looked up anew in the current list, and one that no longer has a chat is ignored.
void ChatListView::OnListViewContextItemStateChanged(ListView&, int index, int itemId, ListContextItemStatus) {
    ChatListInfoBean* chat = GetItemFromIndex(index);
    if (chat == nullptr) return;
    switch (itemId) {
    case CONTEXT_DELETE:
        AskDeleteChat(*chat);
        break;
    case CONTEXT_BLOCK:
        BlockChatBuddies(*chat);
        break;
    case CONTEXT_EDIT_TITLE:
        PushForm(new ChatEditTitle(chat->title, chat->chatNO));
        break;
    default:
        break;
    }
}

// Number and type are copied before the box waits for its answer, so nothing after the wait reads
// the bean, whose list may have been reloaded meanwhile.
void ChatListView::AskDeleteChat(const ChatListInfoBean& chat) {
    int chatNo = chat.chatNO, chatType = chat.chatType;
    MessageBox ask;
    ask.Construct(GetString(String("IDS_CAHT_DELETE_CHAT")), GetString(String("IDS_CAHTVIEW_DELETE_CHAT_POPUP")),
                  MSGBOX_STYLE_OKCANCEL, 0);
    int answer = 0;
    ask.ShowAndWait(answer);
    if (answer != MSGBOX_RESULT_OK) return;
    // The popup is made on the first deletion and used again for later ones.
    if (__pWaiting == nullptr) __pWaiting = new ChatAnimationPopup();
    __pWaiting->AnimationStart(GetString(String("IDS_CAHT_DELETE_CHAT")), GetString(String("IDS_COMMON_WAITING")));
    // When the request has started, the animation is left running, because the server's answer
    // arrives later as a user event. It is removed here only when no request could be started,
    // before the error box is shown.
    if (ClosedChatRoom(chatNo, chatType)) return;
    __pWaiting->AnimationRemove();
    MessageBox error;
    error.Construct(GetString(String("IDS_COMMON_WARNING")), GetString(String("IDS_COM_POP_SERVER_ERROR")),
                    MSGBOX_STYLE_NONE, NOTICE_MS);
    error.ShowAndWait(answer);
}

// Reads the participants from the database and keeps those not yet blocked. None gives a notice,
// one is blocked at once, and several open a form to choose from.
void ChatListView::BlockChatBuddies(const ChatListInfoBean& chat) {
    if (__pDbManager == nullptr) return;
    ChatRoomInfoBean room;
    __pDbManager->GetChatRoomInfo(chat.chatNO, &room);
    ArrayListBean buddies;
    __pDbManager->GetNonBlockedBuddyList(room.participants, &buddies);
    if (buddies.GetCount() == 0) {
        ErrorMessageBox(String("not exist block buddy !"));
    } else if (buddies.GetCount() == 1) {
        auto* buddy = dynamic_cast<BuddyListInfoBean*>(buddies.GetAt(0));
        if (buddy == nullptr) return;
        String number;
        number.Append(buddy->buddyNO);
        // __pBlock holds one blocking at a time, so a previous one is deleted before its pointer
        // is overwritten.
        delete __pBlock;
        __pBlock = new ChatBlockBuddy();
        __pBlock->Init(this, number);
    } else {
        auto* select = new ChatSelectBuddy(this);
        // The list is a local of this method, so the form must take what it needs from it during
        // this call.
        select->SetFormType(ChatSelectBuddy::FORM_BLOCK, &buddies);
        PushForm(select);
    }
}

// Called for one-to-one chats, where buddyNO names the other side. The profile gets the current
// orientation before it is pushed.
void ChatListView::OpenProfile(const ChatListInfoBean& chat) {
    auto* profile = new BuddyProfileView();
    profile->SetProfileNo(chat.buddyNO, PROFILE_OPENER, chat.isBuddy, false, false);
    profile->GetPreFormOrientationStatus(GetOrientationStatus());
    PushForm(profile);
}
