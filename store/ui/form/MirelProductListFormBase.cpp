/*
 * Draws product rows, feeds them from the store's paged product-list answers and opens a product's
 * page on a tap. FillForm keeps the first page as the form's response and appends later pages to
 * it, while rowKeys_ gathers the product ids in the same order, so a position in one is a position
 * in the other. The list view then asks CreateItem for its rows, which draws from the kept
 * elements and the download status held by the view manager. A get-more row after the products is
 * steered by moreRowShown_, moreRow_ and moreRowState_, shared by the filling, drawing and tap
 * methods. The custom-list part offers the same content as formats and element setters.
 */
#include "form/MirelProductListFormBase.h"

#include <algorithm>

#include "response/CMirelRespXmlProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::EnrichedText;
using Qel::Graphics::Rectangle;
using Qel::Graphics::TextElement;
using namespace Qel::Ui::Controls;

namespace {

const Color WHITE(255, 255, 255, 255);
const Color FULL_PRICE_GREY(72, 72, 72, 255);
// The row buttons' pictures are light (yellow): their labels are dark.
const Color BUTTON_LABEL(17, 17, 17, 255);

// A deep copy of a product-list page as the list's model; search and
// recommendation pages keep their elements' product parts.
CMirelRespXmlProductList* CopyAsProductListN(CMirelRespXmlBase* response)
{
    if (auto* list = dynamic_cast<CMirelRespXmlProductList*>(response)) return new CMirelRespXmlProductList(*list);
    if (auto* search = dynamic_cast<CMirelRespXmlSearchProductList*>(response))
        return new CMirelRespXmlProductList(*search);
    if (auto* recommend = dynamic_cast<CMirelRespXmlRecommendProductList*>(response))
        return new CMirelRespXmlProductList(*recommend);
    // An answer of another type gives null, which FillForm treats as a failure. Otherwise the
    // caller owns the new copy.
    return nullptr;
}

// Measures in the plain font at the given size. If the font cannot be made the width counts as 0,
// so a caller goes on as if the text took no room.
int TextWidth(const String& text, int size)
{
    Qel::Graphics::Font font;
    if (IsFailed(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, size))) return 0;
    Dimension extent;
    font.GetTextExtent(text, text.GetLength(), extent);
    return extent.width;
}

// The statuses for which StatusText gives a list-view row a text. Such a row shows that text where
// the rating stars would stand. Status 11 is left out because it has a text in the custom list
// alone, so keep this set and StatusText in step.
bool ShowsState(int status) { return status == 0 || status == 1 || status == 4 || status == 6 || status == 9; }

// Current and full price texts of an element; the full price is one blank
// when there is no discount or when both would not fit in `room`.
constexpr int PRICE_WIDTH = 140;

// Without a discount the current price is the normal one and the full price a single blank. With a
// discount the current price is the discounted one and the normal price becomes the full one, to
// be shown beside it.
void Prices(const CMirelRespXmlProductElement& element, int room, String& current, String& full)
{
    String currency = element.GetCurrencyUnit();
    bool discount = element.GetDiscountFlag();
    current = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
        currency, discount ? element.GetDiscountPrice() : element.GetPrice());
    full = discount ? MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, element.GetPrice())
                    : String(" ");
    // Two texts that fill the room exactly count as not fitting. With a room of 232, widths of 120
    // and 112 add up to 232 and the full price is dropped; 120 and 111 keep it.
    if (room <= TextWidth(full, 30) + TextWidth(current, 30)) full = String(" ");
}

}  // namespace

// ---- row ----

MirelProductListItem::MirelProductListItem() { MirelViewUtil::SetDarkRowBackground(*this); }

// The row lets go of its texts before they are freed. RemoveAll(false) takes the text elements out
// without deleting them, because elements_ owns them and would otherwise free them a second time.
MirelProductListItem::~MirelProductListItem()
{
    for (auto& text : texts_) RemoveElement(text.first);
    for (auto& text : texts_) text.second->RemoveAll(false);
}

// Builds a rich text with one run and keeps both objects in the row, so they live as long as it
// does. The returned pointer stays the row's property and stays valid when texts_ grows, since the
// vector holds pointers. Null means a step failed and nothing was kept.
EnrichedText* MirelProductListItem::AddOwnedText(int elementId, const Dimension& size, Qel::Graphics::TextHorizontalAlignment horizontal,
                                                 Qel::Graphics::TextVerticalAlignment vertical, const String& text,
                                                 int fontSize, const Color& color)
{
    auto enriched = std::make_unique<EnrichedText>();
    if (IsFailed(enriched->Construct(size))) return nullptr;
    enriched->SetHorizontalAlignment(horizontal);
    enriched->SetVerticalAlignment(vertical);
    auto element = std::make_unique<TextElement>();
    Qel::Graphics::Font font;
    // An empty text is replaced by one blank, so a status without wording still gives a drawable
    // element.
    if (IsFailed(element->Construct(text.IsEmpty() ? String(" ") : text)) ||
        IsFailed(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize)))
        return nullptr;
    element->SetFont(font);
    element->SetTextColor(color);
    if (IsFailed(enriched->Add(*element))) return nullptr;
    // Handed over only after Add has succeeded; on an earlier return the local pointers free both
    // objects.
    elements_.push_back(std::move(element));
    texts_.emplace_back(elementId, std::move(enriched));
    return texts_.back().second.get();
}

// Adds a further run, with its own size and colour, to a text made earlier by AddOwnedText. An id
// without such a text gives E_OBJ_NOT_FOUND.
MIResult MirelProductListItem::AppendOwnedText(int elementId, const String& text, int fontSize, const Color& color)
{
    for (auto& owned : texts_) {
        if (owned.first != elementId) continue;
        auto element = std::make_unique<TextElement>();
        Qel::Graphics::Font font;
        MIREL_VIEW_TRY(element->Construct(text));
        MIREL_VIEW_TRY(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize));
        element->SetFont(font);
        element->SetTextColor(color);
        MIREL_VIEW_TRY(owned.second->Add(*element));
        elements_.push_back(std::move(element));
        return E_SUCCESS;
    }
    return E_OBJ_NOT_FOUND;
}

const EnrichedText* MirelProductListItem::OwnedText(int elementId) const
{
    for (const auto& owned : texts_)
        if (owned.first == elementId) return owned.second.get();
    return nullptr;
}

// Joins the runs of an owned text in the order they were added. Ids that are not in texts_, such
// as the title set as plain text, are looked up through GetElementText.
String MirelProductListItem::ElementText(int elementId) const
{
    for (const auto& text : texts_)
        if (text.first == elementId) {
            String out;
            for (int i = 0; i < text.second->GetTextElementCount(); ++i) out += text.second->GetTextElementAt(i)->GetText();
            return out;
        }
    return GetElementText(elementId);
}

namespace {

// Adds an owned rich text to the row as element `id` at `rect`.
MIResult AddRichText(MirelProductListItem& item, int id, const Rectangle& rect, EnrichedText* text)
{
    MIREL_VIEW_REQUIRE(text);
    return item.AddElement(rect, id, *text);
}

}  // namespace

// ---- form ----

MirelProductListFormBase::~MirelProductListFormBase()
{
    // The form owns both formats; either may still be null if the formats were never created.
    delete downloadingFormat_;
    delete productFormat_;
}

// Null means no product page is kept yet, which is how FillForm tells a first page from a
// following one.
CMirelRespXmlProductList* MirelProductListFormBase::ProductList() const
{
    return dynamic_cast<CMirelRespXmlProductList*>(KeptResponse());
}

// Decides which answers FillForm treats as product pages and for which errors FillFormError ends
// the retrieving display. An answer with an id outside this set goes to MirelFormBase, so a new
// kind of list has to be added here to be shown.
bool MirelProductListFormBase::IsProductListFunction(int id)
{
    return (id >= 2 && id <= 9) || id == 28 || id == 29 || id == 33 || id == 39 || id == 45;
}

MIString MirelProductListFormBase::StatusText(int status, bool customList)
{
    switch (status) {
    case 0: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING");
    case 1: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DOWNLOADING_ING");
    case 4:
    case 9: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAUSED");
    case 6: return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INSTALLING_ING");
    // The two kinds of list differ here: status 11 reads as paused in the custom list and has no
    // text in the list view.
    case 11:
        if (customList) return MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAUSED");
        return String();
    default: return String();
    }
}

// The base makes both kinds of list, as far as the form has them. The list view is the one in use
// here, so the custom list is hidden; either pointer may be null.
MIResult MirelProductListFormBase::Create()
{
    MIREL_VIEW_TRY(MirelListFormBase::Create());
    if (customList_ != nullptr) {
        customList_->SetShowState(false);
        customList_->RequestRedraw(true);
    }
    if (listView_ != nullptr) {
        listView_->SetShowState(true);
        listView_->RequestRedraw(true);
    }
    MIREL_VIEW_TRY(CreateListButtons());
    return E_SUCCESS;
}

// firstProductRow_ goes back to 0, so a form that puts rows of its own before the products has to
// set it again after this call.
MIResult MirelProductListFormBase::Clean()
{
    MirelListFormBase::Clean();
    SetShowNodata(false);
    firstProductRow_ = 0;
    listViewItemCount_ = 0;
    contentTypeFilter_ = EMirelXmlContentType_all;
    return E_SUCCESS;
}

// The height passed in is ignored in favour of ROW_HEIGHT. Builds the format for rows with a
// running download; the one for ordinary rows comes from CreateProductListItemFormat. The element
// ids must match those used by the SetProductListItem methods.
MIResult MirelProductListFormBase::CreateListItemFormat(int)
{
    MIREL_VIEW_TRY(MirelListFormBase::CreateListItemFormat(ROW_HEIGHT));
    MIREL_VIEW_TRY(CreateProductListItemFormat());
    int w = ClientRect().width;
    auto format = std::make_unique<CustomListItemFormat>();
    result r = format->Construct();
    if (!IsFailed(r)) r = format->AddElement(10000, Rectangle(12, 10, 80, 80));
    // Starts at 104 and leaves 12 pixels free at the right: on a 480 wide form it is 364 wide and
    // ends at 468.
    if (!IsFailed(r)) r = format->AddElement(10001, Rectangle(104, 10, w - 116, 44));
    if (!IsFailed(r)) r = format->AddElement(10002, Rectangle(104, 54, w - 116, 36));
    if (!IsFailed(r)) r = format->AddElement(10007, Rectangle(36, 62, 56, 28));
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // The old format goes only once the new one is complete, so a failure above leaves the
    // previous one in place.
    delete downloadingFormat_;
    downloadingFormat_ = format.release();
    return E_SUCCESS;
}

MIResult MirelProductListFormBase::CreateProductListItemFormat()
{
    int w = ClientRect().width;
    auto format = std::make_unique<CustomListItemFormat>();
    result r = format->Construct();
    if (!IsFailed(r)) r = format->AddElement(10000, Rectangle(12, 10, 80, 80));
    if (!IsFailed(r)) r = format->AddElement(10001, Rectangle(104, 10, w - 116, 44));
    // The price box, 232 wide on a 480 wide form. SetProductListItemExtendedElements reads this
    // width back as the room for both prices, so changing it also changes when the full price is
    // dropped.
    if (!IsFailed(r)) r = format->AddElement(10005, Rectangle(236, 54, w - 248, 36));
    if (!IsFailed(r)) r = format->AddElement(10007, Rectangle(36, 62, 56, 28));
    if (!IsFailed(r)) r = format->AddElement(10008, Rectangle(104, 60, 120, 24));
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    delete productFormat_;
    productFormat_ = format.release();
    return E_SUCCESS;
}

// ---- filling ----

MIResult MirelProductListFormBase::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    int function = response->GetFunctionId();
    // Other answers (sign-in, sign-out) are the form base's, with or
    // without a list on the form.
    if (!IsProductListFunction(function)) {
        SetShowRetrieving(false);
        result r = MirelFormBase::FillForm(response);
        if (customList_ != nullptr) customList_->SetShowState(false);
        return r;
    }
    MIREL_VIEW_REQUIRE(listView_);
    MIREL_VIEW_TRY(SetShowRetrieving(false));
    // Cleared for the new page and set again below if that page comes full. Without this the
    // get-more row would still be recognised after the last page.
    moreRowShown_ = false;
    std::unique_ptr<CMirelRespXmlProductList> page(CopyAsProductListN(response));
    MIREL_VIEW_REQUIRE(page);
    Qel::Base::Collection::ArrayList* elements = page->GetList();
    MIREL_VIEW_REQUIRE(elements);
    int count = elements->GetCount();
    if (ProductList() == nullptr) {
        // The form keeps this very object from here on, and elements, which points into it, is
        // still read below.
        KeepResponse(page.release());
        if (count == 0) {
            // An empty first page: with no rows at all the whole form says so, while rows that
            // stand before the products stay visible and the notice is placed to suit them.
            if (listView_->GetItemCount() == 0) {
                SetShowNodata(true);
            } else {
                SetShowNodataPosition(function == EMirelXmlFunction_featuredProductList);
                result r = noDataPanel_ ? noDataPanel_->SetShowState(true) : E_FAILURE;
                if (IsFailed(r)) {
                    MIREL_VIEW_FAILED(r);
                    return r;
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            auto* element = static_cast<CMirelRespXmlProductElement*>(elements->GetAt(i));
            rowKeys_.push_back(element->GetProductId());
            AddImageRequest(element->GetProductImgUrl());
            if (IsFailed(listView_->RefreshList(firstProductRow_ + i, LIST_REFRESH_TYPE_ITEM_ADD)))
                MIREL_LOG("[MirelView] [%s] RefreshList failed!!", __func__);
        }
    } else {
        CMirelRespXmlProductList* kept = ProductList();
        Qel::Base::Collection::ArrayList* keptElements = kept->GetList();
        // The row the get-more entry occupies, right after the kept products. With 25 kept and no
        // rows before them it is row 25. It must be worked out before the new elements are added
        // to the kept list.
        moreRow_ = keptElements->GetCount() + firstProductRow_;
        if (count == 0) {
            // Nothing more came although the last page was full, so the get-more row, the last
            // one, is taken away.
            listView_->RefreshList(listView_->GetItemCount() - 1, LIST_REFRESH_TYPE_ITEM_REMOVE);
            return E_SUCCESS;
        }
        for (int i = 0; i < count; ++i) {
            auto* element = static_cast<CMirelRespXmlProductElement*>(elements->GetAt(i));
            // The elements are copied because page, and the elements in it, is freed when this
            // method returns.
            keptElements->Add(new CMirelRespXmlProductElement(*element));
            rowKeys_.push_back(element->GetProductId());
            AddImageRequest(element->GetProductImgUrl());
            // The first new product takes over the get-more row, so that row is modified, and the
            // others are added behind it. With moreRow_ at 25 and 3 new products, row 25 is
            // modified and rows 26 and 27 are added.
            ListRefreshType type = i == 0 ? LIST_REFRESH_TYPE_ITEM_MODIFY : LIST_REFRESH_TYPE_ITEM_ADD;
            if (IsFailed(listView_->RefreshList(moreRow_ + i, type)))
                MIREL_LOG("[MirelView] [%s] RefreshList failed!!", __func__);
        }
        // Keeps the kept list's end number in step with its rows: an end of 25 and a page of 10
        // make it 35.
        kept->SetEndNum(kept->GetEndNum() + count);
    }
    // A full page may have a successor, a shorter one ends the list. A list that ends exactly on a
    // full page still gets the row, and the empty page that follows removes it.
    if (count == PAGE_SIZE) moreRowShown_ = true;
    MIREL_VIEW_REQUIRE(ProductList());
    moreRowState_ = 1;
    SendImageRequest();
    // Has to come after the product rows were added, since the get-more row takes the next free
    // index.
    if (moreRowShown_) RefreshProductListItemCount();
    listView_->SetShowState(true);
    if (customList_ != nullptr) customList_->SetShowState(false);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelProductListFormBase::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    int function = response->GetFunctionId();
    // Narrower than IsProductListFunction: ids 29, 33 and 39 skip this custom-list handling and
    // get just the steps below.
    if ((function >= 2 && function <= 9) || function == 28 || function == 45) {
        RemoveMoreRetrievingButton();
        AddMoreButton(100);
        if (customList_ != nullptr && customList_->GetItemCount() == 0) SetShowNoData(true);
    }
    if (IsProductListFunction(function)) {
        SetShowRetrieving(false);
        // A failed next page: the get-more row can be tapped again.
        if (moreRowShown_ && moreRowState_ != 1 && listView_ != nullptr) {
            // State 1 makes OnListViewItemStateChanged accept a tap again, and the refresh has the
            // row redrawn with its get-more text in place of the loading one.
            moreRowState_ = 1;
            listView_->RefreshList(moreRow_, LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
    return MirelFormBase::FillFormError(response);
}

MIResult MirelProductListFormBase::FillError(CMirelRespErrorBase* error)
{
    Refresh();
    return MirelListFormBase::FillError(error);
}

// The rows are refreshed before the base handles the answer, so they show the status the view
// manager holds at that moment.
MIResult MirelProductListFormBase::FillDownload(CMirelRespAppBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    Refresh();
    return MirelViewBase::FillDownload(response);
}

// The row count before the addition is the index of the new last row. moreRow_ is set first, and
// moreRowShown_ must already be true, so that CreateItem recognises the index as the get-more row
// and does not look for a product there.
MIResult MirelProductListFormBase::RefreshProductListItemCount()
{
    MIREL_VIEW_REQUIRE(ProductList());
    MIREL_VIEW_REQUIRE(listView_);
    moreRow_ = listView_->GetItemCount();
    return listView_->RefreshList(moreRow_, LIST_REFRESH_TYPE_ITEM_ADD);
}

void MirelProductListFormBase::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    MirelViewBase::RequestComplete(type, response);
    // progressRow_ is the product last named by ReportAppDownloadProgress, or -1 if it is not in
    // this list. Its row is redrawn after the base has dealt with the answer.
    if (listView_ != nullptr && progressRow_ >= 0)
        listView_->RefreshList(firstProductRow_ + progressRow_, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void MirelProductListFormBase::ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int percent)
{
    // Repeated reports of the same type are dropped, as a list-view row shows a status text and no
    // percentage. A report of 100 passes regardless, so the end of a step is drawn.
    if (type == lastProgressType_ && percent != 100) return;
    lastProgressType_ = type;
    progressRow_ = -1;
    for (std::size_t i = 0; i < rowKeys_.size(); ++i)
        if (rowKeys_[i] == productId) {
            progressRow_ = static_cast<int>(i);
            break;
        }
    if (progressRow_ < 0 || listView_ == nullptr) return;
    listView_->RefreshList(firstProductRow_ + progressRow_, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

// Redraws the product rows whose status has a text. A missing view manager or list, or a row that
// fails to refresh, ends the work early but still counts as success.
MIResult MirelProductListFormBase::Refresh()
{
    MirelViewBase::Refresh();
    MakeListItems(-1);
    Redraw();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null");
        return E_SUCCESS;
    }
    if (listView_ == nullptr) return E_SUCCESS;
    for (std::size_t p = 0; p < rowKeys_.size(); ++p) {
        // The cast keeps the status within 0 to 255; a value of -1 would become 255, which
        // ShowsState rejects.
        if (!ShowsState(static_cast<unsigned char>(manager->RequestStatus(rowKeys_[p])))) continue;
        result r = listView_->RefreshList(firstProductRow_ + static_cast<int>(p), LIST_REFRESH_TYPE_ITEM_MODIFY);
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            break;
        }
    }
    return E_SUCCESS;
}

// ---- rows ----

CMirelRespXmlProductElement* MirelProductListFormBase::GetProductElement(int position)
{
    CMirelRespXmlProductList* list = ProductList();
    if (list == nullptr || list->GetList() == nullptr) {
        MIREL_LOG("[Mirel] MirelProductListFormBase - pProductList is null");
        return nullptr;
    }
    auto* element = dynamic_cast<CMirelRespXmlProductElement*>(list->GetList()->GetAt(position));
    if (element == nullptr) MIREL_LOG("[Mirel] MirelProductListFormBase - pElementBase is null!!");
    return element;
}

// Makes the row for a list index. Until release the row belongs to this method, so each early
// return frees it; afterwards the list holds it and gives it back through DeleteItem.
ListItemBase* MirelProductListFormBase::CreateItem(int index, int)
{
    auto item = std::make_unique<MirelProductListItem>();
    if (IsFailed(item->Construct(Dimension(ClientRect().width, ROW_HEIGHT),
                                 static_cast<ListAnnexStyle>(listViewItemStyle_)))) {
        MIREL_LOG("[MirelView] __pListViewItem->Construct Fail");
        return nullptr;
    }
    // Tested before the product lookup, because this row has no element behind it: with 25
    // products its position would be 25, one past the last.
    if (moreRowShown_ && index == moreRow_) {
        if (IsFailed(DrawMoreButton(item.get()))) return nullptr;
        return item.release();
    }
    CMirelRespXmlProductElement* element = GetProductElement(index - firstProductRow_);
    if (element == nullptr) {
        MIREL_LOG("[Mirel] pElement is null!");
        return nullptr;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null");
        return nullptr;
    }
    if (IsFailed(DrawDefaultItems(element, item.get(), index))) {
        MIREL_LOG("[MirelView] Failed to [%s]", "DrawDefaultItems");
        return nullptr;
    }
    int status = static_cast<unsigned char>(manager->RequestStatus(element->GetProductId()));
    // The status text and the stars share the same place in the row, so just one of them is drawn.
    result r = ShowsState(status) ? DrawItemStatus(element, item.get()) : DrawRating(element, item.get());
    if (!IsFailed(r)) r = DrawPrice(element, item.get());
    if (IsFailed(r)) {
        MIREL_LOG("[MirelView] Failed to [%s]", "CreateItem");
        return nullptr;
    }
    return item.release();
}

// Counterpart of CreateItem, which makes the rows with new.
bool MirelProductListFormBase::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

MIResult MirelProductListFormBase::DrawDefaultItems(CMirelRespXmlProductElement* element, MirelProductListItem* item,
                                                    int index)
{
    MIREL_VIEW_TRY(DrawIcon(element, item));
    MIREL_VIEW_TRY(DrawTitle(element, item, index));
    MIREL_VIEW_TRY(DrawBadge(element, item));
    return E_SUCCESS;
}

MIResult MirelProductListFormBase::DrawIcon(CMirelRespXmlProductElement* element, MirelProductListItem* item)
{
    bool loaded = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetProductImgUrl(), MIREL_BITMAP_DEFAULT_ICON_LIST, loaded);
    MIREL_VIEW_REQUIRE(icon);
    result r = item->AddElement(Rectangle(12, 10, 80, 80), ELEMENT_ICON, *icon);
    // loaded tells that the bitmap was made for this call and must be freed here; the default icon
    // must not be. The result is held in r so that this also happens when adding failed.
    if (loaded) delete icon;
    return r;
}

MIResult MirelProductListFormBase::DrawTitle(CMirelRespXmlProductElement* element, MirelProductListItem* item, int)
{
    return item->AddElement(Rectangle(102, 13, 326, 44), ELEMENT_TITLE, element->GetProductName(), 30, WHITE, WHITE,
                            WHITE, true);
}

MIResult MirelProductListFormBase::DrawBadge(CMirelRespXmlProductElement* element, MirelProductListItem* item)
{
    int id = element->GetContentType() == EMirelXmlContentType_widget ? 13022
             : element->GetContentType() == EMirelXmlContentType_theme ? 13024 : 0;
    // Products that are neither widget nor theme have no badge, which is not a failure.
    if (id == 0) return E_SUCCESS;
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Bitmap* badge = repository ? repository->BitmapById(id) : nullptr;
    MIREL_VIEW_REQUIRE(badge);
    // The badge sits in the lower right corner of the icon: 36 + 56 and 12 + 80 both end at 92, 62
    // + 28 and 10 + 80 both at 90. The bitmap comes from the repository and is not deleted here.
    return item->AddElement(Rectangle(36, 62, 56, 28), ELEMENT_BADGE, *badge);
}

MIResult MirelProductListFormBase::DrawRating(CMirelRespXmlProductElement* element, MirelProductListItem* item)
{
    std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(element->GetAverageRating(), false));
    MIREL_VIEW_REQUIRE(stars);
    return item->AddElement(Rectangle(102, 61, 120, 24), ELEMENT_RATING, *stars);
}

MIResult MirelProductListFormBase::DrawItemStatus(CMirelRespXmlProductElement* element, MirelProductListItem* item)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    int status = static_cast<unsigned char>(manager->RequestStatus(element->GetProductId()));
    EnrichedText* text = item->AddOwnedText(ELEMENT_STATUS, Dimension(180, 34), Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                            Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, StatusText(status, false), 30, WHITE);
    return AddRichText(*item, ELEMENT_STATUS, Rectangle(102, 61, 180, 34), text);
}

MIResult MirelProductListFormBase::DrawPrice(CMirelRespXmlProductElement* element, MirelProductListItem* item)
{
    int w = ClientRect().width;
    String current, full;
    Prices(*element, w - 47, current, full);
    // The added blank leaves a gap between the struck price and the current one. It also brings
    // the blank that stands for no full price to a length of 2, which the length test below relies
    // on.
    full += String(" ");
    int fullWidth = TextWidth(full, 30);
    // The price ends 30 pixels before the row's right edge, in a box of its
    // own size, and the struck full price stands before it.
    EnrichedText* text = item->AddOwnedText(ELEMENT_PRICE, Dimension(PRICE_WIDTH, 30), Qel::Graphics::TEXT_ALIGNMENT_RIGHT,
                                            Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, current, 30, WHITE);
    MIREL_VIEW_REQUIRE(text);
    int priceWidth = text->GetTextExtent().width;
    MIREL_VIEW_TRY(AddRichText(*item, ELEMENT_PRICE, Rectangle(w - 30 - PRICE_WIDTH, 57, PRICE_WIDTH, 30), text));
    if (full.GetLength() <= 2) return E_SUCCESS;
    std::unique_ptr<Bitmap> struck(MirelViewUtil::GetStrikeFontBitmapN(full, 30, FULL_PRICE_GREY));
    MIREL_VIEW_REQUIRE(struck);
    // Placed by the measured width of the current price, not by its box. On a 480 wide form a
    // price of 90 starts at 360, and a full price of 100, gap included, is drawn from 260 to 360.
    return item->AddElement(Rectangle(w - 30 - priceWidth - fullWidth, 57, fullWidth, 30), ELEMENT_FULL_PRICE, *struck);
}

// moreRowState_ picks the text: 2 while the next page is being fetched, otherwise the offer to get
// more. A state change is therefore visible only after the row is refreshed.
MIResult MirelProductListFormBase::DrawMoreButton(MirelProductListItem* item)
{
    MIREL_VIEW_REQUIRE(KeptResponse());
    const char* id = moreRowState_ == 2 ? "IDS_DELMA_BODY_LOADING_ING" : "IDS_DELMA_BODY_GET_MORE";
    EnrichedText* text = item->AddOwnedText(ELEMENT_MORE, Dimension(480, 100), Qel::Graphics::TEXT_ALIGNMENT_CENTER,
                                            Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, MirelViewUtil::LocalizedString(id),
                                            38, WHITE);
    return AddRichText(*item, ELEMENT_MORE, Rectangle(0, 0, 480, 100), text);
}

// ---- taps ----

void MirelProductListFormBase::OpenProduct(int position)
{
    // Indexes past the last key are ignored, which covers a tap on the get-more row while its page
    // is still loading.
    if (position < 0 || position >= static_cast<int>(rowKeys_.size()) || rowKeys_[position].IsEmpty()) return;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_PRODUCT_ID, rowKeys_[position]);
    manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
}

void MirelProductListFormBase::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus)
{
    if (index == moreRow_ && moreRowShown_ && moreRowState_ == 1) {
        // Set before the refresh so that the row is redrawn with the loading text, and so that a
        // second tap does not send a second request.
        moreRowState_ = 2;
        if (IsFailed(list.RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
            MIREL_LOG("[MirelView] ListView refresh failed!!");
            return;
        }
        SendInitialRequest();
        return;
    }
    OpenProduct(index);
}

void MirelProductListFormBase::OnItemStateChanged(const Qel::Ui::Control&, int index, int, Qel::Ui::ItemStatus)
{
    // In the custom list an index past the last product can only be the get-more entry.
    if (index < static_cast<int>(rowKeys_.size())) OpenProduct(index);
    else SendMoreRequest();
}

// ---- custom-list rows ----

CustomListItemFormat* MirelProductListFormBase::FindCustomListItemFormat(CMirelRespXmlProductElementBase* element)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (element == nullptr || manager == nullptr) return nullptr;
    return manager->ContainsProductIdByTransactionId(element->GetProductId()) ? downloadingFormat_ : productFormat_;
}

// Sets the icon, badge and name, whose ids 10000, 10007 and 10001 exist in both formats, so it
// suits either kind of row.
MIResult MirelProductListFormBase::SetProductListItemBaseElements(CMirelRespXmlProductElementBase* element,
                                                                  MirelCustomListItem* item)
{
    MIREL_VIEW_REQUIRE(element);
    MIREL_VIEW_REQUIRE(item);
    bool loaded = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetProductImgUrl(), MIREL_BITMAP_DEFAULT_ICON_LIST, loaded);
    MIREL_VIEW_REQUIRE(icon);
    result r = item->SetElement(10000, *icon);
    if (loaded) delete icon;
    MIREL_VIEW_TRY(r);
    int badgeId = element->GetContentType() == EMirelXmlContentType_widget ? 13022
                  : element->GetContentType() == EMirelXmlContentType_theme ? 13024 : 0;
    if (badgeId != 0) {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        Bitmap* badge = repository ? repository->BitmapById(badgeId) : nullptr;
        MIREL_VIEW_REQUIRE(badge);
        MIREL_VIEW_TRY(item->SetElement(10007, *badge));
    }
    return item->SetMirelEnrichedTextListElement(10001, element->GetProductName(), 38, WHITE,
                                                 Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                 Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
}

MIResult MirelProductListFormBase::SetProductListItemExtendedElements(CMirelRespXmlProductElementBase* base,
                                                                      MirelCustomListItem* item)
{
    auto* element = dynamic_cast<CMirelRespXmlProductElement*>(base);
    MIREL_VIEW_REQUIRE(element);
    MIREL_VIEW_REQUIRE(item);
    MIREL_VIEW_REQUIRE(productFormat_);
    std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(element->GetAverageRating(), false));
    MIREL_VIEW_REQUIRE(stars);
    MIREL_VIEW_TRY(item->SetElement(10008, *stars));
    String current, full;
    Prices(*element, productFormat_->GetElement(10005).width, current, full);
    // Both prices go into one right-aligned text, the grey full price first. Without a discount
    // the first part is just a blank.
    return item->SetMirelEnrichedTextListElement(10005, full, 30, FULL_PRICE_GREY, current, 30, Color(255, 245, 104, 255),
                                                 Qel::Graphics::TEXT_ALIGNMENT_RIGHT,
                                                 Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
}

MIResult MirelProductListFormBase::SetProductListItemDownloadingElements(CMirelRespXmlProductElementBase* element,
                                                                         MirelCustomListItem* item)
{
    MIREL_VIEW_REQUIRE(element);
    MIREL_VIEW_REQUIRE(item);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    item->SetProgressValue(manager->ScaledProgress(element->GetProductId()));
    int status = static_cast<unsigned char>(manager->RequestStatus(element->GetProductId()));
    // Passing true makes status 11 read as paused here, unlike in the list view.
    return item->SetMirelEnrichedTextListElement(10002, StatusText(status, true), 30, Color(192, 192, 192, 255),
                                                 Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                 Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
}

// Draws the same label on the normal and the pressed template and returns two new bitmaps, 60
// pixels high, which the caller owns. The width must suit the text, as a label that is too long is
// abbreviated.
MIResult MirelProductListFormBase::BuildListButtonBitmap(MIString text, int width, MirelBitmapId normalTemplate,
                                                         MirelBitmapId pressedTemplate, Bitmap** normal,
                                                         Bitmap** pressed)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    MIREL_VIEW_REQUIRE(normal);
    MIREL_VIEW_REQUIRE(pressed);
    const Bitmap* templates[2] = {repository->BitmapById(normalTemplate), repository->BitmapById(pressedTemplate)};
    MIREL_VIEW_REQUIRE(templates[0]);
    MIREL_VIEW_REQUIRE(templates[1]);
    Bitmap** outputs[2] = {normal, pressed};
    EnrichedText label;
    MIREL_VIEW_TRY(label.Construct(Dimension(width, 30)));
    label.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    label.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    label.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    label.SetTextAbbreviationEnabled(true);
    TextElement element;
    Qel::Graphics::Font font;
    MIREL_VIEW_TRY(element.Construct(text));
    MIREL_VIEW_TRY(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30));
    element.SetFont(font);
    element.SetTextColor(BUTTON_LABEL);
    MIREL_VIEW_TRY(label.Add(element));
    result r = E_SUCCESS;
    for (int i = 0; i < 2 && !IsFailed(r); ++i) {
        *outputs[i] = nullptr;
        Qel::Graphics::Canvas canvas;
        r = canvas.Construct(Rectangle(0, 0, width, 60));
        Bitmap* back = nullptr;
        if (!IsFailed(r)) r = MirelViewUtil::GetButtonBitmapFromTemplateN(width, 60, templates[i], &back);
        if (!IsFailed(r)) r = canvas.DrawBitmap(Qel::Graphics::Point(0, 0), *back);
        // Freed whether or not drawing worked; it is still null if the template step was not
        // reached or gave nothing.
        delete back;
        // Centres the 30 pixel high label in the 60 pixel high button: (60 - 30) / 2 = 15.
        if (!IsFailed(r)) r = canvas.DrawText(Qel::Graphics::Point(0, 15), label);
        if (!IsFailed(r)) {
            auto* made = new Bitmap();
            r = made->Construct(canvas, Rectangle(0, 0, width, 60));
            if (IsFailed(r)) delete made;
            else *outputs[i] = made;
        }
    }
    // The text element is a local object, so it is taken out of the label without being deleted
    // before both go out of scope.
    label.RemoveAll(false);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}
