/*
 * Lets the user choose a way to pay, and asks for consent before a purchase goes on the phone
 * bill. Both popups read prices and flags from the view parameters, build their labels and buttons
 * from them, and close with a value that stands for the button pressed. Both let an alternative
 * price replace the phone bill price when its flag is set, so the two must apply the same rule to
 * show the same amount.
 */
#include "forms/MirelPaymentPopups.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Base/Double.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// An unreadable price counts as 0, so two unreadable prices compare as equal and the select popup
// then shows neither.
double ParsePrice(const String& text)
{
    double value = 0;
    if (IsFailed(Qel::Base::Double::Parse(text, value))) value = 0;
    return value;
}

// The text with its first "%S" replaced by the price; fails without one.
result FillPrice(const String& text, const String& price, String& out)
{
    int at = -1;
    // Leaves out untouched on failure, so the caller can go on using its own text.
    if (IsFailed(text.IndexOf(String("%S"), 0, at)) || at < 0) return E_OBJ_NOT_FOUND;
    String before, after;
    text.SubString(0, at, before);
    // The 2 is the length of the placeholder: in "Pay %S now" it is found at 4 and the rest starts
    // at 6.
    text.SubString(at + 2, after);
    out = before + price + after;
    return E_SUCCESS;
}

// The buttons of the payment select popup: action id → return value.
struct Method {
    int actionId;
    int value;
};
// Every button that CreateButton adds needs an entry here, otherwise pressing it does nothing.
// Each action id appears once, so a press closes the popup once.
constexpr Method kMethods[] = {{5010, 7003}, {5007, 7002}, {5006, 7001},
                               {5008, 7006}, {5009, 7007}, {MirelPaymentSelectPopup::ACTION_CANCEL, 7000}};

}  // namespace

// ---- payment select ----

MirelPaymentSelectPopup::MirelPaymentSelectPopup()
{
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAYMENT_METHOD");
}

MIResult MirelPaymentSelectPopup::CreateButton()
{
    const MirelViewParam& params = ViewParam();
    bool card = false, phoneBill = false, cyberCash = false, prepaid = false, phoneBill2 = false, alternative = false;
    String alternativePrice, currency, phoneBillPrice, cardPrice;
    // All ten parameters are required, and they are read before the first button is added, so a
    // missing one ends the method with no button placed.
    MIREL_VIEW_TRY(params.GetParam(100033, card));
    MIREL_VIEW_TRY(params.GetParam(100034, phoneBill));
    MIREL_VIEW_TRY(params.GetParam(100035, cyberCash));
    MIREL_VIEW_TRY(params.GetParam(100036, prepaid));
    MIREL_VIEW_TRY(params.GetParam(100037, phoneBill2));
    MIREL_VIEW_TRY(params.GetParam(100047, alternative));
    MIREL_VIEW_TRY(params.GetParam(100048, alternativePrice));
    MIREL_VIEW_TRY(params.GetParam(100011, currency));
    MIREL_VIEW_TRY(params.GetParam(100039, phoneBillPrice));
    MIREL_VIEW_TRY(params.GetParam(100038, cardPrice));
    String billPrice = alternative ? alternativePrice : phoneBillPrice;
    bool anyBill = phoneBill || phoneBill2;
    // Prices appear only if a phone bill is offered and costs something different from the card.
    // They are compared as numbers, so "1.5" and "1.50" are equal; "2.50" against "3.00" adds a
    // price line to the labels and raises these buttons from 60 to 90.
    bool showPrices = anyBill && ParsePrice(billPrice) != ParsePrice(cardPrice);
    int height = showPrices ? 90 : 60;
    int width = content_.width - 20;
    if (anyBill) {
        String label = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PHONE_BILL");
        if (showPrices) label += String("\n") + MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, billPrice);
        // Both phone bill flags share one button. If both are set, phoneBill2 wins: action 5010
        // returns 7003, while 5007 returns 7002.
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width, height), label, phoneBill2 ? 5010 : 5007));
        content_.height += 10 + height;
    }
    if (card) {
        String label = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CREDIT_CARD");
        if (showPrices) label += String("\n") + MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, cardPrice);
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width, height), label, 5006));
        content_.height += 10 + height;
    }
    if (cyberCash) MIREL_VIEW_TRY(AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON2_SINA_CYBERCASH_CHN"), 5008));
    if (prepaid) MIREL_VIEW_TRY(AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_PREPAID_CARD"), 5009));
    // Added whatever the flags say, so the popup can be left even when no method is offered.
    return AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"), ACTION_CANCEL);
}

void MirelPaymentSelectPopup::HandleButtonAction(int actionId)
{
    // An action id that is not in the table leaves the popup open.
    for (const Method& method : kMethods)
        if (method.actionId == actionId) CloseWith(method.value);
}

// ---- direct bill ----

MIResult MirelDirectBillPopup::CreateDetail()
{
    const MirelViewParam& params = ViewParam();
    String currency, alternativePrice, billPrice, operatorCode;
    bool alternative = false;
    MIREL_VIEW_TRY(params.GetParam(100011, currency));
    MIREL_VIEW_TRY(params.GetParam(100047, alternative));
    MIREL_VIEW_TRY(params.GetParam(100048, alternativePrice));
    MIREL_VIEW_TRY(params.GetParam(100039, billPrice));
    MIREL_VIEW_TRY(params.GetParam(100062, operatorCode));
    const char* first = "IDS_DELMA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_1";
    // By default both labels use the same text; the operator codes below replace one or both.
    const char* second = first;
    if (operatorCode == String("SFR")) {
        first = "IDS_DELMA_POP_SFR_PHONE_BILL_MSG_SFR";
        second = "IDS_DELMA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_2_SFR";
    } else if (operatorCode == String("BOG")) {
        first = second =
            "IDS_DELMA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_BOUYGUES_TELECOM_PHONE_BILL_OR_DEBITED_FROM_YOUR_PREPAID_ACCOUNT_BOG";
    }
    String price = alternative ? alternativePrice : billPrice;
    // An optional price that takes precedence over both others. It has to be read before the
    // formatting below, which adds the currency.
    if (params.HasParam(100090)) MIREL_VIEW_TRY(params.GetParam(100090, price));
    price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price);
    String line;
    // This text must carry the price: if the placeholder is missing, the method fails before any
    // label is added, so consent is not asked for without an amount.
    if (IsFailed(FillPrice(MirelViewUtil::LocalizedString(second), price, line))) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    // The operators without a text of their own show the priced text twice:
    // the placeholder is filled there too rather than shown as it stands.
    String opening = MirelViewUtil::LocalizedString(first);
    String filled;
    // Here the placeholder is optional, and an opening text without one is shown unchanged.
    if (!IsFailed(FillPrice(opening, price, filled))) opening = filled;
    // The labels start at the top of the content; the reset has to come before the first of them
    // is added.
    content_.height = 0;
    MIREL_VIEW_TRY(AddMeasuredLabel(opening));
    return AddMeasuredLabel(line);
}

MIResult MirelDirectBillPopup::CreateButton()
{
    String yes = MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB");
    String no = MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB");
    int height = 0;
    // One height for both buttons, so that a label that needs more room in one language does not
    // leave the pair uneven.
    MIREL_VIEW_TRY(PairButtonHeight(yes, no, height));
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(25, content_.height, 150, height), yes, ACTION_YES));
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(195, content_.height, 150, height), no, ACTION_NO));
    content_.height += 10 + height;
    return E_SUCCESS;
}

// Other action ids are ignored and the popup stays open.
void MirelDirectBillPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_YES) CloseWith(7004);
    else if (actionId == ACTION_NO) CloseWith(7005);
}
