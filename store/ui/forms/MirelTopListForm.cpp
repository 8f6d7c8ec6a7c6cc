#include "forms/MirelTopListForm.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelMainTabs.h"
#include "response/CMirelRespXmlProductElement.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"

using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;

namespace {

constexpr signed char FUNCTION_FREE = 4;
constexpr signed char FUNCTION_PAID = 5;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelTopListForm::MirelTopListForm()
{
    SetName(MIString("MirelTopListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_TOP"));
    headerStyle_ = 2;
    footerStyle_ = 4;
    backButtonWanted_ = false;
    pageCount_ = 2;
    headerWanted_[2] = headerWanted_[3] = true;
    CMirelConfiguration* config = Config();
    const bool freeFirst = config != nullptr && config->GetFreeTabPreceding();
    const MIString free = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_FREE_M_NO_PAY");
    const MIString paid = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_PAID");
    centerText1_ = pageTexts_[0] = freeFirst ? free : paid;
    centerText2_ = pageTexts_[1] = freeFirst ? paid : free;
    pageFunctionIds_[0] = freeFirst ? FUNCTION_FREE : FUNCTION_PAID;
    pageFunctionIds_[1] = freeFirst ? FUNCTION_PAID : FUNCTION_FREE;
    currentFunctionId_ = pageFunctionIds_[0];
}

MIResult MirelTopListForm::CreateFooterItem() { return MirelMainTabs::CreateFooterItems(GetFooter(), 1); }

void MirelTopListForm::HandleTabAction(int actionId) { MirelMainTabs::Switch(actionId, FormId()); }

MIResult MirelTopListForm::SendInitialRequest()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    if (currentFunctionId_ != FUNCTION_PAID || !config->GetFreeStore())
        return MirelPageableProductListFormBase::SendInitialRequest();
    // A store without paid products: a notice instead of the request.
    SetShowRetrieving(false);
    SetShowNodata(true);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SERVICE_WILL_BE_AVAILABLE_SOON"));
    result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelTopListForm::DrawTitle(CMirelRespXmlProductElement* element, MirelProductListItem* item, int index)
{
    MIString title;
    title.Append(index - firstProductRow_ + 1);
    title.Append(". ");
    title.Append(element->GetProductName());
    const Color white = Color::COLOR_WHITE;
    MIREL_VIEW_TRY(item->AddElement(Rectangle(102, 10, 326, 44), ELEMENT_TITLE, title, 30, white, white, white, true));
    return E_SUCCESS;
}
