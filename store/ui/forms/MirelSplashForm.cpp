#include "forms/MirelSplashForm.h"

#include <memory>

#include "protocol/CMirelReqSpecCountrySearch.h"
#include "response/CMirelRespSpecBase.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"
#include "webota/MirelStoreHost.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Label.h"

MirelSplashForm::MirelSplashForm()
{
    formStyle_ = 0;   // no bars: the picture on a plain colour
    SetBackgroundColor(Qel::Graphics::Color(0, 110, 110, 255));
    SetName(MIString("MirelSplashForm"));
}

MirelSplashForm::~MirelSplashForm()
{
    if (timer_) timer_->Cancel();
}

MIResult MirelSplashForm::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    if (MirelResourceRepository* repository = MirelResourceRepository::Instance())
        picture_ = repository->BitmapById(MIREL_BITMAP_SPLASH);
    return E_SUCCESS;
}

result MirelSplashForm::OnDraw()
{
    if (starting_ && !startPosted_) startPosted_ = !IsFailed(SendUserEvent(EVENT_START, nullptr));
    if (picture_ == nullptr) return E_SUCCESS;
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    Qel::Graphics::Rectangle screen(0, 0, GetBounds().width, GetBounds().height);
    // The picture, at its own size, in the middle of the form's colour.
    int x = (screen.width - picture_->GetWidth()) / 2;
    int y = (screen.height - picture_->GetHeight()) / 2;
    canvas->DrawBitmap(Qel::Graphics::Point(x > 0 ? x : 0, y > 0 ? y : 0), *picture_);
    return E_SUCCESS;
}

MIResult MirelSplashForm::Load()
{
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    // The picture goes on the screen first; the engine, the settings it
    // writes and the first request follow once it has been drawn (or after
    // a short while, should no paint come).
    if (!timer_) {
        timer_.reset(new Qel::Base::Runtime::Timer());
        MIREL_VIEW_TRY(timer_->Construct(*this));
    }
    starting_ = true;
    return timer_->Start(START_FALLBACK_MS);
}

void MirelSplashForm::BeginStart()
{
    if (!starting_) return;
    starting_ = false;
    if (timer_) timer_->Cancel();
    StartStore();
}

void MirelSplashForm::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == EVENT_START) BeginStart();
    delete args;
}

MIResult MirelSplashForm::StartStore()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    result r = manager->CreateEngInterface();
    if (IsFailed(r)) {
        // Without an engine nothing can be reached: say so; OK ends.
        MIREL_VIEW_FAILED(r);
        manager->OpenErrorMessageBox(0xFF00, MIString());
        return r;
    }
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance())
        helper->SetMirelEngInterface(manager->EngInterface());
    return MirelFormBase::Load();
}

MIResult MirelSplashForm::SendInitialRequest()
{
    MIREL_VIEW_TRY(MirelStoreHost::CheckLastValues());
    if (MirelStoreHost::UseCachedHost()) {
        StoreReady();
        return E_SUCCESS;
    }
    CMirelReqSpecCountrySearchEx request;
    MIREL_VIEW_TRY(MirelStoreHost::PrepareCountrySearch(request));
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->SetPromotionBannerPending(true);
    return SendRequest(EMirelInterface_Spec, &request);
}

MIResult MirelSplashForm::FillForm(CMirelRespSpecBase* response)
{
    if (response == nullptr) return E_FAILURE;
    if (response->GetFunctionId() != EMirelXmlFunction_countrySearchEx) return MirelFormBase::FillForm(response);
    result r = MirelStoreHost::ApplyCountrySearch(*response);
    if (IsFailed(r)) {
        MirelViewManager* manager = MirelViewManager::Existing();
        if (manager) manager->OpenErrorMessageBox(0, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SERVICE_NOT_AVAILABLE_IN_THIS_COUNTRY"));
        return r;
    }
    StoreReady();
    return E_SUCCESS;
}

MIResult MirelSplashForm::FillFormError(CMirelRespSpecBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (response == nullptr || manager == nullptr) return E_FAILURE;
    return manager->OpenErrorMessageBox(response->GetErrorCode(), MIString());
}

MIResult MirelSplashForm::FillError(CMirelRespErrorBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (response == nullptr || manager == nullptr || ErrorShown()) return E_FAILURE;
    SetErrorShown(true);
    return manager->OpenErrorMessageBox(static_cast<int>(response->GetErrCode()), MIString());
}

void MirelSplashForm::StoreReady()
{
    storeReady_ = true;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    manager->SetReadyToUse(true);
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance()) helper->SetReady(true);
    timer_->Start(HOLD_MS);
}

void MirelSplashForm::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    if (starting_) {
        BeginStart();
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    // A check-up question or a form stacked over the splash (the terms)
    // comes first: wait for it.
    if (manager->IsNavigationBlocked() || manager->CurrentPopup() != nullptr ||
        manager->GetUpperFormId() != MIREL_FORM_SPLASH || manager->CurrentForm() != this) {
        timer_->Start(HOLD_MS);
        return;
    }
    manager->SwitchForm(MIREL_FORM_FEATURED);
}
