// The purchase screen's helper-run payments: premium SMS (with its terms,
// confirmation and code stops) and, in the Korean store, the phone-bill
// micro purchase; prepaid cards (balance check, registration offer, card
// choice, purchase); operator billing (initiation, the charge popup, the
// operator call and confirmation). One helper of each kind at most; a
// helper's final report ends it. A payment that may have been taken but is
// not confirmed is shown as unconfirmed, never as a plain failure.

#include "forms/MirelIntegratedBillingForm.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "forms/CMirelDirectBillHelper.h"
#include "forms/CMirelPrepaidCardHelper.h"
#include "forms/CMirelPsmsHelper.h"
#include "forms/MirelKoreanPsmsHelper.h"
#include "response/CMirelRespXmlCheckPrepaidCard.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlMicroPurchase.h"
#include "util/CMirelUtil.h"
#include "util/MirelOperatorBilling.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Double.h"

using Qel::Base::String;

namespace {

// These repeat numbers from the purchase half, which handles the closing of the same forms and
// popups. If the two copies differ, a form opened here would close without its case being found.
constexpr int FORM_PSMS_CODE = 1038;
constexpr int FORM_PREPAID_REGISTER = 1040;
constexpr int FORM_PREPAID_PURCHASE = 1041;
constexpr int FORM_PSMS_TERMS = 1057;
constexpr int FORM_PSMS_INFORMATION = 1058;
constexpr int POPUP_DIRECT_BILL = 2002;
constexpr int POPUP_PSMS = 2010;
constexpr int RETURN_PSMS = 7002;
constexpr int RETURN_DIRECT_BILL = 7003;
constexpr int RETURN_PREPAID = 7008;
constexpr int RETURN_REGISTER_PREPAID = 7018;
// Shown in place of the real error once money may have left the user, so that the message does not
// invite a second payment.
constexpr int CODE_UNCONFIRMED = 0xFF1B;

CMirelEngInterface* Engine()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    return manager ? manager->EngInterface() : nullptr;
}

// Without a view manager nothing is shown, and the caller is not told.
void ShowError(int code)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->OpenErrorMessageBox(code, MIString());
}

// A lost answer or a transport failure after the money left the user.
bool MayHaveBeenTaken(int code)
{
    // The codes alone prove nothing: they count only together with the knowledge that the operator
    // call was submitted, which the caller checks first.
    return code == EMirelLocalError_HttpFailed || IsLostAnswer(code) || code == EMirelLocalError_ParseFailed ||
           code == EMirelLocalError_NoAnswer || code == EMirelLocalError_StorageFull || code == CODE_UNCONFIRMED;
}

}  // namespace

// The helpers' counterpart of HandOver. The ids come as separate arguments because the micro
// purchase answer is a class of its own, not a CMirelRespXmlPurchase. On success this form is
// removed, so callers do nothing more after it.
MIResult MirelIntegratedBillingForm::HelperResult(CMirelRespXmlBase* answer, const MIString& orderId,
                                                  const MIString& productId, const MIString& downloadUri, int value)
{
    MIREL_VIEW_REQUIRE(answer);
    // Both codes must be zero. The error code is the one shown when there is one; with return code
    // 1 and error code 0 the user sees HttpFailed instead of a meaningless zero.
    if (answer->GetReturnCode() != 0 || answer->GetErrorCode() != 0) {
        ShowError(answer->GetErrorCode() != 0 ? answer->GetErrorCode() : static_cast<int>(EMirelLocalError_HttpFailed));
        return E_FAILURE;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelFormBase* lower = manager->LowerForm(this);
    MIREL_VIEW_REQUIRE(lower);
    MirelViewParam& params = lower->ViewParam();
    // The same three keys as in HandOver, so the form below reads a helper's purchase like any
    // other. They are written before the removal, as this form's turn ends with it.
    MIREL_VIEW_TRY(params.AddParam(100018, orderId));
    MIREL_VIEW_TRY(params.AddParam(100003, productId));
    MIREL_VIEW_TRY(params.AddParam(100043, downloadUri));
    SetReturnValue(value);
    return manager->RemoveForm(false);
}

// Flag 100047 chooses between the discounted price (100048) and the full one (100039). The flag
// starts as false, so a product without it shows the full price.
MIString MirelIntegratedBillingForm::PhoneBillPriceText()
{
    String currency, price, discounted;
    bool discount = false;
    ViewParam().GetParam(100011, currency);
    ViewParam().GetParam(100039, price);
    ViewParam().GetParam(100047, discount);
    ViewParam().GetParam(100048, discounted);
    return MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, discount ? discounted : price);
}

// ---- premium SMS ----

MIResult MirelIntegratedBillingForm::SendPsmsPurchaseRequest()
{
    // An earlier attempt ends here, and its code goes with it, so that the new purchase cannot be
    // resumed with an old code.
    psmsHelper_.reset();
    randomKey_ = String();
    // The helper stays in a local pointer until all required values are there. An early return
    // then destroys it, and psmsHelper_ stays empty.
    std::unique_ptr<CMirelPsmsHelper> helper(new (std::nothrow) CMirelPsmsHelper());
    MIREL_VIEW_REQUIRE(helper);
    MIREL_VIEW_TRY(helper->Construct(Engine(), this));
    String productId, guid, amount;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
    if (IsFailed(GetPaymentAmountPrice(amount))) MIREL_LOG("[MirelView][%s]Failed to GetPaymentAmountPrice", "SendPsmsPurchaseRequest");
    SetShowProcessing(true);
    String term = RentalTermText();
    // The member is set before the purchase starts, because the helper reports through this form
    // and the Notify methods look for it in psmsHelper_.
    psmsHelper_ = std::move(helper);
    result r = psmsHelper_->PsmsPurchase(productId, guid, amount, term);
    // A purchase that did not start has no report to wait for, so the helper and the progress
    // display are cleared here.
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        psmsHelper_.reset();
        SetShowProcessing(false);
    }
    return r;
}

// First possible stop of a premium SMS payment. The helper waits while the terms are on screen;
// OnUpperFormClosed resumes it on 7072 and drops it on any other value.
void MirelIntegratedBillingForm::NotifyPsmsHelperWaitUserAgree(MIString& terms)
{
    SetShowProcessing(false);
    MirelViewManager* manager = MirelViewManager::Existing();
    // With no manager no form can open, and nothing would ever resume the helper, so it is ended.
    if (manager == nullptr) {
        psmsHelper_.reset();
        return;
    }
    String name;
    ViewParam().GetParam(100004, name);
    MirelViewParam params;
    params.AddParam(100004, name);
    params.AddParam(100010, PhoneBillPriceText());
    params.AddParam(100105, terms);
    // If the form did not open, no closing will come either; the waiting helper is dropped instead
    // of being left behind.
    if (IsFailed(manager->StackForm(FORM_PSMS_TERMS, &params))) psmsHelper_.reset();
}

// The confirmation takes one of two shapes. The Hong Kong and Taiwan stores get a form with name
// and price, accepted with 7071; other stores get a popup, accepted with 7024. Both answers end in
// ResumeAfterUserConfirm.
void MirelIntegratedBillingForm::NotifyPsmsHelperWaitUserConfirm(MIString& confirmation)
{
    SetShowProcessing(false);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        psmsHelper_.reset();
        return;
    }
    if (MirelViewUtil::IsHongKongStore() || MirelViewUtil::IsTaiwanStore()) {
        String name;
        ViewParam().GetParam(100004, name);
        MirelViewParam params;
        params.AddParam(100004, name);
        params.AddParam(100010, PhoneBillPriceText());
        params.AddParam(100101, confirmation);
        if (IsFailed(manager->StackForm(FORM_PSMS_INFORMATION, &params))) psmsHelper_.reset();
        return;
    }
    MirelViewParam params;
    params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
    // The popup's body is the text the helper passed in, not one of the screen's own strings.
    params.AddParam(100075, confirmation);
    result r = manager->OpenPopup(POPUP_PSMS, &params);
    if (IsFailed(r)) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "NotifyPsmsHelperWaitUserConfirm", GetErrorMessage(r));
}

// Last stop for the user: the code is shown on a form, and closing it with 7017 resumes the
// payment.
void MirelIntegratedBillingForm::NotifyPsmsHelperWaitRandomKey(MIString& randomKey)
{
    SetShowProcessing(false);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        psmsHelper_.reset();
        return;
    }
    // Kept in the member because the form's closing brings only a number; OnUpperFormClosed hands
    // this copy to ResumeAfterRandomKey.
    randomKey_ = randomKey;
    String name, price;
    bool discount = false;
    result r = ViewParam().GetParam(100004, name);
    if (!IsFailed(r)) r = ViewParam().GetParam(100044, discount);
    // With the discount flag 100044 set the price comes from 100045, otherwise from 100010. A
    // failed read above skips this one and keeps its own error.
    if (!IsFailed(r)) r = ViewParam().GetParam(discount ? 100045 : 100010, price);
    if (IsFailed(r)) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "NotifyPsmsHelperWaitRandomKey", GetErrorMessage(r));
        return;
    }
    MirelViewParam params;
    params.AddParam(100050, randomKey);
    params.AddParam(100004, name);
    params.AddParam(100010, price);
    r = manager->StackForm(FORM_PSMS_CODE, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

// The helper's final report, whatever the outcome. The payment counts as bought only if the state
// is completed, the answer is a purchase and both its codes are zero.
void MirelIntegratedBillingForm::NotifyPsmsHelperStatus(EMirelPsmsHelperState state, CMirelRespBase* response)
{
    // Taking the helper out of the member first leaves the form ready for a new attempt, while the
    // local pointer keeps the object alive until the method returns. PaymentSmsHandedOver still
    // has to be asked below.
    std::unique_ptr<CMirelPsmsHelper> done = std::move(psmsHelper_);
    SetShowProcessing(false);
    if (response == nullptr || MirelViewManager::Existing() == nullptr) return;
    // Decides how a failure is worded: before the SMS went nothing can have been charged by it,
    // afterwards the charge may still arrive. Without a helper it is false.
    const bool handedOver = done && done->PaymentSmsHandedOver();
    if (state == PSMS_STATE_COMPLETED) {
        auto* answer = dynamic_cast<CMirelRespXmlBase*>(response);
        auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response);
        // A purchase answer is also a CMirelRespXmlBase, so answer is not null whenever purchase
        // is not.
        if (purchase != nullptr && answer->GetErrorCode() == 0 && answer->GetReturnCode() == 0) {
            HelperResult(purchase, purchase->GetOrderId(), purchase->GetProductId(), purchase->GetDownloadUri(),
                         RETURN_PSMS);
        } else if (answer != nullptr) {
            // An error code from the store comes first. Without one, a handed-over SMS gives the
            // unconfirmed message, and only a payment whose SMS never went is shown as HttpFailed.
            ShowError(answer->GetErrorCode() != 0 ? answer->GetErrorCode()
                                                  : handedOver ? CODE_UNCONFIRMED : EMirelLocalError_HttpFailed);
        }
    } else if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
        // Once the payment SMS went, whatever kept the store from confirming
        // it (no answer in time as well), the payment may still go through.
        ShowError(handedOver ? CODE_UNCONFIRMED : static_cast<int>(error->GetErrCode()));
    }
}

// ---- phone-bill micro purchase (Korean store) ----

MIResult MirelIntegratedBillingForm::SendKoreanPsmsPurchaseRequest()
{
    // Runs after the phone-bill form closed with 7070 and left the entries in this form's
    // parameters. The product id and guid are required; the entries are passed to the helper as
    // they are found.
    String productId, guid, number, resident, code, carrier;
    bool verified = false;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
    String term = RentalTermText();
    koreanHelper_.reset();
    std::unique_ptr<MirelKoreanPsmsHelper> helper(new (std::nothrow) MirelKoreanPsmsHelper());
    MIREL_VIEW_REQUIRE(helper);
    MIREL_VIEW_TRY(helper->Construct(Engine(), this));
    ViewParam().GetParam(100102, number);
    ViewParam().GetParam(100103, resident);
    ViewParam().GetParam(100107, verified);
    ViewParam().GetParam(100108, code);
    ViewParam().GetParam(100109, carrier);
    // The resident number and the code stay no longer than the request.
    for (int key : {100103, 100108}) ViewParam().RemoveParam(key);
    String known;
    // Present only if the product has an order from before. The helper is given it before the
    // purchase starts.
    if (!IsFailed(ViewParam().GetParam(100018, known))) helper->SetKnownOrderId(known);
    SetShowProcessing(true);
    // Set before PsmsPurchase, so a report from the helper finds it in the member.
    koreanHelper_ = std::move(helper);
    result r = koreanHelper_->PsmsPurchase(productId, guid, resident, number, verified, code, carrier, term);
    if (IsFailed(r)) {
        koreanHelper_.reset();
        SetShowProcessing(false);
    }
    return r;
}

void MirelIntegratedBillingForm::NotifyKoreanPsmsHelperStatus(EMirelKoreanPsmsHelperState state,
                                                              CMirelRespBase* response)
{
    // Moved out first, as in the premium SMS report: the member is free at once, and the helper
    // lives until this method ends.
    std::unique_ptr<MirelKoreanPsmsHelper> done = std::move(koreanHelper_);
    SetShowProcessing(false);
    if (response == nullptr || MirelViewManager::Existing() == nullptr) return;
    if (state == KOREAN_PSMS_STATE_COMPLETED) {
        // HelperResult checks the answer's codes itself, so a completed state with an error inside
        // is still shown as an error.
        if (auto* purchase = dynamic_cast<CMirelRespXmlMicroPurchase*>(response))
            HelperResult(purchase, purchase->GetOrderId(), purchase->GetProductId(), purchase->GetDownloadUri(),
                         RETURN_PSMS);
    } else if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
        ShowError(static_cast<int>(error->GetErrCode()));
    }
}

// ---- prepaid card ----

MIResult MirelIntegratedBillingForm::SendCheckPrepaidCardRequest()
{
    // Nothing is bought by this request, so it does not go through SendPurchase and does not set
    // the running flag. Its answer arrives in FillForm, which passes it to
    // FillCheckPrepaidCardForm.
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_checkPrepaidCard);
    request.SetSecureConnection(true);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    // Only a failed send takes the progress display down here; otherwise the answer's handler does
    // it.
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

// Decides between two ways on: too little money leads to the offer to register another card,
// anything else to the form where the user picks a card and confirms.
MIResult MirelIntegratedBillingForm::FillCheckPrepaidCardForm(CMirelRespXmlBase* response)
{
    SetShowProcessing(false);
    auto* check = dynamic_cast<CMirelRespXmlCheckPrepaidCard*>(response);
    MIREL_VIEW_REQUIRE(check);
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    bool discount = false;
    String priceText;
    // The price to compare is the discounted one (100045) when the flag is set, otherwise 100010.
    // It must parse as a number, or the step ends here.
    MIREL_VIEW_TRY(ViewParam().GetParam(100044, discount));
    MIREL_VIEW_TRY(ViewParam().GetParam(discount ? 100045 : 100010, priceText));
    double price = 0.0, balance = 0.0;
    MIREL_VIEW_TRY(Qel::Base::Double::Parse(priceText, price));
    std::vector<String> cards;
    MirelViewUtil::GetPrepardCardInfoFromString(check->GetBalanceInfo(), cards);
    // A balance is read only when there is exactly one card. It is the text after '@': for an
    // entry "A@5000", at is 1, amount becomes "5000" and balance 5000.0. An entry without '@'
    // leaves the balance at zero.
    if (cards.size() == 1) {
        int at = -1;
        String amount;
        if (!IsFailed(cards[0].IndexOf(u'@', 0, at)) && at >= 0) cards[0].SubString(at + 1, amount);
        amount.Trim();
        if (!amount.IsEmpty()) MIREL_VIEW_TRY(Qel::Base::Double::Parse(amount, balance));
    }
    // With one card of 5000 and a price of 12000 the difference is 7000, so the offer comes up; a
    // balance equal to the price gives 0 and goes on. No card counts as a zero balance. With two
    // or more cards the test does not apply, and the choice is left to the next form.
    if (price - balance > 0 && cards.size() <= 1) {
        // Kept in a member because the registration form opens only later, after the popup has
        // closed.
        prepaidShortfall_ = static_cast<int>(price - balance);
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042,
                        MirelViewUtil::LocalizedString("IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"));
        // OnPopupClosed answers this value with StackPrepaidCardRegisterForm. When that form
        // closes with 7015 the balance is checked again, so the user comes back through this
        // method with the new card.
        params.AddParam(100040, RETURN_REGISTER_PREPAID);
        return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    }
    MirelViewParam params;
    // Each of these must be present: the first one missing ends the step before the form opens.
    for (int key : {100003, 100004, 100005, 100008, 100011, 100045, 100055}) {
        String value;
        MIREL_VIEW_TRY(ViewParam().GetParam(key, value));
        params.AddParam(key, value);
    }
    int rating = 0, contentType = 0;
    MIREL_VIEW_TRY(ViewParam().GetParam(100064, rating));
    MIREL_VIEW_TRY(ViewParam().GetParam(100012, contentType));
    String amount;
    // A rental's price depends on the chosen term, so it comes from GetPaymentAmountPrice; other
    // products pass on 100010, with the discounted price and its flag beside it.
    if (pricing_.rental)
        MIREL_VIEW_TRY(GetPaymentAmountPrice(amount));
    else
        MIREL_VIEW_TRY(ViewParam().GetParam(100010, amount));
    params.AddParam(100007, rating);
    params.AddParam(100010, amount);
    params.AddParam(100044, discount);
    params.AddParam(100012, contentType);
    // The whole balance text goes on, not the one balance parsed above, since there may be several
    // cards to choose from.
    params.AddParam(100057, check->GetBalanceInfo());
    params.AddParam(100088, pricing_.rental);
    return manager->StackForm(FORM_PREPAID_PURCHASE, &params);
}

// Opened from the error popup's answer. The shortfall is the one from the latest balance check, so
// this must not be called before FillCheckPrepaidCardForm has set it.
MIResult MirelIntegratedBillingForm::StackPrepaidCardRegisterForm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    String cards, currency;
    MIREL_VIEW_TRY(ViewParam().GetParam(100055, cards));
    MIREL_VIEW_TRY(ViewParam().GetParam(100011, currency));
    MirelViewParam params;
    params.AddParam(100055, cards);
    params.AddParam(100056, prepaidShortfall_);
    params.AddParam(100011, currency);
    return manager->StackForm(FORM_PREPAID_REGISTER, &params);
}

MIResult MirelIntegratedBillingForm::SendPrepaidCardPurchaseRequest()
{
    // Runs when the prepaid purchase form or the voucher form closes with 7011. The method id is
    // required; the sequence in 100020 is optional and stays empty without a voucher.
    String productId, guid, amount, methodId, sequence, known;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
    if (IsFailed(GetPaymentAmountPrice(amount)))
        MIREL_LOG("[MirelView][%s]Failed to GetPaymentAmountPrice", "SendPrepaidCardPurchaseRequest");
    MIREL_VIEW_TRY(ViewParam().GetParam(100051, methodId));
    ViewParam().GetParam(100020, sequence);
    prepaidHelper_.reset();
    std::unique_ptr<CMirelPrepaidCardHelper> helper(new (std::nothrow) CMirelPrepaidCardHelper());
    MIREL_VIEW_REQUIRE(helper);
    MIREL_VIEW_TRY(helper->Construct(Engine(), this));
    // An order from before is made known to the helper ahead of the purchase, as in the Korean
    // phone-bill path.
    if (!IsFailed(ViewParam().GetParam(100018, known))) helper->SetKnownOrderId(known);
    SetShowProcessing(true);
    String term = RentalTermText();
    // The member takes the helper over only now, after every required value was read, and still
    // before the call that may report back.
    prepaidHelper_ = std::move(helper);
    result r = prepaidHelper_->PrepaidCardPurchase(productId, guid, amount, methodId, sequence, term);
    if (IsFailed(r)) {
        prepaidHelper_.reset();
        SetShowProcessing(false);
    }
    return r;
}

void MirelIntegratedBillingForm::NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state,
                                                               CMirelRespBase* response)
{
    // The final report frees the member first, so a new attempt can start whatever is shown below.
    std::unique_ptr<CMirelPrepaidCardHelper> done = std::move(prepaidHelper_);
    SetShowProcessing(false);
    if (response == nullptr || MirelViewManager::Existing() == nullptr) return;
    if (state == PREPAID_CARD_STATE_PURCHASE_COMPLETED) {
        if (auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response))
            HelperResult(purchase, purchase->GetOrderId(), purchase->GetProductId(), purchase->GetDownloadUri(),
                         RETURN_PREPAID);
    } else if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
        // 0xFF02 comes only after the purchase itself was lost.
        const int code = static_cast<int>(error->GetErrCode());
        // Where the outcome is unknown, or the wait was aborted, the user sees the unconfirmed
        // message; every other code is shown as it came.
        ShowError(code == EMirelLocalError_Aborted || IsOutcomeUnknown(code) ? CODE_UNCONFIRMED : code);
    }
}

// ---- operator billing ----

MIResult MirelIntegratedBillingForm::StartDirectBillPurchase()
{
    // A new attempt replaces the helper of the last one. The new helper is built locally and moved
    // into the member only once the product id and guid are there.
    directBillHelper_.reset();
    std::unique_ptr<CMirelDirectBillHelper> helper(new (std::nothrow) CMirelDirectBillHelper());
    MIREL_VIEW_REQUIRE(helper);
    MIREL_VIEW_TRY(helper->Construct(Engine(), this));
    String productId, guid, amount;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
    if (IsFailed(GetPaymentAmountPrice(amount))) MIREL_LOG("[MirelView][%s]Failed to GetPaymentAmountPrice", "ProceedToBuy");
    String term = RentalTermText();
    directBillHelper_ = std::move(helper);
    result r = directBillHelper_->DirectBillPurchase(productId, guid, amount, directBillProvider_, term);
    if (IsFailed(r)) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "ProceedToBuy", GetErrorMessage(r));
        directBillHelper_.reset();
        return r;
    }
    // The helper can finish within the call above, and its report then empties the member. Showing
    // progress without this test would leave the display up with nobody to take it down.
    if (directBillHelper_) SetShowProcessing(true);
    return E_SUCCESS;
}

// Asks the user to agree to the charge while the helper waits. The answer comes to
// OnDirectBillPopupClosed, where 7004 resumes the helper.
MIResult MirelIntegratedBillingForm::OpenDirectBillPopup()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    bool listed = false, discount = false;
    String currency, price, discounted, operatorCode;
    // Without a provider list the operator code stays empty and directBillProvider_ keeps its
    // value.
    ViewParam().GetParam(100073, listed);
    if (listed) {
        String providers;
        MIREL_VIEW_TRY(ViewParam().GetParam(100072, providers));
        CMirelUtil* util = CMirelUtil::GetInstance();
        CMirelConfiguration* config = util ? util->Config() : nullptr;
        MIREL_VIEW_REQUIRE(config);
        std::vector<String> entries;
        MirelViewUtil::GetPaymentMethodProviderListFromString(providers, entries);
        // The operator is picked from the listed entries by the network's country and network
        // codes and by whether Wi-Fi is in use. Its code goes to the popup, its value into
        // directBillProvider_.
        MirelBillingOperator chosen =
            MirelOperatorBilling::Select(entries, config->GetRealMcc(), config->GetRealMnc(), config->GetUsingWifi());
        operatorCode = chosen.code;
        directBillProvider_ = chosen.value;
    }
    MIREL_VIEW_TRY(ViewParam().GetParam(100011, currency));
    MIREL_VIEW_TRY(ViewParam().GetParam(100039, price));
    MIREL_VIEW_TRY(ViewParam().GetParam(100047, discount));
    MIREL_VIEW_TRY(ViewParam().GetParam(100048, discounted));
    if (pricing_.rental) {
        // The phone-bill price of the chosen term: the text after its '@'.
        String entry = pricing_.MethodPriceEntry(MIREL_PAY_DIRECT_BILL, SelectedTerm());
        int at = -1;
        if (entry.IsEmpty() || IsFailed(entry.IndexOf(u'@', 0, at)) || at < 0) {
            MIREL_VIEW_FAILED(E_FAILURE);
            return E_FAILURE;
        }
        params.AddParam(100090, MirelPurchasePricing::AfterAt(entry));
    }
    params.AddParam(100011, currency);
    params.AddParam(100039, price);
    params.AddParam(100047, discount);
    params.AddParam(100048, discounted);
    params.AddParam(100062, operatorCode);
    return manager->OpenPopup(POPUP_DIRECT_BILL, &params);
}

// Unlike the other helpers' reports this one is not always final: in the waiting state the helper
// must stay in the member, because Resume is called on it after the popup.
void MirelIntegratedBillingForm::NotifyDirectBillHelperStatus(EMirelDirectBillHelperState state,
                                                              CMirelRespBase* response)
{
    SetShowProcessing(false);
    if (response == nullptr || MirelViewManager::Existing() == nullptr) {
        directBillHelper_.reset();
        return;
    }
    if (state == DIRECT_BILL_STATE_WAIT_USER) {
        MIResult r = OpenDirectBillPopup();
        // Without the question the purchase cannot go on.
        if (IsFailed(r)) {
            MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "NotifyDirectBillHelperStatus", GetErrorMessage(r));
            directBillHelper_.reset();
        }
        return;
    }
    // From here on the report is final, so the helper leaves the member and is destroyed when the
    // method returns.
    std::unique_ptr<CMirelDirectBillHelper> done = std::move(directBillHelper_);
    if (state == DIRECT_BILL_STATE_COMPLETED) {
        auto* answer = dynamic_cast<CMirelRespXmlBase*>(response);
        // The purchase class is tried first; HelperResult then checks its codes. Another XML
        // answer has no order to hand over and ends as an error.
        if (auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response))
            HelperResult(purchase, purchase->GetOrderId(), purchase->GetProductId(), purchase->GetDownloadUri(),
                         RETURN_DIRECT_BILL);
        else if (answer != nullptr)
            ShowError(answer->GetErrorCode() != 0 ? answer->GetErrorCode() : static_cast<int>(EMirelLocalError_HttpFailed));
    } else if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
        const int code = static_cast<int>(error->GetErrCode());
        // The same code reads differently on either side of the operator call: NoAnswer before it
        // is shown as NoAnswer, after it as unconfirmed, since the operator may have charged
        // already.
        const bool called = done && done->OperatorCallSubmitted();
        ShowError(called && MayHaveBeenTaken(code) ? CODE_UNCONFIRMED : code);
    }
}

void MirelIntegratedBillingForm::OnDirectBillPopupClosed(int value)
{
    if (value != 7004) {
        // Declined: the purchase ends here, and with its helper the engine's
        // one-request-at-a-time mode.
        directBillHelper_.reset();
        return;
    }
    // The helper can be gone while the popup is still open, for example after StopWaiting. There
    // is then nothing to resume.
    if (!directBillHelper_) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "OnPopupClosed", "No direct bill helper");
        return;
    }
    result r = directBillHelper_->Resume();
    // A helper that could not resume will not report, so it is ended here.
    if (IsFailed(r)) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "OnPopupClosed", GetErrorMessage(r));
        directBillHelper_.reset();
        return;
    }
    // Resume may also finish the payment before it returns; progress is shown only if the helper
    // is still waiting for an answer.
    if (directBillHelper_) SetShowProcessing(true);
}
