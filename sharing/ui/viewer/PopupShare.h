#pragma once
// The viewers' choice of how to share the shown item: friends of the
// service, message, e-mail or Facebook. Hidden after each use and kept by
// its viewer until the viewer goes.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"
#include "common/PopupBackKey.h"

class PelagoContentDetailViewer;

class PopupShare : public Qel::Ui::Controls::Popup,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Ui::Controls::IListViewItemEventListener,
                   public Qel::Ui::Controls::IListViewItemProvider {
public:
    static constexpr int kActionCancel = 201;

    PopupShare(PelagoContentDetailViewer* owner, const Qel::Base::String& contentId);
    ~PopupShare() override;

    result Show();

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return 4; }

private:
    Qel::Ui::Controls::ListView* List() const;

    PelagoContentDetailViewer* owner_;
    Qel::Base::String contentId_;
    // Back closes it as Cancel does.
    PopupBackKey backKey_{*this, L"IDC_BTNCANCEL", *this};
};
