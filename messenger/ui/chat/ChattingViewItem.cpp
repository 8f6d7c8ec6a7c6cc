// The chat room's list rows: separators and bar lines, and message bubbles
// by direction and kind (text with emoticons and links, or a media picture
// in its frame) with the time, the sender's picture and name, and the mark
// of the message's state. Every picture made for a row is drawn into the
// row's own elements and freed; a row keeps only its rich text, which its
// text element shows.
#include "ChattingView.h"

#include <algorithm>
#include <memory>

#include "ChatInfoBeans.h"
#include "ChatResourceManager.h"
#include "ChatRoomInfo.h"
#include "InitConst.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/CustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::EnrichedText;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// These are compared with a bean's msgType, while the next line's are compared with its mediaType,
// so equal numbers there mean different things. MessageItem draws each msgType other than kText as
// a picture bubble.
constexpr int kText = 0, kBar = 12, kDate = 13;
// ImageMaxScaringN tests kVideo to kLocation as a range, so these values must stay consecutive,
// and a new kind needs its own case in MediaIconPath.
constexpr int kPicture = 1, kVideo = 2, kVoice = 3, kCalendar = 4, kContact = 5, kLocation = 6;

// Each rich text here is freed through QMRSystemUtil::Delete instead of plain delete, whichever
// helper made it.
struct TextDeleter {
    void operator()(EnrichedText* text) const { QMRSystemUtil::Delete(text); }
};
using RichText = std::unique_ptr<EnrichedText, TextDeleter>;

// A message row that keeps the rich text its text element shows.
class MessageRow : public CustomItem {
public:
    // Null on media rows and when the emoticon merge gives nothing. It must live as long as the
    // element that shows it, so the row owns it and frees it when DeleteItem deletes the row.
    RichText text;
};

// Null when the resource is missing or the size is empty; callers then leave that background out
// or put a blank picture in its place.
std::unique_ptr<Bitmap> Stretched(int index, const Dimension& size) {
    return std::unique_ptr<Bitmap>(ChattingView::StretchedResourceN(index, size));
}

// A transparent picture, for a bubble whose pictures cannot be loaded.
std::unique_ptr<Bitmap> Blank(const Dimension& size) {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->Construct(size, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    return bitmap;
}

// A transparent canvas of the size.
std::unique_ptr<Canvas> NewCanvas(const Dimension& size) {
    auto canvas = std::make_unique<Canvas>();
    if (canvas->Construct(Rectangle(0, 0, size.width, size.height)) != E_SUCCESS) return nullptr;
    // Clear fills the canvas with the background colour, so the colour is set first. Its alpha of
    // 0 keeps what lies around the drawn shapes see-through.
    canvas->SetBackgroundColor(Color(0, 0, 0, 0));
    canvas->Clear();
    return canvas;
}

// Copies the canvas into a bitmap of its own, so the canvas can go when the caller returns. The
// caller owns the result, or gets null on failure.
Bitmap* ToBitmapN(const Canvas& canvas, const Dimension& size) {
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(canvas, Rectangle(0, 0, size.width, size.height)) != E_SUCCESS) return nullptr;
    return bitmap.release();
}

RichText PlainText(const String& text, int width, Qel::Graphics::TextHorizontalAlignment align, const Color& colour,
                   int size) {
    // The height of 500 is only room for laying out lines. Callers measure the text they get or
    // set a smaller height before drawing it.
    return RichText(QMRSystemUtil::CreateText(text, Dimension(width, 500), align, colour, size));
}

const char* MediaIconPath(int mediaType) {
    switch (mediaType) {
    case kVideo: return "/chat/icon/parlo_message_video.png";
    case kVoice: return "/chat/icon/parlo_message_voice.png";
    case kCalendar: return "/chat/icon/parlo_message_calendar.png";
    case kContact: return "/chat/icon/parlo_message_contacts.png";
    case kLocation: return "/chat/icon/parlo_default_icon_geo_tag.png";
    // Picture messages and the 0 that ImageMaxScaringN passes for its fallback both end here.
    default: return "/chat/icon/parlo_default_icon_images.png";
    }
}

}  // namespace

Bitmap* ChattingView::StretchedResourceN(int index, const Dimension& size) {
    Bitmap* picture = ChatResourceManager::GetResourceBitmap(index);
    // A narrow list can make a computed width zero or negative, such as width - 20 for the
    // separator band, so such sizes give no picture. The resource picture is shared and must not
    // be deleted; the stretched one belongs to the caller.
    if (picture == nullptr || size.width <= 0 || size.height <= 0) return nullptr;
    return QMRImageConverter::ApplyNinePatchedBitmap(size, picture);
}

// Index 2 gives 30; an index outside 0 to 4 gives 0.
int ChattingView::GetBubbleFontSize(int index) {
    static constexpr int sizes[] = {15, 22, 30, 37, 45};
    return index >= 0 && index < 5 ? sizes[index] : 0;
}

// Adds 5 to the widest line and keeps the result within 27 to 245: 22 gives 27, 100 gives 105 and
// 300 gives 245.
int ChattingView::BubbleTextWidth(int widest) {
    if (widest >= 241) return 245;
    if (widest < 23) return 27;
    return widest + 5;
}

// Frames 0 to 8 pick consecutive resources from the first, and any other number picks the tenth.
// The picture is shared, so callers don't free it.
Bitmap* ChattingView::GetLoadingImage(int frame) {
    return ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_PROCESSING_FIRST +
                                                  (frame >= 0 && frame <= 8 ? frame : 9));
}

// Shrinks the text to its widest line and returns the size its bubble is built around. The text
// object itself is resized, so MessageItem can later read the element's size from it.
Dimension ChattingView::GetChatMessageMaxWidth(EnrichedText& text, bool clamp) {
    int widest = 0, start = 0;
    for (int line = 0; line < text.GetTotalLineCount(); ++line) {
        int length = text.GetLineLength(line);
        Dimension extent;
        int fitted = 0;
        if (length > 0 && text.GetTextExtent(start, length, extent, fitted) == E_SUCCESS)
            widest = std::max(widest, extent.width);
        // The start counts characters over the whole text, so it moves on even when a line is
        // empty or could not be measured.
        start += length;
    }
    int width = BubbleTextWidth(widest);
    // The new width can wrap the lines differently, so it is set before the total height is read.
    text.SetSize(width, text.GetHeight());
    int height = text.GetTotalLineHeight();
    if (clamp && height > BUBBLE_TEXT_HEIGHT) height = BUBBLE_TEXT_HEIGHT;
    // Empty text keeps a height of 1 in the object, while the returned height stays 0.
    text.SetSize(width, std::max(height, 1));
    return Dimension(width, height);
}

bool ChattingView::CheckMessageMaxHeight(const String& text) {
    // Uses the same box and font size as MessageItem but doesn't clamp the height, so true means
    // that the bubble cuts this text off. Both calls must keep the same layout values.
    RichText rich(QMRChatMessageEmoticons::MergeTextEmoticon(
        text, Dimension(BUBBLE_TEXT_WIDTH, BUBBLE_TEXT_HEIGHT), Qel::Graphics::TEXT_ALIGNMENT_LEFT,
        Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, Color(0, 0, 0), GetBubbleFontSize(InitConst::FONTSIZE), true, false));
    return rich && GetChatMessageMaxWidth(*rich, false).height > BUBBLE_TEXT_HEIGHT;
}

// CreateItem hands the row to the list, and DeleteItem frees it. A date separator carries only a
// date, so its text is made here, whereas a bar line brings its text in message.
CustomItem* ChattingView::SetListViewItem(const ChatMessageInfoBean& bean) {
    int width = GetClientRect().width;
    if (bean.msgType == kDate || bean.msgType == kBar) {
        auto* item = new CustomItem();
        SetIndicatorItem(*item,
                         bean.msgType == kDate ? QMRSystemUtil::GetCurrentDateTimeByString(bean.regDate) : bean.message,
                         width);
        return item;
    }
    return MessageItem(bean, width);
}

void ChattingView::SetIndicatorItem(CustomItem& item, const String& text, int width) {
    // Dark brown on the pale separator band (orange on it was unreadable).
    const Color colour(120, 60, 10);
    // This text is only measured; the element below gets the plain string. Width and size 18 must
    // therefore match the element's, or the row height won't fit the text.
    RichText rich = PlainText(text, width - 60, Qel::Graphics::TEXT_ALIGNMENT_LEFT, colour, 18);
    // Text 40 high gives a row of 58 with a band of 44; anything lower than 26 counts as 26.
    int h = std::max(rich ? rich->GetTotalLineHeight() : 0, 26);
    item.Construct(Dimension(width, h + 18), LIST_ANNEX_STYLE_NORMAL);
    item.AddElement(Rectangle(0, 0, width, h + 18), ELEMENT_BLANK, String());
    if (auto back = Stretched(ChatResourceManager::IMG_MESSAGE_INDEX_BG, Dimension(width - 20, h + 4)))
        item.AddElement(Rectangle(10, 4, width - 20, h + 4), ELEMENT_BAR_BG, *back);
    item.AddElement(Rectangle(30, 6, width - 60, h), ELEMENT_BAR_TEXT, text, 18, colour, colour, colour, false);
}

// The caller owns the returned picture. Null comes back only when even the fallback icon cannot be
// loaded.
Bitmap* ChattingView::ImageMaxScaringN(int mediaType, const String& thumbnailPath) {
    Bitmap* picture = nullptr;
    if (mediaType == kPicture && !thumbnailPath.IsEmpty() && CheckFileExist(thumbnailPath))
        picture = GetDisplayImgPathN(thumbnailPath);
    else if (mediaType >= kVideo && mediaType <= kLocation)
        picture = QMRImageConverter::GetResourceBitmapN(String(MediaIconPath(mediaType)));
    // Catches a thumbnail that is missing or unreadable, an unknown media type and an icon that
    // failed to load.
    if (picture == nullptr) picture = QMRImageConverter::GetResourceBitmapN(String(MediaIconPath(0)));
    if (picture == nullptr) return nullptr;
    // Larger pictures are fitted into 162 x 174, keeping their shape.
    if (picture->GetWidth() > 162 || picture->GetHeight() > 174) {
        Dimension fitted;
        QMRSystemUtil::GetReSize(picture->GetWidth(), picture->GetHeight(), 162, 174, fitted);
        if (auto canvas = NewCanvas(fitted)) {
            canvas->DrawBitmap(Rectangle(0, 0, fitted.width, fitted.height), *picture);
            Bitmap* scaled = ToBitmapN(*canvas, fitted);
            // The larger picture is freed only once its scaled copy exists; if scaling fails, it
            // is used at full size.
            if (scaled) {
                delete picture;
                picture = scaled;
            }
        }
    }
    return picture;
}

Bitmap* ChattingView::MergeImageToImage(Bitmap& picture, int mediaType, bool received) {
    int pw = picture.GetWidth(), ph = picture.GetHeight();
    // A picture of 100 x 30 gives a bubble of 143 x 60, as 60 is the least height.
    Dimension size(pw + 43, std::max(ph + 24, 60));
    auto canvas = NewCanvas(size);
    if (!canvas) return nullptr;
    if (auto bubble = Stretched(received ? ChatResourceManager::IMG_MESSAGE_RECEIVED
                                         : ChatResourceManager::IMG_MESSAGE_SENT, size))
        canvas->DrawBitmap(Point(0, 0), *bubble);
    // Low pictures are centred: a height of 30 starts at (60 - 30) / 2 = 15. Received pictures
    // have 25 free on the left and 18 on the right, sent ones 13 and 30.
    Point at(received ? 25 : 13, ph + 24 < 60 ? (60 - ph) / 2 : (received ? 11 : 10));
    if (Bitmap* frame = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_ATTACH_BG)) {
        // Pictures and locations get the frame stretched 2 pixels beyond each edge, and the other
        // kinds get it at its own size. It is drawn before the picture, which would otherwise be
        // covered.
        if (mediaType == kPicture || mediaType == kLocation)
            canvas->DrawBitmap(Rectangle(at.x - 2, at.y - 2, pw + 4, ph + 4), *frame);
        else
            canvas->DrawBitmap(at, *frame);
    }
    canvas->DrawBitmap(at, picture);
    return ToBitmapN(*canvas, size);
}

// Lays the text out twice: once to learn its width, then centred in a box made to fit.
Bitmap* ChattingView::MergeTextToImage(const String& text, const Color& colour, int size) {
    RichText rich = PlainText(text, 400, Qel::Graphics::TEXT_ALIGNMENT_LEFT, colour, size);
    int textWidth = rich ? QMRSystemUtil::GetTextWidth(*rich, Dimension(400, 24)).width : 0;
    // Text 50 wide gives a box of 62, and the centred text gets 54 of it from x = 4. Short or
    // failed text still gets a box of 30.
    Dimension box(std::max(textWidth + 12, 30), 24);
    auto canvas = NewCanvas(box);
    if (!canvas) return nullptr;
    if (auto back = Stretched(ChatResourceManager::IMG_TIME_BG, box)) canvas->DrawBitmap(Point(0, 0), *back);
    RichText centred = PlainText(text, box.width - 8, Qel::Graphics::TEXT_ALIGNMENT_CENTER, colour, size);
    if (centred) {
        // Brings the layout height of 500 down to what fits in the box of 24.
        centred->SetSize(box.width - 8, 22);
        canvas->DrawText(Point(4, 1), *centred);
    }
    return ToBitmapN(*canvas, box);
}

// Builds the bubble first, because the time label, face, name and state mark are all placed from
// its size. Each direction then constructs the row and adds its blank element before the shared
// part adds the rest.
CustomItem* ChattingView::MessageItem(const ChatMessageInfoBean& bean, int width) {
    auto* item = new MessageRow();
    const bool received = bean.isReceived;
    // The bubble picture and, for texts, the text's place in it.
    std::unique_ptr<Bitmap> bubble;
    Point textOrigin;
    if (bean.msgType == kText) {
        item->text.reset(QMRChatMessageEmoticons::MergeTextEmoticon(
            bean.message, Dimension(BUBBLE_TEXT_WIDTH, BUBBLE_TEXT_HEIGHT), Qel::Graphics::TEXT_ALIGNMENT_LEFT,
            Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, Color(17, 17, 17), GetBubbleFontSize(InitConst::FONTSIZE), true,
            false));
        // Without rich text the smallest width is assumed, so the row still shows an empty bubble.
        Dimension text = item->text ? GetChatMessageMaxWidth(*item->text, true) : Dimension(27, 0);
        Dimension size(text.width + 33, std::max(text.height + 24, 50));
        textOrigin = received ? Point(20, 11) : Point(10, 10);
        // A text width of 27 would give 60, so the bubble is widened to 68 and the text moves 3
        // pixels right.
        if (size.width < 68) {
            size.width = 68;
            textOrigin = received ? Point(23, 11) : Point(13, 10);
        }
        bubble = Stretched(received ? ChatResourceManager::IMG_MESSAGE_RECEIVED : ChatResourceManager::IMG_MESSAGE_SENT,
                           size);
        // The blank keeps the measured size, so the text and everything placed beside it stay
        // where they would be.
        if (!bubble) bubble = Blank(size);
    } else {
        std::unique_ptr<Bitmap> picture(ImageMaxScaringN(bean.mediaType, bean.thumbPath));
        if (picture) bubble.reset(MergeImageToImage(*picture, bean.mediaType, received));
        if (!bubble) bubble = Blank(Dimension(68, 60));
    }
    const int bw = bubble->GetWidth(), bh = bubble->GetHeight();
    // The time label, on received messages always and on own ones once sent;
    // its tints are light enough to read on the grey time picture.
    std::unique_ptr<Bitmap> time;
    if (received || bean.status == 0 || bean.status == 2 || bean.status == 3)
        time.reset(MergeTextToImage(bean.timeText, received ? Color(239, 241, 106) : Color(255, 230, 190), 20));
    // Rows without a label still need timeRect, since the sending and failed marks are placed from
    // it; 24 is the label's usual height.
    const int tw = time ? time->GetWidth() : 0, th = time ? time->GetHeight() : 24;
    Rectangle bubbleRect, timeRect;
    int itemHeight = 0;
    if (received) {
        // Only text bubbles can be lower than 60, and those move down by 5 along with what is
        // placed beside and below them.
        int o = bh < 60 ? 5 : 0;
        bubbleRect = Rectangle(72, o, bw, bh);
        // A label 24 high ends 2 pixels above the bubble's bottom edge.
        timeRect = Rectangle(bubbleRect.x + bw + 6, bh - 26 + o, tw, th);
        // The extra 40 holds the name band under the bubble: with bh = 50 the band ends at 50 + 6
        // + 5 + 22 = 83 in a row of 90.
        itemHeight = bh + 40;
        item->Construct(Dimension(width, std::max(itemHeight, 60)), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(0, 0, width, std::max(itemHeight, 60)), ELEMENT_BLANK, String());
        std::unique_ptr<Bitmap> face;
        String facePath = String("/Home/profileImage/") + bean.profilePath + String(".jpg");
        if (!bean.profilePath.IsEmpty() && Qel::Io::File::IsFileExist(facePath))
            face.reset(QMRImageConverter::GetBitmapHomeN(facePath));
        // Only a face loaded from the file is owned and freed here; the default one is shared.
        Bitmap* shown = face ? face.get() : ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_CALLER_ID);
        if (shown) item->AddElement(Rectangle(6, bh - 60 + o, 60, 60), ELEMENT_PICTURE, *shown);
        String name = bean.buddyName.IsEmpty() ? GetString(String("IDS_COMMON_UNKNOWN")) : bean.buddyName;
        // The sender's name, dark on its pale band.
        const Color nameColour(0x40, 0x30, 0x20);
        // Made only to measure the name; the element draws the plain string at the same size 18.
        RichText nameText = PlainText(name, 300, Qel::Graphics::TEXT_ALIGNMENT_LEFT, nameColour, 18);
        int nameWidth = nameText ? QMRSystemUtil::GetTextWidth(*nameText, Dimension(300, 22)).width : 0;
        int backWidth = std::clamp(nameWidth + 8, 30, 300);
        if (auto back = Stretched(ChatResourceManager::IMG_GROUP_CHAT_BG, Dimension(backWidth, 22)))
            item->AddElement(Rectangle(6, bh + 6 + o, backWidth, 22), ELEMENT_NAME_BG, *back);
        item->AddElement(Rectangle(10, bh + 6 + o, std::min(nameWidth + 4, 300), 22), ELEMENT_NAME, name, 18,
                         nameColour, nameColour, nameColour, false);
    } else {
        // Own bubbles are laid out from the right: with width 480, bw 138 and tw 62 the bubble
        // starts at 336 and the label at 268.
        bubbleRect = Rectangle(width - 6 - bw, 0, bw, bh);
        timeRect = Rectangle(bubbleRect.x - 6 - tw, bh - 26, tw, th);
        itemHeight = bh + 12;
        item->Construct(Dimension(width, std::max(itemHeight, 60)), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(0, 0, width, std::max(itemHeight, 60)), ELEMENT_BLANK, String());
    }
    item->AddElement(bubbleRect, ELEMENT_BUBBLE, *bubble);
    if (bean.msgType == kText && item->text)
        item->AddElement(Rectangle(bubbleRect.x + textOrigin.x, bubbleRect.y + textOrigin.y, item->text->GetWidth(),
                                   item->text->GetHeight()),
                         ELEMENT_TEXT, *item->text);
    if (time) item->AddElement(timeRect, ELEMENT_TIME, *time);
    // Other states carry no mark. Only state 2 shows the unanswered count.
    switch (bean.status) {
    case 1:
        if (Bitmap* frame = GetLoadingImage(__nAnimationFrame))
            item->AddElement(Rectangle(bubbleRect.x - 30, timeRect.y, 26, 26), ELEMENT_SENDING, *frame);
        break;
    case 2: SetStatusSent(*item, bean.unansweredCount, timeRect.x, timeRect.y); break;
    case 4: SetStatusFailed(*item, received, bubbleRect, timeRect.x + timeRect.width); break;
    case 5: SetStatusFileSending(*item, bean, bubbleRect); break;
    default: break;
    }
    return item;
}

namespace {
// The width a state mark such as "(3)" takes at its size, with a margin.
int MarkWidth(const String& text) {
    // The size 27 must match the one the mark elements are drawn with, or the measured width won't
    // fit them.
    return QMRSystemUtil::GetStringWidth(text, Dimension(200, 37), 27) + 8;
}
}  // namespace

void ChattingView::SetStatusSent(CustomItem& item, int count, int timeLeft, int timeTop) {
    // Once nobody is left to answer, the mark disappears instead of showing (0).
    if (count <= 0) return;
    // A deep orange that reads on the light chat backgrounds.
    const Color colour(170, 85, 0);
    String text = String("(") + String(std::to_string(count).c_str()) + String(")");
    const int w = MarkWidth(text);
    // The mark ends 3 pixels left of the time label: timeLeft 268 and w 50 give x = 215.
    const int x = timeLeft - w - 3;
    item.AddElement(Rectangle(x, timeTop - 3, w, 27), ELEMENT_STATE, text, 27, colour, colour, colour, false);
    item.SetElementTextHorizontalAlignment(ELEMENT_STATE, Qel::Ui::ALIGNMENT_CENTER);
}

void ChattingView::SetStatusFailed(CustomItem& item, bool received, const Rectangle& bubble, int timeRight) {
    const Color red(255, 0, 0);
    int y = bubble.y + bubble.height - 30;
    const int w = MarkWidth(String("(!)"));
    // On own messages the mark ends 9 pixels left of the bubble; on received ones it stands 10 to
    // the right of the time label.
    int x = received ? timeRight + 10 : bubble.x - 9 - w;
    item.AddElement(Rectangle(x, y, w, 27), ELEMENT_STATE, String("(!)"), 27, red, red, red, false);
    item.SetElementTextHorizontalAlignment(ELEMENT_STATE, Qel::Ui::ALIGNMENT_CENTER);
    // Only own messages can be sent again, so received ones get no retry button.
    if (received) return;
    Bitmap* retry = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_PROGRESS_MORE);
    Bitmap* pressed = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_PROGRESS_MORE_PRESS);
    if (retry) item.AddElement(Rectangle(x - 36, y, 30, 30), ELEMENT_RETRY, *retry, pressed);
}

void ChattingView::SetStatusFileSending(CustomItem& item, const ChatMessageInfoBean& bean, const Rectangle& bubble) {
    bool received = bean.isReceived;
    int bh = bubble.height;
    // The anchor is the top left corner of the 90 x 20 progress track, 6 pixels from the bubble on
    // either side. A received row has its time label at bh - 26, so the track sits above it; an
    // own row in this state has no label, and the track takes the bottom.
    Point anchor = received ? Point(bubble.x + bubble.width + 6, bubble.y + bh - 56) : Point(bubble.x - 96, bh - 22);
    // The button lies beyond the track, again with a gap of 6: 90 + 6 = 96 to the right, or 30 + 6
    // = 36 to the left.
    Rectangle cancel = received ? Rectangle(anchor.x + 96, bubble.y + bh - 60, 30, 30)
                                : Rectangle(anchor.x - 36, bh - 30, 30, 30);
    Bitmap* normal = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_PROGRESS_CANCEL);
    Bitmap* pressed = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_PROGRESS_CANCEL_PRESS);
    if (normal) item.AddElement(cancel, ELEMENT_CANCEL, *normal, pressed);
    if (auto back = Stretched(ChatResourceManager::IMG_PROGRESS_BG, Dimension(90, 20)))
        item.AddElement(Rectangle(anchor.x, anchor.y, 90, 20), ELEMENT_PROGRESS_BG, *back);
    // The view holds the progress of one transfer at a time, so other rows in this state show the
    // empty track, as does this one at 0 percent.
    if (__nTransferMsgNo == bean.chatMsgNO && __nTransferPercent >= 1) {
        // 50 percent gives 45 pixels and 100 gives 90; low values such as 20 percent, which would
        // give 18, are drawn at 32.
        int w = std::max(__nTransferPercent * 90 / 100, 32);
        if (auto bar = Stretched(ChatResourceManager::IMG_PROGRESS_BAR, Dimension(w, 20)))
            item.AddElement(Rectangle(anchor.x, anchor.y, w, 20), ELEMENT_PROGRESS, *bar);
    }
}
