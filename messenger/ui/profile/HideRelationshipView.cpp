/*
 * Lets the user tick buddies of the ranking and hide them in the local store. The form is its own
 * item provider: being asked for the item count refills __rows, and items are then built from
 * those rows by index. Check events keep a running count that drives the Hide button and the
 * selection text. On Hide, the rows are matched by index with the list's check marks, the ticked
 * buddies are flagged, and a timed notice appears whose expiry closes the form. List and __rows
 * must therefore stay in the same order.
 */
#include "HideRelationshipView.h"

#include <algorithm>

#include "BuddyServerInfoBean.h"
#include "DbManager.h"
#include "MypageDataManager.h"
#include "ProfileItem.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using namespace Qel::Graphics;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
// Gives null when the application object does not exist, so the result has to be checked before
// use.
DbManager* Store() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}
const Color kBarColour(138, 99, 65);
}  // namespace

// Deletes the beans too. After OnTerminating the list is already empty and this does nothing; it
// matters when the form is destroyed without that call.
HideRelationshipView::~HideRelationshipView() { __rows.RemoveAll(true); }

bool HideRelationshipView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String(FORM_NAME));
    SetOrientationType();
    return true;
}

result HideRelationshipView::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_MYPAGE_HIDE_INTERACTION"));
    SetFooterStyle(FOOTER_TWO, Text("IDS_BUDDY_HIDE"), Text("IDS_COMMON_SK_CANCEL"));
    // Nothing is ticked yet, so Hide starts disabled; SetItemSeleted enables it with the first
    // tick.
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, false);
    const Rectangle area = GetClientRect();
    __pListPanel = new Panel();
    // The list leaves the lowest BAR_HEIGHT of the client area to the selection bar. The lower
    // limit of 1 avoids a zero or negative height on a very small area.
    __pListPanel->Construct(Rectangle(0, 0, area.width, std::max(area.height - BAR_HEIGHT, 1)));
    AddControl(*__pListPanel);
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, std::max(area.height - BAR_HEIGHT, 1)), true, false);
    __pList->SetName(String("IDC_HIDE_LIST"));
    __pList->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    std::unique_ptr<Bitmap> dim(QMRImageConverter::GetResourceBitmapN(String("/common/parlo_dim.png")));
    if (dim) __pList->SetBitmapOfEmptyList(dim.get());
    __pList->SetTextOfEmptyList(Text("IDS_COMMON_NOINTERACTION"));
    __pListPanel->AddControl(*__pList);
    __pSelectionBar = new Panel();
    __pSelectionBar->Construct(Rectangle(0, area.height - BAR_HEIGHT, area.width, BAR_HEIGHT));
    __pSelectionBar->SetBackgroundColor(kBarColour);
    AddControl(*__pSelectionBar);
    __pSelectionText = new Label();
    __pSelectionText->Construct(Rectangle(0, 0, area.width, BAR_HEIGHT), Text("IDS_COMMON_NO_ITEM_SELECTED"));
    __pSelectionText->SetName(String("IDC_HIDE_SELECTION"));
    __pSelectionText->SetBackgroundColor(kBarColour);
    __pSelectionText->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    __pSelectionText->SetTextColor(Color(255, 255, 255));
    __pSelectionBar->AddControl(*__pSelectionText);
    __pCheckImage.reset(QMRImageConverter::GetResourceBitmapN(String("/common/parlo_select_popup_check.png")));
    __pCheckIcon = new Label();
    __pCheckIcon->Construct(Rectangle(0, 0, 30, 30), String());
    if (__pCheckImage) __pCheckIcon->SetBackgroundBitmap(*__pCheckImage);
    __pCheckIcon->SetBackgroundColor(kBarColour);
    AddControl(*__pCheckIcon);
    // Has to come after both the text label and the icon exist, since it does nothing while either
    // is missing.
    PlaceCheckIcon();
    __pList->UpdateList();
    return E_SUCCESS;
}

// The check icon stands left of the centred selection text, on the bar
// just above the footer; the text's label is as wide as the text, so that
// the icon lies beside it, not over it.
void HideRelationshipView::PlaceCheckIcon() {
    if (!__pCheckIcon || !__pSelectionText) return;
    const Rectangle area = GetClientRect();
    // Measured with the same size, 30, that the label's text is set in; the two must change
    // together.
    __nSelectionTextWidth =
        QMRSystemUtil::GetStringWidth(__pSelectionText->GetText(), Dimension(area.width, BAR_HEIGHT), 30);
    // The limit keeps 34 free on each side for the icon, which starts 32 left of the label. With a
    // width of 480 and a text of 200, the label is 212 wide at x = 134 and the icon sits at 102. A
    // very long text gives x = 34 and the icon at 2.
    const int width = std::min(area.width - 2 * 34, __nSelectionTextWidth + 12);
    const int x = (area.width - width) / 2;
    __pSelectionText->SetBounds(Rectangle(x, 0, width, BAR_HEIGHT));
    // The icon is a child of the form, not of the bar, so its y is counted from the top of the
    // client area while the label's y is 0.
    __pCheckIcon->SetBounds(Rectangle(x - 32, area.height - BAR_HEIGHT, 30, 30));
}

result HideRelationshipView::OnTerminating() {
    // Makes a second call harmless: the images and rows are released once.
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    __pCheckImage.reset();
    __pDefaultPhoto.reset();
    __rows.RemoveAll(true);
    return E_SUCCESS;
}

void HideRelationshipView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (!__bRotated && __pList) __pList->UpdateList();
}

void HideRelationshipView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    // Hide does not close the form here. It stays open for the notice, and OnTimerExpired closes
    // it; Cancel closes at once.
    if (actionId == ACTION_HIDE && __nTicked >= 1) AddHideBuddy();
    else if (actionId == ACTION_CANCEL_HIDE) Pop(nullptr);
    SettingBase::OnActionPerformed(source, actionId);
}

void HideRelationshipView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    __bRotated = true;
    const Rectangle area = GetClientRect();
    const int listHeight = std::max(area.height - BAR_HEIGHT, 1);
    if (__pListPanel) __pListPanel->SetBounds(Rectangle(0, 0, area.width, listHeight));
    if (__pList) __pList->SetBounds(Rectangle(0, 0, area.width, listHeight));
    if (__pSelectionBar) __pSelectionBar->SetBounds(Rectangle(0, area.height - BAR_HEIGHT, area.width, BAR_HEIGHT));
    if (__pSelectionText) __pSelectionText->SetBounds(Rectangle(0, 0, area.width, BAR_HEIGHT));
    PlaceCheckIcon();
    if (__pList) __pList->UpdateList();
    Draw();
    Show();
}

int HideRelationshipView::GetItemCount() {
    // Asking for the count reloads the rows, so it is not a plain getter. CreateItem and
    // AddHideBuddy depend on the rows loaded here.
    MypageDataManager::GetAllRelationshipData_Hide(__rows);
    return __rows.GetCount();
}

// Copies one loaded row into the scratch fields CreateItem draws from; it reads __rows, not the
// store. If the entry is no RelationshipInfoBean the fields become empty, so no earlier row's name
// or picture is left behind.
void HideRelationshipView::GetDataCallDB(int index) {
    const auto* bean = dynamic_cast<const RelationshipInfoBean*>(__rows.GetAt(index));
    __rowName = bean ? bean->name : String();
    __rowImage = bean ? bean->profilePath : String();
    __phoneNumber = bean ? bean->phoneNumber : String();
}

ListItemBase* HideRelationshipView::CreateItem(int index, int itemWidth) {
    GetDataCallDB(index);
    auto* item = new ProfileItem();
    item->Construct(Dimension(itemWidth, 72), LIST_ANNEX_STYLE_MARK);
    item->AddElement(Rectangle(0, 0, itemWidth, 72), ELEMENT_AREA, String(), false);
    std::unique_ptr<Bitmap> photo;
    String file;
    if (!__rowImage.IsEmpty() && MypageDataManager::ProfileImagePath(__rowImage, file))
        photo.reset(QMRImageConverter::GetBitmapHomeN(file));
    if (!photo && !__pDefaultPhoto)
        __pDefaultPhoto.reset(QMRImageConverter::GetResourceBitmapN(String("/common/qmr_caller_id.png")));
    item->AddPicture(Rectangle(6, 6, 60, 60), ELEMENT_PHOTO, photo ? photo.get() : __pDefaultPhoto.get());
    // The name ends 48 before the right edge, which leaves that strip free on a row built with the
    // mark style.
    item->AddText(Rectangle(72, 18, itemWidth - 120, 36), ELEMENT_NAME,
                  ProfileItem::BuildText(Dimension(itemWidth - 120, 36), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE,
                                         {{__rowName, Color(255, 255, 255), 36}}));
    return item;
}

bool HideRelationshipView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void HideRelationshipView::OnListViewItemStateChanged(ListView&, int, int, ListItemStatus status) {
    // Other statuses are ignored, so only a real change of the check mark alters the count.
    if (status == LIST_ITEM_STATUS_CHECKED) SetItemSeleted(true);
    else if (status == LIST_ITEM_STATUS_UNCHECKED) SetItemSeleted(false);
}

void HideRelationshipView::SetItemSeleted(bool checked) {
    __nTicked += checked ? 1 : -1;
    // An uncheck with no counted check before it must not push the count below zero, or the next
    // tick would not enable Hide.
    __nTicked = std::max(__nTicked, 0);
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, __nTicked >= 1);
    String text;
    if (__nTicked == 0) text = Text("IDS_COMMON_NO_ITEM_SELECTED");
    else if (__nTicked == 1) text = Text("IDS_COMMON_BUDDY_SELECTED");
    else text = QMRSystemUtil::GetFormattedStr("IDS_COMMON_NUMBER_ITEM_SELECTED", 50, __nTicked);
    if (__pSelectionText) __pSelectionText->SetText(text);
    // Must follow SetText, because the position is worked out from the label's current text.
    PlaceCheckIcon();
    Draw();
    Show();
}

String HideRelationshipView::GetSelectionText() const {
    return __pSelectionText ? __pSelectionText->GetText() : String();
}

String HideRelationshipView::GetMessageText() const { return __pMessageLabel ? __pMessageLabel->GetText() : String(); }

void HideRelationshipView::AddHideBuddy() {
    DbManager* db = Store();
    int hidden = 0, lastBuddy = 0;
    // Row i of __rows is taken to be item i of the list. Without a list the loop does not run.
    for (int i = 0; __pList && i < __rows.GetCount(); ++i) {
        const auto* bean = dynamic_cast<const RelationshipInfoBean*>(__rows.GetAt(i));
        if (!bean) {
            // An unusable row ends the scan, and resetting the count makes the notice fall back to
            // the general text. Buddies flagged before it stay flagged.
            hidden = 0;
            break;
        }
        if (!__pList->IsItemChecked(i)) continue;
        ++hidden;
        __lastHiddenName = bean->name;
        __phoneNumber = bean->phoneNumber;
        lastBuddy = bean->buddyNO;
        if (db) db->HideBuddy(bean->buddyNO, true);
    }
    // The ranking is recomputed once, after all flags are set, rather than for each buddy.
    if (db) db->GenerateRankSevenDays();
    String text = Text("IDS_COMMON_SAVED");
    // A single hidden buddy is named in the notice; otherwise the general saved text stays.
    if (hidden == 1) {
        // The number is shown only to whom the buddy shows it.
        BuddyInfoBean buddy;
        // The visibility flag starts as false, so without a store, or if the lookup fills nothing
        // in, the notice shows the name alone.
        if (db) db->GetBuddyInfo(lastBuddy, &buddy);
        text = buddy.phoneNumberVisible ? __lastHiddenName + String("(") + __phoneNumber + String(")")
                                        : __lastHiddenName;
    }
    MessagePopupView_Start(false, text, MESSAGE_MS);
}

void HideRelationshipView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MessagePopupView_Stop(false);
    Pop(nullptr);
}
