/*
 * Works out which payment rows and rental terms the purchase screen can show and what the buyer
 * pays. The offer flags and price texts are plain members the owner fills in, and they must be set
 * before SetRental, which reads the phone-bill flags while it splits the rental keys into lists.
 * RentalRows then picks the terms that have a usable price, and TermText turns one term entry and
 * one price entry into a label. For the amount due, AppliedPrice takes the base text from
 * PaymentAmountPrice and takes the voucher off it.
 */
#include "forms/MirelPurchasePricing.h"

#include <algorithm>
#include <cstdio>

#include "response/CMirelRespXmlCouponElement.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Base/Double.h"

const char* const MirelPurchasePricing::UNAVAILABLE_PRICE = "99999999";

namespace {

bool IsUnavailable(const MIString& entry)
{
    return MirelPurchasePricing::AfterAt(entry) == MIString(MirelPurchasePricing::UNAVAILABLE_PRICE);
}

// An index outside the list, -1 included, gives an empty string, so a price list shorter than the
// term list simply reads as having no price there.
MIString At(const std::vector<MIString>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : MIString();
}

}  // namespace

// Entries have the form "<something>@<value>". An entry without '@' gives an empty string, the
// same as one that ends right after it.
MIString MirelPurchasePricing::AfterAt(const MIString& entry)
{
    int at = -1;
    if (IsFailed(entry.IndexOf(L'@', 0, at)) || at < 0) return MIString();
    MIString rest;
    entry.SubString(at + 1, rest);
    return rest;
}

std::vector<std::pair<const char*, int>> MirelPurchasePricing::PaymentRows(bool iranStore) const
{
    std::vector<std::pair<const char*, int>> rows;
    // Both kinds of phone bill share one row. When both are offered, direct billing wins and the
    // PSMS id is not listed.
    if (directBill || psms) rows.emplace_back("IDS_DELMA_HEADER_PHONE_BILL", directBill ? MIREL_PAY_DIRECT_BILL : MIREL_PAY_PSMS);
    if (card)
        rows.emplace_back(iranStore ? "IDS_DELMA_BUTTON_SHETAB_CARD_MEA" : "IDS_DELMA_BODY_CREDIT_CARD", MIREL_PAY_CARD);
    if (cyberCash) rows.emplace_back("IDS_DELMA_BUTTON2_SINA_CYBERCASH_CHN", MIREL_PAY_CYBER_CASH);
    if (prepaidCard) rows.emplace_back("IDS_DELMA_BUTTON_PREPAID_CARD", MIREL_PAY_PREPAID_CARD);
    return rows;
}

// Empty pieces are kept so that positions still match across the lists: "a;;b" gives three
// entries, the middle one empty, and "a;" gives two. An empty text fails before the clear, so the
// entries passed in stay as they were.
MIResult MirelPurchasePricing::SplitRental(const MIString& text, std::vector<MIString>& entries)
{
    if (text.IsEmpty()) {
        MIREL_LOG("[MirelView][%s] rentalString:%ls", "SetRentalArray", text.GetPointer());
        return E_FAILURE;
    }
    entries.clear();
    int start = 0;
    for (;;) {
        int semicolon = -1;
        if (IsFailed(text.IndexOf(L';', start, semicolon)) || semicolon < 0) semicolon = text.GetLength();
        MIString piece;
        text.SubString(start, semicolon - start, piece);
        entries.push_back(piece);
        if (semicolon >= text.GetLength()) break;
        start = semicolon + 1;
    }
    return E_SUCCESS;
}

// Only the term key is required. A missing price key leaves its list empty, and RentalRows later
// drops the terms left without a price. Both price lists are cleared first so that no price from
// an earlier call can pair with the new terms, and rental is set last, after every split has
// succeeded.
MIResult MirelPurchasePricing::SetRental(const MIString& termKey, const MIString& cardKey, const MIString& phoneBillKey)
{
    if (termKey.IsEmpty()) {
        MIREL_LOG("[MirelView] no rentalTerm");
        return E_FAILURE;
    }
    MIREL_VIEW_TRY(SplitRental(termKey, terms));
    cardPrices.clear();
    phoneBillPrices.clear();
    if (!cardKey.IsEmpty())
        MIREL_VIEW_TRY(SplitRental(cardKey, cardPrices));
    else
        MIREL_LOG("[MirelView] no rentalPrice");
    if (!phoneBillKey.IsEmpty() && PhoneBillOffered())
        MIREL_VIEW_TRY(SplitRental(phoneBillKey, phoneBillPrices));
    else if (phoneBillKey.IsEmpty())
        MIREL_LOG("[MirelView] no rentalPrice");
    rental = true;
    return E_SUCCESS;
}

// Any method that is not a phone bill reads the card list, so cash and prepaid cards share the
// card prices.
MIString MirelPurchasePricing::MethodPriceEntry(int method, int term) const
{
    return At(IsPhoneBill(method) ? phoneBillPrices : cardPrices, term);
}

bool MirelPurchasePricing::MethodAvailable(int method, int term) const
{
    MIString entry = MethodPriceEntry(method, term);
    return !entry.IsEmpty() && !IsUnavailable(entry);
}

MIString MirelPurchasePricing::RowPriceEntry(int term) const
{
    if (CardSideOffered()) {
        MIString entry = At(cardPrices, term);
        if (!entry.IsEmpty() && !IsUnavailable(entry)) return entry;
    }
    if (PhoneBillOffered()) {
        MIString entry = At(phoneBillPrices, term);
        if (!entry.IsEmpty() && !IsUnavailable(entry)) return entry;
    }
    return MIString();
}

std::vector<int> MirelPurchasePricing::RentalRows() const
{
    std::vector<int> rows;
    if (!CardSideOffered() && !PhoneBillOffered()) {
        MIREL_LOG("[MirelView]no Rental Period Count");
        return rows;
    }
    // A product free to own: its first entry is the purchase itself.
    const int first = sellingPrice == MIString("0.00") ? 1 : 0;
    // The rows hold positions in the full term list, not row numbers, so they can be passed on as
    // the term argument of the other methods even when terms in between were skipped.
    for (int term = first; term < static_cast<int>(terms.size()); ++term)
        if (!RowPriceEntry(term).IsEmpty()) rows.push_back(term);
    return rows;
}

MIResult MirelPurchasePricing::TermText(const MIString& termEntry, const MIString& priceEntry, const MIString& currency,
                                        MIString& text)
{
    const MIString code = AfterAt(termEntry), price = AfterAt(priceEntry);
    int p = -1;
    // The code is read as four two-digit fields: months, weeks, days, hours. The first nonzero
    // digit at p selects the field by p / 2, and later fields are ignored. For "00000700", p is 5,
    // which gives the day unit and the number 7.
    MIREL_VIEW_TRY(MirelViewUtil::IndexOfNot(L'0', code, p, 0));
    if (p < 0) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    if (p > 7) {
        MIREL_LOG("[MirelView]invalid Index");
        return E_FAILURE;
    }
    MIString number;
    // An even p is the tens digit, so two characters are taken ("00140000" gives 14 weeks); an odd
    // p is the units digit, so one is. The min keeps the cut inside a code that ends early. The
    // number 99 stands for buying outright, whichever field holds it.
    code.SubString(p, std::min(p % 2 == 0 ? 2 : 1, code.GetLength() - p), number);
    if (number == MIString("99")) {
        text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_BUY"));
    } else {
        static const char* const units[] = {"IDS_DELMA_BODY_MONTH", "IDS_DELMA_BODY_WEEK", "IDS_DELMA_HEADER_DAY",
                                            "IDS_DELMA_BODY_HOUR"};
        text.Append(number);
        text.Append(" ");
        text.Append(MirelViewUtil::LocalizedString(units[p / 2]));
    }
    text.Append(" (");
    text.Append(MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price));
    text.Append(")");
    return E_SUCCESS;
}

// If either text fails to parse, the sequence is still returned, with valid false and both values
// zero. A rate above 1 is cut to 1.0, which makes the voucher a full one.
MirelVoucherValues MirelPurchasePricing::VoucherOf(const MIString& seq, const MIString& rateText,
                                                   const MIString& amountText)
{
    MirelVoucherValues values;
    values.issuedSeq = seq;
    double rate = 0.0, amount = 0.0;
    if (IsFailed(Qel::Base::Double::Parse(rateText, rate)) || IsFailed(Qel::Base::Double::Parse(amountText, amount))) {
        MIREL_LOG("[MirelView] voucher %ls: rate \"%ls\" or amount \"%ls\" is no number", seq.GetPointer(),
                  rateText.GetPointer(), amountText.GetPointer());
        return values;
    }
    values.rate = std::clamp(rate, 0.0, 1.0);
    values.amount = std::max(amount, 0.0);
    values.valid = true;
    return values;
}

int MirelPurchasePricing::RateBadge(double rate, MIString& text)
{
    char badge[32];
    // Cut, not rounded; the tolerance keeps 0.29 at 29 despite its binary form.
    std::snprintf(badge, sizeof badge, "%d%%", static_cast<int>(rate * 100 + 1e-9));
    text = MIString(badge);
    // The bitmap follows the exact rate, not the cut percentage: 0.335 shows 33% but already takes
    // 13016.
    return rate > 0.66 ? 13017 : rate > 0.33 ? 13016 : 13015;
}

MirelVoucherValues MirelPurchasePricing::VoucherOf(const CMirelRespXmlCouponElement& element)
{
    return VoucherOf(element.GetCouponIssuedSeq(), element.GetDiscountRate(), element.GetDiscountPrice());
}

// In rental mode the price comes from the term's entry, and the reduced prices play no part. With
// rental on and no term chosen, even a phone-bill method gets the product's own selling or reduced
// price.
MIString MirelPurchasePricing::PaymentAmountPrice(int method, int term) const
{
    if (rental && term >= 0) return AfterAt(MethodPriceEntry(method, term));
    if (!rental && IsPhoneBill(method)) return phoneBillDiscounted ? reducedPhoneBillPrice : phoneBillPrice;
    return discounted ? reducedPrice : sellingPrice;
}

MIResult MirelPurchasePricing::AppliedPrice(int method, int term, const MirelVoucherValues* voucher,
                                            double& price) const
{
    // Tested before the rental check, so a full voucher gives 0 even while no term or method is
    // chosen.
    if (voucher != nullptr && voucher->IsFull()) {
        price = 0.0;
        return E_SUCCESS;
    }
    if (rental && (term < 0 || method < 0)) {
        price = -1.0;
        return E_SUCCESS;
    }
    double base = 0.0;
    MIREL_VIEW_TRY(Qel::Base::Double::Parse(PaymentAmountPrice(method, term), base));
    // This succeeds without writing price, so the caller must have given it a value beforehand.
    if (base < 0) return E_SUCCESS;
    // A nonzero rate takes precedence and the amount is then ignored. From a base of 10, a rate of
    // 0.2 leaves 8, while an amount of 12 stops at 0 rather than going negative.
    if (voucher != nullptr && voucher->IsRate())
        price = base * (1.0 - voucher->rate);
    else
        price = std::max(base - (voucher ? voucher->amount : 0.0), 0.0);
    return E_SUCCESS;
}
