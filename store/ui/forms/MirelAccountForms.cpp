#include "forms/MirelAccountForms.h"

#include "forms/MirelPendingScreen.h"
#include "util/MirelViewUtil.h"

MirelPurchasedDetailForm::MirelPurchasedDetailForm()
{
    SetName(MIString("MirelPurchasedDetailForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

MIResult MirelPurchasedDetailForm::Create()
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
