/*
 * Runs a search field with a normal and an input mode, plus an owned content control that sits
 * directly under it. A tap outside the button enters input mode, which opens the keypad; the
 * button, present only in that mode, leads back. Painting and hit testing offer the content under
 * the same conditions, so what can be tapped is what is drawn. Listeners are called from a copy of
 * their list, with a life token checked before each call because a handler may delete the bar.
 */
#include "Qel/Ui/Controls/SearchBar.h"

#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

SearchBar::SearchBar() = default;

SearchBar::~SearchBar() {
    if (content_) {
        content_->OnTerminating();
        delete content_;
    }
}

result SearchBar::Construct(const Rectangle& rect, bool searchBarButton, KeypadAction keypadAction) {
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    hasButton_ = searchBarButton;
    SetKeypadAction(keypadAction);
    return E_SUCCESS;
}

result SearchBar::SetMode(SearchBarMode mode) {
    if (mode != SEARCH_BAR_MODE_NORMAL && mode != SEARCH_BAR_MODE_INPUT) return E_INVALID_ARG;
    if (modeLocked_) return E_INVALID_OPERATION;
    if (mode == mode_) return E_SUCCESS;
    // Stored before the keypad moves, so handlers that run inside ShowKeypad or HideKeypad already
    // read the new mode.
    mode_ = mode;
    auto token = GetLifeToken();
    if (mode == SEARCH_BAR_MODE_INPUT) ShowKeypad();
    else HideKeypad();
    if (!*token) return E_SUCCESS;
    RequestRedraw();
    DispatchScope scope;
    std::vector<ISearchBarEventListener*> listeners = searchListeners_;
    for (ISearchBarEventListener* l : listeners) {
        if (!*token) break;
        // mode_ is read again for each listener: once a handler switches the mode, the later ones
        // are told the newer value.
        l->OnSearchBarModeChanged(*this, mode_);
    }
    return E_SUCCESS;
}

result SearchBar::SetContent(const Control* content) {
    // Passing the current content again has to stop here, or it would be scheduled for deletion
    // below and still be kept.
    if (content == content_) return E_SUCCESS;
    // The bar deletes its content itself, so a control that already has a parent is refused.
    if (content && content->GetParent()) return E_INVALID_ARG;
    if (content_) {
        content_->OnTerminating();
        DeleteControlLater(content_);
    }
    content_ = const_cast<Control*>(content);
    if (content_) {
        content_->SetChromeOwner(this);
        // Relative to the bar: with a bar 96 high the content starts at y 96 and takes the bar's
        // width, keeping its own height.
        content_->SetBounds(Rectangle(0, GetHeight(), GetWidth(), content_->GetHeight()));
        content_->OnInitializing();
    }
    return E_SUCCESS;
}

Rectangle SearchBar::GetContentAreaBounds() const {
    if (!content_) return Rectangle(GetX(), GetY() + GetHeight(), GetWidth(), 0);
    return Rectangle(GetX(), GetY() + GetHeight(), content_->GetWidth(), content_->GetHeight());
}

result SearchBar::SetContentAreaSize(const Graphics::Dimension& size) {
    if (size.width < 0 || size.height < 0) return E_INVALID_ARG;
    if (!content_) return E_INVALID_STATE;
    content_->SetBounds(Rectangle(0, GetHeight(), size.width, size.height));
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    Graphics::Dimension told = size;
    std::vector<ISearchBarEventListener*> listeners = searchListeners_;
    for (ISearchBarEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnSearchBarContentAreaResized(*this, told);
    }
    return E_SUCCESS;
}

result SearchBar::SetContentAreaVisible(bool visible) {
    contentVisible_ = visible;
    RequestRedraw();
    return E_SUCCESS;
}

Rectangle SearchBar::ButtonArea() const {
    if (!hasButton_ || mode_ != SEARCH_BAR_MODE_INPUT) return Rectangle();
    // In the bar's own coordinates: on a bar 720 wide the button covers x 600 to 720.
    return Rectangle(GetWidth() - 120, 0, 120, GetHeight());
}

void SearchBar::OnTapped(const Point& local) {
    Rectangle button = ButtonArea();
    if (!button.IsEmpty() && button.Contains(local)) {
        auto token = GetLifeToken();
        if (buttonActionId_ >= 0) PerformEditAction(buttonActionId_);
        if (!*token) return;
        SetMode(SEARCH_BAR_MODE_NORMAL);
        if (*token) NotifyTextCanceled();
        return;
    }
    SetMode(SEARCH_BAR_MODE_INPUT);
}

Control* SearchBar::FindControlAt(const Point& screenPoint) {
    if (!GetShowState()) return nullptr;
    // The content lies outside the bar's own rectangle, so it is asked first; a miss falls back to
    // the bar.
    if (content_ && contentVisible_ && mode_ == SEARCH_BAR_MODE_INPUT)
        if (Control* hit = content_->FindControlAt(screenPoint)) return hit;
    return Control::FindControlAt(screenPoint);
}

void SearchBar::Paint(UiPainter& painter) {
    Control::Paint(painter);
    if (content_ && contentVisible_ && mode_ == SEARCH_BAR_MODE_INPUT && GetShowState()) content_->Paint(painter);
}

void SearchBar::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, Color(0xD8, 0xDC, 0xE2));
    Rectangle button = ButtonArea();
    // A margin of 8 on each side: 720 wide with the 120 wide button leaves a field of 584.
    Rectangle field(screen.x + 8, screen.y + 8, screen.width - 16 - button.width, screen.height - 16);
    PaintEditBox(painter, field, false);
    if (!button.IsEmpty())
        painter.Text(Rectangle(screen.x + button.x, screen.y, button.width, screen.height), buttonText_, 26,
                     Color(0x2C, 0x6E, 0xC8), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
}

void SearchBar::CollectChildren(std::vector<Control*>& out) const {
    if (content_) out.push_back(content_);
}

void SearchBar::DescribeState(std::string& out) const {
    TextEditBase::DescribeState(out);
    out += mode_ == SEARCH_BAR_MODE_INPUT ? " mode=input" : " mode=normal";
}

}}}  // namespace Qel::Ui::Controls
