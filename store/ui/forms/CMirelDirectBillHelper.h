#pragma once
// One purchase charged to the phone bill through the operator: the store
// server registers it (InitiateOptBillingPurchase) and hands out the
// operator's billing address; once the user has agreed (Resume) the
// operator call is made over the named data account
// (CMirelDirectBillNetConnection) and the store server is asked whether the
// payment went through (ConfirmOptBillingPurchase, HTTPS), again every 10 s
// while it is open and retries are left. Once the operator call was made
// the confirmation is always sent, whatever the call's outcome, and the
// server decides; a confirmation lost in transport is sent again within the
// same retry budget. The engine runs one request at a time while the helper
// lives. The observer may delete the helper from inside a report, which is
// therefore always the helper's last action. Main thread.

#include <cstdint>
#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "forms/CMirelDirectBillNetConnection.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"

namespace Qel { namespace Base { namespace Runtime { class Timer; } } }
class CMirelEngInterface;
class CMirelRespXmlConfirmOptBillingPurchase;
class CMirelRespXmlInitiateOptBillingPurchase;

enum EMirelDirectBillHelperState : std::uint8_t {
    DIRECT_BILL_STATE_IDLE = 0,
    DIRECT_BILL_STATE_WAIT_USER = 1,
    DIRECT_BILL_STATE_PENDING = 3,
    DIRECT_BILL_STATE_COMPLETED = 4,
    DIRECT_BILL_STATE_ERROR = 5,
};

class IMirelDirectBillHelperObserver {
public:
    virtual ~IMirelDirectBillHelperObserver() = default;
    // 1 with the init answer (the user must agree), 4 with a final server
    // answer, 5 with an error that lives only during the call.
    virtual void NotifyDirectBillHelperStatus(EMirelDirectBillHelperState state, CMirelRespBase* response) = 0;
};

class CMirelDirectBillHelper : public IMirelEngInterfaceCb,
                               public Qel::Base::Runtime::ITimerEventListener,
                               public IMirelDirectBillNetConnectionObserver {
public:
    static constexpr long RETRY_WAIT_MS = 10000;

    CMirelDirectBillHelper();
    virtual ~CMirelDirectBillHelper();
    CMirelDirectBillHelper(const CMirelDirectBillHelper&) = delete;
    CMirelDirectBillHelper& operator=(const CMirelDirectBillHelper&) = delete;

    MIResult Construct(CMirelEngInterface* engine, IMirelDirectBillHelperObserver* observer);
    MIResult DirectBillPurchase(MIString& productId, MIString& guid, MIString& paymentAmountPrice,
                                MIString& paymentExtra, MIString& rentalTerm);
    MIResult Resume();
    bool IsHelperTid(int transactionId) const;
    MIResult HandleErrorXml(CMirelRespErrorBase* error);

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void NotifyDirectBillConnectionResult(bool succeeded) override;

    EMirelDirectBillHelperState State() const { return state_; }
    // The user stopped waiting: the request under way, the waits and the
    // verification end, and nothing is reported any more. Gives what the
    // user is to read: 0xFF1B (EMirelLocalError_OptConfirmFailed) once the
    // payment went out, StoppedWaiting after another change, None when
    // nothing went out.
    EMirelLocalErrorCode StopWaiting();
    // The operator call was made: from then on the payment may have been taken.
    bool OperatorCallSubmitted() const { return operatorCalled_; }
    const CMirelDirectBillNetConnection& Connection() const { return *connection_; }

private:
    MIResult SendInitDirectBillRequest();
    MIResult SendConfirmDirectBillRequest();
    void HandleInitDirectBillResult();
    void HandleConfirmDirectBillResult();
    // Arms the retry timer for another confirmation; false when none is left.
    bool RetryConfirm();
    void Report(EMirelDirectBillHelperState state, CMirelRespBase* response);
    void ReportError(int transactionId, EMirelLocalErrorCode code);

    CMirelEngInterface* engine_ = nullptr;
    IMirelDirectBillHelperObserver* observer_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    bool timerReady_ = false;
    EMirelDirectBillHelperState state_ = DIRECT_BILL_STATE_IDLE;
    std::unique_ptr<CMirelDirectBillNetConnection> connection_;
    MIString productId_, guid_, paymentAmountPrice_, paymentExtra_, rentalTerm_;
    std::unique_ptr<CMirelRespXmlInitiateOptBillingPurchase> initResponse_;
    std::unique_ptr<CMirelRespXmlConfirmOptBillingPurchase> confirmResponse_;
    int initTransactionId_ = 0;
    int confirmTransactionId_ = 0;
    int retryCount_ = 0;
    bool registered_ = false;
    bool singleMode_ = false;
    bool operatorCalled_ = false;
    bool finished_ = false;
};
