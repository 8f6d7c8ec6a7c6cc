#include "forms/MirelYesNoPopups.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlResetEasybuySetting.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int LONG_QUESTION = 267;

// An optional text key: absent gives `fallback`, present but unreadable fails.
result ReadText(const MirelViewParam& params, int key, const String& fallback, String& out)
{
    out = fallback;
    if (!params.HasParam(key)) return E_SUCCESS;
    return params.GetParam(key, out);
}

}  // namespace

MIResult MirelYesNoPopup::CreateDetail()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    content_.height = 10;
    MIREL_VIEW_TRY(ReadText(ViewParam(), 100074, String(), popupTitle_));
    String question;
    MIREL_VIEW_TRY(ReadText(ViewParam(), 100075, String(), question));
    int h = 0;
    if (!question.IsEmpty()) MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(352, 34, question, h));
    int boxY = content_.height + 10;
    int boxHeight = h < LONG_QUESTION ? h + 34 : 300;
    auto* box = new TextBox();
    result r = box->Construct(Rectangle(37, boxY, 392, boxHeight), TEXT_BOX_BORDER_NONE);
    if (!IsFailed(r)) {
        box->SetText(question);
        box->SetAutoLinkMask(0);
        Qel::Graphics::Color clear(0, 0, 0, 0);
        for (TextBoxStatus status : {TEXT_BOX_STATUS_NORMAL, TEXT_BOX_STATUS_HIGHLIGHTED, TEXT_BOX_STATUS_DISABLED})
            if (IsFailed(box->SetColor(status, clear))) MIREL_LOG("[MirelView] [%s] Failed to set TextBox color", __func__);
        r = DetailPanel()->AddControl(*box);
    }
    if (IsFailed(r)) {
        delete box;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    int grow = h < LONG_QUESTION ? h : 300;
    content_.height += grow + 44;
    buttonRowY_ += grow + boxY + 44;
    return E_SUCCESS;
}

MIResult MirelYesNoPopup::AddButton(Button*& button, int x, const MIString& label, int actionId)
{
    button = new Button();
    result r = button->Construct(Rectangle(x, buttonRowY_, 190, 68), label);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        r = DetailPanel()->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        button = nullptr;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

MIResult MirelYesNoPopup::CreateButton()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    String yesLabel, noLabel;
    MIREL_VIEW_TRY(ReadText(ViewParam(), 100076, MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB"), yesLabel));
    MIREL_VIEW_TRY(ReadText(ViewParam(), 100077, MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB"), noLabel));
    MIREL_VIEW_TRY(AddButton(yes_, 28, yesLabel, ACTION_YES));
    MIREL_VIEW_TRY(AddButton(no_, 230, noLabel, ACTION_NO));
    buttonRowY_ += 68;
    content_.height += 100;
    return E_SUCCESS;
}

MIResult MirelYesNoPopup::resizePopup()
{
    content_.width = 448;
    return E_SUCCESS;
}

void MirelYesNoPopup::CloseWith(int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (value != UNCHANGED) SetReturnValue(static_cast<MirelReturnValueId>(value));
    result r = manager->ClosePopup(PopupId());
    if (IsFailed(r)) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "HandleButtonAction", GetErrorMessage(r));
}

void MirelYesNoPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) CloseWith(yesValue_);
    else if (actionId == ACTION_NO) CloseWith(noValue_);
}

// ---- delete-card popup ----

void MirelDeleteCreditcardPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) {
        if (IsFailed(SendDeleteCreditcardRequest())) MIREL_LOG("[MirelView] The card deregistration was not sent");
    } else if (actionId == ACTION_NO) {
        CloseWith(UNCHANGED);
    }
}

MIResult MirelDeleteCreditcardPopup::SendDeleteCreditcardRequest()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    Animation* animation = WaitingAnimation();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(animation);
    String userId = config->GetUserId();
    Rectangle bounds = animation->GetBounds();
    animation->SetPosition(bounds.x + 30, bounds.y - 10);
    SetShowProcessing(true);
    CMirelReqXmlResetEasybuySetting request;
    request.SetFunctionId(EMirelXmlFunction_resetEasybuySetting);
    request.SetUserId(userId);
    result r = SendRequest(EMirelInterface_Xml, &request);
    // Nothing will answer a request that did not leave: offer the buttons again.
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelDeleteCreditcardPopup::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_resetEasybuySetting) return E_SUCCESS;
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    config->SetCreditCardInfoNeeded(true);
    SetShowProcessing(false);
    CloseWith(7040);
    return E_SUCCESS;
}

MIResult MirelDeleteCreditcardPopup::FillError(CMirelRespErrorBase* error)
{
    // The card may or may not be deregistered: say so rather than drop the
    // payment form without a word. The error popup replaces this one.
    SetShowProcessing(false);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(error);
    return manager->OpenErrorMessageBox(error->GetErrCode(), String());
}
