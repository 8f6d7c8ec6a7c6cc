/*
 * Shows the user's own page as a list of two groups, four profile rows and the interaction
 * ranking, and opens other forms from taps on them. Rows are built from the InitConst settings
 * whenever the list updates, so a changed setting shows after ReloadList. GetItemCount loads the
 * ranking that CreateItem, CreateRankRow and the tap handler then share, so it has to run before
 * them. A birthday goes from OpenBirthdayPicker, which keeps the old values, to OnDateChanged,
 * which changes the settings and sends them. OnCallBack then shows the result, and OnTimerExpired
 * closes the message and reloads.
 */
#include "MypageView.h"

#include <string>

#include "BuddyProfileView.h"
#include "BuddyServerInfoBean.h"
#include "InfoPrivacySettings.h"
#include "InitConst.h"
#include "MypageDataManager.h"
#include "ParloTaskManager.h"
#include "PreViewImage.h"
#include "ProfileItem.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "RelationShipRankView.h"
#include "SettingInputEditForm.h"
#include "SettingsView.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using namespace Qel::Graphics;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
const char* const kDefaultPhoto = "/setting/parlo_message_photo_id.png";
const Color kWhite(255, 255, 255), kOrange(255, 168, 0), kGrey(144, 148, 159);
// These index the background cache, and the number in each name is the height in pixels.
enum { TOP_48 = 0, TOP_84 = 1, BOTTOM_48 = 2, BOTTOM_84 = 3 };

// One run of text, left-aligned and centred vertically, white unless a colour is given.
EnrichedText* Title(int width, int height, const String& text, int size, const Color& colour = kWhite) {
    return ProfileItem::BuildText(Dimension(width, height), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE,
                                  {{text, colour, size}});
}
}  // namespace

MypageView::MypageView() {
    // Takes the present settings as the values to put back, unless an own-profile update is still
    // under way.
    MypageDataManager::SetMyInfo(false);
    __savedBirthday = InitConst::MYBIRTHDAY;
    __savedBirthdayTick = InitConst::MYBIRTHDAY_TICK;
}

MypageView::~MypageView() {
    SingleTone* app = SingleTone::GetInstance();
    // The listener is removed only while the application still holds the same task manager, so a
    // pointer to one it has replaced is not followed.
    if (__pTaskManager && app && app->__pTaskManager == __pTaskManager) __pTaskManager->RemoveListener(this);
    __topBuddies.RemoveAll(true);
    // Already null when OnTerminating has run, and then this does nothing.
    delete __pDatePicker;
}

bool MypageView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String(FORM_NAME));
    SetOrientationType();
    return true;
}

// Builds the controls once. The loading texts stand until the header gets its final title and the
// first UpdateList fills the list.
result MypageView::OnInitializing() {
    SetTabKey(2);
    SetHeaderStyle(HEADER_TITLE, Text("IDS_COMMON_LOADING"));
    __pDatePicker = new DatePicker();
    __pDatePicker->Construct(Text("IDS_MYPAGE_BIRTHDAY"));
    // OpenBirthdayPicker sets the range again, so this upper year need not stay right for the life
    // of the page.
    __pDatePicker->SetYearRange(1900, QMRSystemUtil::GetCurrentTime().GetYear());
    __pDatePicker->AddDateChangeEventListener(*this);
    __pPanel = new Panel();
    __pPanel->Construct(GetClientRect());
    AddControl(*__pPanel);
    __pList = new GroupedListView();
    __pList->Construct(GetClientRect(), GROUPED_LIST_VIEW_STYLE_INDEXED, false, false);
    __pList->SetName(String("IDC_MYPAGE_LIST"));
    __pList->SetTextOfEmptyList(Text("IDS_COMMON_LOADING"));
    __pList->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    // The provider must be set before UpdateList below, which makes the list ask this object for
    // its groups and rows.
    __pList->SetItemProvider(*this);
    __pList->AddGroupedListViewItemEventListener(*this);
    __pPanel->AddControl(*__pList);
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    SetHeaderStyle(HEADER_TITLE_SETTINGS, Text("IDS_MYPAGE"));
    __pList->UpdateList();
    return E_SUCCESS;
}

result MypageView::OnTerminating() {
    // A second call does nothing.
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    delete __pDatePicker;
    __pDatePicker = nullptr;
    // The cached bitmaps are released here. DefaultThumbnail and Background load a picture again
    // when their slot is empty.
    __pDefaultThumbnail.reset();
    for (auto& set : __pBackgrounds)
        for (auto& bitmap : set) bitmap.reset();
    return E_SUCCESS;
}

// Does nothing while there is no list yet. Otherwise the rows are rebuilt and the ranking is read
// again through GetItemCount.
void MypageView::ReloadList() {
    if (__pList) __pList->UpdateList();
}

void MypageView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_SETTINGS) OpenSettings();
    // The base class gets the action in every case, also after the settings were opened.
    MypageBase::OnActionPerformed(source, actionId);
}

void MypageView::PressedTab() {
    SetTabKey(2);
    Draw();
    Show();
    QMRSystemUtil::RefreshFooterBadge(String("MypageView::PressedTab"));
    ReloadList();
}

void MypageView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    QMRSystemUtil::RefreshFooterBadge(String("MypageView::ReInitialize"));
    // Lasts for one notification: the next OnOrientationChanged clears it whether or not it skips.
    __bSkipOrientation = true;
    ReloadList();
}

void MypageView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // The notification that may follow a reload is skipped only when it
    // repeats the orientation the page has: a real turn is followed.
    if (__bSkipOrientation) {
        __bSkipOrientation = false;
        if (status == __nOrientation) return;
    }
    // The orientation and the bounds must be set before the reload, because the rows take their
    // width from the client area and their backgrounds and ranking columns from the orientation.
    __nOrientation = status;
    if (__pPanel) __pPanel->SetBounds(GetClientRect());
    if (__pList) __pList->SetBounds(GetClientRect());
    ReloadList();
    Draw();
    Show();
}

bool MypageView::Landscape() const { return ProfileItem::IsLandscape(__nOrientation); }

// Loaded on first use and kept by the page, so callers must not delete it. A failed load gives
// null and is tried again on the next call.
const Bitmap* MypageView::DefaultThumbnail() {
    if (!__pDefaultThumbnail)
        __pDefaultThumbnail.reset(QMRImageConverter::GetResourceBitmapN(String("/setting/thumbnail_default_id.png")));
    return __pDefaultThumbnail.get();
}

// The nine-patch backgrounds of the current orientation; the bottom ones
// carry a divider line along their top edge.
const Bitmap* MypageView::Background(int kind) {
    // Each orientation has its own slot because the width differs. The page owns the bitmap, and
    // the caller only borrows it.
    std::unique_ptr<Bitmap>& slot = __pBackgrounds[Landscape() ? 1 : 0][kind];
    if (slot) return slot.get();
    const int w = GetClientRect().width;
    const bool tall = kind == TOP_84 || kind == BOTTOM_84;
    // The tall ones span the row less 12 pixels on each side; the low ones also leave room for the
    // photo. At a width of 480 that gives 456 by 84 and 360 by 48.
    const Dimension size(tall ? w - 24 : w - 120, tall ? 84 : 48);
    const bool top = kind == TOP_48 || kind == TOP_84;
    std::unique_ptr<Bitmap> plain(QMRImageConverter::GetResourceNinePatchedBitmapN(
        size, String(top ? "/setting/parlo_groupedlist_top_bg.9.png" : "/setting/parlo_groupedlist_bottom_bg.9.png")));
    // A top background is used as loaded. A failed load leaves the slot empty, so the next call
    // tries again.
    if (!plain || top) {
        slot = std::move(plain);
        return slot.get();
    }
    Canvas canvas;
    if (canvas.Construct(Rectangle(0, 0, size.width, size.height)) != E_SUCCESS) return nullptr;
    canvas.DrawBitmap(Point(0, 0), *plain);
    canvas.SetForegroundColor(Color(100, 60, 25));
    canvas.DrawLine(Point(0, 0), Point(size.width, 0));
    slot = std::make_unique<Bitmap>();
    // A bitmap that could not be constructed is dropped rather than cached.
    if (slot->Construct(canvas, Rectangle(0, 0, size.width, size.height)) != E_SUCCESS) slot.reset();
    return slot.get();
}

// Asking for the count of group 1 also recomputes and loads the ranking. A failed load leaves no
// rows, so the group then has the single row saying there is no interaction. With buddies it has
// the ranking row and the link row.
int MypageView::GetItemCount(int group) {
    if (group == 0) return 4;
    if (group != 1) return 0;
    MypageDataManager::GetRelationshipDataTop5(__topBuddies);
    // The old pointers refer to rows the load has just removed, so they are cleared before a tap
    // can use them.
    for (auto*& shown : __pShownRanked) shown = nullptr;
    return __topBuddies.GetCount() > 0 ? 2 : 1;
}

GroupItem* MypageView::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, 30));
    item->SetElement(Text(group == 0 ? "IDS_MYPAGE_PROFILE" : "IDS_COMMON_INTERACTION"), nullptr);
    item->SetTextSize(22);
    item->SetTextColor(Color(225, 217, 160));
    item->SetBackgroundColor(Color(34, 53, 67));
    return item;
}

// Items are created with new in the Create methods and deleted here and in DeleteItem.
bool MypageView::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

bool MypageView::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

ListItemBase* MypageView::CreateItem(int group, int index, int) {
    const int w = GetClientRect().width;
    if (group == 0) return CreateProfileItem(index, w);
    // This test has to agree with GetItemCount: with no buddies index 0 is the notice, otherwise
    // index 0 is the ranking and index 1 the link.
    if (__topBuddies.GetCount() == 0) return CreateTitleRow(ELEMENT_NO_RANK, "IDS_COMMON_NOINTERACTION", w);
    return index == 0 ? CreateRankRow(w) : CreateTitleRow(ELEMENT_RANK_LINK, "IDS_MYPAGE_INTERACTION_RANK", w);
}

ListItemBase* MypageView::CreateTitleRow(int elementId, const char* key, int w) {
    auto* item = new ProfileItem();
    item->Construct(Dimension(w, 74), LIST_ANNEX_STYLE_NORMAL);
    item->AddText(Rectangle(12, 0, w - 24, 74), elementId, Title(w - 24, 74, Text(key), 36));
    // With element selection off, the tap handler recognises these rows by group and index.
    item->SetElementSelectionEnabled(elementId, false);
    return item;
}

// Builds one of the four rows of the profile group. Each case calls area first, since that
// constructs the item the other elements are added to.
ListItemBase* MypageView::CreateProfileItem(int index, int w) {
    auto* item = new ProfileItem();
    auto area = [&](int id, int height) {
        item->Construct(Dimension(w, height), LIST_ANNEX_STYLE_NORMAL);
        // An empty element over the whole row makes the space between the texts selectable too.
        item->AddElement(Rectangle(0, 0, w, height), id, String());
        item->SetElementSelectionEnabled(id, true);
    };
    // The bitmap stays in the page's cache, whereas the photo below is freed when its case ends.
    auto background = [&](const Rectangle& at, int id, int kind) { item->AddPicture(at, id, Background(kind)); };
    switch (index) {
    case 0: {
        area(ELEMENT_PROFILE, 120);
        std::unique_ptr<Bitmap> photo;
        // The cropped picture is read only when the setting names something other than the default
        // photo. If the file cannot be loaded, the default is used after all.
        if (InitConst::MYIMAGE != String(kDefaultPhoto))
            photo.reset(QMRImageConverter::GetBitmapHomeN(String(PreViewImage::CROP_SQUARE_IMAGE_PATH)));
        if (!photo) photo.reset(QMRImageConverter::GetResourceBitmapN(String(kDefaultPhoto)));
        item->AddPicture(Rectangle(6, 12, 96, 96), ELEMENT_PHOTO, photo.get());
        background(Rectangle(108, 12, w - 120, 48), ELEMENT_NAME_BG, TOP_48);
        // The setting can hold the text key itself in place of a name; the translated text is then
        // shown.
        const String name =
            InitConst::MYNAME == String("IDS_COMMON_NAME") ? Text("IDS_COMMON_NAME") : InitConst::MYNAME;
        item->AddText(Rectangle(120, 12, w - 132, 48), ELEMENT_NAME, Title(w - 132, 48, name, 30));
        background(Rectangle(108, 60, w - 120, 48), ELEMENT_STATUS_BG, BOTTOM_48);
        // An empty or NOTFOUND message gives a grey prompt. A real one is orange and in quotation
        // marks, so Busy appears as "Busy".
        const bool placeholder =
            InitConst::MYSTATUS_MESSAGE.IsEmpty() || InitConst::MYSTATUS_MESSAGE == InitConst::NOTFOUND;
        const String status = placeholder ? Text("IDS_MYPAGE_STATUSMESSAGE")
                                          : String("\"") + InitConst::MYSTATUS_MESSAGE + String("\"");
        item->AddText(Rectangle(120, 60, w - 132, 48), ELEMENT_STATUS,
                      Title(w - 132, 48, status, 24, placeholder ? kGrey : kOrange));
        break;
    }
    case 1:
        area(ELEMENT_NUMBER_ROW, 72);
        // Building this row also writes the setting: an MSISDN of 49123 makes MYMOBILE "+49123".
        InitConst::MYMOBILE = String("+") + InitConst::MSISDN;
        item->AddText(Rectangle(24, 0, w - 24, 36), ELEMENT_TITLE, Title(w - 24, 36, Text("IDS_COMMON_PARLO"), 30));
        item->AddText(Rectangle(24, 36, w - 24, 36), ELEMENT_NUMBER, Title(w - 24, 36, InitConst::MYMOBILE, 24, kGrey));
        break;
    case 2: {
        area(ELEMENT_ROW, 84);
        background(Rectangle(12, 0, w - 24, 84), ELEMENT_BIRTHDAY_BG, TOP_84);
        item->AddText(Rectangle(24, 0, w - 24, 42), ELEMENT_TITLE, Title(w - 24, 42, Text("IDS_MYPAGE_BIRTHDAY"), 30));
        String shown = Text("IDS_MYPAGE_ADD_BIRTHDAY");
        int year = 0, month = 0, day = 0;
        Qel::Base::DateTime date;
        // The prompt to add a birthday stays unless all three tests pass. The parse must come
        // before SetValue, as it fills year, month and day.
        if (InitConst::MYBIRTHDAY != String("0000-12-31") &&
            QMRSystemUtil::GetDateTimeTickParse(InitConst::MYBIRTHDAY_TICK, year, month, day) &&
            date.SetValue(year, month, day) == E_SUCCESS)
            shown = QMRSystemUtil::GetCurrentDateTimeByString(date);
        item->AddText(Rectangle(24, 42, w - 24, 42), ELEMENT_BIRTHDAY, Title(w - 24, 42, shown, 24, kOrange));
        break;
    }
    case 3:
        // The row is 90 high but its background 84, which leaves 6 pixels free below the group.
        area(ELEMENT_ROW, 90);
        background(Rectangle(12, 0, w - 24, 84), ELEMENT_PRIVACY_BG, BOTTOM_84);
        item->AddText(Rectangle(24, 12, w - 24, 60), ELEMENT_TITLE,
                      Title(w - 24, 60, Text("IDS_MYPAGE_PRIVACYSETTING"), 36));
        break;
    default:
        // The item is not handed to the list in this case, so it is freed here.
        delete item;
        return nullptr;
    }
    return item;
}

// Builds a single row for up to five buddies, each with a photo and a name below it.
ListItemBase* MypageView::CreateRankRow(int w) {
    auto* item = new ProfileItem();
    item->Construct(Dimension(w, 114), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, w, 114), ELEMENT_RANK_ROW, String());
    item->SetElementSelectionEnabled(ELEMENT_RANK_ROW, true);
    const bool landscape = Landscape();
    for (int i = 0; i < 5 && i < __topBuddies.GetCount(); ++i) {
        auto* bean = dynamic_cast<RelationRankInfoBean*>(__topBuddies.GetAt(i));
        // One row of the wrong type gives up the whole ranking row, and the item built so far is
        // freed.
        if (!bean) {
            delete item;
            return nullptr;
        }
        // Borrowed from __topBuddies and valid until the next GetItemCount for this group. The
        // slot number is also the offset of the photo's element id.
        __pShownRanked[i] = bean;
        // Spreads five photos of 72 pixels evenly between the margins. In portrait at a width of
        // 480 the step is (480 - 408) / 4 + 72 = 90, so they start at 24, 114, 204, 294 and 384,
        // and the last ends at 456, 24 from the edge.
        const int x = landscape ? 40 + i * ((w - 440) / 4 + 72) : 24 + i * ((w - 408) / 4 + 72);
        // Names are 84 wide, 12 more than the photos, so they start further left. In portrait at
        // 480 the first runs from 18 to 102 and shares its centre, 60, with the photo above.
        const int n = landscape ? 30 + i * ((w - 480) / 4 + 84) : 18 + i * ((w - 456) / 4 + 84);
        std::unique_ptr<Bitmap> photo;
        String file;
        // profilePath is treated as an id, not a path. An empty one, one ProfileImagePath refuses
        // or a file that does not load ends in the default thumbnail.
        if (!bean->profilePath.IsEmpty() && MypageDataManager::ProfileImagePath(bean->profilePath, file))
            photo.reset(QMRImageConverter::GetBitmapHomeN(file));
        item->AddPicture(Rectangle(x, 6, 72, 72), ELEMENT_RANK_PHOTO + i, photo ? photo.get() : DefaultThumbnail());
        item->AddText(Rectangle(n, 84, 84, 24), ELEMENT_RANK_NAME + i,
                      ProfileItem::BuildText(Dimension(84, 24), TEXT_ALIGNMENT_CENTER, TEXT_ALIGNMENT_MIDDLE,
                                             {{bean->name, kWhite, 24}}));
    }
    return item;
}


void MypageView::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int elementId,
                                                   ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED) return;
    // The photo ids are consecutive, so ELEMENT_RANK_PHOTO + 2 is the third buddy. A slot without
    // a buddy is null and its tap is ignored.
    if (elementId >= ELEMENT_RANK_PHOTO && elementId < ELEMENT_RANK_PHOTO + 5) {
        if (RelationRankInfoBean* bean = __pShownRanked[elementId - ELEMENT_RANK_PHOTO]) {
            auto* profile = new BuddyProfileView();
            profile->SetProfileNo(bean->buddyNO, BuddyProfileView::OPENER_MYPAGE, true, false, false);
            // Each form opened from this handler is given the page's orientation before it is
            // pushed.
            profile->GetPreFormOrientationStatus(__nOrientation);
            PushForm(profile);
        }
        return;
    }
    // The link rows take no element selection: a tap anywhere on them counts.
    const bool linkRow = group == 1 && index == (__topBuddies.GetCount() > 0 ? 1 : 0);
    if (elementId == ELEMENT_RANK_LINK || elementId == ELEMENT_NO_RANK || linkRow) {
        auto* ranking = new RelationShipRankView();
        ranking->GetPreFormOrientationStatus(__nOrientation);
        PushForm(ranking);
        return;
    }
    // Taps elsewhere on the ranking row, outside the photos, end here. Within group 0 the number
    // row, index 1, has no action either.
    if (group != 0) return;
    if (index == 0 && elementId == ELEMENT_PHOTO) {
        auto* preview = new PreViewImage();
        preview->StartForm(PreViewImage::MODE_OWN);
        preview->SetImagePath(InitConst::MYIMAGE, String());
        preview->GetPreFormOrientationStatus(__nOrientation);
        PushForm(preview);
    } else if (index == 0 && (elementId == ELEMENT_NAME || elementId == ELEMENT_NAME_BG ||
                              elementId == ELEMENT_STATUS || elementId == ELEMENT_STATUS_BG)) {
        auto* editor = new SettingInputEditForm();
        // Name and status share one editor, and this number selects which of them it edits.
        editor->SetTitleString(elementId == ELEMENT_NAME || elementId == ELEMENT_NAME_BG ? 2002 : 2003);
        editor->GetPreFormOrientationStatus(__nOrientation);
        PushForm(editor);
    } else if (index == 2) {
        OpenBirthdayPicker();
    } else if (index == 3) {
        auto* privacy = new InfoPrivacySettings();
        privacy->GetPreFormOrientationStatus(__nOrientation);
        PushForm(privacy);
    }
}

void MypageView::OpenBirthdayPicker() {
    if (!__pDatePicker) return;
    // Kept before the picker opens because OnDateChanged overwrites both settings, and a failed
    // update needs the old ones.
    __savedBirthday = InitConst::MYBIRTHDAY;
    __savedBirthdayTick = InitConst::MYBIRTHDAY_TICK;
    int year = 0, month = 0, day = 0;
    // A tick value of "0" or one that cannot be parsed starts the picker at today's date.
    if (InitConst::MYBIRTHDAY_TICK != String("0") &&
        QMRSystemUtil::GetDateTimeTickParse(InitConst::MYBIRTHDAY_TICK, year, month, day))
        __pDatePicker->SetDate(year, month, day);
    else
        __pDatePicker->SetCurrentDate();
    // The upper year is read again, so a page kept open past New Year offers the new year.
    __pDatePicker->SetYearRange(1900, QMRSystemUtil::GetCurrentTime().GetYear());
    __pDatePicker->SetShowState(true);
    __pDatePicker->Show();
}

// Turns the system's date setting into a numeric pattern in the same order: with "dd MMM. yyyy", 5
// March 1990 is written 05-03-1990. A setting not listed here falls back to yyyy-MM-dd.
String MypageView::GetDateTimeStringFormat() {
    String setting;
    Qel::System::SettingInfo::GetValue(String("DateFormat"), setting);
    const std::string f = setting.ToUtf8();
    if (f == "dd MMM. yyyy") return String("dd-MM-yyyy");
    if (f == "MMM. dd yyyy") return String("MM-dd-yyyy");
    if (f == "yyyy dd MMM.") return String("yyyy-dd-MM");
    return String("yyyy-MM-dd");
}

void MypageView::OnDateChanged(const Qel::Ui::Control&, int year, int month, int day) {
    Qel::Base::DateTime date;
    // An invalid date leaves the settings untouched and sends nothing.
    if (date.SetValue(year, month, day) != E_SUCCESS) return;
    InitConst::MYBIRTHDAY_TICK = String(std::to_string(date.GetTicks()).c_str());
    InitConst::MYBIRTHDAY = QMRSystemUtil::GetCurrentDateTimeByString(GetDateTimeStringFormat(), date);
    // MYBIRTHDAY_PROFILE is what the server gets, and it depends on the privacy setting. For 5
    // March 1990, 0 gives 1990-03-05, 2 gives 0000-12-31 and any other value 03-05. MYBIRTHDAY and
    // the ticks keep the full date in each case.
    if (InitConst::MYBIRTHDAY_SETTING == 2)
        InitConst::MYBIRTHDAY_PROFILE = String("0000-12-31");
    else
        InitConst::MYBIRTHDAY_PROFILE = QMRSystemUtil::GetCurrentDateTimeByString(
            String(InitConst::MYBIRTHDAY_SETTING == 0 ? "yyyy-MM-dd" : "MM-dd"), date);
    // Taken after the birthday settings are changed, so the current snapshot holds the new value.
    MypageDataManager::SetMyInfo(true);
    // The wait is started before SetCommonPopupInstance, which links the manager to the wait shown
    // at that moment.
    AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
    auto* manager = new MypageDataManager();
    manager->SetCommonPopupInstance(this);
    // Must come after the new values are set, since the present value is recorded as the one to
    // replace, and before the send, since a refused send runs the put-backs at once.
    // MYBIRTHDAY_PROFILE is not listed because EndUpdate restores it with the other profile
    // values.
    manager->PutBackOnFailure(InitConst::MYBIRTHDAY, __savedBirthday);
    manager->PutBackOnFailure(InitConst::MYBIRTHDAY_TICK, __savedBirthdayTick);
    // The manager may already have deleted itself when this returns, so it must not be used
    // afterwards.
    manager->SetValueUpdateUserProfile(InitConst::MYNAME, InitConst::MYSTATUS_MESSAGE, InitConst::MYBIRTHDAY_PROFILE,
                                       InitConst::MYEMAIL, InitConst::MYNORWEND_ACCOUNT);
}

// Shows no message, but redraws the rows because a failed update may have put settings back.
void MypageView::OnUnwaitedEnd() {
    ReloadList();
    Draw();
    Show();
}

void MypageView::OnCallBack(bool failed, bool) {
    // The waiting animation is stopped before either message is started.
    AnimationPopupStop_Setting(false);
    if (failed) WriteFailureMessage("IDS_MYPAGE_UPDATE_FAIL", MESSAGE_MS);
    else MessagePopupView_Start(false, Text("IDS_MYPAGE_UPDATE_SUCCESS"), MESSAGE_MS);
}

// The list is reloaded here and not in OnCallBack, so the new or restored birthday appears once
// the message has closed.
void MypageView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MessagePopupView_Stop(false);
    ReloadList();
    Draw();
    Show();
}
