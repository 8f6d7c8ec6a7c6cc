/*
 * Takes pictures one at a time from an IGalleryItemProvider and tells IGalleryEventListener
 * objects about picture changes, clicks and the slide show. Gallery keeps a single raw item
 * pointer with that item's index, apart from the current index, and a timer id that doubles as the
 * slide show's running state. Asking for the item count goes through Load first, while the current
 * index is returned just as stored.
 */
#pragma once
// A full-size picture viewer over the items of a provider: one current
// picture (the only item created), a horizontal drag moves to the next or
// previous one, a tap reports a click, and a slide show steps through the
// items on the main loop. Belongs to its container; main thread.

#include <memory>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/GalleryItem.h"
#include "Qel/Ui/Controls/ListTypes.h"

namespace Qel { namespace Ui { namespace Controls {

class Gallery;

class IGalleryItemProvider {
public:
    virtual ~IGalleryItemProvider() = default;
    virtual int GetItemCount() = 0;
    virtual GalleryItem* CreateItem(int index) = 0;
    // Gets both the index and the pointer, so a provider can find its own record of the item
    // without searching for the pointer.
    virtual bool DeleteItem(int index, GalleryItem* pItem) = 0;
};

class IGalleryEventListener : public virtual IEventListener {
public:
    virtual void OnGalleryCurrentItemChanged(Gallery& gallery, int index) = 0;
    virtual void OnGalleryItemClicked(Gallery& gallery, int index) = 0;
    virtual void OnGallerySlideShowStarted(Gallery& gallery) = 0;
    virtual void OnGallerySlideShowStopped(Gallery& gallery) = 0;
};

class Gallery : public Control {
public:
    Gallery();
    ~Gallery() override;

    result Construct(const Graphics::Rectangle& rect);
    result SetItemProvider(IGalleryItemProvider& provider);
    void AddGalleryEventListener(IGalleryEventListener& l) { AddListenerTo(listeners_, l); }
    void RemoveGalleryEventListener(IGalleryEventListener& l) { RemoveListenerFrom(listeners_, l); }
    result UpdateGallery();
    result RefreshGallery(int itemIndex, ListRefreshType type);
    result SetCurrentItemIndex(int index);
    int GetCurrentItemIndex() const { return current_; }
    // Not const, because Load runs before count_ is read and may change the gallery.
    int GetItemCount() { Load(); return count_; }
    // Only stores the text; this call requests no repaint itself.
    result SetTextOfEmptyGallery(const Base::String& text) { emptyText_ = text; return E_SUCCESS; }
    result SetZoomingEnabled(bool enable) { zooming_ = enable; return E_SUCCESS; }
    bool IsZoomingEnabled() const { return zooming_; }
    result SetSlideShowViewDuration(int ms);
    result StartSlideShow(bool repeat = false);
    result StopSlideShow();
    // A timer id of 0 means no slide show, so slideTimer_ has to go back to 0 when one ends.
    bool IsSlideShowStarted() const { return slideTimer_ != 0; }

    const char* GetTypeName() const override { return "Gallery"; }
    void DescribeState(std::string& out) const override;
    // Ignores the direction and the position: it answers true for a vertical drag, and at the
    // first or last picture too.
    bool CanScroll(int dx, int dy) const override { return true; }

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;

private:
    void Load();
    void DropCurrent();
    void ChangeTo(int index);
    void ScheduleSlide();
    template <typename F> void Notify(F f);

    IGalleryItemProvider* provider_ = nullptr;
    int count_ = 0;
    bool counted_ = false;
    int current_ = 0;
    GalleryItem* item_ = nullptr;
    // Starts at -1, which equals no valid index, so it differs from current_ (0 at first) while
    // item_ is still null.
    int itemIndex_ = -1;
    Base::String emptyText_;
    bool zooming_ = true;
    int slideDuration_ = 3000;
    bool repeat_ = false;
    Host::EventLoop::TimerId slideTimer_ = 0;
    Graphics::Point pressPoint_;
    bool dragged_ = false;
    std::vector<IGalleryEventListener*> listeners_;
};

}}}  // namespace Qel::Ui::Controls
