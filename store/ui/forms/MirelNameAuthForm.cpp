/*
 * Builds the form from a scroll panel of labels and four edit fields plus a footer button, then
 * runs one request and its answer. Confirm in the footer leads from HandleButtonAction to
 * SendNameAuthRequest; the answer comes back through FillForm or FillFormError, which update the
 * configuration and end in Close with the value the caller reads. The fields_ array links the
 * steps, so its index order must stay the same where the fields are built, checked and sent. The
 * processing display is turned on before sending and off again on whichever path ends the request.
 */
#include "forms/MirelNameAuthForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlNameAuthSetting.h"
#include "response/CMirelRespXmlNameAuthSetting.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The one error code that FillFormError tells apart from other refusals.
constexpr int ERROR_TOO_YOUNG = 7281;

// Gives null while there is no CMirelUtil instance, so callers check the result before using it.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelNameAuthForm::MirelNameAuthForm()
{
    SetName(MIString("MirelNameAuthForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_REAL_NAME_VERIFICATION"));
}

// Lays the controls out from top to bottom with y as the running position: name label at 12, last
// name at 54, first name at 168, number label at 312, both number fields at 354 and the notice at
// 498. A new or taller row must move y by its own height plus the gap, or the rows below overlap
// it.
MIResult MirelNameAuthForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int w = ClientRect().width;
    int y = 12;
    // Reads y by reference, so the label lands at the position current at the call; the caller
    // moves y afterwards. The label is deleted here only when a step failed before the panel took
    // it.
    auto addLabel = [&](const MIString& text, int height) {
        auto* label = new Label();
        result r = label->Construct(Rectangle(0, y, w - 24, height), text);
        if (!IsFailed(r)) r = label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        label->SetTextColor(Qel::Graphics::Color::COLOR_WHITE);
        if (!IsFailed(r)) r = scroll_->AddControl(*label);
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
        }
        return r;
    };
    // The index selects both the control name and the slot in fields_. A null titleId builds the
    // field without a title, as the two number fields need.
    auto addField = [&](int index, const Rectangle& bounds, EditFieldStyle style, const char* titleId, int limit) {
        auto* field = new EditField();
        const char* names[4] = {"IDC_LAST_NAME", "IDC_FIRST_NAME", "IDC_ID_NUMBER_FRONT", "IDC_ID_NUMBER_BACK"};
        field->SetName(MIString(names[index]));
        result r = field->Construct(bounds, style, INPUT_STYLE_OVERLAY, titleId != nullptr, limit);
        if (!IsFailed(r)) {
            if (titleId != nullptr) field->SetTitleText(MirelViewUtil::LocalizedString(titleId));
            field->AddActionEventListener(*this);
            // The ids 4013 and 4014 come back through HandleButtonAction: the first only closes
            // the keypad, the second also leaves the form.
            r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                     MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"), 4013);
        }
        if (!IsFailed(r))
            r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                     MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), 4014);
        if (!IsFailed(r)) r = scroll_->AddControl(*field);
        if (IsFailed(r)) {
            delete field;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        // The slot is filled only after every step succeeded, so a non-null entry is a field that
        // is already in the panel.
        fields_[index] = field;
        return E_SUCCESS;
    };
    MIREL_VIEW_TRY(addLabel(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NAME"), 30));
    y += 12 + 30;
    MIREL_VIEW_TRY(addField(0, Rectangle(12, y, w - 24, 102), EDIT_FIELD_STYLE_NORMAL, "IDS_DELMA_BODY_LAST_NAME", 30));
    fields_[0]->SetLowerCaseModeEnabled(true);
    y += 12 + 102;
    MIREL_VIEW_TRY(addField(1, Rectangle(12, y, w - 24, 102), EDIT_FIELD_STYLE_NORMAL, "IDS_DELMA_BODY_FIRST_NAME", 30));
    fields_[1]->SetLowerCaseModeEnabled(true);
    y += 42 + 102;
    MIREL_VIEW_TRY(addLabel(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_RESIDENT_REGISTRATION_NUMBER"), 30));
    y += 12 + 30;
    // The two parts share one row and take 6 and 7 characters. With w = 480 the first spans 12 to
    // 228 and the second 252 to 468, which leaves a gap of 24.
    MIREL_VIEW_TRY(addField(2, Rectangle(12, y, w / 2 - 24, 102), EDIT_FIELD_STYLE_PASSWORD_NUMBER, nullptr, 6));
    MIREL_VIEW_TRY(addField(3, Rectangle(w / 2 + 12, y, w / 2 - 24, 102), EDIT_FIELD_STYLE_PASSWORD_NUMBER, nullptr, 7));
    y += 42 + 102;
    MIString notice = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_VERIFY_YOUR_REAL_NAME_TO_DOWNLOAD_CONTENT");
    notice.Append(". ");
    notice.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION_REQUIRED_FOR_VERIFICATION_PURPOSES_ONLY"));
    // One line of text is the starting value, because the result of the measuring call below is
    // not checked.
    int height = 30;
    MirelViewUtil::GetTextHeight(w - 24, 30, notice, height);
    MIREL_VIEW_TRY(addLabel(notice, height));
    contentBottom_ = y + 12 + height;
    return E_SUCCESS;
}

MIResult MirelNameAuthForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(4091));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"));
    return footer->AddItem(item);
}

// The return value is set before the form is removed, so that it is in place when the form goes.
// Without a view manager neither happens and the form only logs.
void MirelNameAuthForm::Close(int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[Mirel] MirelViewManager is null - MirelNameAuthForm::OnFormBackRequested()");
        return;
    }
    SetReturnValue(value);
    manager->RemoveForm(false);
}

void MirelNameAuthForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    switch (actionId) {
    case 4091: {
        if (manager == nullptr) return;
        // Existence is checked for all four fields before any is read, since a layout that stopped
        // halfway leaves null slots.
        for (EditField* field : fields_)
            if (field == nullptr) return;
        for (EditField* field : fields_) {
            // The first empty field ends the attempt, so one message box opens however many fields
            // are empty, and nothing is sent.
            if (field->GetTextLength() == 0) {
                manager->OpenErrorMessageBox(0xFF28, MIString());
                return;
            }
        }
        result r = SendNameAuthRequest();
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return;
    }
    case 4013:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        return;
    case 4014:
        // The keypad is closed while the form still exists; Close may remove the form.
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Close(7064);
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelNameAuthForm::OnFormBackRequested(Form&) { Close(7064); }

// Joins the number parts without a separator, 6 and 7 characters giving 13. Note the order of the
// slots: the last name is in 0 and the first name in 1.
MIResult MirelNameAuthForm::SendNameAuthRequest()
{
    for (EditField* field : fields_) MIREL_VIEW_REQUIRE(field);
    String first = fields_[1]->GetText(), last = fields_[0]->GetText(), ssn = fields_[2]->GetText();
    ssn.Append(fields_[3]->GetText());
    CMirelReqXmlNameAuthSetting request;
    request.SetFunctionId(EMirelXmlFunction_nameAuthSetting);
    request.SetFirstName(first);
    request.SetLastName(last);
    request.SetSsn(ssn);
    request.SetSecureConnection(true);
    // Turned on before sending and turned off below only if sending fails; after a successful
    // send, FillForm or FillFormError turns it off.
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    // The registration number is not kept once the request is built.
    fields_[2]->SetText(String());
    // The clearing does not depend on the result: after a failed send the names remain, but the
    // number has to be typed again before Confirm gets past the empty-field check.
    fields_[3]->SetText(String());
    ssn = String();
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

// The cast yields null for a null response as well as for one of another type. Both checks come
// before the first write, so a failure leaves the configuration as it was.
MIResult MirelNameAuthForm::FillNameAuthForm(CMirelRespXmlBase* response)
{
    auto* reply = dynamic_cast<CMirelRespXmlNameAuthSetting*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(reply);
    MIREL_VIEW_REQUIRE(config);
    config->SetNameAuth(true);
    config->SetRealAge(reply->GetRealAge());
    return E_SUCCESS;
}

MIResult MirelNameAuthForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_nameAuthSetting)
        return MirelScrollableDetailFormBase::FillForm(response);
    // Checked before anything changes, because Close can do nothing without the manager and the
    // form would stay open after the result had been stored.
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    SetShowProcessing(false);
    // If the answer cannot be stored, the form stays open with the processing display already off,
    // so the user can try again.
    MIREL_VIEW_TRY(FillNameAuthForm(response));
    Close(MIREL_RETURN_DEFAULT);
    return E_SUCCESS;
}

// A refusal is a handled outcome, hence the success result. The name verification flag is reset
// while the stored real age is left alone; error 7281 closes with 7066, any other code with 7065.
MIResult MirelNameAuthForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_nameAuthSetting)
        return MirelScrollableDetailFormBase::FillFormError(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    SetShowProcessing(false);
    config->SetNameAuth(false);
    Close(response->GetErrorCode() == ERROR_TOO_YOUNG ? 7066 : 7065);
    return E_SUCCESS;
}
