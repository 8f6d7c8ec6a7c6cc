/*
 * Runs one phone-bill purchase as a small state machine. PsmsPurchase stores the input and Next
 * moves the state on: 0 to 1 sends the request, 1 to 2 reports the answer that RequestComplete has
 * copied into purchaseResponse_. An error sets state_ to 3 and fills errorCode_ before Next is
 * called, which then reports without advancing. When the answer is lost, verifier_ takes over and
 * returns through one of the two Notify methods. Construct has to come first, and finished_ keeps
 * Next from acting once the outcome is reported or the user has stopped waiting.
 */
#include "forms/MirelKoreanPsmsHelper.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlMicroPurchase.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlMicroPurchase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

using Qel::Base::String;

MirelKoreanPsmsHelper::~MirelKoreanPsmsHelper()
{
    // Only a helper that got onto the engine's callback list takes itself off, so that the engine
    // can't call into a destroyed object.
    if (engine_ != nullptr && registered_) engine_->ReleaseInterfaceCb(this);
    engine_ = nullptr;
    observer_ = nullptr;
    residentNumber_ = String();
    verificationCode_ = String();
}

MIResult MirelKoreanPsmsHelper::Construct(CMirelEngInterface* engine, IMirelKoreanPsmsHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        MIREL_LOG("[MirelKoreanPSmsHelper]null parameter");
        return E_FAILURE;
    }
    engine_ = engine;
    observer_ = observer;
    result r = engine_->AppendInterfaceCb(this);
    // Records the callback registration alone, so the destructor still unregisters when the
    // verifier's Construct fails on the next line.
    registered_ = !IsFailed(r);
    if (!IsFailed(r)) r = verifier_.Construct(engine_, this);
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult MirelKoreanPsmsHelper::PsmsPurchase(MIString productId, MIString guid, MIString residentNumber,
                                             MIString phoneNumber, bool verified, MIString verificationCode,
                                             MIString carrier, MIString rentalTerm)
{
    if (!registered_) {
        MIREL_LOG("[MirelKoreanPSmsHelper]not constructed");
        return E_INVALID_STATE;
    }
    productId_ = productId;
    guid_ = guid;
    residentNumber_ = residentNumber;
    phoneNumber_ = phoneNumber;
    verified_ = verified;
    verificationCode_ = verificationCode;
    carrier_ = carrier;
    rentalTerm_ = rentalTerm;
    // Next adds one to this state, so READY makes it start with the purchase request. finished_ is
    // not reset here: one helper serves one purchase.
    state_ = KOREAN_PSMS_STATE_READY;
    // A request that can't be sent still gives E_SUCCESS, because Next reports it to the observer,
    // possibly before this call returns. Only the local r is used afterwards, as the observer may
    // have deleted the helper.
    result r = Next();
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

void MirelKoreanPsmsHelper::ReportFinal(EMirelKoreanPsmsHelperState state, CMirelRespBase* response)
{
    // Both members are set before the observer is called and nothing is touched after it, since
    // the helper may be deleted inside the call. If the observer calls back in instead, Next
    // already sees a finished helper.
    state_ = state;
    finished_ = true;
    observer_->NotifyKoreanPsmsHelperStatus(state, response);
}

MIResult MirelKoreanPsmsHelper::Next()
{
    if (finished_) {
        MIREL_LOG("[MirelKoreanPSmsHelper]Nested Next call()");
        return E_SUCCESS;
    }
    MIREL_LOG("[MirelKoreanPSmsHelper]NEXT.. current state = 0x%x", static_cast<unsigned>(state_));
    // READY (0) becomes PURCHASING (1), and PURCHASING becomes COMPLETED (2). ERROR is held, so a
    // caller can set it and use Next just to report.
    if (state_ != KOREAN_PSMS_STATE_ERROR) state_ = static_cast<EMirelKoreanPsmsHelperState>(state_ + 1);
    result r = E_FAILURE;
    if (state_ == KOREAN_PSMS_STATE_PURCHASING) {
        r = SendMicroPurchase();
    } else if (state_ == KOREAN_PSMS_STATE_COMPLETED) {
        r = Finalize();
        if (!IsFailed(r)) return E_SUCCESS;  // reported: the helper may be gone
    } else {
        // A held ERROR passes through here as well. r is still E_FAILURE, so the block below makes
        // the report.
        MIREL_LOG("[MirelKoreanPSmsHelper]Unrecognized state %d", static_cast<int>(state_));
    }
    if (IsFailed(r) || state_ == KOREAN_PSMS_STATE_ERROR) {
        MIREL_LOG("[MirelKoreanPSmsHelper]Next Failed current state = %d, error = %s", static_cast<int>(state_),
                  GetErrorMessage(r));
        // errorCode_ still has its initial -1 when the request could not be sent, as no response
        // has set it.
        CMirelRespErrorBase error(static_cast<EMirelLocalErrorCode>(errorCode_), transactionId_);
        MIREL_LOG("[MirelKoreanPSmsHelper]In Next error passing");
        ReportFinal(KOREAN_PSMS_STATE_ERROR, &error);
        return E_SUCCESS;
    }
    return r;
}

MIResult MirelKoreanPsmsHelper::SendMicroPurchase()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    String mcc, mnc, imei, carrier, kind;
    if (config != nullptr) {
        mcc = config->GetMcc();
        mnc = config->GetMnc();
        imei = config->GetImei();
    }
    // The kind goes out as both UsimCD and TypeCD. With verified_ false and the operator name KT,
    // the request has carrier KT, kind U and no Otp; with verified_ true it has the caller's
    // carrier, kind K and the code.
    if (verified_) {
        carrier = carrier_;
        kind = String("K");
    } else {
        carrier = config ? config->GetOperatorName() : String();
        kind = String("U");
    }
    CMirelReqXmlMicroPurchase request;
    // Stored before sending, because RequestComplete accepts only a response with this id and
    // StopWaiting cancels by it. StopWaiting takes 0 to mean that nothing went out.
    transactionId_ = util ? util->GenerateUniqueTransactionId() : 0;
    request.SetTransactionId(transactionId_);
    request.SetFunctionId(EMirelXmlFunction_MicroPurchase);
    String agree("01");
    request.SetProductId(productId_);
    request.SetImei(imei);
    request.SetGuid(guid_);
    request.SetMcc(mcc);
    request.SetMnc(mnc);
    request.SetAuthNID(residentNumber_);
    request.SetAuthPNum(phoneNumber_);
    request.SetUsimCD(kind);
    request.SetAgreeCD(agree);
    request.SetCarrier(carrier);
    request.SetTypeCD(kind);
    request.SetUdid(imei);
    request.SetRentalTerm(rentalTerm_);
    if (verified_) request.SetOtp(verificationCode_);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    // The resident number and the code go no further than this request.
    residentNumber_ = String();
    verificationCode_ = String();
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult MirelKoreanPsmsHelper::CheckRespXml(CMirelRespXmlBase* response)
{
    if (response == nullptr) {
        state_ = KOREAN_PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_HttpFailed;
        return E_FAILURE;
    }
    // The error code wins over the return code: 7 and 5 give errorCode_ 7, while 0 and 5 give 5.
    if (response->GetErrorCode() != 0 || response->GetReturnCode() != 0) {
        state_ = KOREAN_PSMS_STATE_ERROR;
        errorCode_ = response->GetErrorCode() != 0 ? response->GetErrorCode() : static_cast<int>(response->GetReturnCode());
        return E_FAILURE;
    }
    return E_SUCCESS;
}

MIResult MirelKoreanPsmsHelper::Finalize()
{
    // Only a null answer fails here and sends Next on to its error report. An answer with a server
    // error is still reported as COMPLETED, and ReportFinal overwrites the ERROR that CheckRespXml
    // has set, so the observer has to read the codes in the response itself.
    if (IsFailed(CheckRespXml(purchaseResponse_.get()))) {
        if (!purchaseResponse_) return E_FAILURE;
        MIREL_LOG("[MirelKoreanPSmsHelper]PsmsConfirm returned error");
    }
    ReportFinal(KOREAN_PSMS_STATE_COMPLETED, purchaseResponse_.get());
    return E_SUCCESS;
}

void MirelKoreanPsmsHelper::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) {
        MIREL_LOG("[MirelKoreanPsmsHelper]Complete param is null");
        return;
    }
    MIREL_LOG("[MIRELKoreanPsmsHelper]Request completed type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(response->GetTransactionId()));
    // While the verifier runs, even a response with the right id is dropped, so a late answer
    // can't end the purchase a second time beside it.
    if (response->GetTransactionId() != transactionId_ || finished_ || verifier_.Running()) {
        MIREL_LOG("[MirelKoreanPsmsHelper]PSMS Helper transaction ID mismatched! evt_tId = 0x%x, helper_tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()), static_cast<unsigned>(transactionId_));
        return;
    }
    if (type == EMirelInterface_Xml) {
        auto* answer = dynamic_cast<CMirelRespXmlMicroPurchase*>(response);
        if (answer == nullptr) return;
        // A copy is kept, so the report does not depend on how long the engine's object lives.
        purchaseResponse_.reset(new CMirelRespXmlMicroPurchase(*answer));
        Next();
        return;
    }
    auto* error = dynamic_cast<CMirelRespErrorBase*>(response);
    if (type != EMirelInterface_Error || error == nullptr) return;
    MIREL_LOG("[MirelKoreanPsmsHelper]Interface Error");
    const EMirelLocalErrorCode code = error->GetErrCode();
    // state_ stays PURCHASING while the verifier works. If the verifier can't start, the lost
    // answer is reported like any other error.
    if (IsLostAnswer(code) &&
        !IsFailed(verifier_.Start(productId_, knownOrderId_, EMirelXmlFunction_MicroPurchase))) {
        // The purchase may have been charged: the order decides what to say.
        MIREL_LOG("[MirelKoreanPsmsHelper]Answer lost (0x%x); verifying the purchase", static_cast<unsigned>(code));
        return;
    }
    state_ = KOREAN_PSMS_STATE_ERROR;
    errorCode_ = static_cast<int>(code);
    Next();
}

EMirelLocalErrorCode MirelKoreanPsmsHelper::StopWaiting()
{
    if (finished_) return EMirelLocalError_None;
    // Set before the calls below, so a response that arrives during or after them is dropped by
    // RequestComplete.
    finished_ = true;
    verifier_.Stop();
    if (transactionId_ == 0) return EMirelLocalError_None;
    engine_->CancelRequest(transactionId_);
    return EMirelLocalError_OptConfirmFailed;
}

void MirelKoreanPsmsHelper::NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase)
{
    // Rebuilds the lost answer from the order that was found, so the observer gets the same
    // response type as after a direct answer. The report is made here and not through Next, and it
    // carries the transaction id of the verifier's response.
    purchaseResponse_.reset(new CMirelRespXmlMicroPurchase());
    purchaseResponse_->SetTransactionId(purchase->GetTransactionId());
    purchaseResponse_->SetFunctionId(EMirelXmlFunction_MicroPurchase);
    purchaseResponse_->SetProductId(purchase->GetProductId());
    purchaseResponse_->SetOrderId(purchase->GetOrderId());
    purchaseResponse_->SetDownloadUri(purchase->GetDownloadUri());
    purchaseResponse_->SetProductName(purchase->GetProductName());
    ReportFinal(KOREAN_PSMS_STATE_COMPLETED, purchaseResponse_.get());
}

void MirelKoreanPsmsHelper::NotifyPurchaseUnverified(int)
{
    // Neither charged for sure nor failed: never offered as a plain retry.
    state_ = KOREAN_PSMS_STATE_ERROR;
    errorCode_ = EMirelLocalError_OptConfirmFailed;
    Next();
}
