#include "forms/MirelAccountForms.h"

#include "forms/MirelPendingScreen.h"
#include "util/MirelViewUtil.h"

MirelCorvaneCoordinateForm::MirelCorvaneCoordinateForm()
{
    SetName(MIString("MirelCorvaneCoordinateForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_TEST"));
}

MIResult MirelCorvaneCoordinateForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelPurchasedDetailForm::MirelPurchasedDetailForm()
{
    SetName(MIString("MirelPurchasedDetailForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

MIResult MirelPurchasedDetailForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelAccountRegisterForm::MirelAccountRegisterForm()
{
    SetName(MIString("MirelAccountRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SIGN_UP"));
}

MIResult MirelAccountRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelTermsForm::MirelTermsForm()
{
    SetName(MIString("MirelTermsForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_TERMS"));
}

MIResult MirelTermsForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelMiniProductListForm::MirelMiniProductListForm()
{
    SetName(MIString("MirelMiniProductListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DOWNLOADS"));
}

MIResult MirelMiniProductListForm::Create()
{
    return MirelPendingScreen::Build(*this);
}
