#pragma once
// The last step of a phone-bill micro purchase in the Korean store: one
// MicroPurchase request (HTTPS) with the buyer's phone number, resident
// registration number and operator, and, when the buyer proved the number
// with a code sent by SMS, that code. A lost answer is not reported as a
// failure: the purchase may have been charged, so the product's detail is
// polled for a new order id first (CMirelPurchaseVerifier); only when none
// shows up is the purchase reported unconfirmed (0xFF1B). One final report;
// the observer may delete the helper inside it. Main thread.

#include <cstdint>
#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "forms/CMirelPurchaseVerifier.h"

class CMirelEngInterface;
class CMirelRespXmlBase;
class CMirelRespXmlMicroPurchase;

enum EMirelKoreanPsmsHelperState : std::uint8_t {
    KOREAN_PSMS_STATE_READY = 0,
    KOREAN_PSMS_STATE_PURCHASING = 1,
    KOREAN_PSMS_STATE_COMPLETED = 2,
    KOREAN_PSMS_STATE_ERROR = 3,
};

class IMirelKoreanPsmsHelperObserver {
public:
    virtual ~IMirelKoreanPsmsHelperObserver() = default;
    // 2 with the MicroPurchase answer (success or a server error), 3 with an
    // error that lives only during the call.
    virtual void NotifyKoreanPsmsHelperStatus(EMirelKoreanPsmsHelperState state, CMirelRespBase* response) = 0;
};

class MirelKoreanPsmsHelper : public IMirelEngInterfaceCb, public IMirelPurchaseVerifierObserver {
public:
    MirelKoreanPsmsHelper() = default;
    virtual ~MirelKoreanPsmsHelper();
    MirelKoreanPsmsHelper(const MirelKoreanPsmsHelper&) = delete;
    MirelKoreanPsmsHelper& operator=(const MirelKoreanPsmsHelper&) = delete;

    MIResult Construct(CMirelEngInterface* engine, IMirelKoreanPsmsHelperObserver* observer);
    MIResult PsmsPurchase(MIString productId, MIString guid, MIString residentNumber, MIString phoneNumber,
                          bool verified, MIString verificationCode, MIString carrier, MIString rentalTerm);
    // The product's order id from before this purchase, if any.
    void SetKnownOrderId(const MIString& orderId) { knownOrderId_ = orderId; }

    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void NotifyPurchaseVerified(CMirelRespXmlPurchase* purchase) override;
    void NotifyPurchaseUnverified(int transactionId) override;

    EMirelKoreanPsmsHelperState State() const { return state_; }
    // The user stopped waiting: the request under way, the waits and the
    // verification end, and nothing is reported any more. Gives what the
    // user is to read: 0xFF1B (EMirelLocalError_OptConfirmFailed) once the
    // payment went out, StoppedWaiting after another change, None when
    // nothing went out.
    EMirelLocalErrorCode StopWaiting();

private:
    MIResult Next();
    MIResult SendMicroPurchase();
    // E_SUCCESS when the final report was made.
    MIResult Finalize();
    MIResult CheckRespXml(CMirelRespXmlBase* response);
    void ReportFinal(EMirelKoreanPsmsHelperState state, CMirelRespBase* response);

    EMirelKoreanPsmsHelperState state_ = KOREAN_PSMS_STATE_READY;
    CMirelEngInterface* engine_ = nullptr;
    IMirelKoreanPsmsHelperObserver* observer_ = nullptr;
    int transactionId_ = 0;
    MIString productId_, guid_, residentNumber_, phoneNumber_;
    int errorCode_ = -1;
    bool finished_ = false;
    MIString rentalTerm_;
    bool verified_ = false;
    MIString verificationCode_, carrier_, knownOrderId_;
    std::unique_ptr<CMirelRespXmlMicroPurchase> purchaseResponse_;
    CMirelPurchaseVerifier verifier_;
    bool registered_ = false;
};
