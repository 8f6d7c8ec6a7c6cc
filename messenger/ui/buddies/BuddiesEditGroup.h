#pragma once
// The user's buddy groups with their member counts, kept in the local
// store only. Browse mode: a row opens the group's members, its swipe menu
// deletes or renames it, the footer creates a group or opens the delete
// mode; delete mode (1000): groups checked under a select-all row are
// deleted together. The not-assigned group is never listed.

#include <memory>

#include "BuddiesBase.h"
#include "BuddiesGroupWidgets.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

namespace Qel { namespace Ui { namespace Controls { class ListContextItem; class ListView; } } }

class BuddiesEditGroup : public Qel::Ui::Controls::IListViewItemEventListener,
                         public Qel::Ui::Controls::IListViewItemProvider,
                         public BuddiesBase {
public:
    static constexpr int MODE_BROWSE = 0, MODE_DELETE = 1000;
    static constexpr int ACTION_CREATE = 213, ACTION_DELETE_MODE = 214, ACTION_DELETE = 217, ACTION_CANCEL = 218;
    static constexpr int CONTEXT_DELETE = 1202, CONTEXT_RENAME = 1203;
    static constexpr int ELEMENT_NAME = 1200, ELEMENT_COUNT = 1201;

    BuddiesEditGroup();
    ~BuddiesEditGroup() override;
    void StartForm(int mode) { __nMode = mode; }
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    int GetGroupCount() const { return __nGroupCount; }
    bool PlaceholderShown() const { return __placeholder.Shown(); }
    Qel::Base::String GetSelectionText() const { return __bar.GetText(); }

private:
    bool Deleting() const { return __nMode == MODE_DELETE; }
    // Reloads the groups from the store and shows the list or the placeholder.
    void Reload();
    void DrawSelectText(int checked);
    const class GroupInfoBean* GroupAt(int index) const;

    int __nMode = MODE_BROWSE;
    int __nGroupCount = 0;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Base::Collection::ArrayList __groups;
    // The swipe menu every row shares (rows do not own it).
    std::unique_ptr<Qel::Ui::Controls::ListContextItem> __pRowMenu;
    GroupPlaceholder __placeholder;
    GroupSelectionBar __bar;
};
