#include "forms/MirelUpdatesListForm.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"

const char* const MirelUpdatesListForm::COMING_SOON = "Comming Soon~~!!!";

MirelUpdatesListForm::MirelUpdatesListForm()
{
    SetName(MIString("MirelUpdatesListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_UPDATES"));
}

MIResult MirelUpdatesListForm::Load()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, MIString(COMING_SOON));
    MIREL_VIEW_TRY(manager->OpenPopup(MIREL_POPUP_ERROR, &params));
    return E_SUCCESS;
}
