/*
 * Runs two list forms over the store: the members of a group, and the groups of a buddy.
 * GroupManager fills __rows, the list view asks the form for its items through GetItemCount and
 * CreateItem, and the checks live in the list view until a footer action reads them back. Row
 * index and __rows index are the same except in remove mode, where a select-all row shifts the
 * members down by one. Remove and save write to the store and then pop the form; cancel pops it
 * without writing. ReInitialize reads the rows from the store again.
 */
#include "BuddiesEachGroup.h"

#include "BuddiesGroupNameForms.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "GroupManager.h"
#include "MypageDataManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListView.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }
const Color kWhite(255, 255, 255);
const Color kStatus(255, 168, 0);

// The mark style is for rows that can be checked: the remove mode's and those of the groups form.
// Browse rows take the normal style.
CustomItem* NewRow(int width, bool mark) {
    auto* row = new CustomItem();
    row->Construct(Dimension(width, 72), mark ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    row->SetBackgroundColor(Color(0, 0, 0));   // the white names need a dark row on this host
    return row;
}
}  // namespace

// ---- the list both forms show ----

BuddiesGroupListForm::BuddiesGroupListForm() : __rows(Qel::Base::Collection::ElementOwnership::Owned) {
    __rows.Construct(10);
}

bool BuddiesGroupListForm::Initialize() {
    // FormName is virtual and depends on the mode in BuddiesEachGroup, so StartForm has to be
    // called before this runs, or the remove form gets the browse name.
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    SetName(String(FormName()));
    SetOrientationType();
    return true;
}

result BuddiesGroupListForm::OnTerminating() {
    __rows.RemoveAll(true);
    return E_SUCCESS;
}

void BuddiesGroupListForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    // The list is null until BuildList has run, and a turn before that only redraws.
    if (__pList) {
        // The list fills the turned client area, above the footer.
        const Rectangle area = GetClientRect();
        __pList->SetBounds(Rectangle(0, 0, area.width, area.height - __nBarRoom));
        __pList->UpdateList();
    }
    Draw();
}

// Frees the rows that CreateItem made with new; CreateItem keeps no pointer to them, so this is
// where they are released.
bool BuddiesGroupListForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void BuddiesGroupListForm::BuildList(bool withBar) {
    const Rectangle area = GetClientRect();
    // Kept in a field because a turn of the screen has to leave the same room again: a client area
    // 600 high gives a list of 566 with the bar and 600 without.
    __nBarRoom = withBar ? 34 : 0;
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, area.height - __nBarRoom), true, false);
    __pList->SetName(String("IDC_GROUP_LIST"));
    __pList->SetTextOfEmptyList(String());
    if (withBar) __pList->SetBackgroundColor(Color(0, 0, 0));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
}

// ---- a group's members ----

result BuddiesEachGroup::OnInitializing() {
    if (Removing()) {
        SetHeaderStyle(HEADER_CALLER_TITLE_2, __name);
        SetFooterStyle(15);
        // Nothing is checked yet, so there is nothing to remove. DrawSelectText enables the item
        // once a row is checked.
        if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, false);
    } else {
        SetHeaderStyle(HEADER_CALLER_TITLE, __name);
        SetFooterStyle(14);
    }
    // The rows are loaded before the list is built, because their number decides whether there is
    // a bar and how high the list may be.
    const int members = GroupManager::GetBuddyByGroup(__nGroupNo, __rows);
    // An empty group gets no bar even in remove mode; the list then takes the full height and the
    // placeholder is shown.
    const bool bar = Removing() && members > 0;
    BuildList(bar);
    if (members < 1) __placeholder.Build(*this, GetClientRect(), Text("IDS_COMMON_NOBUDDIES"));
    if (bar) {
        __bar.Build(*this, GetClientRect());
        DrawSelectText(0);
    }
    __placeholder.Show(members < 1);
    return E_SUCCESS;
}

// Used after a reload, when the group may have become empty or gained its first member, so the
// placeholder is either built and shown or hidden.
void BuddiesEachGroup::ShowPlaceholder() {
    if (__rows.GetCount() < 1) __placeholder.Build(*this, GetClientRect(), Text("IDS_COMMON_NOBUDDIES"));
    __placeholder.Show(__rows.GetCount() < 1);
}

void BuddiesEachGroup::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    // Has to come first: the placeholder and the list below both work from the new rows.
    GroupManager::GetBuddyByGroup(__nGroupNo, __rows);
    // The group may have been renamed meanwhile.
    if (DbManager* db = Store()) __name = db->GetGroupName(__nGroupNo);
    SetHeaderStyle(HEADER_CALLER_TITLE, __name);
    ShowPlaceholder();
    if (__pList) __pList->UpdateList();
    Draw();
}

// Takes an index into __rows, not a list row; in remove mode the caller subtracts 1 first. Gives
// null when the entry is not a BuddyListInfoBean.
const BuddyListInfoBean* BuddiesEachGroup::MemberAt(int index) const {
    return dynamic_cast<const BuddyListInfoBean*>(__rows.GetAt(index));
}

int BuddiesEachGroup::GetItemCount() {
    const int members = __rows.GetCount();
    if (!Removing()) return members;
    // One more for the select-all row: 3 members give 4 rows. An empty group gives 0, so that
    // select-all never stands alone.
    return members > 0 ? members + 1 : 0;
}

ListItemBase* BuddiesEachGroup::CreateItem(int index, int itemWidth) {
    CustomItem* row = NewRow(itemWidth, Removing());
    if (Removing() && index == 0) {
        row->AddElement(Rectangle(10, 15, 200, 42), ELEMENT_PICTURE, Text("IDS_COMMON_SELECT_ALL"), 30, kWhite, kWhite,
                        kWhite, false);
        return row;
    }
    // In remove mode list row 1 is member 0, since row 0 was dealt with above.
    const BuddyListInfoBean* member = MemberAt(Removing() ? index - 1 : index);
    if (member == nullptr) return row;
    std::unique_ptr<Bitmap> picture;
    String path;
    if (!member->profilePath.IsEmpty() && MypageDataManager::ProfileImagePath(member->profilePath, path))
        picture.reset(QMRImageConverter::GetBitmapHomeN(path));
    // The default picture is loaded the first time a member has no usable picture of his own,
    // whether the path is empty, does not resolve or gives no bitmap. The form keeps it for later
    // rows.
    if (!picture && !__pDefaultPicture)
        __pDefaultPicture.reset(QMRImageConverter::GetResourceBitmapN(String("/common/qmr_caller_id.png")));
    if (const Bitmap* shown = picture ? picture.get() : __pDefaultPicture.get())
        row->AddElement(Rectangle(6, 6, 60, 60), ELEMENT_PICTURE, *shown, shown);
    // The text starts right of the picture and stops short of the row's end: in a row 480 wide it
    // is 310 wide and ends at 382.
    row->AddElement(Rectangle(72, 3, itemWidth - 170, 33), ELEMENT_NAME, member->name, 30, kWhite, kWhite, kWhite, false);
    if (!member->statusMsg.IsEmpty())
        row->AddElement(Rectangle(72, 36, itemWidth - 170, 30), ELEMENT_STATUS,
                        String("\"") + member->statusMsg + String("\""), 24, kStatus, kStatus, kStatus, false);
    return row;
}

// Keeps the footer and the bar in step with the number of checked members: 0 disables the remove
// item, 1 uses a fixed text, and from 2 on the number is formatted into the text.
void BuddiesEachGroup::DrawSelectText(int checked) {
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, checked >= 1);
    String text;
    if (checked == 0) text = Text("IDS_COMMON_NO_ITEM_SELECTED");
    else if (checked == 1) text = Text("IDS_COMMON_BUDDY_SELECTED");
    else text = QMRSystemUtil::GetFormattedStr("IDS_COMMON_NUMBER_ITEM_SELECTED", 30, checked);
    __bar.Draw(text, GetClientRect());
    Draw();
}

void BuddiesEachGroup::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus) {
    if (Removing()) {
        // SyncSelectAll gets the row that changed and the member count without the select-all row;
        // its result is shown as the number selected.
        if (__rows.GetCount() > 0) DrawSelectText(SyncSelectAll(list, __rows.GetCount(), index));
        return;
    }
    if (const BuddyListInfoBean* member = MemberAt(index)) {
        auto* groups = new BuddiesAssignGroup();
        // Set before the push, because the new form's OnInitializing already uses the name for its
        // header and the number to load the groups.
        groups->SetBuddyNo(member->buddyNO, member->name);
        PushForm(groups);
    }
}

void BuddiesEachGroup::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_ADD: {
        auto* picker = new BuddiesView();
        picker->Start(BuddiesView::MODE_ADD_TO_GROUP);
        // The picker's query leaves out this group by its number, so the number is set before the
        // form is pushed.
        picker->SetGroupNo(__nGroupNo, __name);
        PushForm(picker);
        break;
    }
    case ACTION_REMOVE_MODE: {
        // Remove mode is a second form of this same class, pushed over the browse form. The mode
        // must be set before the push, since it decides the name, header, footer and rows.
        auto* removing = new BuddiesEachGroup();
        removing->SetGroupNo(__nGroupNo, __name);
        removing->StartForm(MODE_REMOVE);
        PushForm(removing);
        break;
    }
    case ACTION_RENAME: {
        auto* rename = new BuddiesRenameGroup();
        rename->SetGroupNo(__nGroupNo, __name);
        PushForm(rename);
        break;
    }
    case ACTION_REMOVE: {
        Qel::Base::Collection::ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
        numbers.Construct(10);
        // Starts at 1 to pass over the select-all row. With 3 members and rows 1 and 3 checked,
        // members 0 and 2 are collected.
        for (int i = 1; __pList && i <= __rows.GetCount(); ++i)
            if (__pList->IsItemChecked(i))
                if (const BuddyListInfoBean* member = MemberAt(i - 1)) numbers.Add(new Qel::Base::Integer(member->buddyNO));
        // A buddy left in no group goes to the not-assigned group.
        if (DbManager* db = Store(); db && numbers.GetCount() > 0) db->RemoveBuddyFromGroup(__nGroupNo, &numbers);
        numbers.RemoveAll(true);
        Pop(nullptr);
        break;
    }
    case ACTION_CANCEL: Pop(nullptr); break;
    default: break;
    }
    BuddiesBase::OnActionPerformed(source, actionId);
}

// ---- a buddy's groups ----

result BuddiesAssignGroup::OnInitializing() {
    SetHeaderStyle(HEADER_CALLER_TITLE_3, __name);
    SetFooterStyle(16);
    // The list has to exist before Load, which sets the checks on it.
    BuildList(false);
    Load();
    return E_SUCCESS;
}

void BuddiesAssignGroup::Load() {
    GroupManager::GetAllGroupByBuddy(__nBuddyNo, __rows);
    if (__pList == nullptr) return;
    // The rows are refreshed before the checks are set, so that each check lands on a row of the
    // newly loaded groups. Every check is set from the stored membership, so checks not yet saved
    // are lost on a reload.
    __pList->UpdateList();
    for (int i = 0; i < __rows.GetCount(); ++i)
        if (auto* group = dynamic_cast<const GroupInfoBean*>(__rows.GetAt(i))) __pList->SetItemChecked(i, group->isMember);
}

void BuddiesAssignGroup::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    Load();
    Draw();
}

ListItemBase* BuddiesAssignGroup::CreateItem(int index, int itemWidth) {
    CustomItem* row = NewRow(itemWidth, true);
    if (auto* group = dynamic_cast<const GroupInfoBean*>(__rows.GetAt(index)))
        row->AddElement(Rectangle(10, 15, itemWidth - 70, 42), ELEMENT_NAME, group->name, 30, kWhite, kWhite, kWhite,
                        false);
    return row;
}

// Row 0, the not-assigned group, stands alone: checking it clears the
// others, checking another clears it, and with none checked it is.
void BuddiesAssignGroup::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus) {
    const int rows = __rows.GetCount();
    if (index == 0 && list.IsItemChecked(0)) {
        for (int i = 1; i < rows; ++i) list.SetItemChecked(i, false);
    } else if (index != 0) {
        list.SetItemChecked(0, false);
    }
    // Looks at the rows again after the changes above. With only row 2 checked, unchecking it
    // leaves no other group, so row 0 is checked. Unchecking row 0 while it stands alone checks it
    // again in the same way, so the selection cannot end up empty.
    bool other = false;
    for (int i = 1; i < rows; ++i) other = other || list.IsItemChecked(i);
    if (rows > 0) list.SetItemChecked(0, !other);
    Draw();
}

void BuddiesAssignGroup::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_SAVE) {
        Qel::Base::Collection::ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
        numbers.Construct(10);
        // There is no select-all row here, so the list row is the index into __rows. The numbers
        // are those of all checked groups, not just the changed ones, and row 0's group counts
        // like any other.
        for (int i = 0; __pList && i < __rows.GetCount(); ++i)
            if (__pList->IsItemChecked(i))
                if (auto* group = dynamic_cast<const GroupInfoBean*>(__rows.GetAt(i)))
                    numbers.Add(new Qel::Base::Integer(group->groupNO));
        if (DbManager* db = Store()) db->SetGroupForBuddy(__nBuddyNo, &numbers);
        numbers.RemoveAll(true);
        Pop(nullptr);
    } else if (actionId == ACTION_CANCEL) {
        Pop(nullptr);
    }
    BuddiesBase::OnActionPerformed(source, actionId);
}
