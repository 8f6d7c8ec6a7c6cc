#include "forms/MirelCatalogueForms.h"

#include "forms/MirelPendingScreen.h"
#include "util/MirelViewUtil.h"

MirelScreenShotListForm::MirelScreenShotListForm()
{
    SetName(MIString("MirelScreenShotListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SCREENSHOTS"));
}

MIResult MirelScreenShotListForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

