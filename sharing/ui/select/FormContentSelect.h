#pragma once
// The selection screen: the stored contents of the content box's category,
// each row with a check box; a select-all line, a bar telling how many are
// selected, and Delete (after a confirmation) or Cancel back to the form
// it came from. The category shown, the form to return to and the
// selection outlive one form object.

#include <map>
#include <memory>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"

class PelagoContentManager;
class PelagoContent;

class FormContentSelect : public Qel::Ui::Controls::Form,
                          public Qel::Ui::IActionEventListener,
                          public Qel::Ui::ISlidableListEventListener,
                          public Qel::Ui::ICustomItemEventListener,
                          public Qel::Base::Runtime::ITimerEventListener,
                          public Qel::Ui::ITouchEventListener,
                          public Ambrel::IAmbrelLayout {
public:
    using Control = Qel::Ui::Control;
    using Point = Qel::Graphics::Point;
    using TouchEventInfo = Qel::Ui::TouchEventInfo;
    static constexpr int kActionSelectAll = 202;
    static constexpr int kActionDelete = 24600;
    static constexpr int kActionCancel = 24594;

    // The category the list was last loaded for (-1 forces a reload), the
    // form to return to, and the selected content ids, sorted.
    static int contenttype;
    static int prevform;
    static std::vector<Qel::Base::String> selectedcontents;

    FormContentSelect(PelagoContentManager* manager, int prevForm, bool reset);
    ~FormContentSelect() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Control& source, int actionId) override;
    void OnItemStateChanged(const Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Control& source, int index, int itemId, int elementId,
                            Qel::Ui::ItemStatus status) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnTouchPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchReleased(const Control& source, const Point& position, const TouchEventInfo& info) override;
    void OnTouchMoved(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control& source, const Point& position, const TouchEventInfo& info) override;
    void OnListPropertyRequested(const Control& source) override;
    void OnLoadToTopRequested(const Control& source, int index, int numItems) override;
    void OnLoadToBottomRequested(const Control& source, int index, int numItems) override;
    void OnUnloadItemRequested(const Control& source, int itemIndex) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void OnCategoryChanged(bool force, bool redraw);
    void UpdateButtonStatus(bool redraw);
    // The select-all row at this height: the label `inset` pixels in, the
    // edge before it.
    void SetSelectAllRow(int height, int inset);
    void RedrawSelectBar();
    void OnHandleSelectAll();

    // The select bar's text for n selected items.
    Qel::Base::String SelectBarText(int n) const;
    static bool IsSelected(const Qel::Base::String& id);
    bool IsEverythingSelected() const;
    int GetItemCount() const;
    Qel::Ui::Controls::SlidableList* GetList() const { return list_; }
    Qel::Ui::Controls::Label* GetSelectAllLabel() const { return selectAllLabel_; }
    Qel::Ui::Controls::Button* GetSelectAllButton() const { return selectAllButton_; }

private:
    void LoadRows(int index, int count, bool bottom);
    void Toggle(int index);
    void DeleteSelection();
    void Leave();
    void RestartListTimer(long ms);
    PelagoContent* LoadedRow(int index) const;

    PelagoContentManager* manager_;
    Qel::Ui::Controls::Label* selectAllLabel_ = nullptr;
    Qel::Ui::Controls::Label* selectAllEdge_ = nullptr;
    Qel::Ui::Controls::Button* selectAllButton_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> tickedBox_;
    std::unique_ptr<Qel::Graphics::Bitmap> blank_;
    Qel::Graphics::Bitmap* checkIcon_ = nullptr;
    Qel::Graphics::Bitmap* selectBarBackground_ = nullptr;
    Qel::Base::String oneItemText_, itemsFormat_, noItemsText_;
    Qel::Ui::Controls::Label* selectBar_ = nullptr;
    Qel::Ui::Controls::SlidableList* list_ = nullptr;
    Qel::Base::Runtime::Timer refreshTimer_;
    Qel::Base::Runtime::Timer listTimer_;
    bool timersReady_ = false;
    int lastTop_ = -1;
    int lastBottom_ = -1;
    std::map<int, Qel::Base::String> loadedIds_;
    std::map<int, PelagoContent*> loadedRows_;
    std::string lastBarText_;
};
