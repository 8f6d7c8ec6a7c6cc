#pragma once
// Acting on several saved conversations at once, both reached from the
// saved conversations and both returning there: deleting the checked ones
// (protected ones carry no check mark and are never counted or deleted),
// and protecting them with one switch each, written on Done only.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "mvc/IMController.h"
#include "screens/ItemSelected.h"
#include "screens/MultiSelect.h"

class DeleteRestoreConvController : public IMController, public ItemSelected {
public:
    enum { kDelete = 1401, kCancel = 1402, kTitle = 1403, kTime = 1404, kLock = 1405 };

    static DeleteRestoreConvController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView*) override { return GetDeleteRestoreConversationsCount(); }
    int getitemSelectedCount() override;

    // The row count: 0 without saved conversations, else one per key plus
    // the select-all row. Loads the keys on first use.
    int GetDeleteRestoreConversationsCount();
    void CleanRestoreUserIds() { keys_.reset(); }
    const std::vector<Qel::Base::String>* GetKeys() const { return keys_.get(); }

private:
    DeleteRestoreConvController() = default;
    MultiSelectRules rules_;
    std::unique_ptr<std::vector<Qel::Base::String>> keys_;
};

class DeleteRestoreConvScreen : public MultiSelectScreen {
public:
    DeleteRestoreConvScreen();
    IMController* getController() override { return DeleteRestoreConvController::Get(); }
    void willLossFocus() override { DeleteRestoreConvController::Get()->CleanRestoreUserIds(); }
};

class ProtectRestoreConvController : public IMController {
public:
    enum { kDone = 1401, kCancel = 1402, kTitle = 1403, kTime = 1404 };

    static ProtectRestoreConvController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView*) override { return GetProtectRestoreConversationsCount(); }

    // The number of saved conversations (the keys loaded on first use).
    int GetProtectRestoreConversationsCount();
    void CleanRestoreUserIds() { keys_.reset(); }
    const std::vector<Qel::Base::String>* GetKeys() const { return keys_.get(); }

private:
    ProtectRestoreConvController() = default;
    std::unique_ptr<std::vector<Qel::Base::String>> keys_;
};

class ProtectRestoreConvScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override { return ProtectRestoreConvController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override { ProtectRestoreConvController::Get()->CleanRestoreUserIds(); }

    void OrientationChange(Qel::Ui::OrientationStatus status);
    void LayoutControlsPortrait();
    void LayoutControlsLandscape() { LayoutControlsPortrait(); }
    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
};
