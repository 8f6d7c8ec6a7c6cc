#include "BuddiesView.h"

#include <algorithm>
#include <memory>

#include "BuddiesDataManager.h"
#include "BuddiesDefine.h"
#include "BuddyListInfoBean.h"
#include "ContactManager.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

int BuddiesView::checkMoveTab = 0;
int BuddiesView::globalSelectIndex = 0;

namespace {

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

const Color kWhite(255, 255, 255, 255);

// Bitmaps loaded once per form, by position.
enum BitmapSlot {
    BMP_DEFAULT, BMP_UP, BMP_DOWN, BMP_DIM,
    BMP_CALL, BMP_CALL_P, BMP_CALL_D, BMP_MESSAGE, BMP_MESSAGE_P, BMP_MESSAGE_D, BMP_VIDEO, BMP_VIDEO_P, BMP_VIDEO_D,
    BMP_FAV_REMOVE, BMP_FAV_REMOVE_P, BMP_FAV_ADD, BMP_FAV_ADD_P, BMP_BLOCK, BMP_BLOCK_P, BMP_COUNT
};
const char* const kBitmapPaths[BMP_COUNT] = {
    "/common/qmr_caller_id.png", "/buddy/parlo_indexed_list_up.png", "/buddy/parlo_indexed_list_down.png",
    "/common/parlo_dim.png", "/buddy/parlo_log_call.png", "/buddy/parlo_log_call_press.png",
    "/buddy/parlo_log_call_dim.png", "/buddy/parlo_icon_message.png", "/buddy/parlo_icon_message_press.png",
    "/buddy/parlo_icon_message_dim.png", "/buddy/parlo_log_v_call_icon.png", "/buddy/parlo_log_v_call_icon_press.png",
    "/buddy/parlo_log_v_call_icon_dim.png", "/buddy/parlo_icon_remove_favorites.png",
    "/buddy/parlo_icon_remove_favorites_press.png", "/buddy/parlo_icon_add_favorites.png",
    "/buddy/parlo_icon_add_favorites_press.png", "/buddy/parlo_icon_block_02.png",
    "/buddy/parlo_icon_block_02_press.png"};

// The shown title of a section: favourites and the rank grades by their
// string-table texts, initials and group names as they are.
String DisplayTitle(const String& title) {
    if (title == String("Favorites")) return Text("IDS_BUDDY_FAVORITES");
    static const char* const grades[] = {"None", "Low", "Mid-low", "Mid", "Mid-high", "High"};
    for (int grade = 0; grade <= 5; ++grade) {
        if (!title.Equals(String(grades[grade]), false)) continue;
        String text;
        text.Format(8, Text("IDS_COMMON_LEVEL_NO").GetPointer(), grade);
        return text;
    }
    return title;
}

bool ShowsStatus(const String& status) { return !status.IsEmpty() && status != InitConst::NOTFOUND; }

}  // namespace

BuddiesView::BuddiesView() = default;

BuddiesView::~BuddiesView() {
    DetachBlocker();
    DeleteRows();
    for (auto*& item : __pContextItems) {
        delete item;
        item = nullptr;
    }
    for (auto* bitmap : __bitmaps) delete bitmap;
    delete __pMenu;
    delete __pWaitingPopup;
    delete __pBlockPopup;
    delete __pWarningPopup;
}

bool BuddiesView::Initialize() {
    unsigned long style = FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER |
                          (__nMode == MODE_ADD_TO_GROUP ? 0 : FORM_STYLE_HEADER);
    if (Construct(style) != E_SUCCESS) return false;
    // A picker is not the tab form and keeps out of the tab lookup.
    SetName(String(__nMode == 0 ? "BUDDY" : "BUDDY_SELECT"));
    SetOrientationType();
    return true;
}

result BuddiesView::OnInitializing() {
    static const struct {
        int mode, header, footer;
    } modes[] = {{MODE_GROUP_CHAT, HEADER_GROUP_CHAT, 2}, {MODE_BROADCAST, HEADER_BROADCAST, 3},
                 {MODE_CHOOSE_BLOCK, HEADER_BLOCK, 5},    {MODE_INVITE, HEADER_INVITE, 6},
                 {MODE_CHOOSE_HIDE, HEADER_HIDE, 7},      {MODE_ADD_TO_GROUP, 0, 17}};
    if (__nMode == 0) {
        SetHeaderStyle(HEADER_BUDDIES, String());
        SetTabKey(0);
    }
    for (const auto& m : modes) {
        if (m.mode != __nMode) continue;
        __nModeHeaderStyle = m.header;
        if (m.header) SetHeaderStyle(m.header, String());
        SetFooterStyle(m.footer);
        SetFooterItemEnabled(FooterAction(), false);
    }
    if (ContactManager::CheckSyncStatus) WaitingPopup(Text("IDS_SYNC_ALL_CONTACT"));
    SettingSearchBar();
    LoadData();
    CreateListView();
    ApplyHeaders();
    ShowList(__nBuddyCount < 1);
    if (__nBuddyCount >= 1) CreateMainItems();
    else SetOpenClose();
    __pBuddyListView->SetItemProvider(*this);
    __pBuddyListView->AddListViewItemEventListener(*this);
    __bInitialized = true;
    DrawLabelSelectText();
    return E_SUCCESS;
}

result BuddiesView::OnTerminating() {
    for (auto* bitmap : __bitmaps) delete bitmap;
    __bitmaps.clear();
    __bBitmapsLoaded = false;
    MessagePopupView_Stop(false);
    return E_SUCCESS;
}

int BuddiesView::FooterAction() const {
    switch (__nMode) {
    case MODE_GROUP_CHAT: return ACTION_START_GROUP_CHAT;
    case MODE_BROADCAST: return ACTION_START_BROADCAST;
    case MODE_CHOOSE_BLOCK: return ACTION_BLOCK;
    case MODE_INVITE: return ACTION_INVITE;
    case MODE_CHOOSE_HIDE: return ACTION_HIDE;
    case MODE_ADD_TO_GROUP: return ACTION_ADD_TO_GROUP;
    default: return -1;
    }
}

void BuddiesView::LoadData() {
    __nBuddyCount = BuddiesDataManager::GetAllBuddiesData(this, InitConst::LIST_BY);
    if (__nBuddyCount < 1) {
        // A failed load shows as an empty list.
        __buddyList.RemoveAll(true);
        __sectionCounts.clear();
        __sectionVisibleCounts.clear();
        __sectionTitles.clear();
        SettingNoBuddyImage();
    }
}

void BuddiesView::SettingNoBuddyImage() {
    if (__pNoBuddyBackground != nullptr) return;
    Rectangle area = GetClientRect();
    __pNoBuddyBackground = new Label();
    __pNoBuddyBackground->Construct(Rectangle(0, 0, area.width, area.height), String());
    __pNoBuddyBackground->SetName(String("IDC_NO_BUDDY_BG"));
    __pNoBuddyBackground->SetBackgroundColor(Color(79, 109, 124, 255));
    __pNoBuddyPicture = new Label();
    __pNoBuddyPicture->Construct(Rectangle((area.width - 240) / 2, (area.height - 240) / 5 * 2, 240, 240), String());
    LoadBitmaps();
    if (__bitmaps[BMP_DIM]) __pNoBuddyPicture->SetBackgroundBitmap(*__bitmaps[BMP_DIM]);
    __pNoBuddyText = new Label();
    __pNoBuddyText->Construct(Rectangle(0, ((area.height - 240) / 5 + 120) * 2, area.width, 42),
                              Text("IDS_COMMON_NOBUDDIES"));
    __pNoBuddyText->SetName(String("IDC_NO_BUDDY_TEXT"));
    __pNoBuddyText->SetTextConfig(42, LABEL_TEXT_STYLE_NORMAL);
    __pNoBuddyText->SetTextColor(kWhite);
    __pNoBuddyText->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    for (Label* label : {__pNoBuddyBackground, __pNoBuddyPicture, __pNoBuddyText}) {
        label->SetShowState(false);
        AddControl(*label);
    }
}

void BuddiesView::CreateListView() {
    Rectangle area = GetClientRect();
    int height = IsSelectionMode() ? area.height - SEARCH_H - 34 : area.height - SEARCH_H;
    __pBuddyListView = new ListView();
    __pBuddyListView->Construct(Rectangle(0, SEARCH_H, area.width, height), true, false);
    __pBuddyListView->SetName(String("IDC_BUDDY_LIST"));
    __pBuddyListView->SetBackgroundColor(Color(0, 0, 0, 255));
    if (__nMode == 0 && InitConst::LIST_BY == 0) {
        __pBuddyListView->SetFastScrollIndex(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), true);
        __pBuddyListView->AddFastScrollListener(*this);
    }
    AddControl(*__pBuddyListView);
    if (!IsSelectionMode()) return;
    __pSelectionLabel = new Label();
    __pSelectionLabel->Construct(Rectangle(0, area.height - SELECTION_H, area.width, SELECTION_H), String());
    __pSelectionLabel->SetName(String("IDC_SELECTION"));
    __pSelectionLabel->SetBackgroundColor(Color(127, 91, 60, 255));
    __pSelectionLabel->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    __pSelectionLabel->SetTextColor(kWhite);
    __pSelectionLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    AddControl(*__pSelectionLabel);
    __pSelectionIcon = new Label();
    __pSelectionIcon->Construct(Rectangle(0, area.height - SELECTION_H, SELECTION_H, SELECTION_H), String());
    __pSelectionIcon->SetBackgroundColor(Color(127, 91, 60, 255));
    AddControl(*__pSelectionIcon);
}

void BuddiesView::ApplyHeaders() {
    if (__nMode == 0) SetHeaderStyle(__nBuddyCount < 1 ? HEADER_BUDDIES_MORE : HEADER_BUDDIES, String());
    else if (__nModeHeaderStyle != 0) SetHeaderStyle(__nModeHeaderStyle, String());
}

void BuddiesView::ShowList(bool empty) {
    for (Label* label : {__pNoBuddyBackground, __pNoBuddyPicture, __pNoBuddyText})
        if (label) label->SetShowState(empty);
    if (__pSearchBar) __pSearchBar->SetShowState(!empty);
    if (__pBuddyListView) __pBuddyListView->SetShowState(!empty);
    if (__pSelectionLabel) __pSelectionLabel->SetShowState(!empty);
    if (__pSelectionIcon) __pSelectionIcon->SetShowState(!empty);
}

void BuddiesView::LoadBitmaps() {
    if (__bBitmapsLoaded) return;
    __bBitmapsLoaded = true;
    __bitmaps.assign(BMP_COUNT, nullptr);
    for (int i = 0; i < BMP_COUNT; ++i) __bitmaps[i] = QMRImageConverter::GetResourceBitmapN(String(kBitmapPaths[i]));
}

Qel::Graphics::Bitmap* BuddiesView::Picture(const String& reference, std::unique_ptr<Qel::Graphics::Bitmap>& own) {
    if (!reference.IsEmpty())
        own.reset(QMRImageConverter::GetBitmapHomeN(String("/Home/profileImage/") + reference + String(".jpg")));
    return own ? own.get() : __bitmaps[BMP_DEFAULT];
}

CustomItem* BuddiesView::HeaderRow(int section, bool collapsed) {
    int width = GetClientRect().width;
    auto* item = new CustomItem();
    item->Construct(Dimension(width, HEADER_ROW_H), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(Color(72, 100, 110, 255));
    String text;
    text.Format(16, u"  (%d)", __sectionCounts[section]);
    item->AddElement(Rectangle(48, 3, width - 50, 36), ELEMENT_HEADER_TEXT,
                     DisplayTitle(__sectionTitles[section]) + text, 22, kWhite, kWhite, kWhite);
    if (auto* arrow = __bitmaps[collapsed ? BMP_DOWN : BMP_UP])
        item->AddElement(Rectangle(3, 3, 36, 36), collapsed ? ELEMENT_ARROW_DOWN : ELEMENT_ARROW_UP, *arrow);
    return item;
}

CustomItem* BuddiesView::BuddyRow(BuddyListInfoBean& buddy) {
    int width = GetClientRect().width;
    bool tickable = IsSelectionMode() && !buddy.buddyID.IsEmpty();
    int textWidth = tickable ? width - 170 : width - 80;
    auto* item = new CustomItem();
    item->Construct(Dimension(width, BuddiesDefine::BUDDYLIST_COMMON_HEIGHT),
                    tickable ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(72, 3, textWidth, 33), ELEMENT_NAME, buddy.name, 30, kWhite, kWhite, kWhite);
    // A new buddy stands out in this list (its mark was cleared as the list was made).
    if (buddy.isNew) {
        item->SetBackgroundColor(Color(190, 95, 10, 255));   // deep orange: its white texts read
    } else {
        item->SetBackgroundColor(Color(0, 0, 0, 255));
    }
    std::unique_ptr<Qel::Graphics::Bitmap> own;
    if (Qel::Graphics::Bitmap* picture = Picture(buddy.profilePath, own))
        item->AddElement(Rectangle(6, 6, 60, 60), ELEMENT_PICTURE, *picture);
    if (ShowsStatus(buddy.statusMsg)) {
        Color colour = buddy.isNew || buddy.isStatusUpdated ? kWhite : Color(255, 168, 0, 255);
        String quoted = String("\"") + buddy.statusMsg + String("\"");
        int drawn = QMRSystemUtil::GetStringWidth(quoted, Dimension(textWidth, 30), 24);
        item->AddElement(Rectangle(72, 36, std::min(textWidth, std::max(drawn, 1)), 30), ELEMENT_STATUS, quoted, 24,
                         colour, colour, colour);
    }
    // The picture and the name stay selectable: the host toolkit reports a
    // tap with its element id only on a selectable element, and a tap on
    // the picture opens the profile.
    if (__nMode == 0) item->SetContextItem(GetContextItem(buddy.favorite, buddy.isPhoneNumberVisible));
    return item;
}

CustomItem* BuddiesView::CountRow() {
    int width = GetClientRect().width;
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    int friends = db ? db->GetBuddyCount() : 0;
    String text;
    if (friends == 1) text = Text("IDS_BUDDY_BUDDY_L");
    else text.Format(20, Text("IDS_BUDDY_BUDDIES_L").GetPointer(), friends);
    auto* item = new CustomItem();
    item->Construct(Dimension(width, COUNT_ROW_H), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(Color(0, 0, 0, 255));   // the list's black, which its white text reads on
    item->AddElement(Rectangle(0, 0, width, COUNT_ROW_H), ELEMENT_COUNT, text, 28, kWhite, kWhite, kWhite);
    item->SetElementTextHorizontalAlignment(ELEMENT_COUNT, Qel::Ui::ALIGNMENT_CENTER);
    return item;
}

const ListContextItem* BuddiesView::GetContextItem(bool favourite, bool phoneVisible) {
    int slot = (favourite ? 2 : 0) + (phoneVisible ? 1 : 0);
    if (__pContextItems[slot]) return __pContextItems[slot];
    auto* context = new ListContextItem();
    context->Construct(5);
    auto add = [&](int id, int normal, int pressed, int dimmed, bool enabled) {
        if (__bitmaps[normal] && __bitmaps[pressed])
            context->AddElement(id, *__bitmaps[normal], *__bitmaps[pressed], dimmed >= 0 ? __bitmaps[dimmed] : nullptr,
                                enabled);
        else
            context->AddElement(id, String(std::to_string(id).c_str()), enabled);
    };
    add(CONTEXT_VOICE, BMP_CALL, BMP_CALL_P, BMP_CALL_D, phoneVisible);
    add(CONTEXT_VIDEO, BMP_VIDEO, BMP_VIDEO_P, BMP_VIDEO_D, phoneVisible);
    add(CONTEXT_MESSAGE, BMP_MESSAGE, BMP_MESSAGE_P, BMP_MESSAGE_D, phoneVisible);
    if (favourite) add(CONTEXT_REMOVE_FAVORITE, BMP_FAV_REMOVE, BMP_FAV_REMOVE_P, -1, true);
    else add(CONTEXT_ADD_FAVORITE, BMP_FAV_ADD, BMP_FAV_ADD_P, -1, true);
    add(CONTEXT_BLOCK, BMP_BLOCK, BMP_BLOCK_P, -1, true);
    __pContextItems[slot] = context;
    return context;
}

void BuddiesView::CreateMainItems() {
    LoadBitmaps();
    DeleteRows();
    SetOpenClose();
    ClearNewMarks();
    int start = 0;
    for (size_t s = 0; s < __sectionCounts.size(); ++s) {
        const int count = __sectionCounts[s];
        bool collapsed = std::find(__collapsedTitles.begin(), __collapsedTitles.end(), __sectionTitles[s]) !=
                         __collapsedTitles.end();
        __sectionVisibleCounts[s] = collapsed ? 0 : count;
        __rows.push_back({static_cast<int>(s), -1, collapsed});
        for (int i = 0; !collapsed && i < count; ++i) {
            if (BuddyAt(start + i)) __rows.push_back({static_cast<int>(s), start + i, false});
        }
        start += count;
    }
    if (__nMode != MODE_INVITE && __nMode != MODE_CHOOSE_HIDE && __nMode != MODE_ADD_TO_GROUP)
        __rows.push_back({-1, -1, false});
}

void BuddiesView::ClearNewMarks() {
    // A new buddy, or a new status, stands out once: in the list made now.
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    for (int i = 0; i < __buddyList.GetCount(); ++i) {
        BuddyListInfoBean* buddy = BuddyAt(i);
        if (buddy == nullptr || !(buddy->isNew || buddy->isStatusUpdated)) continue;
        if (buddy->isNew) checkMoveTab = 1;
        if (db) db->SetBuddyUpdateToNormal(buddy->buddyNO);
    }
}

void BuddiesView::DeleteRows() {
    // The list gives back the items it shows (DeleteItem) as it forgets them.
    const bool had = !__rows.empty();
    __rows.clear();
    if (__pBuddyListView && had) __pBuddyListView->UpdateList();
}

BuddyListInfoBean* BuddiesView::BuddyAt(int index) {
    if (index < 0 || index >= __buddyList.GetCount()) return nullptr;
    return dynamic_cast<BuddyListInfoBean*>(__buddyList.GetAt(index));
}

void BuddiesView::RedrawListView() {
    QMRSystemUtil::RefreshFooterBadge(String("BuddiesView"));
    LoadData();
    DeleteRows();
    ApplyHeaders();
    ShowList(__nBuddyCount < 1);
    if (__nBuddyCount >= 1) CreateMainItems();
    else SetOpenClose();
    if (__pBuddyListView) __pBuddyListView->UpdateList();
    if (IsSelectionMode()) {
        // Buddies deleted meanwhile are no longer selected.
        DbManager* db = SingleTone::GetInstance()->__pDbManager;
        std::unique_ptr<Qel::Base::Collection::ArrayList> deleted(db ? db->GetDeletedBuddyList() : nullptr);
        for (int i = 0; deleted && i < deleted->GetCount(); ++i) {
            auto* number = dynamic_cast<Qel::Base::Integer*>(deleted->GetAt(i));
            if (number == nullptr) continue;
            __selectedBuddyNos.erase(
                std::remove(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), number->ToInt()),
                __selectedBuddyNos.end());
        }
        if (deleted) deleted->RemoveAll(true);
        ReapplyTicks();
    }
    Draw();
    Show();
}

void BuddiesView::WaitingPopupClose(bool failed) {
    const bool waited = __pWaitingPopup && __pWaitingPopup->GetShowState();
    if (__pWaitingPopup) __pWaitingPopup->SetShowState(false);
    if (waited && failed) BuddyConfirmPopup(Text("IDS_SETTINGS_SYNCFAIL"));
    Draw();
    Show();
}

void BuddiesView::WaitingPopup(const String& text) {
    delete __pWaitingPopup;
    __pWaitingPopup = new Popup();
    __pWaitingPopup->Construct(false, Dimension(BuddiesDefine::BUDDYLIST_COMMON_POPUP_W, 130));
    __pWaitingPopup->SetName(String("IDC_WAITING"));
    Rectangle inner = __pWaitingPopup->GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(0, 0, inner.width, inner.height), text);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pWaitingPopup->AddControl(*label);
    __pWaitingPopup->AddKeyEventListener(__waitingBack);
    __pWaitingPopup->SetShowState(true);
    __pWaitingPopup->Show();
}

void BuddiesView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (__nMode == 0) SetTabKey(0);
    RedrawListView();
    SetOrientationType();
}

void BuddiesView::PressedTab() {
    SetTabKey(0);
    QMRSystemUtil::RefreshFooterBadge(String("BuddiesView"));
    if (__pSearchBar) __pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
    if (checkMoveTab == 1) {
        checkMoveTab = 0;
        RedrawListView();
    }
}

void BuddiesView::PlaceControls() {
    Rectangle area = GetClientRect();
    if (__pBuddyListView)
        __pBuddyListView->SetBounds(
            Rectangle(0, SEARCH_H, area.width, area.height - SEARCH_H - (IsSelectionMode() ? 34 : 0)));
    if (__pSearchBar) __pSearchBar->SetBounds(Rectangle(0, 0, area.width, SEARCH_H));
    if (__pSearchListView) __pSearchListView->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (__pSelectionLabel) __pSelectionLabel->SetBounds(Rectangle(0, area.height - SELECTION_H, area.width, SELECTION_H));
    if (__pNoBuddyBackground) __pNoBuddyBackground->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (__pNoBuddyPicture && __pNoBuddyText) PlaceEmptyTab(*__pNoBuddyPicture, *__pNoBuddyText, area);
    DrawLabelSelectText();
}

void BuddiesView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    PlaceControls();
    if (__bInitialized && __nBuddyCount >= 1) {
        CreateMainItems();
        __pBuddyListView->UpdateList();
        ReapplyTicks();
    }
    Draw();
    Show();
}

int BuddiesView::GetItemCount() { return static_cast<int>(__rows.size()); }

ListItemBase* BuddiesView::CreateItem(int index, int) {
    if (index < 0 || index >= static_cast<int>(__rows.size())) return nullptr;
    const Row& row = __rows[index];
    if (row.buddy >= 0) {
        BuddyListInfoBean* buddy = BuddyAt(row.buddy);
        return buddy ? BuddyRow(*buddy) : nullptr;
    }
    return row.section >= 0 ? HeaderRow(row.section, row.collapsed) : CountRow();
}

bool BuddiesView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}
