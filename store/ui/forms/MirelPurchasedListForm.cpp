#include "forms/MirelPurchasedListForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlPurchaseProductList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int FORM_PURCHASED_DETAIL = 1018;
constexpr int FORM_MINI_PRODUCT_DETAIL = 1037;
constexpr int POPUP_INSTALL_LOCATION = 2018;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 0xFF0E;
const char* const STORE_APP_ID = "q4mz7rk2wd";

bool Answered(const String& text)
{
    MessageBox box;
    int answer = 0;
    if (IsFailed(box.Construct(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"), text, MSGBOX_STYLE_YESNO,
                               0)) ||
        IsFailed(box.ShowAndWait(answer)))
        return false;
    return answer == MSGBOX_RESULT_YES;
}

long long Bytes(double size) { return static_cast<long long>(size); }

}  // namespace

MirelPurchasedListForm::MirelPurchasedListForm()
{
    SetName(MIString("MirelPurchasedListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_DOWNLOADS_M_LIST"));
}

MirelPurchasedListForm::~MirelPurchasedListForm()
{
    delete updateNormal_;
    delete updatePressed_;
}

MIResult MirelPurchasedListForm::Clean()
{
    MirelProductListFormBase::Clean();
    updateAllMade_ = false;
    return E_SUCCESS;
}

MIResult MirelPurchasedListForm::CreateListButtons()
{
    MIREL_VIEW_TRY(MirelProductListFormBase::CreateListButtons());
    return BuildListButtonBitmap(MirelViewUtil::LocalizedString("IDS_DELMA_SK_UPDATE"), 120,
                                 static_cast<MirelBitmapId>(13026), static_cast<MirelBitmapId>(13027), &updateNormal_,
                                 &updatePressed_);
}

MIResult MirelPurchasedListForm::MakeUpdateAllButton()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    footer->RemoveAllItems();
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_UPDATE_ALL));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_UPDATE_ALL"));
    MIREL_VIEW_TRY(footer->AddItem(item));
    footer->RequestRedraw();
    return E_SUCCESS;
}

CMirelRespXmlPurchaseProductList* MirelPurchasedListForm::PurchaseList() const
{
    return dynamic_cast<CMirelRespXmlPurchaseProductList*>(KeptResponse());
}

int MirelPurchasedListForm::PurchasedCount() const
{
    CMirelRespXmlPurchaseProductList* list = PurchaseList();
    return list != nullptr && list->GetList() != nullptr ? list->GetList()->GetCount() : 0;
}

CMirelRespXmlPurchaseProductElement* MirelPurchasedListForm::GetPurchasedProductElement(int index)
{
    CMirelRespXmlPurchaseProductList* list = PurchaseList();
    if (list == nullptr || list->GetList() == nullptr) {
        MIREL_LOG("[MirelView] purchaseProductList is null!!");
        return nullptr;
    }
    if (index < 0 || index >= list->GetList()->GetCount()) {
        MIREL_LOG("[MirelView] pElement is null!!");
        return nullptr;
    }
    return static_cast<CMirelRespXmlPurchaseProductElement*>(list->GetList()->GetAt(index));
}

MIResult MirelPurchasedListForm::SendPurchaseListExRequest()
{
    CMirelReqXmlUpgradeListEx request;
    MIREL_VIEW_TRY(MirelViewUtil::MakePurchaseListRequest(ProductListRequestStartNum(), ProductListRequestEndNum(),
                                                          request));
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelPurchasedListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_purchaseListEx: return MergePage(response);
    case EMirelXmlFunction_download:
    case EMirelXmlFunction_downloadEx: return StartDownload(response);
    default: return MirelProductListFormBase::FillForm(response);
    }
}

MIResult MirelPurchasedListForm::MergePage(CMirelRespXmlBase* response)
{
    auto* page = dynamic_cast<CMirelRespXmlPurchaseProductList*>(response);
    MIREL_VIEW_REQUIRE(page);
    MIREL_VIEW_REQUIRE(page->GetList());
    MIREL_VIEW_REQUIRE(listView_);
    SetShowRetrieving(false);
    const int count = page->GetList()->GetCount();
    int oldCount = 0;
    if (PurchaseList() == nullptr) {
        KeepResponse(new CMirelRespXmlPurchaseProductList(*page));
    } else {
        CMirelRespXmlPurchaseProductList* kept = PurchaseList();
        MIREL_VIEW_REQUIRE(kept->GetList());
        oldCount = kept->GetList()->GetCount();
        for (int i = 0; i < count; ++i) {
            auto* element = static_cast<CMirelRespXmlPurchaseProductElement*>(page->GetList()->GetAt(i));
            MIREL_VIEW_REQUIRE(element);
            kept->GetList()->Add(new CMirelRespXmlPurchaseProductElement(*element));
        }
        kept->SetEndNum(kept->GetEndNum() + count);
    }
    if (PurchasedCount() == 0) SetShowNodata(true);
    if (oldCount != 0 && count == 0) {
        moreRowShown_ = false;
        return listView_->RefreshList(listView_->GetItemCount() - 1, LIST_REFRESH_TYPE_ITEM_REMOVE);
    }
    for (int i = 0; i < count; ++i) {
        auto* element = static_cast<CMirelRespXmlPurchaseProductElement*>(page->GetList()->GetAt(i));
        rowKeys_.push_back(element->GetProductId());
        AddImageRequest(element->GetProductImgUrl());
        // The first row of a later page takes over the paging row.
        const ListRefreshType type = (oldCount != 0 && i == 0) ? LIST_REFRESH_TYPE_ITEM_MODIFY : LIST_REFRESH_TYPE_ITEM_ADD;
        if (IsFailed(listView_->RefreshList(oldCount + i, type))) MIREL_LOG("[MirelView] RefreshList failed!!");
    }
    moreRowState_ = 1;
    result r = SendImageRequest();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    moreRowShown_ = false;
    if (count >= PAGE_SIZE) {
        moreRowShown_ = true;
        moreRow_ = listView_->GetItemCount();
        listView_->RefreshList(moreRow_, LIST_REFRESH_TYPE_ITEM_ADD);
    }
    listView_->SetShowState(true);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelPurchasedListForm::GetInstalledUpdatedFlagOf(CMirelRespXmlPurchaseProductElement* element,
                                                           bool& installed, bool& updatable)
{
    MIREL_VIEW_REQUIRE(element);
    MIString version;
    installed = false;
    MIREL_VIEW_TRY(MirelViewUtil::CheckAppInstalled(element->GetContentType(), element->GetGUID(), installed, version));
    if (installed) {
        int comparison = 0;
        updatable = !IsFailed(MirelViewUtil::CompareVersionString(version, element->GetVersion(), comparison)) &&
                    comparison < 0;
    } else {
        const int load = element->GetLoadType();
        updatable = load != 0 && load != 2 && load != 3;
    }
    updatable = updatable && element->GetUpdateClsF();
    return E_SUCCESS;
}

ListItemBase* MirelPurchasedListForm::CreateItem(int index, int)
{
    auto item = std::make_unique<MirelProductListItem>();
    if (IsFailed(item->Construct(Dimension(ClientRect().width, ROW_HEIGHT),
                                 static_cast<ListAnnexStyle>(listViewItemStyle_))))
        return nullptr;
    if (moreRowShown_ && index == moreRow_) return IsFailed(DrawMoreButton(item.get())) ? nullptr : item.release();
    CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(index);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (element == nullptr || manager == nullptr) return nullptr;
    const Color white = Color::COLOR_WHITE;
    bool loaded = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetProductImgUrl(), MIREL_BITMAP_DEFAULT_ICON_LIST, loaded);
    result r = icon != nullptr ? item->AddElement(Rectangle(12, 10, 80, 80), ELEMENT_ICON, *icon) : E_FAILURE;
    if (loaded) delete icon;
    if (IsFailed(r)) {
        MIREL_LOG("[MirelView] Fail to draw product icon!!");
        return nullptr;
    }
    if (IsFailed(item->AddElement(Rectangle(102, 13, 226, 44), ELEMENT_TITLE, element->GetProductName(), 30, white,
                                  white, white, true))) {
        MIREL_LOG("[MirelView] Fail to draw product title!!");
        return nullptr;
    }
    const int status = static_cast<unsigned char>(manager->RequestStatus(element->GetProductId()));
    if (status == 0 || status == 1 || status == 4 || status == 6 || status == 9) {
        r = item->AddElement(Rectangle(102, 57, 226, 34), ELEMENT_STATUS, StatusText(status, false), 30, white, white,
                             white, false);
    } else {
        std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(element->GetAverageRating(), false));
        r = stars ? item->AddElement(Rectangle(102, 61, 120, 24), ELEMENT_RATING, *stars) : E_FAILURE;
    }
    if (IsFailed(r)) return nullptr;
    const int badge = element->GetContentType() == EMirelXmlContentType_widget  ? 13022
                      : element->GetContentType() == EMirelXmlContentType_theme ? 13024
                                                                                : 0;
    if (badge != 0) {
        Bitmap* picture = MirelResourceRepository::Instance() != nullptr
                              ? MirelResourceRepository::Instance()->BitmapById(badge)
                              : nullptr;
        if (picture == nullptr || IsFailed(item->AddElement(Rectangle(428, 10, 40, 40), ELEMENT_BADGE, *picture))) {
            MIREL_LOG("[MirelView] Fail to draw widget badge!!");
            return nullptr;
        }
    }
    bool installed = false, updatable = false;
    if (IsFailed(GetInstalledUpdatedFlagOf(element, installed, updatable))) return nullptr;
    if (updatable && updateNormal_ != nullptr) {
        Bitmap* mark = MirelResourceRepository::Instance() != nullptr
                           ? MirelResourceRepository::Instance()->BitmapById(13025)
                           : nullptr;
        if (IsFailed(item->AddElement(Rectangle(340, 20, 120, 60), ELEMENT_UPDATE_BUTTON, *updateNormal_,
                                      updatePressed_)) ||
            (mark != nullptr && IsFailed(item->AddElement(Rectangle(0, 0, 30, 30), ELEMENT_UPDATE_MARK, *mark))))
            return nullptr;
        if (!updateAllMade_) {
            updateAllMade_ = true;
            MakeUpdateAllButton();
        }
    }
    return item.release();
}

void MirelPurchasedListForm::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus status)
{
    if (index == moreRow_ && moreRowShown_) {
        MirelProductListFormBase::OnListViewItemStateChanged(list, index, elementId, status);
        return;
    }
    // The row's update button starts the row's update; elsewhere the row opens.
    if (elementId == ELEMENT_UPDATE_BUTTON) {
        if (IsFailed(UpdateRow(index))) MIREL_LOG("[MirelView] The row's update was not started");
        return;
    }
    CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(index);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (element == nullptr || manager == nullptr || element->GetProductId().IsEmpty()) return;
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_PRODUCT_ID, element->GetProductId());
    int form = FORM_MINI_PRODUCT_DETAIL;
    if (element->GetLoadType() == 2 && !element->GetOrderId().IsEmpty()) {
        if (element->GetRentalYn() || element->GetTnbYn()) {
            form = MIREL_FORM_PRODUCT_DETAIL;
        } else {
            params.AddParam(100018, element->GetOrderId());
            form = FORM_PURCHASED_DETAIL;
        }
    }
    result r = manager->StackForm(form, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

MIResult MirelPurchasedListForm::SendRowDownload(CMirelRespXmlPurchaseProductElement& element, bool updatable)
{
    if (element.GetLoadType() == 2) return SendDownloadUriRequest(element.GetProductId(), element.GetOrderId(), true);
    return SendDownloadUriExRequest(element.GetProductId(), updatable, true);
}

MIResult MirelPurchasedListForm::UpdateRow(int index)
{
    CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(index);
    MIREL_VIEW_REQUIRE(element);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(element, installed, updatable));
    if (IsFailed(CheckSizeAndSpace(Bytes(element->GetContentSize()), Bytes(element->GetInstallSize()),
                                   element->GetContentType(), installed))) {
        pendingRow_ = index;
        return E_FAILURE;
    }
    return SendRowDownload(*element, updatable);
}

MIResult MirelPurchasedListForm::PostProcessCheckSizeAvailable()
{
    CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(pendingRow_);
    MIREL_VIEW_REQUIRE(element);
    bool installed = false, updatable = false;
    MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(element, installed, updatable));
    return SendRowDownload(*element, updatable);
}

void MirelPurchasedListForm::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_UPDATE_ALL) {
        MirelProductListFormBase::HandleButtonAction(actionId);
        return;
    }
    if (!Answered(MirelViewUtil::LocalizedString("IDS_DELMA_POP_NEW_PRODUCTS_MAY_BE_IN_UPDATE_LIST_AND_DOWNLOADED_"
                                                 "USING_OPERATORS_NETWORK_WILL_INCUR_EXTRA_CHARGES_TAP_YES_TO_CONTINUE")))
        return;
    if (IsFailed(SendUpdateAllRequest())) MIREL_LOG("[MIREL] Fail to SendUpdateAllRequest()");
}

MIResult MirelPurchasedListForm::SendUpdateAllRequest()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    int sent = 0;
    for (int i = 0; i < PurchasedCount(); ++i) {
        CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(i);
        MIREL_VIEW_REQUIRE(element);
        bool installed = false, updatable = false;
        MIREL_VIEW_TRY(GetInstalledUpdatedFlagOf(element, installed, updatable));
        if (!updatable) continue;
        MIREL_VIEW_TRY(CheckSizeAndSpace(Bytes(element->GetContentSize()), Bytes(element->GetInstallSize()),
                                         element->GetContentType(), installed));
        SendRowDownload(*element, updatable);
        ++sent;
    }
    if (sent == 0) return manager->OpenErrorMessageBox(0, MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_NO_UPDATES"));
    return E_SUCCESS;
}

MIResult MirelPurchasedListForm::StartDownload(CMirelRespXmlBase* response)
{
    auto* link = dynamic_cast<CMirelRespXmlDownloadUri*>(response);
    MIREL_VIEW_REQUIRE(link);
    int row = -1;
    for (std::size_t i = 0; i < rowKeys_.size(); ++i)
        if (rowKeys_[i] == link->GetProductId()) row = static_cast<int>(i);
    if (row < 0) {
        MIREL_LOG("[MirelView] The download answer's product is not in the list");
        return E_FAILURE;
    }
    CMirelRespXmlPurchaseProductElement* element = GetPurchasedProductElement(row);
    MIREL_VIEW_REQUIRE(element);
    if (element->GetUpdateClsF()) {
        if (element->GetLoadType() == 2) {
            bool installed = false;
            MIString version;
            if (!IsFailed(MirelViewUtil::CheckAppInstalled(0, MIString(STORE_APP_ID), installed, version)) && installed) {
                // One update fewer waits: the store icon's badge goes down.
                Qel::App::NotificationManager notifications;
                MIREL_VIEW_TRY(notifications.Construct());
                const int badge = notifications.GetBadgeNumber(Qel::App::AppId(STORE_APP_ID));
                if (badge > 0) MIREL_VIEW_TRY(notifications.NotifyOnBehalf(Qel::App::AppId(STORE_APP_ID), badge - 1));
            }
        }
        element->SetUpdateClsF(false);
    }
    return SendDownloadRequest(link->GetDownloadUri(), link->GetContentsSize(), link->GetInstallSize(),
                               link->GetProductId(), link->GetProductName(), element->GetGUID(), element->GetOrderId(),
                               element->GetProductImgUrl(), ImagePathAt(row), element->GetLoadType(),
                               element->GetContentType(), element->GetVersion());
}

void MirelPurchasedListForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId != POPUP_INSTALL_LOCATION) {
        MirelProductListFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || PurchaseList() == nullptr) return;
    if (returnValue == 7058) {
        result r = Qel::System::SettingInfo::SetAppInstallLocation(MirelViewUtil::IsUsingExternalMemory() ? 0 : 1);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        if (IsFailed(PostProcessCheckSizeAvailable())) MIREL_LOG("[MirelView] The held-back update was not sent");
    } else if (returnValue == 7059) {
        manager->OpenErrorMessageBox(ERROR_NOT_ENOUGH_MEMORY, MIString());
    }
}
