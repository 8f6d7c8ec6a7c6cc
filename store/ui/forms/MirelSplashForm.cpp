#include "forms/MirelSplashForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "net/CMirelPushManager.h"
#include "protocol/CMirelReqXmlCountrySearch.h"
#include "protocol/CMirelReqXmlTermInformation.h"
#include "response/CMirelRespXmlCountrySearch.h"
#include "response/CMirelRespXmlTermInformation.h"
#include "util/CMirelUtil.h"
#include "util/MirelStartLog.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"
#include "webota/MirelStoreHost.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

const char* const MirelSplashForm::TEST_MARKER_FILE = "/Media/778000.pc";

namespace {

constexpr int NOTICE_CONFIRMED = 7043;
constexpr int DISCLAIMER_ACCEPTED = 7042;
constexpr int MINI_DOWNLOADS_FORM = 1036;
constexpr int TEST_COORDINATES_FORM = 1002;
constexpr int NOTICE_POPUP = 2011;
// The error box of a phone without room to run the store ("At least 10 MB ...").
constexpr int NO_ROOM_TO_RUN = 0xFF15;

// The picture's own green, behind it and under the captions.
Qel::Graphics::Color SplashColour() { return Qel::Graphics::Color(0, 110, 110, 255); }

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

// "major.minor.patch" as three numbers; missing or unreadable parts are 0.
void ParseVersion(const String& text, int parts[3])
{
    std::string utf8 = text.ToUtf8();
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        parts[i] = 0;
        if (start > utf8.size()) continue;
        std::size_t dot = utf8.find('.', start);
        std::string piece = utf8.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        try {
            parts[i] = piece.empty() ? 0 : std::stoi(piece);
        } catch (...) {
            parts[i] = 0;
        }
        start = dot == std::string::npos ? utf8.size() + 1 : dot + 1;
    }
}

}  // namespace

MirelSplashForm::MirelSplashForm()
{
    formStyle_ = 0;   // no bars: the picture over the whole screen
    SetBackgroundColor(SplashColour());
    SetName(MIString("MirelSplashForm"));
}

MirelSplashForm::~MirelSplashForm()
{
    if (timer_) timer_->Cancel();
}

MIResult MirelSplashForm::Create()
{
    return MirelDetailFormBase::Create();
}

MIResult MirelSplashForm::CreateDetail()
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Qel::Graphics::Bitmap* picture = repository ? repository->BitmapById(MIREL_BITMAP_SPLASH) : nullptr;
    MIREL_VIEW_REQUIRE(picture);
    const Rectangle client = ClientRect();
    const Rectangle area(0, 0, client.width, client.height);
    Qel::Graphics::Canvas canvas;
    MIREL_VIEW_TRY(canvas.Construct(area));
    MIREL_VIEW_TRY(canvas.DrawBitmap(area, *picture));
    // The captions sit on bars of the picture's green: the bag's white runs
    // down to the bottom edge, and white on it cannot be read.
    const Qel::Graphics::Color bar = SplashColour();
    MIREL_VIEW_TRY(canvas.FillRectangle(bar, Rectangle(0, 0, area.width, CAPTION_BAR_HEIGHT)));
    MIREL_VIEW_TRY(canvas.FillRectangle(bar, Rectangle(0, area.height - CAPTION_BAR_HEIGHT, area.width,
                                                       CAPTION_BAR_HEIGHT)));
    MIREL_VIEW_TRY(DrawCaptions(canvas, area));
    Qel::Graphics::Bitmap bitmap;
    MIREL_VIEW_TRY(bitmap.Construct(canvas, area));
    auto* label = new Qel::Ui::Controls::Label();
    result r = label->Construct(client, String());
    if (!IsFailed(r)) {
        label->SetBackgroundBitmap(bitmap);
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // The retrieving indicator is made when first shown (after the first
    // paint), and so lies above the picture.
    return E_SUCCESS;
}

MIResult MirelSplashForm::DrawCaptions(Qel::Graphics::Canvas& canvas, const Rectangle& area)
{
    // The first tab's page buttons along the top, the four tabs along the bottom.
    CMirelConfiguration* config = Config();
    String captions[CAPTION_COUNT];
    captions[0] = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_HOT_M_POPULAR");
    captions[1] = config ? config->GetFlexibleTab() : String();
    if (captions[1].IsEmpty()) captions[1] = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_NEW");
    captions[2] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SMART");
    const char* const tabs[4] = {"IDS_DELMA_TAB_FEATUED", "IDS_DELMA_TAB_TOP", "IDS_DELMA_TAB_CATEGORY",
                                 "IDS_DELMA_SK3_MY_PAGE"};
    for (int i = 0; i < 4; ++i) captions[TOP_CAPTIONS + i] = MirelViewUtil::LocalizedString(tabs[i]);
    // The largest size at which every caption fits its share of the width.
    Qel::Graphics::Font font;
    int widths[CAPTION_COUNT] = {};
    for (int size = CAPTION_MAX_SIZE; size >= CAPTION_MIN_SIZE; --size) {
        MIREL_VIEW_TRY(font.Construct(1, size));
        bool fits = true;
        for (int i = 0; i < CAPTION_COUNT && fits; ++i) {
            Qel::Graphics::Dimension extent;
            MIREL_VIEW_TRY(font.GetTextExtent(captions[i], captions[i].GetLength(), extent));
            widths[i] = extent.width;
            fits = widths[i] <= area.width / (i < TOP_CAPTIONS ? TOP_CAPTIONS : CAPTION_COUNT - TOP_CAPTIONS) - 8;
        }
        if (fits) break;
    }
    MIREL_VIEW_TRY(canvas.SetFont(font));
    canvas.SetForegroundColor(Qel::Graphics::Color(255, 255, 255, 255));
    for (int i = 0; i < CAPTION_COUNT; ++i) {
        const bool top = i < TOP_CAPTIONS;
        const int column = area.width / (top ? TOP_CAPTIONS : CAPTION_COUNT - TOP_CAPTIONS);
        const int index = top ? i : i - TOP_CAPTIONS;
        const int barY = top ? 0 : area.height - CAPTION_BAR_HEIGHT;
        const Qel::Graphics::Point at(area.x + index * column + (column - widths[i]) / 2,
                                      area.y + barY + (CAPTION_BAR_HEIGHT - font.GetSize()) / 2);
        MIREL_VIEW_TRY(canvas.DrawText(at, captions[i]));
    }
    return E_SUCCESS;
}

result MirelSplashForm::OnDraw()
{
    if (starting_ && !startPosted_) startPosted_ = !IsFailed(SendUserEvent(EVENT_START, nullptr));
    return E_SUCCESS;
}

MIResult MirelSplashForm::Load()
{
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    // The picture goes on the screen first; the checks, the engine and the
    // first requests follow once it has been drawn (or after a short while,
    // should no paint come).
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
    // Drawn: the start's log lines kept so far go out in one entry.
    MirelStartLog::Release();
    if (timer_) timer_->Cancel();
    StartUp();
}

void MirelSplashForm::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == EVENT_START) BeginStart();
    delete args;
}

void MirelSplashForm::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    if (starting_) {
        BeginStart();
        return;
    }
    if (firstTabPending_) SwitchToFirstTabWhenClear();
}

MIResult MirelSplashForm::StartUp()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    manager->SetReadyToUse(false);
    // A failed check has opened its error box; its OK ends the application.
    if (IsFailed(CheckConfig())) return E_SUCCESS;
    if (manager->EngInterface() == nullptr) {
        result r = manager->CreateEngInterface();
        if (IsFailed(r)) {
            // Without an engine nothing can be reached: say so; OK ends.
            MIREL_VIEW_FAILED(r);
            manager->OpenErrorMessageBox(0xFF00, MIString());
            return r;
        }
    }
    if (Qel::Io::File::IsFileExist(String(TEST_MARKER_FILE)))
        return manager->StackForm(TEST_COORDINATES_FORM);
    result r = MirelFormBase::Load();
    if (IsFailed(r)) {
        // Nothing could be asked for (a full disk refuses the settings and
        // the request files): say so, as storage when it is; OK ends.
        manager->OpenErrorMessageBox(r == E_STORAGE_FULL ? NO_ROOM_TO_RUN : 0xFF00, MIString());
    }
    return r;
}

MIResult MirelSplashForm::CheckConfig()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    int code = 0;
    if (IsFailed(CheckSafeToRunMirel())) code = NO_ROOM_TO_RUN;
    else if (config->GetImei().IsEmpty() || config->GetModel().IsEmpty()) code = 0xFF0F;
    else if (config->GetMcc().IsEmpty() || config->GetMnc().IsEmpty()) code = 0xFF05;
    if (code != 0) {
        MIREL_LOG("[MirelView] The phone cannot run the store (0x%X)", code);
        manager->OpenErrorMessageBox(code, MIString());
        return E_FAILURE;
    }
    if (MirelFormBase::IsSpecialModel() && MirelViewUtil::IsQelLoggedIn() && !config->SetAutoLogin(true, true))
        MIREL_LOG("[MIREL] Failed to set auto sign in!!");
    return E_SUCCESS;
}

MIResult MirelSplashForm::CheckSafeToRunMirel()
{
    long long bytes = 0;
    if (IsFailed(MirelViewUtil::GetAvailableInternalStorage(bytes))) bytes = 0;
    if (bytes >= MIN_FREE_STORAGE) return E_SUCCESS;
    MIREL_LOG("[MirelView] Not enough free space on disk.");
    return E_FAILURE;
}

MIResult MirelSplashForm::CheckLastValues()
{
    return MirelStoreHost::CheckLastValues();
}

MIResult MirelSplashForm::SendInitialRequest()
{
    MIREL_VIEW_TRY(CheckLastValues());
    terms_.reset();
    countryPending_ = false;
    if (!MirelStoreHost::UseCachedHost()) {
        MIREL_VIEW_TRY(SendCountrySearchExRequest());
        countryPending_ = true;
    }
    MIREL_VIEW_TRY(SendTermInfoRequest());
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->SetPromotionBannerPending(true);
    return E_SUCCESS;
}

MIResult MirelSplashForm::SendCountrySearchExRequest()
{
    CMirelReqXmlCountrySearchEx request;
    MIREL_VIEW_TRY(MirelStoreHost::PrepareCountrySearch(request));
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelSplashForm::SendTermInfoRequest()
{
    CMirelReqXmlTermInformation request;
    request.SetFunctionId(EMirelXmlFunction_termInformation);
    request.flag = 2;
    request.fileFlag = 0;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelSplashForm::FillForm(CMirelRespXmlBase* response)
{
    if (response == nullptr) return E_FAILURE;
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_countrySearchEx:
        countryPending_ = false;
        FillCountrySearchForm(response);
        return ContinueWhenAnswered();
    case EMirelXmlFunction_termInformation: {
        auto* terms = dynamic_cast<CMirelRespXmlTermInformation*>(response);
        MIREL_VIEW_REQUIRE(terms);
        terms_.reset(new CMirelRespXmlTermInformation(*terms));
        return ContinueWhenAnswered();
    }
    default: return MirelFormBase::FillForm(response);
    }
}

MIResult MirelSplashForm::ContinueWhenAnswered()
{
    // The store host has to be known before the first tab or the disclaimer
    // asks anything, so the terms wait for an outstanding country search.
    if (countryPending_ || !terms_ || proceeded_) return E_SUCCESS;
    return CheckTermInfoVersion(terms_.get());
}

MIResult MirelSplashForm::FillCountrySearchForm(CMirelRespXmlBase* response)
{
    auto* country = dynamic_cast<CMirelRespXmlCountrySearch*>(response);
    MIREL_VIEW_REQUIRE(country);
    KeepResponse(new CMirelRespXmlCountrySearch(*country));
    // Without a country URL nothing is stored; the hub stays the host.
    return MirelStoreHost::ApplyCountrySearch(*country);
}

MIResult MirelSplashForm::CheckTermInfoVersion(CMirelRespXmlBase* response)
{
    MIREL_LOG("[Mirel][terms] CheckTermInfoVersion");
    auto* terms = dynamic_cast<CMirelRespXmlTermInformation*>(response);
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(terms);
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    if (Trimmed(config->GetPrevMcc()) != Trimmed(config->GetMcc()) ||
        Trimmed(config->GetPrevMnc()) != Trimmed(config->GetMnc()) ||
        Trimmed(config->GetPrevCsc()) != Trimmed(config->GetCsc())) {
        MIREL_LOG("[Mirel][terms] Different counry");
        return manager->StackForm(MIREL_FORM_DISCLAIMER);
    }
    const String server = terms->GetDisclaimerVersion();
    if (server.GetLength() < 5) return ProceedToInitialForm();
    const String accepted = config->GetCurrentTermsVersion();
    if (accepted.GetLength() < 5) return manager->StackForm(MIREL_FORM_DISCLAIMER);
    int s[3], a[3];
    ParseVersion(server, s);
    ParseVersion(accepted, a);
    for (int i = 0; i < 3; ++i) {
        if (s[i] == a[i]) continue;
        if (s[i] < a[i]) break;
        MIREL_LOG("[Mirel][terms] Server terms verion is high");
        return manager->StackForm(MIREL_FORM_DISCLAIMER);
    }
    MIREL_LOG("[Mirel][terms] Server terms verion is same");
    return ProceedToInitialForm();
}

MIResult MirelSplashForm::ProceedToInitialForm()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    proceeded_ = true;
    if ((MirelViewUtil::IsTurkishStore() || MirelViewUtil::IsKoreanStore()) && !config->GetUsingWifi() &&
        !config->GetDoNotShowNorwendAppsNoti()) {
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(manager);
        return manager->OpenPopup(NOTICE_POPUP);
    }
    MIREL_VIEW_TRY(SwitchToFirstTab());
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance()) {
        helper->SetMirelEngInterface(MirelViewManager::Existing()->EngInterface());
        helper->SetReady(true);
    }
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->CheckUnreadPushMessages();
    return E_SUCCESS;
}

MIResult MirelSplashForm::SwitchToFirstTab()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    // The store check-up goes first; the first tab follows once it has been
    // answered (its answer sets what the tabs show, and may ask a question
    // first), or after a while without an answer.
    manager->SetReadyToUse(true);
    firstTabPending_ = true;
    checkUpWaitedMs_ = 0;
    return SwitchToFirstTabWhenClear();
}

MIResult MirelSplashForm::SwitchToFirstTabWhenClear()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    const bool answered = manager->CheckUpResponse() != nullptr || checkUpWaitedMs_ >= CHECK_UP_WAIT_MS;
    const bool blocked = manager->IsNavigationBlocked() || manager->CurrentPopup() != nullptr ||
                         manager->GetUpperFormId() != MIREL_FORM_SPLASH || manager->CurrentForm() != this;
    if (!answered || blocked) {
        checkUpWaitedMs_ += CHECK_UP_POLL_MS;
        return timer_ ? timer_->Start(CHECK_UP_POLL_MS) : E_FAILURE;
    }
    firstTabPending_ = false;
    // The view manager opens a remembered launch target once the splash
    // has been switched away, so it is not opened here as well.
    return manager->SwitchForm(config->GetMiniMode() ? MINI_DOWNLOADS_FORM : MIREL_FORM_FEATURED);
}

MIResult MirelSplashForm::FillFormError(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (response == nullptr || manager == nullptr) return E_FAILURE;
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_countrySearchEx:
        return manager->OpenErrorMessageBox(response->GetErrorCode(), response->GetErrorString());
    case EMirelXmlFunction_termInformation: return manager->OpenErrorMessageBox(response->GetErrorCode(), MIString());
    default: return MirelFormBase::FillFormError(response);
    }
}

MIResult MirelSplashForm::FillError(CMirelRespErrorBase* response)
{
    Refresh();
    return MirelFormBase::FillError(response);
}

void MirelSplashForm::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (popupId == MIREL_POPUP_ERROR && returnValue == MIREL_RETURN_DEFAULT) {
        manager->RemoveAllForms(0);
        return;
    }
    if (popupId == NOTICE_POPUP && returnValue == NOTICE_CONFIRMED) {
        SwitchToFirstTab();
        return;
    }
    MirelFormBase::OnPopupClosed(popupId, returnValue);
}

void MirelSplashForm::OnUpperFormClosed(int formId, int returnValue)
{
    if (formId == TEST_COORDINATES_FORM) {
        MirelFormBase::Load();
        return;
    }
    if (formId == MIREL_FORM_DISCLAIMER) {
        if (returnValue == DISCLAIMER_ACCEPTED) ProceedToInitialForm();
        return;
    }
    MirelFormBase::OnUpperFormClosed(formId, returnValue);
}
