#pragma once
// A search field with a cancel button. A tap switches it to input mode
// (keypad open, content control shown under it); the cancel button returns
// to normal mode. Mode changes go to search-bar listeners. The content
// control handed over belongs to the search bar. Main thread.

#include <vector>

#include "Qel/Ui/Controls/TextEditBase.h"

namespace Qel { namespace Ui { namespace Controls {

class SearchBar;

enum SearchBarMode { SEARCH_BAR_MODE_NORMAL = 0, SEARCH_BAR_MODE_INPUT = 1 };

class ISearchBarEventListener : public virtual IEventListener {
public:
    virtual void OnSearchBarModeChanged(SearchBar& source, SearchBarMode mode) = 0;
    virtual void OnSearchBarContentAreaResized(SearchBar& source, Graphics::Dimension& size) {}
};

class SearchBar : public TextEditBase {
public:
    SearchBar();
    ~SearchBar() override;

    result Construct(const Graphics::Rectangle& rect, bool searchBarButton = true,
                     KeypadAction keypadAction = KEYPAD_ACTION_SEARCH);
    result SetMode(SearchBarMode mode);
    SearchBarMode GetMode() const { return mode_; }
    result SetModeLocked(bool locked) { modeLocked_ = locked; return E_SUCCESS; }
    // The control shown under the bar in input mode; the bar takes it.
    result SetContent(const Control* content);
    Control* GetContent() const { return content_; }
    // Where the content sits, in the parent's coordinates.
    Graphics::Rectangle GetContentAreaBounds() const;
    // The size of the content area below the bar (the content is resized
    // to it; OnSearchBarContentAreaResized tells the listeners).
    result SetContentAreaSize(const Graphics::Dimension& size);
    // Hides or shows the content while the bar is in input mode.
    result SetContentAreaVisible(bool visible);
    bool IsContentAreaVisible() const { return contentVisible_; }
    result SetButtonText(const Base::String& text) { buttonText_ = text; return E_SUCCESS; }
    void SetButtonActionId(int actionId) { buttonActionId_ = actionId; }

    void AddSearchBarEventListener(ISearchBarEventListener& l) { AddListenerTo(searchListeners_, l); }
    void RemoveSearchBarEventListener(ISearchBarEventListener& l) { RemoveListenerFrom(searchListeners_, l); }

    const char* GetTypeName() const override { return "SearchBar"; }
    void DescribeState(std::string& out) const override;
    void CollectChildren(std::vector<Control*>& out) const override;
    Control* FindControlAt(const Graphics::Point& screenPoint) override;
    void Paint(UiPainter& painter) override;

protected:
    void OnTapped(const Graphics::Point& local) override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Graphics::Rectangle ButtonArea() const;

    SearchBarMode mode_ = SEARCH_BAR_MODE_NORMAL;
    bool modeLocked_ = false;
    bool hasButton_ = true;
    Base::String buttonText_ = Base::String("Cancel");
    int buttonActionId_ = -1;
    Control* content_ = nullptr;
    bool contentVisible_ = true;
    std::vector<ISearchBarEventListener*> searchListeners_;
};

}}}  // namespace Qel::Ui::Controls
