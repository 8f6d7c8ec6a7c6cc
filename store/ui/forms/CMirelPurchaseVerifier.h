#pragma once
// Finds out whether a purchase whose answer was lost went through: 10 s
// after the loss it asks for the product's detail (productDetail), again
// every 10 s up to MAX_DETAIL_REQUESTS times, until the detail carries an
// order id longer than one character that was not known before the
// purchase; then it asks for that order's download address (download). It
// reports once: a purchase answer built from the download answer, or that
// the purchase could not be verified (with the failed request's id, or 0
// when it gave up). Used by the payment helpers whose purchase may be lost.
// The observer may delete the verifier (with its owner) inside the report.
// Main thread.

#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"

namespace Qel { namespace Base { namespace Runtime { class Timer; } } }
class CMirelEngInterface;
class CMirelRespXmlPurchase;

class IMirelPurchaseVerifierObserver {
public:
    // `purchase` lives only during the call.
    virtual void NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase) = 0;
    // transactionId: the request that failed, or 0 when nothing was found.
    virtual void NotifyPurchaseUnverified(int transactionId) = 0;

protected:
    ~IMirelPurchaseVerifierObserver() = default;
};

class CMirelPurchaseVerifier : public IMirelEngInterfaceCb, public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long WAIT_MS = 10000;
    static constexpr int MAX_DETAIL_REQUESTS = 3;

    CMirelPurchaseVerifier();
    virtual ~CMirelPurchaseVerifier();
    CMirelPurchaseVerifier(const CMirelPurchaseVerifier&) = delete;
    CMirelPurchaseVerifier& operator=(const CMirelPurchaseVerifier&) = delete;

    MIResult Construct(CMirelEngInterface* engine, IMirelPurchaseVerifierObserver* observer);
    // Starts the wait before the first detail request; the built answer
    // carries `function` (the lost purchase's). Fails without a timer.
    MIResult Start(const MIString& productId, const MIString& knownOrderId, EMirelXmlFunctionId function);
    bool Running() const { return running_; }
    // The user stopped waiting: the wait and the request under way end,
    // and nothing is reported.
    void Stop();
    bool IsVerifierTid(int transactionId) const;
    int DetailRequestCount() const { return detailRequestCount_; }

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    void SendDetail();
    void SendDownload();
    void Unverified(int transactionId);

    CMirelEngInterface* engine_ = nullptr;
    IMirelPurchaseVerifierObserver* observer_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    bool timerReady_ = false;
    bool registered_ = false;
    bool running_ = false;
    MIString productId_, knownOrderId_, orderId_, orderItemSeq_;
    EMirelXmlFunctionId function_ = EMirelXmlFunction_None;
    int detailTransactionId_ = 0;
    int downloadTransactionId_ = 0;
    int detailRequestCount_ = 0;
};
