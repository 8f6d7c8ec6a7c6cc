/*
 * Shows a product's comments page by page in a list whose last row can fetch more, and opens the
 * forms to read, add or change one. FillForm merges each page into the first kept reply; rowKeys_
 * and listViewItemCount_ must follow that reply, since CreateItem draws rows from it by index. The
 * get-more row sits at index rowKeys_.size() while moreRowShown_ is set, and moreRowState_ is 1
 * when it can be tapped and 2 while a page loads. A delete, or an error with unknown outcome,
 * empties the list and reads it again.
 */
#include "forms/MirelCommentListForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "form/MirelProductListFormBase.h"
#include "protocol/CMirelReqXmlCommentDetail.h"
#include "protocol/CMirelReqXmlCommentList.h"
#include "response/CMirelRespXmlCommentList.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int FORM_DETAIL = 1013;
constexpr int FORM_REGISTER = 1014;
constexpr int FORM_MODIFY = 1015;
constexpr int BITMAP_SELLER = 13069;
// Every row is constructed this wide, and the fixed x positions in the Draw methods are laid out
// against it.
constexpr int ROW_WIDTH = 480;
const Color WHITE(255, 255, 255, 255);

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MirelCommentListForm::MirelCommentListForm()
{
    SetName(MIString("MirelCommentListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_COMMENTS"));
}

MIResult MirelCommentListForm::Load()
{
    // The base result is returned at the end even though the steps between go on regardless of it;
    // only a missing list view stops them.
    MIResult r = MirelListFormBase::Load();
    MIREL_VIEW_REQUIRE(listView_);
    listView_->SetShowState(true);
    // With a count of zero the list draws no rows until FillForm has added the first page.
    listViewItemCount_ = 0;
    listView_->UpdateList();
    return r;
}

MIResult MirelCommentListForm::Clean()
{
    MirelListFormBase::Clean();
    // Without this a list cleaned while a page was loading would come back with a get-more row
    // that ignores taps. The count is zeroed before UpdateList so that no old rows are asked for.
    moreRowState_ = 1;
    listViewItemCount_ = 0;
    if (listView_ != nullptr) listView_->UpdateList();
    return E_SUCCESS;
}

MIResult MirelCommentListForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_ADD));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_ADD_COMMENT"));
    return footer->AddItem(item);
}

MIResult MirelCommentListForm::SendCommentListRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    CMirelReqXmlCommentList request;
    request.SetFunctionId(EMirelXmlFunction_commentList);
    request.SetProductId(productId);
    // The range comes from the paging helpers, so the same request serves the first page and every
    // later one.
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelCommentListForm::SendCommentDeleteRequest()
{
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    // selectedCommentId_ is filled by the last tap on a comment row. With either id empty nothing
    // is sent and the wait indicator stays down.
    if (productId.IsEmpty() || selectedCommentId_.IsEmpty()) return E_INVALID_ARG;
    CMirelReqXmlCommentDetail request;
    request.SetFunctionId(EMirelXmlFunction_commentDelete);
    request.SetProductId(productId);
    request.SetCommentId(selectedCommentId_);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

// Null both when no reply is kept and when the kept one is of another type. FillForm takes null as
// the sign that a first page has arrived.
CMirelRespXmlCommentList* MirelCommentListForm::CommentList() const
{
    return dynamic_cast<CMirelRespXmlCommentList*>(KeptResponse());
}

// Returns a comment owned by the kept reply, so the pointer must not be held beyond a Clean. Null
// means no reply, no list or no comment at that index.
const CMirelRespXmlCommentElement* MirelCommentListForm::ElementAt(int index) const
{
    CMirelRespXmlCommentList* kept = CommentList();
    if (kept == nullptr) {
        MIREL_LOG("[MirelView] __pRespXml is null!!");
        return nullptr;
    }
    if (kept->GetList() == nullptr) {
        MIREL_LOG("[MirelView] pCommentList is null!!");
        return nullptr;
    }
    auto* element = dynamic_cast<const CMirelRespXmlCommentElement*>(kept->GetList()->GetAt(index));
    if (element == nullptr) MIREL_LOG("[MirelView] pElement is null!!");
    return element;
}

MIResult MirelCommentListForm::FillForm(CMirelRespXmlBase* response)
{
    SetShowProcessing(false);
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_REQUIRE(listView_);
    // After a delete the whole list is emptied and requested again instead of taking out one row,
    // so that row indexes and server numbering stay in step.
    if (response->GetFunctionId() == EMirelXmlFunction_commentDelete) {
        Clean();
        SendCommentListRequest();
        return MirelFormBase::FillForm(response);
    }
    if (response->GetFunctionId() != EMirelXmlFunction_commentList) return MirelFormBase::FillForm(response);
    auto* page = dynamic_cast<CMirelRespXmlCommentList*>(response);
    MIREL_VIEW_REQUIRE(page);
    MIREL_VIEW_REQUIRE(page->GetList());
    SetShowRetrieving(false);
    // The get-more row is counted out while rows change and is set again at the end if this page
    // was full.
    moreRowShown_ = false;
    const int count = page->GetList()->GetCount();
    // Number of comments held before this page, which is also the index of the get-more row. It
    // stays 0 for a first page.
    int before = 0;
    CMirelRespXmlCommentList* kept = CommentList();
    if (kept == nullptr) {
        auto* copy = new (std::nothrow) CMirelRespXmlCommentList(*page);
        MIREL_VIEW_REQUIRE(copy);
        KeepResponse(copy);
        kept = copy;
        // Only an empty first page means there are no comments; an empty later page just ends the
        // list.
        if (count == 0) SetShowNodata(true);
    } else {
        MIREL_VIEW_REQUIRE(kept->GetList());
        before = kept->GetList()->GetCount();
        // Later pages are copied element by element into the kept reply, so that one list holds
        // all comments and a row index is also an element index.
        for (int i = 0; i < count; ++i) {
            auto* element = dynamic_cast<const CMirelRespXmlCommentElement*>(page->GetList()->GetAt(i));
            MIREL_VIEW_REQUIRE(element);
            kept->GetList()->Add(new CMirelRespXmlCommentElement(*element));
        }
        // Moves the end of the kept range by what really arrived: an end of 20 and a page of 5
        // give 25.
        kept->SetEndNum(kept->GetEndNum() + count);
    }
    // A full page may have a successor. If the last page happens to be exactly full, the next
    // request brings an empty one, which the branch below handles.
    const bool more = count >= PAGE_SIZE;
    int next = before;
    // With 20 comments kept and a page of 5, before is 20: row 20 is modified in place, then the
    // loop adds rows 21 to 24. For a first page this block is skipped and the loop adds every row
    // from 0.
    if (before > 0) {
        const CMirelRespXmlCommentElement* first = ElementAt(before);
        if (first == nullptr) {
            // An empty page: the get-more row goes.
            listViewItemCount_ = static_cast<int>(rowKeys_.size());
            listView_->RefreshList(listViewItemCount_, LIST_REFRESH_TYPE_ITEM_REMOVE);
            return E_SUCCESS;
        }
        // The get-more row turns into the first new comment.
        rowKeys_.push_back(first->GetCommentId());
        listViewItemCount_ = static_cast<int>(rowKeys_.size());
        listView_->RefreshList(before, LIST_REFRESH_TYPE_ITEM_MODIFY);
        // The first new comment has its row already, so the loop must not add it a second time.
        ++next;
    }
    moreRowState_ = 1;
    for (int i = next; i < kept->GetList()->GetCount(); ++i) {
        const CMirelRespXmlCommentElement* element = ElementAt(i);
        if (element == nullptr) continue;
        rowKeys_.push_back(element->GetCommentId());
        // The count is raised before RefreshList so that it already covers the new row when the
        // list is told about it.
        listViewItemCount_ = static_cast<int>(rowKeys_.size());
        if (IsFailed(listView_->RefreshList(i, LIST_REFRESH_TYPE_ITEM_ADD)))
            MIREL_LOG("[MIREL][Commentlist] Failed to [%s]", "RefreshList");
    }
    if (more) {
        moreRowShown_ = true;
        // One more than the comments: with 40 keys the count is 41 and the get-more row has index
        // 40.
        listViewItemCount_ = static_cast<int>(rowKeys_.size()) + 1;
        listView_->RefreshList(static_cast<int>(rowKeys_.size()), LIST_REFRESH_TYPE_ITEM_ADD);
    }
    RequestRedraw(true);
    return E_SUCCESS;
}

// Turns a get-more row that shows the loading text back into one that can be tapped, after its
// request failed. Does nothing if the row isn't shown or is already tappable.
void MirelCommentListForm::OfferMoreAgain()
{
    if (!moreRowShown_ || moreRowState_ == 1 || listView_ == nullptr) return;
    moreRowState_ = 1;
    listView_->RefreshList(static_cast<int>(rowKeys_.size()), LIST_REFRESH_TYPE_ITEM_MODIFY);
}

MIResult MirelCommentListForm::FillFormError(CMirelRespXmlBase* response)
{
    SetShowProcessing(false);
    OfferMoreAgain();
    return MirelListFormBase::FillFormError(response);
}

MIResult MirelCommentListForm::FillError(CMirelRespErrorBase* error)
{
    SetShowProcessing(false);
    OfferMoreAgain();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(error);
    const unsigned code = error->GetErrCode();
    // Back on the wait for the first page: nothing to show, the user leaves.
    if (code == EMirelLocalError_Cancelled && CommentList() == nullptr) {
        // The form closes itself only while it is the current one, so that a form stacked above it
        // isn't removed instead.
        if (manager->CurrentForm() == this) manager->RemoveForm(false);
        return E_SUCCESS;
    }
    if (code == EMirelLocalError_OutcomeUnknown || code == EMirelLocalError_StoppedWaiting) {
        // Set before the error box opens, because OnPopupClosed acts on it when the box closes. In
        // these two cases the list on screen may no longer match the server.
        readAgainAfterBox_ = true;
        return MirelFormBase::FillError(error);
    }
    return MirelListFormBase::FillError(error);
}

void MirelCommentListForm::OnPopupClosed(int popupId, int returnValue)
{
    MirelListFormBase::OnPopupClosed(popupId, returnValue);
    if (popupId != MIREL_POPUP_ERROR || !readAgainAfterBox_) return;
    // Cleared before reading again, so that closing a later, unrelated error box doesn't reload
    // the list.
    readAgainAfterBox_ = false;
    Clean();
    Load();
}

// Keeps the part before the first @ and hides the rest: "user@host" becomes "user@***". An id
// without @ is hidden completely and gives "@***". The detail form uses it for its title too.
MIString MirelCommentListForm::MaskedLoginId(const MIString& loginId)
{
    int at = -1;
    String name;
    if (!IsFailed(loginId.IndexOf(u'@', 0, at)) && at >= 0) loginId.SubString(0, at, name);
    return name + String("@***");
}

// Adds the delete and modify icons to a row of the user's own comment. The icons span 352 to 404
// and 416 to 468, which leaves 12 free at the right of the 480 wide row.
MIResult MirelCommentListForm::DrawOwnIcons(MirelProductListItem& item)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    if (repository == nullptr) {
        MIREL_LOG("[MirelView] pResourceRepository is null!!");
        return E_FAILURE;
    }
    struct Icon {
        int element, x, normal, pressed;
        const char* failure;
    };
    const Icon icons[] = {{ELEMENT_DELETE, 352, 13070, 13071, "[MirelView] Failed to DrawDeleteCommentIcon!!"},
                          {ELEMENT_MODIFY, 416, 13072, 13073, "[MirelView] Failed to DrawModifyCommentIcon!!"}};
    for (const Icon& icon : icons) {
        Bitmap* normal = repository->BitmapById(icon.normal);
        Bitmap* pressed = repository->BitmapById(icon.pressed);
        if (normal == nullptr || pressed == nullptr) {
            MIREL_LOG("[MirelView] pCommentDeleteBitmap is null!!");
            return E_FAILURE;
        }
        // Selection has to be enabled per element, so that a tap on an icon arrives with its own
        // element id and isn't taken as a tap on the row.
        if (IsFailed(item.AddElement(Rectangle(icon.x, 12, 52, 52), icon.element, *normal, pressed, pressed)) ||
            IsFailed(item.SetElementSelectionEnabled(icon.element, true))) {
            MIREL_LOG("%s", icon.failure);
            return E_FAILURE;
        }
    }
    return E_SUCCESS;
}

MIResult MirelCommentListForm::DrawWriter(const CMirelRespXmlCommentElement& element, MirelProductListItem& item)
{
    const String writer = element.GetSellerCommentYn() ? MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SELLER")
                                                       : MaskedLoginId(element.GetLoginId());
    // The right edge is 340 in both layouts (12 + 328, or 74 + 266 for a seller), which keeps the
    // name clear of the delete icon at 352.
    return item.AddElement(Rectangle(12 + dx_, 12 + dy_, 328 - dx_, 40 - dh_), ELEMENT_WRITER, writer, 30, WHITE,
                           WHITE, WHITE, true);
}

// Used for user comments only. The stars take 58 to 82, between the writer, which ends at 52, and
// the comment text at 88.
MIResult MirelCommentListForm::DrawRating(const CMirelRespXmlCommentElement& element, MirelProductListItem& item)
{
    std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(element.GetAverageRating(), false));
    MIREL_VIEW_REQUIRE(stars);
    return item.AddElement(Rectangle(12, 58, 120, 24), ELEMENT_STARS, *stars);
}

MIResult MirelCommentListForm::DrawProductComment(const CMirelRespXmlCommentElement& element,
                                                  MirelProductListItem& item)
{
    // Works on a copy, so the kept comment retains its line breaks while the row shows them as
    // blanks on one line.
    String text = element.GetProductComment();
    text.Replace(u'\n', u' ');
    // Seller rows have no stars, so their text moves up from 88 to 50. The right edge stays at 468
    // in both layouts.
    return item.AddElement(Rectangle(12 + dx_, 88 - dc_, 456 - dx_, 40), ELEMENT_COMMENT, text, 30,
                           Color(192, 192, 192, 255), WHITE, WHITE, true);
}

MIResult MirelCommentListForm::DrawMoreButton(MirelProductListItem& item)
{
    const int width = ClientRect().width;
    // State 2 means a page is on its way. Changing the state therefore shows only once the row has
    // been refreshed.
    const char* id = moreRowState_ == 2 ? "IDS_DELMA_BODY_LOADING_ING" : "IDS_DELMA_BODY_GET_MORE";
    Qel::Graphics::EnrichedText* text =
        item.AddOwnedText(ELEMENT_MORE, Dimension(width, 100), Qel::Graphics::TEXT_ALIGNMENT_CENTER,
                          Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, MirelViewUtil::LocalizedString(id), 38, WHITE);
    MIREL_VIEW_REQUIRE(text);
    return item.AddElement(Rectangle(0, 0, width, 100), ELEMENT_MORE, *text);
}

// Builds the row for an index and hands it to the caller. Until then the unique_ptr holds it, so
// each early return frees a half drawn item. Null means the row couldn't be made.
ListItemBase* MirelCommentListForm::CreateItem(int index, int)
{
    auto item = std::make_unique<MirelProductListItem>();
    const int rows = static_cast<int>(rowKeys_.size());
    // Tested before ElementAt, because the get-more row has no comment behind its index.
    if (moreRowShown_ && index == rows) {
        if (IsFailed(item->Construct(Dimension(ROW_WIDTH, 100), LIST_ANNEX_STYLE_NORMAL)) ||
            IsFailed(DrawMoreButton(*item)))
            return nullptr;
        return item.release();
    }
    const CMirelRespXmlCommentElement* element = ElementAt(index);
    if (element == nullptr) return nullptr;
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        MIREL_LOG("[MirelView] pConfig is null!!");
        return nullptr;
    }
    const bool seller = element->GetSellerCommentYn();
    if (IsFailed(item->Construct(Dimension(ROW_WIDTH, seller ? 100 : 136), LIST_ANNEX_STYLE_NORMAL))) {
        MIREL_LOG("[MirelView] __pListViewItem->Construct Fail");
        return nullptr;
    }
    // Offsets for this row, read by DrawWriter and DrawProductComment. They are members and keep
    // the values of the previous row, so they must be set for both kinds before anything is drawn.
    dx_ = seller ? 62 : 0;
    dy_ = seller ? 2 : 0;
    dh_ = seller ? 4 : 0;
    dc_ = seller ? 38 : 0;
    if (config->GetUserId() == element->GetUserId() && IsFailed(DrawOwnIcons(*item))) return nullptr;
    if (seller) {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        Bitmap* icon = repository ? repository->BitmapById(BITMAP_SELLER) : nullptr;
        if (icon == nullptr) {
            MIREL_LOG("[MirelView] pSellerBitmap is null!!");
            return nullptr;
        }
        if (IsFailed(item->AddElement(Rectangle(12, 24, 52, 52), ELEMENT_SELLER, *icon))) {
            MIREL_LOG("[MirelView] Failed to draw to seller icon!!");
            return nullptr;
        }
    } else if (IsFailed(DrawRating(*element, *item))) {
        MIREL_LOG("[MirelView] Failed to DrawRating!!");
        return nullptr;
    }
    if (IsFailed(DrawWriter(*element, *item))) {
        MIREL_LOG("[MirelView] Failed to DrawWriter!!");
        return nullptr;
    }
    if (IsFailed(DrawProductComment(*element, *item))) {
        MIREL_LOG("[MirelView] Failed to DrawProductComment!!");
        return nullptr;
    }
    return item.release();
}

// Opens a form on top for the given comment. Nothing is opened unless both ids are present, as the
// target form needs them for its requests.
void MirelCommentListForm::StackWithIds(int formId, const CMirelRespXmlCommentElement& element,
                                        bool withProductTexts)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null!!");
        return;
    }
    String productId;
    if (IsFailed(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId))) return;
    const String commentId = element.GetCommentId();
    if (productId.IsEmpty() || commentId.IsEmpty()) {
        MIREL_LOG("[MirelView] Failed to stack form!!");
        return;
    }
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_PRODUCT_ID, productId);
    params.AddParam(100017, commentId);
    // The detail form puts the product's name and link into the text it shares; the modify form is
    // opened with the ids alone.
    if (withProductTexts) {
        String link, name;
        ViewParam().GetParam(100059, link);
        ViewParam().GetParam(100004, name);
        params.AddParam(100059, link);
        params.AddParam(100004, name);
    }
    manager->StackForm(formId, &params);
}

void MirelCommentListForm::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus)
{
    if (moreRowShown_ && index == static_cast<int>(rowKeys_.size())) {
        if (moreRowState_ != 1) return;  // the page is on its way
        // Changed before the refresh, since the redrawn row picks its text from the state. It also
        // makes further taps return early until the page or an error arrives.
        moreRowState_ = 2;
        if (IsFailed(list.RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY)))
            MIREL_LOG("[MirelView] ListView refresh failed!!");
        SendInitialRequest();
        return;
    }
    const CMirelRespXmlCommentElement* element = ElementAt(index);
    if (element == nullptr) return;
    // Must precede the delete branch: SendCommentDeleteRequest takes its comment id from here.
    selectedCommentId_ = element->GetCommentId();
    if (elementId == ELEMENT_DELETE) {
        if (IsFailed(SendCommentDeleteRequest())) MIREL_LOG("[MirelView] Failed to SendCommentDeleteRequest()");
        return;
    }
    if (elementId == ELEMENT_MODIFY) {
        StackWithIds(FORM_MODIFY, *element, false);
        return;
    }
    StackWithIds(FORM_DETAIL, *element, true);
}

void MirelCommentListForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (actionId == ACTION_BACK) {
        if (manager != nullptr) manager->RemoveForm(true);
        return;
    }
    if (actionId != ACTION_ADD) {
        MirelListFormBase::HandleButtonAction(actionId);
        return;
    }
    CMirelConfiguration* config = Config();
    if (manager == nullptr || config == nullptr) return;
    // Adding a comment needs a login. A logged in user goes straight to the register form with
    // this form's own parameters; others are sent through Login first.
    if (config->GetLoggedIn()) {
        manager->StackForm(FORM_REGISTER, &ViewParam());
        return;
    }
    Login();
    // Has to follow Login, which clears the flag. In the other order the register form wouldn't
    // open after the login.
    addAfterLogin_ = true;
}

void MirelCommentListForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(true);
}

MIResult MirelCommentListForm::Login()
{
    // A login started for any other reason must not lead to the register form, so the flag starts
    // out false each time.
    addAfterLogin_ = false;
    return MirelListFormBase::Login();
}

MIResult MirelCommentListForm::FillLoginForm(CMirelRespXmlBase* response)
{
    // If the base class fails on the login reply, the macro returns here and no form is opened.
    MIREL_VIEW_TRY(MirelListFormBase::FillLoginForm(response));
    MirelViewManager* manager = MirelViewManager::Existing();
    if (addAfterLogin_ && manager != nullptr) manager->StackForm(FORM_REGISTER, &ViewParam());
    return E_SUCCESS;
}
