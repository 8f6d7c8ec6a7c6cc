#include "forms/CMirelPurchaseVerifier.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlDownloadUri.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Runtime/Timer.h"

using Qel::Base::String;

namespace {

String Imei()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    return config ? config->GetImei() : String();
}

int NewTransactionId()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->GenerateUniqueTransactionId() : 0;
}

}  // namespace

CMirelPurchaseVerifier::CMirelPurchaseVerifier() : timer_(new Qel::Base::Runtime::Timer()) {}

CMirelPurchaseVerifier::~CMirelPurchaseVerifier()
{
    if (engine_ != nullptr && registered_) engine_->ReleaseInterfaceCb(this);
    if (timerReady_) timer_->Cancel();
}

MIResult CMirelPurchaseVerifier::Construct(CMirelEngInterface* engine, IMirelPurchaseVerifierObserver* observer)
{
    if (engine == nullptr || observer == nullptr) return E_FAILURE;
    engine_ = engine;
    observer_ = observer;
    result r = timer_->Construct(*this);
    if (IsFailed(r)) return r;
    timerReady_ = true;
    r = engine_->AppendInterfaceCb(this);
    registered_ = !IsFailed(r);
    return r;
}

MIResult CMirelPurchaseVerifier::Start(const MIString& productId, const MIString& knownOrderId,
                                       EMirelXmlFunctionId function)
{
    if (!timerReady_ || !registered_ || running_) return E_INVALID_STATE;
    productId_ = productId;
    knownOrderId_ = knownOrderId;
    function_ = function;
    result r = timer_->Start(WAIT_MS);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelPurchaseVerifier]Start timer failed reason = %s", GetErrorMessage(r));
        return r;
    }
    running_ = true;
    return E_SUCCESS;
}

bool CMirelPurchaseVerifier::IsVerifierTid(int id) const
{
    return id != 0 && (id == detailTransactionId_ || id == downloadTransactionId_);
}

void CMirelPurchaseVerifier::Stop()
{
    if (!running_) return;
    running_ = false;
    timer_->Cancel();
    for (int id : {detailTransactionId_, downloadTransactionId_})
        if (id != 0) engine_->CancelRequest(id);
}

void CMirelPurchaseVerifier::Unverified(int transactionId)
{
    running_ = false;
    timer_->Cancel();
    observer_->NotifyPurchaseUnverified(transactionId);
}

void CMirelPurchaseVerifier::SendDetail()
{
    CMirelReqXmlProductDetails request;
    detailTransactionId_ = NewTransactionId();
    request.SetTransactionId(detailTransactionId_);
    request.SetFunctionId(EMirelXmlFunction_productDetail);
    String imei = Imei();
    request.SetProductId(productId_);
    request.SetImei(imei);
    if (IsFailed(engine_->SendRequest(EMirelInterface_Xml, &request))) {
        MIREL_LOG("[MirelPurchaseVerifier]Fail to send xml request");
        Unverified(detailTransactionId_);
        return;
    }
    ++detailRequestCount_;
}

void CMirelPurchaseVerifier::SendDownload()
{
    CMirelReqXmlDownloadUri request;
    downloadTransactionId_ = NewTransactionId();
    request.SetTransactionId(downloadTransactionId_);
    request.SetFunctionId(EMirelXmlFunction_download);
    String imei = Imei();
    request.SetOrderId(orderId_);
    request.SetOrderItemSeq(orderItemSeq_);
    request.SetProductId(productId_);
    request.SetImei(imei);
    if (IsFailed(engine_->SendRequest(EMirelInterface_Xml, &request))) {
        MIREL_LOG("[MirelPurchaseVerifier]Fail to send xml request");
        Unverified(downloadTransactionId_);
    }
}

void CMirelPurchaseVerifier::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    if (running_) SendDetail();
}

void CMirelPurchaseVerifier::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (!running_ || response == nullptr || !IsVerifierTid(response->GetTransactionId())) return;
    const int id = response->GetTransactionId();
    if (type == EMirelInterface_Error) {
        Unverified(id);
        return;
    }
    if (type != EMirelInterface_Xml) return;
    if (auto* detail = dynamic_cast<CMirelRespXmlProductDetails*>(response); detail && id == detailTransactionId_) {
        orderId_ = detail->GetOrderId();
        orderItemSeq_ = detail->GetOrderItemSeq();
        if (orderId_.GetLength() > 1 && !orderId_.Equals(knownOrderId_, true)) {
            MIREL_LOG("[MirelPurchaseVerifier]Details return a new order id");
            SendDownload();
            return;
        }
        if (detailRequestCount_ < MAX_DETAIL_REQUESTS && !IsFailed(timer_->Start(WAIT_MS))) {
            MIREL_LOG("[MirelPurchaseVerifier]retry details, count = %d", detailRequestCount_);
            return;
        }
        MIREL_LOG("[MirelPurchaseVerifier]several retry of details does not return orderId");
        Unverified(0);
        return;
    }
    auto* download = dynamic_cast<CMirelRespXmlDownloadUri*>(response);
    if (download == nullptr || id != downloadTransactionId_) return;
    if (download->GetDownloadUri().IsEmpty()) {
        Unverified(0);
        return;
    }
    CMirelRespXmlPurchase built;
    built.SetTransactionId(download->GetTransactionId());
    built.SetFunctionId(function_);
    built.SetDownloadUri(download->GetDownloadUri());
    built.SetInstallSize(download->GetInstallSize());
    built.SetProductName(download->GetProductName());
    built.SetProductId(download->GetProductId());
    built.SetOrderId(orderId_);
    built.SetErrorCode(download->GetErrorCode());
    built.SetSuccessYn(true);
    built.SetReturnCode(download->GetReturnCode());
    running_ = false;
    observer_->NotifyPurchaseVerified(&built);
}
