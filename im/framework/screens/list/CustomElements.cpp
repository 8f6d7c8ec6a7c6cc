#include "screens/list/CustomElements.h"

#include <algorithm>
#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "app/IMManager.h"
#include "screens/BuddyScreen.h"
#include "seam/RequestController.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::ListItemDrawingStatus;

namespace {

bool PressedOrHighlighted(ListItemDrawingStatus status)
{
    return status == Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED ||
           status == Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED;
}

// The width of a text laid out in a plain font of the size, as an enriched
// text of the given size shows it; 0 when no character fits.
int MeasuredWidth(const String& text, int fontSize, const Qel::Graphics::Dimension& box, int* characters = nullptr)
{
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize);
    Qel::Graphics::EnrichedText layout;
    layout.Construct(box);
    layout.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_NONE);
    auto* element = new Qel::Graphics::TextElement();
    element->Construct(text);
    element->SetFont(font);
    layout.Add(*element);
    Qel::Graphics::Dimension extent;
    int shown = 0;
    layout.GetTextExtent(0, text.GetLength(), extent, shown);
    layout.RemoveAll(true);
    if (characters != nullptr) *characters = shown;
    return shown > 0 ? extent.width : 0;
}

}  // namespace

// ---- CustomBackgroundColor ----

Color CustomBackgroundColor::ColorFor(ListItemDrawingStatus status) const
{
    return PressedOrHighlighted(status) ? Color(34, 161, 211, 255) : color_;
}

bool CustomBackgroundColor::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    canvas.SetBackgroundColor(ColorFor(status));
    canvas.Clear(rect);
    return true;
}

// ---- CustomMessageAlert ----

CustomMessageAlert::CustomMessageAlert(const String& text, int sizeHint) : text_(String() + text), sizeHint_(sizeHint) {}

int CustomMessageAlert::ExtraWidth(int digits)
{
    if (digits <= 2) return 0;
    if (digits <= 4) return (digits - 2) * 16;
    return (digits - 2) * 10;
}

bool CustomMessageAlert::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, FontSize());
    canvas.SetFont(font);
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    std::unique_ptr<Qel::Graphics::Bitmap> badge(IMManager::GetBitmapN(String("alert_badge.png")));
    Qel::Graphics::EnrichedText layout;
    layout.Construct(Qel::Graphics::Dimension(rect.width, rect.height));
    layout.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    layout.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    auto* element = new Qel::Graphics::TextElement();
    element->Construct(text_);
    element->SetFont(font);
    element->SetTextColor(Color::COLOR_WHITE);
    layout.Add(*element);
    Qel::Graphics::Dimension extent;
    int shown = 0;
    layout.GetTextExtent(0, text_.GetLength(), extent, shown);
    bool drawn = true;
    if (shown > 0) {
        if (badge) canvas.DrawNinePatchedBitmap(rect, *badge);
        drawn = !IsFailed(canvas.DrawText(Qel::Graphics::Point(rect.x - 2, rect.y - 3), layout));
    }
    layout.RemoveAll(true);
    return drawn;
}

// ---- CustomMessageBuddies ----

CustomMessageBuddies::CustomMessageBuddies(const String& message) : message_(String() + message) {}

int CustomMessageBuddies::BubbleWidth(int textWidth, int clientWidth)
{
    int w = textWidth;
    if (clientWidth == 480) {
        if (w < 230) w += 20;
        return std::min(w, 250);
    }
    if (w < 380) w += 20;
    return std::min(w, 400);
}

bool CustomMessageBuddies::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    auto* buddies = dynamic_cast<BuddyScreen*>(BuddyScreenObject);
    if (buddies != nullptr) buddies->setContactPressedAndHold(static_cast<int>(status));
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 32);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    std::unique_ptr<Qel::Graphics::Bitmap> bubble(IMManager::GetBitmapN(String("02_message_received.9.png")));
    int shown = 0;
    int w = MeasuredWidth(message_, 32, Qel::Graphics::Dimension(rect.width, rect.height), &shown);
    lastBubble_ = Rectangle();
    if (shown > 0) {
        int clientWidth = buddies != nullptr ? buddies->GetClientAreaBounds().width : 480;
        Rectangle area(rect.x, rect.y, BubbleWidth(w, clientWidth), rect.height);
        String trimmed(message_);
        trimmed.Trim();
        if (!trimmed.IsEmpty()) {
            if (bubble) canvas.DrawNinePatchedBitmap(area, *bubble);
            lastBubble_ = area;
        }
    }
    // An unpressed bubble is the moment to ask for a reload that was put off.
    if (status != Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED && buddies != nullptr &&
        buddies->isBuddyListRefreshPending()) {
        buddies->setBuddyListRefreshPending(false);
        if (RequestController* controller = IMManager::GetRequestController()) controller->refreshPendingList();
    }
    return true;
}

String CustomMessageBuddies::updateCustomStatusMsg(String text, int clientWidth, Rectangle rect)
{
    bool portrait = clientWidth == 480;
    int limit = portrait ? 240 : 390;
    int cut = portrait ? 2 : 3;
    Qel::Graphics::Dimension box(rect.width, rect.height);
    if (MeasuredWidth(text, 32, Qel::Graphics::Dimension(10000, rect.height)) <= limit) return text;
    String prefix;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = 0;
        text.GetCharAt(i, ch);
        prefix.Append(ch);
        if (MeasuredWidth(prefix, 32, Qel::Graphics::Dimension(10000, box.height)) >= limit) break;
    }
    String head;
    int keep = std::max(0, prefix.GetLength() - cut);
    prefix.SubString(0, keep, head);
    return head + String("...");
}
