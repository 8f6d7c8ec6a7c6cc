#pragma once
// The status screen, opened from the settings: one row per own presence
// (available, busy, in builds that know it away, and invisible), the
// current one checked. Choosing a row hands the binding a new own presence;
// Back returns to the settings.

#include <memory>

#include "screens/PlainScreen.h"
#include "seam/PresenceStatus.h"

namespace Qel { namespace Ui { namespace Controls { class ListView; } } }

// One row of the status lists: icon, text and the presence it sets.
struct StatusRow {
    const char* icon;
    const char* textId;
    int presence;
    bool doNotDisturb;          // on the status screen
    bool profileDoNotDisturb;   // on the own-profile screen
    bool invisible;
};

// The element ids of a status row: icon, text and the check mark.
struct StatusRowElements {
    int icon;
    int text;
    int check;
};

class StatusController : public PlainController {
public:
    static StatusController* Get();
    // The running build's rows, in list order.
    static int RowCount();
    static const StatusRow& Row(int index);
    // The row that shows an own presence value.
    static int RowOfPresence(int presence);
    // A row of the running build's table, checked or not.
    static Qel::Ui::Controls::ListItemBase* CreateRowItem(int index, int width, bool checked,
                                                         const StatusRowElements& ids);

    static constexpr int kIconElement = 1201;
    static constexpr int kTextElement = 1202;
    static constexpr int kCheckElement = 1203;

    int processGetItemCount(IMView*) override { return RowCount(); }
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int itemWidth, IMView* view) override;
    bool processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control&, IMView*) override;
    // The presence last handed to the binding (kept here; the binding copies it).
    const PresenceStatus* SentPresence() const { return sent_.get(); }

private:
    std::unique_ptr<PresenceStatus> sent_;
};

class StatusScreen : public PlainScreen {
public:
    StatusScreen() : PlainScreen("StatusScreen", "IDS_STATUS") {}
    result OnInitializing() override;
    IMController* getController() override { return StatusController::Get(); }
    bool updateScreen() override;

    // Marks the row of the own presence.
    void updatePresentStatus();
    // The row picked is ticked at once; the presence the service then holds
    // (changed, refused, not known) is ticked in its place.
    void ownPresenceEnded() override;
    int GetSelectedStatus() const { return selectedStatus_; }
    void SetSelectedStatus(int row) { selectedStatus_ = row; }
    Qel::Ui::Controls::ListView* GetStatusList() const { return list_; }
    void LayoutControls() override;

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
    int selectedStatus_ = 0;
};
