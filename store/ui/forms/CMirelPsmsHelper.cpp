#include "forms/CMirelPsmsHelper.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlConfirmSMSPurchase.h"
#include "protocol/CMirelReqXmlInitiatePSMSPurchaseNS.h"
#include "protocol/CMirelReqXmlMoDeliveryResult.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlInitiatePSMSPurchaseNS.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Messaging/RecipientList.h"
#include "Qel/Messaging/SmsManager.h"
#include "Qel/Messaging/SmsMessage.h"

using Qel::Base::String;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

void SplitInto(const String& text, std::vector<String>& out)
{
    Qel::Base::Utility::StringTokenizer tokens(text, String(";"));
    String token;
    while (tokens.HasMoreTokens() && !IsFailed(tokens.GetNextToken(token))) out.push_back(token);
}

int NewTransactionId()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->GenerateUniqueTransactionId() : 0;
}

}  // namespace

CMirelPsmsHelper::CMirelPsmsHelper()
    : smsManager_(new Qel::Messaging::SmsManager()), timer_(new Qel::Base::Runtime::Timer())
{
    smsTexts_.reserve(10);
    smsRecipients_.reserve(10);
}

CMirelPsmsHelper::~CMirelPsmsHelper()
{
    *alive_ = false;
    smsManager_.reset();
    if (timer_) timer_->Cancel();
    timer_.reset();
    if (engine_ != nullptr && registered_) engine_->ReleaseInterfaceCb(this);
    engine_ = nullptr;
    observer_ = nullptr;
}

MIResult CMirelPsmsHelper::Construct(CMirelEngInterface* engine, IMirelPsmsHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        MIREL_LOG("[MirelPsmsHelper]null parameter");
        return E_FAILURE;
    }
    engine_ = engine;
    observer_ = observer;
    result r = smsManager_->Construct(*this);
    if (!IsFailed(r)) r = timer_->Construct(*this);
    if (!IsFailed(r)) r = engine_->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
        return r;
    }
    registered_ = true;
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::PsmsPurchase(MIString& productId, MIString& guid, MIString& paymentAmountPrice,
                                        MIString& rentalTerm)
{
    if (engine_ == nullptr || observer_ == nullptr) {
        MIREL_LOG("[MirelPsmsHelper]not constructed");
        return E_INVALID_STATE;
    }
    productId_ = productId;
    guid_ = guid;
    paymentAmountPrice_ = paymentAmountPrice;
    rentalTerm_ = rentalTerm;
    transactionId_ = NewTransactionId();
    state_ = PSMS_STATE_READY;
    result r = Next();
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelPsmsHelper::Next()
{
    std::shared_ptr<bool> alive = alive_;
    MIREL_LOG("[MirelPsmsHelper]NEXT.. current state = 0x%x", static_cast<unsigned>(state_));
    if (state_ == PSMS_STATE_WAIT_USER_AGREE && initResponse_ && initResponse_->GetTncMsg().IsEmpty()) {
        MIREL_LOG("[MirelPsmsHelper] Skip TNC_SENDSMS state");
        state_ = PSMS_STATE_WAIT_USER_CONFIRM;
    } else if (state_ != PSMS_STATE_ERROR) {
        state_ = static_cast<EMirelPsmsHelperState>(state_ + 1);
    }
    result r = E_FAILURE;
    switch (state_) {
    case PSMS_STATE_INIT_PURCHASE: r = InitPsmsPurchase(); break;
    case PSMS_STATE_WAIT_USER_AGREE:
    case PSMS_STATE_WAIT_USER_CONFIRM:
    case PSMS_STATE_WAIT_RANDOM_KEY: r = WaitUserStop(state_); break;
    case PSMS_STATE_TNC_SENDSMS:
    case PSMS_STATE_SENDSMS: r = SendSms(smsIndex_); break;
    case PSMS_STATE_MO_DELIVERY_RESULT: r = MoDeliveryResult(); break;
    case PSMS_STATE_WAIT_SERVER: r = StartWaitTimer(); break;
    case PSMS_STATE_CONFIRM_PURCHASE: r = ConfirmSmsPurchased(); break;
    case PSMS_STATE_COMPLETED: r = Finalize(); break;
    default: MIREL_LOG("[MirelPsmsHelper]Unrecognized state %d", static_cast<int>(state_)); break;
    }
    if (!*alive) return r;  // the observer deleted the helper during the step
    if (finished_) {
        MIREL_LOG("[MirelPSmsHelper]Nested Next call()");
        return r;
    }
    if (IsFailed(r) || state_ == PSMS_STATE_ERROR) {
        MIREL_LOG("[MirelPsmsHelper]Next Failed current state = %d, error = %s", static_cast<int>(state_),
                  GetErrorMessage(r));
        state_ = PSMS_STATE_ERROR;
        finished_ = true;
        CMirelRespErrorBase error(static_cast<EMirelLocalErrorCode>(errorCode_), transactionId_);
        observer_->NotifyPsmsHelperStatus(PSMS_STATE_ERROR, &error);
        return E_SUCCESS;
    }
    return r;
}

void CMirelPsmsHelper::Fail(int code)
{
    state_ = PSMS_STATE_ERROR;
    errorCode_ = code;
    Next();
}

MIResult CMirelPsmsHelper::CheckRespXml(CMirelRespXmlBase* answer)
{
    if (answer == nullptr) {
        MIREL_LOG("[MirelPsmsHelper]CheckRespXml was given no answer!");
        state_ = PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_HttpFailed;
        return E_FAILURE;
    }
    // Success needs both the return code and the server's error code at 0.
    if (answer->GetErrorCode() != 0 || answer->GetReturnCode() != 0) {
        state_ = PSMS_STATE_ERROR;
        errorCode_ = answer->GetErrorCode() != 0 ? answer->GetErrorCode() : static_cast<int>(answer->GetReturnCode());
        return E_FAILURE;
    }
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::ReportServerError(CMirelRespXmlBase* answer)
{
    if (answer == nullptr) return E_FAILURE;
    state_ = PSMS_STATE_COMPLETED;
    finished_ = true;
    observer_->NotifyPsmsHelperStatus(PSMS_STATE_COMPLETED, answer);
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::InitPsmsPurchase()
{
    CMirelReqXmlInitiatePSMSPurchaseNS request;
    transactionId_ = NewTransactionId();
    request.SetTransactionId(transactionId_);
    request.SetFunctionId(EMirelXmlFunction_InitiatePSMSPurchaseNS);
    request.SetSecureConnection(true);
    request.SetProductId(productId_);
    request.SetGuid(guid_);
    String blank(" ");
    if (CMirelConfiguration* config = Config()) {
        String mcc = config->GetMcc(), mnc = config->GetMnc(), imei = config->GetImei();
        String msisdn = config->GetMsisdn(), imsi = config->GetImsi();
        request.SetMcc(mcc);
        request.SetMnc(mnc);
        request.SetImei(imei);
        request.SetReserved01(msisdn.IsEmpty() ? blank : msisdn);
        request.SetReserved02(imsi.IsEmpty() ? blank : imsi);
    }
    request.SetRentalTerm(rentalTerm_);
    request.SetReserved03(blank);
    request.SetReserved04(blank);
    request.SetReserved05(blank);
    request.SetDeviceLanguage(true);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelPsmsHelper::SetSMSList()
{
    if (!initResponse_) return E_FAILURE;
    SplitInto(initResponse_->GetMessage(), smsTexts_);
    SplitInto(initResponse_->GetShortCode(), smsRecipients_);
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::WaitUserStop(EMirelPsmsHelperState stop)
{
    if (!initResponse_) {
        MIREL_LOG("[MirelPsmsHelper]Forget to make the xml request, return Failure");
        return E_FAILURE;
    }
    if (stop == PSMS_STATE_WAIT_USER_CONFIRM) smsSent_ = false;
    if (IsFailed(CheckRespXml(initResponse_.get()))) {
        MIREL_LOG("[MirelPsmsHelper]PsmsInit returned error");
        return ReportServerError(initResponse_.get());
    }
    String text = stop == PSMS_STATE_WAIT_USER_AGREE     ? initResponse_->GetTncMsg()
                  : stop == PSMS_STATE_WAIT_USER_CONFIRM ? initResponse_->GetConfirmMsg()
                                                         : initResponse_->GetRandomKey();
    if (text.IsEmpty()) {
        MIREL_LOG("[MirelPsmsHelper]No text detected for stop %d", static_cast<int>(stop));
        return Next();
    }
    if (stop == PSMS_STATE_WAIT_USER_AGREE)
        observer_->NotifyPsmsHelperWaitUserAgree(text);
    else if (stop == PSMS_STATE_WAIT_USER_CONFIRM)
        observer_->NotifyPsmsHelperWaitUserConfirm(text);
    else
        observer_->NotifyPsmsHelperWaitRandomKey(text);
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::Resume(EMirelPsmsHelperState expected, const char* complaint)
{
    if (state_ != expected || finished_) {
        MIREL_LOG("%s", complaint);
        return E_FAILURE;
    }
    if (!initResponse_) {
        MIREL_LOG("[MirelPsmsHelper]No request was initialised.");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::ResumeAfterTnc()
{
    if (IsFailed(Resume(PSMS_STATE_WAIT_USER_AGREE, "[MirelPsmsHelper]Current state is not wait user agree!")))
        return E_FAILURE;
    return Next();
}

MIResult CMirelPsmsHelper::ResumeAfterUserConfirm()
{
    if (IsFailed(Resume(PSMS_STATE_WAIT_USER_CONFIRM, "[MirelPsmsHelper]Current state is not user confirm!")))
        return E_FAILURE;
    return Next();
}

MIResult CMirelPsmsHelper::ResumeAfterRandomKey(MIString& randomKey)
{
    if (state_ != PSMS_STATE_WAIT_RANDOM_KEY || finished_) {
        MIREL_LOG("[MirelPsmsHelper]Current state is not wait random key!");
        return E_FAILURE;
    }
    if (randomKey.IsEmpty()) {
        MIREL_LOG("[MirelPsmsHelper]randomKey is empty");
        return E_FAILURE;
    }
    if (!initResponse_) {
        MIREL_LOG("[MirelPsmsHelper]No request was initialised.");
        return E_FAILURE;
    }
    String typed = randomKey, expected = initResponse_->GetRandomKey();
    typed.Trim();
    expected.Trim();
    if (!typed.Equals(expected, true)) {
        MIREL_LOG("[MirelPsmsHelper]RandomKey is not matched!");
        return E_FAILURE;
    }
    MIREL_LOG("[MirelPsmsHelper]RandomKey is matched! go to the next step");
    return Next();
}

MIResult CMirelPsmsHelper::SendSms(int index)
{
    smsSent_ = false;
    smsHandedOver_ = false;
    if (IsFailed(CheckRespXml(initResponse_.get()))) return ReportServerError(initResponse_.get());
    const bool payment = state_ == PSMS_STATE_SENDSMS;
    if (!initResponse_->GetSendSms()) {
        // The server takes the payment without an SMS from the phone: the
        // sequence goes on as if this one had been sent.
        MIREL_LOG("[MirelPsmsHelper]Send SMS%d flag is false.", index);
        smsSent_ = true;
        ++smsIndex_;
        return Next();
    }
    String text = index < static_cast<int>(smsTexts_.size()) ? smsTexts_[index] : String();
    String recipient = index < static_cast<int>(smsRecipients_.size()) ? smsRecipients_[index] : String();
    if (text.IsEmpty() || recipient.IsEmpty()) {
        // Nothing is sent that the server did not name completely.
        MIREL_LOG("[MirelPsmsHelper]SMS%d has no %s; nothing sent", index, text.IsEmpty() ? "text" : "recipient");
        state_ = PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_PsmsSendFailed;
        return E_FAILURE;
    }
    MIREL_LOG("[MirelPsmsHelper]Make SMS%d to a short code of %d characters", index, recipient.GetLength());
    Qel::Messaging::SmsMessage message;
    Qel::Messaging::RecipientList recipients;
    result r = message.SetText(text);
    if (!IsFailed(r)) r = recipients.Add(Qel::Messaging::RECIPIENT_TYPE_TO, recipient);
    if (!IsFailed(r)) r = smsManager_->Send(message, recipients, false);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelPsmsHelper]Send SMS%d Failed reason = %s", index, GetErrorMessage(r));
        state_ = PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_PsmsSendFailed;
        return r;
    }
    smsHandedOver_ = true;
    if (payment) paymentSmsHandedOver_ = true;
    r = timer_->Start(SMS_SENT_WAIT_MS);
    if (IsFailed(r)) {
        // The message is out: without a wait the sequence goes on at once.
        MIREL_LOG("[MirelPsmsHelper]Start timer failed reason = %s", GetErrorMessage(r));
        smsHandedOver_ = false;
        ++smsIndex_;
        return Next();
    }
    MIREL_LOG("[MirelPsmsHelper]Send SMS%d successed, start SMS callback wait timer", index);
    return E_SUCCESS;
}

void CMirelPsmsHelper::OnSmsMessageSent(result r)
{
    if (!smsHandedOver_ || (state_ != PSMS_STATE_TNC_SENDSMS && state_ != PSMS_STATE_SENDSMS)) {
        // A callback after the wait ended: the sequence has moved on.
        MIREL_LOG("[MirelPsmsHelper]Late SMS callback ignored, state = %d", static_cast<int>(state_));
        return;
    }
    timer_->Cancel();
    smsHandedOver_ = false;
    if (IsFailed(r)) {
        MIREL_LOG("[MirelPsmsHelper]Sending SMS%d failed reason = %s", smsIndex_, GetErrorMessage(r));
        state_ = PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_PsmsSendFailed;
    } else {
        MIREL_LOG("[MirelPsmsHelper]SMS%d Sending successed", smsIndex_);
        smsSent_ = true;
        ++smsIndex_;
    }
    Next();
}

MIResult CMirelPsmsHelper::MoDeliveryResult()
{
    confirmRetriesLeft_ = initResponse_ ? initResponse_->GetRetryCount() : 0;
    if (!initResponse_) return E_FAILURE;
    CMirelReqXmlMoDeliveryResult request;
    transactionId_ = NewTransactionId();
    request.SetTransactionId(transactionId_);
    request.SetFunctionId(EMirelXmlFunction_MODeliveryResult);
    String paymentId = initResponse_->GetPaymentId();
    request.SetPaymentId(paymentId);
    request.deliveryResult = true;
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r) && moDeliveryRetryCount_ == 0) {
        moDeliveryRetryCount_ = 1;
        r = StartRetryTimer();
        if (IsFailed(r))
            MIREL_LOG("[MirelPsmsHelper] MO delivery retry failed");
        else
            MIREL_LOG("[MirelPsmsHelper] retry MO Delivery");
    }
    return r;
}

MIResult CMirelPsmsHelper::StartWaitTimer()
{
    if (IsFailed(CheckRespXml(moDeliveryResponse_.get()))) {
        MIREL_LOG("[MirelPsmsHelper]MO Delivery returned error");
        return ReportServerError(moDeliveryResponse_.get());
    }
    result r = timer_->Start(1000L * (initResponse_ ? initResponse_->GetResponseTime() : 0));
    if (IsFailed(r)) MIREL_LOG("[MirelPsmsHelper]Start timer failed reason = %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelPsmsHelper::ConfirmSmsPurchased()
{
    if (!initResponse_) {
        MIREL_LOG("[PSMS]Cant make confirmSMS xml request");
        return E_FAILURE;
    }
    CMirelReqXmlConfirmSMSPurchase request;
    transactionId_ = NewTransactionId();
    request.SetTransactionId(transactionId_);
    request.SetFunctionId(EMirelXmlFunction_ConfirmSMSPurchaseNS);
    request.SetSecureConnection(true);
    String orderId = initResponse_->GetOrderId(), paymentId = initResponse_->GetPaymentId();
    String randomKey = initResponse_->GetRandomKey();
    request.SetOrderId(orderId);
    request.SetPaymentId(paymentId);
    request.SetRandomKey(randomKey);
    const bool last = confirmRetriesLeft_ <= 1;
    if (last) MIREL_LOG("[MirelPsmsHelper]Confirm PSMS last request");
    request.SetLastReqYn(last);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) MIREL_LOG("[MirelEng]Result failed! %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelPsmsHelper::Finalize()
{
    if (IsFailed(CheckRespXml(confirmResponse_.get()))) {
        MIREL_LOG("[MirelPsmsHelper]PsmsConfirm returned error");
        return ReportServerError(confirmResponse_.get());
    }
    if (!confirmResponse_->GetSuccessYn()) {
        if (confirmRetriesLeft_ > 1) {
            state_ = PSMS_STATE_MO_DELIVERY_RESULT;
            --confirmRetriesLeft_;
            MIREL_LOG("[MirelPsmsHelper]Retry count(%d) remained and Success == pending", confirmRetriesLeft_);
            confirmResponse_.reset();
            return Next();
        }
        // Still pending after the last confirmation: the payment may yet go
        // through, so it is neither done nor failed.
        MIREL_LOG("[MirelPsmsHelper]Payment still unconfirmed after the last confirmation");
        state_ = PSMS_STATE_ERROR;
        errorCode_ = EMirelLocalError_OptConfirmFailed;
        return E_FAILURE;
    }
    if (!confirmResponse_->GetProductId().IsEmpty())
        MIREL_LOG("[MirelPsmsHelper]PSMS Purchase completed productId = %s", confirmResponse_->GetProductId().ToUtf8().c_str());
    finished_ = true;
    observer_->NotifyPsmsHelperStatus(PSMS_STATE_COMPLETED, confirmResponse_.get());
    return E_SUCCESS;
}

MIResult CMirelPsmsHelper::StartRetryTimer()
{
    if (!timer_) {
        MIREL_LOG("[MirelPsmsHelper]No Timer!");
        return E_FAILURE;
    }
    result r = timer_->Start(RETRY_WAIT_MS);
    if (IsFailed(r)) MIREL_LOG("[MirelPsmsHelper]Start timer failed reason = %s", GetErrorMessage(r));
    return r;
}

void CMirelPsmsHelper::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) {
        MIREL_LOG("[MirelPsmsHelper]Complete param is null");
        return;
    }
    MIREL_LOG("[MIRELPsmsHelper]Request completed type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(response->GetTransactionId()));
    if (type != EMirelInterface_Xml && type != EMirelInterface_Error) {
        MIREL_LOG("[MirelPsmsHelper]Ignore complete!");
        return;
    }
    if (response->GetTransactionId() != transactionId_ || finished_) {
        MIREL_LOG("[MirelPsmsHelper]PSMS Helper transaction ID mismatched! evt_tId = 0x%x, helper_tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()), static_cast<unsigned>(transactionId_));
        return;
    }
    if (type == EMirelInterface_Xml) {
        auto* answer = dynamic_cast<CMirelRespXmlBase*>(response);
        if (answer == nullptr) return;
        switch (answer->GetFunctionId()) {
        case EMirelXmlFunction_InitiatePSMSPurchaseNS: {
            auto* init = dynamic_cast<CMirelRespXmlInitiatePSMSPurchaseNS*>(answer);
            if (init == nullptr || state_ != PSMS_STATE_INIT_PURCHASE) return;
            initResponse_.reset(new CMirelRespXmlInitiatePSMSPurchaseNS(*init));
            SetSMSList();
            Next();
            return;
        }
        case EMirelXmlFunction_MODeliveryResult:
            if (state_ != PSMS_STATE_MO_DELIVERY_RESULT) return;
            moDeliveryResponse_.reset(new CMirelRespXmlBase(*answer));
            Next();
            return;
        case EMirelXmlFunction_ConfirmSMSPurchaseNS: {
            auto* confirm = dynamic_cast<CMirelRespXmlPurchase*>(answer);
            if (confirm == nullptr || state_ != PSMS_STATE_CONFIRM_PURCHASE) return;
            confirmResponse_.reset(new CMirelRespXmlPurchase(*confirm));
            Next();
            return;
        }
        default: return;
        }
    }
    auto* error = dynamic_cast<CMirelRespErrorBase*>(response);
    if (error == nullptr) return;
    MIREL_LOG("[MirelPsmsHelper]Interface Error");
    const int code = static_cast<int>(error->GetErrCode());
    const bool transport = IsLostAnswer(code);
    const bool mayHaveArrived = code == EMirelLocalError_OutcomeUnknown || code == EMirelLocalError_AnswerNotStored;
    auto again = [&](int& tries, int& unanswered) {
        if (!transport || tries >= MAX_TRANSPORT_RETRIES || (mayHaveArrived && unanswered >= MAX_UNANSWERED_REPEATS))
            return false;
        ++tries;
        if (mayHaveArrived) ++unanswered;
        return true;
    };
    if (state_ == PSMS_STATE_MO_DELIVERY_RESULT && again(moDeliveryRetryCount_, moDeliveryUnanswered_)) {
        MIREL_LOG("[MIRELPsmsHelper] MO delivery failed. retry it. err = 0x%x", static_cast<unsigned>(code));
        if (!IsFailed(StartRetryTimer())) return;
    } else if (state_ == PSMS_STATE_CONFIRM_PURCHASE && again(confirmRetryCount_, confirmUnanswered_)) {
        MIREL_LOG("[MIRELPsmsHelper] confirm failed. retry it. err = 0x%x", static_cast<unsigned>(code));
        if (!IsFailed(StartRetryTimer())) return;
    }
    Fail(code);
}

EMirelLocalErrorCode CMirelPsmsHelper::StopWaiting()
{
    if (finished_) return EMirelLocalError_None;
    finished_ = true;
    if (timer_) timer_->Cancel();
    if (transactionId_ != 0 && engine_ != nullptr) engine_->CancelRequest(transactionId_);
    if (paymentSmsHandedOver_) return EMirelLocalError_OptConfirmFailed;
    return state_ != PSMS_STATE_READY ? EMirelLocalError_StoppedWaiting : EMirelLocalError_None;
}

void CMirelPsmsHelper::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    MIREL_LOG("[MirelPsmsHelper]Wait timer expired currentState = %d, SMSsent = %d", static_cast<int>(state_),
              smsSent_ ? 1 : 0);
    timer_->Cancel();
    if (finished_) return;
    switch (state_) {
    case PSMS_STATE_MO_DELIVERY_RESULT:
        MIREL_LOG("[MirelPsmsHelper]Try again MO Delivery");
        state_ = PSMS_STATE_SENDSMS;
        Next();
        return;
    case PSMS_STATE_CONFIRM_PURCHASE:
        MIREL_LOG("[MirelPsmsHelper]Try again Confirm");
        state_ = PSMS_STATE_WAIT_SERVER;
        Next();
        return;
    case PSMS_STATE_TNC_SENDSMS:
    case PSMS_STATE_SENDSMS:
        if (!smsSent_) {
            // The SMS manager took the message but never said whether it
            // left: it may have been charged, so the server decides.
            MIREL_LOG("[MirelPsmsHelper]No sent callback for SMS%d; its delivery is unknown", smsIndex_);
            smsHandedOver_ = false;
            ++smsIndex_;
        }
        Next();
        return;
    default:
        MIREL_LOG("[MirelPsmsHelper] SMS Server check timer expired!");
        Next();
        return;
    }
}
