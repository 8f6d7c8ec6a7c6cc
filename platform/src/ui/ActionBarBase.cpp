#include "Qel/Ui/Controls/ActionBarBase.h"

#include <algorithm>

#include "Qel/Graphics/Font.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
const Color kSelected(0x4A, 0x7F, 0xB5);
const Color kDisabledText(0x80, 0x80, 0x80);
const Color kBadge(0xE0, 0x30, 0x30);

void PaintItemText(UiPainter& painter, const Rectangle& box, const Base::String& text, const Color& color) {
    constexpr int kSize = 26;
    constexpr int kSmallestSize = 18;
    Graphics::Font font;
    const int line = IsFailed(font.Construct(Graphics::FONT_STYLE_PLAIN, kSize)) ? kSize
                                                                                : font.GetMaxHeight() + font.GetLeading();
    // A text of several lines keeps its lines, set smaller (down to 18, as
    // the handset's bars do) until they fit.
    if (HasLineBreak(text)) {
        int size = kSize;
        while (size > kSmallestSize && !painter.LinesFit(text, size, false, box.width - 8, box.height)) --size;
        painter.Lines(Rectangle(box.x + 4, box.y, box.width - 8, box.height), text, size, color);
        return;
    }
    // A text wider than its item takes two lines, centred, when the item is
    // high enough for them; otherwise one, set smaller before it is shortened.
    if (!painter.Fits(text, kSize, false, box.width - 8) && box.height >= 2 * line) {
        const int height = line + kSize;
        painter.WrappedText(Rectangle(box.x + 4, box.y + (box.height - height) / 2, box.width - 8, height), text, kSize,
                            color, ALIGNMENT_CENTER, false);
        return;
    }
    int size = kSize;
    while (size > kSmallestSize && !painter.Fits(text, size, false, box.width - 8)) --size;
    painter.Text(box, text, size, color, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
}

}  // namespace

result ActionBarBase::AddBarItem(const BarItemBase& item) { return InsertBarItemAt(GetItemCount(), item); }

result ActionBarBase::InsertBarItemAt(int index, const BarItemBase& item) {
    if (!item.IsConstructed()) return E_INVALID_ARG;
    if (index < 0 || index > GetItemCount()) return E_OUT_OF_RANGE;
    Entry e;
    e.item = item;
    items_.insert(items_.begin() + index, e);
    if (selected_ < 0 && IsTabStyle()) selected_ = 0;
    else if (selected_ >= index) ++selected_;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::SetBarItemAt(int index, const BarItemBase& item) {
    if (!item.IsConstructed()) return E_INVALID_ARG;
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_[index].item = item;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::RemoveItemAt(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_.erase(items_.begin() + index);
    if (selected_ == index) selected_ = items_.empty() ? -1 : 0;
    else if (selected_ > index) --selected_;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::RemoveAllItems() {
    items_.clear();
    selected_ = -1;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::SetItemEnabled(int index, bool enable) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_[index].enabled = enable;
    return E_SUCCESS;
}

bool ActionBarBase::IsItemEnabled(int index) const {
    return index >= 0 && index < GetItemCount() && items_[index].enabled;
}

result ActionBarBase::SetItemSelected(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    selected_ = index;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::SetItemNumberedBadgeIcon(int index, int number) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    if (number < 0) return E_INVALID_ARG;
    items_[index].badge = number;
    return E_SUCCESS;
}

int ActionBarBase::GetItemNumberedBadge(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].badge : 0;
}

Base::String ActionBarBase::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].item.GetText() : Base::String();
}

int ActionBarBase::GetItemActionId(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].item.GetActionId() : -1;
}

result ActionBarBase::SetButton(ButtonPosition position, const ButtonItem& button) {
    if (position != BUTTON_POSITION_LEFT && position != BUTTON_POSITION_RIGHT) return E_INVALID_ARG;
    if (!button.IsConstructed()) return E_INVALID_ARG;
    buttons_[position] = button;
    buttonSet_[position] = true;
    buttonEnabled_[position] = true;
    RequestRedraw();
    return E_SUCCESS;
}

result ActionBarBase::RemoveButtonAt(ButtonPosition position) {
    if (position != BUTTON_POSITION_LEFT && position != BUTTON_POSITION_RIGHT) return E_INVALID_ARG;
    buttonSet_[position] = false;
    return E_SUCCESS;
}

result ActionBarBase::RemoveAllButtons() {
    buttonSet_[0] = buttonSet_[1] = false;
    return E_SUCCESS;
}

result ActionBarBase::SetButtonEnabled(ButtonPosition position, bool enable) {
    if (position != BUTTON_POSITION_LEFT && position != BUTTON_POSITION_RIGHT) return E_INVALID_ARG;
    buttonEnabled_[position] = enable;
    return E_SUCCESS;
}

result ActionBarBase::SetItemColor(int status, const Color& color) {
    if (status < 0 || status >= BarItemBase::STATUS_COUNT) return E_INVALID_ARG;
    itemColors_[status] = color;
    itemColorSet_[status] = true;
    return E_SUCCESS;
}

result ActionBarBase::SetButtonColor(int status, const Color& color) {
    if (status < 0 || status >= BarItemBase::STATUS_COUNT) return E_INVALID_ARG;
    buttonColors_[status] = color;
    return E_SUCCESS;
}

result ActionBarBase::SetItemTextColor(int status, const Color& color) {
    if (status < 0 || status >= BarItemBase::STATUS_COUNT) return E_INVALID_ARG;
    textColors_[status] = color;
    textColorSet_[status] = true;
    return E_SUCCESS;
}

Rectangle ActionBarBase::ItemsArea() const { return Rectangle(0, 0, GetWidth(), GetHeight()); }

Rectangle ActionBarBase::ButtonArea(ButtonPosition position) const {
    int side = GetHeight();
    return position == BUTTON_POSITION_LEFT ? Rectangle(0, 0, side, side) : Rectangle(GetWidth() - side, 0, side, side);
}

Rectangle ActionBarBase::ItemRect(int index) const {
    Rectangle area = ItemsArea();
    int n = GetItemCount();
    if (n == 0 || index < 0 || index >= n) return Rectangle();
    int x0 = area.x + area.width * index / n;
    int x1 = area.x + area.width * (index + 1) / n;
    return Rectangle(x0, area.y, x1 - x0, area.height);
}

Rectangle ActionBarBase::GetItemScreenBounds(int index) const {
    Rectangle r = ItemRect(index);
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x + r.x, screen.y + r.y, r.width, r.height);
}

Rectangle ActionBarBase::GetButtonScreenBounds(ButtonPosition position) const {
    if (!buttonSet_[position]) return Rectangle();
    Rectangle r = ButtonArea(position);
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x + r.x, screen.y + r.y, r.width, r.height);
}

void ActionBarBase::PerformAction(int actionId) { FireAction(*this, actionListeners_, actionId); }

bool ActionBarBase::TapItem(int index) {
    if (!IsItemEnabled(index) || !IsVisible()) return false;
    if (IsTabStyle()) selected_ = index;
    PerformAction(items_[index].item.GetActionId());
    return true;
}

void ActionBarBase::OnTapped(const Point& local) {
    for (int p = 0; p < 2; ++p) {
        if (buttonSet_[p] && ButtonArea(static_cast<ButtonPosition>(p)).Contains(local)) {
            if (buttonEnabled_[p]) PerformAction(buttons_[p].GetActionId());
            return;
        }
    }
    Rectangle extra = ExtraButtonArea();
    if (!extra.IsEmpty() && extra.Contains(local)) {
        OnExtraButtonTapped();
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i)
        if (ItemRect(i).Contains(local)) {
            TapItem(i);
            return;
        }
}

void ActionBarBase::PaintItems(UiPainter& painter, const Rectangle& screen) {
    Color normalText = textColorSet_[0] ? textColors_[0] : Color::COLOR_WHITE;
    for (int i = 0; i < GetItemCount(); ++i) {
        UiPainter::PartScope part(painter, "item:" + std::to_string(i), !items_[i].enabled);
        Rectangle r = ItemRect(i);
        Rectangle s(screen.x + r.x, screen.y + r.y, r.width, r.height);
        const Entry& e = items_[i];
        bool selected = i == selected_ && IsTabStyle();
        int status = !e.enabled ? BUTTON_ITEM_STATUS_DISABLED
                                : (selected ? BUTTON_ITEM_STATUS_HIGHLIGHTED : BUTTON_ITEM_STATUS_NORMAL);
        const Color back = itemColorSet_[status] ? itemColors_[status] : selected ? kSelected : GetBackgroundColor();
        if (itemColorSet_[status] || selected) painter.Fill(s, back);
        if (const Graphics::Bitmap* bg = e.item.GetBackgroundBitmap(status)) painter.Image(s, *bg);
        Rectangle textBox = s;
        if (e.item.GetIcon(status)) {
            int side = e.item.GetText().IsEmpty() ? s.height - 16 : s.height / 2;
            Rectangle iconBox(s.x + (s.width - side) / 2, s.y + 6, side, side);
            painter.Image(iconBox, *e.item.GetIcon(status, Graphics::Dimension(side, side)));
            textBox = Rectangle(s.x, s.y + side + 6, s.width, s.height - side - 6);
        }
        Color text = textColorSet_[status] ? textColors_[status]
                     : e.enabled           ? normalText
                                           : DimmedTextColor(kDisabledText, back);
        PaintItemText(painter, textBox, e.item.GetText(), text);
        if (e.badge > 0) {
            Base::String n;
            n.Append(e.badge);
            // As wide as its number needs (an unread count of 1,024 was cut
            // to "1..."), from the item's right edge.
            const int width = std::min(std::max(36, painter.TextWidth(n, 20, true) + 12), s.width - 8);
            Rectangle badge(s.x + s.width - 8 - width, s.y + 4, width, 30);
            painter.Fill(badge, kBadge);
            painter.Text(badge, n, 20, Color::COLOR_WHITE, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
        }
        if (i > 0) painter.Fill(Rectangle(s.x, s.y + 12, 1, s.height - 24), Color(0x60, 0x60, 0x60));
    }
    for (int p = 0; p < 2; ++p) {
        if (!buttonSet_[p]) continue;
        UiPainter::PartScope part(painter, p == 0 ? "button:left" : "button:right", !buttonEnabled_[p]);
        Rectangle r = ButtonArea(static_cast<ButtonPosition>(p));
        Rectangle s(screen.x + r.x + 8, screen.y + r.y + 8, r.width - 16, r.height - 16);
        int status = buttonEnabled_[p] ? BUTTON_ITEM_STATUS_NORMAL : BUTTON_ITEM_STATUS_DISABLED;
        if (buttons_[p].GetIcon(status)) painter.Image(s, *buttons_[p].GetIcon(status, s.GetSize()));
        else painter.Outline(s, normalText);
        painter.Lines(s, buttons_[p].GetText(), 22, normalText);
    }
}

void ActionBarBase::DescribeState(std::string& out) const {
    out += " style=" + std::to_string(style_);
    if (selected_ >= 0) out += " selected=" + std::to_string(selected_);
    for (int i = 0; i < GetItemCount(); ++i) {
        out += " item" + std::to_string(i) + "=\"" + items_[i].item.GetText().ToUtf8() + "\"#" +
               std::to_string(items_[i].item.GetActionId());
        if (!items_[i].enabled) out += "(disabled)";
        if (items_[i].badge) out += "(badge " + std::to_string(items_[i].badge) + ")";
    }
    for (int p = 0; p < 2; ++p)
        if (buttonSet_[p])
            out += std::string(p == 0 ? " left=" : " right=") + "#" + std::to_string(buttons_[p].GetActionId());
}

}}}  // namespace Qel::Ui::Controls
