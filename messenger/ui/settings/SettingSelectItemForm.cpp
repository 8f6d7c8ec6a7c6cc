/*
 * Shows a radio list for one of two settings, the visibility of the phone number or of the
 * birthday, and sends a choice as soon as it is tapped. The form supplies the list's rows itself,
 * and __nMode decides their texts and the checked one, so SetTitleString must run before
 * OnInitializing. SaveItem writes the choice to InitConst at once and gives the old values to a
 * MypageDataManager to put back on failure. The reply comes to OnCallBack, whose message ends in
 * OnTimerExpired, which closes the form.
 */
#include "SettingSelectItemForm.h"

#include <vector>

#include "InitConst.h"
#include "MypageDataManager.h"
#include "ParloTaskManager.h"
#include "QMRSystemUtil.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {
// The position is the value stored in SHOW_PHONENUMBER, 0 for on and 1 for off, so the order must
// not change.
const char* const kPhoneKeys[2] = {"IDS_COMMON_ON", "IDS_COMMON_OFF"};
// Here too the position is the stored value: GetDateTimeServerFormet tests MYBIRTHDAY_SETTING for
// 1, month and day only, and 2, not shown.
const char* const kBirthdayKeys[3] = {"IDS_SETTINGS_BIRTHDAY_OPENALL", "IDS_SETTINGS_BIRTHDAY_OPEN_MON_DAY",
                                      "IDS_SETTINGS_BIRTHDAY_NOTOPEN"};
constexpr int ROW_HEIGHT = 112;
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

// Empty parts are kept, and there is at least one part: "05-17" gives two, "05--17" three with an
// empty one in the middle, and an empty text a single empty part.
std::vector<String> Split(const String& text, char16_t separator) {
    std::vector<String> parts(1);
    for (char16_t c : text.ToStdString()) {
        if (c == separator) parts.emplace_back();
        else parts.back().Append(static_cast<mchar>(c));
    }
    return parts;
}
}  // namespace

// Remembers the birthday setting as the form found it; SaveItem compares the choice with it to see
// whether anything has to be sent.
SettingSelectItemForm::SettingSelectItemForm()
    : __nOpenBirthday(InitConst::MYBIRTHDAY_SETTING) {}

SettingSelectItemForm::~SettingSelectItemForm() {
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

// An unknown mode changes neither title nor mode, so the two stay in step.
void SettingSelectItemForm::SetTitleString(int mode) {
    if (mode == MODE_PHONE_NUMBER) __title = Text("IDS_MYPAGE_SHOWPHONENUMBER");
    else if (mode == MODE_BIRTHDAY) __title = Text("IDS_MYPAGE_SHOW_BIRTHDAY");
    else return;
    __nMode = mode;
}

bool SettingSelectItemForm::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingSelectItemForm"));
    SetOrientationType();
    return true;
}

result SettingSelectItemForm::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, __title);
    SetFooterStyle(FOOTER_BACK, String(), String());
    __pList = new GroupedListView();
    // The size is a placeholder, as is that of the help label; Place sets the real bounds once
    // both exist.
    __pList->Construct(Rectangle(0, 0, 10, 10), GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    __pList->SetName(String("IDC_SELECT_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddGroupedListViewItemEventListener(*this);
    AddControl(*__pList);
    if (__nMode == MODE_PHONE_NUMBER || __nMode == MODE_BIRTHDAY) {
        __pHelp = new Label();
        __pHelp->Construct(Rectangle(0, 0, 10, 10), Text(__nMode == MODE_PHONE_NUMBER ? "IDS_MYPAGE_SHOWPHONENUMBER_HELPTEXT"
                                                                                     : "IDS_PROFILE_BIRTHDAY_INFORMATION"));
        __pHelp->SetName(String("IDC_SELECT_HELP"));
        AddControl(*__pHelp);
    }
    Place();
    __pList->UpdateList();
    // Rows are marked after UpdateList, and each is set or cleared, so only the one equal to the
    // stored value ends up checked.
    for (int i = 0; i < GetItemCount(0); ++i) __pList->SetItemChecked(0, i, i == Current());
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

// The help text gets a strip at the bottom and the list the rest. In portrait a client height of
// 800 gives a list 600 high with the help from 600 down; in landscape a height of 480 gives 380
// and 100. Either control may still be null when a turn comes early.
void SettingSelectItemForm::Place() {
    Rectangle area = GetClientRect();
    bool land = __nOrientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ||
                __nOrientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    int help = land ? 100 : 200;
    if (__pList) __pList->SetBounds(Rectangle(0, 0, area.width, area.height - help));
    if (__pHelp) __pHelp->SetBounds(Rectangle(16, area.height - help, area.width - 32, help));
}

void SettingSelectItemForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    __nOrientation = status;
    Place();
    if (__pList) __pList->UpdateList();
    Draw();
    Show();
}

int SettingSelectItemForm::Current() const {
    return __nMode == MODE_PHONE_NUMBER ? InitConst::SHOW_PHONENUMBER : InitConst::MYBIRTHDAY_SETTING;
}

// An index outside the table of the mode gives an empty text instead of a read past its end.
String SettingSelectItemForm::GetContentText(int index) const {
    if (__nMode == MODE_PHONE_NUMBER) return index >= 0 && index < 2 ? Text(kPhoneKeys[index]) : String();
    return index >= 0 && index < 3 ? Text(kBirthdayKeys[index]) : String();
}

GroupItem* SettingSelectItemForm::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    // Height 0 keeps the group's own row from taking up room above the choices.
    item->Construct(Qel::Graphics::Dimension(itemWidth, 0));
    return item;
}

bool SettingSelectItemForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

ListItemBase* SettingSelectItemForm::CreateItem(int, int itemIndex, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_RADIO);
    // Dark on the light rows; white only while pressed.
    const Qel::Graphics::Color dark(0, 0, 0), white(255, 255, 255);
    // The text starts at 20 and is 120 narrower than the row, which leaves 100 free on the right:
    // in a row 480 wide it ends at 380.
    item->AddElement(Rectangle(20, 0, itemWidth - 120, ROW_HEIGHT), 821, GetContentText(itemIndex), 36, dark, white,
                     dark);
    return item;
}

bool SettingSelectItemForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SettingSelectItemForm::OnGroupedListViewItemStateChanged(GroupedListView& list, int, int itemIndex, int,
                                                              ListItemStatus) {
    // The status that comes with the event is ignored and the marks are written anew, so the
    // tapped row ends up checked even if the tap had just cleared it.
    for (int i = 0; i < GetItemCount(0); ++i) list.SetItemChecked(0, i, i == itemIndex);
    SaveItem(itemIndex);
    Draw();
    Show();
}

void SettingSelectItemForm::SetPhoneNumberChoice(int index) {
    if (index < 0 || index > 1) return;
    InitConst::SHOW_PHONENUMBER = index;
    // The string table key is stored, not the translated text.
    InitConst::SHOW_PHONENUMBER_TEXT = String(kPhoneKeys[index]);
}

void SettingSelectItemForm::SaveItem(int index) {
    if (__nMode == MODE_PHONE_NUMBER) {
        if (index < 0 || index > 1) return;
        // Both old values must be read before SetPhoneNumberChoice overwrites them.
        const int before = InitConst::SHOW_PHONENUMBER;
        const String beforeText = InitConst::SHOW_PHONENUMBER_TEXT;
        SetPhoneNumberChoice(index);
        AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
        auto* manager = new MypageDataManager();
        manager->SetCommonPopupInstance(this);
        // Registered before the request goes, so a failure can restore the number and its text
        // together.
        manager->PutBackOnFailure(InitConst::SHOW_PHONENUMBER, before);
        manager->PutBackOnFailure(InitConst::SHOW_PHONENUMBER_TEXT, beforeText);
        // The flag runs opposite to showing the number: choice 0, on, sends false and choice 1,
        // off, sends true.
        manager->SetUserPrivacy(InitConst::SHOW_PHONENUMBER != 0);
        return;
    }
    if (index < 0 || index > 2) return;
    const int before = InitConst::MYBIRTHDAY_SETTING;
    const String beforeText = InitConst::MYBIRTHDAY_SETTING_TEXT;
    // Must be written before GetDateTimeServerFormet is called below, as that reads the setting to
    // choose the form of the date.
    InitConst::MYBIRTHDAY_SETTING = index;
    InitConst::MYBIRTHDAY_SETTING_TEXT = String(kBirthdayKeys[index]);
    if (index == __nOpenBirthday) return;   // unchanged: nothing is sent
    MypageDataManager::SetMyInfo(false);     // the values a failure puts back
    // Has to stand between the two SetMyInfo calls, so that the first still sees the old birthday
    // and the second the new one.
    InitConst::MYBIRTHDAY_PROFILE = GetDateTimeServerFormet(InitConst::MYBIRTHDAY);
    MypageDataManager::SetMyInfo(true);
    AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
    auto* manager = new MypageDataManager();
    manager->SetCommonPopupInstance(this);
    manager->PutBackOnFailure(InitConst::MYBIRTHDAY_SETTING, before);
    manager->PutBackOnFailure(InitConst::MYBIRTHDAY_SETTING_TEXT, beforeText);
    manager->SetValueUpdateUserProfile(InitConst::MYNAME, InitConst::MYSTATUS_MESSAGE, InitConst::MYBIRTHDAY_PROFILE,
                                       InitConst::MYEMAIL, InitConst::MYNORWEND_ACCOUNT);
}

// Brings a date written in the phone's format into the server's order. With "dd MMM. yyyy",
// "17-05-1990" splits into 17, 05 and 1990; setting 0 then gives "1990-05-17", setting 1 "05-17",
// and setting 2 the fixed "0000-12-31" whatever the date is. A format not named below is read as
// year, month, day.
String SettingSelectItemForm::GetDateTimeServerFormet(const String& date) {
    std::vector<String> parts = Split(date, u'-');
    // Guarantees three parts for the indexing below. Missing ones are empty, so "1990" with
    // setting 0 becomes "1990--" in the default order.
    parts.resize(std::max<size_t>(parts.size(), 3));
    String format;
    Qel::System::SettingInfo::GetValue(String("DateFormat"), format);
    std::string f = format.ToUtf8();
    String year = parts[0], month = parts[1], day = parts[2];
    if (f == "dd MMM. yyyy") year = parts[2], month = parts[1], day = parts[0];
    else if (f == "MMM. dd yyyy") year = parts[2], month = parts[0], day = parts[1];
    else if (f == "yyyy dd MMM.") year = parts[0], month = parts[2], day = parts[1];
    if (InitConst::MYBIRTHDAY_SETTING == 2) return String("0000-12-31");
    if (InitConst::MYBIRTHDAY_SETTING == 1) return month + String("-") + day;
    return year + String("-") + month + String("-") + day;
}

// Success and failure each show a message, and OnTimerExpired closes the form after either.
void SettingSelectItemForm::OnCallBack(bool failed, bool) {
    AnimationPopupStop_Setting(true);
    if (!failed) {
        MessagePopupView_Start(false, Text("IDS_MYPAGE_UPDATE_SUCCESS"), 1500);
        return;
    }
    // A refusal put the setting back; one whose outcome is not known stays
    // as chosen until the server's own is read back.
    WriteFailureMessage("IDS_MYPAGE_UPDATE_FAIL", 1500);
}

void SettingSelectItemForm::OnUnwaitedEnd() {
    // The old value may have been put back by now, so the marks are taken from Current() again and
    // not from the last tap. The list is null if OnInitializing has not run.
    for (int i = 0; __pList && i < GetItemCount(0); ++i) __pList->SetItemChecked(0, i, i == Current());
    Draw();
    Show();
}

void SettingSelectItemForm::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MessagePopupView_Stop(false);
    Pop();
}
