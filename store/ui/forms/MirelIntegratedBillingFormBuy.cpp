// The purchase screen's action half: Purchase and Cancel, the decision by
// payment method and store, the card and cyber-cash purchases, the forms
// and popups on the way, and the hand-off of a successful purchase.

#include "forms/MirelIntegratedBillingForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlEasybuyPurchase.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Security/Identity/IdentityInfo.h"

using Qel::Base::String;

namespace {

// The FORM_ numbers are given to StackForm and come back as formId in OnUpperFormClosed; the
// POPUP_ numbers make the same round through OpenPopup and OnPopupClosed. Several of them are
// declared again in the helpers' half, so a changed number must be changed in both places.
constexpr int FORM_CARD_CODE = 1027;
constexpr int FORM_PAYMENT_REGISTER = 1025;
constexpr int FORM_REGISTER_WITH_SIGN_IN = 1026;
constexpr int FORM_TERMS = 1035;
constexpr int FORM_CYBER_CASH = 1039;
constexpr int FORM_KOREAN_PHONE_BILL = 1056;
constexpr int FORM_SHETAB_REGISTER = 1059;
constexpr int FORM_PSMS_CODE = 1038;
constexpr int FORM_PREPAID_REGISTER = 1040;
constexpr int FORM_PREPAID_PURCHASE = 1041;
constexpr int FORM_VOUCHER_CHOICE = 1022;
constexpr int FORM_PSMS_TERMS = 1057;
constexpr int FORM_PSMS_INFORMATION = 1058;
constexpr int POPUP_DIRECT_BILL = 2002;
constexpr int POPUP_PSMS = 2010;
constexpr int RETURN_REGISTER_PREPAID = 7018;
constexpr int POPUP_RENTAL = 2014;
constexpr int POPUP_SHETAB = 2020;
// RETURN_CARD, RETURN_CYBER_CASH and RETURN_PREPAID tell the form below which kind of purchase
// succeeded. RETURN_NO_CARD and RETURN_REGISTER_PREPAID travel the other way: they go into an
// error popup as parameter 100040, and OnPopupClosed picks the next step by them.
constexpr int RETURN_CARD = 7038;
constexpr int RETURN_CYBER_CASH = 7006;
constexpr int RETURN_PREPAID = 7008;
constexpr int RETURN_CANCELLED = 7033;
constexpr int RETURN_NO_CARD = 7021;

// Null when there is no CMirelUtil instance, so callers check the result before they use it.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

// Wipes the card code and the two cyber-cash entries (100053, 100054). SendPurchase calls it after
// every send, failed or not, so another try has to collect them from the user again.
void MirelIntegratedBillingForm::ForgetSecrets()
{
    cardCode_ = MIString();
    for (int key : {100058, 100053, 100054}) ViewParam().RemoveParam(key);
}

// Empty for a product that is not a rental and while no term is selected (a negative index). The
// request builders here then leave the rental term out.
MIString MirelIntegratedBillingForm::RentalTermText() const
{
    int term = SelectedTerm();
    return pricing_.rental && term >= 0 ? pricing_.terms[term] : MIString();
}

// Only asks the question. The purchase goes on from OnPopupClosed, when POPUP_RENTAL closes with
// 7028.
MIResult MirelIntegratedBillingForm::OpenRentalPopup()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
    params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_APPLICATION_HAS_AN_EXPIRY_PERIOD_CONTINUE_Q"));
    result r = manager->OpenPopup(POPUP_RENTAL, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

void MirelIntegratedBillingForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    switch (actionId) {
    case ACTION_PURCHASE:
        // A second press while a purchase is out would send a second one. SendPurchase sets the
        // flag, and the handlers of its answer clear it.
        if (requestRunning_) return;
        if (manager != nullptr && !manager->AgentLinkAvailable()) return;
        if (pricing_.rental)
            OpenRentalPopup();
        else
            ProceedToBuy();
        return;
    case ACTION_CANCEL:
        if (manager == nullptr) return;
        // The return value is set before the form is removed, the same order as in HandOver.
        SetReturnValue(RETURN_CANCELLED);
        manager->RemoveForm(false);
        return;
    default: MirelDetailFormBase::HandleButtonAction(actionId); return;
    }
}

// Chooses the path by price first, then by payment method, store and card state. It is entered
// again after the rental popup and after the registration forms, and each time it decides afresh,
// so a card registered in between can lead to another branch.
MIResult MirelIntegratedBillingForm::ProceedToBuy()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    // With nothing to pay the payment method does not matter: even with cyber cash selected, the
    // purchase goes out as an easy-buy request and no details are asked for.
    if (priceToPay_ == 0.0) return SendEasyBuyPurchaseRequest(true);
    switch (selectedMethod_) {
    case MIREL_PAY_DIRECT_BILL: return StartDirectBillPurchase();
    case MIREL_PAY_PREPAID_CARD: return SendCheckPrepaidCardRequest();
    // The braces keep params and the strings local to this case; C++ forbids a jump to a later
    // case label past their initialisation.
    case MIREL_PAY_PSMS: {
        // Outside the Korean store the helper starts at once. In the Korean store the phone-bill
        // form collects the details first, and its closing value 7070 leads to
        // SendKoreanPsmsPurchaseRequest.
        if (!MirelViewUtil::IsKoreanStore()) return SendPsmsPurchaseRequest();
        MirelViewParam params;
        MIString productId, guid, terms;
        MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
        MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
        params.AddParam(100003, productId);
        params.AddParam(100066, guid);
        // The terms are optional: without them the form still opens. The product id and guid above
        // are required.
        if (!IsFailed(ViewParam().GetParam(100089, terms))) params.AddParam(100089, terms);
        return manager->StackForm(FORM_KOREAN_PHONE_BILL, &params);
    }
    case MIREL_PAY_CARD:
        // No card details are needed here. The Ukrainian and Iranian stores still ask for the card
        // code on a form of its own, which comes back with 7020; other stores buy straight away
        // without a code.
        if (!config->GetCreditCardInfoNeeded()) {
            if (MirelViewUtil::IsUkraineStore() || MirelViewUtil::IsIranStore()) return StackPaymentInformationForm();
            return SendEasyBuyPurchaseRequest(true);
        }
        // The Korean store offers no card registration from this screen: the popup only tells the
        // user, and its RETURN_NO_CARD makes OnPopupClosed remove this form.
        if (MirelViewUtil::IsKoreanStore()) {
            MirelViewParam params;
            params.AddParam(100041, 0);
            params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_POP_NO_CREDIT_CARD_INFORMATION_FOUND_NOTI_MSG"));
            params.AddParam(100040, RETURN_NO_CARD);
            return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
        }
        // Answer 7073 opens the Shetab registration form, and 7077 from that form comes back to
        // ProceedToBuy.
        if (MirelViewUtil::IsIranStore()) {
            MirelViewParam params;
            params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
            params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_WOULD_YOU_LIKE_TO_REGISTER_SHETAB_CARD_Q_MEA"));
            return manager->OpenPopup(POPUP_SHETAB, &params);
        }
        {
            MirelViewParam params;
            Qel::Security::Identity::IdentityInfo identity;
            String first, third;
            identity.GetValue(1, first);
            identity.GetValue(3, third);   // as typed: the request encoder escapes it
            params.AddParam(100022, first);
            params.AddParam(100023, third);
            return manager->StackForm(FORM_REGISTER_WITH_SIGN_IN, &params);
        }
    case MIREL_PAY_CYBER_CASH: return StackCyberCashPurchaseForm();
    // A method without a case of its own sends nothing and still counts as success.
    default: return E_SUCCESS;
    }
}

// The form leaves the card code in parameter 100058; OnUpperFormClosed takes it from there on 7020
// and sends the purchase.
MIResult MirelIntegratedBillingForm::StackPaymentInformationForm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    return manager->StackForm(FORM_CARD_CODE);
}

// Opened when the user chooses cyber cash, and again from FillFormError after refusals 5300 and
// 5500. Closing with 7010 sends the purchase; any other value wipes what was entered.
MIResult MirelIntegratedBillingForm::StackCyberCashPurchaseForm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIString info;
    result r = ViewParam().GetParam(100052, info);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    MirelViewParam params;
    params.AddParam(100052, info);
    return manager->StackForm(FORM_CYBER_CASH, &params);
}

// Collects everything before it sends anything: a missing product id, guid or amount, or an
// invalid voucher, ends the step with no request out. It serves card purchases and those with a
// price of zero.
MIResult MirelIntegratedBillingForm::SendEasyBuyPurchaseRequest(bool showProcessing)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String imei = config->GetImei(), productId, guid, sequence, amount;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    // A negative row means no voucher, and the sequence stays empty. A selected voucher that is no
    // longer valid stops the purchase, since going on would buy without the discount the user
    // chose.
    if (selectedVoucher_ >= 0) {
        MirelVoucherValues voucher = VoucherOfRow(selectedVoucher_);
        if (!voucher.valid) {
            MIREL_VIEW_FAILED(E_FAILURE);
            return E_FAILURE;
        }
        sequence = voucher.issuedSeq;
    }
    MIREL_VIEW_TRY(ViewParam().GetParam(100066, guid));
    MIREL_VIEW_TRY(GetPaymentAmountPrice(amount));
    if (amount.IsEmpty()) {
        // Never buy without an amount: the step stops and says so.
        MIREL_LOG("[MirelView][%s]Failed to GetPaymentAmountPrice", "SendEasyBuyPurchaseRequest");
        if (MirelViewManager* manager = MirelViewManager::Existing()) manager->OpenErrorMessageBox(0xFF01, MIString());
        return E_FAILURE;
    }
    CMirelReqXmlEasybuyPurchase request;
    request.SetFunctionId(EMirelXmlFunction_EasybuyPurchase);
    request.SetProductId(productId);
    request.SetCouponIssuedSeq(sequence);
    request.SetImei(imei);
    request.SetGuid(guid);
    request.SetPaymentAmountPrice(amount);
    // A missing code is only logged, not refused: zero-price purchases and stores that do not ask
    // for the code come through here without one.
    if (!cardCode_.IsEmpty())
        request.SetCvc(cardCode_);
    else
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "SendEasyBuyPurchaseRequest", "CVCCodeEditField is not allocated.");
    String imsi = config->GetImsi();
    if (MirelViewUtil::IsIranStore() && !imsi.IsEmpty()) request.SetIPAddress(imsi);
    String term = RentalTermText();
    if (!term.IsEmpty()) request.SetRentalTerm(term);
    return SendPurchase(request, showProcessing);
}

// Common send step of the card and cyber-cash purchases. The running flag and the disabled button
// come before SendRequest, so no second press can slip in; a failed send undoes both. After a
// successful send they stay until FillForm, FillFormError, FillError or the verifier's report
// deals with the outcome.
MIResult MirelIntegratedBillingForm::SendPurchase(CMirelReqXmlBase& request, bool showProcessing)
{
    if (showProcessing) SetShowProcessing(true);
    requestRunning_ = true;
    SetPurchaseEnabled(false);
    result r = SendRequest(EMirelInterface_Xml, &request);
    ForgetSecrets();
    if (IsFailed(r)) {
        requestRunning_ = false;
        if (showProcessing) SetShowProcessing(false);
        UpdateFooter();
        return r;
    }
    // The transaction id lets FillError recognise an error as this purchase's own. The function id
    // tells the verifier what kind of purchase to look for, and NotifyPurchaseVerified which
    // return value to use.
    purchaseTransactionId_ = request.GetTransactionId();
    purchaseFunction_ = request.GetFunctionId();
    return r;
}

// Success means only that the search has started; its result comes later through
// NotifyPurchaseVerified or NotifyPurchaseUnverified. requestRunning_ stays set meanwhile, so
// Purchase is still ignored. On failure the caller, FillError, falls back to showing the error.
MIResult MirelIntegratedBillingForm::VerifyLostPurchase()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    String productId, known;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    ViewParam().GetParam(100018, known);   // the product's order from before, if any
    // The nothrow form of new gives null instead of throwing, which the next line checks. The
    // reset also destroys a verifier left from an earlier search.
    verifier_.reset(new (std::nothrow) CMirelPurchaseVerifier());
    MIREL_VIEW_REQUIRE(verifier_);
    result r = verifier_->Construct(manager->EngInterface(), this);
    if (!IsFailed(r)) r = verifier_->Start(productId, known, purchaseFunction_);
    if (IsFailed(r)) {
        verifier_.reset();
        return r;
    }
    MIREL_LOG("[MirelView] The purchase's answer was lost: looking for its order");
    SetShowProcessing(true);
    return E_SUCCESS;
}

void MirelIntegratedBillingForm::NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase)
{
    SetShowProcessing(false);
    requestRunning_ = false;
    // Found: bought as if its answer had come.
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->SettleUnconfirmedChange(this);
    // The verifier does not say which path the purchase took, so the function id kept by
    // SendPurchase decides: a cyber-cash purchase returns 7006, any other 7038.
    const int value = purchaseFunction_ == EMirelXmlFunction_CyberCashPurchase ? RETURN_CYBER_CASH : RETURN_CARD;
    if (IsFailed(HandOver(purchase, value))) MIREL_LOG("[MirelView] The verified purchase was not handed over");
}

void MirelIntegratedBillingForm::NotifyPurchaseUnverified(int)
{
    // requestRunning_ is left set on purpose of the rule below: with the outcome open, Purchase
    // must not send another order from this screen.
    SetShowProcessing(false);
    // Neither found nor refused: the user is told so, and nothing is sent
    // again; the page below reads the product again when this form goes.
    if (MirelViewManager* manager = MirelViewManager::Existing())
        manager->OpenErrorMessageBox(EMirelLocalError_OutcomeUnknown, MIString());
}

// Ends every wait this screen may have, then shows at most one message. The helpers are all asked
// for their codes before any of them is destroyed, because the code says how far the payment had
// come.
void MirelIntegratedBillingForm::StopWaiting()
{
    EMirelLocalErrorCode told = EMirelLocalError_None;
    // Keeps the first code that is not None, except that OptConfirmFailed replaces whatever was
    // there. If the verifier gives StoppedWaiting and the premium SMS helper then gives
    // OptConfirmFailed, the latter is told, and a StoppedWaiting from a later helper no longer
    // changes it.
    auto take = [&told](EMirelLocalErrorCode code) {
        if (code == EMirelLocalError_OptConfirmFailed || told == EMirelLocalError_None) told = code;
    };
    if (VerifyingPurchase()) {
        verifier_->Stop();
        take(EMirelLocalError_StoppedWaiting);
    }
    verifier_.reset();
    if (psmsHelper_) take(psmsHelper_->StopWaiting());
    if (koreanHelper_) take(koreanHelper_->StopWaiting());
    if (prepaidHelper_) take(prepaidHelper_->StopWaiting());
    if (directBillHelper_) take(directBillHelper_->StopWaiting());
    psmsHelper_.reset();
    koreanHelper_.reset();
    prepaidHelper_.reset();
    directBillHelper_.reset();
    // The screen's own requests: their completions tell the rest.
    MirelDetailFormBase::StopWaiting();
    if (told == EMirelLocalError_None) return;
    // Told as an engine error, so that the box's OK closes the screen.
    CMirelRespErrorBase error(told, 0);
    SetErrorShown(false);
    FillError(&error);
}

// Runs when the cyber-cash form closes with 7010. Unlike the easy-buy request it also needs the
// payment method id and the entered id and password.
MIResult MirelIntegratedBillingForm::SendCyberCashPurchaseRequest()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String imei = config->GetImei(), productId, methodId, cashId, cashPw, guid, amount;
    MirelViewParam& p = ViewParam();
    // Each read runs only if the one before it succeeded, so r holds the first failure. The exits
    // for a failed read and an empty amount wipe the secrets themselves, because SendPurchase,
    // which otherwise does it, is not reached.
    result r = p.GetParam(100003, productId);
    if (!IsFailed(r)) r = p.GetParam(100051, methodId);
    if (!IsFailed(r)) r = p.GetParam(100053, cashId);
    if (!IsFailed(r)) r = p.GetParam(100054, cashPw);
    if (!IsFailed(r)) r = p.GetParam(100066, guid);
    if (IsFailed(r)) {
        ForgetSecrets();
        MIREL_VIEW_FAILED(r);
        return r;
    }
    GetPaymentAmountPrice(amount);
    if (amount.IsEmpty()) {
        ForgetSecrets();
        MIREL_LOG("[MirelView][%s]Failed to GetPaymentAmountPrice", "SendCyberCashPurchaseRequest");
        if (MirelViewManager* manager = MirelViewManager::Existing()) manager->OpenErrorMessageBox(0xFF01, MIString());
        return E_FAILURE;
    }
    CMirelReqXmlCyberCashPurchase request;
    request.SetFunctionId(EMirelXmlFunction_CyberCashPurchase);
    request.SetProductId(productId);
    request.SetImei(imei);
    request.SetGuid(guid);
    request.SetPaymentAmountPrice(amount);
    request.SetPaymentMethodId(methodId);
    request.SetCashId(cashId);
    request.SetCashPw(cashPw);
    String term = RentalTermText();
    if (!term.IsEmpty()) request.SetRentalTerm(term);
    r = SendPurchase(request, true);
    cashPw = String();
    return r;
}

// Writes the order id, product id and download address into the parameters of the form below, then
// closes this one. All checks come first, so a refused or unexpected response leaves both forms as
// they were.
MIResult MirelIntegratedBillingForm::HandOver(CMirelRespXmlBase* response, int value)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetReturnCode() != 0) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    // The form below has to be found while this one is still on the stack, as the search starts
    // from it.
    MirelFormBase* lower = manager->LowerForm(this);
    MIREL_VIEW_REQUIRE(lower);
    // The cast gives null for a response of another class, and the check after it stops the
    // hand-over.
    auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response);
    MIREL_VIEW_REQUIRE(purchase);
    MirelViewParam& params = lower->ViewParam();
    MIREL_VIEW_TRY(params.AddParam(100018, purchase->GetOrderId()));
    MIREL_VIEW_TRY(params.AddParam(100003, purchase->GetProductId()));
    MIREL_VIEW_TRY(params.AddParam(100043, purchase->GetDownloadUri()));
    SetReturnValue(value);
    return manager->RemoveForm(false);
}

// Receives the successful answers. Each purchase answer clears the running flag before HandOver,
// so the flag does not stay set if the hand-over fails.
MIResult MirelIntegratedBillingForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_purchaseCouponList: {
        SetShowRetrieving(false);
        bool discounted = false;
        MIREL_VIEW_TRY(ViewParam().GetParam(100044, discounted));
        // The screen is built from the first voucher list only; a discounted product, or a list
        // that already exists, needs no second build.
        if (discounted || list_ != nullptr) return E_SUCCESS;
        return BuildScreen(response);
    }
    case EMirelXmlFunction_EasybuyPurchase:
        requestRunning_ = false;
        return HandOver(response, RETURN_CARD);
    case EMirelXmlFunction_CyberCashPurchase:
        requestRunning_ = false;
        return HandOver(response, RETURN_CYBER_CASH);
    case EMirelXmlFunction_PrepaidCardPurchase:
        requestRunning_ = false;
        return HandOver(response, RETURN_PREPAID);
    case EMirelXmlFunction_checkPrepaidCard: return FillCheckPrepaidCardForm(response);
    default: return MirelDetailFormBase::FillForm(response);
    }
}

// Handles a refusal by the store. The outcome is known here, so the purchase is over and the
// footer is brought up to date for another try.
MIResult MirelIntegratedBillingForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    const EMirelXmlFunctionId function = response->GetFunctionId();
    if (function == EMirelXmlFunction_EasybuyPurchase || function == EMirelXmlFunction_CyberCashPurchase ||
        function == EMirelXmlFunction_PrepaidCardPurchase) {
        requestRunning_ = false;
        UpdateFooter();
    }
    // SendPurchase has already wiped the id and password, so another try needs the form again. The
    // base class still handles the error afterwards.
    if (function == EMirelXmlFunction_CyberCashPurchase &&
        (response->GetErrorCode() == 5300 || response->GetErrorCode() == 5500))
        StackCyberCashPurchaseForm();
    return MirelDetailFormBase::FillFormError(response);
}

// The transaction id is compared before the verifier is started, so a lost answer to some other
// request, such as the voucher list, never starts a search for an order. If the search cannot
// start, the error is shown in the usual way.
MIResult MirelIntegratedBillingForm::FillError(CMirelRespErrorBase* error)
{
    // A purchase that went out without a whole answer back: verified, not told.
    if (error != nullptr && error->GetTransactionId() == purchaseTransactionId_ &&
        error->GetErrCode() == EMirelLocalError_OutcomeUnknown && !IsFailed(VerifyLostPurchase()))
        return E_SUCCESS;
    if (requestRunning_) {
        requestRunning_ = false;
        UpdateFooter();
    }
    return MirelDetailFormBase::FillError(error);
}

// Each form has its own value for "go on"; with other values the purchase does not continue. The
// steps resumed here are the ones ProceedToBuy or a helper left off at.
void MirelIntegratedBillingForm::OnUpperFormClosed(int formId, int value)
{
    switch (formId) {
    case FORM_PAYMENT_REGISTER:
    case FORM_REGISTER_WITH_SIGN_IN:
    case FORM_TERMS:
        if (value != 7015) return;
        // Same choice as behind the Purchase button, so a rental asks its expiry question before
        // the purchase goes on.
        if (pricing_.rental)
            OpenRentalPopup();
        else
            ProceedToBuy();
        return;
    case FORM_CARD_CODE:
        if (value != 7020) return;
        // The code moves from the parameters into cardCode_, so that only one copy waits for the
        // request; SendPurchase clears that one.
        ViewParam().GetParam(100058, cardCode_);
        ViewParam().RemoveParam(100058);
        SendEasyBuyPurchaseRequest(true);
        return;
    case FORM_CYBER_CASH:
        if (value == 7010)
            SendCyberCashPurchaseRequest();
        else
            ForgetSecrets();
        return;
    case FORM_SHETAB_REGISTER:
        if (value == 7077) ProceedToBuy();
        return;
    case FORM_KOREAN_PHONE_BILL:
        if (value == 7070) SendKoreanPsmsPurchaseRequest();
        return;
    case FORM_PSMS_TERMS:
    case FORM_PSMS_INFORMATION:
    case FORM_PSMS_CODE: {
        // Each stop has its own accepting value: 7072 for the terms, 7071 for the information
        // form, 7017 for the code form. If the code form closes with 7071, for example, that is
        // not acceptance, and dropping the helper ends the payment.
        const int accepted = formId == FORM_PSMS_TERMS ? 7072 : formId == FORM_PSMS_INFORMATION ? 7071 : 7017;
        if (value != accepted || !psmsHelper_) {
            psmsHelper_.reset();
            return;
        }
        // The indicator was taken down while the user was reading; it goes up again before the
        // helper resumes, and the helper's next notification takes it down.
        SetShowProcessing(true);
        result r = formId == FORM_PSMS_TERMS         ? psmsHelper_->ResumeAfterTnc()
                   : formId == FORM_PSMS_INFORMATION ? psmsHelper_->ResumeAfterUserConfirm()
                                                     : psmsHelper_->ResumeAfterRandomKey(randomKey_);
        if (IsFailed(r)) {
            psmsHelper_.reset();
            SetShowProcessing(false);
        }
        return;
    }
    case FORM_PREPAID_REGISTER:
        if (value == 7015) SendCheckPrepaidCardRequest();
        return;
    case FORM_PREPAID_PURCHASE:
    case FORM_VOUCHER_CHOICE:
        // Both forms lead to the same request; what was chosen on them is read from this form's
        // parameters.
        if (value == 7011) SendPrepaidCardPurchaseRequest();
        return;
    default: MirelDetailFormBase::OnUpperFormClosed(formId, value); return;
    }
}

void MirelIntegratedBillingForm::OnPopupClosed(int popupId, int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || Config() == nullptr) return;
    switch (popupId) {
    // The order of the tests matters: the storage case has the same value as the plain default and
    // must come before it, or the form would close and the user's choices would be lost.
    case MIREL_POPUP_ERROR:
        if (value == RETURN_NO_CARD) {
            manager->RemoveForm(false);
        } else if (value == RETURN_REGISTER_PREPAID) {
            StackPrepaidCardRegisterForm();
        } else if (value == MIREL_RETURN_DEFAULT && LastErrorWasStorage()) {
            // Nothing was sent for want of room: the choices stay for a try
            // once there is room.
            UpdateFooter();
        } else if (value == MIREL_RETURN_DEFAULT) {
            manager->RemoveForm(true);
        } else {
            MirelDetailFormBase::OnPopupClosed(popupId, value);
        }
        return;
    case POPUP_RENTAL:
        if (value == 7028) ProceedToBuy();
        return;
    case POPUP_SHETAB:
        if (value == 7073) manager->StackForm(FORM_SHETAB_REGISTER);
        return;
    case POPUP_PSMS:
        // Any other answer leaves the helper waiting.
        if (value == 7024 && psmsHelper_) {
            SetShowProcessing(true);
            if (IsFailed(psmsHelper_->ResumeAfterUserConfirm())) {
                psmsHelper_.reset();
                SetShowProcessing(false);
            }
        }
        return;
    // Kept with the rest of operator billing, since a refusal there must also end the helper.
    case POPUP_DIRECT_BILL: OnDirectBillPopupClosed(value); return;
    default: MirelDetailFormBase::OnPopupClosed(popupId, value); return;
    }
}
