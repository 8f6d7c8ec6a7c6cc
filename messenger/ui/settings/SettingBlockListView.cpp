/*
 * Shows the blocked or the hidden buddies, as __nMode says, either as a plain list with add and
 * remove buttons or as a list with check marks for taking buddies off. The plain form opens the
 * other as a new instance of this same class, and the static selectAllStatus tells that instance
 * in Initialize which of the two to be. Ticks run through SetItemSeleted, which keeps the count,
 * the status line and the first footer button in step. Removing blocked buddies goes through
 * SettingDataManager behind a waiting popup, while hidden ones are changed directly in DbManager
 * and the form closes at once.
 */
#include "SettingBlockListView.h"

#include <memory>

#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "DbManager.h"
#include "LaunchPopups.h"
#include "ParloTaskManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "SettingDataManager.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

// Shared by all instances and, despite its name, not about ticking all rows: true means that the
// next form to run Initialize becomes the remove form.
bool SettingBlockListView::selectAllStatus = false;

namespace {
constexpr int ROW_HEIGHT = 120;
constexpr int PICTURE = 96;
// BuildRemoveForm and Place both cut this height off the grouped list for the status line, so the
// two must stay alike.
constexpr int BAR_HEIGHT = 70;
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

// "/Home/profileImage/<name>.jpg" only for a name that is one path element.
Qel::Graphics::Bitmap* ProfilePicture(const String& name) {
    // Null makes BuddyRow use the default picture. Otherwise the caller gets a bitmap that it has
    // to delete.
    if (name.IsEmpty() || name.Contains(String("/")) || name == String(".") || name == String("..")) return nullptr;
    return QMRImageConverter::GetBitmapHomeN(String("/Home/profileImage/") + name + String(".jpg"));
}
}  // namespace

SettingBlockListView::SettingBlockListView()
    : __blockList(Qel::Base::Collection::ElementOwnership::Owned),
      __hideList(Qel::Base::Collection::ElementOwnership::Owned) {
    // A new instance starts as the plain list unless its opener sets the flag after construction.
    selectAllStatus = false;
}

SettingBlockListView::~SettingBlockListView() {
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    // The stored pointer is only compared, not followed: if the singleton's manager has been
    // replaced or cleared since OnInitializing, there is nothing to deregister from.
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
    delete __pCheck;
    delete __pDefaultPicture;
    __blockList.RemoveAll(true);
    __hideList.RemoveAll(true);
}

bool SettingBlockListView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    // Copied once, so later changes of the static flag don't turn an open form into the other
    // kind.
    __bRemoveForm = selectAllStatus;
    SetName(String(__bRemoveForm ? "SettingBlockRemove" : "SettingBlockList"));
    SetOrientationType();
    return true;
}

result SettingBlockListView::OnInitializing() {
    // The null tests keep a second call from loading the bitmaps again and losing the first ones.
    if (__pCheck == nullptr) __pCheck = QMRImageConverter::GetResourceBitmapN(String("/common/parlo_select_popup_check.png"));
    if (__pDefaultPicture == nullptr)
        __pDefaultPicture = QMRImageConverter::GetResourceBitmapN(String("/common/qmr_caller_id.png"));
    if (__bRemoveForm) BuildRemoveForm();
    else BuildListForm();
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

result SettingBlockListView::OnTerminating() {
    __blockList.RemoveAll(true);
    __hideList.RemoveAll(true);
    return E_SUCCESS;
}

// Callers read ModeList() straight after this, so the list must be filled by the time it returns.
void SettingBlockListView::Reload() {
    if (__nMode == MODE_BLOCKED) SettingDataManager::GetBlockListData(this);
    else SettingDataManager::GetHideBuddyListData(this);
}

void SettingBlockListView::BuildListForm() {
    SetHeaderStyle(HEADER_TITLE, Text(__nMode == MODE_BLOCKED ? "IDS_SETTINGS_BLOCKLIST" : "IDS_SETTINGS_HIDELIST"));
    __pList = new ListView();
    __pList->Construct(GetClientRect(), true, false);
    __pList->SetName(String("IDC_BLOCK_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
    QMRSystemUtil::WriteLog("SettingBlockListView::SettingNoBuddyImage");
    __pNoBuddies = new Label();
    __pNoBuddies->Construct(GetClientRect(), Text("IDS_COMMON_NOBUDDIES"));
    __pNoBuddies->SetName(String("IDC_NO_BUDDIES"));
    __pNoBuddies->SetBackgroundColor(Qel::Graphics::Color(79, 109, 124));
    __pNoBuddies->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    // The label has the same bounds as the list and is hidden until DisplayNoBuddyImage finds the
    // count to be 0.
    __pNoBuddies->SetShowState(false);
    AddControl(*__pNoBuddies);
    // The footer and the empty label both depend on the count, so the list is read before either
    // is set.
    Reload();
    SetListFooter(ModeList().GetCount());
    DisplayNoBuddyImage(ModeList().GetCount() == 0);
    __pList->UpdateList();
}

void SettingBlockListView::BuildRemoveForm() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_COMMON_REMOVE"));
    SetFooterStyle(FOOTER_TWO, Text("IDS_COMMON_REMOVE"), Text("IDS_COMMON_SK_CANCEL"));
    Rectangle area = GetClientRect();
    __pGroupedList = new GroupedListView();
    __pGroupedList->Construct(Rectangle(0, 0, area.width, area.height - BAR_HEIGHT), GROUPED_LIST_VIEW_STYLE_SECTION,
                              true, false);
    __pGroupedList->SetName(String("IDC_REMOVE_LIST"));
    __pGroupedList->SetItemProvider(*this);
    __pGroupedList->AddGroupedListViewItemEventListener(*this);
    AddControl(*__pGroupedList);
    __pStatus = new Label();
    __pStatus->Construct(Rectangle(0, area.height - BAR_HEIGHT, area.width, BAR_HEIGHT), String());
    __pStatus->SetName(String("IDC_SELECTION"));
    __pStatus->SetBackgroundColor(Qel::Graphics::Color(138, 99, 65));
    __pStatus->SetTextColor(Qel::Graphics::Color(255, 255, 255));
    __pStatus->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    __pStatus->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    AddControl(*__pStatus);
    // There is no Reload before this, because GetGroupCount rereads the list when the control asks
    // for its groups.
    __pGroupedList->UpdateList();
    SetItemSeleted(false, true, true);
}

// Only the controls of one form kind exist in an instance, hence the null tests.
void SettingBlockListView::Place() {
    Rectangle area = GetClientRect();
    if (__pList) __pList->SetBounds(area);
    if (__pNoBuddies) __pNoBuddies->SetBounds(area);
    if (__pGroupedList) __pGroupedList->SetBounds(Rectangle(0, 0, area.width, area.height - BAR_HEIGHT));
    if (__pStatus) __pStatus->SetBounds(Rectangle(0, area.height - BAR_HEIGHT, area.width, BAR_HEIGHT));
}

void SettingBlockListView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    Place();
    if (__pList) __pList->UpdateList();
    if (__pGroupedList) __pGroupedList->UpdateList();
    Draw();
    Show();
}

void SettingBlockListView::DisplayNoBuddyImage(bool show) {
    QMRSystemUtil::WriteLog("SettingBlockListView::DisplayNoBuddyImage(%d)", show ? 1 : 0);
    if (__pNoBuddies) __pNoBuddies->SetShowState(show);
}

// An empty list has nothing to remove and gets only the Add button. Add can therefore arrive as
// ACTION_ONE or ACTION_TWO_FIRST, and OnActionPerformed treats both alike.
void SettingBlockListView::SetListFooter(int count) {
    if (count != 0) SetFooterStyle(FOOTER_TWO_BACK, Text("IDS_COMMON_ADD"), Text("IDS_COMMON_REMOVE"));
    else SetFooterStyle(FOOTER_ONE_BACK, Text("IDS_COMMON_ADD"), String());
}

void SettingBlockListView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    // The remove form leaves the reading to GetGroupCount and only refreshes its footer and
    // status; the plain form must reread the list itself before it counts.
    if (__bRemoveForm) {
        if (__pGroupedList) __pGroupedList->UpdateList();
        SetItemSeleted(false, true, true);
        return;
    }
    Reload();
    int count = ModeList().GetCount();
    DisplayNoBuddyImage(count == 0);
    SetListFooter(count);
    if (__pList) __pList->UpdateList();
}

// Answers from the list as last read, without a Reload, and brings the footer in line with that
// count.
int SettingBlockListView::GetItemCount() {
    int count = ModeList().GetCount();
    SetListFooter(count);
    return count;
}

// An entry that is no BuddyListInfoBean gives no row in the plain list, but a nameless row with
// the default picture in the remove form, where row i has to stand for entry i.
ListItemBase* SettingBlockListView::BuddyRow(int index, int itemWidth, bool checkable) {
    auto* bean = dynamic_cast<BuddyListInfoBean*>(ModeList().GetAt(index));
    if (bean == nullptr && !checkable) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ROW_HEIGHT), checkable ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, itemWidth, ROW_HEIGHT), 806, String());
    std::unique_ptr<Qel::Graphics::Bitmap> own(bean ? ProfilePicture(bean->profilePath) : nullptr);
    const Qel::Graphics::Bitmap* picture = own ? own.get() : __pDefaultPicture;
    if (picture) item->AddElement(Rectangle(12, (ROW_HEIGHT - PICTURE) / 2, PICTURE, PICTURE), 801, *picture);
    // Dark on the list's white rows, white on the pressed row's colour.
    const Qel::Graphics::Color dark(0x20, 0x20, 0x20), white(255, 255, 255);
    // The picture spans 12 to 108, so the name starts at 24 + 96 = 120. With an item width of 720
    // it is 504 wide and ends at 624, leaving 96 free on the right.
    item->AddElement(Rectangle(24 + PICTURE, 0, itemWidth - PICTURE - 120, ROW_HEIGHT), 802,
                     bean ? bean->name : String(), 36, dark, white, white);
    return item;
}

ListItemBase* SettingBlockListView::CreateItem(int index, int itemWidth) { return BuddyRow(index, itemWidth, false); }

bool SettingBlockListView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Rereads the list and fixes __nBuddyCount, which the row count, the tick-all loop and the
// selection count all use. Group 0 holds the single "select all" row and group 1 the buddies; an
// empty list has no groups, so that row goes too.
int SettingBlockListView::GetGroupCount() {
    Reload();
    __nBuddyCount = ModeList().GetCount();
    return __nBuddyCount != 0 ? 2 : 0;
}

int SettingBlockListView::GetItemCount(int groupIndex) {
    return groupIndex == 0 ? 1 : groupIndex == 1 ? __nBuddyCount : 0;
}

// Height 0 and an empty text: the groups divide the rows without a visible heading.
GroupItem* SettingBlockListView::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 0));
    item->SetElement(String());
    return item;
}

bool SettingBlockListView::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

ListItemBase* SettingBlockListView::CreateItem(int groupIndex, int itemIndex, int itemWidth) {
    if (groupIndex == 1) return BuddyRow(itemIndex, itemWidth, true);
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_MARK);
    item->AddElement(Rectangle(0, 0, itemWidth, ROW_HEIGHT), 805, String());
    item->AddElement(Rectangle(24, 0, itemWidth - 120, ROW_HEIGHT), 802, Text("IDS_COMMON_SELECT_ALL"));
    return item;
}

bool SettingBlockListView::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SettingBlockListView::OnGroupedListViewItemStateChanged(GroupedListView& list, int groupIndex, int, int,
                                                             ListItemStatus status) {
    bool checked = status == LIST_ITEM_STATUS_CHECKED;
    // Other item states, neither checked nor unchecked, must not touch the count.
    if (!checked && status != LIST_ITEM_STATUS_UNCHECKED) return;
    if (groupIndex == 0) {
        // This relies on SetItemChecked not calling back into this method. If it did, unticking
        // one buddy of a full selection would untick "select all", which in turn would untick
        // every buddy.
        for (int i = 0; i < __nBuddyCount; ++i) list.SetItemChecked(1, i, checked);
        SetItemSeleted(checked, true, false);
    } else if (groupIndex == 1) {
        SetItemSeleted(checked, false, false);
    }
}

// Updates the count for one row or, with wholeGroup, for all of them; refreshOnly leaves the count
// alone and redraws only what depends on it. With three buddies, ticking them one by one gives 1,
// 2, 3, and the third also ticks "select all"; unticking one then gives 2 and unticks it.
void SettingBlockListView::SetItemSeleted(bool checked, bool wholeGroup, bool refreshOnly) {
    if (!refreshOnly) {
        if (checked && wholeGroup) {
            __nSelected = __nBuddyCount;
        } else if (checked) {
            ++__nSelected;
            if (__nSelected == __nBuddyCount && __pGroupedList) __pGroupedList->SetItemChecked(0, 0, true);
        } else if (wholeGroup) {
            __nSelected = 0;
        } else {
            // The count never drops below zero, and a single unticked buddy means that "select
            // all" no longer holds.
            if (__nSelected > 0) --__nSelected;
            if (__pGroupedList) __pGroupedList->SetItemChecked(0, 0, false);
        }
    }
    // With nothing ticked the Remove button is disabled; OnActionPerformed tests the count again
    // before acting.
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, __nSelected != 0);
    String status;
    if (__nSelected == 0) status = Text("IDS_COMMON_NO_ITEM_SELECTED");
    else if (__nSelected == 1) status = Text("IDS_COMMON_BUDDY_SELECTED");
    else status = FillIn(Text("IDS_COMMON_NUMBER_ITEM_SELECTED"), String(std::to_string(__nSelected).c_str()));
    if (__pStatus) __pStatus->SetText(status);
    Draw();
    Show();
}

void SettingBlockListView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_ONE:
    case ACTION_TWO_FIRST: {
        auto* buddies = new BuddiesView();
        buddies->Start(__nMode == MODE_BLOCKED ? BuddiesView::MODE_CHOOSE_BLOCK : BuddiesView::MODE_CHOOSE_HIDE);
        PushForm(buddies);
        break;
    }
    case ACTION_TWO_SECOND: {
        auto* remove = new SettingBlockListView();
        // Must follow the construction, since the constructor clears the flag, and come before the
        // new form's Initialize reads it.
        selectAllStatus = true;
        remove->Start(__nMode == MODE_BLOCKED ? MODE_BLOCKED : MODE_HIDDEN);
        PushForm(remove);
        break;
    }
    case ACTION_PLAIN_FIRST:
        if (__nSelected != 0) {
            if (__nMode == MODE_BLOCKED) SetUnBlockServer();
            else SetUnBlockDB();
        }
        break;
    case ACTION_PLAIN_SECOND:
        selectAllStatus = false;
        // Cancel is passed on to the base class as an ordinary Back.
        actionId = ACTION_BACK;
        break;
    default:
        break;
    }
    SettingBase::OnActionPerformed(source, actionId);
}

// Gathers the IDs of the ticked buddies and sends them off in one request. Row i of group 1 is
// taken to be entry i of __blockList, so the list must not be reread between ticking and this loop
// without updating the rows.
void SettingBlockListView::SetUnBlockServer() {
    auto* ids = new Qel::Base::Collection::ArrayList();
    ids->Construct(10);
    for (int i = 0; i < __blockList.GetCount(); ++i) {
        auto* bean = dynamic_cast<BuddyListInfoBean*>(__blockList.GetAt(i));
        // One entry of another type calls off the whole request; the IDs gathered so far are
        // deleted with their array.
        if (bean == nullptr) {
            ids->RemoveAll(true);
            delete ids;
            return;
        }
        if (__pGroupedList && __pGroupedList->IsItemChecked(1, i) && !bean->buddyID.IsEmpty())
            ids->Add(new String(bean->buddyID));
    }
    // Reached when no ticked buddy has an ID: the failure text is shown and no request starts.
    if (ids->GetCount() == 0) {
        MessagePopupView_Start(true, Text("IDS_SETTINGS_BLOCKLIST_POPUP_FAIL"), 1500);
        delete ids;
        return;
    }
    AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
    auto* manager = new SettingDataManager();
    // The form is set before the request starts, so that the outcome has somewhere to go. The ID
    // array is not touched here after the call.
    manager->SetCommonPopupInstance(this);
    manager->SetValueUnBlockBuddy(ids);
}

void SettingBlockListView::SetUnBlockDB() {
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    for (int i = 0; i < __hideList.GetCount(); ++i) {
        auto* bean = dynamic_cast<BuddyListInfoBean*>(__hideList.GetAt(i));
        if (bean == nullptr) return;
        if (db && __pGroupedList && __pGroupedList->IsItemChecked(1, i)) db->HideBuddy(bean->buddyID, false);
    }
    // The ranking is rebuilt once after the loop rather than for each buddy.
    if (db) db->GenerateRankSevenDays();
    selectAllStatus = false;
    Pop();
}

// The waiting popup goes first, so that the result message doesn't appear together with it.
void SettingBlockListView::OnCallBack(bool failed, bool) {
    AnimationPopupStop_Setting(false);
    Draw();
    Show();
    if (failed) WriteFailureMessage("IDS_SETTINGS_BLOCKLIST_POPUP_FAIL", 1500);
    else MessagePopupView_Start(false, Text("IDS_COMMON_ADDED_TO_BUDDY_LIST"), 1500);
}

// Keeps the form open, unlike OnTimerExpired, and rereads the list so that the rows show what is
// stored now.
void SettingBlockListView::OnUnwaitedEnd() {
    Reload();
    if (__pGroupedList) {
        __pGroupedList->UpdateList();
        SetItemSeleted(false, true, true);
    }
    if (__pList) __pList->UpdateList();
    Draw();
    Show();
}

// Closes the form whether the message told of success or failure, and clears the flag so that the
// next form opens as a plain list.
void SettingBlockListView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MessagePopupView_Stop(false);
    selectAllStatus = false;
    RemoveForm(1);
}
