#include "forms/MirelWishListForm.h"

#include <memory>

#include "protocol/CMirelReqXmlDeleteWishList.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlWishList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
constexpr int ELEMENT_SELECT_ALL = 163;
constexpr int PARAM_NO_WISH_LIST_ITEM = 100100;
}  // namespace

MirelWishListForm::MirelWishListForm()
{
    SetName(MIString("MirelWishListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_WISH_LIST"));
    listViewItemStyle_ = LIST_ANNEX_STYLE_NORMAL;
}

CMirelRespXmlWishList* MirelWishListForm::WishList() const
{
    return dynamic_cast<CMirelRespXmlWishList*>(KeptResponse());
}

int MirelWishListForm::WishedCount() const
{
    CMirelRespXmlWishList* list = WishList();
    return list != nullptr && list->GetList() != nullptr ? list->GetList()->GetCount() : 0;
}

CMirelRespXmlWishListProductElement* MirelWishListForm::WishedElement(int index) const
{
    CMirelRespXmlWishList* list = WishList();
    if (list == nullptr || list->GetList() == nullptr || index < 0 || index >= list->GetList()->GetCount()) {
        MIREL_LOG("[MirelView] pElement is null!!");
        return nullptr;
    }
    return static_cast<CMirelRespXmlWishListProductElement*>(list->GetList()->GetAt(index));
}

MIResult MirelWishListForm::SendInitialRequest()
{
    CMirelReqXmlProductList request;
    request.SetFunctionId(EMirelXmlFunction_wishList);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelWishListForm::Refresh()
{
    Clean();
    if (IsFailed(SetShowRetrieving(true))) MIREL_LOG("[MIREL] [%s] Failed to show waiting animation", __func__);
    if (IsFailed(SendInitialRequest())) MIREL_LOG("[MIREL] [%s] Failed to SendInitialRequest()", __func__);
    deletesWaiting_ = 0;
    if (GetFooter() == nullptr || IsFailed(GetFooter()->RemoveAllItems()))
        MIREL_LOG("[MirelView] [%s] Failed to footer items", __func__);
    return E_SUCCESS;
}

MIResult MirelWishListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_REQUIRE(listView_);
    // Every answer returns the list to its normal mode.
    listViewItemStyle_ = LIST_ANNEX_STYLE_NORMAL;
    removeMode_ = false;
    moreRowShown_ = false;
    if (IsFailed(SetShowRetrieving(false))) MIREL_LOG("[MirelView] [%s] Failed to hide waiting animation", __func__);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_wishList: return MergePage(response);
    case EMirelXmlFunction_deleteWishList:
        // The list is loaded again once the last of the deletions is answered.
        if (deletesWaiting_ > 0 && --deletesWaiting_ == 0) {
            Clean();
            return SendInitialRequest();
        }
        return E_SUCCESS;
    default: return MirelProductListFormBase::FillForm(response);
    }
}

MIResult MirelWishListForm::MergePage(CMirelRespXmlBase* response)
{
    auto* page = dynamic_cast<CMirelRespXmlWishList*>(response);
    MIREL_VIEW_REQUIRE(page);
    MIREL_VIEW_REQUIRE(page->GetList());
    const int count = page->GetList()->GetCount();
    Footer* footer = GetFooter();
    if (WishList() == nullptr) {
        KeepResponse(new CMirelRespXmlWishList(*page));
        if (count == 0) {
            if (footer == nullptr || IsFailed(footer->RemoveAllItems()))
                MIREL_LOG("[MirelView] [%s] Failed to footer items", __func__);
            return SetShowNodata(true);
        }
        for (int i = 0; i < count; ++i) {
            auto* element = static_cast<CMirelRespXmlWishListProductElement*>(page->GetList()->GetAt(i));
            rowKeys_.push_back(element->GetProductId());
            AddImageRequest(element->GetProductImgUrl());
            if (IsFailed(listView_->RefreshList(i, LIST_REFRESH_TYPE_ITEM_ADD)))
                MIREL_LOG("[MIREL][Wishlist] Failed to [%s]", "RefreshList");
        }
    } else {
        CMirelRespXmlWishList* kept = WishList();
        MIREL_VIEW_REQUIRE(kept->GetList());
        moreRow_ = kept->GetList()->GetCount();
        if (count == 0) return listView_->RefreshList(listView_->GetItemCount() - 1, LIST_REFRESH_TYPE_ITEM_REMOVE);
        for (int i = 0; i < count; ++i) {
            auto* element = static_cast<CMirelRespXmlWishListProductElement*>(page->GetList()->GetAt(i));
            kept->GetList()->Add(new CMirelRespXmlWishListProductElement(*element));
            rowKeys_.push_back(element->GetProductId());
            AddImageRequest(element->GetProductImgUrl());
            const ListRefreshType type = i == 0 ? LIST_REFRESH_TYPE_ITEM_MODIFY : LIST_REFRESH_TYPE_ITEM_ADD;
            if (IsFailed(listView_->RefreshList(moreRow_ + i, type)))
                MIREL_LOG("[MIREL][Wishlist] Failed to [%s]", "RefreshList");
        }
        kept->SetEndNum(kept->GetEndNum() + count);
    }
    moreRowShown_ = count == PAGE_SIZE;
    if (WishedCount() == 0) {
        if (footer == nullptr || IsFailed(footer->RemoveAllItems()))
            MIREL_LOG("[MirelView] [%s] Failed to footer items", __func__);
    } else if (IsFailed(MakeRemoveButton())) {
        MIREL_LOG("[MirelView] [%s] Failed to make remove button", __func__);
    }
    moreRowState_ = 1;
    MIREL_VIEW_TRY(SendImageRequest());
    if (moreRowShown_) {
        moreRow_ = listView_->GetItemCount();
        MIREL_VIEW_TRY(listView_->RefreshList(moreRow_, LIST_REFRESH_TYPE_ITEM_ADD));
    }
    listView_->SetShowState(true);
    RequestRedraw(true);
    return E_SUCCESS;
}

ListItemBase* MirelWishListForm::CreateItem(int index, int)
{
    if (WishList() == nullptr) return nullptr;
    auto item = std::make_unique<MirelProductListItem>();
    if (IsFailed(item->Construct(Dimension(480, ROW_HEIGHT), static_cast<ListAnnexStyle>(listViewItemStyle_))))
        return nullptr;
    const Color white = Color::COLOR_WHITE;
    if (removeMode_) {
        if (index == 0) {
            String text(" ");
            text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SELECT_ALL"));
            return IsFailed(item->AddElement(Rectangle(0, 0, 400, 100), ELEMENT_SELECT_ALL, text, 34, white, white,
                                             white, false))
                       ? nullptr
                       : item.release();
        }
        --index;
    }
    if (moreRowShown_ && index + FirstProductListRow() == moreRow_)
        return IsFailed(DrawMoreButton(item.get())) ? nullptr : item.release();
    CMirelRespXmlWishListProductElement* element = WishedElement(index);
    if (element == nullptr) return nullptr;
    if (IsFailed(DrawDefaultItems(element, item.get(), index)) || IsFailed(DrawRating(element, item.get())))
        return nullptr;
    if (!removeMode_ && IsFailed(DrawPrice(element, item.get()))) return nullptr;
    return item.release();
}

void MirelWishListForm::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus)
{
    if (!removeMode_) {
        if (index == moreRow_ && moreRowShown_ && moreRowState_ == 1) {
            moreRowState_ = 2;
            if (IsFailed(list.RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
                MIREL_LOG("[MirelView] ListView refresh failed!!");
                return;
            }
            SendInitialRequest();
            return;
        }
        MirelViewManager* manager = MirelViewManager::Existing();
        if (manager == nullptr || index < 0 || index >= static_cast<int>(rowKeys_.size()) || rowKeys_[index].IsEmpty())
            return;
        MirelViewParam params;
        params.AddParam(MIREL_PARAM_PRODUCT_ID, rowKeys_[index]);
        params.AddParam(PARAM_NO_WISH_LIST_ITEM, true);
        result r = manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return;
    }
    const int first = FirstProductListRow(), last = LastProductListRow();
    if (index == 0) {
        const bool all = list.IsItemChecked(0);
        for (int row = first; row <= last; ++row) list.SetItemChecked(row, all);
    } else if (index > last) {
        if (IsFailed(list.SetItemChecked(index, false))) MIREL_LOG("[MirelView] Failed to __pListView->SetItemChecked");
    } else {
        bool all = true;
        for (int row = first; row <= last; ++row) all = all && list.IsItemChecked(row);
        list.SetItemChecked(0, all);
    }
    list.RequestRedraw();
}

MIResult MirelWishListForm::ReplaceFooter(std::initializer_list<std::pair<int, const char*>> items)
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    footer->RemoveAllItems();
    for (const auto& [action, text] : items) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(action));
        item.SetText(MirelViewUtil::LocalizedString(text));
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    footer->RequestRedraw();
    return E_SUCCESS;
}

MIResult MirelWishListForm::MakeRemoveButton() { return ReplaceFooter({{ACTION_REMOVE, "IDS_DELMA_BUTTON_REMOVE"}}); }

MIResult MirelWishListForm::MakeRemoveCancelButton()
{
    return ReplaceFooter({{ACTION_REMOVE_CHECKED, "IDS_DELMA_BUTTON_REMOVE"}, {ACTION_CANCEL, "IDS_DELMA_SK_CANCEL"}});
}

void MirelWishListForm::RedrawRows()
{
    for (int row = 0; row < listView_->GetItemCount(); ++row) {
        listView_->SetItemChecked(row, false);
        listView_->RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

MIResult MirelWishListForm::InToRemoveMode()
{
    MIREL_VIEW_REQUIRE(listView_);
    removeMode_ = true;
    if (moreRowShown_) ++moreRow_;
    MIREL_VIEW_TRY(listView_->RefreshList(0, LIST_REFRESH_TYPE_ITEM_ADD));
    listViewItemStyle_ = LIST_ANNEX_STYLE_MARK;
    RedrawRows();
    return E_SUCCESS;
}

MIResult MirelWishListForm::OutToNormalMode()
{
    MIREL_VIEW_REQUIRE(listView_);
    removeMode_ = false;
    if (moreRowShown_) --moreRow_;
    MIREL_VIEW_TRY(listView_->RefreshList(0, LIST_REFRESH_TYPE_ITEM_REMOVE));
    listViewItemStyle_ = LIST_ANNEX_STYLE_NORMAL;
    RedrawRows();
    return E_SUCCESS;
}

MIResult MirelWishListForm::RemoveCheckedItems()
{
    MIREL_VIEW_REQUIRE(listView_);
    for (int row = LastProductListRow(); row >= 1; --row) {
        if (!listView_->IsItemChecked(row)) continue;
        // A request that cannot be sent is logged; the others still go.
        if (!IsFailed(DeleteProduct(row))) ++deletesWaiting_;
    }
    MIREL_VIEW_TRY(MakeRemoveButton());
    if (deletesWaiting_ > 0) return SetShowRetrieving(true);
    return OutToNormalMode();
}

MIResult MirelWishListForm::DeleteProduct(int row)
{
    CMirelRespXmlWishListProductElement* element = WishedElement(row - 1);
    MIREL_VIEW_REQUIRE(element);
    CMirelReqXmlDeleteWishList request;
    request.SetFunctionId(EMirelXmlFunction_deleteWishList);
    String shop = element->GetShopId(), wish = element->GetWishListId();
    request.SetShopId(shop);
    request.SetWishListId(wish);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    if (row - 1 < static_cast<int>(rowKeys_.size())) rowKeys_.erase(rowKeys_.begin() + (row - 1));
    return E_SUCCESS;
}

void MirelWishListForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_REMOVE:
        if (!IsFailed(MakeRemoveCancelButton())) InToRemoveMode();
        return;
    case ACTION_CANCEL:
        if (!IsFailed(MakeRemoveButton())) OutToNormalMode();
        return;
    case ACTION_REMOVE_CHECKED: RemoveCheckedItems(); return;
    default: MirelProductListFormBase::HandleButtonAction(actionId); return;
    }
}
