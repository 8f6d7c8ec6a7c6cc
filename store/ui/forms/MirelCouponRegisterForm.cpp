#include "forms/MirelCouponRegisterForm.h"

#include "protocol/CMirelReqXmlCustomerCouponRegister.h"
#include "response/CMirelRespXmlBase.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelEntryField.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int SOFTKEY_REGISTER = 2000;
constexpr int SOFTKEY_BACK = 2001;
constexpr int KEYPAD_BACK = 4014;

void Leave()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

}  // namespace

MirelCouponRegisterForm::MirelCouponRegisterForm()
{
    SetName(MIString("MirelCouponRegisterForm"));
    formStyle_ = 0x3002;
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_REGISTER_VOUCHER"));
}

MIResult MirelCouponRegisterForm::Load()
{
    MIREL_VIEW_REQUIRE(field_);
    field_->ShowKeypad();
    return E_SUCCESS;
}

MIResult MirelCouponRegisterForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    MirelEntryField code;
    code.name = "IDC_VOUCHER_CODE";
    code.titleId = "IDS_DELMA_BODY_VOUCHER_CODE";
    code.leftTextId = "IDS_DELMA_SK3_REGISTER";
    code.leftAction = ACTION_REGISTER;
    result r = E_SUCCESS;
    EditField* field = code.New(Rectangle(12, 12, ClientRect().width - 24, 110), *this, r);
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, field, r));
    field_ = field;
    return E_SUCCESS;
}

MIResult MirelCouponRegisterForm::CreateFooterItem()
{
    return MirelEntryField::AddFooterItems(*this, {{ACTION_REGISTER, "IDS_DELMA_SK3_REGISTER"}});
}

void MirelCouponRegisterForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == SOFTKEY_REGISTER) SendRegisterCouponRequest();
    if (actionId == SOFTKEY_BACK) Leave();
}

void MirelCouponRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_REGISTER: {
        if (field_ == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        if (field_->GetText().IsEmpty()) {
            MessageBox box;
            if (IsFailed(box.Construct(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"),
                                       MirelViewUtil::LocalizedString("IDS_DELMA_POP_INVALID_VOUCHER_CODE"),
                                       MSGBOX_STYLE_OK, 0))) {
                MIREL_LOG("[MirelView] Failed to construct the message box");
                return;
            }
            int answer = 0;
            box.ShowAndWait(answer);
            return;
        }
        SendRegisterCouponRequest();
        return;
    }
    case KEYPAD_BACK:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Leave();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

MIResult MirelCouponRegisterForm::SendRegisterCouponRequest()
{
    MIREL_VIEW_REQUIRE(field_);
    String code = field_->GetText();
    if (code.IsEmpty()) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    // The request writer escapes the text for XML itself: escaping it here
    // too would send "&amp;" for "&".
    code.ToUpperCase();
    CMirelReqXmlCustomerCouponRegister request;
    request.SetFunctionId(EMirelXmlFunction_customerCouponRegister);
    request.SetCouponCode(code);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelCouponRegisterForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_customerCouponRegister) {
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(manager);
        MIREL_VIEW_TRY(manager->RemoveForm(true));
    }
    return MirelScrollableDetailFormBase::FillForm(response);
}
