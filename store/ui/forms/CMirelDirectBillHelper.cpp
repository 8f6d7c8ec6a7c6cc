#include "forms/CMirelDirectBillHelper.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlConfirmOptBillingPurchase.h"
#include "protocol/CMirelReqXmlInitiateOptBillingPurchase.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlInitiateOptBillingPurchase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Runtime/Timer.h"

using Qel::Base::String;

namespace {

int NewTransactionId()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->GenerateUniqueTransactionId() : 0;
}

}  // namespace

CMirelDirectBillHelper::CMirelDirectBillHelper()
    : timer_(new Qel::Base::Runtime::Timer()), connection_(new CMirelDirectBillNetConnection())
{
}

CMirelDirectBillHelper::~CMirelDirectBillHelper()
{
    if (engine_ != nullptr) {
        if (singleMode_) {
            engine_->EnableSingleTransactionMode(false);
            MIREL_LOG("[MirelDirectBillHelper]single mode is OFF");
        }
        if (registered_) engine_->ReleaseInterfaceCb(this);
    }
    engine_ = nullptr;
    observer_ = nullptr;
    if (timerReady_) timer_->Cancel();
    timer_.reset();
    connection_.reset();
}

MIResult CMirelDirectBillHelper::Construct(CMirelEngInterface* engine, IMirelDirectBillHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        MIREL_LOG("[MirelDirectBillHelper]null parameter");
        return E_FAILURE;
    }
    engine_ = engine;
    observer_ = observer;
    result r = timer_->Construct(*this);
    if (!IsFailed(r)) {
        timerReady_ = true;
        r = engine_->AppendInterfaceCb(this);
    }
    if (!IsFailed(r)) {
        registered_ = true;
        engine_->EnableSingleTransactionMode(true);
        singleMode_ = true;
        MIREL_LOG("[MirelDirectBillHelper]WARN! single mode is ON");
        r = connection_->Construct(this);
    }
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelDirectBillHelper::DirectBillPurchase(MIString& productId, MIString& guid, MIString& paymentAmountPrice,
                                                    MIString& paymentExtra, MIString& rentalTerm)
{
    if (!registered_) {
        MIREL_LOG("[MirelDirectBillHelper]not constructed");
        return E_INVALID_STATE;
    }
    productId_ = productId;
    guid_ = guid;
    paymentAmountPrice_ = paymentAmountPrice;
    paymentExtra_ = paymentExtra;
    rentalTerm_ = rentalTerm;
    return SendInitDirectBillRequest();
}

EMirelLocalErrorCode CMirelDirectBillHelper::StopWaiting()
{
    if (finished_) return EMirelLocalError_None;
    finished_ = true;
    if (timerReady_) timer_->Cancel();
    for (int id : {initTransactionId_, confirmTransactionId_})
        if (id != 0 && engine_ != nullptr) engine_->CancelRequest(id);
    if (operatorCalled_) return EMirelLocalError_OptConfirmFailed;
    return initTransactionId_ != 0 ? EMirelLocalError_StoppedWaiting : EMirelLocalError_None;
}

bool CMirelDirectBillHelper::IsHelperTid(int id) const
{
    return id != 0 && (id == initTransactionId_ || id == confirmTransactionId_);
}

void CMirelDirectBillHelper::Report(EMirelDirectBillHelperState state, CMirelRespBase* response)
{
    if (finished_) return;
    if (state != DIRECT_BILL_STATE_WAIT_USER) {
        finished_ = true;
        if (timerReady_) timer_->Cancel();
    }
    observer_->NotifyDirectBillHelperStatus(state, response);
}

void CMirelDirectBillHelper::ReportError(int transactionId, EMirelLocalErrorCode code)
{
    CMirelRespErrorBase error(code, transactionId);
    Report(DIRECT_BILL_STATE_ERROR, &error);
}

MIResult CMirelDirectBillHelper::SendInitDirectBillRequest()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    if (config == nullptr) {
        MIREL_LOG("[MirelDirectBillHelper]No Config");
        return E_FAILURE;
    }
    String imei = config->GetImei(), imsi = config->GetImsi(), msisdn = config->GetMsisdn();
    String mcc = config->GetMcc(), mnc = config->GetMnc();
    CMirelReqXmlInitiateOptBillingPurchase request;
    initTransactionId_ = NewTransactionId();
    request.SetTransactionId(initTransactionId_);
    request.SetFunctionId(EMirelXmlFunction_InitiateOptBillingPurchase);
    request.SetProductId(productId_);
    request.SetImei(imei);
    request.SetGuid(guid_);
    request.SetMcc(mcc);
    request.SetMnc(mnc);
    request.SetMsisdn(msisdn);
    request.SetImsi(imsi);
    request.SetRentalTerm(rentalTerm_);
    if (IsFailed(engine_->SendRequest(EMirelInterface_Xml, &request))) {
        MIREL_LOG("[MirelDirectBillHelper]Fail to send xml request");
        ReportError(initTransactionId_, EMirelLocalError_SendFailed);
    }
    return E_SUCCESS;
}

MIResult CMirelDirectBillHelper::Resume()
{
    if (productId_.IsEmpty() || !initResponse_ || initResponse_->GetOptUrl().IsEmpty() ||
        state_ != DIRECT_BILL_STATE_WAIT_USER || finished_) {
        MIREL_LOG("[MirelDirectBillHelper]Can't resume");
        return E_FAILURE;
    }
    String url = initResponse_->GetOptUrl(), apn = initResponse_->GetApnName();
    result r;
    if (apn.IsEmpty()) {
        r = connection_->StartPurchase(url);
    } else {
        MIREL_LOG("[MirelDirectBillHelper]APN name = %s", apn.ToUtf8().c_str());
        r = connection_->StartPurchase(url, apn);
    }
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillHelper]Fail to start connection");
        ReportError(initTransactionId_, EMirelLocalError_OptConnectFailed);
        return r;
    }
    operatorCalled_ = true;
    MIREL_LOG("[MirelDirectBillHelper]Success to resume purchasing");
    return E_SUCCESS;
}

void CMirelDirectBillHelper::NotifyDirectBillConnectionResult(bool succeeded)
{
    MIREL_LOG("[MirelDirectBillHelper]DirectBill connection result = %d", succeeded ? 1 : 0);
    // Whatever the operator page answered, the store server knows whether
    // the operator took the payment.
    SendConfirmDirectBillRequest();
}

MIResult CMirelDirectBillHelper::SendConfirmDirectBillRequest()
{
    CMirelReqXmlConfirmOptBillingPurchase request;
    confirmTransactionId_ = NewTransactionId();
    request.SetTransactionId(confirmTransactionId_);
    request.SetFunctionId(EMirelXmlFunction_ConfirmOptBillingPurchase);
    request.SetSecureConnection(true);
    request.SetOrderId(initResponse_ ? initResponse_->GetOrderId() : String());
    request.SetPaymentId(initResponse_ ? initResponse_->GetPaymentId() : String());
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillHelper]Fail to send xml request");
        ReportError(confirmTransactionId_, EMirelLocalError_SendFailed);
    }
    return r;
}

void CMirelDirectBillHelper::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) {
        MIREL_LOG("[MirelDirectBillHelper]Complete param is null");
        return;
    }
    if (!IsHelperTid(response->GetTransactionId()) || finished_) {
        MIREL_LOG("[MirelDirectBillHelper]Transaction Id is not Mine, tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()));
        return;
    }
    if (type == EMirelInterface_Error) {
        MIREL_LOG("[MirelDirectBillHelper]Interface Error");
        HandleErrorXml(dynamic_cast<CMirelRespErrorBase*>(response));
        return;
    }
    if (type != EMirelInterface_Xml) {
        MIREL_LOG("[MirelDirectBillHelper]Ignore complete!");
        return;
    }
    const int id = response->GetTransactionId();
    if (auto* init = dynamic_cast<CMirelRespXmlInitiateOptBillingPurchase*>(response); init && id == initTransactionId_) {
        initResponse_.reset(new CMirelRespXmlInitiateOptBillingPurchase(*init));
        HandleInitDirectBillResult();
    } else if (auto* confirm = dynamic_cast<CMirelRespXmlConfirmOptBillingPurchase*>(response);
               confirm && id == confirmTransactionId_) {
        confirmResponse_.reset(new CMirelRespXmlConfirmOptBillingPurchase(*confirm));
        HandleConfirmDirectBillResult();
    }
}

MIResult CMirelDirectBillHelper::HandleErrorXml(CMirelRespErrorBase* error)
{
    if (error == nullptr) {
        MIREL_LOG("[MirelDirectBillHelper]Xml request error occured");
        return E_FAILURE;
    }
    const EMirelLocalErrorCode code = error->GetErrCode();
    const bool lost = IsLostAnswer(code);
    // A confirmation that did not get through is asked again.
    if (lost && error->GetTransactionId() == confirmTransactionId_ && RetryConfirm()) return E_SUCCESS;
    CMirelRespErrorBase copy(*error);
    Report(DIRECT_BILL_STATE_ERROR, &copy);
    return E_SUCCESS;
}

void CMirelDirectBillHelper::HandleInitDirectBillResult()
{
    if (!initResponse_->GetOptUrl().IsEmpty() && initResponse_->GetErrorCode() == 0 &&
        initResponse_->GetReturnCode() == 0) {
        MIREL_LOG("[MirelDirectBillHelper]Billing address received");
        state_ = DIRECT_BILL_STATE_WAIT_USER;
        Report(DIRECT_BILL_STATE_WAIT_USER, initResponse_.get());
        return;
    }
    if (initResponse_->GetErrorCode() > 0) {
        Report(DIRECT_BILL_STATE_COMPLETED, initResponse_.get());
        return;
    }
    MIREL_LOG("[MirelDirectBillHelper]Fail to Continue state");
    ReportError(initTransactionId_, EMirelLocalError_OptInitiateFailed);
}

bool CMirelDirectBillHelper::RetryConfirm()
{
    if (!initResponse_ || initResponse_->GetRetryCount() <= retryCount_) {
        MIREL_LOG("[MirelDirectBillHelper] MAX retry count exceeded!");
        return false;
    }
    if (!timerReady_) {
        MIREL_LOG("[MirelDirectBillHelper] No Timer");
        return false;
    }
    MIREL_LOG("[MirelDirectBillHelper] Pending retry. (Max Count = %d)", initResponse_->GetRetryCount());
    timer_->Cancel();
    state_ = DIRECT_BILL_STATE_PENDING;
    return !IsFailed(timer_->Start(RETRY_WAIT_MS));
}

void CMirelDirectBillHelper::HandleConfirmDirectBillResult()
{
    if (confirmResponse_->GetSuccessYn() && confirmResponse_->GetErrorCode() == 0 &&
        confirmResponse_->GetReturnCode() == 0) {
        MIREL_LOG("[MirelDirectBillHelper] Success to purchase");
        Report(DIRECT_BILL_STATE_COMPLETED, confirmResponse_.get());
        return;
    }
    if (confirmResponse_->GetErrorCode() > 0) {
        Report(DIRECT_BILL_STATE_COMPLETED, confirmResponse_.get());
        return;
    }
    if (RetryConfirm()) return;
    MIREL_LOG("[MirelDirectBillHelper]Fail to Continue state");
    ReportError(confirmTransactionId_, EMirelLocalError_OptConfirmFailed);
}

void CMirelDirectBillHelper::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    MIREL_LOG("[MirelDirectBillHelper]Timer expired state = 0x%x", static_cast<unsigned>(state_));
    if (finished_) return;
    if (state_ != DIRECT_BILL_STATE_PENDING) {
        MIREL_LOG("[MirelDirectBillHelper]Invalid state");
        ReportError(initTransactionId_, EMirelLocalError_SendFailed);
        return;
    }
    ++retryCount_;
    MIREL_LOG("[MirelDirectBillHelper] Retry count = %d", retryCount_);
    SendConfirmDirectBillRequest();
}
