#include "forms/MirelCategoryListForm.h"

#include <memory>

#include "forms/MirelMainTabs.h"
#include "protocol/CMirelReqXmlCategorySearch.h"
#include "response/CMirelRespXmlCategoryElement.h"
#include "response/CMirelRespXmlCategoryList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ELEMENT_ICON = 10017;
constexpr int ELEMENT_NAME = 10018;
constexpr int FORM_SUB_CATEGORIES = 1006;
constexpr int FORM_CATEGORY_PRODUCTS = 1007;

}  // namespace

MirelCategoryListForm::MirelCategoryListForm()
{
    SetName(MIString("MirelCategoryListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_CATEGORY"));
    footerStyle_ = 4;
    backButtonWanted_ = false;
}

MIResult MirelCategoryListForm::Clean()
{
    MirelListFormBase::Clean();
    rowForms_.clear();
    rowSortStrings_.clear();
    return E_SUCCESS;
}

MIResult MirelCategoryListForm::CreateFooterItem() { return MirelMainTabs::CreateFooterItems(GetFooter(), 2); }

void MirelCategoryListForm::HandleTabAction(int actionId) { MirelMainTabs::Switch(actionId, FormId()); }

MIResult MirelCategoryListForm::SendCategorySearchRequest()
{
    CMirelReqXmlCategorySearch request;
    request.SetFunctionId(EMirelXmlFunction_categoryList);
    request.topLevel = true;
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCategoryListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_REQUIRE(listView_);
    if (response->GetFunctionId() != EMirelXmlFunction_categoryList) return MirelFormBase::FillForm(response);
    auto* reply = dynamic_cast<CMirelRespXmlCategoryList*>(response);
    MIREL_VIEW_REQUIRE(reply);
    auto* kept = KeepOrAppend(dynamic_cast<CMirelRespXmlCategoryList*>(KeptResponse()), *reply);
    KeepResponse(kept);
    rowKeys_.clear();
    rowForms_.clear();
    rowSortStrings_.clear();
    const Qel::Base::Collection::ArrayList* elements = kept->GetList();
    const int count = elements ? elements->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* element = dynamic_cast<const CMirelRespXmlCategoryElement*>(elements->GetAt(i));
        if (element == nullptr) continue;
        rowKeys_.push_back(element->GetCategoryId());
        rowForms_.push_back(element->GetSubLevelCategory() ? FORM_SUB_CATEGORIES : FORM_CATEGORY_PRODUCTS);
        rowSortStrings_.push_back(element->GetCategorySortString());
        AddImageRequest(element->GetCategoryImgUrl());
    }
    SetShowRetrieving(false);
    MIREL_VIEW_TRY(SetShowNodata(count < 1));
    MIREL_VIEW_TRY(SendImageRequest());
    MIREL_VIEW_TRY(RefreshProductListItemCount());
    if (customList_ != nullptr) customList_->SetShowState(false);
    listView_->SetShowState(true);
    MIREL_VIEW_TRY(listView_->UpdateList());
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelCategoryListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_categoryList && rowKeys_.empty()) SetShowNoData(true);
    return MirelFormBase::FillFormError(response);
}

CMirelRespXmlCategoryList* MirelCategoryListForm::KeepOrAppend(CMirelRespXmlCategoryList* kept,
                                                              const CMirelRespXmlCategoryList& reply)
{
    if (kept == nullptr) return new CMirelRespXmlCategoryList(reply);
    const Qel::Base::Collection::ArrayList* more = reply.GetList();
    for (int i = 0; more != nullptr && i < more->GetCount(); ++i)
        if (auto* element = dynamic_cast<const CMirelRespXmlCategoryElement*>(more->GetAt(i)))
            kept->GetList()->Add(new CMirelRespXmlCategoryElement(*element));
    kept->SetEndNum(kept->GetEndNum() + (more ? more->GetCount() : 0));
    return kept;
}

CMirelRespXmlCategoryElement* MirelCategoryListForm::CategoryAt(CMirelRespBase* response, int index)
{
    auto* kept = dynamic_cast<CMirelRespXmlCategoryList*>(response);
    if (kept == nullptr) {
        MIREL_LOG("[MirelView] __pRespXml is null!!");
        return nullptr;
    }
    if (kept->GetList() == nullptr) {
        MIREL_LOG("[MirelView] pCategoryList is null!!");
        return nullptr;
    }
    auto* element = dynamic_cast<CMirelRespXmlCategoryElement*>(kept->GetList()->GetAt(index));
    if (element == nullptr) MIREL_LOG("[MirelView] pElement is null!!");
    return element;
}

CMirelRespXmlCategoryElement* MirelCategoryListForm::GetCategoryElement(int index)
{
    return CategoryAt(KeptResponse(), index);
}

MIResult MirelCategoryListForm::RefreshProductListItemCount()
{
    auto* kept = dynamic_cast<CMirelRespXmlCategoryList*>(KeptResponse());
    MIREL_VIEW_REQUIRE(kept);
    MIREL_VIEW_REQUIRE(kept->GetList());
    listViewItemCount_ = kept->GetList()->GetCount();
    MIREL_LOG("[MirelView] __ListViewItemCount : %d", listViewItemCount_);
    return E_SUCCESS;
}

ListItemBase* MirelCategoryListForm::CreateItem(int index, int)
{
    CMirelRespXmlCategoryElement* element = GetCategoryElement(index);
    if (element == nullptr) {
        MIREL_LOG("[MirelView] pElement is null");
        return nullptr;
    }
    const int width = ClientRect().width;
    auto item = std::make_unique<CustomItem>();
    MirelViewUtil::SetDarkRowBackground(*item);
    if (IsFailed(item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL))) {
        MIREL_LOG("[MirelView] __pListViewItem->Construct Fail");
        return nullptr;
    }
    bool loaded = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetCategoryImgUrl(), MIREL_BITMAP_DEFAULT_ICON_LIST, loaded);
    if (icon == nullptr) {
        MIREL_VIEW_NULL();
        return nullptr;
    }
    result r = item->AddElement(Rectangle(10, 12, 80, 80), ELEMENT_ICON, *icon);
    if (loaded) delete icon;
    const Color white = Color::COLOR_WHITE;
    if (!IsFailed(r))
        r = item->AddElement(Rectangle(102, 14, width - 112, 72), ELEMENT_NAME, element->GetCategoryName(), 34, white,
                             white, white, true);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item.release();
}

void MirelCategoryListForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (index < 0 || index >= static_cast<int>(rowForms_.size()) || index >= static_cast<int>(rowKeys_.size()) ||
        index >= static_cast<int>(rowSortStrings_.size()))
        return;
    CMirelRespXmlCategoryElement* element = GetCategoryElement(index);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (element == nullptr || manager == nullptr) return;
    MirelViewParam params;
    params.AddParam(100000, rowKeys_[index]);
    params.AddParam(100001, rowSortStrings_[index]);
    params.AddParam(100002, element->GetCategoryName());
    manager->StackForm(rowForms_[index], &params);
}

// ---- sub-categories ----

MirelCategorySubListForm::MirelCategorySubListForm()
{
    SetName(MIString("MirelCategorySubListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_CATEGORIES"));
    footerStyle_ = 0;
    backButtonWanted_ = true;
}

MIResult MirelCategorySubListForm::Create()
{
    MIREL_VIEW_TRY(MirelCategoryListForm::Create());
    MIString name;
    MIREL_VIEW_TRY(ViewParam().GetParam(100002, name));
    return E_SUCCESS;
}

MIResult MirelCategorySubListForm::Load()
{
    MIString name;
    MIREL_VIEW_TRY(ViewParam().GetParam(100002, name));
    MIREL_VIEW_TRY(SetHeaderTitle(name));
    return MirelCategoryListForm::Load();
}

void MirelCategorySubListForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId == 2000) manager->StackForm(MIREL_FORM_SEARCH);
    if (actionId == 2001) manager->RemoveForm(false);
}

MIResult MirelCategorySubListForm::SendCategorySearchRequest()
{
    String id, sort, level("2");
    MIREL_VIEW_TRY(ViewParam().GetParam(100000, id));
    MIREL_VIEW_TRY(ViewParam().GetParam(100001, sort));
    CMirelReqXmlCategorySearch request;
    request.SetFunctionId(EMirelXmlFunction_categoryList);
    request.topLevel = false;
    request.SetUpLevelCategoryID(id);
    request.SetCategoryLevel(level);
    request.SetCategorySortString(sort);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(StartNum());
    request.SetEndNum(EndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}
