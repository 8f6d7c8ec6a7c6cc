#pragma once
// Form 1048, a seller's page (keys 100008 name, 100009 id): the seller's
// introduction (`sellerDetail`: description, or a welcome text with the
// seller's name, and the seller's link, which opens in the browser), then
// the seller's products (`sellerProductList`) paged by 25 below it. The
// get-more row asks only for the next page of products. Main thread.

#include "form/MirelProductListFormBase.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class TextBox; } } }

class MirelSellerItemsListForm : public Qel::Ui::IUiLinkEventListener, public MirelProductListFormBase {
public:
    static constexpr int SECTION_HEIGHT = 228;
    static constexpr int ACTION_CLOSE = 4080;

    MirelSellerItemsListForm();

    void OnLinkClicked(const Qel::Ui::Control& source, const Qel::Base::String& text, Qel::Ui::LinkType linkType,
                       const Qel::Base::String& link) override;
    MIResult Create() override;
    virtual MIResult ChangeHeaderName();
    virtual MIResult CreateSellerDetail(const MIString& introduction);
    virtual MIResult CreateOtherApplicationLabel();
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    MIResult SendInitialRequest() override;
    virtual MIResult SendSellerDetailRequest();
    virtual MIResult SendSellerProductListRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;

    // The introduction: the description, or the welcome text with the
    // seller's name, and the seller's link two lines below.
    static MIString IntroductionText(const MIString& sellerName, const MIString& description, const MIString& url);

    Qel::Ui::Controls::TextBox* IntroductionBox() const { return introduction_; }

private:
    MIResult AddSectionLabel(int y, const char* textId);

    MIString sellerName_;
    MIString sellerId_;
    Qel::Ui::Controls::TextBox* introduction_ = nullptr;
};
