#include "forms/MirelSearchListForm.h"

#include <memory>

#include "protocol/CMirelReqXmlAutoComplete.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlAutoCompleteElement.h"
#include "response/CMirelRespXmlAutoCompleteList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Indicator and footer: no header, no soft keys.
constexpr unsigned long SEARCH_FORM_STYLE = 0x2002;
constexpr int POPUP_SORT_BY = 2016;
const Color HIGHLIGHT(255, 245, 104, 255);
const Color REST(192, 192, 192, 255);

}  // namespace

MirelSearchListForm::MirelSearchListForm()
{
    SetName(MIString("MirelSearchListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SEARCH"));
    formStyle_ = SEARCH_FORM_STYLE;
    sortOrder_ = EMirelXmlAlign_bestselling;
}

MirelSearchListForm::~MirelSearchListForm() = default;

MIResult MirelSearchListForm::Create()
{
    topOffset_ += SEARCH_BAR_HEIGHT;
    MIREL_VIEW_TRY(MirelSortableProductListFormBase::Create());
    MIREL_VIEW_TRY(CreateSearchBar());
    return E_SUCCESS;
}

MIResult MirelSearchListForm::CreateSearchBar()
{
    const int width = ClientRect().width;
    auto bar = std::make_unique<Qel::Ui::Controls::SearchBar>();
    bar->SetName(MIString("IDC_SEARCH"));
    MIREL_VIEW_TRY(bar->Construct(Rectangle(0, 0, width, SEARCH_BAR_HEIGHT), true, Qel::Ui::KEYPAD_ACTION_SEARCH));
    bar->SetGuideText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SEARCH"));
    auto panel = std::make_unique<Panel>();
    MIREL_VIEW_TRY(panel->Construct(Rectangle(0, 0, width, 800)));
    panel->AddTouchEventListener(*this);
    content_ = panel.get();
    MIREL_VIEW_TRY(bar->SetContent(panel.release()));
    bar->AddSearchBarEventListener(*this);
    bar->AddTextEventListener(*this);
    bar->AddKeypadEventListener(*this);
    MIREL_VIEW_TRY(AddControl(*bar));
    searchBar_ = bar.release();
    return E_SUCCESS;
}

MIResult MirelSearchListForm::Load()
{
    // Nothing is asked for until the user types.
    MIREL_VIEW_REQUIRE(searchBar_);
    MIREL_VIEW_TRY(searchBar_->SetMode(SEARCH_BAR_MODE_INPUT));
    return searchBar_->ShowKeypad();
}

MIResult MirelSearchListForm::Clean()
{
    MirelSortableProductListFormBase::Clean();
    suggestions_.clear();
    SetSortbyButtonEnabled(false);
    if (listView_ == nullptr) return E_SUCCESS;
    if (IsFailed(listView_->UpdateList())) MIREL_LOG("[MirelView] Search productlist updatelist fail!!");
    listView_->RequestRedraw(true);
    if (IsFailed(listView_->SetShowState(true))) MIREL_LOG("[MirelView] Search productlist show fail!!");
    return E_SUCCESS;
}

MIResult MirelSearchListForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_SORT));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_OPT2_SORT_BY"));
    MIREL_VIEW_TRY(footer->AddItem(item));
    return footer->SetItemEnabled(0, false);
}

MIResult MirelSearchListForm::SetSortbyButtonEnabled(bool enabled)
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    MIREL_VIEW_TRY(footer->SetItemEnabled(0, enabled));
    footer->RequestRedraw(true);
    return E_SUCCESS;
}

void MirelSearchListForm::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_SORT) {
        MirelSortableProductListFormBase::HandleButtonAction(actionId);
        return;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelViewParam params;
    params.AddParam(100097, sortIndex_);
    if (manager == nullptr || IsFailed(manager->OpenPopup(POPUP_SORT_BY, &params)))
        MIREL_LOG("[MirelView] Failed to open to Sortby popup!!");
}

void MirelSearchListForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId != POPUP_SORT_BY) {
        MirelFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    int index = 0;
    EMirelXmlAlignTypeAttr order = EMirelXmlAlign_None;
    if (!SortChoiceOf(returnValue, index, order)) return;
    Clean();
    sortIndex_ = index;
    sortOrder_ = order;
    if (searchBar_ != nullptr && searchBar_->GetTextLength() > 0 && IsFailed(SendInitialRequest()))
        MIREL_LOG("[MirelView] Failed to SendSearchProductRequest");
}

// ---- typing and suggestions ----

void MirelSearchListForm::OnTextValueChanged(const Qel::Ui::Control&)
{
    if (searchBar_ == nullptr) return;
    const String text = searchBar_->GetText();
    if (text == searchText_) return;
    // An answer to an earlier text is of no use any more.
    CancelAllExpectedTransactions();
    if (text.IsEmpty())
        Clean();
    else if (IsFailed(SendAutoCompleteRequest()))
        MIREL_LOG("[MirelView] Failed to SendAutoCompleteRequest");
    searchText_ = text;
}

MIResult MirelSearchListForm::SendAutoCompleteRequest()
{
    MIREL_VIEW_REQUIRE(searchBar_);
    searchText_ = searchBar_->GetText();
    // Sent as typed: the request encoder escapes the value once.
    String keyword = searchText_;
    CMirelReqXmlAutoComplete request;
    request.SetFunctionId(EMirelXmlFunction_autoCompleteSearch);
    request.SetKeyword(keyword);
    request.keywordCount = SUGGESTION_COUNT;
    request.SetContentType(contentTypeFilter_);
    MIREL_VIEW_TRY(SendRequest(EMirelInterface_Xml, &request));
    suggestionTransaction_ = request.GetTransactionId();
    return E_SUCCESS;
}

// A refused or lost suggestion is no reason to stop the user: no box takes
// the keypad away, the rows shown stay, and the search itself still goes.
MIResult MirelSearchListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_autoCompleteSearch) {
        MIREL_LOG("[MirelView] suggestions refused: %d", response->GetErrorCode());
        return E_SUCCESS;
    }
    return MirelSortableProductListFormBase::FillFormError(response);
}

MIResult MirelSearchListForm::FillError(CMirelRespErrorBase* error)
{
    MIREL_VIEW_REQUIRE(error);
    if (suggestionTransaction_ != 0 && error->GetTransactionId() == suggestionTransaction_) {
        MIREL_LOG("[MirelView] suggestions failed: 0x%x", static_cast<unsigned>(error->GetErrCode()));
        return E_SUCCESS;
    }
    return MirelSortableProductListFormBase::FillError(error);
}

MIResult MirelSearchListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_autoCompleteSearch) {
        suggestionMode_ = false;
        MIREL_VIEW_TRY(MirelSortableProductListFormBase::FillForm(response));
        if (IsProductListFunction(response->GetFunctionId()) && listView_ != nullptr &&
            listView_->GetItemCount() > 0)
            MIREL_VIEW_TRY(SetSortbyButtonEnabled(true));
        return E_SUCCESS;
    }
    auto* list = dynamic_cast<CMirelRespXmlAutoCompleteList*>(response);
    MIREL_VIEW_REQUIRE(list);
    MIREL_VIEW_REQUIRE(listView_);
    suggestionMode_ = true;
    Clean();
    MIREL_VIEW_TRY(SetShowRetrieving(false));
    const Qel::Base::Collection::ArrayList* elements = list->GetList();
    const int count = elements != nullptr ? elements->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* suggestion = dynamic_cast<const CMirelRespXmlAutoCompleteElement*>(elements->GetAt(i));
        MIREL_VIEW_REQUIRE(suggestion);
        rowKeys_.push_back(suggestion->GetProductId());
        suggestions_.push_back(suggestion->GetKeyword());
        listViewItemCount_ = static_cast<int>(suggestions_.size());
        MIREL_VIEW_TRY(listView_->RefreshList(i, LIST_REFRESH_TYPE_ITEM_ADD));
    }
    RequestRedraw(true);
    return E_SUCCESS;
}

ListItemBase* MirelSearchListForm::CreateItem(int index, int itemWidth)
{
    if (!suggestionMode_) return MirelSortableProductListFormBase::CreateItem(index, itemWidth);
    auto item = std::make_unique<MirelProductListItem>();
    if (IsFailed(item->Construct(Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL))) {
        MIREL_VIEW_NULL();
        return nullptr;
    }
    if (IsFailed(DrawAutocompleteProductTitle(item.get(), index))) return nullptr;
    return item.release();
}

MIResult MirelSearchListForm::DrawAutocompleteProductTitle(MirelProductListItem* item, int index)
{
    MIREL_VIEW_REQUIRE(item);
    MIREL_VIEW_REQUIRE(searchBar_);
    if (index < 0 || index >= static_cast<int>(suggestions_.size())) return E_OUT_OF_RANGE;
    const String& keyword = suggestions_[index];
    const int typed = searchBar_->GetTextLength();
    String head = keyword, rest;
    if (keyword.GetLength() > typed) {
        keyword.SubString(0, typed, head);
        keyword.SubString(typed, rest);
    }
    Qel::Graphics::EnrichedText* text =
        item->AddOwnedText(ELEMENT_TITLE, Dimension(440, 40), Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                           Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, head, 40, HIGHLIGHT);
    MIREL_VIEW_REQUIRE(text);
    text->SetElementVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!rest.IsEmpty()) MIREL_VIEW_TRY(item->AppendOwnedText(ELEMENT_TITLE, rest, 40, REST));
    return item->AddElement(Rectangle(20, 30, 440, 40), ELEMENT_TITLE, *text);
}

// ---- searching ----

void MirelSearchListForm::OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction action)
{
    if (action != Qel::Ui::KEYPAD_ACTION_SEARCH || searchBar_ == nullptr) return;
    Clean();
    searchText_ = searchBar_->GetText();
    if (IsFailed(SendSearchProductRequest())) {
        MIREL_LOG("[MirelView] Failed to SendSearchProductRequest");
        return;
    }
    LeaveInput();
}

MIResult MirelSearchListForm::SendSearchProductRequest()
{
    MIREL_VIEW_REQUIRE(searchBar_);
    MIREL_VIEW_TRY(SetShowRetrieving(true));
    // Sent as typed: the request encoder escapes the value once.
    String keyword = searchText_;
    CMirelReqXmlSearchProductList request;
    request.SetFunctionId(EMirelXmlFunction_searchProductList);
    request.SetKeyword(keyword);
    request.SetAlignOrder(sortOrder_);
    request.SetContentType(contentTypeFilter_);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

void MirelSearchListForm::LeaveInput()
{
    if (searchBar_ == nullptr) return;
    if (IsFailed(searchBar_->HideKeypad())) MIREL_LOG("[MirelView] Failed to hide keypad!!");
    if (IsFailed(searchBar_->SetMode(SEARCH_BAR_MODE_NORMAL))) MIREL_LOG("[MirelView] Failed to close keypad!!");
}

void MirelSearchListForm::OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                                         const Qel::Ui::TouchEventInfo& info)
{
    if (&source == content_) {
        LeaveInput();
        return;
    }
    MirelSortableProductListFormBase::OnTouchPressed(source, position, info);
}

void MirelSearchListForm::OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar&, SearchBarMode mode)
{
    Footer* footer = GetFooter();
    if (footer == nullptr) {
        MIREL_LOG("[MirelView] pFooter is null!!");
        return;
    }
    if (mode == SEARCH_BAR_MODE_INPUT) {
        if (IsFailed(footer->SetShowState(false))) MIREL_LOG("[MirelView] Failed to pFooter->SetShowState( false )");
        return;
    }
    if (IsFailed(footer->SetShowState(true))) MIREL_LOG("[MirelView] Failed to pFooter->SetShowState( true ) ;");
    if (searchBar_ != nullptr) searchBar_->SetText(searchText_);
    RequestRedraw(true);
}
