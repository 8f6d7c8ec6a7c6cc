#pragma once
// The home screen: the stored contents of one category, newest first, as
// rows that draw themselves; the category popup, the selection screen, the
// friends and settings tabs with their badges; a timer animates waiting
// thumbnails and starts their loads once the list is still.

#include <map>

#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"

class PelagoContentManager;
class PopupContentCategory;

class FormContentBox : public Qel::Ui::Controls::Form,
                       public Qel::Ui::IActionEventListener,
                       public Qel::Ui::ISlidableListEventListener,
                       public Qel::Ui::ICustomItemEventListener,
                       public Qel::Base::Runtime::ITimerEventListener,
                       public Qel::Ui::ITouchEventListener,
                       public Ambrel::IAmbrelLayout,
                       public Qel::Ui::IOrientationEventListener {
public:
    using Control = Qel::Ui::Control;
    using Point = Qel::Graphics::Point;
    using TouchEventInfo = Qel::Ui::TouchEventInfo;

    explicit FormContentBox(PelagoContentManager* manager);
    ~FormContentBox() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnOrientationChanged(const Control&, Qel::Ui::OrientationStatus) override {}
    void OnActionPerformed(const Control& source, int actionId) override;
    void OnItemStateChanged(const Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    // A tap on the row's own drawing opens the row like a tap on the row.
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

    // Reloads the list for the content manager's current category; without
    // force only when that category is not the one shown.
    void OnCategoryChanged(bool force);
    void DrawNoContents(bool hide);
    void SetContentEditButtonEnabled(bool enable);

    void OnBtnClickedCategory();
    void OnBtnClickedEdit();
    void OnTabClickedFriends();
    void OnTabClickedSettings();

    int GetShownCategory() const { return shownCategory_; }
    PopupContentCategory* GetCategoryPopup() const { return popup_; }

private:
    // The row count and total height of the shown category.
    void ItemCountAndHeight(int& count, int& height) const;
    void LoadRows(int index, int count, bool bottom);
    void RestartTimer(long ms);
    void UpdateBadges();
    void SaveListPosition();
    void RefreshYoungRows();
    class PelagoContent* LoadedRow(int index) const;

    PelagoContentManager* manager_;
    PopupContentCategory* popup_ = nullptr;
    Qel::Ui::Controls::Label* noContentTitle_ = nullptr;
    Qel::Ui::Controls::Label* noContentDescription_ = nullptr;
    Qel::Ui::Controls::SlidableList* list_ = nullptr;
    int shownCategory_ = -1;
    Qel::Base::Runtime::Timer timer_;
    bool timerReady_ = false;
    int lastTop_ = -1;
    int lastBottom_ = -1;
    std::map<int, Qel::Base::String> loadedIds_;
    // The rows the list holds (the list owns them), by row index.
    std::map<int, class PelagoContent*> loadedRows_;
};
