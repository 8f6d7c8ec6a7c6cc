#pragma once
// Choosing the group of a new buddy: the group list (a create-group row,
// then every group of the local group model in id order; a tap on a group
// returns to the add-contact screen with it chosen) and the new group
// screen (a name that is neither empty nor taken becomes a local group and
// the choice). Neither screen talks to the service.

#include "mvc/IMController.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Ui { namespace Controls {
class EditField;
class Label;
class ListView;
}}}

class Group;

class GroupListController : public IMController {
public:
    enum { kCancel = 890, kDone = 891, kFirstRow = 892 };

    static GroupListController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView*) override { return GetGroupListCount(); }

    // The groups plus the create-group row.
    int GetGroupListCount();

private:
    GroupListController() = default;
};

class GroupListScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMController* getController() override { return GroupListController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    bool updateScreen() override;
    void willLossFocus() override;

    void UpdateFooterItems();
    void OrientationChange(Qel::Ui::OrientationStatus status);
    void LayoutControlsPortrait();
    void LayoutControlsLandscape() { LayoutControlsPortrait(); }
    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
};

class GroupController : public IMController {
public:
    enum { kNext = 101, kSave = 103, kHide = 104 };

    static GroupController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void OnTextValueChanged(const Qel::Ui::Control& source, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlCreated(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlOpened(const Qel::Ui::Control&, IMView*) override { overLayStatus_ = true; }
    void processOverlayControlClosed(const Qel::Ui::Control& source, IMView* view) override;
    // The field sits on the form itself, where its keypad reports as keypad events.
    void processKeypadOpened(Qel::Ui::Control& source, IMView* view) override { processOverlayControlCreated(source, view); }
    void processKeypadClosed(Qel::Ui::Control& source, IMView* view) override { processOverlayControlClosed(source, view); }
    virtual void LayoutControls(IMView* view);

    bool GetOverLayStatus() const { return overLayStatus_; }
    void SetOverLayStatus(bool open) { overLayStatus_ = open; }

private:
    GroupController() = default;
    void CreateGroup(IMView* view);
    bool overLayStatus_ = true;
};

class GroupScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    result OnDraw() override;
    IMController* getController() override { return GroupController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override { GroupController::Get()->SetOverLayStatus(true); }
    void onBackground() override { isBackground_ = true; }
    void onForeground() override;

    // The footer for the keypad's state; its first item only with a name.
    void SetFooterItems();
    // The first footer item follows whether the field holds text.
    void UpdateFirstItem();
    Qel::Ui::Controls::EditField* GetEditField() const { return field_; }
    Qel::Ui::Controls::Label* GetLabel() const { return label_; }

private:
    Qel::Ui::Controls::Label* label_ = nullptr;
    Qel::Ui::Controls::EditField* field_ = nullptr;
    bool isBackground_ = false;
};
