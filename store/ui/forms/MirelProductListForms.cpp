#include "forms/MirelProductListForms.h"

#include "protocol/CMirelReqXmlProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

using Qel::Base::String;

namespace {

constexpr int POPUP_SORT_BY = 2016;
constexpr int FORM_SEARCH = 1008;

struct ContentList {
    const char* name;
    EMirelXmlContentTypeAttr type;
    const char* titleId;
};
const ContentList CONTENT_LISTS[] = {{"THEMELIST", EMirelXmlContentType_theme, "IDS_DELMA_BODY_THEME"},
                                     {"TTSLANGUAGEPACKLIST", EMirelXmlContentType_tts,
                                      "IDS_DELMA_BODY_TEXT_TO_SPEECH"},
                                     {"FONTLIST", EMirelXmlContentType_font, "IDS_DELMA_BODY_FONT"}};

}  // namespace

void MirelRemoveListForm(MirelFormBase& form)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    bool reload = false;
    if (form.ViewParam().HasParam(100088)) {
        result r = form.ViewParam().GetParam(100088, reload);
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return;
        }
    }
    manager->RemoveForm(reload);
}

// ---- product set ----

MirelProductSetListForm::MirelProductSetListForm()
{
    SetName(MIString("MirelProductSetListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PROMOTIONAL_PRODUCTS"));
}

void MirelProductSetListForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId == 2000) manager->StackForm(FORM_SEARCH);
    if (actionId == 2001) manager->RemoveForm(false);
}

void MirelProductSetListForm::OnItemStateChanged(const Qel::Ui::Control&, int index, int, Qel::Ui::ItemStatus)
{
    if (index >= static_cast<int>(rowKeys_.size())) {
        SendMoreRequest();
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || rowKeys_[index].IsEmpty()) return;
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_PRODUCT_ID, rowKeys_[index]);
    params.AddParam(100049, "banner");
    manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
}

MIResult MirelProductSetListForm::SendProductSetListRequest()
{
    String setId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_SET_ID, setId));
    CMirelReqXmlGetProductSetList request;
    request.SetFunctionId(EMirelXmlFunction_getProductSetList);
    request.SetProductSetId(setId);
    request.SetAlignType(sortOrder_);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

// ---- customers also bought ----

MirelRecommendedListForm::MirelRecommendedListForm()
{
    SetName(MIString("MirelRecommendedListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_CUSTOMERS_ALSO_BOUGHT"));
}

void MirelRecommendedListForm::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_SORT_BY) {
        MirelSortableProductListFormBase::HandleButtonAction(actionId);
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelViewParam params;
    params.AddParam(100097, sortIndex_);
    if (manager == nullptr || IsFailed(manager->OpenPopup(POPUP_SORT_BY, &params)))
        MIREL_LOG("[MirelView] [%s] Failed to open to Sortby popup!!", __func__);
}

void MirelRecommendedListForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId != POPUP_SORT_BY) {
        MirelFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    int index = 0;
    EMirelXmlAlignTypeAttr order = EMirelXmlAlign_None;
    if (!SortChoiceOf(returnValue, index, order)) return;
    Clean();
    sortOrder_ = order;
    sortIndex_ = index;
    if (IsFailed(SetShowRetrieving(true))) {
        MIREL_LOG("[MirelView] [%s] Failed to show the retrieving indicator", __func__);
        return;
    }
    if (IsFailed(SendInitialRequest())) SetShowRetrieving(false);
}

void MirelRecommendedListForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { MirelRemoveListForm(*this); }

MIResult MirelRecommendedListForm::SendCustomerBoughtProductListRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    CMirelReqXmlCustomerBoughtProductList request;
    request.SetFunctionId(EMirelXmlFunction_customerBoughtProductList);
    request.SetProductId(productId);
    request.SetAlignType(sortOrder_);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

// ---- one content type ----

MirelPrepostProductListForm::MirelPrepostProductListForm() { SetName(MIString("MirelPrepostProductListForm")); }

int MirelPrepostProductListForm::GetContentType(const MIString& listName, const char** titleId)
{
    String upper = listName;
    upper.ToUpperCase();
    for (const ContentList& list : CONTENT_LISTS) {
        if (upper != String(list.name)) continue;
        if (titleId != nullptr) *titleId = list.titleId;
        return list.type;
    }
    return -1;
}

MIResult MirelPrepostProductListForm::Create()
{
    String name;
    const char* titleId = nullptr;
    if (!IsFailed(ViewParam().GetParam(MIREL_PARAM_LIST_ID, name)) && GetContentType(name, &titleId) >= 0)
        SetViewTitle(MirelViewUtil::LocalizedString(titleId));
    return MirelProductListFormBase::Create();
}

MIResult MirelPrepostProductListForm::SendPrepostProductListRequest()
{
    String name;
    int type = -1;
    if (!IsFailed(ViewParam().GetParam(MIREL_PARAM_LIST_ID, name))) type = GetContentType(name);
    // Another name than the three known lists asks for every content type.
    if (type < 0) type = EMirelXmlContentType_all;
    CMirelReqXmlProductList request;
    request.SetFunctionId(type == EMirelXmlContentType_theme ? EMirelXmlFunction_newProductList
                                                             : EMirelXmlFunction_prepostProductList);
    request.SetContentType(static_cast<EMirelXmlContentTypeAttr>(type));
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}
