#pragma once
// Base of every store screen whose content is a list of products. It keeps
// the first page's product-list response as the model of the list, merges
// every later page into it (a get-more row after a full page of 25), and
// builds the list-view rows on demand: icon, name, badge, the rating or the
// download state the view manager knows, and the price (with the full price
// struck through for a discounted product). A tap opens the product page.
// For forms that fill custom-list rows it offers two row formats and the
// operations that fill them, and renders text buttons. Deriving forms send
// the request for a page (SendInitialRequest). Main thread.

#include <memory>
#include <vector>

#include "form/MirelListFormBase.h"

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/CustomItem.h"

class CMirelRespXmlProductElement;
class CMirelRespXmlProductElementBase;
class CMirelRespXmlProductList;
class MirelCustomListItem;

// A list-view row that owns the rich texts it shows.
class MirelProductListItem : public Qel::Ui::Controls::CustomItem {
public:
    MirelProductListItem();
    ~MirelProductListItem() override;
    // A new enriched text of the size for element `elementId`, owned by the
    // row, holding `text`.
    Qel::Graphics::EnrichedText* AddOwnedText(int elementId, const Qel::Graphics::Dimension& size,
                                             Qel::Graphics::TextHorizontalAlignment horizontal,
                                             Qel::Graphics::TextVerticalAlignment vertical, const MIString& text,
                                             int fontSize, const Qel::Graphics::Color& color);
    // Appends a further part in its own size and colour to the rich text of
    // element `elementId` (made by AddOwnedText).
    MIResult AppendOwnedText(int elementId, const MIString& text, int fontSize, const Qel::Graphics::Color& color);
    // The rich text of element `elementId`; null when the row has none.
    const Qel::Graphics::EnrichedText* OwnedText(int elementId) const;
    // The text of a rich-text element, or of a plain text element.
    MIString ElementText(int elementId) const;

private:
    std::vector<std::pair<int, std::unique_ptr<Qel::Graphics::EnrichedText>>> texts_;
    std::vector<std::unique_ptr<Qel::Graphics::TextElement>> elements_;
};

class MirelProductListFormBase : public MirelListFormBase {
public:
    enum : int {
        ELEMENT_ICON = 1159,
        ELEMENT_TITLE = 1160,
        ELEMENT_RATING = 1161,
        ELEMENT_STATUS = 1162,
        ELEMENT_PRICE = 1163,
        ELEMENT_FULL_PRICE = 1164,
        ELEMENT_BADGE = 1165,
        ELEMENT_MORE = 1166,
    };
    static constexpr int ROW_HEIGHT = 100;

    ~MirelProductListFormBase() override;

    MIResult Create() override;
    MIResult Clean() override;
    MIResult CreateListItemFormat(int height) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    using MirelListFormBase::OnItemStateChanged;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;

    void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int percent) override;
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    MIResult Refresh() override;
    virtual MIResult CreateListButtons() { return E_SUCCESS; }
    virtual MIResult CreateProductListItemFormat();
    MIResult FillDownload(CMirelRespAppBase* response) override;
    virtual MIResult BuildListButtonBitmap(MIString text, int width, MirelBitmapId normalTemplate,
                                           MirelBitmapId pressedTemplate, Qel::Graphics::Bitmap** normal,
                                           Qel::Graphics::Bitmap** pressed);
    virtual MIResult MakeListItems(int) { return E_SUCCESS; }
    virtual MIResult SetProductListItemBaseElements(CMirelRespXmlProductElementBase* element, MirelCustomListItem* item);
    virtual MIResult SetProductListItemExtendedElements(CMirelRespXmlProductElementBase* element,
                                                        MirelCustomListItem* item);
    virtual MIResult SetProductListItemDownloadingElements(CMirelRespXmlProductElementBase* element,
                                                           MirelCustomListItem* item);
    virtual Qel::Ui::Controls::CustomListItemFormat* FindCustomListItemFormat(CMirelRespXmlProductElementBase* element);
    virtual MIResult RefreshProductListItemCount();
    virtual CMirelRespXmlProductElement* GetProductElement(int position);
    virtual MIResult DrawDefaultItems(CMirelRespXmlProductElement* element, MirelProductListItem* item, int index);
    virtual MIResult DrawIcon(CMirelRespXmlProductElement* element, MirelProductListItem* item);
    virtual MIResult DrawTitle(CMirelRespXmlProductElement* element, MirelProductListItem* item, int index);
    virtual MIResult DrawBadge(CMirelRespXmlProductElement* element, MirelProductListItem* item);
    virtual MIResult DrawRating(CMirelRespXmlProductElement* element, MirelProductListItem* item);
    virtual MIResult DrawItemStatus(CMirelRespXmlProductElement* element, MirelProductListItem* item);
    virtual MIResult DrawPrice(CMirelRespXmlProductElement* element, MirelProductListItem* item);
    virtual MIResult DrawMoreButton(MirelProductListItem* item);

    // Whether the response's function is one of the product lists.
    static bool IsProductListFunction(int functionId);
    // The state text of a request status in a list-view row (custom-list
    // rows also show status 11 as paused).
    static MIString StatusText(int status, bool customList);

    CMirelRespXmlProductList* ProductList() const;
    int MoreRow() const { return moreRow_; }
    int MoreRowState() const { return moreRowState_; }
    int FirstProductRow() const { return firstProductRow_; }
    EMirelXmlContentTypeAttr ContentTypeFilter() const { return contentTypeFilter_; }
    Qel::Ui::Controls::CustomListItemFormat* ProductItemFormat() const { return productFormat_; }
    Qel::Ui::Controls::CustomListItemFormat* DownloadingItemFormat() const { return downloadingFormat_; }

protected:
    void OpenProduct(int position);

    Qel::Ui::Controls::CustomListItemFormat* productFormat_ = nullptr;
    Qel::Ui::Controls::CustomListItemFormat* downloadingFormat_ = nullptr;
    int firstProductRow_ = 0;
    int moreRow_ = -1;
    int progressRow_ = -1;
    int moreRowState_ = 1;
    EMirelXmlContentTypeAttr contentTypeFilter_ = EMirelXmlContentType_all;
    EMirelProgressType lastProgressType_ = static_cast<EMirelProgressType>(1);
};
