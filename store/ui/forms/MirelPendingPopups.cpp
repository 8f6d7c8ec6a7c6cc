#include "forms/MirelPendingPopups.h"

#include "util/MirelViewUtil.h"

MirelPendingPopup::MirelPendingPopup(const char* titleId)
{
    popupTitle_ = MirelViewUtil::LocalizedString(titleId);
    SetReturnValue(-1);
}

MIResult MirelPendingPopup::CreateDetail()
{
    return AddTextLabel(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAGE_NOT_AVAILABLE_YET"), 30, 10);
}

MIResult MirelPendingPopup::CreateButton()
{
    return AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_SK_CLOSE"), ACTION_CLOSE);
}

void MirelPendingPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_CLOSE) CloseSelf();
}
