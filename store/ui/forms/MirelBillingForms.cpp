#include "forms/MirelBillingForms.h"

#include "forms/MirelPendingScreen.h"
#include "util/MirelViewUtil.h"

MirelCouponRegisterForm::MirelCouponRegisterForm()
{
    SetName(MIString("MirelCouponRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_VOUCHERS"));
}

MIResult MirelCouponRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPaymentRegisterForm::MirelPaymentRegisterForm()
{
    SetName(MIString("MirelPaymentRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelPaymentRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPaymentRegisterAndLoginForm::MirelPaymentRegisterAndLoginForm()
{
    SetName(MIString("MirelPaymentRegisterAndLoginForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelPaymentRegisterAndLoginForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPaymentModifyForm::MirelPaymentModifyForm()
{
    SetName(MIString("MirelPaymentModifyForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelPaymentModifyForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelCyberCashPurchaseForm::MirelCyberCashPurchaseForm()
{
    SetName(MIString("MirelCyberCashPurchaseForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelCyberCashPurchaseForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPrepaidCardRegisterForm::MirelPrepaidCardRegisterForm()
{
    SetName(MIString("MirelPrepaidCardRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelPrepaidCardRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPrepaidCardPurchaseForm::MirelPrepaidCardPurchaseForm()
{
    SetName(MIString("MirelPrepaidCardPurchaseForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelPrepaidCardPurchaseForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelShetabRegisterForm::MirelShetabRegisterForm()
{
    SetName(MIString("MirelShetabRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT"));
}

MIResult MirelShetabRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}
