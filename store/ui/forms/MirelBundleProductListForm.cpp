#include "forms/MirelBundleProductListForm.h"

#include <memory>

#include "forms/MirelProductListForms.h"
#include "protocol/CMirelReqXmlBundleList.h"
#include "response/CMirelRespXmlBundleList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

MirelBundleProductListForm::MirelBundleProductListForm()
{
    SetName(MIString("MirelBundleProductListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PACKAGE_ITEMS"));
}

MIResult MirelBundleProductListForm::Create()
{
    MIREL_VIEW_TRY(MirelProductListFormBase::Create());
    // The items are rows of the custom list, not of the list view.
    if (listView_ != nullptr) listView_->SetShowState(false);
    MIREL_VIEW_REQUIRE(customList_);
    customList_->SetShowState(true);
    return E_SUCCESS;
}

MIResult MirelBundleProductListForm::Clean()
{
    MirelProductListFormBase::Clean();
    rowFormats_.clear();
    return E_SUCCESS;
}

MIResult MirelBundleProductListForm::CreateProductListItemFormat()
{
    const int width = ClientRect().width;
    auto format = std::make_unique<CustomListItemFormat>();
    MIREL_VIEW_TRY(format->Construct());
    MIREL_VIEW_TRY(format->AddElement(10000, Rectangle(12, 10, 80, 80)));
    MIREL_VIEW_TRY(format->AddElement(10001, Rectangle(104, 10, width - 116, 44)));
    MIREL_VIEW_TRY(format->AddElement(10008, Rectangle(104, 60, 120, 24)));
    MIREL_VIEW_TRY(format->AddElement(10007, Rectangle(36, 62, 56, 28)));
    delete productFormat_;
    productFormat_ = format.release();
    return E_SUCCESS;
}

CMirelRespXmlBundleList* MirelBundleProductListForm::BundleList() const
{
    return dynamic_cast<CMirelRespXmlBundleList*>(KeptResponse());
}

const CustomListItemFormat* MirelBundleProductListForm::RowFormatAt(int row) const
{
    return row >= 0 && row < static_cast<int>(rowFormats_.size()) ? rowFormats_[row] : nullptr;
}

MIResult MirelBundleProductListForm::SendBundleListRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    CMirelReqXmlBundleList request;
    request.SetFunctionId(EMirelXmlFunction_bundleList);
    request.SetProductId(productId);
    request.imgWidth = 128;
    request.imgHeight = 128;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelBundleProductListForm::SendGetAllRequest()
{
    String orderId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100019, orderId));
    CMirelRespXmlBundleList* kept = BundleList();
    MIREL_VIEW_REQUIRE(kept);
    MIREL_VIEW_REQUIRE(kept->GetList());
    // What a download of the whole package asks for is not settled: nothing is sent.
    return E_SUCCESS;
}

CustomListItemFormat* MirelBundleProductListForm::FindCustomListItemFormat(const CMirelRespXmlBundleElement& element)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return nullptr;
    return manager->ContainsProductIdByTransactionId(element.GetBundledProductId()) ? downloadingFormat_
                                                                                     : productFormat_;
}

MIResult MirelBundleProductListForm::SetBundleListItemBaseElements(const CMirelRespXmlBundleElement& element,
                                                                  MirelCustomListItem& item)
{
    bool loaded = false;
    Bitmap* icon = LoadBitmapByUrl(element.GetBundledImgUrl(), MIREL_BITMAP_DEFAULT_ICON_LIST, loaded);
    MIREL_VIEW_REQUIRE(icon);
    result r = item.SetElement(10000, *icon);
    if (loaded) delete icon;
    MIREL_VIEW_TRY(r);
    return item.SetMirelEnrichedTextListElement(10001, element.GetBundledProductName(), 38, Color(255, 255, 255, 255),
                                                Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
}

MIResult MirelBundleProductListForm::SetBundleListItemExtendedElements(const CMirelRespXmlBundleElement& element,
                                                                      MirelCustomListItem& item)
{
    std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(element.GetBundledRating(), false));
    MIREL_VIEW_REQUIRE(stars);
    return item.SetElement(10008, *stars);
}

MIResult MirelBundleProductListForm::SetBundleListItemDownloadingElements(const CMirelRespXmlBundleElement& element,
                                                                         MirelCustomListItem& item)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    const String id = element.GetBundledProductId();
    item.SetProgressValue(manager->ScaledProgress(id));
    const int status = static_cast<unsigned char>(manager->RequestStatus(id));
    const String text = status == 4 || status == 9 ? MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAUSED")
                                                   : StatusText(status, true);
    return item.SetMirelEnrichedTextListElement(10002, text, 30, Color(192, 192, 192, 255),
                                                Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
}

MIResult MirelBundleProductListForm::BuildRow(const CMirelRespXmlBundleElement& element, CustomListItemFormat& format,
                                              std::unique_ptr<MirelCustomListItem>& row)
{
    row = std::make_unique<MirelCustomListItem>();
    MirelViewUtil::SetDarkRowBackground(*row);
    MIREL_VIEW_TRY(row->Construct(ROW_HEIGHT));
    MIREL_VIEW_TRY(row->SetItemFormat(format));
    MIREL_VIEW_TRY(SetBundleListItemBaseElements(element, *row));
    return &format == downloadingFormat_ ? SetBundleListItemDownloadingElements(element, *row)
                                         : SetBundleListItemExtendedElements(element, *row);
}

MIResult MirelBundleProductListForm::MakeListItems(int index)
{
    CMirelRespXmlBundleList* kept = BundleList();
    if (kept == nullptr || kept->GetList() == nullptr || customList_ == nullptr) return E_SUCCESS;
    const int count = kept->GetList()->GetCount();
    for (int i = index < 0 ? 0 : index; i < (index < 0 ? count : index + 1) && i < count; ++i) {
        auto* element = dynamic_cast<const CMirelRespXmlBundleElement*>(kept->GetList()->GetAt(i));
        MIREL_VIEW_REQUIRE(element);
        CustomListItemFormat* format = FindCustomListItemFormat(*element);
        MIREL_VIEW_REQUIRE(format);
        const bool exists = i < static_cast<int>(rowFormats_.size());
        // A normal row that stays normal has nothing to update.
        if (exists && rowFormats_[i] == format && format != downloadingFormat_) continue;
        std::unique_ptr<MirelCustomListItem> row;
        MIREL_VIEW_TRY(BuildRow(*element, *format, row));
        if (exists) {
            MIREL_VIEW_TRY(customList_->SetItemAt(i, *row, -1));
            row.release();  // the list owns it now
            rowFormats_[i] = format;
            continue;
        }
        MIREL_VIEW_TRY(customList_->AddItem(*row, -1));
        row.release();
        rowFormats_.push_back(format);
        rowKeys_.push_back(element->GetBundledProductId());
        AddImageRequest(element->GetBundledImgUrl());
    }
    return Redraw();
}

MIResult MirelBundleProductListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_bundleList) return MirelProductListFormBase::FillForm(response);
    auto* page = dynamic_cast<CMirelRespXmlBundleList*>(response);
    MIREL_VIEW_REQUIRE(page);
    SetShowRetrieving(false);
    // A repeated answer replaces the items: the package comes whole.
    if (BundleList() != nullptr) Clean();
    auto* copy = new (std::nothrow) CMirelRespXmlBundleList(*page);
    MIREL_VIEW_REQUIRE(copy);
    KeepResponse(copy);
    MIREL_VIEW_TRY(MakeListItems(-1));
    if (customList_->GetItemCount() == 0) MIREL_VIEW_TRY(SetShowNoData(true));
    return SendImageRequest();
}

MIResult MirelBundleProductListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_bundleList) {
        SetShowRetrieving(false);
        if (customList_ != nullptr && customList_->GetItemCount() == 0) SetShowNoData(true);
        return MirelFormBase::FillFormError(response);
    }
    return MirelProductListFormBase::FillFormError(response);
}

void MirelBundleProductListForm::OnItemStateChanged(const Qel::Ui::Control&, int index, int, Qel::Ui::ItemStatus)
{
    if (index < 0 || index >= static_cast<int>(rowKeys_.size()) || rowKeys_[index].IsEmpty()) return;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    String orderId;
    ViewParam().GetParam(100019, orderId);
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_PRODUCT_ID, rowKeys_[index]);
    params.AddParam(100019, orderId);
    manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
}

void MirelBundleProductListForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2000 && IsFailed(SendGetAllRequest())) MIREL_LOG("[MirelView] SendGetAllRequest fail!!");
    if (actionId == 2001) MirelRemoveListForm(*this);
}

void MirelBundleProductListForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { MirelRemoveListForm(*this); }
