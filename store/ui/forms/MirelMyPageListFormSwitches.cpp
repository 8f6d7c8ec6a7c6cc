// The my page's switch rows (push notification, smart recommendations, ad
// preferences: an on/off switch with an expandable description) and its
// social-network rows: what a tap does, the requests and their answers, and
// the life logger's matching switches.

#include <memory>

#include "config/CMirelConfiguration.h"
#include "forms/MirelMyPageListForm.h"
#include "net/CMirelPushManager.h"
#include "net/MirelSnsManager.h"
#include "response/CMirelRespXmlBase.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Social/Lifelogger.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::EnrichedText;
using Qel::Graphics::Rectangle;
using Qel::Graphics::TextElement;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ROW_WIDTH = 320;
constexpr int ROW_HEIGHT = 100;
constexpr int TEXT_WIDTH = 310;
constexpr int BITMAP_COLLAPSE = 13100;
constexpr int BITMAP_EXPAND = 13101;
constexpr result SNS_CONNECTION_FAILED = static_cast<result>(0xA0000516);
constexpr result SNS_SERVER_FAILED_1 = static_cast<result>(0xA0000B56);
constexpr result SNS_SERVER_FAILED_2 = static_cast<result>(0xA0000A29);

CMirelConfiguration* Configuration()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util != nullptr ? util->Config() : nullptr;
}

// A text of one element; the form owns the text and its element.
MIResult MakeText(std::unique_ptr<EnrichedText>& out, const char* textId, Dimension size, int style,
                  const Color& colour, bool underline, bool wrap)
{
    auto text = std::make_unique<EnrichedText>();
    result r = text->Construct(size);
    auto* element = new TextElement();
    if (!IsFailed(r)) r = element->Construct(MirelViewUtil::LocalizedString(textId));
    Qel::Graphics::Font font;
    if (!IsFailed(r)) r = font.Construct(style, 30);
    if (IsFailed(r)) {
        delete element;
        MIREL_LOG("[MirelView] Failed: %s", GetErrorMessage(r));
        out.reset();
        return r;
    }
    font.SetUnderline(underline);
    element->SetFont(font);
    element->SetTextColor(colour);
    if (wrap) text->SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    r = text->Add(*element);
    if (IsFailed(r)) {
        delete element;
        MIREL_LOG("[MirelView] Failed: %s", GetErrorMessage(r));
        out.reset();
        return r;
    }
    out = std::move(text);
    return E_SUCCESS;
}

// A description is as high as its lines (plus a margin for push).
MIResult MakeDescription(std::unique_ptr<EnrichedText>& out, int& height, const char* textId, int margin)
{
    MIREL_VIEW_TRY(MakeText(out, textId, Dimension(TEXT_WIDTH, 500), Qel::Graphics::FONT_STYLE_PLAIN,
                            Color(255, 255, 255, 255), false, true));
    height = out->GetTotalLineHeight() + margin;
    out->SetSize(TEXT_WIDTH, height);
    return E_SUCCESS;
}

MIResult MakeLink(std::unique_ptr<EnrichedText>& out, const char* textId)
{
    return MakeText(out, textId, Dimension(374, 60), Qel::Graphics::FONT_STYLE_BOLD, Color(0, 96, 241, 255), true,
                    false);
}

struct SwitchElements {
    MyPageItemActionId row;
    int title, description, link, expander;
};

const SwitchElements kSwitchElements[] = {
    {MYPAGE_ITEM_AD_PREFERENCES, MYPAGE_ELEMENT_AD_TITLE, MYPAGE_ELEMENT_AD_DESCRIPTION, MYPAGE_ELEMENT_AD_LINK,
     MYPAGE_ELEMENT_AD_EXPANDER},
    {MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ELEMENT_RECOMMEND_TITLE, MYPAGE_ELEMENT_RECOMMEND_DESCRIPTION,
     MYPAGE_ELEMENT_RECOMMEND_LINK, MYPAGE_ELEMENT_RECOMMEND_EXPANDER},
    {MYPAGE_ITEM_PUSH_NOTIFICATION, MYPAGE_ELEMENT_PUSH_TITLE, MYPAGE_ELEMENT_PUSH_DESCRIPTION, -1,
     MYPAGE_ELEMENT_PUSH_EXPANDER},
};

const SwitchElements* ElementsOf(MyPageItemActionId row)
{
    for (const SwitchElements& e : kSwitchElements)
        if (e.row == row) return &e;
    return nullptr;
}

}  // namespace

MirelMyPageListForm::~MirelMyPageListForm()
{
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->RemovePushManagerObserver(*this);
    for (SwitchText* text : {&pushText_, &recommendText_, &adText_}) {
        if (text->description) text->description->RemoveAll(true);
        if (text->link) text->link->RemoveAll(true);
    }
}

// Texts.

MIResult MirelMyPageListForm::CreatePushNotificationStringEnrichedText()
{
    return MakeDescription(pushText_.description, pushText_.height,
                           "IDS_DELMA_BODY_ENABLE_PUSH_NOTIFICATIONS_IF_YOU_HAVE_BOUGHT_APPLICATIONS_NOTI_MSG", 20);
}

MIResult MirelMyPageListForm::CreateRecommendStringEnrichedText()
{
    return MakeDescription(recommendText_.description, recommendText_.height,
                           "IDS_DELMA_BODY_SMART_RECOMMENDS_APPLICATIONS_BASED_ON_YOUR_USAGE_PATTERN_MSG", 0);
}

MIResult MirelMyPageListForm::CreateAdStringEnrichedText()
{
    return MakeDescription(adText_.description, adText_.height,
                           "IDS_DELMA_BODY_ENABLE_NORWEND_ADS_PREFERENCE_IF_YOU_WANT_TO_RECEIVE_TARGETED_ADS_MSG", 0);
}

MIResult MirelMyPageListForm::CreateRecommendUrlEnrichedText()
{
    return MakeLink(recommendText_.link, "IDS_DELMA_BUTTON_PRIVACY_POLICY");
}

MIResult MirelMyPageListForm::CreateAdUrlEnrichedText() { return MakeLink(adText_.link, "IDS_DELMA_BODY_LEARN_MORE"); }

// Rows.

MirelMyPageListForm::SwitchText* MirelMyPageListForm::SwitchOf(MyPageItemActionId row)
{
    switch (row) {
    case MYPAGE_ITEM_PUSH_NOTIFICATION: return &pushText_;
    case MYPAGE_ITEM_SMART_RECOMMENDATIONS: return &recommendText_;
    case MYPAGE_ITEM_AD_PREFERENCES: return &adText_;
    default: return nullptr;
    }
}

bool MirelMyPageListForm::IsSwitchRow(MyPageItemActionId row) const { return ElementsOf(row) != nullptr; }

bool MirelMyPageListForm::IsExpanded(MyPageItemActionId row) const
{
    return const_cast<MirelMyPageListForm*>(this)->SwitchOf(row) != nullptr &&
           const_cast<MirelMyPageListForm*>(this)->SwitchOf(row)->expanded;
}

int MirelMyPageListForm::SwitchRowHeight(MyPageItemActionId row)
{
    SwitchText* text = SwitchOf(row);
    if (text == nullptr || !text->expanded) return ROW_HEIGHT;
    if (!text->description) {
        if (row == MYPAGE_ITEM_PUSH_NOTIFICATION) CreatePushNotificationStringEnrichedText();
        else if (row == MYPAGE_ITEM_SMART_RECOMMENDATIONS) CreateRecommendStringEnrichedText();
        else CreateAdStringEnrichedText();
    }
    return ROW_HEIGHT + text->height + (row == MYPAGE_ITEM_PUSH_NOTIFICATION ? 0 : 60);
}

bool MirelMyPageListForm::RowChecked(MyPageItemActionId row) const
{
    const int index = GetSpecificItemIndex(row);
    return index >= 0 && listView_ != nullptr && listView_->IsItemChecked(index);
}

bool MirelMyPageListForm::SetRowChecked(MyPageItemActionId row, bool on)
{
    const int index = GetSpecificItemIndex(row);
    if (index < 0 || listView_ == nullptr) return false;
    result r = listView_->SetItemChecked(index, on);
    if (IsFailed(r)) MIREL_LOG("[MirelView] [%s] Failed to item check", GetErrorMessage(r));
    return !IsFailed(r);
}

MIResult MirelMyPageListForm::DrawSwitchItem(CustomItem& item, MyPageItemActionId row)
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(config);
    const SwitchElements* ids = ElementsOf(row);
    SwitchText* text = SwitchOf(row);
    MIREL_VIEW_REQUIRE(ids);
    const int index = GetSpecificItemIndex(row);
    bool on = adPref_;
    if (row == MYPAGE_ITEM_SMART_RECOMMENDATIONS) {
        // A row drawn again while the change is out keeps the asked state, so
        // that the answer confirms what the user chose.
        if (!smartPending_) smartRecommend_ = config->GetSmartEnable();
        on = smartRecommend_;
    }
    if (row == MYPAGE_ITEM_PUSH_NOTIFICATION) on = config->GetWebOTADownloadEnabled();
    if (index >= 0 && listView_ != nullptr) listView_->SetItemChecked(index, on);

    MirelViewUtil::SetDarkRowBackground(item);
    const Color white = Color::COLOR_WHITE;
    MIString title(" ");
    title.Append(rows_[index >= 0 ? index : 0].text);
    // The title stays whole beside the expander: a long one is set smaller.
    const int size = MirelViewUtil::FittingTextSize(title, ROW_WIDTH - 8, 34, 24);
    result r = item.AddElement(Rectangle(0, 0, ROW_WIDTH, ROW_HEIGHT), ids->title, title, size, white, white, white, true);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    Qel::Graphics::Bitmap* icon = MirelResourceRepository::Instance()->BitmapById(text->expanded ? BITMAP_COLLAPSE
                                                                                                    : BITMAP_EXPAND);
    if (!text->expanded) {
        if (icon == nullptr) MIREL_LOG("[MirelView] pExpandIcon is null!!");
        else item.AddElement(Rectangle(327, 24, 52, 52), ids->expander, *icon, icon, icon);
        return r;
    }
    if (!text->description) SwitchRowHeight(row);
    if (!text->description || IsFailed(item.AddElement(Rectangle(10, 110, TEXT_WIDTH, 500), ids->description,
                                                       *text->description)))
        MIREL_LOG("[MirelView] [%s] Failed to draw ad string", "DrawItem");
    if (ids->link >= 0) {
        if (!text->link) {
            if (row == MYPAGE_ITEM_SMART_RECOMMENDATIONS) CreateRecommendUrlEnrichedText();
            else CreateAdUrlEnrichedText();
        }
        if (!text->link || IsFailed(item.AddElement(Rectangle(10, text->height + 120, 374, 60), ids->link, *text->link)))
            MIREL_LOG("[MirelView] [%s] Failed to draw ad Url", "DrawItem");
    }
    if (icon == nullptr) MIREL_LOG("[MirelView] pExpandIcon is null!!");
    else item.AddElement(Rectangle(327, (text->height + 60) / 2 + 20, 52, 52), ids->expander, *icon, icon, icon);
    return r;
}

void MirelMyPageListForm::OnSwitchElementTapped(int index, int elementId)
{
    CMirelConfiguration* config = Configuration();
    if (config == nullptr) return;
    if (elementId == MYPAGE_ELEMENT_AD_LINK) {
        MIString deviceId;
        CMirelUtil::GetInstance()->GetDeviceId(deviceId);
        MIString url = adPrefManager_ ? adPrefManager_->GetServerUrl() : MIString(MirelAdPrefManager::DEFAULT_SERVER_URL);
        url.Append(MIString("/privacy?did=") + deviceId + MIString("&mcc=") + config->GetMcc());
        if (IsFailed(MirelViewUtil::OpenUrlInBrowser(url))) MIREL_LOG("[MirelView] [%s] Failed to open browser", "Link");
        return;
    }
    if (elementId == MYPAGE_ELEMENT_RECOMMEND_LINK) {
        const MIString url = MIString("http://") + config->GetDocHostAddr() + MIString("/common/privacy.as?mcc=") +
                             config->GetMcc();
        if (IsFailed(MirelViewUtil::OpenUrlInBrowser(url))) MIREL_LOG("[MirelView] [%s] Failed to open browser", "Link");
        return;
    }
    for (const SwitchElements& e : kSwitchElements) {
        if (elementId != e.title && elementId != e.description && elementId != e.expander) continue;
        SwitchOf(e.row)->expanded = !SwitchOf(e.row)->expanded;
        result r = listView_ != nullptr ? listView_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY) : E_FAILURE;
        if (IsFailed(r)) MIREL_LOG("[MirelView] [%s] Failed to refresh list", GetErrorMessage(r));
        return;
    }
}

// Row actions.

MIResult MirelMyPageListForm::ProceedSns(SnsProviderID provider)
{
    retiredSns_.reset();
    sns_ = std::make_unique<MirelSnsManager>(this);
    MIResult r = sns_->Construct();
    if (!IsFailed(r)) r = sns_->Authenticate(provider);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        sns_.reset();
    }
    return r;
}

MIResult MirelMyPageListForm::ProceedSwitch(MyPageItemActionId row, int index)
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(listView_);
    if (row != MYPAGE_ITEM_SMART_RECOMMENDATIONS) MIREL_VIEW_REQUIRE(config);
    const bool on = listView_->IsItemChecked(index);
    MIResult r = E_SUCCESS;
    switch (row) {
    case MYPAGE_ITEM_SMART_RECOMMENDATIONS:
        // The wait shows before the change goes, so that Back on it stops
        // waiting for this change (told that it may have been done).
        SetShowProcessing(true);
        r = SendSmartEnableReqeust(on);
        if (IsFailed(r)) {
            SetShowProcessing(false);
            break;
        }
        smartChange_ = LastSentTransactionId();
        smartRecommend_ = on;
        smartPending_ = true;
        listView_->SetItemChecked(index, on);
        break;
    case MYPAGE_ITEM_AD_PREFERENCES:
        MIREL_VIEW_REQUIRE(adPrefManager_);
        MIREL_LOG(on ? "[MIREL][AD] CHECKED" : "[MIREL][AD] NOT CHECKED");
        r = adPrefManager_->MakeSendReqeustForOPT(on ? 6000 : 6001);
        if (IsFailed(r)) break;
        SetShowProcessing(true);
        adPref_ = on;
        config->SetAdPrefEnableSelected(on);
        break;
    case MYPAGE_ITEM_PUSH_NOTIFICATION: {
        CMirelPushManager* push = CMirelPushManager::GetInstance();
        MIREL_VIEW_REQUIRE(push);
        if (on) {
            WatchPushRegistration();
            push->EnablePush();
            SetShowProcessing(true);
            break;
        }
        SetShowProcessing(true);   // before the change, as above
        r = SendDeregisterWebOTAServiceRequest();
        if (IsFailed(r)) {
            SetShowProcessing(false);
            config->SetWebOTADownloadEnabled(true);
            listView_->SetItemChecked(index, true);
            break;
        }
        // The phone's push registration goes once the store has dropped
        // its own (a refusal keeps both).
        pushChange_ = LastSentTransactionId();
        break;
    }
    default: return E_FAILURE;
    }
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

// Answers.

MIResult MirelMyPageListForm::CreateAdPrefManager()
{
    adPrefManager_ = std::make_unique<MirelAdPrefManager>();
    MIResult r = adPrefManager_->Construct(this);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    adPrefManager_->MakeSendReqeustForCheckAdPref();   // its failure shows the switch as stored
    return E_SUCCESS;
}

MIResult MirelMyPageListForm::SetLifeLoggerForRecommend(bool enable)
{
    MIREL_LOG("[MIREL][AD] SetLifeLoggerForRecommend(%d)", enable ? 1 : 0);
    Qel::Social::Lifelogger logger;
    if (IsFailed(logger.Construct())) return E_SUCCESS;
    if (logger.IsAppInstallationLoggingEnabled() != enable) {
        logger.SetAppInstallationLoggingEnabled(enable);
        MIREL_LOG("[MIREL][AD] AppInstallation Set");
    }
    if (logger.IsAppUsageLoggingEnabled() != enable) {
        logger.SetAppUsageLoggingEnabled(enable);
        MIREL_LOG("[MIREL][AD] AppUsage Set");
    }
    return E_SUCCESS;
}

MIResult MirelMyPageListForm::SetLifeLoggerForAdPref(bool enable)
{
    MIREL_LOG("[MIREL][AD] SetLifeLoggerForAdPref(%d)", enable ? 1 : 0);
    Qel::Social::Lifelogger logger;
    if (IsFailed(logger.Construct())) return E_SUCCESS;
    if (logger.IsWebBrowsingLoggingEnabled() != enable) {
        logger.SetWebBrowsingLoggingEnabled(enable);
        MIREL_LOG("[MIREL][AD] WebBrowsing Set");
    }
    if (logger.IsWebSearchLoggingEnabled() != enable) {
        logger.SetWebSearchLoggingEnabled(enable);
        MIREL_LOG("[MIREL][AD] WebSearch Set");
    }
    if (logger.IsAppUsageLoggingEnabled() != enable) {
        logger.SetAppUsageLoggingEnabled(enable);
        MIREL_LOG("[MIREL][AD] AppUsage Set");
    }
    return E_SUCCESS;
}

void MirelMyPageListForm::NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool success)
{
    MIREL_LOG("[MIREL][AD] NotifyCheckAdPrefEnableComplete() step = %d, bSuccess = %d", static_cast<int>(step),
              success ? 1 : 0);
    CMirelConfiguration* config = Configuration();
    if (config == nullptr) {
        MIREL_LOG("[MIREL] pConfig is null!!");
        return;
    }
    if (GetSpecificItemIndex(MYPAGE_ITEM_AD_PREFERENCES) < 0) return;
    SetShowProcessing(false);
    if (step == ADPREF_STEP_CHECK) {
        adPref_ = success;
    } else if (!success) {
        adPref_ = !adPref_;   // back to the value before the tap
    }
    config->SetAdPrefEnableSelected(adPref_);
    SetRowChecked(MYPAGE_ITEM_AD_PREFERENCES, adPref_);
    SetLifeLoggerForAdPref(adPref_);
    RequestRedraw();
}

void MirelMyPageListForm::NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isAuthenticated:%d, serviceProviderID:%d", "MirelMyPageListForm",
              "NotifySnsManagerAuthenticated", authenticated ? 1 : 0, static_cast<int>(provider));
    // The manager is still on the stack: it goes with the next sign-in or
    // the form.
    retiredSns_ = std::move(sns_);
    if (IsFailed(r)) OpenSNSErrorPopup(r);
}

void MirelMyPageListForm::NotifySnsManagerLoggedInStatus(MIResult, bool loggedIn, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isLoggedIn:%d, serviceProviderID:%d", "MirelMyPageListForm",
              "NotifySnsManagerLoggedInStatus", loggedIn ? 1 : 0, static_cast<int>(provider));
}

void MirelMyPageListForm::NotifySnsManagerUpdateStatusText(MIResult)
{
    MIREL_LOG("[MirelView][%s][%s]", "MirelMyPageListForm", "NotifySnsManagerUpdateStatusText");
}

MIResult MirelMyPageListForm::OpenSNSErrorPopup(MIResult r)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    int code = 0;
    if (r == SNS_CONNECTION_FAILED) code = 0xFF1E;
    if (r == SNS_SERVER_FAILED_1 || r == SNS_SERVER_FAILED_2) code = 0xFF1F;
    if (code == 0) return E_SUCCESS;
    MirelViewParam params;
    params.AddParam(100041, code);
    return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
}

void MirelMyPageListForm::OnPushServiceRegistered(Qel::Base::RequestId, MIString&, result r, MIString&, MIString&)
{
    if (!IsFailed(r)) {
        if (!IsFailed(SendRegisterWebOTAServiceRequest())) pushChange_ = LastSentTransactionId();
    } else {
        SetRowChecked(MYPAGE_ITEM_PUSH_NOTIFICATION, false);
    }
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->RemovePushManagerObserver(*this);
}

void MirelMyPageListForm::OnPushServiceUnregistered(Qel::Base::RequestId, result, MIString&, MIString&)
{
    // The page watches only the registration it asked for: the answer to
    // an earlier sign-out of the push service must not end that watch.
}

MIResult MirelMyPageListForm::FillSwitchReply(CMirelRespXmlBase& response, bool error)
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(config);
    const EMirelXmlFunctionId function = response.GetFunctionId();
    if (response.GetTransactionId() == smartChange_) smartChange_ = 0;
    if (response.GetTransactionId() == pushChange_) pushChange_ = 0;
    const MyPageItemActionId row =
        function == EMirelXmlFunction_enableSmart ? MYPAGE_ITEM_SMART_RECOMMENDATIONS : MYPAGE_ITEM_PUSH_NOTIFICATION;
    if (GetSpecificItemIndex(row) < 0) return E_FAILURE;
    if (function == EMirelXmlFunction_enableSmart) {
        smartPending_ = false;
        if (error) smartRecommend_ = !smartRecommend_;
        SetShowProcessing(false);
        SetRowChecked(row, smartRecommend_);
        if (!error) config->SetSmartEnable(smartRecommend_);
        SetLifeLoggerForRecommend(smartRecommend_);
    } else if (error) {
        // Refused: the phone's push registration as it was before the tap
        // (the one made for a refused on goes again; a refused off kept it).
        if (function == EMirelXmlFunction_registerWebOTAService) {
            SetRowChecked(row, false);
            if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->DisablePush();
        }
    } else {
        SetShowProcessing(false);
        const bool registered = function == EMirelXmlFunction_registerWebOTAService;
        config->SetWebOTADownloadEnabled(registered);
        SetRowChecked(row, registered);
        if (!registered)
            if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->DisablePush();
    }
    return error ? MirelFormBase::FillFormError(&response) : E_SUCCESS;
}

// A lost answer.

MIResult MirelMyPageListForm::FillError(CMirelRespErrorBase* error)
{
    MIREL_VIEW_REQUIRE(error);
    const int id = error->GetTransactionId();
    if (id != 0 && id == readBack_) {
        // The change's box has said it may have been done: nothing more to tell.
        readBack_ = 0;
        MIREL_LOG("[MirelView] The switches were not read back (0x%x)", static_cast<unsigned>(error->GetErrCode()));
        ShowSwitchesAsKept();
        return E_SUCCESS;
    }
    const bool switchChange = id != 0 && (id == smartChange_ || id == pushChange_);
    if (id == smartChange_) smartChange_ = 0;
    if (id == pushChange_) pushChange_ = 0;
    MIResult r = MirelFormBase::FillError(error);
    if (!switchChange) return r;
    if (IsOutcomeUnknown(error->GetErrCode()) && !IsFailed(ReadSwitchesBack())) return r;
    ShowSwitchesAsKept();
    return r;
}

MIResult MirelMyPageListForm::ReadSwitchesBack()
{
    MIREL_VIEW_TRY(SendLoginWithoutWait());
    readBack_ = LastSentTransactionId();
    return E_SUCCESS;
}

MIResult MirelMyPageListForm::TakeSwitchesReadBack(CMirelRespXmlBase& response)
{
    auto* login = dynamic_cast<CMirelRespXmlLogin*>(&response);
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(login);
    MIREL_VIEW_REQUIRE(config);
    MIResult r = FillLoginForm(login);
    // The push service follows this value after the answer (the sign-in's
    // follow-up); the row shows it now.
    const int push = login->GetPushSvcYn();
    if (push >= 0 && push <= 2) config->SetWebOTADownloadEnabled(push == 1);
    ShowSwitchesAsKept();
    SetLifeLoggerForRecommend(smartRecommend_);
    return r;
}

void MirelMyPageListForm::ShowSwitchesAsKept()
{
    CMirelConfiguration* config = Configuration();
    smartPending_ = false;
    if (config != nullptr) smartRecommend_ = config->GetSmartEnable();
    SetRowChecked(MYPAGE_ITEM_SMART_RECOMMENDATIONS, smartRecommend_);
    if (config != nullptr) SetRowChecked(MYPAGE_ITEM_PUSH_NOTIFICATION, config->GetWebOTADownloadEnabled());
    RequestRedraw();
}
