/*
 * Runs the home tab of the store: a header picks one of three pages, and currentFunctionId_ says
 * which list is loaded and which rows stand above the products. A page change sets that id first,
 * then calls Clean(), then sends the request; FillForm() sorts the replies by function id. The
 * banner and the update row share the list with the products, so firstProductRow_, moreRow_ and
 * the image slots have to move together with them. The smart page passes through login, a gender
 * popup and a consent panel, and smartRequested_ and previousPage_ carry the state between these
 * steps.
 */
#include "forms/MirelFeaturedListForm.h"

#include <cstdlib>

#include "config/CMirelConfiguration.h"
#include "forms/MirelCategoryListForm.h"
#include "forms/MirelMainTabs.h"
#include "protocol/CMirelReqXmlGetDownloadList.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "protocol/CMirelReqXmlPromotionBanner.h"
#include "response/CMirelRespXmlCategoryElement.h"
#include "response/CMirelRespXmlCategoryList.h"
#include "response/CMirelRespXmlGetDownloadElement.h"
#include "response/CMirelRespXmlGetDownloadList.h"
#include "response/CMirelRespXmlPromotionBannerList.h"
#include "response/CMirelRespXmlPromotionBannerListElement.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/HeaderItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// BannerSelector() stores this token as the product id when it has no banner with an id to offer.
// A tap on the banner row compares against it and then opens nothing.
const char* const MirelFeaturedListForm::DUMMY_BANNER = "__DUMMY_BANNER_TOKEN__";

namespace {

// These ids are kept in pageFunctionIds_ and compared with currentFunctionId_. HasBannerRow() in
// the header tests the literals 28 and 3, so a change to FUNCTION_FEATURED or FUNCTION_NEW has to
// be made there too.
constexpr signed char FUNCTION_FLEXIBLE = 1;
constexpr signed char FUNCTION_NEW = 3;
constexpr signed char FUNCTION_RECOMMEND = 7;
constexpr signed char FUNCTION_FEATURED = 28;
constexpr int POPUP_GENDER = 2017;
constexpr int FORM_PRODUCT_SET = 1011;
constexpr int FORM_FLEXIBLE_CATEGORY = 1049;
constexpr int ELEMENT_CATEGORY_NAME = 10018;
constexpr int FORM_DOWNLOADS = 1017;
constexpr int FORM_PAYMENT_REGISTER = 1025;
constexpr int ELEMENT_BANNER = 159;
constexpr int ELEMENT_UPDATES = 161;

// Gives null when there is no util instance, so callers test the result before they use it.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Reads the badge number the platform holds for the store's own app id. A failed Construct() gives
// 0, which SendInitialRequest() treats as no updates, so no update row is added from it.
int OwnBadge()
{
    Qel::App::NotificationManager notifications;
    if (IsFailed(notifications.Construct())) return 0;
    return notifications.GetBadgeNumber(Qel::App::AppId(MirelViewManager::MIREL_APP_ID));
}

}  // namespace

MirelFeaturedListForm::MirelFeaturedListForm()
{
    SetName(MIString("MirelFeaturedListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_FEATUED"));
    headerStyle_ = 2;
    footerStyle_ = 4;
    backButtonWanted_ = false;
    pageCount_ = 3;
    pageTexts_[0] = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_HOT_M_POPULAR");
    CMirelConfiguration* config = Config();
    // The middle page has two forms. With a flexible tab name it carries that name and loads
    // categories; with an empty name it is the page of new products. Text and function id are
    // chosen by the same test and must stay paired, as in RefreshFlexibleButtonText().
    MIString flexible = config ? config->GetFlexibleTab() : MIString();
    pageTexts_[1] = flexible.IsEmpty() ? MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_NEW") : flexible;
    pageTexts_[2] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SMART");
    pageFunctionIds_[0] = FUNCTION_FEATURED;
    pageFunctionIds_[1] = flexible.IsEmpty() ? FUNCTION_NEW : FUNCTION_FLEXIBLE;
    pageFunctionIds_[2] = FUNCTION_RECOMMEND;
    currentFunctionId_ = FUNCTION_FEATURED;
}

MIResult MirelFeaturedListForm::Create()
{
    // The base is created first, because the consent panel is measured from ClientRect(), added to
    // this form, and finishes by setting the show state of listView_.
    MIREL_VIEW_TRY(MirelPageableProductListFormBase::Create());
    MIREL_VIEW_TRY(CreateRecommendAgreementDetail());
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::CreateHeaderItem()
{
    Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    for (int page = 0; page < 3; ++page) {
        HeaderItem item;
        // The action id carries the page number: HandleButtonAction() subtracts ACTION_FIRST_PAGE
        // again to find the page, so the items must be added in page order.
        MIREL_VIEW_TRY(item.Construct(ACTION_FIRST_PAGE + page));
        item.SetText(pageTexts_[page]);
        MIREL_VIEW_TRY(header->AddItem(item));
    }
    header->SetItemSelected(0);
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::CreateFooterItem() { return MirelMainTabs::CreateFooterItems(GetFooter(), 0); }

void MirelFeaturedListForm::HandleTabAction(int actionId) { MirelMainTabs::Switch(actionId, FormId()); }

// Moves the header's highlight and nothing else; currentPage_ and currentFunctionId_ are left to
// the caller. It also serves to put the highlight back on the current page when a move to the
// smart page is held up by login or the gender popup.
void MirelFeaturedListForm::SetPageFocus(int page)
{
    if (Header* header = GetHeader()) {
        header->SetItemSelected(page);
        header->RequestRedraw();
    }
}

void MirelFeaturedListForm::RefreshFlexibleButtonText(MIString name)
{
    // Both fields are updated before the header is looked at, so a name that arrives while the
    // header has fewer than two items is still used when CreateHeaderItem() runs later.
    pageTexts_[1] = name.IsEmpty() ? MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_NEW") : name;
    pageFunctionIds_[1] = name.IsEmpty() ? FUNCTION_NEW : FUNCTION_FLEXIBLE;
    Header* header = GetHeader();
    if (header == nullptr || header->GetItemCount() < 2) return;
    HeaderItem item;
    if (IsFailed(item.Construct(ACTION_FIRST_PAGE + 1))) return;
    item.SetText(pageTexts_[1]);
    header->SetItemAt(1, item);
    header->RequestRedraw();
}

// ---- requests ----

MIResult MirelFeaturedListForm::SendInitialRequest()
{
    // The smart page has a request of its own, while the other pages go through the base class.
    result r = currentFunctionId_ == FUNCTION_RECOMMEND ? SendRecommendListRequest()
                                                        : MirelPageableProductListFormBase::SendProductListRequest();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // Applies when the list has no rows yet; after Clean() has put the banner row in, this step is
    // normally passed over. On the featured page the badge stands in for the update count until a
    // download list has been counted. With a badge of 3, both counters become 3 and
    // SyncUpdateRow() adds row 1 below the banner.
    if (listView_ != nullptr && listView_->GetItemCount() == 0 && HasBannerRow()) {
        MIREL_VIEW_TRY(MakePromotionBannerListItem());
        if (currentFunctionId_ == FUNCTION_FEATURED) {
            initialBadge_ = updateCount_ = OwnBadge();
            MIREL_LOG("[MIREL][UC] __initialBadgeUpdateCount = %d", initialBadge_);
            if (initialBadge_ > 0) SyncUpdateRow();
        }
    }
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::SendRecommendListRequest()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlRecommendProductList request;
    request.SetFunctionId(EMirelXmlFunction_recommendProductList);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    // The base's start and end numbers are lowered by the number of rows standing above the
    // products. With firstProductRow_ at 0 they go out unchanged.
    request.SetStartNum(ProductListRequestStartNum() - firstProductRow_);
    request.SetEndNum(ProductListRequestEndNum() - firstProductRow_);
    request.SetGender(config->GetGender());
    // A negative age means there is no usable one in the configuration, so the age group is taken
    // from the birthday instead.
    int age = config->GetRealAge();
    request.SetAgeGroup(age < 0 ? MirelViewUtil::GetAgeGroupbyBirthday() : MirelViewUtil::GetAgeGroup(age));
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelFeaturedListForm::SendPromotionBannerListRequest()
{
    CMirelReqXmlPromotionBanner request;
    request.SetFunctionId(EMirelXmlFunction_promotionBannerList);
    // Same size as the rectangle DrawBanner() fills, so the two should be changed together.
    request.imgWidth = 480;
    request.imgHeight = 106;
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelFeaturedListForm::SendGetDownloadListRequest()
{
    // The reply comes back through FillForm() to FillGetDownloadListForm(), which turns it into
    // the update count and the badge.
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlGetDownloadList request;
    request.SetFunctionId(EMirelXmlFunction_getDownloadList);
    String imei = config->GetImei();
    request.SetImei(imei);
    request.startNum = 0;
    request.endNum = 0;
    request.imgWidth = 100;
    request.imgHeight = 70;
    request.contentType = EMirelXmlContentType_all;
    request.alignOrder = EMirelXmlAlign_updated;
    return SendRequest(EMirelInterface_Xml, &request);
}

// ---- header rows ----

MIResult MirelFeaturedListForm::MakePromotionBannerListItem()
{
    // Puts the banner in as row 0 of a list that has no rows yet: it sets the offsets outright
    // instead of raising them. The empty image request holds slot 0 until DrawBanner() knows the
    // address, and so keeps the products' pictures from slot 1 on, which RowOfImage() relies on.
    MIREL_VIEW_REQUIRE(listView_);
    // Image slot 0 is the banner's.
    InsertImageRequestAt(MIString(), 0);
    firstProductRow_ = 1;
    listViewItemCount_ = 1;
    // Before the row is drawn, which may be at once: its drawing asks for
    // the banner's picture.
    bannerImagePending_ = true;
    MIREL_VIEW_TRY(listView_->RefreshList(0, LIST_REFRESH_TYPE_ITEM_ADD));
    listView_->RequestRedraw();
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::SyncUpdateRow()
{
    // Compares UpdateCount() with updateRowShown_ and then adds, redraws or removes the row, or
    // does nothing when there is no update and no row. The row is the last one above the products,
    // at firstProductRow_ - 1. Pages other than the featured one are left alone and report
    // success.
    MIREL_VIEW_REQUIRE(listView_);
    if (!HasBannerRow() || currentFunctionId_ != FUNCTION_FEATURED) return E_SUCCESS;
    const int count = UpdateCount();
    if (count > 0 && updateRowShown_) return listView_->RefreshList(firstProductRow_ - 1, LIST_REFRESH_TYPE_ITEM_MODIFY);
    if (count > 0) {
        // The offsets move before RefreshList(), since the list may ask CreateItem() for rows
        // during the call. For example, with firstProductRow_ at 1 and moreRow_ at 11, they become
        // 2 and 12 and the new row is added at index 1. A failure takes both back, and
        // updateRowShown_ stays false.
        ++firstProductRow_;
        if (moreRow_ >= 0) ++moreRow_;
        result r = listView_->RefreshList(firstProductRow_ - 1, LIST_REFRESH_TYPE_ITEM_ADD);
        if (IsFailed(r)) {
            --firstProductRow_;
            if (moreRow_ >= 0) --moreRow_;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        updateRowShown_ = true;
        return E_SUCCESS;
    }
    if (!updateRowShown_) return E_SUCCESS;
    // As when it is added, the rows below move before the list asks for them:
    // the list builds the rows that come into view from these offsets.
    const int updateRow = firstProductRow_ - 1;
    // Remembered before the change, because a moreRow_ of 0 drops to -1 and a second test for >= 0
    // would then fail to restore it.
    const bool more = moreRow_ >= 0;
    --firstProductRow_;
    if (more) --moreRow_;
    result r = listView_->RefreshList(updateRow, LIST_REFRESH_TYPE_ITEM_REMOVE);
    if (IsFailed(r)) {
        ++firstProductRow_;
        if (more) ++moreRow_;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    updateRowShown_ = false;
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::BannerSelector()
{
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    // Banner position 0 belongs to the featured page and 1 to the new page. On other pages the
    // choice fails and the stored banner is not touched.
    int wanted = currentFunctionId_ == FUNCTION_FEATURED ? 0 : currentFunctionId_ == FUNCTION_NEW ? 1 : -1;
    if (wanted < 0) return E_FAILURE;
    auto* banners = dynamic_cast<CMirelRespXmlPromotionBannerList*>(manager->PromotionBannerList());
    MIREL_VIEW_REQUIRE(banners);
    std::vector<const CMirelRespXmlPromotionBannerListElement*> hits;
    const Qel::Base::Collection::ArrayList* list = banners->GetList();
    // Collects at most the first four banners of the wanted position, in list order. With
    // positions 0, 1, 0, 0, 0, 0 on the featured page the hits are entries 0, 2, 3 and 4; a random
    // value of 6 gives 6 % 4 = 2 and so picks entry 3. The pointers belong to the manager's list
    // and are not kept past this method.
    for (int i = 0; list != nullptr && i < list->GetCount() && hits.size() < 4; ++i) {
        auto* banner = dynamic_cast<const CMirelRespXmlPromotionBannerListElement*>(list->GetAt(i));
        if (banner != nullptr && banner->GetBannerPos() == wanted) hits.push_back(banner);
    }
    // These defaults remain when nothing matches. The method still succeeds then: the stored
    // banner has the dummy id and no picture address, so DrawBanner() shows the built-in bitmap
    // and a tap does nothing.
    MIString productId(DUMMY_BANNER), imageUrl, type, title;
    if (!hits.empty()) {
        const auto* chosen = hits[static_cast<std::size_t>(std::rand()) % hits.size()];
        if (!chosen->GetBannerProductId().IsEmpty()) productId = chosen->GetBannerProductId();
        type.Append(chosen->GetBannerType());
        imageUrl = chosen->GetBannerImgUrl();
        title = chosen->GetBannerTitle();
    }
    // The title is stored in Base64 and has to be decoded by whoever reads it, as the tap on the
    // banner row does.
    config->SetLastBanner(productId, imageUrl, type, MirelViewUtil::Base64EncodedString(title), true);
    // The address may differ from the last one, so the next DrawBanner() has to ask for the
    // picture again.
    bannerImagePending_ = true;
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::DrawBanner(CustomItem* item)
{
    MIString url, unused;
    MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_IMG_URL, url, unused);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    // Drawing happens often, so the flag lets one request go out for each newly chosen banner. It
    // is cleared before SendImageRequest(). With an empty address it stays set, and the request
    // waits until an address is known.
    if (bannerImagePending_ && !url.IsEmpty()) {
        SetImageRequestAt(url, 0);
        bannerImagePending_ = false;
        SendImageRequest();
    }
    bool loaded = false;
    Bitmap* bitmap = url.IsEmpty() ? repository->BitmapById(13053)
                                   : LoadBitmapByUrl(url, static_cast<MirelBitmapId>(13053), loaded);
    MIREL_VIEW_REQUIRE(bitmap);
    result r = item->AddElement(Rectangle(0, 0, 480, 106), ELEMENT_BANNER, *bitmap);
    // A bitmap that was loaded from the address belongs to this method and is freed once the
    // element has been added. The repository's own bitmap must not be deleted here, and loaded
    // stays false for it.
    if (loaded) delete bitmap;
    return r;
}

MIResult MirelFeaturedListForm::DrawUpdateCount(CustomItem* item)
{
    // UpdateCount() gives the initial badge until RecountUpdates() has run, and the counted value
    // after that.
    const int count = UpdateCount();
    MIString text;
    // The text for two or more is a format string that takes the number; one and none have fixed
    // texts. A count of 5 is formatted in, while a count of 1 never reaches Format().
    if (count >= 2)
        text.Format(255, MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_PD_UPDATES_AVAILABLE").GetPointer(), count);
    else if (count == 1)
        text = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_1_UPDATE_AVAILABLE");
    else
        text = MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_NO_UPDATES");
    // Light text, as on every row of the store's dark lists.
    const Qel::Graphics::Color white = Qel::Graphics::Color::COLOR_WHITE;
    return item->AddElement(Rectangle(12, 10, 456, 80), ELEMENT_UPDATES, text, 34, white, white, white, false);
}

ListItemBase* MirelFeaturedListForm::CreateCategoryItem(int index)
{
    // The row index is the index into the kept categories, since this page has no rows above them.
    // An index without a category gives no item.
    CMirelRespXmlCategoryElement* element = MirelCategoryListForm::CategoryAt(KeptResponse(), index);
    if (element == nullptr) return nullptr;
    const int width = ClientRect().width;
    const Qel::Graphics::Color white = Qel::Graphics::Color::COLOR_WHITE;
    auto* item = new MirelProductListItem();
    result r = item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
    if (!IsFailed(r))
        r = item->AddElement(Rectangle(22, 10, width - 1, 72), ELEMENT_CATEGORY_NAME, element->GetCategoryName(), 34,
                             white, white, white, true);
    // The item is handed to the list only on success; until then it is owned here and has to be
    // deleted.
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

ListItemBase* MirelFeaturedListForm::CreateItem(int index, int itemWidth)
{
    // This test has to come first, as the rows of the category page are not products and must not
    // reach the base class.
    if (currentFunctionId_ == FUNCTION_FLEXIBLE) return CreateCategoryItem(index);
    // Rows above firstProductRow_ are the form's own: row 0 is the banner, 106 high, and row 1 is
    // the update row, 100 high. With firstProductRow_ at 2, index 2 is the first that goes to the
    // base class.
    if (index < firstProductRow_ && HasBannerRow()) {
        auto* item = new MirelProductListItem();
        if (IsFailed(item->Construct(Dimension(ClientRect().width, index == 0 ? 106 : 100),
                                     LIST_ANNEX_STYLE_NORMAL))) {
            delete item;
            return nullptr;
        }
        result r = index == 0 ? DrawBanner(item) : DrawUpdateCount(item);
        if (IsFailed(r)) {
            delete item;
            MIREL_VIEW_FAILED(r);
            return nullptr;
        }
        return item;
    }
    return MirelPageableProductListFormBase::CreateItem(index, itemWidth);
}

// ---- replies ----

MIResult MirelFeaturedListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_promotionBannerList: return FillPromotionBannerListForm(response);
    case EMirelXmlFunction_getDownloadList: return FillGetDownloadListForm(response);
    case EMirelXmlFunction_flexibleCategoryList: return FillFlexibleCategoryListForm(response);
    case EMirelXmlFunction_login: {
        MIREL_VIEW_TRY(MirelPageableProductListFormBase::FillForm(response));
        // The user had asked for the smart page before logging in, so the wish is carried out now.
        // The function id is first set to match the current page, because ShowSmartView() may stop
        // at the gender popup and leave the form on that page.
        if (smartRequested_) {
            currentFunctionId_ = pageFunctionIds_[currentPage_];
            ShowSmartView();
        }
        return E_SUCCESS;
    }
    case EMirelXmlFunction_featuredProductList: {
        CMirelConfiguration* config = Config();
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(config);
        MIREL_VIEW_REQUIRE(manager);
        // The first page of products also sets off the two side requests. Each depends on its own
        // flag, which is changed when its reply has been handled, so later product replies do not
        // ask again.
        if (manager->IsPromotionBannerPending()) MIREL_VIEW_TRY(SendPromotionBannerListRequest());
        if (!config->GetBadgeIsUpdated()) MIREL_VIEW_TRY(SendGetDownloadListRequest());
        return MirelPageableProductListFormBase::FillForm(response);
    }
    default: return MirelPageableProductListFormBase::FillForm(response);
    }
}

MIResult MirelFeaturedListForm::FillPromotionBannerListForm(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    // A failure here is only logged; whether there is a banner to show is decided by
    // BannerSelector() below.
    if (IsFailed(manager->SetPromotionBannerList(response))) MIREL_LOG("[MirelView] SetPromotionBannerList Failed!!");
    if (!IsFailed(BannerSelector())) {
        manager->SetPromotionBannerPending(false);
        MIREL_LOG("[MirelView] Success to receive bannerlist!!");
    } else {
        // Empties the product id and picture address but keeps type and title. The pending flag is
        // left as it is, so while it is set the next featured product reply asks for the banners
        // again.
        config->SetLastBanner(MIString(), MIString(), config->GetLastBannerType(), config->GetLastBannerTitle(), true);
    }
    // Redrawing row 0 is what fetches the picture, since DrawBanner() sends the image request.
    if (listView_ != nullptr && HasBannerRow()) listView_->RefreshList(0, LIST_REFRESH_TYPE_ITEM_MODIFY);
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::FillFlexibleCategoryListForm(CMirelRespXmlBase* response)
{
    auto* reply = dynamic_cast<CMirelRespXmlCategoryList*>(response);
    MIREL_VIEW_REQUIRE(reply);
    MIREL_VIEW_REQUIRE(listView_);
    // The reply is combined with the categories already kept, so a further portion extends the
    // list instead of replacing it.
    CMirelRespXmlCategoryList* kept =
        MirelCategoryListForm::KeepOrAppend(dynamic_cast<CMirelRespXmlCategoryList*>(KeptResponse()), *reply);
    KeepResponse(kept);
    // The keys are rebuilt from the whole combined list; without the clear, the earlier categories
    // would be entered again with each portion.
    rowKeys_.clear();
    const Qel::Base::Collection::ArrayList* elements = kept->GetList();
    for (int i = 0; elements != nullptr && i < elements->GetCount(); ++i)
        if (auto* element = dynamic_cast<const CMirelRespXmlCategoryElement*>(elements->GetAt(i)))
            rowKeys_.push_back(element->GetCategoryId());
    listViewItemCount_ = elements ? elements->GetCount() : 0;
    SetShowRetrieving(false);
    // From here on failures are logged and the method goes on, so that the categories already
    // received are still shown.
    if (IsFailed(SetShowNodata(rowKeys_.empty()))) MIREL_LOG("[MirelView] no-data panel failed");
    if (IsFailed(SendImageRequest())) MIREL_LOG("[MirelView] image requests failed");
    if (IsFailed(listView_->UpdateList())) MIREL_LOG("[MirelView] ListView update failed");
    listView_->SetShowState(true);
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::FillGetDownloadListForm(CMirelRespXmlBase* response)
{
    auto* list = dynamic_cast<CMirelRespXmlGetDownloadList*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(list);
    MIREL_VIEW_REQUIRE(config);
    knownProducts_.clear();
    const Qel::Base::Collection::ArrayList* elements = list->GetList();
    for (int i = 0; elements != nullptr && i < elements->GetCount(); ++i) {
        auto* element = dynamic_cast<const CMirelRespXmlGetDownloadElement*>(elements->GetAt(i));
        if (element == nullptr) continue;
        knownProducts_.push_back({element->GetContentType(), element->GetGUID(), element->GetVersion(),
                                  element->GetLoadType()});
    }
    // Lets OnUpperFormClosed() recount from knownProducts_ without a new request.
    productsKnown_ = true;
    // The recount comes before the flag that marks the badge as updated, because that flag stops
    // FillForm() from asking for the download list again.
    MIREL_VIEW_TRY(RecountUpdates());
    config->SetBadgeIsUpdated(true);
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::RecountUpdates()
{
    // Counts a product that is not installed when its loadType is 1, and an installed one when its
    // version compares below the listed one. A product whose check fails is skipped. For example,
    // one failed check, one missing product with loadType 1, one installed with comparison -1 and
    // one with 0 give a count of 2.
    int count = 0;
    for (const KnownProduct& product : knownProducts_) {
        bool installed = false;
        MIString version;
        if (IsFailed(MirelViewUtil::CheckAppInstalled(product.contentType, product.guid, installed, version))) continue;
        int comparison = 0;
        if (!installed && product.loadType == 1)
            ++count;
        else if (installed && !IsFailed(MirelViewUtil::CompareVersionString(version, product.version, comparison)) &&
                 comparison < 0)
            ++count;
    }
    MIREL_LOG("[MIREL] Upgrade Count = [%d]", count);
    updateCount_ = count;
    bool own = false;
    MIString ownVersion;
    MirelViewUtil::CheckAppInstalled(0, MIString(MirelViewManager::MIREL_APP_ID), own, ownVersion);
    // The badge is set only when the store's own package is found installed; the row in the list
    // is updated either way.
    if (own) {
        Qel::App::NotificationManager notifications;
        if (!IsFailed(notifications.Construct()))
            MIREL_VIEW_TRY(notifications.NotifyOnBehalf(Qel::App::AppId(MirelViewManager::MIREL_APP_ID), count));
    }
    // Must be cleared before SyncUpdateRow(), which reads the number through UpdateCount() and
    // would otherwise still see the initial badge.
    useInitialBadge_ = false;
    MIREL_LOG(count != 0 ? "[MIREL][UC] Check Add or Modify" : "[MIREL][UC] Check Remove");
    return SyncUpdateRow();
}

MIResult MirelFeaturedListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_login) return MirelFormBase::FillFormError(response);
    result r = MirelFormBase::FillFormError(response);
    // This one login error does not end the way to the smart page: after the usual error handling
    // it continues as a successful login does. The result returned is still that of the error
    // handling.
    if (smartRequested_ && response->GetReturnCode() == 3010) {
        currentFunctionId_ = pageFunctionIds_[currentPage_];
        ShowSmartView();
    }
    return r;
}

int MirelFeaturedListForm::RowOfImage(int slot) const
{
    // Without a banner, slots and rows are the same. With one, slot 0 is row 0 and the products
    // start at slot 1: with the update row shown, firstProductRow_ is 2 and slot 3 lies on row 2 +
    // 3 - 1 = 4.
    if (!HasBannerRow()) return slot;
    return slot == 0 ? 0 : firstProductRow_ + slot - 1;
}

MIResult MirelFeaturedListForm::Clean()
{
    // Which rows are put back depends on currentFunctionId_, so a caller that changes the page has
    // to set it before this call. The update row is not restored here; its flag is cleared so that
    // a later SyncUpdateRow() adds it afresh.
    MirelPageableProductListFormBase::Clean();
    updateRowShown_ = false;
    if (HasBannerRow() && listView_ != nullptr) {
        MakePromotionBannerListItem();
        // Chooses again on each cleaning, so the banner can change whenever the user comes back to
        // a page.
        if (IsFailed(BannerSelector())) MIREL_LOG("[MirelView] BannerSelector() Failed!!");
    }
    if (listView_ != nullptr) {
        // The list becomes visible here, which is why ShowSmartView() brings up the consent panel
        // after Clean() and not before.
        listView_->SetShowState(true);
        listView_->RequestRedraw();
    }
    return E_SUCCESS;
}

MIResult MirelFeaturedListForm::Refresh()
{
    // The category page is just redrawn and does not go through the product refresh of the base
    // class.
    if (currentFunctionId_ != FUNCTION_FLEXIBLE) return MirelPageableProductListFormBase::Refresh();
    if (listView_ != nullptr) listView_->RequestRedraw();
    return E_SUCCESS;
}

// ---- taps and pages ----

void MirelFeaturedListForm::OpenFlexibleCategory(int index)
{
    // Uses the same lookup as CreateCategoryItem(), so the category opened is the one drawn on
    // that row.
    CMirelRespXmlCategoryElement* element = MirelCategoryListForm::CategoryAt(KeptResponse(), index);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (element == nullptr || manager == nullptr) return;
    MirelViewParam params;
    params.AddParam(100000, element->GetCategoryId());
    params.AddParam(100002, element->GetCategoryName());
    manager->StackForm(FORM_FLEXIBLE_CATEGORY, &params);
}

void MirelFeaturedListForm::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus status)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (HasBannerRow() && index == 0) {
        MIString productId, title, type, unused;
        MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_PRODUCT_ID, productId, unused);
        MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_TITLE, title, unused);
        MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_TYPE, type, unused);
        // No banner is stored, or only the dummy one, so there is no product to open.
        if (productId.IsEmpty() || productId == MIString(DUMMY_BANNER)) return;
        int bannerType = 0;
        Qel::Base::Integer::Parse(type, bannerType);
        MirelViewParam params;
        // A type other than 0 stands for a set of products and opens the set form, with the
        // decoded title if there is one. Type 0 opens the page of the single product.
        if (bannerType != 0) {
            params.AddParam(100029, productId);
            MIString decoded = MirelViewUtil::Base64DecodedString(title);
            if (!decoded.IsEmpty()) params.AddParam(100030, decoded);
            manager->StackForm(FORM_PRODUCT_SET, &params);
        } else {
            params.AddParam(100003, productId);
            params.AddParam(100049, "banner");
            manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
        }
        return;
    }
    // firstProductRow_ is 2 when the update row stands below the banner. When it is 1, row 1 is
    // already the first product and must not open the downloads.
    if (index == 1 && firstProductRow_ == 2) {
        manager->StackForm(FORM_DOWNLOADS);
        return;
    }
    if (currentFunctionId_ == FUNCTION_FLEXIBLE && firstProductRow_ == 0) {
        OpenFlexibleCategory(index);
        return;
    }
    if (index == moreRow_ && moreRowShown_) {
        MirelPageableProductListFormBase::OnListViewItemStateChanged(list, index, elementId, status);
        return;
    }
    // Turns the row into a product index: row 5 with banner and update row above is product 5 - 2
    // = 3.
    OpenProduct(index - firstProductRow_);
}

void MirelFeaturedListForm::HandleButtonAction(int actionId)
{
    CMirelConfiguration* config = Config();
    // Done before the action is looked at, because it can change pageFunctionIds_[1], and the page
    // change below reads that id.
    if (config != nullptr) RefreshFlexibleButtonText(config->GetFlexibleTab());
    if (actionId == 4007 || actionId == 4008) {
        previousPage_ = currentPage_;
        currentPage_ = actionId - ACTION_FIRST_PAGE;
        SetPageFocus(currentPage_);
    }
    // Any other action drops an earlier wish for the smart page, so that a later login does not
    // take the user there.
    smartRequested_ = false;
    if (actionId == 4009) {
        smartRequested_ = true;
        if (config == nullptr) return;
        if (!config->GetLoggedIn()) {
            // The page has not changed yet, so the highlight goes back to the current one.
            // smartRequested_ stays set, and the login reply picks up from there.
            SetPageFocus(currentPage_);
            MirelFormBase::Login();
            return;
        }
        // Recorded before the gender popup opens, since OnPopupClosed() returns to previousPage_
        // when the user cancels.
        previousPage_ = currentPage_;
        currentPage_ = 2;
        SetPageFocus(2);
        if (config->GetGender() == 2) {
            MirelViewManager* manager = MirelViewManager::Existing();
            if (manager == nullptr || IsFailed(manager->OpenPopup(POPUP_GENDER))) MIREL_VIEW_FAILED(E_FAILURE);
            return;
        }
        currentFunctionId_ = pageFunctionIds_[2];
        ShowSmartView();
        return;
    }
    // Sent by the button on the consent panel. The consent is stored locally only after the
    // logging permission has been obtained; if that fails, the panel stays and no recommendations
    // are requested.
    if (actionId == 4102) {
        EnterSmartPage();
        SendSmartEnableReqeust(true);
        if (IsFailed(MirelViewUtil::SetLoggingPermission())) return;
        if (config != nullptr) config->SetSmartEnable(true);
        ShowAgreement(false);
        currentFunctionId_ = FUNCTION_RECOMMEND;
        Clean();
        SetShowRetrieving(true);
        if (IsFailed(SendRecommendListRequest())) SetShowRetrieving(false);
        return;
    }
    // Leaving the smart page hides the consent panel and brings back the list it covered.
    if (previousPage_ == 2) ShowAgreement(false);
    // The page change of the pageable base uses the page of the id.
    int page = actionId - ACTION_FIRST_PAGE;
    if (page >= 0 && page < MAX_PAGES) {
        signed char function = pageFunctionIds_[page];
        // A tap on the page already loaded changes nothing. Otherwise the open requests are
        // cancelled first, so that a late reply for the old page cannot fill the new one, and the
        // id is set before Clean(), which reads it to decide on the banner row.
        if (function >= 0 && function != currentFunctionId_) {
            CancelAllExpectedTransactions();
            currentFunctionId_ = function;
            Clean();
            SetShowRetrieving(true);
            if (IsFailed(SendInitialRequest())) SetShowRetrieving(false);
        }
    } else {
        MirelPageableProductListFormBase::HandleButtonAction(actionId);
    }
    // Clean() put back the banner alone, so on return from another page the update row is added
    // here, from updateCount_ and no longer from the initial badge.
    if (actionId == 4007 && (previousPage_ == 1 || previousPage_ == 2)) {
        useInitialBadge_ = false;
        SyncUpdateRow();
    }
}

void MirelFeaturedListForm::EnterSmartPage()
{
    // Takes over the page fields, the highlight and the function id in one step, but loads
    // nothing. If page 2 is already current, both page fields end up as 2.
    previousPage_ = currentPage_;
    currentPage_ = 2;
    SetPageFocus(2);
    currentFunctionId_ = pageFunctionIds_[2];
}

MIResult MirelFeaturedListForm::ShowSmartView()
{
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    // Gender 2 means that none has been chosen yet. The check comes before EnterSmartPage(), so
    // the form stays on its current page while the popup is open; OnPopupClosed() calls this
    // method again after a choice.
    if (config->GetGender() == 2) {
        SetPageFocus(currentPage_);
        return manager->OpenPopup(POPUP_GENDER);
    }
    EnterSmartPage();
    CancelAllExpectedTransactions();
    if (config->GetSmartEnable()) {
        ShowAgreement(false);
        currentFunctionId_ = FUNCTION_RECOMMEND;
        Clean();
        SetShowRetrieving(true);
        result r = SendRecommendListRequest();
        if (IsFailed(r)) SetShowRetrieving(false);
        return r;
    }
    // Without consent no request is sent, so the waiting display is switched off and the panel
    // takes the place of the emptied list.
    SetShowRetrieving(false);
    Clean();
    ShowAgreement(true);
    return E_SUCCESS;
}

void MirelFeaturedListForm::ShowAgreement(bool show)
{
    // Each control may be null, since a label or button that could not be built is left out. The
    // list is shown exactly when the panel is not.
    for (Qel::Ui::Control* control : {static_cast<Qel::Ui::Control*>(agreementPanel_),
                                      static_cast<Qel::Ui::Control*>(agreementLabel_),
                                      static_cast<Qel::Ui::Control*>(agreementButton_)})
        if (control != nullptr) control->SetShowState(show);
    if (listView_ != nullptr) listView_->SetShowState(!show);
    if (agreementPanel_ != nullptr) agreementPanel_->RequestRedraw(true);
}

MIResult MirelFeaturedListForm::CreateRecommendAgreementDetail()
{
    Rectangle client = ClientRect();
    auto* panel = new Panel();
    result r = panel->Construct(Rectangle(0, client.y + 72, client.width, client.height - 72));
    if (!IsFailed(r)) r = AddControl(*panel);
    // Without the panel the consent step cannot be shown, so this failure is returned. A label or
    // button that fails below is deleted and its field stays null, and the method still succeeds.
    if (IsFailed(r)) {
        delete panel;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    panel->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 255));
    agreementPanel_ = panel;
    auto* label = new Label();
    r = label->Construct(Rectangle(0, 90, client.width, 240),
                         MirelViewUtil::LocalizedString(
                             "IDS_DELMA_BODY_SMART_RECOMMENDS_APPLICATIONS_BASED_ON_YOUR_USAGE_PATTERN_MSG"));
    if (!IsFailed(r)) r = label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(Qel::Graphics::Color::COLOR_WHITE);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    if (!IsFailed(r)) r = panel->AddControl(*label);
    if (IsFailed(r)) {
        delete label;
    } else {
        agreementLabel_ = label;
    }
    auto* button = new Button();
    MIString text(" ");
    text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_TURN_ON"));
    // Starts right under the label, which runs from 90 to 90 + 240 = 330, with 45 free on both
    // sides: a client width of 480 gives a button 390 wide.
    r = button->Construct(Rectangle(45, 240 + 90, client.width - 90, 80), text);
    if (!IsFailed(r)) {
        // HandleButtonAction() knows the consent by this id, so the two must stay the same.
        button->SetActionId(4102);
        button->AddActionEventListener(*this);
        r = panel->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
    } else {
        agreementButton_ = button;
    }
    ShowAgreement(false);
    if (listView_ != nullptr) listView_->SetShowState(true);
    return E_SUCCESS;
}

void MirelFeaturedListForm::OnPopupClosed(int popupId, int value)
{
    if (popupId != POPUP_GENDER) {
        MirelFormBase::OnPopupClosed(popupId, value);
        return;
    }
    CMirelConfiguration* config = Config();
    if (config == nullptr) return;
    // The popup was closed without a choice, so the form goes back to the page it came from.
    if (value == -1) {
        currentPage_ = previousPage_;
        SetPageFocus(currentPage_);
        return;
    }
    // Other values leave the gender as it was; if it is still 2, ShowSmartView() below opens the
    // popup again.
    if (value == 7056) config->SetGender(0);
    if (value == 7057) config->SetGender(1);
    EnterSmartPage();
    if (config->GetSmartEnable() && (config->GetGender() == 0 || config->GetGender() == 1))
        SendSmartEnableReqeust(true);
    ShowSmartView();
}

void MirelFeaturedListForm::OnUpperFormClosed(int formId, int value)
{
    // What was installed or updated above counts at once: against the
    // account's products when this tab knows them, else they are asked for.
    if (formId != FORM_DOWNLOADS && HasBannerRow() &&
        IsFailed(productsKnown_ ? RecountUpdates() : SendGetDownloadListRequest()))
        MIREL_LOG("[MIREL][UC] recount failed");
    // The downloads form is left out of the recount above because it sends its own request here,
    // which would otherwise go out twice. It and the payment form return at once, while the login
    // cases only correct the highlight and then go on to the base class.
    switch (formId) {
    case FORM_PAYMENT_REGISTER:
        if (value == 7015) {
            EnterSmartPage();
            ShowSmartView();
        }
        return;
    case FORM_DOWNLOADS: SendGetDownloadListRequest(); return;
    case MIREL_FORM_LOGIN_CONFIRM:
        if (smartRequested_ && value == 7037) SetPageFocus(currentPage_);
        break;
    case 1035:
        if (smartRequested_) SetPageFocus(currentPage_);
        break;
    default: break;
    }
    MirelPageableProductListFormBase::OnUpperFormClosed(formId, value);
}
