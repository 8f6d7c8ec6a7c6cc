#include "commerce/BasketRequests.h"

#include "request/RequestManager.h"

using Qel::Base::String;
using xmlreply::Attr;
using xmlreply::Has;
using xmlreply::Text;

const char16_t kBasketFile[] = u"/Home/basket.xml";

BasketRequest::BasketRequest(const RequestData& data, BaseRequestManager* manager, RequestType type,
                             const char* logLine)
    : CatalogueRequest(data, manager, type, logLine) {}

CreateBasketRequest::CreateBasketRequest(const RequestData& data, BaseRequestManager* manager)
    : BasketRequest(data, manager, REQUEST_TYPE_CREATE_BASKET, "Create basket request") {
    changing_ = true;   // makes a basket
}

BasketInfoRequest::BasketInfoRequest(const RequestData& data, BaseRequestManager* manager)
    : BasketRequest(data, manager, REQUEST_TYPE_BASKET_INFO, "Basket info request") {}

AddToBasketRequest::AddToBasketRequest(const RequestData& data, BaseRequestManager* manager)
    : BasketRequest(data, manager, REQUEST_TYPE_ADD_TO_BASKET, "Add to basket request") {
    resendable_ = false;
}

DeleteBasketItemRequest::DeleteBasketItemRequest(const RequestData& data, BaseRequestManager* manager)
    : BasketRequest(data, manager, REQUEST_TYPE_DELETE_BASKET_ITEM, "Delete basket item request") {
    resendable_ = false;
}

BasketRequest::~BasketRequest() {
    if (changeNoted_ && DataManager::ms_this) Data().NoteBasketChangeEnded();
}

bool BasketRequest::Request() {
    if (IsChange() && !changeNoted_) {
        changeNoted_ = true;
        Data().NoteBasketChangeSent();
    }
    return CatalogueRequest::Request();
}

bool BasketRequest::IsChange() const {
    return requestType_ == REQUEST_TYPE_ADD_TO_BASKET || requestType_ == REQUEST_TYPE_DELETE_BASKET_ITEM;
}

void BasketRequest::MarkOutcomeInDoubt() {
    if (IsChange() && DataManager::ms_this) Data().SetBasketInDoubt(true);
}

void BasketRequest::RequestErrorOccurred() {
    if (IsChange() && OutcomeUnknown() && DataManager::ms_this) {
        MarkOutcomeInDoubt();
        // A read, safe to repeat: its answer replaces the basket the screens show.
        if (RequestManager::ms_this)
            RequestManager::ms_this->RequestBasketInfo(Data().GetBasketID(), RequestManager::kBasketReadAgain);
    }
    CatalogueRequest::RequestErrorOccurred();
}

namespace {

void ReadTotals(DataManager& d, const TiXmlElement* price) {
    if (!price) return;
    if (Has(price, "currency")) d.SetBasketPriceUnit(Text(price, "currency"));
    if (Has(price, "value")) d.SetBasketPrice(ParsePrice(Text(price, "value")));
    if (Has(price, "formattedPrice")) d.SetBasketFormattedPrice(Text(price, "formattedPrice"));
}

BasketItem* ReadItem(const TiXmlElement* e) {
    auto* item = new BasketItem;
    item->m_strID = Attr(e, "id");
    item->m_strType = Text(e, "type");
    item->m_strItemName = Text(e, "itemName");
    item->m_strArtistName = Text(e, "artistName");
    item->m_strTrackID = Text(e, "trackId");
    item->m_strReleaseID = Text(e, "releaseId");
    const TiXmlElement* price = e->FirstChildElement("price");
    item->m_strCurrency = Text(price, "currency");
    item->m_fPrice = ParsePrice(Text(price, "value"));
    item->m_strFormattedPrice = Text(price, "formattedPrice");
    return item;
}

}  // namespace

bool BasketRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    const bool create = requestType_ == REQUEST_TYPE_CREATE_BASKET;
    d.RemoveAllBasketItem();
    if (const TiXmlElement* basket = root->FirstChildElement("basket")) {
        if (create) d.SetBasketID(Attr(basket, "id"));
        ReadTotals(d, basket->FirstChildElement("price"));
        const TiXmlElement* items = basket->FirstChildElement("basketItems");
        for (const TiXmlElement* e = !create && items ? items->FirstChildElement("basketItem") : nullptr; e;
             e = e->NextSiblingElement())
            catalogue::Keep(ReadItem(e), [&](BasketItem* item) { return d.AddBasketItem(item); });
    }
    d.BasketReadWhole();   // the reply holds the whole basket
    if (create || requestType_ == REQUEST_TYPE_BASKET_INFO) {
        if (d.GetBasketID().IsEmpty()) {
            // A create reply without a basket id is unusable, not a full disk.
            requestError_ = REQUEST_ERROR_BAD_REPLY;
            return false;
        }
        d.SetBasketReady(true);
        if (!d.SaveBasket(String(kBasketFile))) {
            requestError_ = REQUEST_ERROR_BASKET_NOT_SAVED;
            return false;
        }
    }
    return ReportCompleted();
}
