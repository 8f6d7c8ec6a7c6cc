#include "forms/MirelDisclaimerForm.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "protocol/CMirelReqXmlTermInformation.h"
#include "response/CMirelRespXmlTermInformation.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int RETRIEVING_HEIGHT = 52;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelDisclaimerForm::MirelDisclaimerForm()
{
    SetName(MIString("MirelDisclaimerForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DISCLAIMER"));
    linkButtonCount_ = 2;
    if (IsSpecialModel()) --linkButtonCount_;
    CMirelConfiguration* config = Config();
    if (config != nullptr && !config->GetFreeStore()) ++linkButtonCount_;
}

MIString MirelDisclaimerForm::StaticContentRoot()
{
    CMirelConfiguration* config = Config();
    return String("http://") + (config ? config->GetDocHostAddr() : String()) + String("/");
}

MIString MirelDisclaimerForm::StoreWebRoot()
{
    return String("http://") + String(MirelProductDetailFormBase::STORE_WEB_HOST) + String("/");
}

MIResult MirelDisclaimerForm::Load()
{
    MIREL_VIEW_TRY(MirelFormBase::Load());
    CMirelConfiguration* config = Config();
    if (!IsSpecialModel() || config == nullptr || MirelViewUtil::IsQelLoggedIn() || config->GetNorwendAccountView())
        return E_SUCCESS;
    // Stored first, so that the sign-in is offered once per installation.
    config->SetNorwendAccountView(true, true);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_TRY(manager->StartQelLoginControl(String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB")));
    return E_SUCCESS;
}

MIResult MirelDisclaimerForm::SendInitialRequest()
{
    return SendTermInformationRequest();
}

MIResult MirelDisclaimerForm::SendTermInformationRequest()
{
    MIREL_VIEW_REQUIRE(description_);
    description_->SetFocusable(false);
    CMirelReqXmlTermInformation request;
    request.SetFunctionId(EMirelXmlFunction_termInformation);
    request.flag = 2;
    request.fileFlag = 0;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelDisclaimerForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_termInformation) {
        MIREL_VIEW_TRY(MirelFormBase::FillForm(response));
        return E_SUCCESS;
    }
    auto* terms = dynamic_cast<CMirelRespXmlTermInformation*>(response);
    MIREL_VIEW_REQUIRE(terms);
    MIREL_VIEW_REQUIRE(description_);
    auto* copy = new CMirelRespXmlTermInformation(*terms);
    KeepResponse(copy);
    MIREL_VIEW_TRY(description_->SetText(copy->GetValue()));
    EnableAccept(true);
    return Redraw();
}

int MirelDisclaimerForm::ExtendedControlHeight() const
{
    return 72 * linkButtonCount_;
}

MIResult MirelDisclaimerForm::CreateDetail()
{
    y_ = 12;
    MIREL_VIEW_TRY(CreateDescription());
    return CreateLinkButtons(12, 60);
}

MIResult MirelDisclaimerForm::CreateDescription()
{
    const Rectangle client = ClientRect();
    auto* box = new TextBox();
    const Rectangle bounds(12, y_, client.width - 24, client.height - 12 - y_ - ExtendedControlHeight());
    result r = box->Construct(bounds, TEXT_BOX_BORDER_ROUNDED);
    if (!IsFailed(r)) r = box->SetTextSize(30);
    if (!IsFailed(r)) r = box->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, Qel::Graphics::Color(255, 255, 255, 255));
    if (!IsFailed(r)) {
        box->SetAutoLinkMask(0);
        r = AddControl(*box);
    }
    if (IsFailed(r)) {
        delete box;
        description_ = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    description_ = box;
    y_ += bounds.height + 12;
    MIREL_VIEW_TRY(MirelFormBase::CreateRetrievingLabel());
    if (Animation* retrieving = RetrievingAnimation()) {
        Rectangle at = retrieving->GetBounds();
        retrieving->SetBounds(Rectangle(at.x, bounds.y + (bounds.height - RETRIEVING_HEIGHT) / 2, at.width, at.height));
    }
    return E_SUCCESS;
}

MIResult MirelDisclaimerForm::CreateLinkButtons(int margin, int height)
{
    struct Link {
        bool shown;
        const char* text;
        int action;
    };
    CMirelConfiguration* config = Config();
    const Link links[3] = {{true, "IDS_DELMA_BODY_NORWEND_ACCOUNT", ACTION_ACCOUNT},
                           {!IsSpecialModel(), "IDS_DELMA_HEADER_NORWEND_APPS", ACTION_TERMS},
                           {config != nullptr && !config->GetFreeStore(), "IDS_DELMA_BUTTON_PRIVACY_POLICY",
                            ACTION_PRIVACY}};
    const int width = ClientRect().width - 2 * margin;
    for (const Link& link : links) {
        if (!link.shown) continue;
        auto* button = new Button();
        button->SetName(MIString(link.action == ACTION_ACCOUNT  ? "IDC_DISCLAIMER_ACCOUNT"
                                 : link.action == ACTION_TERMS ? "IDC_DISCLAIMER_TERMS"
                                                               : "IDC_DISCLAIMER_PRIVACY"));
        result r = button->Construct(Rectangle(margin, y_, width, height),
                                     String(" ") + MirelViewUtil::LocalizedString(link.text));
        if (!IsFailed(r)) {
            button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
            button->SetActionId(link.action);
            button->AddActionEventListener(*this);
            r = AddControl(*button);
        }
        if (IsFailed(r)) {
            delete button;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        y_ += height + margin;
    }
    return E_SUCCESS;
}

MIResult MirelDisclaimerForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_ACCEPT));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_ACCEPT"));
    MIREL_VIEW_TRY(footer->AddItem(item));
    // There is nothing to accept before the terms text has arrived.
    acceptIndex_ = footer->GetItemCount() - 1;
    EnableAccept(dynamic_cast<CMirelRespXmlTermInformation*>(KeptResponse()) != nullptr);
    return E_SUCCESS;
}

void MirelDisclaimerForm::EnableAccept(bool enable)
{
    Footer* footer = GetFooter();
    if (footer == nullptr || acceptIndex_ < 0 || acceptIndex_ >= footer->GetItemCount()) return;
    footer->SetItemEnabled(acceptIndex_, enable);
    footer->Invalidate(false);
}

void MirelDisclaimerForm::HandleButtonAction(int actionId)
{
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    String url;
    switch (actionId) {
    case ACTION_TERMS: url = StoreWebRoot() + String("common/term.as?mcc=") + config->GetMcc(); break;
    case ACTION_PRIVACY: url = StoreWebRoot() + String("common/privacy.as?mcc=") + config->GetMcc(); break;
    case ACTION_ACCOUNT:
        if (!IsSpecialModel()) {
            url = StaticContentRoot() + String("contents/deviceterms/") + config->GetMcc() + String(".txt");
        } else if (IsFailed(GetNorwendAccountDisclaimerUrl(url))) {
            MIREL_LOG("[MirelView] [%s] Failed to get NorwendAccount disclaimer url", "MirelDisclaimerForm");
            return;
        }
        break;
    case 4080: manager->RemoveAllForms(0); return;
    case ACTION_ACCEPT: AcceptTerms(); return;
    default: return;
    }
    if (IsFailed(MirelViewUtil::OpenUrlInBrowser(url))) MIREL_LOG("[MirelView] The browser did not start");
}

MIResult MirelDisclaimerForm::AcceptTerms()
{
    // Accept is disabled until the text has arrived.
    auto* terms = dynamic_cast<CMirelRespXmlTermInformation*>(KeptResponse());
    if (terms == nullptr) return E_SUCCESS;
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    const String version = terms->GetDisclaimerVersion();
    config->SetDisclaimerVersion(version, true);
    config->SetCurrentTermsVersion(version, config->GetMcc(), config->GetMnc(), config->GetCsc());
    SetReturnValue(static_cast<MirelReturnValueId>(RETURN_ACCEPTED));
    return manager->RemoveForm(false);
}

MIResult MirelDisclaimerForm::GetNorwendAccountDisclaimerUrl(MIString& url)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    MIREL_VIEW_REQUIRE(util);
    url = StaticContentRoot() + String("contents/legal/") + util->GetMccToCountryCode() + String("/") +
          util->GetMccToLanguageCode_ISO639_2() + String("/allinone.txt");
    MIREL_LOG("[MirelView] account disclaimer: %s", url.ToUtf8().c_str());
    return E_SUCCESS;
}

void MirelDisclaimerForm::OnQelLoginSucceeded()
{
    if (!IsSpecialModel()) {
        MirelFormBase::OnQelLoginSucceeded();
        return;
    }
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    config->SetLoginConfirmed(true);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MIREL] pViewManager is null!!");
        return;
    }
    auto* terms = dynamic_cast<CMirelRespXmlTermInformation*>(KeptResponse());
    if (terms == nullptr) return;
    config->SetDisclaimerVersion(terms->GetDisclaimerVersion(), true);
    SetReturnValue(static_cast<MirelReturnValueId>(RETURN_ACCEPTED));
    if (IsFailed(manager->RemoveForm(false)))
        MIREL_LOG("[MirelView] [%s] Failed to removeForm", "MirelDisclaimerForm");
}

void MirelDisclaimerForm::OnFormBackRequested(Form&)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveAllForms(0);
}

MirelAboutForm::MirelAboutForm()
{
    SetName(MIString("MirelAboutForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_OPT2_ABOUT"));
}

MIString MirelAboutForm::BuildStamp()
{
    return String(__DATE__) + String(" ") + String(__TIME__);
}

MirelAboutForm::Metrics MirelAboutForm::AboutMetrics() const
{
    const int unit = GetBounds().height / 80;
    Metrics m;
    m.margin = GetBounds().width / 40;
    m.textSize = static_cast<int>(unit * 0.4) + 3 * unit;
    m.buttonHeight = 6 * unit;
    return m;
}

int MirelAboutForm::ExtendedControlHeight() const
{
    const Metrics m = AboutMetrics();
    return m.margin + m.textSize + linkButtonCount_ * (m.margin + m.buttonHeight);
}

MIResult MirelAboutForm::SendTermInformationRequest()
{
    MIREL_VIEW_REQUIRE(description_);
    description_->SetFocusable(false);
    CMirelReqXmlTermInformation request;
    request.SetFunctionId(EMirelXmlFunction_termInformation);
    request.flag = 3;
    request.fileFlag = 0;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelAboutForm::AddLabel(const MIString& text, int height, int textSize)
{
    const Metrics m = AboutMetrics();
    const int width = ClientRect().width - 2 * m.margin;
    // Never lower than its lines of text at that size.
    int needed = 0;
    if (!IsFailed(MirelViewUtil::GetLabelHeight(width, textSize, text, needed)) && needed > height) height = needed;
    auto* label = new Label();
    result r = label->Construct(Rectangle(m.margin, y_, width, height), text);
    if (!IsFailed(r)) r = label->SetTextConfig(textSize, LABEL_TEXT_STYLE_NORMAL);
    if (!IsFailed(r)) {
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    y_ += height + m.margin;
    return E_SUCCESS;
}

MIResult MirelAboutForm::CreateDetail()
{
    const Metrics m = AboutMetrics();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    y_ = m.margin;
    const String version = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_NORWEND_APPS") + String("\n") +
                           MirelViewUtil::LocalizedString("IDS_DELMA_BODY_VERSION") + String(": ") +
                           config->GetMirelVersion() + String("\n") + BuildStamp();
    MIREL_VIEW_TRY(AddLabel(version, 3 * m.textSize, m.textSize));
    MIREL_VIEW_TRY(CreateDescription());
    return CreateTermsAndConditions();
}

MIResult MirelAboutForm::CreateTermsAndConditions()
{
    const Metrics m = AboutMetrics();
    MIREL_VIEW_TRY(AddLabel(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_TERMS_AND_CONDITIONS"), m.textSize,
                            m.textSize));
    return CreateLinkButtons(m.margin, m.buttonHeight);
}

void MirelAboutForm::HandleButtonAction(int actionId)
{
    if (actionId != 4080) {
        MirelDisclaimerForm::HandleButtonAction(actionId);
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[Mirel] MirelViewManager is null - MirelAboutForm::HandleButtonAction - BUTTON_ID_FOOTER_BACK");
        return;
    }
    manager->RemoveForm(false);
}

void MirelAboutForm::OnFormBackRequested(Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[Mirel] MirelViewManager is null - MirelAboutForm::OnFormBackRequested()");
        return;
    }
    manager->RemoveForm(false);
}
