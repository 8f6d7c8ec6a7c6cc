/*
 * Shows wrapped, read-only text with optional links, colours per status and a border. Setters that
 * affect the layout only mark it dirty; Relayout rebuilds it when painting, measuring or a tap
 * next needs it. Painting also compares the current status with the one last laid out, because the
 * text colour is part of the layout. Taps are turned into layout coordinates, and a link found
 * there is passed to the link listeners.
 */
#include "Qel/Ui/Controls/TextBox.h"

#include <algorithm>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "graphics/LinkDetector.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
// Space between the box edge and the text, used alike for layout size, painting and taps; the
// three have to agree or links would be hit beside where they are drawn.
constexpr int kPadX = 8;
constexpr int kPadY = 6;
}  // namespace

TextBox::TextBox() = default;

TextBox::~TextBox() {
    // The layout goes before the element that was added to it; Relayout keeps the same order.
    layout_.reset();
    element_.reset();
}

result TextBox::Construct(const Rectangle& rect, TextBoxBorder border) {
    border_ = border;
    SetFocusable(false);
    return SetBounds(rect);
}

result TextBox::SetBounds(const Rectangle& rect) {
    result r = Control::SetBounds(rect);
    dirty_ = true;
    return r;
}

result TextBox::SetText(const Base::String& text) {
    text_ = text;
    dirty_ = true;
    RequestRedraw();
    return E_SUCCESS;
}

result TextBox::AppendText(const Base::String& text) {
    text_.Append(text);
    dirty_ = true;
    RequestRedraw();
    return E_SUCCESS;
}

result TextBox::SetTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    dirty_ = true;
    return E_SUCCESS;
}

result TextBox::SetTextColor(TextBoxTextColor type, const Color& color) {
    if (type < TEXT_BOX_TEXT_COLOR_NORMAL || type > TEXT_BOX_TEXT_COLOR_DISABLED) return E_INVALID_ARG;
    // textColor_ is also the fallback for statuses without a colour of their own, so it follows
    // the normal colour.
    if (type == TEXT_BOX_TEXT_COLOR_NORMAL) textColor_ = color;
    textColors_[type] = color;
    textColorSet_[type] = true;
    dirty_ = true;
    return E_SUCCESS;
}

result TextBox::SetColor(TextBoxStatus status, const Color& color) {
    if (status < TEXT_BOX_STATUS_NORMAL || status > TEXT_BOX_STATUS_DISABLED) return E_INVALID_ARG;
    backgrounds_[status] = color;
    backgroundSet_[status] = true;
    RequestRedraw();
    return E_SUCCESS;
}

int TextBox::CurrentStatus() const {
    if (!IsEnabled()) return TEXT_BOX_STATUS_DISABLED;
    return HasFocus() ? TEXT_BOX_STATUS_HIGHLIGHTED : TEXT_BOX_STATUS_NORMAL;
}

void TextBox::Relayout() {
    if (!dirty_) return;
    // Cleared before the work, so a failed build is not tried again on each paint but only after
    // the next change. Until then layout_ stays null and no text is drawn.
    dirty_ = false;
    layout_.reset();
    element_.reset();
    if (text_.IsEmpty()) return;
    auto layout = std::make_unique<Graphics::EnrichedText>();
    // A box 200 by 60 lays its text out in 184 by 48; a box smaller than the padding gives 0
    // instead of a negative size.
    if (IsFailed(layout->Construct(Graphics::Dimension(std::max(0, GetWidth() - 2 * kPadX), std::max(0, GetHeight() - 2 * kPadY)))))
        return;
    layout->SetTextWrapStyle(Graphics::TEXT_WRAP_WORD_WRAP);
    layout->SetTextAbbreviationEnabled(true);
    auto element = std::make_unique<Graphics::TextElement>();
    if (IsFailed(element->Construct(text_, linkMask_))) return;
    Graphics::Font font;
    // Without a usable font the element keeps its own default and the text is still laid out.
    if (!IsFailed(font.Construct(Graphics::FONT_STYLE_PLAIN, textSize_))) element->SetFont(font);
    // The text colour of the status, the normal one when that is unset.
    static const int kTextKind[] = {TEXT_BOX_TEXT_COLOR_NORMAL, TEXT_BOX_TEXT_COLOR_HIGHLIGHTED, TEXT_BOX_TEXT_COLOR_DISABLED};
    const int kind = kTextKind[laidOutStatus_];
    element->SetTextColor(textColorSet_[kind] ? textColors_[kind] : textColor_);
    if (IsFailed(layout->Add(*element))) return;
    // Both members are set only once every step has succeeded, so a layout is never present
    // without its element.
    element_ = std::move(element);
    layout_ = std::move(layout);
}

int TextBox::GetTextHeight() {
    Relayout();
    // Empty text or a failed layout still counts the padding, which gives 12.
    return (layout_ ? layout_->GetTotalLineHeight() : 0) + 2 * kPadY;
}

void TextBox::NotifyLink(const Graphics::LinkInfo& info) {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IUiLinkEventListener*> listeners = linkListeners_;
    for (IUiLinkEventListener* l : listeners) {
        if (!*token) return;
        l->OnLinkClicked(*this, info.text, info.type, info.link);
    }
}

void TextBox::OnTapped(const Point& local) {
    if (linkMask_ == 0) return;
    Relayout();
    Graphics::LinkInfo info;
    // The layout starts at the padded corner, so a tap at (20, 10) is looked up at (12, 4).
    if (layout_ && !IsFailed(layout_->GetLinkInfoFromPosition(Point(local.x - kPadX, local.y - kPadY), info)))
        NotifyLink(info);
}

bool TextBox::ClickFirstLink() {
    // Searches the text directly and needs no layout, so it also works before the box has been
    // painted.
    std::vector<Graphics::DetectedLink> links = Graphics::DetectLinks(text_.ToStdString(), linkMask_);
    if (links.empty()) return false;
    Graphics::LinkInfo info;
    text_.SubString(links[0].start, links[0].length, info.text);
    info.link = Base::String(links[0].link.c_str());
    info.type = links[0].type;
    NotifyLink(info);
    return true;
}

void TextBox::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    const int status = CurrentStatus();
    // Has to come before Relayout below, which picks the text colour by laidOutStatus_.
    if (status != laidOutStatus_) {
        laidOutStatus_ = status;
        dirty_ = true;
    }
    // The status's own background wins, then the one in entry 0, then the control's general
    // background.
    if (backgroundSet_[status]) painter.Fill(screen, backgrounds_[status]);
    else if (backgroundSet_[0]) painter.Fill(screen, backgrounds_[0]);
    else PaintBackground(painter, screen);
    if (border_ != TEXT_BOX_BORDER_NONE) painter.Outline(screen, Color(0xA0, 0xA0, 0xA0));
    Relayout();
    if (layout_) painter.Enriched(Rectangle(screen.x + kPadX, screen.y + kPadY, screen.width - 2 * kPadX, screen.height - 2 * kPadY), *layout_);
}

}}}  // namespace Qel::Ui::Controls
