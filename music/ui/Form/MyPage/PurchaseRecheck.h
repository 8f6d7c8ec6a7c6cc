#pragma once
// What a basket screen does after a purchase whose answer was lost (a reply
// cut or garbled, the connection gone halfway, a time-out): the purchase may
// have gone through, so before the basket is shown again the basket and the
// locker are asked anew, and the items of that purchase that the locker now
// holds are taken out of the basket (a basket the service no longer knows,
// used up by the purchase, is replaced by a new one). A purchase the service
// refused with an error of its own is known not to have happened. A check
// that had every answer ends the doubt of the items it checked (and of
// those the basket no longer holds); one that missed an answer leaves it
// for the next basket screen. Main thread.

#include <vector>

#include "Qel/Base/String.h"
#include "request/RequestData.h"

class BasketItem;

class PurchaseRecheck {
public:
    // The row index of the removals of items found sold, and the index of
    // the check's own reads (another screen's or the service's are not its).
    static constexpr int kSoldRemoval = -3;
    static constexpr int kCheckRead = -4;

    // Whether the failed purchase may have gone through: the service gave
    // no error of its own (and did not refuse the signed call).
    static bool OutcomeUnknown(RequestError error);

    // Asks the basket and the locker for the items of the purchase.
    void Start(const std::vector<const BasketItem*>& items);
    // The basket's items of purchases that may have gone through and were
    // not checked since (DataManager::GetUncheckedPurchases).
    static std::vector<const BasketItem*> UncheckedItems();
    bool IsRunning() const { return m_bRunning; }
    // The completion or failure of a request of the check; true when it was
    // one, which the screen then leaves alone. IsRunning turns false at the end.
    bool OnCompleted(RequestType type, const RequestData* data);
    bool OnError(RequestType type, const RequestData* data);
    // How many items of the purchase were found sold and taken out.
    int SoldCount() const { return m_nSold; }

private:
    struct Item {
        Qel::Base::String itemId, releaseId, trackId;
    };
    bool Concerns(RequestType type, const RequestData* data) const;
    void Settle();
    void RemoveSold();
    bool IsSold(const Item& item) const;
    // The doubt of what a whole check settled ends.
    void EndDoubt() const;

    std::vector<Item> m_items;
    int m_nPending = 0;
    int m_nSold = 0;
    bool m_bRunning = false;
    bool m_bAsked = false;   // the basket and the locker have answered
    bool m_bWhole = false;   // every request of the check had its answer
    bool m_bCreating = false;   // the check asked for a new basket
};
