/*
 * Runs the check in up to two rounds, counted by m_nPending. Start sends the basket and locker
 * reads; OnCompleted and OnError take the answers Concerns recognises and call Settle, which acts
 * only at a count of zero. The first time it lets RemoveSold send removals; once those are
 * answered too, or none were sent, the check ends, and EndDoubt runs if m_bWhole still holds. The
 * screen must pass its completions and errors here, or the count stays above zero.
 */
#include "Form/MyPage/PurchaseRecheck.h"

#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }

}  // namespace

// A refused signed call leaves no doubt, whatever the data manager's flag says; without a data
// manager the cautious answer is true. Ask before Start, which clears the error code read here.
bool PurchaseRecheck::OutcomeUnknown(RequestError error) {
    if (error == REQUEST_ERROR_UNAUTHORIZED) return false;
    return !Data() || (Data()->GetPurchaseInDoubt() && Data()->GetErrorCode().IsEmpty());
}

void PurchaseRecheck::Start(const std::vector<const BasketItem*>& items) {
    m_items.clear();
    // The ids are copied because OnError can empty the basket these pointers lead into while the
    // check still needs them.
    for (const BasketItem* b : items)
        if (b) m_items.push_back({b->m_strID, b->m_strReleaseID, b->m_strTrackID});
    m_nPending = 0;
    m_nSold = 0;
    m_bAsked = false;
    m_bRunning = true;
    m_bWhole = true;
    m_bCreating = false;
    DataManager* d = Data();
    RequestManager* r = Requests();
    if (d) d->SetErrorCode(String());
    if (d && r && r->RequestBasketInfo(d->GetBasketID(), kCheckRead)) ++m_nPending;
    else m_bWhole = false;
    if (r && r->RequestUserLocker(1, String(u"purchaseDate desc"), kCheckRead)) ++m_nPending;
    else m_bWhole = false;
    // With neither read sent, no answer will come to call Settle, so it is called here; m_bWhole
    // is already false and the doubt stays.
    if (m_nPending == 0) Settle();
}

std::vector<const BasketItem*> PurchaseRecheck::UncheckedItems() {
    std::vector<const BasketItem*> items;
    DataManager* d = Data();
    for (int i = 0; d && i < d->GetBasketItemCount(); ++i)
        if (const BasketItem* b = d->GetBasketItem(i); b && d->IsUncheckedPurchase(b->m_strReleaseID, b->m_strTrackID))
            items.push_back(b);
    return items;
}

bool PurchaseRecheck::Concerns(RequestType type, const RequestData* data) const {
    if (!m_bRunning) return false;
    switch (type) {
    case REQUEST_TYPE_DELETE_BASKET_ITEM: return data && data->index == kSoldRemoval;
    case REQUEST_TYPE_BASKET_INFO:
    case REQUEST_TYPE_USER_LOCKER: return data && data->index == kCheckRead;
    case REQUEST_TYPE_CREATE_BASKET: return m_bCreating;
    default: return false;
    }
}

bool PurchaseRecheck::OnCompleted(RequestType type, const RequestData* data) {
    if (!Concerns(type, data)) return false;
    if (type == REQUEST_TYPE_CREATE_BASKET) m_bCreating = false;
    --m_nPending;
    Settle();
    return true;
}

bool PurchaseRecheck::OnError(RequestType type, const RequestData* data) {
    if (!Concerns(type, data)) return false;
    DataManager* d = Data();
    // The purchase used the basket up: the next one goes into a new basket.
    if (type == REQUEST_TYPE_BASKET_INFO && d && d->GetErrorCode() == String(u"7001") && Requests()) {
        d->RemoveAllBasketItem();
        m_bCreating = Requests()->RequestCreateBasket();
        // Counted before the failed read is taken off below: with the locker already answered the
        // count goes 1, 2, 1 and does not touch zero before the new basket is answered for.
        if (m_bCreating) ++m_nPending;
        else m_bWhole = false;
    } else {
        if (type == REQUEST_TYPE_CREATE_BASKET) m_bCreating = false;
        m_bWhole = false;
    }
    if (d) {
        d->SetErrorCode(String());
        d->SetErrorMessage(String());
    }
    --m_nPending;
    Settle();
    return true;
}

void PurchaseRecheck::Settle() {
    if (m_nPending > 0) return;
    if (!m_bAsked) {
        // Set before RemoveSold, so that the removals' answers end the check instead of starting
        // another round: two removals take the count 0, 2, 1, 0.
        m_bAsked = true;
        RemoveSold();
        if (m_nPending > 0) return;
    }
    m_bRunning = false;
    if (m_bWhole) EndDoubt();
}

void PurchaseRecheck::EndDoubt() const {
    DataManager* d = Data();
    if (!d) return;
    // Gathered first and removed in one call, so the unchecked purchases do not change while the
    // loop walks them.
    std::vector<DataManager::PurchaseItem> settled;
    for (const Item& item : m_items) settled.emplace_back(item.releaseId, item.trackId);
    for (const auto& [releaseId, trackId] : d->GetUncheckedPurchases()) {
        bool held = false;
        for (int i = 0; i < d->GetBasketItemCount() && !held; ++i)
            if (const BasketItem* b = d->GetBasketItem(i))
                held = b->m_strReleaseID == releaseId && b->m_strTrackID == trackId;
        if (!held) settled.emplace_back(releaseId, trackId);
    }
    d->RemoveUncheckedPurchases(settled);
}

bool PurchaseRecheck::IsSold(const Item& item) const {
    DataManager* d = Data();
    if (!d) return false;
    // An album counts as sold once the locker lists it at all: better an
    // album taken out of the basket than one bought twice.
    return item.trackId.IsEmpty() ? d->GetPurchasedAlbumInfoByAlbumId(item.releaseId) != nullptr
                                  : d->GetPurchasedTrackInfoByTrackId(item.trackId) != nullptr;
}

void PurchaseRecheck::RemoveSold() {
    DataManager* d = Data();
    RequestManager* r = Requests();
    if (!d || !r) return;
    for (const Item& item : m_items) {
        bool inBasket = false;
        for (int i = 0; i < d->GetBasketItemCount() && !inBasket; ++i)
            inBasket = d->GetBasketItem(i) && d->GetBasketItem(i)->m_strID == item.itemId;
        if (!IsSold(item)) continue;
        // An item the basket has already lost still counts as sold; it just needs no removal
        // request.
        ++m_nSold;
        if (inBasket && r->RequestDeleteBasketItem(d->GetBasketID(), item.itemId, kSoldRemoval)) ++m_nPending;
    }
}
