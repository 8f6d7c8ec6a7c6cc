/*
 * Brings a client started for a web purchase to the point where its download helper may work. Load
 * makes sure an engine exists and then calls SendInitialRequest, which either finds a usable
 * cached host or sends a country search. In the first case the helper is marked ready at once; in
 * the second this waits for the answer, which arrives through FillForm or FillFormError. Drawing
 * is separate and needs only the picture fetched in Create.
 */
#include "webota/MirelWebOTAProcessingForm.h"

#include <memory>

#include "net/CMirelPushManager.h"
#include "protocol/CMirelReqXmlCountrySearch.h"
#include "response/CMirelRespXmlCountrySearch.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"
#include "webota/MirelStoreHost.h"

#include "Qel/App/Application.h"
#include "Qel/Graphics/Canvas.h"

MIResult MirelWebOTAProcessingForm::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    // A missing repository leaves the picture null; the form is still created, and OnDraw then
    // paints nothing.
    if (MirelResourceRepository* repository = MirelResourceRepository::Instance())
        picture_ = repository->BitmapById(MIREL_BITMAP_SPLASH_STORE);
    return E_SUCCESS;
}

result MirelWebOTAProcessingForm::OnDraw()
{
    if (picture_ == nullptr) return E_SUCCESS;
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas) canvas->DrawBitmap(Qel::Graphics::Point(0, 0), *picture_);
    return E_SUCCESS;
}

MIResult MirelWebOTAProcessingForm::Load()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    // An engine that already exists is kept, and the helper is given one only when it is created
    // here. This comes before SendInitialRequest, which may mark the helper ready straight away.
    if (manager->EngInterface() == nullptr) {
        MIREL_VIEW_TRY(manager->CreateEngInterface());
        if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance())
            helper->SetMirelEngInterface(manager->EngInterface());
    }
    // The result is held back so that unread push messages are checked even when the request
    // failed.
    result r = SendInitialRequest();
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->CheckUnreadPushMessages();
    return r;
}

MIResult MirelWebOTAProcessingForm::CheckLastValues() { return MirelStoreHost::CheckLastValues(); }

MIResult MirelWebOTAProcessingForm::SendInitialRequest()
{
    // Must run before UseCachedHost: after a change of SIM or country code it clears the cached
    // host, which would otherwise be taken for the new country.
    MIREL_VIEW_TRY(CheckLastValues());
    if (!MirelStoreHost::UseCachedHost()) {
        result r = SendCountrySearchExRequest();
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return r;
    }
    // With a cached host no answer will follow, so the helper is marked ready here instead of in
    // FillCountrySearchForm.
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance()) helper->SetReady(true);
    return E_SUCCESS;
}

MIResult MirelWebOTAProcessingForm::SendCountrySearchExRequest()
{
    CMirelReqXmlCountrySearchEx request;
    MIREL_VIEW_TRY(MirelStoreHost::PrepareCountrySearch(request));
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelWebOTAProcessingForm::FillForm(CMirelRespXmlBase* response)
{
    if (response == nullptr) return E_FAILURE;
    // Answers to other functions are ignored and count as success.
    if (response->GetFunctionId() != EMirelXmlFunction_countrySearchEx) return E_SUCCESS;
    MIREL_VIEW_TRY(FillCountrySearchForm(response));
    return E_SUCCESS;
}

MIResult MirelWebOTAProcessingForm::FillCountrySearchForm(CMirelRespXmlBase* response)
{
    auto* country = dynamic_cast<CMirelRespXmlCountrySearch*>(response);
    MIREL_VIEW_REQUIRE(country);
    // The form keeps its own copy, independent of how long the caller's response lives.
    KeepResponse(new CMirelRespXmlCountrySearch(*country));
    // An answer without a country URL fails here, so the helper is not marked ready without a
    // store address.
    MIREL_VIEW_TRY(MirelStoreHost::ApplyCountrySearch(*country));
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance()) helper->SetReady(true);
    return E_SUCCESS;
}

MIResult MirelWebOTAProcessingForm::FillFormError(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (response == nullptr || manager == nullptr) return E_FAILURE;
    if (manager->CurrentPopup() != nullptr) manager->ClosePopup(MIREL_POPUP_ANY);
    if (response->GetFunctionId() == EMirelXmlFunction_countrySearchEx) {
        MIString description;
        // If the response is of another type, the description stays empty and the error code is
        // still shown.
        if (auto* country = dynamic_cast<CMirelRespXmlCountrySearch*>(response)) description = country->GetDescription();
        return manager->OpenErrorMessageBox(response->GetErrorCode(), description);
    }
    return MirelFormBase::FillFormError(response);
}

void MirelWebOTAProcessingForm::OnPopupClosed(int popupId, int)
{
    if (popupId != MIREL_POPUP_WEB_OTA_DOWNLOAD_INFO) return;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
