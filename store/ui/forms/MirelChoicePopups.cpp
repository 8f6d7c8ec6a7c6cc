#include "forms/MirelChoicePopups.h"

#include <algorithm>

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

MIResult AddButton(MirelPopupBase& popup, const Rectangle& bounds, const String& label, int actionId)
{
    auto* button = new Button();
    result r = button->Construct(bounds, label);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(popup);
        r = popup.DetailPanel()->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

void CloseWith(MirelPopupBase& popup, int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    popup.SetReturnValue(static_cast<MirelReturnValueId>(value));
    result r = manager->ClosePopup(popup.PopupId());
    if (IsFailed(r)) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "HandleButtonAction", GetErrorMessage(r));
}

struct Carrier {
    const char* label;
    int actionId;
    int value;
};
constexpr Carrier kCarriers[] = {{"SKT", 5021, 7080}, {"KT", 5022, 7081}, {"LGT", 5023, 7082}, {nullptr, 5005, 7000}};

}  // namespace

// ---- install location ----

MirelChangeInsallLocationPopup::MirelChangeInsallLocationPopup()
{
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION");
}

MIResult MirelChangeInsallLocationPopup::CreateDetail()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    bool cardFull = false;
    if (IsFailed(ViewParam().GetParam(100099, cardFull))) cardFull = false;
    String question = MirelViewUtil::LocalizedString(
        cardFull ? "IDS_DELMA_POP_NOT_ENOUGH_MEMORY_IN_MEMORY_CARD_INSTALL_IN_PHONE_Q"
                 : "IDS_DELMA_POP_NOT_ENOUGH_MEMORY_IN_PHONE_INSTALL_IN_MEMORY_CARD_Q");
    int width = content_.width;
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width - 20, 34, question, height));
    content_.height = 0;
    auto* label = new Label();
    result r = label->Construct(Rectangle(10, 0, width - 20, height), question);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = DetailPanel()->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    content_.height += 34 + height;
    return E_SUCCESS;
}

MIResult MirelChangeInsallLocationPopup::CreateButton()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    String yes = MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB");
    String no = MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB");
    int yesHeight = 0, noHeight = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(150, 34, yes, yesHeight));
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(150, 34, no, noHeight));
    int height = std::max(yesHeight, noHeight);
    height = height < 80 ? 80 : height + 18;
    MIREL_VIEW_TRY(AddButton(*this, Rectangle(25, content_.height, 150, height), yes, ACTION_YES));
    MIREL_VIEW_TRY(AddButton(*this, Rectangle(195, content_.height, 150, height), no, ACTION_NO));
    content_.height += 10 + height;
    return E_SUCCESS;
}

void MirelChangeInsallLocationPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) CloseWith(*this, 7058);
    else if (actionId == ACTION_NO) CloseWith(*this, 7059);
}

// ---- carrier ----

MirelCarrierSelectPopup::MirelCarrierSelectPopup()
{
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_POP_SELECT_OPERATOR");
}

MIResult MirelCarrierSelectPopup::CreateButton()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    int width = content_.width;
    for (const Carrier& carrier : kCarriers) {
        String label = carrier.label ? String(carrier.label) : MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL");
        MIREL_VIEW_TRY(AddButton(*this, Rectangle(10, content_.height, width - 20, 60), label, carrier.actionId));
        content_.height += 10 + 60;
    }
    return E_SUCCESS;
}

void MirelCarrierSelectPopup::HandleButtonAction(int actionId)
{
    for (const Carrier& carrier : kCarriers)
        if (carrier.actionId == actionId) CloseWith(*this, carrier.value);
}
