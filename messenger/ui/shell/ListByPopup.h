#pragma once
// The buddies tab's list-by chooser: order by name, by group or by
// interaction, the stored order checked; choosing a row stores it in
// InitConst::LIST_BY and has the buddies tab redraw its list, Cancel (800)
// changes nothing. Made per showing with new; the chooser shown last is
// kept here and released when another is shown or at termination, since
// its popup closes from inside its own list's callback.

#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Listeners.h"
#include "PopupBackKey.h"

namespace Qel { namespace Ui { namespace Controls { class ListView; class Popup; } } }

class ListByPopup : public Qel::Ui::IActionEventListener,
                    public Qel::Ui::Controls::IListViewItemEventListener,
                    public Qel::Ui::Controls::IListViewItemProvider {
public:
    static constexpr int ACTION_CANCEL = 800, TEXT_ELEMENT = 801, ROW_HEIGHT = 100;

    ~ListByPopup() override;
    void SetListByPopup();
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    int GetItemCount() override { return 3; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}

    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    static ListByPopup* GetShown() { return __pShown; }
    static void ReleaseShown();

private:
    void Close();

    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    PopupCancelKey __cancelKey;
    static ListByPopup* __pShown;
};
