#include "Qel/Ui/Controls/Popup.h"

#include <algorithm>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Frame.h"
#include "ui/LayoutLoader.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

Popup::Popup() { Control::SetShowState(false); }

Popup::~Popup() {
    if (Frame* frame = Frame::GetActiveFrame()) frame->HideWindow(*this);
    DestroyChildren();
}

result Popup::Construct(bool hasTitle, const Graphics::Dimension& dim) {
    if (dim.width <= 0 || dim.height <= 0) return E_INVALID_ARG;
    hasTitle_ = hasTitle;
    Frame* frame = Frame::GetActiveFrame();
    asked_ = dim;
    FitScreen(frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT));
    return E_SUCCESS;
}

result Popup::SetBounds(const Rectangle& rect) {
    if (!fitting_) asked_ = rect.GetSize();
    return Container::SetBounds(rect);
}

void Popup::FitScreen(const Graphics::Dimension& screen) {
    const int w = std::min(asked_.width, screen.width);
    const int h = std::min(asked_.height, screen.height);
    fitting_ = true;
    Container::SetBounds(Rectangle((screen.width - w) / 2, (screen.height - h) / 2, w, h));
    fitting_ = false;
}

result Popup::Construct(const Base::String& resourceId) { return LoadPopupLayout(*this, resourceId); }

Rectangle Popup::GetClientAreaBounds() const {
    int top = hasTitle_ ? TITLE_HEIGHT : BORDER;
    return Rectangle(BORDER, top, GetWidth() - 2 * BORDER, GetHeight() - top - BORDER);
}

Graphics::Canvas* Popup::GetClientAreaCanvasN() const {
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    return frame->CreateCanvasN(GetClientClip());
}

Point Popup::GetClientOffset() const {
    Rectangle client = GetClientAreaBounds();
    return Point(client.x, client.y);
}

Rectangle Popup::GetClientClip() const {
    Rectangle client = GetClientAreaBounds();
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x + client.x, screen.y + client.y, client.width, client.height);
}

result Popup::SetShowState(bool state) {
    Control::SetShowState(state);
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return state ? E_INVALID_STATE : E_SUCCESS;
    if (state) frame->ShowWindow(*this);
    else frame->HideWindow(*this);
    return E_SUCCESS;
}

result Popup::Show() {
    if (!GetShowState()) return E_INVALID_OPERATION;
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return E_INVALID_STATE;
    if (!frame->IsWindowShown(*this)) frame->ShowWindow(*this);
    return frame->Redraw();
}

void Popup::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, HasBackground() ? GetBackgroundColor() : Color(0xF8, 0xF8, 0xF8));
    painter.Outline(screen, Color(0x50, 0x50, 0x50), 2);
    if (hasTitle_) {
        UiPainter::PartScope part(painter, "title");
        Rectangle bar(screen.x + 2, screen.y + 2, screen.width - 4, TITLE_HEIGHT - 4);
        painter.Fill(bar, Color(0x2C, 0x4A, 0x6E));
        painter.Text(bar, title_, 32, titleColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    }
}

}}}  // namespace Qel::Ui::Controls
