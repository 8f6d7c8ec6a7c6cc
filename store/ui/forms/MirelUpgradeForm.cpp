#include "forms/MirelUpgradeForm.h"

#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Progress.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int PHASE_PICTURE[3] = {13076, 13077, 13078};

Qel::Graphics::Bitmap* PhasePicture(MirelResourceRepository& repository, int phase)
{
    Qel::Graphics::Bitmap* bitmap = repository.BitmapById(PHASE_PICTURE[phase - 1]);
    return bitmap ? bitmap : repository.BitmapById(MIREL_BITMAP_SPLASH);
}

}  // namespace

MirelUpgradeForm::MirelUpgradeForm()
{
    formStyle_ = 0;   // the status indicator only
    SetName(MIString("MirelUpgradeForm"));
}

MIResult MirelUpgradeForm::CreateDetail()
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Qel::Graphics::Bitmap* bitmap = repository ? PhasePicture(*repository, 1) : nullptr;
    if (bitmap != nullptr) {
        const Rectangle client = ClientRect();
        const int w = bitmap->GetWidth();
        const int h = bitmap->GetHeight();
        auto* label = new Label();
        result r = label->Construct(Rectangle((GetBounds().width - w) / 2, (GetBounds().height - h) / 2 - client.y, w, h),
                                    String());
        if (!IsFailed(r)) {
            label->SetBackgroundBitmap(*bitmap);
            r = AddControl(*label);
        }
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
        } else {
            picture_ = label;
        }
    }
    top_ = 12;
    MIREL_VIEW_TRY(CreateProgress());
    return E_SUCCESS;
}

MIResult MirelUpgradeForm::CreateProgress()
{
    const int width = ClientRect().width - 24;
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, top_, width, 34), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING"));
    if (!IsFailed(r)) r = label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    if (!IsFailed(r)) {
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_BOTTOM);
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        return r;
    }
    status_ = label;
    auto* bar = new Progress();
    r = bar->Construct(Rectangle(12, top_ + 34 + 12, width, 20), 0, 100);
    if (!IsFailed(r)) r = AddControl(*bar);
    if (IsFailed(r)) {
        delete bar;
        return r;
    }
    progress_ = bar;
    return E_SUCCESS;
}

MIResult MirelUpgradeForm::ReDrawUpdateSplashImage(int phase)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    if (phase < 1 || phase > 3 || picture_ == nullptr) return E_SUCCESS;
    if (Qel::Graphics::Bitmap* bitmap = PhasePicture(*repository, phase)) picture_->SetBackgroundBitmap(*bitmap);
    ++pictureChanges_;
    picture_->Invalidate(false);
    return E_SUCCESS;
}

void MirelUpgradeForm::ReportAppDownloadProgress(EMirelProgressType type, MIString&, int value)
{
    if (type != EMirelProgress_AgentNotice || status_ == nullptr) return;
    status_->SetText(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DOWNLOADING_ING"));
    status_->Invalidate(false);
    if (progress_ == nullptr) return;
    if (value > 33) {
        const int phase = value >= 67 ? 3 : 2;
        if (phase != phase_) {
            phase_ = phase;
            if (IsFailed(ReDrawUpdateSplashImage(phase))) MIREL_LOG("[Mirel] Fail to ReDrawUpdateSplashImage()");
        }
    }
    progress_->SetValue(value);
    progress_->Invalidate(false);
}

void MirelUpgradeForm::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (popupId == MIREL_POPUP_ERROR && returnValue == MIREL_RETURN_DEFAULT && manager != nullptr) {
        manager->RemoveAllForms(0);
        return;
    }
    MirelFormBase::OnPopupClosed(popupId, returnValue);
}

MIResult MirelUpgradeForm::CleanControls()
{
    MIResult r = MirelFormBase::CleanControls();
    status_ = nullptr;
    progress_ = nullptr;
    picture_ = nullptr;
    return r;
}
