#pragma once
// The price rules of the purchase screen, apart from its controls: the
// payment methods offered, the values of a voucher, the rental terms with
// their prices, the price before and after a voucher. Rental terms and
// prices are paired by position in the full lists the product page hands
// over; a term that no offered kind of payment can have is not shown.
// Plain values, main thread.

#include <vector>

#include "MirelTypes.h"

class CMirelRespXmlCouponElement;

// Payment-method ids (also the element ids of the payment rows).
enum : int {
    MIREL_PAY_DIRECT_BILL = 4063,
    MIREL_PAY_PSMS = 4064,
    MIREL_PAY_CARD = 4065,
    MIREL_PAY_CYBER_CASH = 4066,
    MIREL_PAY_PREPAID_CARD = 4067,
};

struct MirelVoucherValues {
    bool valid = false;   // false: a rate or amount that is no number
    MIString issuedSeq;
    double rate = 0.0;    // 0.0..1.0
    double amount = 0.0;  // >= 0
    bool IsRate() const { return rate != 0.0; }
    bool IsFull() const { return rate == 1.0; }
};

class MirelPurchasePricing {
public:
    static const char* const UNAVAILABLE_PRICE;  // "99999999"

    // What the product page offers (keys 100033-100037).
    bool card = false, psms = false, cyberCash = false, prepaidCard = false, directBill = false;
    // Prices as the server sent them (keys 100010, 100045, 100044, 100039, 100048, 100047).
    MIString sellingPrice, reducedPrice, phoneBillPrice, reducedPhoneBillPrice;
    bool discounted = false, phoneBillDiscounted = false;
    // The rental keys split at ';' (keys 100089, 100090, 100091); rental
    // mode is on once the terms are set up.
    std::vector<MIString> terms, cardPrices, phoneBillPrices;
    bool rental = false;

    static bool IsPhoneBill(int method) { return method == MIREL_PAY_DIRECT_BILL || method == MIREL_PAY_PSMS; }
    bool CardSideOffered() const { return card || cyberCash || prepaidCard; }
    bool PhoneBillOffered() const { return psms || directBill; }

    // The payment rows in their fixed order: (label id, method id).
    std::vector<std::pair<const char*, int>> PaymentRows(bool iranStore) const;
    // Splits a rental key; fails for an empty text.
    static MIResult SplitRental(const MIString& text, std::vector<MIString>& entries);
    // Sets up the rental lists from the three keys (empty: key absent).
    MIResult SetRental(const MIString& termKey, const MIString& cardKey, const MIString& phoneBillKey);
    // The term indices of the rental rows, in order.
    std::vector<int> RentalRows() const;
    // The price entry that the row of `term` shows.
    MIString RowPriceEntry(int term) const;
    // The price entry of `method` for `term`; empty when there is none.
    MIString MethodPriceEntry(int method, int term) const;
    bool MethodAvailable(int method, int term) const;
    // "<n> <unit> (<price>)" of a term entry and a price entry.
    static MIResult TermText(const MIString& termEntry, const MIString& priceEntry, const MIString& currency,
                             MIString& text);
    static MIString AfterAt(const MIString& entry);

    // A voucher record's values.
    static MirelVoucherValues VoucherOf(const CMirelRespXmlCouponElement& element);
    static MirelVoucherValues VoucherOf(const MIString& seq, const MIString& rate, const MIString& amount);
    // A rate voucher's badge: "<percent, cut>%" and its bitmap (13015 low,
    // 13016 above 0.33, 13017 above 0.66).
    static int RateBadge(double rate, MIString& text);

    // The price text the method pays before vouchers (term -1: none).
    MIString PaymentAmountPrice(int method, int term) const;
    // The price to pay with the voucher (null: none); -1.0 in rental mode
    // without term or method. Fails for a base price that is no number;
    // a negative base price leaves `price` as it was.
    MIResult AppliedPrice(int method, int term, const MirelVoucherValues* voucher, double& price) const;
};
