#pragma once
// The quick-text screens: the list of the user's canned texts, adding one,
// and deleting the chosen ones.

#include "screens/PlainScreen.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }

class QuickTextController : public IMController {
public:
    static QuickTextController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView*) override {}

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

protected:
    void ShowTexts();
    int shown_ = 0;
};

class QuickTextAddScreen : public PlainScreen {
public:
    QuickTextAddScreen() : PlainScreen("QuickTextAddScreen", "IDS_ADD_QUICK_TEXT") {}
    result OnInitializing() override;
    bool updateScreen() override;
    IMController* getController() override { return QuickTextController::Get(); }
    Qel::Ui::Controls::EditField* GetEntry() const { return entry_; }

private:
    Qel::Ui::Controls::EditField* entry_ = nullptr;
};

// The list again; the texts chosen (SetChosen) go with the remove action.
class QuickTextListDeleteScreen : public QuickTextListScreen {
public:
    QuickTextListDeleteScreen() { name_ = "QuickTextListDeleteScreen"; titleId_ = "IDS_DELETE_QUICK_TEXTS"; }
    result OnInitializing() override;
    void SetChosen(const std::vector<Qel::Base::String>& texts) { chosen_ = texts; }
    const std::vector<Qel::Base::String>& GetChosen() const { return chosen_; }

private:
    std::vector<Qel::Base::String> chosen_;
};
