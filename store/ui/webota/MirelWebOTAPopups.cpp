/*
 * Builds the contents of two popups from the view parameters and localized texts. Each
 * CreateDetail sets the content height first, then picks up a return value if the opener passed
 * one, and last adds its text. The information popup also gets a button, and its action closes the
 * popup.
 */
#include "webota/MirelWebOTAPopups.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Panel.h"

namespace {

// Takes 100040 into the return value when it is present.
result ReadReturnValue(MirelPopupBase& popup)
{
    // Without the parameter the popup keeps the return value it already has, and that counts as
    // success.
    if (!popup.ViewParam().HasParam(MIREL_PARAM_RETURN_VALUE)) return E_SUCCESS;
    int value = 0;
    MIREL_VIEW_TRY(popup.ViewParam().GetParam(MIREL_PARAM_RETURN_VALUE, value));
    popup.SetReturnValue(static_cast<MirelReturnValueId>(value));
    return E_SUCCESS;
}

}  // namespace

MIResult MirelWebOTADownloadInfoPopup::CreateDetail()
{
    content_.height = 10;
    MIREL_VIEW_TRY(ReadReturnValue(*this));
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION");
    return AddTextLabel(
        MirelViewUtil::LocalizedString("IDS_DELMA_POP_APP_PURCHASED_FROM_WEBSITE_HAS_NOT_BEEN_DOWNLOADED_PROPERLY_NOTI_MSG"),
        34, 10);
}

MIResult MirelWebOTADownloadInfoPopup::CreateButton()
{
    return AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"), ACTION_OK);
}

void MirelWebOTADownloadInfoPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_OK) CloseSelf();
}

MIResult MirelWebOTAProcessingPopup::CreateDetail()
{
    content_.height = 112;
    MIREL_VIEW_TRY(ReadReturnValue(*this));
    Qel::Ui::Controls::Animation* animation = nullptr;
    // Centres the 88-pixel square: a content width of 400 gives x = (400 - 88) / 2 = 156. With 12
    // above and 12 below it fills the height of 112.
    Qel::Graphics::Rectangle bounds((content_.width - 88) / 2, 12, 88, 88);
    // The animation is optional: if it cannot be had, the popup still opens with its text. It
    // belongs to this method until AddControl succeeds, hence the delete on failure.
    if (!IsFailed(GetBigWaitAnimationN(bounds, &animation))) {
        if (IsFailed(DetailPanel()->AddControl(*animation))) delete animation;
        else animation->Play();
    }
    popupTitle_ = MIString();
    return AddTextLabel(MirelViewUtil::LocalizedString("IDS_DELMA_POP_PROCESSING_WEB_DOWNLOAD_ING"), 34, 40);
}
