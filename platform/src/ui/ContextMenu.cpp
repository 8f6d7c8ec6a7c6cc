/*
 * Shows a pop-up list of items next to an anchor point, as a window of the active frame. Changes
 * to the number of items or to the anchor run Layout again, so the bounds follow the content.
 * SetShowState links visibility with the frame, and a tap ends in ChooseItem, which closes the
 * menu and then fires the item's action id.
 */
#include "Qel/Ui/Controls/ContextMenu.h"

#include <algorithm>

#include "Qel/Ui/Controls/Frame.h"
#include "ui/UiBitmaps.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

// Calls the base version directly, since the one in this class would also turn to the frame.
ContextMenu::ContextMenu() { Control::SetShowState(false); }

ContextMenu::~ContextMenu() {
    // The frame must let go of the menu before it is destroyed.
    if (Frame* frame = Frame::GetActiveFrame()) frame->HideWindow(*this);
}

result ContextMenu::Construct(const Point& anchor, ContextMenuStyle style, ContextMenuAnchorDirection direction) {
    anchor_ = anchor;
    style_ = style;
    direction_ = direction;
    Layout();
    return E_SUCCESS;
}

// Below the anchor when it fits (or when asked), above it otherwise; always
// on the screen.
void ContextMenu::Layout() {
    Frame* frame = Frame::GetActiveFrame();
    Graphics::Dimension screen = frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    // An empty menu still takes the height of one row.
    int h = std::max(1, GetItemCount()) * ITEM_HEIGHT;
    // The inner max matters on a screen narrower than the menu: clamp needs an upper bound that is
    // not below the lower one.
    int x = std::clamp(anchor_.x - MENU_WIDTH / 2, 0, std::max(0, screen.width - MENU_WIDTH));
    // On a screen 800 high, a menu of 300 anchored at 600 would end at 900, so it opens upward
    // from 300. A forced direction skips this test, and the clamp below then keeps the menu on the
    // screen.
    bool up = direction_ == CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD ||
              (direction_ != CONTEXT_MENU_ANCHOR_DIRECTION_DOWNWARD && anchor_.y + h > screen.height);
    int y = up ? anchor_.y - h : anchor_.y;
    y = std::clamp(y, 0, std::max(0, screen.height - h));
    SetBounds(Rectangle(x, y, MENU_WIDTH, h));
}

result ContextMenu::AddItem(const Base::String& text, int actionId) { return InsertItemAt(GetItemCount(), text, actionId); }

result ContextMenu::AddItem(const Base::String& text, int actionId, const Graphics::Bitmap& normalBitmap,
                            const Graphics::Bitmap*) {
    result r = InsertItemAt(GetItemCount(), text, actionId);
    // The item was added at the end, so back() is the new one. The second bitmap is not used.
    if (!IsFailed(r)) items_.back().icon = std::shared_ptr<Graphics::Bitmap>(CopyBitmap(&normalBitmap).release());
    return r;
}

result ContextMenu::InsertItemAt(int index, const Base::String& text, int actionId) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetItemCount()) return E_OUT_OF_RANGE;
    items_.insert(items_.begin() + index, Item{text, actionId, nullptr});
    Layout();
    return E_SUCCESS;
}

result ContextMenu::SetItemAt(int index, const Base::String& text, int actionId) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    // The whole item is replaced, so an icon it had is gone. The count is unchanged, so no new
    // layout is needed.
    items_[index] = Item{text, actionId, nullptr};
    return E_SUCCESS;
}

result ContextMenu::RemoveItemAt(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_.erase(items_.begin() + index);
    Layout();
    return E_SUCCESS;
}

result ContextMenu::RemoveAllItems() {
    items_.clear();
    Layout();
    return E_SUCCESS;
}

int ContextMenu::GetItemIndexFromActionId(int actionId) const {
    // If several items share an action id, the first one is found.
    for (int i = 0; i < GetItemCount(); ++i)
        if (items_[i].actionId == actionId) return i;
    return -1;
}

int ContextMenu::GetItemActionIdAt(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].actionId : -1;
}

Base::String ContextMenu::GetItemTextAt(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].text : Base::String();
}

result ContextMenu::SetAnchorPosition(const Point& anchor) {
    anchor_ = anchor;
    Layout();
    return E_SUCCESS;
}

result ContextMenu::SetShowState(bool state) {
    Control::SetShowState(state);
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return state ? E_INVALID_STATE : E_SUCCESS;
    if (state) {
        // The screen may have changed size while the menu was hidden, so it is placed afresh.
        Layout();
        frame->ShowWindow(*this);
    } else {
        frame->HideWindow(*this);
    }
    return E_SUCCESS;
}

result ContextMenu::Show() {
    if (!GetShowState()) return E_INVALID_OPERATION;
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return E_INVALID_STATE;
    // Puts the menu back when it is marked as shown but the frame does not have it among its
    // windows.
    if (!frame->IsWindowShown(*this)) frame->ShowWindow(*this);
    return frame->Redraw();
}

result ContextMenu::ChooseItem(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    if (!GetShowState()) return E_INVALID_STATE;
    // The id is read and the menu hidden before listeners run, so they find it closed and may
    // change its items or show it again.
    int actionId = items_[index].actionId;
    SetShowState(false);
    FireAction(*this, actionListeners_, actionId);
    return E_SUCCESS;
}

void ContextMenu::OnTapped(const Point& local) {
    int index = local.y / ITEM_HEIGHT;
    if (index >= 0 && index < GetItemCount()) ChooseItem(index);
}

void ContextMenu::OnTouchInput(TouchStatus status, const Point&, bool) {
    // The frame reports a press outside the top window as canceled.
    if (status == TOUCH_CANCELED && GetShowState()) SetShowState(false);
}

bool ContextMenu::OnKeyInput(KeyCode keyCode, bool pressed) {
    if (keyCode != KEY_BACK) return false;
    // Only the press closes the menu, but the release is consumed too, so that it does not pass on
    // as an unhandled key.
    if (pressed) SetShowState(false);
    return true;
}

void ContextMenu::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, color_);
    for (int i = 0; i < GetItemCount(); ++i) {
        UiPainter::PartScope part(painter, "item:" + std::to_string(i));
        Rectangle r(screen.x, screen.y + i * ITEM_HEIGHT, screen.width, ITEM_HEIGHT);
        int x = r.x + 20;
        if (items_[i].icon) {
            painter.Image(Rectangle(x, r.y + 12, ITEM_HEIGHT - 24, ITEM_HEIGHT - 24), *items_[i].icon);
            // Skips the icon, which is ITEM_HEIGHT - 24 wide, and a gap of 12 before the text.
            x += ITEM_HEIGHT - 12;
        }
        painter.Text(Rectangle(x, r.y, r.x + r.width - x - 10, r.height), items_[i].text, 30, textColor_);
        // The line sits at the top of a row, so the first row goes without one.
        if (i > 0) painter.Fill(Rectangle(r.x + 10, r.y, r.width - 20, 1), Color(0x60, 0x60, 0x60));
    }
}

void ContextMenu::DescribeState(std::string& out) const {
    for (int i = 0; i < GetItemCount(); ++i)
        out += " item" + std::to_string(i) + "=\"" + items_[i].text.ToUtf8() + "\"#" + std::to_string(items_[i].actionId);
}

}}}  // namespace Qel::Ui::Controls
