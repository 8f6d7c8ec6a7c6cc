#pragma once
// What every multi-select list shares: the selection rules that keep the
// select-all first row in step with the entries, and the screen with the
// list over the count bar and a footer whose first item (the action) is
// enabled only while something is selected.

#include <functional>
#include <memory>

#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "screen/IMScreen.h"
#include "screens/DeleteItemSelected.h"

namespace Qel { namespace Ui { namespace Controls {
class CustomItem;
class ListView;
class Panel;
}}}

// The guards of one multi-select controller and its rules. Row 0 is the
// select-all row; rows 1 ... count - 1 are the entries.
class MultiSelectRules {
public:
    // Applies a state change of row `index`; false while suppressed (the
    // controller clears rows itself and nothing is to be updated).
    bool Apply(Qel::Ui::Controls::ListView& list, int count, int index, Qel::Ui::Controls::ListItemStatus status);
    void SetSuppressed(bool suppress) { suppress_ = suppress; }
    // Unchecks every row, select-all row included.
    static void ClearAll(Qel::Ui::Controls::ListView& list, int count);
    // The action on the checked entries: each checked row is unchecked
    // (suppressed) and handed to `take` by entry index, first row first;
    // then the select-all row is unchecked.
    void TakeChecked(Qel::Ui::Controls::ListView& list, int count, const std::function<void(int entry)>& take);
    // The checked entries of the multi-select screen on show (that the
    // filter, when given, accepts by entry index); 0 when none is shown.
    static int CountShownChecked(int count, const std::function<bool(int entry)>& counts = nullptr);

private:
    void SetAllEntries(Qel::Ui::Controls::ListView& list, int count, bool check);
    static bool OtherEntryUnchecked(const Qel::Ui::Controls::ListView& list, int count, int index);

    bool itemGuard_ = true;
    bool selectAllCheckGuard_ = true;
    bool selectAllClearGuard_ = true;
    bool suppress_ = false;
};

// Rows of white text (size 44; pressed blue) on the dark row colour.
Qel::Ui::Controls::CustomItem* NewTextRow(int width, int height, Qel::Ui::Controls::ListAnnexStyle annex,
                                          const Qel::Graphics::Rectangle& rect, int elementId,
                                          const Qel::Base::String& text);
// The select-all row: its white text on the count bar's blue.
Qel::Ui::Controls::CustomItem* NewSelectAllRow(int width, int height, const Qel::Graphics::Rectangle& rect,
                                               int elementId);

class MultiSelectScreen : public IMScreen {
public:
    struct Setup {
        const char* formName;
        const char* listName;
        const char* titleId;
        int actionId;
        const char* actionTextId;
        int cancelId;
        const char* cancelTextId;
        bool sweep;   // the entry list sweeps
    };

    explicit MultiSelectScreen(const Setup& setup) : setup_(setup) {}
    ~MultiSelectScreen() override;
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    // Closes the popups, disables the action and rebuilds both lists.
    bool updateScreen() override;

    void SetFooterItemEnabled(bool enable);
    void OrientationChange(Qel::Ui::OrientationStatus status);
    // Both orientations share one geometry: the list over the count bar.
    void LayoutControlsPortrait();
    void LayoutControlsLandscape() { LayoutControlsPortrait(); }
    // After the selection changed: the action follows the count, the bar is
    // rebuilt and the form redrawn.
    void SelectionChanged(int selected);

    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::ListView* GetCountList() const { return countList_; }
    DeleteItemSelectedListener* GetCountListener() const { return countListener_.get(); }

protected:
    Setup setup_;
    Qel::Ui::Controls::ListView* list_ = nullptr;
    Qel::Ui::Controls::ListView* countList_ = nullptr;
    Qel::Ui::Controls::Panel* countPanel_ = nullptr;
    std::unique_ptr<DeleteItemSelectedListener> countListener_;

private:
    void ApplyBounds();
};

// The controller's view as the multi-select screen it shows, or null.
MultiSelectScreen* AsMultiSelect(IMView* view);
// The multi-select screen on show, or null.
MultiSelectScreen* ShownMultiSelect();
