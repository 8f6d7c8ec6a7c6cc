#pragma once
// The own profile: the status message field and the status rows
// (available, busy, in builds that know it away, and invisible). Save
// hands the binding a new own presence when it differs and returns to
// where the screen was opened from, as Back and cancel do.

#include <memory>

#include "mvc/IMController.h"
#include "screen/IMScreen.h"
#include "seam/PresenceStatus.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class EditField; class GroupedListView; } } }

class SelfInfoController : public IMController {
public:
    enum { kSave = 311, kCancel = 312 };
    static constexpr int kIconElement = 304;
    static constexpr int kTextElement = 305;
    static constexpr int kCheckElement = 306;

    static SelfInfoController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    int processGetGroupCount(IMView*) override { return 1; }
    int processGetItemCount(int, IMView*) override;
    Qel::Ui::Controls::GroupItem* processCreateGroupItem(int group, int itemWidth, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int group, int index, int itemWidth, IMView* view) override;
    bool processDeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int, IMView*) override;
    bool processDeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int, IMView*) override;
    void processGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                                int elementId, Qel::Ui::Controls::ListItemStatus status,
                                                IMView* view) override;
    // The presence last handed to the binding (kept here; the binding copies it).
    const PresenceStatus* SentPresence() const { return sent_.get(); }

    // 0 buddy list, 1 conversations, other values the chat.
    static int isFromBuddyList;

private:
    std::unique_ptr<PresenceStatus> sent_;
};

class SelfInfoView : public IMScreen {
public:
    static constexpr int kListTop = 225;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMController* getController() override { return SelfInfoController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;

    // Marks the row of the own presence.
    void updatePresentStatus();
    int GetSelectedStatus() const { return selectedStatus_; }
    void SetSelectedStatus(int row) { selectedStatus_ = row; }
    Qel::Ui::Controls::GroupedListView* GetStatusList() const { return list_; }
    Qel::Ui::Controls::EditField* GetMessageField() const { return message_; }
    void LayoutControls();

private:
    Qel::Ui::Controls::EditField* message_ = nullptr;
    Qel::Ui::Controls::Button* save_ = nullptr;
    Qel::Ui::Controls::Button* cancel_ = nullptr;
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    int selectedStatus_ = 0;
};
