/*
 * Splits the work between a base form and two deriving forms. BuddiesGroupListForm owns the row
 * beans, builds and resizes the list view and frees its items; the deriving forms load the rows,
 * draw them and react to checks and footer actions. A form is created, given its number, name and,
 * for the remove form, its mode, and only then pushed, because OnInitializing reads these fields.
 */
#pragma once
// The members of one buddy group (browse mode: a member opens his groups,
// the footer adds buddies, opens the remove mode or renames the group;
// remove mode 1100: checked members leave the group) and one buddy's
// groups (BuddiesAssignGroup: a check per group, the not-assigned group
// alone or any others). Local store only.

#include <memory>

#include "BuddiesBase.h"
#include "BuddiesGroupWidgets.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

class BuddyListInfoBean;
class GroupInfoBean;

// The list both forms show, filled by the deriving form.
class BuddiesGroupListForm : public Qel::Ui::Controls::IListViewItemEventListener,
                             public Qel::Ui::Controls::IListViewItemProvider,
                             public BuddiesBase {
public:
    // Only sets up the empty row list; the form itself is constructed in Initialize, where the
    // virtual FormName reaches the deriving class.
    BuddiesGroupListForm();
    bool Initialize() override;
    result OnTerminating() override;
    void OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }

protected:
    // Asked once, in Initialize; the string becomes the control's name.
    virtual const char* FormName() const = 0;
    // Creates the list view and registers this form as its item provider and listener. To be
    // called once, from OnInitializing; withBar keeps room free below the list.
    void BuildList(bool withBar);

    // Null until BuildList has run, so code that may run earlier checks it.
    Qel::Ui::Controls::ListView* __pList = nullptr;
    int __nBarRoom = 0;   // below the list: the selection bar's
    // Owns its beans: BuddyListInfoBean in the members form, GroupInfoBean in the groups form.
    // Readers cast and check the type. OnTerminating empties it.
    Qel::Base::Collection::ArrayList __rows;
};

class BuddiesEachGroup : public BuddiesGroupListForm {
public:
    static constexpr int MODE_BROWSE = 0, MODE_REMOVE = 1100;
    static constexpr int ACTION_ADD = 221, ACTION_REMOVE_MODE = 222, ACTION_RENAME = 223, ACTION_REMOVE = 224,
                         ACTION_CANCEL = 225;
    // The select-all row has no picture and uses ELEMENT_PICTURE for its text.
    static constexpr int ELEMENT_PICTURE = 700, ELEMENT_NAME = 701, ELEMENT_STATUS = 702;

    void SetGroupNo(int groupNo, const Qel::Base::String& name) {
        __nGroupNo = groupNo;
        __name = name;
    }
    // To be called before the form is pushed; it stores the mode and changes nothing on a form
    // already built.
    void StartForm(int mode) { __nMode = mode; }
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;

    // Members only: with 3 members in remove mode this is 3 while GetItemCount gives 4.
    int GetMemberCount() const { return __rows.GetCount(); }
    bool PlaceholderShown() const { return __placeholder.Shown(); }
    Qel::Base::String GetSelectionText() const { return __bar.GetText(); }

protected:
    const char* FormName() const override { return __nMode == MODE_REMOVE ? "BuddiesEachGroupRemove" : "BuddiesEachGroup"; }

private:
    bool Removing() const { return __nMode == MODE_REMOVE; }
    const BuddyListInfoBean* MemberAt(int index) const;
    void DrawSelectText(int checked);
    void ShowPlaceholder();

    int __nGroupNo = 0;
    Qel::Base::String __name;
    int __nMode = MODE_BROWSE;
    // Empty until a row first needs it, then shared by the rows without a picture of their own.
    std::unique_ptr<Qel::Graphics::Bitmap> __pDefaultPicture;
    GroupPlaceholder __placeholder;
    GroupSelectionBar __bar;
};

class BuddiesAssignGroup : public BuddiesGroupListForm {
public:
    static constexpr int ACTION_SAVE = 226, ACTION_CANCEL = 227;
    static constexpr int ELEMENT_NAME = 1300;

    // The name serves only as the header's title; the groups are loaded and saved by the number.
    void SetBuddyNo(int buddyNo, const Qel::Base::String& name) {
        __nBuddyNo = buddyNo;
        __name = name;
    }
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    int GetItemCount() override { return __rows.GetCount(); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;

protected:
    const char* FormName() const override { return "BuddiesAssignGroup"; }

private:
    // Reads the buddy's groups and sets the checks from them. Without a list view it stops after
    // reading the rows.
    void Load();

    int __nBuddyNo = 0;
    Qel::Base::String __name;
};
