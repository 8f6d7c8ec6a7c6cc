/*
 * Fills the page in two chained steps: the detail response supplies the block at the top, and only
 * then is the first page of products requested. FillForm drives this by the function id of each
 * response and leaves product pages to the base class, except an empty first one. Whether
 * ProductList() exists tells the first load from a request for further rows. The name and id read
 * from the view parameters are shared state: the welcome text needs the name, both requests need
 * the id.
 */
#include "forms/MirelSellerItemsListForm.h"

#include <memory>

#include "forms/MirelProductListForms.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "protocol/CMirelReqXmlSellerDetail.h"
#include "response/CMirelRespXmlProductList.h"
#include "response/CMirelRespXmlSellerDetail.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Shortest description or link, in characters, that counts as given: "ab" is treated as missing,
// "abc" is used.
constexpr int MIN_TEXT = 3;
const Color SECTION_BACK(64, 64, 64, 255);
const Color SECTION_TEXT(192, 192, 192, 255);

}  // namespace

MirelSellerItemsListForm::MirelSellerItemsListForm() { SetName(MIString("MirelSellerItemsListForm")); }

// The offset is set before the base class's Create runs, so that the base already finds the height
// of 228 reserved for the introduction block.
MIResult MirelSellerItemsListForm::Create()
{
    topOffset_ = SECTION_HEIGHT;
    MIREL_VIEW_TRY(MirelProductListFormBase::Create());
    return ChangeHeaderName();
}

// Besides the title, this fills the two members that later steps read, so it has to run before a
// request is built or the welcome text is made.
MIResult MirelSellerItemsListForm::ChangeHeaderName()
{
    ViewParam().GetParam(100008, sellerName_);
    ViewParam().GetParam(100009, sellerId_);
    return SetHeaderTitle(sellerName_);
}

// Description and link are judged separately. A description of 2 characters with a link of 20
// gives the welcome text, an empty line and the link; a description of 3 with an empty link gives
// the description alone.
MIString MirelSellerItemsListForm::IntroductionText(const MIString& sellerName, const MIString& description,
                                                    const MIString& url)
{
    String text = description.GetLength() >= MIN_TEXT
                      ? description
                      : MirelViewUtil::FillDirectives(
                            MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WELCOME_TO_PSS_PAGE"), {sellerName});
    if (url.GetLength() >= MIN_TEXT) text += String("\n\n") + url;
    return text;
}

// The unique_ptr owns the label until AddControl has succeeded, so an early return deletes it.
// After that the form holds it, and release() keeps it from being deleted a second time.
MIResult MirelSellerItemsListForm::AddSectionLabel(int y, const char* textId)
{
    auto label = std::make_unique<Label>();
    MIREL_VIEW_TRY(label->Construct(Rectangle(0, y, ClientRect().width, 32),
                                    String("   ") + MirelViewUtil::LocalizedString(textId)));
    label->SetBackgroundColor(SECTION_BACK);
    label->SetTextColor(SECTION_TEXT);
    MIREL_VIEW_TRY(label->SetTextConfig(32, LABEL_TEXT_STYLE_NORMAL));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    MIREL_VIEW_TRY(AddControl(*label));
    label.release();
    return E_SUCCESS;
}

// Builds the block on the first call; later calls find introduction_ set and only replace the
// text. From the top, the first label covers 0 to 32, the box 42 to 186 (42 + 144) and the second
// label 196 to 228, which is SECTION_HEIGHT. These numbers have to change together, or the block
// no longer fits the space reserved for it.
MIResult MirelSellerItemsListForm::CreateSellerDetail(const MIString& introduction)
{
    if (introduction_ == nullptr) {
        MIREL_VIEW_TRY(AddSectionLabel(0, "IDS_DELMA_BODY_INTRODUCTION"));
        auto box = std::make_unique<TextBox>();
        MIREL_VIEW_TRY(box->Construct(Rectangle(12, 42, ClientRect().width - 24, 144), TEXT_BOX_BORDER_NONE));
        for (TextBoxTextColor state : {TEXT_BOX_TEXT_COLOR_NORMAL, TEXT_BOX_TEXT_COLOR_HIGHLIGHTED,
                                       TEXT_BOX_TEXT_COLOR_DISABLED})
            box->SetTextColor(state, Color(0, 0, 0, 255));
        // Black text wants a light box on the form's dark background.
        for (TextBoxStatus state : {TEXT_BOX_STATUS_NORMAL, TEXT_BOX_STATUS_HIGHLIGHTED, TEXT_BOX_STATUS_DISABLED})
            box->SetColor(state, Color(255, 255, 255, 255));
        // The mask turns addresses inside the plain text into links, and the listener brings a tap
        // on one to OnLinkClicked. The seller's link needs both to be opened.
        box->SetAutoLinkMask(Qel::Graphics::LINK_TYPE_URL);
        box->AddUiLinkEventListener(*this);
        MIREL_VIEW_TRY(AddControl(*box));
        introduction_ = box.release();
        MIREL_VIEW_TRY(CreateOtherApplicationLabel());
    }
    // A text that cannot be set is only logged, so FillForm still goes on to request the products.
    if (IsFailed(introduction_->SetText(introduction))) MIREL_LOG("[MirelView] Failed to [%s]", "SetText");
    introduction_->RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelSellerItemsListForm::CreateOtherApplicationLabel()
{
    return AddSectionLabel(196, "IDS_DELMA_POP_OTHER_APPLICATIONS");
}

// On the first load only the detail is requested here; FillForm sends the first product request
// itself once the detail has arrived.
MIResult MirelSellerItemsListForm::SendInitialRequest()
{
    // The get-more row asks only for the next page of products.
    return ProductList() != nullptr ? SendSellerProductListRequest() : SendSellerDetailRequest();
}

MIResult MirelSellerItemsListForm::SendSellerDetailRequest()
{
    CMirelReqXmlSellerDetail request;
    request.SetFunctionId(EMirelXmlFunction_sellerDetail);
    request.SetSellerId(sellerId_);
    return SendRequest(EMirelInterface_Xml, &request);
}

// The retrieving display is switched on first, and if that fails nothing is sent. The range of
// rows comes from the base class, so the same method serves the first page and the later ones.
MIResult MirelSellerItemsListForm::SendSellerProductListRequest()
{
    result r = SetShowRetrieving(true);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    CMirelReqXmlSellerProductList request;
    request.SetFunctionId(EMirelXmlFunction_sellerProductList);
    request.SetSellerId(sellerId_);
    request.SetContentType(EMirelXmlContentType_all);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    request.SetStartNum(ProductListRequestStartNum());
    request.SetEndNum(ProductListRequestEndNum());
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelSellerItemsListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_sellerDetail) {
        auto* detail = dynamic_cast<CMirelRespXmlSellerDetail*>(response);
        MIREL_VIEW_REQUIRE(detail);
        SetShowRetrieving(false);
        MIREL_VIEW_TRY(CreateSellerDetail(
            IntroductionText(sellerName_, detail->GetSellerDescription(), detail->GetSellerUrl())));
        return SendSellerProductListRequest();
    }
    if (response->GetFunctionId() == EMirelXmlFunction_sellerProductList) {
        auto* page = dynamic_cast<CMirelRespXmlProductList*>(response);
        MIREL_VIEW_REQUIRE(page);
        MIREL_VIEW_REQUIRE(page->GetList());
        // Only an empty first page shows the no-data panel, at y 262, which is 34 below the end of
        // the block at 228. An empty later page already has a list above it and goes to the base
        // class like a filled one.
        if (page->GetList()->GetCount() == 0 && ProductList() == nullptr) {
            SetShowRetrieving(false);
            MIREL_VIEW_REQUIRE(noDataPanel_);
            if (IsFailed(noDataPanel_->SetPosition(80, 262)))
                MIREL_LOG("[MirelView] [%s] Failed to relocate __pNodataPanel", __func__);
            if (IsFailed(noDataPanel_->SetShowState(true)))
                MIREL_LOG("[MirelView] [%s] Failed to show no data panel", __func__);
            RequestRedraw(true);
            return E_SUCCESS;
        }
    }
    return MirelProductListFormBase::FillForm(response);
}

void MirelSellerItemsListForm::OnLinkClicked(const Qel::Ui::Control&, const String&, Qel::Ui::LinkType,
                                             const String& link)
{
    if (IsFailed(MirelViewUtil::OpenUrlInBrowser(link))) MIREL_LOG("[MirelView] [%s] Failed to open browser", __func__);
}

void MirelSellerItemsListForm::HandleButtonAction(int actionId)
{
    // The form is on its way out after this call, so the method returns at once and touches
    // nothing more of it.
    if (actionId == ACTION_CLOSE) {
        MirelRemoveListForm(*this);
        return;
    }
    MirelFormBase::HandleButtonAction(actionId);
}

void MirelSellerItemsListForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { MirelRemoveListForm(*this); }
