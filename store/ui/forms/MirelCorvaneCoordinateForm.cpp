#include "forms/MirelCorvaneCoordinateForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlVerificationAuthority.h"
#include "response/CMirelRespXmlVerificationAuthority.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

const char* const TITLE = "Corvane coordinate";
const char* const HINT = "To warp to Corvane, input warp code without any * or #.";

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelCorvaneCoordinateForm::MirelCorvaneCoordinateForm()
{
    SetName(MIString("MirelCorvaneCoordinateForm"));
    SetViewTitle(String(TITLE));
}

MIResult MirelCorvaneCoordinateForm::AddLabel(const MIString& text, int& y, bool wrapped)
{
    const int width = ClientRect().width - 24;
    int height = 30;
    if (wrapped) MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width, 30, text, height));
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, y, width, height), text);
    if (!IsFailed(r)) r = label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    if (!IsFailed(r)) {
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        r = scroll_->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    y += height + 12;
    return E_SUCCESS;
}

MIResult MirelCorvaneCoordinateForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    int y = 12;
    MIREL_VIEW_TRY(AddLabel(String(TITLE), y, false));
    struct FieldSetup {
        const char* title;
        bool masked;
        const char* text;
    };
    const FieldSetup setups[FIELD_COUNT] = {{"Warp code", true, ""},       {"Fake model name", false, ""},
                                     {"Fake IMEI", false, ""},      {"Fake MCC", false, "000"},
                                     {"Fake MNC", false, ""},       {"Fake CSC", false, ""}};
    for (int i = 0; i < FIELD_COUNT; ++i) {
        auto* field = new EditField();
        field->SetName(String("IDC_TEST_FIELD_") + Qel::Base::Integer::ToString(i + 1));
        result r = field->Construct(Rectangle(12, y, ClientRect().width - 24, 110),
                                    setups[i].masked ? EDIT_FIELD_STYLE_PASSWORD : EDIT_FIELD_STYLE_NORMAL,
                                    INPUT_STYLE_OVERLAY, true, 255);
        if (!IsFailed(r)) {
            field->SetTitleText(String(setups[i].title));
            field->SetGuideText(String());
            if (i == WARP_CODE) field->SetLowerCaseModeEnabled(true);
            field->AddActionEventListener(*this);
            r = field->SetText(String(setups[i].text));
        }
        if (!IsFailed(r))
            r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                     MirelViewUtil::LocalizedString("IDS_DELMA_SK_DONE"), 4013);
        if (!IsFailed(r))
            r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                     MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), 4014);
        if (!IsFailed(r)) r = scroll_->AddControl(*field);
        if (IsFailed(r)) {
            delete field;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        fields_[i] = field;
        y += 110 + 12;
    }
    MIREL_VIEW_TRY(AddLabel(String(HINT), y, true));
    return CreateDummyTail();
}

MIResult MirelCorvaneCoordinateForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    const std::pair<int, const char*> items[2] = {{ACTION_WARP, "Warp to Corvane"}, {ACTION_BACK, "Back"}};
    for (const auto& entry : items) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(entry.first));
        item.SetText(String(entry.second));
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    return E_SUCCESS;
}

void MirelCorvaneCoordinateForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId == ACTION_WARP) SendVerificationAuthorityRequest();
    else if (actionId == ACTION_BACK) manager->RemoveForm(false);
}

void MirelCorvaneCoordinateForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    switch (actionId) {
    case ACTION_WARP:
    case ACTION_BACK: HandleSoftkeyAction(actionId); return;
    case 4013:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        return;
    case 4014:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        if (manager != nullptr) manager->RemoveForm(false);
        return;
    default: return;
    }
}

MIResult MirelCorvaneCoordinateForm::SendVerificationAuthorityRequest()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(fields_[WARP_CODE]);
    String code = fields_[WARP_CODE]->GetText();
    if (code.IsEmpty()) {
        MIREL_LOG("[MirelView] No warp code typed");
        return E_FAILURE;
    }
    config->SetHostAddr(config->GetHubUrl());
    // Set raw: the request encoder escapes every value once.
    SetShowProcessing(true);
    CMirelReqXmlVerificationAuthority request;
    request.SetFunctionId(EMirelXmlFunction_verificationAuthority);
    request.SetPassword(code);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCorvaneCoordinateForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_verificationAuthority) {
        auto* answer = dynamic_cast<CMirelRespXmlVerificationAuthority*>(response);
        MirelViewManager* manager = MirelViewManager::Existing();
        CMirelConfiguration* config = Config();
        MIREL_VIEW_REQUIRE(answer);
        MIREL_VIEW_REQUIRE(manager);
        MIREL_VIEW_REQUIRE(config);
        auto* copy = new CMirelRespXmlVerificationAuthority(*answer);
        KeepResponse(copy);
        if (!copy->GetAuthority()) {
            manager->OpenErrorMessageBox(-1, String("Invalid warp code"));
        } else {
            config->SetCorvaneMode(true);
            for (int i = FAKE_MODEL; i < FIELD_COUNT; ++i) MIREL_VIEW_REQUIRE(fields_[i]);
            bool (CMirelConfiguration::*setters[FIELD_COUNT])(const MIString&, bool) = {
                nullptr, &CMirelConfiguration::SetFakeModel, &CMirelConfiguration::SetFakeImei,
                &CMirelConfiguration::SetFakeMcc, &CMirelConfiguration::SetFakeMnc, &CMirelConfiguration::SetFakeCsc};
            for (int i = FAKE_MODEL; i < FIELD_COUNT; ++i) {
                String value = fields_[i]->GetText();
                if (!value.IsEmpty()) (config->*setters[i])(value, false);
            }
            config->SetCachedHostAddr(String(), false);
            manager->RemoveForm(false);
        }
    }
    return MirelScrollableDetailFormBase::FillForm(response);
}
