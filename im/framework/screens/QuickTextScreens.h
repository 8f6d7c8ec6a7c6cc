#pragma once
// The quick-text screens: the list of the user's canned texts, adding one,
// and deleting the chosen ones.

#include <memory>
#include <vector>

#include "screens/ItemSelected.h"
#include "screens/MultiSelect.h"
#include "screens/PlainScreen.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class EditField; class ScrollPanel; } } }

class QuickTextController : public IMController {
public:
    static QuickTextController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override
    {
        PlainController::Get()->processOrientation(source, status, view);
    }

    static constexpr int kAddAction = 300;      // list: to the add screen
    static constexpr int kDeleteAction = 301;   // list: to the delete screen
    static constexpr int kSaveAction = 302;     // add: store the typed text
    static constexpr int kRemoveAction = 303;   // delete: remove the chosen texts
};

// Shows the stored texts, one label each (named IDC_QUICK_TEXT_<n>).
class QuickTextListScreen : public PlainScreen {
public:
    QuickTextListScreen() : PlainScreen("QuickTextListScreen", "IDS_QUICK_TEXTS") {}
    result OnInitializing() override;
    bool updateScreen() override;
    IMController* getController() override { return QuickTextController::Get(); }
    // The texts in a panel that scrolls between the title and the two
    // buttons at the bottom.
    void LayoutControls() override;

protected:
    void ShowTexts();
    int shown_ = 0;
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Button* add_ = nullptr;
    Qel::Ui::Controls::Button* delete_ = nullptr;
};

class QuickTextAddScreen : public PlainScreen {
public:
    QuickTextAddScreen() : PlainScreen("QuickTextAddScreen", "IDS_ADD_QUICK_TEXT") {}
    result OnInitializing() override;
    bool updateScreen() override;
    IMController* getController() override { return QuickTextController::Get(); }
    Qel::Ui::Controls::EditField* GetEntry() const { return entry_; }
    void LayoutControls() override;

private:
    Qel::Ui::Controls::EditField* entry_ = nullptr;
};

// Deleting quick texts: every text with a check mark under a select-all
// row, the count bar, and Delete (enabled while something is checked) and
// Cancel, both back to the quick-text list.
class QuickTextListDeleteController : public IMController, public ItemSelected {
public:
    enum { kDelete = QuickTextController::kRemoveAction, kCancel = 304, kText = 305, kSelectAll = 306 };

    static QuickTextListDeleteController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override { return GetQuickTextCount(); }
    int getitemSelectedCount() override;

    // The row count: 0 without texts, else one per text plus the select-all
    // row. Loads the texts on first use.
    int GetQuickTextCount();
    void CleanTexts() { texts_.reset(); }

private:
    QuickTextListDeleteController() = default;
    MultiSelectRules rules_;
    std::unique_ptr<std::vector<Qel::Base::String>> texts_;
};

class QuickTextListDeleteScreen : public MultiSelectScreen {
public:
    QuickTextListDeleteScreen();
    IMController* getController() override { return QuickTextListDeleteController::Get(); }
    bool updateScreen() override;
    void willLossFocus() override { QuickTextListDeleteController::Get()->CleanTexts(); }
};
