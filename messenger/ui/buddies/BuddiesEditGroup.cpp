#include "BuddiesEditGroup.h"

#include "BuddiesEachGroup.h"
#include "BuddiesGroupNameForms.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "GroupManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }
const Color kWhite(255, 255, 255);
}  // namespace

BuddiesEditGroup::BuddiesEditGroup() : __groups(Qel::Base::Collection::ElementOwnership::Owned) {
    __groups.Construct(10);
}

BuddiesEditGroup::~BuddiesEditGroup() = default;

bool BuddiesEditGroup::Initialize() {
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    SetName(String(Deleting() ? "BuddiesEditGroupDelete" : "BuddiesEditGroup"));
    SetOrientationType();
    return true;
}

result BuddiesEditGroup::OnInitializing() {
    if (Deleting()) {
        SetHeaderStyle(HEADER_DELETE_GROUP, String());
        SetFooterStyle(11);
        if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, false);
    } else {
        SetHeaderStyle(HEADER_EDIT_GROUP, String());
        SetFooterStyle(10);
    }
    __nGroupCount = GroupManager::GetAllGroupData(__groups);
    const Rectangle area = GetClientRect();
    if (__nGroupCount < 1) __placeholder.Build(*this, area, Text("IDS_BUDDY_NO_GROUPS"));
    const bool bar = Deleting() && __nGroupCount > 0;
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, bar ? area.height - 34 : area.height), true, false);
    __pList->SetName(String("IDC_GROUP_LIST"));
    __pList->SetTextOfEmptyList(String());
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
    if (bar) {
        __bar.Build(*this, area);
        DrawSelectText(0);
    }
    __placeholder.Show(__nGroupCount < 1);
    return E_SUCCESS;
}

result BuddiesEditGroup::OnTerminating() {
    __groups.RemoveAll(true);
    return E_SUCCESS;
}

void BuddiesEditGroup::Reload() {
    __nGroupCount = GroupManager::GetAllGroupData(__groups);
    if (__nGroupCount < 1) __placeholder.Build(*this, GetClientRect(), Text("IDS_BUDDY_NO_GROUPS"));
    __placeholder.Show(__nGroupCount < 1);
    if (__pList) __pList->UpdateList();
    Draw();
}

void BuddiesEditGroup::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    Reload();
}

void BuddiesEditGroup::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    if (__pList) __pList->UpdateList();
    Draw();
}

const GroupInfoBean* BuddiesEditGroup::GroupAt(int index) const {
    return dynamic_cast<const GroupInfoBean*>(__groups.GetAt(index));
}

int BuddiesEditGroup::GetItemCount() {
    if (!Deleting()) return __nGroupCount;
    return __nGroupCount > 0 ? __nGroupCount + 1 : 0;
}

ListItemBase* BuddiesEditGroup::CreateItem(int index, int itemWidth) {
    auto* row = new CustomItem();
    row->Construct(Dimension(itemWidth, 72), Deleting() ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    row->SetBackgroundColor(Color(0, 0, 0));   // the white names need a dark row on this host
    const Rectangle name(10, 15, itemWidth - 70, 42);
    if (Deleting() && index == 0) {
        row->AddElement(name, ELEMENT_NAME, Text("IDS_COMMON_SELECT_ALL"), 30, kWhite, kWhite, kWhite, false);
        return row;
    }
    const GroupInfoBean* group = GroupAt(Deleting() ? index - 1 : index);
    if (group == nullptr) return row;
    row->AddElement(name, ELEMENT_NAME, group->name, 30, kWhite, kWhite, kWhite, false);
    if (!Deleting()) {
        row->AddElement(Rectangle(itemWidth - 50, 15, 50, 42), ELEMENT_COUNT,
                        String("(") + String(std::to_string(group->count).c_str()) + String(")"), 30, kWhite, kWhite,
                        kWhite, false);
        if (!__pRowMenu) {
            __pRowMenu = std::make_unique<ListContextItem>();
            __pRowMenu->Construct();
            __pRowMenu->AddElement(CONTEXT_DELETE, Text("IDS_COMMON_DELETE"));
            __pRowMenu->AddElement(CONTEXT_RENAME, Text("IDS_COMMON_RENAME"));
        }
        row->SetContextItem(__pRowMenu.get());
    }
    return row;
}

bool BuddiesEditGroup::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void BuddiesEditGroup::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus) {
    if (Deleting()) {
        if (__nGroupCount > 0) DrawSelectText(SyncSelectAll(list, __nGroupCount, index));
        return;
    }
    if (const GroupInfoBean* group = GroupAt(index)) {
        auto* members = new BuddiesEachGroup();
        members->SetGroupNo(group->groupNO, group->name);
        PushForm(members);
    }
}

void BuddiesEditGroup::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus) {
    const GroupInfoBean* group = GroupAt(index);
    if (group == nullptr || Deleting()) return;
    if (elementId == CONTEXT_DELETE) {
        // Members left in no group go to the not-assigned group.
        if (DbManager* db = Store()) db->DeleteGroup(group->groupNO);
        Reload();
    } else if (elementId == CONTEXT_RENAME) {
        auto* rename = new BuddiesRenameGroup();
        rename->SetGroupNo(group->groupNO, group->name);
        PushForm(rename);
    }
}

void BuddiesEditGroup::DrawSelectText(int checked) {
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, checked >= 1);
    String text;
    if (checked == 0) text = Text("IDS_BUDDY_NO_GROUPS_SELECTED");
    else if (checked == 1) text = Text("IDS_BUDDY_GROUP_SELECTED");
    else text = QMRSystemUtil::GetFormattedStr("IDS_BUDDY_D_GROUPS_SELECTED", 30, checked);
    __bar.Draw(text, GetClientRect());
    Draw();
}

void BuddiesEditGroup::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_CREATE: PushForm(new BuddiesCreateGroup()); break;
    case ACTION_DELETE_MODE: {
        auto* deleting = new BuddiesEditGroup();
        deleting->StartForm(MODE_DELETE);
        PushForm(deleting);
        break;
    }
    case ACTION_DELETE: {
        DbManager* db = Store();
        for (int i = 1; __pList && db && i <= __nGroupCount; ++i)
            if (__pList->IsItemChecked(i))
                if (const GroupInfoBean* group = GroupAt(i - 1)) db->DeleteGroup(group->groupNO);
        Pop(nullptr);
        break;
    }
    case ACTION_CANCEL: Pop(nullptr); break;
    default: break;
    }
    BuddiesBase::OnActionPerformed(source, actionId);
}
