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

struct Carrier {
    const char* label;
    int actionId;
    int value;
};
constexpr Carrier kCarriers[] = {
    {"SKT", 5021, 7080}, {"KT", 5022, 7081}, {"LGT", 5023, 7082}, {nullptr, MirelCarrierSelectPopup::ACTION_CANCEL, 7000}};

}  // namespace

// ---- share ----

MIResult MirelSNSSharePopup::CreateDetail()
{
    String text, network, product;
    MIREL_VIEW_TRY(ViewParam().GetParam(100059, text));
    MIREL_VIEW_TRY(ViewParam().GetParam(100060, network));
    MIREL_VIEW_TRY(ViewParam().GetParam(100004, product));
    String label;
    if (network == String("facebook")) label = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_FACEBOOK");
    else if (network == String("twitter")) label = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_TWITTER");
    String question;
    MIREL_VIEW_TRY(question.Format(255, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SHARE_PS_ON_PS_Q").GetPointer(),
                                   product.GetPointer(), label.GetPointer()));
    content_.height = 0;
    MIREL_VIEW_TRY(AddMeasuredLabel(question));
    return AddMeasuredLabel(text);
}

MIResult MirelSNSSharePopup::CreateButton()
{
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(25, content_.height, 150, 80),
                               MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB"), ACTION_YES));
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(195, content_.height, 150, 80),
                               MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB"), ACTION_NO));
    content_.height += 10 + 80;
    return E_SUCCESS;
}

void MirelSNSSharePopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) CloseWith(7022);
    else if (actionId == ACTION_NO) CloseWith(7023);
}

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
    content_.height = 0;
    return AddMeasuredLabel(question);
}

MIResult MirelChangeInsallLocationPopup::CreateButton()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    String yes = MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB");
    String no = MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB");
    int height = 0;
    MIREL_VIEW_TRY(PairButtonHeight(yes, no, height));
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(25, content_.height, 150, height), yes, ACTION_YES));
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(195, content_.height, 150, height), no, ACTION_NO));
    content_.height += 10 + height;
    return E_SUCCESS;
}

void MirelChangeInsallLocationPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) CloseWith(7058);
    else if (actionId == ACTION_NO) CloseWith(7059);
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
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width - 20, 60), label, carrier.actionId));
        content_.height += 10 + 60;
    }
    return E_SUCCESS;
}

void MirelCarrierSelectPopup::HandleButtonAction(int actionId)
{
    for (const Carrier& carrier : kCarriers)
        if (carrier.actionId == actionId) CloseWith(carrier.value);
}
