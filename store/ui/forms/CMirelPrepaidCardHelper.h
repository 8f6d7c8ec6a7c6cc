#pragma once
// One prepaid-card operation: a card registration (registerPrepaidCard) or
// a purchase paid from the registered cards (PrepaidCardPurchase). When the
// engine loses the answer (send failure or abort) the operation may still
// have gone through, so the helper finds out: after a lost registration it
// asks for the balance information (checkPrepaidCard) every 10 s, up to 5
// times, until the card number is one of its entries; after a lost purchase
// it asks for the product's detail every 10 s, up to 3 times, until it
// carries an order id that was not known before the purchase, then for that
// order's download address (CMirelPurchaseVerifier). One report per operation; the observer deletes
// the helper from inside it, so a report is the helper's last action.
// Main thread.

#include <cstdint>
#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "forms/CMirelPurchaseVerifier.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"

namespace Qel { namespace Base { namespace Runtime { class Timer; } } }
class CMirelEngInterface;
class CMirelReqXmlBase;
class CMirelRespXmlCheckPrepaidCard;
class CMirelRespXmlPurchase;
class CMirelRespXmlRegisterPrepaidCard;

enum EMirelPrepaidCardHelperState : std::uint8_t {
    PREPAID_CARD_STATE_IDLE = 0,
    PREPAID_CARD_STATE_REGISTERING = 1,
    PREPAID_CARD_STATE_BALANCE_CHECK = 2,
    PREPAID_CARD_STATE_REGISTER_COMPLETED = 3,
    PREPAID_CARD_STATE_PURCHASING = 4,
    PREPAID_CARD_STATE_DETAIL_POLLING = 5,
    PREPAID_CARD_STATE_DOWNLOAD_REQUESTED = 6,
    PREPAID_CARD_STATE_PURCHASE_COMPLETED = 7,
    PREPAID_CARD_STATE_ERROR = 8,
};

class IMirelPrepaidCardHelperObserver {
public:
    virtual ~IMirelPrepaidCardHelperObserver() = default;
    // 3 or 7 with a server answer (which may carry a server error), 8 with an
    // error completion; a built answer or error lives only during the call.
    virtual void NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state, CMirelRespBase* response) = 0;
};

class CMirelPrepaidCardHelper : public IMirelEngInterfaceCb,
                                public Qel::Base::Runtime::ITimerEventListener,
                                public IMirelPurchaseVerifierObserver {
public:
    static constexpr long VERIFY_WAIT_MS = 10000;
    static constexpr int MAX_BALANCE_CHECKS = 5;

    CMirelPrepaidCardHelper();
    virtual ~CMirelPrepaidCardHelper();
    CMirelPrepaidCardHelper(const CMirelPrepaidCardHelper&) = delete;
    CMirelPrepaidCardHelper& operator=(const CMirelPrepaidCardHelper&) = delete;

    MIResult Construct(CMirelEngInterface* engine, IMirelPrepaidCardHelperObserver* observer);
    // E_INVALID_STATE when not constructed; otherwise E_SUCCESS, a failure
    // to send being reported.
    MIResult RegisterPrepaidCard(MIString& cardCorpSeq, MIString& cardNumber, MIString& cardPassword,
                                 MIString& cardValue);
    MIResult PrepaidCardPurchase(MIString& productId, MIString& guid, MIString& paymentAmountPrice,
                                 MIString& paymentMethodId, MIString& couponIssuedSeq, MIString& rentalTerm);
    // The product's order id from before the purchase (an earlier purchase):
    // a detail that still shows it proves nothing about this purchase.
    void SetKnownOrderId(const MIString& orderId) { knownOrderId_ = orderId; }
    bool IsHelperTid(int transactionId) const;
    MIResult HandleErrorXml(CMirelRespErrorBase* error);

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase) override;
    void NotifyPurchaseUnverified(int transactionId) override;

    EMirelPrepaidCardHelperState State() const { return state_; }
    // The user stopped waiting: the request under way, the waits and the
    // verification end, and nothing is reported any more. Gives what the
    // user is to read: 0xFF1B (EMirelLocalError_OptConfirmFailed) once the
    // payment went out, StoppedWaiting after another change, None when
    // nothing went out.
    EMirelLocalErrorCode StopWaiting();

private:
    // Sends with a new transaction id into `idField`; on success sets
    // `next`; a refusal is reported (8, 0xFF01).
    MIResult Send(CMirelReqXmlBase& request, int& idField, EMirelPrepaidCardHelperState next);
    MIResult SendRegister();
    MIResult SendBalanceCheck();
    MIResult SendPurchase();
    void HandleCheckPrepaidCardResult();
    // Starts the verification wait; false when no wait could be started.
    bool Wait();
    void Report(EMirelPrepaidCardHelperState state, CMirelRespBase* response);
    void ReportError(int transactionId, EMirelLocalErrorCode code);
    bool BalanceInfoHasCard() const;

    CMirelEngInterface* engine_ = nullptr;
    IMirelPrepaidCardHelperObserver* observer_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    bool timerReady_ = false;
    EMirelPrepaidCardHelperState state_ = PREPAID_CARD_STATE_IDLE;
    MIString productId_, guid_, paymentAmountPrice_, paymentMethodId_;
    MIString cardCorpSeq_, cardNumber_, cardPassword_, cardValue_;
    MIString couponIssuedSeq_, rentalTerm_, knownOrderId_;
    std::unique_ptr<CMirelRespXmlPurchase> purchaseResponse_;
    std::unique_ptr<CMirelRespXmlRegisterPrepaidCard> registerResponse_;
    std::unique_ptr<CMirelRespXmlCheckPrepaidCard> checkResponse_;
    // Verifies a lost purchase by the product's detail and download address.
    CMirelPurchaseVerifier verifier_;
    int registerTransactionId_ = 0;
    int purchaseTransactionId_ = 0;
    int checkTransactionId_ = 0;
    int checkRequestCount_ = 0;
    bool registered_ = false;
    bool constructed_ = false;
    bool reported_ = false;
};
