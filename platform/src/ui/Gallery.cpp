/*
 * Shows one picture at a time from items that a provider makes on demand, and moves between them
 * by swipe, by call or on a timer. Load is the hub: it reads the count when that is stale, pulls
 * the current index into range and swaps the one item held, so code that moves, taps or paints
 * calls it first. DropCurrent offers the held item back to the provider. Listener calls go through
 * Notify, which allows for a listener destroying the gallery.
 */
#include "Qel/Ui/Controls/Gallery.h"

#include <algorithm>
#include <cstdlib>

#include "ui/UiBitmaps.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

Gallery::Gallery() = default;

Gallery::~Gallery() {
    if (slideTimer_)
        if (Host::EventLoop* loop = Host::EventLoop::Current()) loop->CancelTimer(slideTimer_);
    delete item_;   // the provider may be half destroyed by now
}

result Gallery::Construct(const Rectangle& rect) {
    SetBackgroundColor(Color::COLOR_BLACK);
    return SetBounds(rect);
}

// The old item has to go back to the provider that made it, so DropCurrent runs before provider_
// changes. The new provider is not asked for anything until the next Load.
result Gallery::SetItemProvider(IGalleryItemProvider& provider) {
    DropCurrent();
    provider_ = &provider;
    counted_ = false;
    return E_SUCCESS;
}

// The members are cleared before the provider is called, so a call back into the gallery from
// DeleteItem finds no item to free twice. A false answer from DeleteItem leaves the freeing to
// this method.
void Gallery::DropCurrent() {
    if (!item_) return;
    GalleryItem* item = item_;
    int index = itemIndex_;
    item_ = nullptr;
    itemIndex_ = -1;
    if (!provider_ || !provider_->DeleteItem(index, item)) delete item;
}

void Gallery::Load() {
    if (!provider_) return;
    if (!counted_) {
        count_ = std::max(0, provider_->GetItemCount());
        counted_ = true;
    }
    // With 3 items left and current_ at 5, current_ becomes 2; with none left it becomes 0.
    if (current_ >= count_) current_ = count_ > 0 ? count_ - 1 : 0;
    if (count_ == 0 || itemIndex_ == current_) return;
    DropCurrent();
    item_ = provider_->CreateItem(current_);
    // After a failed creation itemIndex_ stays -1, so the next Load asks the provider again.
    itemIndex_ = item_ ? current_ : -1;
}

// Works on a copy of the list, so a listener may add or remove listeners meanwhile. The life token
// is read before each call because the previous listener may have destroyed the gallery.
template <typename F>
void Gallery::Notify(F f) {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IGalleryEventListener*> listeners = listeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        f(*l);
    }
}

result Gallery::UpdateGallery() {
    if (!provider_) return E_INVALID_STATE;
    DropCurrent();
    counted_ = false;
    Load();
    RequestRedraw();
    return E_SUCCESS;
}

// Adjusts the known count by one instead of asking the provider; if the count was still unread,
// Load overwrites the adjustment. An add or remove can shift the indexes, so the held item is
// dropped whatever its index, while a modify drops it only when it is the one shown.
result Gallery::RefreshGallery(int itemIndex, ListRefreshType type) {
    if (!provider_) return E_INVALID_STATE;
    if (type == LIST_REFRESH_TYPE_ITEM_ADD) ++count_;
    else if (type == LIST_REFRESH_TYPE_ITEM_REMOVE && count_ > 0) --count_;
    if (itemIndex == itemIndex_ || type != LIST_REFRESH_TYPE_ITEM_MODIFY) DropCurrent();
    Load();
    RequestRedraw();
    return E_SUCCESS;
}

// Callers check the range first. Listeners run last and may destroy the gallery, so a caller must
// read its life token before touching members afterwards.
void Gallery::ChangeTo(int index) {
    current_ = index;
    Load();
    RequestRedraw();
    Notify([&](IGalleryEventListener& l) { l.OnGalleryCurrentItemChanged(*this, index); });
}

// Moves silently: unlike ChangeTo, it tells no listener. The first Load makes count_ valid for the
// range check, the second fetches the new item.
result Gallery::SetCurrentItemIndex(int index) {
    Load();
    if (index < 0 || index >= count_) return E_OUT_OF_RANGE;
    current_ = index;
    Load();
    RequestRedraw();
    return E_SUCCESS;
}

// A timer already pending keeps its old length; the new one applies from the next ScheduleSlide.
result Gallery::SetSlideShowViewDuration(int ms) {
    if (ms <= 0) return E_INVALID_ARG;
    slideDuration_ = ms;
    return E_SUCCESS;
}

void Gallery::ScheduleSlide() {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return;
    auto token = GetLifeToken();
    // Each timer covers one slide and the callback arms the next. The token is captured by value
    // so that it can be read even when the gallery is gone.
    slideTimer_ = loop->AddTimer(std::chrono::milliseconds(slideDuration_), [this, token]() {
        if (!*token) return;
        slideTimer_ = 0;
        Load();
        // With 3 items and current_ at 2, a repeating show goes to 0, while one that does not
        // repeat reports its stop and arms no further timer.
        if (current_ + 1 < count_) ChangeTo(current_ + 1);
        else if (repeat_ && count_ > 0) ChangeTo(0);
        else {
            Notify([&](IGalleryEventListener& l) { l.OnGallerySlideShowStopped(*this); });
            return;
        }
        if (*token) ScheduleSlide();
    });
}

result Gallery::StartSlideShow(bool repeat) {
    if (!Host::EventLoop::Current()) return E_INVALID_STATE;
    if (slideTimer_) return E_SUCCESS;
    repeat_ = repeat;
    ScheduleSlide();
    // The timer is armed before listeners hear of the start, so one that calls StopSlideShow at
    // once finds a timer to cancel.
    Notify([&](IGalleryEventListener& l) { l.OnGallerySlideShowStarted(*this); });
    return E_SUCCESS;
}

result Gallery::StopSlideShow() {
    if (!slideTimer_) return E_SUCCESS;
    if (Host::EventLoop* loop = Host::EventLoop::Current()) loop->CancelTimer(slideTimer_);
    slideTimer_ = 0;
    Notify([&](IGalleryEventListener& l) { l.OnGallerySlideShowStopped(*this); });
    return E_SUCCESS;
}

void Gallery::OnTouchInput(TouchStatus status, const Point& local, bool) {
    if (status == TOUCH_PRESSED) {
        pressPoint_ = local;
        dragged_ = false;
    } else if (status == TOUCH_MOVED) {
        // The flag stays set when the finger comes back, so a drag never ends as a tap. A move of
        // 40 to the side is too far for a tap and too short to change the picture, which takes 60.
        if (std::abs(local.x - pressPoint_.x) >= 16) dragged_ = true;
    } else if (status == TOUCH_RELEASED && dragged_) {
        int dx = local.x - pressPoint_.x;
        Load();
        if (dx <= -60 && current_ + 1 < count_) ChangeTo(current_ + 1);
        else if (dx >= 60 && current_ > 0) ChangeTo(current_ - 1);
    } else if (status == TOUCH_CANCELED) {
        dragged_ = true;
    }
}

void Gallery::OnTapped(const Point&) {
    if (dragged_) return;
    Load();
    if (count_ == 0) return;
    int index = current_;
    // The index was copied beforehand, so all listeners get the same one even if the first moves
    // the gallery.
    Notify([&](IGalleryEventListener& l) { l.OnGalleryItemClicked(*this, index); });
}

void Gallery::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    Load();
    PaintBackground(painter, screen);
    if (count_ == 0 || !item_ || !item_->GetBitmap()) {
        painter.Text(screen, emptyText_, 30, Color(0xC0, 0xC0, 0xC0), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
        return;
    }
    // Fitted into the control, keeping the picture's proportions.
    const Graphics::Bitmap& b = *item_->GetBitmap();
    double sx = static_cast<double>(screen.width) / b.GetWidth();
    double sy = static_cast<double>(screen.height) / b.GetHeight();
    // The smaller scale makes both sides fit. A 200x100 picture in a 400x400 control has scales 2
    // and 4, is drawn at 400x200 and starts 100 below the top.
    double s = std::min(sx, sy);
    int w = static_cast<int>(b.GetWidth() * s), h = static_cast<int>(b.GetHeight() * s);
    painter.Image(Rectangle(screen.x + (screen.width - w) / 2, screen.y + (screen.height - h) / 2, w, h), b);
}

void Gallery::DescribeState(std::string& out) const {
    out += " items=" + std::to_string(count_) + " current=" + std::to_string(current_);
}

}}}  // namespace Qel::Ui::Controls
