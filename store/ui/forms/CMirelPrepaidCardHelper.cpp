#include "forms/CMirelPrepaidCardHelper.h"

#include <vector>

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlEasybuyPurchase.h"
#include "protocol/CMirelReqXmlRegisterPrepaidCard.h"
#include "response/CMirelRespXmlCheckPrepaidCard.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlRegisterPrepaidCard.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"
#include "util/MirelViewUtil.h"

#include "Qel/Base/Runtime/Timer.h"

using Qel::Base::String;

namespace {

String Imei()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    return config ? config->GetImei() : String();
}

}  // namespace

CMirelPrepaidCardHelper::CMirelPrepaidCardHelper() : timer_(new Qel::Base::Runtime::Timer()) {}

CMirelPrepaidCardHelper::~CMirelPrepaidCardHelper()
{
    if (engine_ != nullptr && registered_) engine_->ReleaseInterfaceCb(this);
    engine_ = nullptr;
    observer_ = nullptr;
    if (timer_ && timerReady_) timer_->Cancel();
    timer_.reset();
    cardPassword_ = String();
}

MIResult CMirelPrepaidCardHelper::Construct(CMirelEngInterface* engine, IMirelPrepaidCardHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        MIREL_LOG("[MirelPrepaidCardHelper]null parameter");
        return E_FAILURE;
    }
    engine_ = engine;
    observer_ = observer;
    result r = timer_->Construct(*this);
    if (!IsFailed(r)) {
        timerReady_ = true;
        r = engine_->AppendInterfaceCb(this);
        registered_ = !IsFailed(r);
    }
    if (!IsFailed(r)) r = verifier_.Construct(engine_, this);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
        return r;
    }
    constructed_ = true;
    return E_SUCCESS;
}

MIResult CMirelPrepaidCardHelper::RegisterPrepaidCard(MIString& cardCorpSeq, MIString& cardNumber,
                                                      MIString& cardPassword, MIString& cardValue)
{
    if (!constructed_) {
        MIREL_LOG("[MirelPrepaidCardHelper]not constructed");
        return E_INVALID_STATE;
    }
    cardCorpSeq_ = cardCorpSeq;
    cardNumber_ = cardNumber;
    cardPassword_ = cardPassword;
    cardValue_ = cardValue;
    SendRegister();
    return E_SUCCESS;
}

MIResult CMirelPrepaidCardHelper::PrepaidCardPurchase(MIString& productId, MIString& guid,
                                                      MIString& paymentAmountPrice, MIString& paymentMethodId,
                                                      MIString& couponIssuedSeq, MIString& rentalTerm)
{
    if (!constructed_) {
        MIREL_LOG("[MirelPrepaidCardHelper]not constructed");
        return E_INVALID_STATE;
    }
    productId_ = productId;
    guid_ = guid;
    paymentAmountPrice_ = paymentAmountPrice;
    paymentMethodId_ = paymentMethodId;
    couponIssuedSeq_ = couponIssuedSeq;
    rentalTerm_ = rentalTerm;
    SendPurchase();
    return E_SUCCESS;
}

bool CMirelPrepaidCardHelper::IsHelperTid(int id) const
{
    return id != 0 && (id == purchaseTransactionId_ || id == registerTransactionId_ || id == checkTransactionId_ ||
                       verifier_.IsVerifierTid(id));
}

void CMirelPrepaidCardHelper::Report(EMirelPrepaidCardHelperState state, CMirelRespBase* response)
{
    if (reported_) return;
    reported_ = true;
    if (timerReady_) timer_->Cancel();
    observer_->NotifyPrepaidCardHelperStatus(state, response);
}

void CMirelPrepaidCardHelper::ReportError(int transactionId, EMirelLocalErrorCode code)
{
    CMirelRespErrorBase error(code, transactionId);
    Report(PREPAID_CARD_STATE_ERROR, &error);
}

MIResult CMirelPrepaidCardHelper::Send(CMirelReqXmlBase& request, int& idField, EMirelPrepaidCardHelperState next)
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    idField = util ? util->GenerateUniqueTransactionId() : 0;
    request.SetTransactionId(idField);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelPrepaidHelper]Fail to send xml request");
        ReportError(idField, EMirelLocalError_SendFailed);
        return r;
    }
    state_ = next;
    return E_SUCCESS;
}

MIResult CMirelPrepaidCardHelper::SendRegister()
{
    CMirelReqXmlRegisterPrepaidCard request;
    request.SetFunctionId(EMirelXmlFunction_registerPrepaidCard);
    request.SetCardCorpSEQ(cardCorpSeq_);
    request.SetCardValue(cardValue_);
    request.SetCardNumber(cardNumber_);
    request.SetCardPassword(cardPassword_);
    // The password lives no longer than the request that carries it.
    cardPassword_ = String();
    return Send(request, registerTransactionId_, PREPAID_CARD_STATE_REGISTERING);
}

MIResult CMirelPrepaidCardHelper::SendBalanceCheck()
{
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_checkPrepaidCard);
    request.SetSecureConnection(true);
    result r = Send(request, checkTransactionId_, PREPAID_CARD_STATE_BALANCE_CHECK);
    if (!IsFailed(r)) ++checkRequestCount_;
    return r;
}

MIResult CMirelPrepaidCardHelper::SendPurchase()
{
    CMirelReqXmlPrepaidCardPurchase request;
    request.SetFunctionId(EMirelXmlFunction_PrepaidCardPurchase);
    String imei = Imei();
    request.SetProductId(productId_);
    request.SetGuid(guid_);
    request.SetImei(imei);
    request.SetPaymentAmountPrice(paymentAmountPrice_);
    request.SetPaymentMethodId(paymentMethodId_);
    if (MirelViewUtil::IsChineseStore()) request.SetCouponIssuedSeq(couponIssuedSeq_);
    request.SetRentalTerm(rentalTerm_);
    return Send(request, purchaseTransactionId_, PREPAID_CARD_STATE_PURCHASING);
}

bool CMirelPrepaidCardHelper::Wait()
{
    if (!timerReady_) return false;
    timer_->Cancel();
    result r = timer_->Start(VERIFY_WAIT_MS);
    if (IsFailed(r)) MIREL_LOG("[MirelPrepaidCardHelper]Start timer failed reason = %s", GetErrorMessage(r));
    return !IsFailed(r);
}

void CMirelPrepaidCardHelper::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) {
        MIREL_LOG("[MirelPrepaidCardHelper]Complete param is null");
        return;
    }
    MIREL_LOG("[MirelPrepaidCardHelper]Request completed type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(response->GetTransactionId()));
    if (!IsHelperTid(response->GetTransactionId()) || reported_) {
        MIREL_LOG("[MirelPrepaidCardHelper]Transaction Id is not Mine, tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()));
        return;
    }
    if (type == EMirelInterface_Error) {
        MIREL_LOG("[MirelPrepaidCardHelper]Interface Error");
        HandleErrorXml(dynamic_cast<CMirelRespErrorBase*>(response));
        return;
    }
    if (type != EMirelInterface_Xml) {
        MIREL_LOG("[MirelPrepaidCardHelper]Ignore complete!");
        return;
    }
    const int id = response->GetTransactionId();
    if (auto* answer = dynamic_cast<CMirelRespXmlRegisterPrepaidCard*>(response); answer && id == registerTransactionId_) {
        registerResponse_.reset(new CMirelRespXmlRegisterPrepaidCard(*answer));
        bool ok = answer->GetReturnCode() == 0 && answer->GetErrorCode() == 0;
        MIREL_LOG("%s", ok ? "[MirelPrepaidCardHelper]Register successed" : "[MirelPrepaidCardHelper]Register failed");
        Report(PREPAID_CARD_STATE_REGISTER_COMPLETED, registerResponse_.get());
    } else if (auto* answer = dynamic_cast<CMirelRespXmlPurchase*>(response); answer && id == purchaseTransactionId_) {
        purchaseResponse_.reset(new CMirelRespXmlPurchase(*answer));
        bool ok = answer->GetReturnCode() == 0 && answer->GetErrorCode() == 0;
        MIREL_LOG("%s", ok ? "[MirelPrepaidCardHelper]Purchase successed" : "[MirelPrepaidCardHelper]Purchase failed");
        Report(PREPAID_CARD_STATE_PURCHASE_COMPLETED, purchaseResponse_.get());
    } else if (auto* answer = dynamic_cast<CMirelRespXmlCheckPrepaidCard*>(response); answer && id == checkTransactionId_) {
        checkResponse_.reset(new CMirelRespXmlCheckPrepaidCard(*answer));
        HandleCheckPrepaidCardResult();
    }
}

MIResult CMirelPrepaidCardHelper::HandleErrorXml(CMirelRespErrorBase* error)
{
    if (error == nullptr) {
        MIREL_LOG("[MirelPrepaidCardHelper]Xml request error occured");
        return E_FAILURE;
    }
    const int id = error->GetTransactionId();
    const EMirelLocalErrorCode code = error->GetErrCode();
    const bool lost = IsLostAnswer(code);
    if (id == purchaseTransactionId_ || id == registerTransactionId_) {
        if (!lost) {
            Report(PREPAID_CARD_STATE_ERROR, error);
            return E_SUCCESS;
        }
        // The operation may have reached the server: verify before telling.
        const bool purchase = id == purchaseTransactionId_;
        MIREL_LOG("[MirelPrepaidCardHelper]Error(0x%x) occured in %s, stat timer.", static_cast<unsigned>(code),
                  purchase ? "purchasing" : "registering");
        bool waiting = purchase ? !IsFailed(verifier_.Start(productId_, knownOrderId_,
                                                            EMirelXmlFunction_PrepaidCardPurchase))
                                : Wait();
        if (waiting && purchase) state_ = PREPAID_CARD_STATE_DETAIL_POLLING;
        if (!waiting) ReportError(id, EMirelLocalError_Aborted);
        return E_SUCCESS;
    }
    if (verifier_.IsVerifierTid(id)) return E_SUCCESS;  // the verifier reports
    if (id == checkTransactionId_) {
        ReportError(id, EMirelLocalError_Aborted);
        return E_SUCCESS;
    }
    MIREL_LOG("[MirelPrepaidCardhelper]No error handler!");
    return E_FAILURE;
}

void CMirelPrepaidCardHelper::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    MIREL_LOG("[MirelPrepaidCardHelper]Timer expired state = 0x%x", static_cast<unsigned>(state_));
    if (reported_) return;
    if (state_ == PREPAID_CARD_STATE_REGISTERING || state_ == PREPAID_CARD_STATE_BALANCE_CHECK) SendBalanceCheck();
}

bool CMirelPrepaidCardHelper::BalanceInfoHasCard() const
{
    if (!checkResponse_ || cardNumber_.IsEmpty()) return false;
    // Entries "number@balance"; the number is compared whole, never as a
    // part of another number.
    std::vector<String> entries;
    MirelViewUtil::GetPrepardCardInfoFromString(checkResponse_->GetBalanceInfo(), entries);
    for (const String& entry : entries) {
        int at = -1;
        String number = entry;
        if (!IsFailed(entry.IndexOf(u'@', 0, at)) && at >= 0) entry.SubString(0, at, number);
        number.Trim();
        if (number.Equals(cardNumber_, true)) return true;
    }
    return false;
}

void CMirelPrepaidCardHelper::HandleCheckPrepaidCardResult()
{
    if (BalanceInfoHasCard()) {
        MIREL_LOG("[MirelPrepaidCardHelper]CheckPPCard has number");
        CMirelRespXmlRegisterPrepaidCard built;
        built.SetFunctionId(EMirelXmlFunction_registerPrepaidCard);
        built.SetTransactionId(checkResponse_->GetTransactionId());
        built.SetBalance(cardValue_);
        built.SetErrorCode(checkResponse_->GetErrorCode());
        built.SetReturnCode(checkResponse_->GetReturnCode());
        Report(PREPAID_CARD_STATE_REGISTER_COMPLETED, &built);
        return;
    }
    if (checkRequestCount_ < MAX_BALANCE_CHECKS && Wait()) {
        MIREL_LOG("[MirelPrepaidCardHelper]retry checkPPC, count = %d", checkRequestCount_);
        return;
    }
    ReportError(0, EMirelLocalError_Aborted);
}

EMirelLocalErrorCode CMirelPrepaidCardHelper::StopWaiting()
{
    if (reported_) return EMirelLocalError_None;
    reported_ = true;
    if (timerReady_) timer_->Cancel();
    verifier_.Stop();
    for (int id : {purchaseTransactionId_, registerTransactionId_, checkTransactionId_})
        if (id != 0) engine_->CancelRequest(id);
    if (purchaseTransactionId_ != 0) return EMirelLocalError_OptConfirmFailed;
    return registerTransactionId_ != 0 ? EMirelLocalError_StoppedWaiting : EMirelLocalError_None;
}

void CMirelPrepaidCardHelper::NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase)
{
    Report(PREPAID_CARD_STATE_PURCHASE_COMPLETED, purchase);
}

void CMirelPrepaidCardHelper::NotifyPurchaseUnverified(int transactionId)
{
    ReportError(transactionId, EMirelLocalError_Aborted);
}
