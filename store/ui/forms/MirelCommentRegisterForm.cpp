#include "forms/MirelCommentRegisterForm.h"

#include <memory>

#include "protocol/CMirelReqXmlCommentDetail.h"
#include "protocol/CMirelReqXmlCommentModify.h"
#include "protocol/CMirelReqXmlCommentRegister.h"
#include "protocol/CMirelReqXmlRatingAuthority.h"
#include "response/CMirelRespXmlCommentDetail.h"
#include "response/CMirelRespXmlRatingAuthority.h"
#include "util/MirelViewUtil.h"
#include "widget/MirelEntryField.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelRatingPicker.h"

#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ERROR_RATE_AND_WRITE = 0xFF19;
constexpr int ERROR_WRITE = 0xFF18;

void CloseWithReload()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(true);
}

}  // namespace

MirelCommentRegisterForm::MirelCommentRegisterForm()
{
    SetName(MIString("MirelCommentRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_ADD_COMMENT"));
}

MIResult MirelCommentRegisterForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_SAVE));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SAVE"));
    return footer->AddItem(item);
}

MIResult MirelCommentRegisterForm::SendRatingAuthorityRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    CMirelReqXmlRatingAuthority request;
    request.SetFunctionId(EMirelXmlFunction_ratingAuthority);
    request.SetProductId(productId);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCommentRegisterForm::KeepRatingAuthority(CMirelRespXmlBase* response)
{
    auto* answer = dynamic_cast<CMirelRespXmlRatingAuthority*>(response);
    MIREL_VIEW_REQUIRE(answer);
    auto* copy = new (std::nothrow) CMirelRespXmlRatingAuthority(*answer);
    MIREL_VIEW_REQUIRE(copy);
    KeepResponse(copy);
    ratingAllowed_ = answer->GetAuthorityRating() == CMirelRespXmlRatingAuthority::EMirelRespRatingAuthority_Rate;
    return E_SUCCESS;
}

MIResult MirelCommentRegisterForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_ratingAuthority:
        MIREL_VIEW_TRY(KeepRatingAuthority(response));
        grantedRating_ = static_cast<CMirelRespXmlRatingAuthority*>(response)->GetRatingValue();
        return CreateEditArea();
    case EMirelXmlFunction_commentRegister: CloseWithReload(); return E_SUCCESS;
    default: return MirelScrollableDetailFormBase::FillForm(response);
    }
}

MIResult MirelCommentRegisterForm::CreateEditArea()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const Rectangle client = ClientRect();
    int y = 12;
    if (ratingAllowed_ && picker_ == nullptr) {
        auto* picker = new MirelRatingPicker();
        Rectangle bounds(66, 12, client.width - 132, 60);
        result r = picker->Construct(bounds);
        if (!IsFailed(r)) r = picker->BuildRatingLabel(grantedRating_ / 2);
        if (!IsFailed(r)) r = scroll_->AddControl(*picker);
        if (IsFailed(r)) {
            delete picker;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        picker_ = picker;
        y += picker->GetHeight() + 12;
    }
    if (editArea_ != nullptr) return E_SUCCESS;
    auto* field = new EditArea();
    field->SetName(MIString("IDC_COMMENT_TEXT"));
    result r = field->Construct(Rectangle(12, y, client.width - 24, client.height - 12 - y), INPUT_STYLE_OVERLAY,
                                MAX_LENGTH);
    if (!IsFailed(r)) {
        field->SetGuideText(String());
        field->AddKeypadEventListener(*this);
        field->AddActionEventListener(*this);
        r = MirelEntryField::SetKeypadCommands(*field, "IDS_DELMA_SK_SAVE", ACTION_KEYPAD_SAVE, "IDS_DELMA_SK3_HIDE",
                                               ACTION_KEYPAD_HIDE);
    }
    r = MirelEntryField::AddTo(*scroll_, field, r);
    if (IsFailed(r)) return r;
    editArea_ = field;
    return E_SUCCESS;
}

void MirelCommentRegisterForm::ValidateAndSave()
{
    if (editArea_ == nullptr || (ratingAllowed_ && picker_ == nullptr)) return;
    String text = editArea_->GetText();
    text.Trim();
    if (!text.IsEmpty() && (!ratingAllowed_ || picker_->Rating() >= 1)) {
        if (IsFailed(SendCommentSaveRequest())) MIREL_LOG("[MirelView] Failed to SendCommentSaveRequest");
        return;
    }
    if (MirelViewManager* manager = MirelViewManager::Existing())
        manager->OpenErrorMessageBox(ratingAllowed_ ? ERROR_RATE_AND_WRITE : ERROR_WRITE, String());
}

MIResult MirelCommentRegisterForm::SendSaving(CMirelReqBase& request)
{
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelCommentRegisterForm::SendCommentSaveRequest()
{
    MIREL_VIEW_REQUIRE(editArea_);
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    // Sent as typed: the request encoder escapes the value once.
    String comment = editArea_->GetText();
    if (comment.IsEmpty()) {
        MIREL_VIEW_FAILED(E_INVALID_ARG);
        return E_INVALID_ARG;
    }
    CMirelReqXmlCommentRegister request;
    request.SetFunctionId(EMirelXmlFunction_commentRegister);
    request.SetProductId(productId);
    request.SetComment(comment);
    request.SetRating(ratingAllowed_ && picker_ != nullptr ? picker_->Rating() * 2 : 0);
    return SendSaving(request);
}

void MirelCommentRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_SAVE: ValidateAndSave(); return;
    case ACTION_KEYPAD_SAVE:
        if (editArea_ != nullptr) editArea_->HideKeypad();
        ValidateAndSave();
        return;
    case ACTION_KEYPAD_HIDE:
        if (editArea_ != nullptr) editArea_->HideKeypad();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelCommentRegisterForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2000) ValidateAndSave();
    if (actionId == 2001)
        if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

// ---- editing an own comment ----

MirelCommentModifyForm::MirelCommentModifyForm()
{
    SetName(MIString("MirelCommentModifyForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_MODIFY_COMMENT"));
}

MIResult MirelCommentModifyForm::SendCommentDetailRequest()
{
    String productId, commentId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100017, commentId));
    CMirelReqXmlCommentDetail request;
    request.SetFunctionId(EMirelXmlFunction_commentDetail);
    request.SetProductId(productId);
    request.SetCommentId(commentId);
    return SendSaving(request);
}

MIResult MirelCommentModifyForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_ratingAuthority:
        SetShowProcessing(false);
        MIREL_VIEW_TRY(KeepRatingAuthority(response));
        return SendCommentDetailRequest();
    case EMirelXmlFunction_commentDetail: {
        SetShowProcessing(false);
        auto* detail = dynamic_cast<CMirelRespXmlCommentDetail*>(response);
        MIREL_VIEW_REQUIRE(detail);
        MIREL_VIEW_TRY(CreateEditArea());
        if (ratingAllowed_ && picker_ != nullptr) picker_->BuildRatingLabel(detail->GetRatingValue() / 2);
        MIREL_VIEW_REQUIRE(editArea_);
        editArea_->SetText(detail->GetProductComment());
        return Redraw();
    }
    case EMirelXmlFunction_commentModify: CloseWithReload(); return E_SUCCESS;
    default: return MirelCommentRegisterForm::FillForm(response);
    }
}

MIResult MirelCommentModifyForm::SendCommentSaveRequest()
{
    MIREL_VIEW_REQUIRE(editArea_);
    String productId, commentId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100017, commentId));
    // Sent as typed: the request encoder escapes the value once.
    String comment = editArea_->GetText();
    if (comment.IsEmpty()) {
        MIREL_VIEW_FAILED(E_INVALID_ARG);
        return E_INVALID_ARG;
    }
    String rating;
    if (ratingAllowed_ && picker_ != nullptr) rating = Qel::Base::Integer::ToString(picker_->Rating() * 2);
    CMirelReqXmlCommentModify request;
    request.SetFunctionId(EMirelXmlFunction_commentModify);
    request.SetProductId(productId);
    request.SetCommentId(commentId);
    request.SetComment(comment);
    request.SetRatingValue(rating);
    return SendSaving(request);
}
