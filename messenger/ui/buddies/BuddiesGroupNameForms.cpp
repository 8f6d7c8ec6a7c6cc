#include "BuddiesGroupNameForms.h"

#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "GroupManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

String BuddiesCreateGroup::CreateGroupName;
String BuddiesRenameGroup::RenameGroupName;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }
}  // namespace

BuddiesGroupNameForm::~BuddiesGroupNameForm() {
    if (__bTimer) __timer.Cancel();
    delete __pNotice;
}

bool BuddiesGroupNameForm::Initialize() {
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    SetName(String(FormName()));
    SetOrientationType();
    return true;
}

result BuddiesGroupNameForm::OnTerminating() {
    if (__bTimer) __timer.Cancel();
    delete __pNotice;
    __pNotice = nullptr;
    return E_SUCCESS;
}

void BuddiesGroupNameForm::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    SetOrientationType();
    RequestRedraw(true);
}

void BuddiesGroupNameForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // In landscape the header's room goes to the field and its buttons,
    // above the keypad.
    const bool landscape =
        status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    if (GetHeader() && IsActionBarVisible(FORM_ACTION_BAR_HEADER) == landscape)
        SetActionBarsVisible(FORM_ACTION_BAR_HEADER, !landscape);
    const Rectangle area = GetClientRect();
    if (__pBackground) __pBackground->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (__pPanel) __pPanel->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (__pField) __pField->SetBounds(Rectangle(5, landscape ? 10 : 50, area.width - 10, 60));
    __keypadButtons.Place();
    Draw();
}

void BuddiesGroupNameForm::BuildField(const String& text, const String& guide) {
    const Rectangle area = GetClientRect();
    __pBackground = new Label();
    __pBackground->Construct(Rectangle(0, 0, area.width, area.height), String());
    __pBackground->SetBackgroundColor(Color(44, 115, 147));
    AddControl(*__pBackground);
    __pPanel = new ScrollPanel();
    __pPanel->Construct(Rectangle(0, 0, area.width, area.height));
    AddControl(*__pPanel);
    __pField = new EditField();
    __pField->Construct(Rectangle(5, 50, area.width - 10, 60), EDIT_FIELD_STYLE_NORMAL_SMALL, INPUT_STYLE_OVERLAY, false,
                        NAME_LIMIT, GROUP_STYLE_SINGLE);
    __pField->SetName(String("IDC_GROUP_NAME"));
    __pField->SetClearButtonEnabled(true);
    if (!guide.IsEmpty()) __pField->SetGuideText(guide);
    if (!text.IsEmpty()) __pField->SetText(text);
    __pField->SetOverlayKeypadCommandButtonVisible(false);
    __pField->AddTextEventListener(*this);
    __pPanel->AddControl(*__pField);
    __keypadButtons.Attach(*this, *__pPanel, *__pField, "IDC_KEYPAD_");
    __pField->ShowKeypad();
}

void BuddiesGroupNameForm::SetSaveEnabled(bool enabled) {
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, enabled);
}

bool BuddiesGroupNameForm::RemoveCommas(String& name) {
    int at = -1;
    if (name.IndexOf(String(","), 0, at) != E_SUCCESS) return false;
    ConfirmPopup(Text("IDS_PARLO_POP_COMMAS_WILL_BE_DELETED_AUTOMATICALLY"));
    String kept;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] != L',') kept.Append(name[i]);
    name = kept;
    if (__pField) __pField->SetText(name);
    if (name.IsEmpty()) SetSaveEnabled(false);
    Draw();
    return true;
}

void BuddiesGroupNameForm::ConfirmPopup(const String& text) {
    delete __pNotice;
    __notice = text;
    __pNotice = new Popup();
    __pNotice->Construct(false, Qel::Graphics::Dimension(448, 130));
    const Rectangle inner = __pNotice->GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(0, 0, inner.width, inner.height), text);
    label->SetName(String("IDC_GROUP_NOTICE"));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    __pNotice->AddControl(*label);
    Draw();
    __pNotice->SetShowState(true);
    __pNotice->Show();
    // The notice closes by itself; the screen stays live meanwhile.
    if (!__bTimer) __bTimer = __timer.Construct(*this) == E_SUCCESS;
    if (__bTimer) {
        __timer.Cancel();
        __timer.Start(NOTICE_MS);
    }
}

void BuddiesGroupNameForm::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__pNotice) __pNotice->SetShowState(false);
    Draw();
}

bool BuddiesGroupNameForm::NoticeShown() const { return __pNotice != nullptr && __pNotice->GetShowState(); }

// ---- creating ----

result BuddiesCreateGroup::OnInitializing() {
    SetHeaderStyle(HEADER_CREATE_GROUP, String());
    SetFooterStyle(12);
    SetSaveEnabled(false);
    CreateGroupName.Clear();
    Qel::Base::Collection::ArrayList groups(Qel::Base::Collection::ElementOwnership::Owned);
    groups.Construct(10);
    GroupManager::GetAllGroupName(groups);
    for (int i = 0; i < groups.GetCount(); ++i)
        if (auto* group = dynamic_cast<GroupInfoBean*>(groups.GetAt(i))) __existing.push_back(group->name);
    groups.RemoveAll(true);
    BuildField(String(), Text("IDS_BUDDY_GROUP_NAME"));
    return E_SUCCESS;
}

void BuddiesCreateGroup::OnTextValueChanged(const Qel::Ui::Control&) {
    const int length = __pField ? __pField->GetTextLength() : 0;
    const bool ok = length >= 1 && length <= NAME_LIMIT;
    SetSaveEnabled(ok);
    if (ok) CreateGroupName = __pField->GetText();
    RequestRedraw(true);
}

void BuddiesCreateGroup::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_SAVE && !RemoveCommas(CreateGroupName)) {
        bool taken = false;
        for (const String& name : __existing) taken = taken || name == CreateGroupName;
        if (taken) {
            ConfirmPopup(Text("IDS_BUDDY_GROUP_NAME_ALREADY"));
        } else {
            if (DbManager* db = Store()) db->AddGroup(CreateGroupName);
            Pop(nullptr);
        }
    } else if (actionId == ACTION_CANCEL) {
        Pop(nullptr);
    }
    BuddiesBase::OnActionPerformed(source, actionId);
}

// ---- renaming ----

result BuddiesRenameGroup::OnInitializing() {
    SetHeaderStyle(HEADER_RENAME_GROUP, String());
    SetFooterStyle(13);
    SetSaveEnabled(true);
    RenameGroupName.Clear();
    BuildField(__name, String());
    return E_SUCCESS;
}

void BuddiesRenameGroup::OnTextValueChanged(const Qel::Ui::Control&) {
    const bool empty = __pField == nullptr || __pField->GetTextLength() == 0;
    __bEdited = !empty;
    if (!empty) RenameGroupName = __pField->GetText();
    SetSaveEnabled(!empty);
    RequestRedraw(true);
}

void BuddiesRenameGroup::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_RENAME) {
        if (!__bEdited) RenameGroupName = __name;
        if (!RemoveCommas(RenameGroupName)) {
            // Another group's name is allowed here; the default-group flag goes.
            if (DbManager* db = Store()) db->RenameGroup(__nGroupNo, RenameGroupName);
            Pop(nullptr);
        }
    } else if (actionId == ACTION_CANCEL) {
        Pop(nullptr);
    }
    BuddiesBase::OnActionPerformed(source, actionId);
}
