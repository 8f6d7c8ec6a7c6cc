/*
 * Edits either the own name or the status message in one field and sends the changed profile to
 * the server. SetTitleString must run before OnInitializing, because the title it stores also
 * decides the length limit, the first text and which InitConst value a save writes. A save goes
 * through a MypageDataManager, whose answer arrives in OnCallBack; that shows a message, and
 * OnTimerExpired then closes the form or leaves it open. Place fits the field and keypad buttons
 * to the orientation, at the start and at each turn.
 */
#include "SettingInputEditForm.h"

#include "InitConst.h"
#include "MypageDataManager.h"
#include "ParloTaskManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
bool Landscape(int o) { return o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE; }
}  // namespace

SettingInputEditForm::~SettingInputEditForm() {
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    // Only the manager joined in OnInitializing knows this form; if that never ran, __pTaskManager
    // is null and nothing is removed.
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

// The kind is kept only as its title text. An id other than the two leaves the earlier title in
// place.
void SettingInputEditForm::SetTitleString(int kindId) {
    if (kindId == KIND_NAME) __kindText = Text("IDS_COMMON_NAME");
    else if (kindId == KIND_STATUS) __kindText = Text("IDS_MYPAGE_STATUSMESSAGE");
}

// Compares with the string table as it is now, so the answer holds only while the table gives the
// text it gave to SetTitleString, and while the two titles differ.
bool SettingInputEditForm::IsStatus() const { return __kindText == Text("IDS_MYPAGE_STATUSMESSAGE"); }

bool SettingInputEditForm::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingInputEditForm"));
    SetOrientationType();
    return true;
}

result SettingInputEditForm::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, __kindText);
    SetFooterStyle(FOOTER_TWO_SAVE, Text("IDS_COMMON_SAVE"), Text("IDS_COMMON_SK_CANCEL"), true);
    SetBackgroundColor(Qel::Graphics::Color(44, 115, 147));
    SetNomalKeypad();
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

void SettingInputEditForm::SetNomalKeypad() {
    bool status = IsStatus();
    __pEdit = new EditField();
    __pEdit->Construct(Rectangle(20, 40, GetClientRect().width - 40, 90), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY,
                       false, status ? STATUS_LIMIT : NAME_LIMIT);
    __pEdit->SetName(String("IDC_EDIT"));
    __pEdit->SetClearButtonEnabled(true);
    if (!status) {
        __pEdit->InsertTextAtCursorPosition(InitConst::MYNAME);
    } else if (InitConst::MYSTATUS_MESSAGE != InitConst::NOTFOUND && !InitConst::MYSTATUS_MESSAGE.IsEmpty()) {
        __pEdit->InsertTextAtCursorPosition(InitConst::MYSTATUS_MESSAGE);
    } else {
        __pEdit->SetGuideText(Text("IDS_MYPAGE_STATUSMESSAGE"));
    }
    // Added after the first text went in, so filling the field does not reach OnTextValueChanged.
    __pEdit->AddTextEventListener(*this);
    __pEdit->AddActionEventListener(*this);
    __pEdit->SetOverlayKeypadCommandButtonVisible(false);
    AddControl(*__pEdit);
    // Attached before Place, which sets the position of these buttons together with that of the
    // field.
    __keypadButtons.Attach(*this, *this, *__pEdit, "IDC_KEYPAD_");
    Place();
    __pEdit->ShowKeypad();
}

// The header is switched only when its state does not fit: visible in landscape compares true with
// true and hides it, hidden in portrait compares false with false and shows it, and the other two
// cases leave it alone.
void SettingInputEditForm::Place() {
    bool land = Landscape(__nOrientation);
    // The header's room goes to the field (hiding the bar alone left the
    // field below it, under the keypad).
    if (GetHeader() && IsActionBarVisible(Qel::Ui::Controls::FORM_ACTION_BAR_HEADER) == land)
        SetActionBarsVisible(Qel::Ui::Controls::FORM_ACTION_BAR_HEADER, !land);
    // A margin of 20 on both sides: a client width of 480 gives a field 440 wide. The field can
    // still be null if a turn comes before OnInitializing.
    if (__pEdit) __pEdit->SetBounds(Rectangle(20, land ? 10 : 40, GetClientRect().width - 40, 90));
    __keypadButtons.Place();
}

void SettingInputEditForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    __nOrientation = status;
    Place();
    Draw();
    Show();
}

void SettingInputEditForm::OnTextValueChanged(const Qel::Ui::Control&) {
    Footer* footer = GetFooter();
    if (__pEdit == nullptr || footer == nullptr) return;
    bool empty = __pEdit->GetTextLength() == 0;
    // An empty status may be saved, an empty name may not, so footer item 0 is disabled only for
    // the name.
    if (IsStatus()) {
        footer->SetItemEnabled(0, true);
        // A field that opened with a status text was given no guide text, so it is set once the
        // text has been deleted.
        if (empty) __pEdit->SetGuideText(Text("IDS_MYPAGE_STATUSMESSAGE"));
    } else {
        footer->SetItemEnabled(0, !empty);
    }
    footer->RequestRedraw(true);
}

void SettingInputEditForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_SAVE && __pEdit) {
        String text = __pEdit->GetText();
        MypageDataManager::SetMyInfo(false);   // the values a failure puts back
        // Typed names and status texts go to the request as they are; the
        // request composer escapes them.
        if (IsStatus()) InitConst::MYSTATUS_MESSAGE = text;
        else InitConst::MYNAME = text;
        // The call with true has to follow the change and the one with false has to precede it, or
        // both would see the same values.
        MypageDataManager::SetMyInfo(true);
        AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
        auto* manager = new MypageDataManager();
        // The form is handed over after its wait popup has started and before the request goes, so
        // the answer finds a form that is waiting.
        manager->SetCommonPopupInstance(this);
        manager->SetValueUpdateUserProfile(InitConst::MYNAME, InitConst::MYSTATUS_MESSAGE, InitConst::MYBIRTHDAY_PROFILE,
                                           InitConst::MYEMAIL, InitConst::MYNORWEND_ACCOUNT);
    }
    // Cancel is passed on as Back, so the base class handles both in the same way; other actions,
    // Save included, go through unchanged.
    SettingBase::OnActionPerformed(source, actionId == ACTION_CANCEL ? ACTION_BACK : actionId);
}

void SettingInputEditForm::OnCallBack(bool failed, bool) {
    AnimationPopupStop_Setting(false);
    Draw();
    Show();
    // Stored for OnTimerExpired, which gets no result of its own and must tell the two messages
    // apart.
    __bLastFailed = failed;
    if (failed) WriteFailureMessage("IDS_MYPAGE_UPDATE_FAIL", 1500);
    else MessagePopupView_Start(false, Text("IDS_MYPAGE_UPDATE_SUCCESS"), 1500);
}

void SettingInputEditForm::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    // After a failure only the message goes, and the typed text stays for another try.
    if (__bLastFailed) {
        MessagePopupView_Stop(true);
        return;
    }
    MessagePopupView_Stop(false);
    Pop();
}
