#pragma once
// One purchase paid by premium SMS. The store server opens the order
// (InitiatePSMSPurchaseNS) and names the SMS texts and short codes; the
// helper stops for the user up to three times (provider terms, payment
// information, a code to type), sends the terms SMS and the payment SMS
// through the platform's SMS manager, reports the delivery
// (MODeliveryResult), waits as long as the server asked and confirms the
// purchase (ConfirmSMSPurchaseNS), again while the server answers pending
// and retries are left. One platform timer serves every wait.
//
// Money rules: a payment the server has not confirmed is never reported as
// done (no confirmation after the last retry ends with 0xFF1B "payment still
// unconfirmed"); once the SMS manager has taken the payment SMS a missing
// sent callback is unknown, so the delivery result and the confirmation run
// and the server decides; no paid SMS goes out with an empty text or
// recipient. The observer may delete the helper from inside any report: a
// liveness token tells the frames still on the stack to touch nothing.
// Owned by the purchase screen, one helper per purchase. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "response/CMirelRespXmlBase.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Messaging/ISmsListener.h"

namespace Qel { namespace Base { namespace Runtime { class Timer; } } }
namespace Qel { namespace Messaging { class SmsManager; } }
class CMirelEngInterface;
class CMirelRespXmlInitiatePSMSPurchaseNS;
class CMirelRespXmlPurchase;

enum EMirelPsmsHelperState : std::uint8_t {
    PSMS_STATE_READY = 0,
    PSMS_STATE_INIT_PURCHASE = 1,
    PSMS_STATE_WAIT_USER_AGREE = 2,
    PSMS_STATE_TNC_SENDSMS = 3,
    PSMS_STATE_WAIT_USER_CONFIRM = 4,
    PSMS_STATE_WAIT_RANDOM_KEY = 5,
    PSMS_STATE_SENDSMS = 6,
    PSMS_STATE_MO_DELIVERY_RESULT = 7,
    PSMS_STATE_WAIT_SERVER = 8,
    PSMS_STATE_CONFIRM_PURCHASE = 9,
    PSMS_STATE_COMPLETED = 10,
    PSMS_STATE_ERROR = 11,
};

class IMirelPsmsHelperObserver {
public:
    virtual ~IMirelPsmsHelperObserver() = default;
    // 10 with one of the helper's kept answers, 11 with a temporary error.
    virtual void NotifyPsmsHelperStatus(EMirelPsmsHelperState state, CMirelRespBase* response) = 0;
    virtual void NotifyPsmsHelperWaitRandomKey(MIString& randomKey) = 0;
    virtual void NotifyPsmsHelperWaitUserConfirm(MIString& confirmMsg) = 0;
    virtual void NotifyPsmsHelperWaitUserAgree(MIString& tncMsg) = 0;
};

class CMirelPsmsHelper : public IMirelEngInterfaceCb,
                         public Qel::Messaging::ISmsListener,
                         public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long SMS_SENT_WAIT_MS = 60000;
    static constexpr long RETRY_WAIT_MS = 5000;
    // The delivery result and the confirmation that never went out are sent
    // again up to MAX_TRANSPORT_RETRIES times, RETRY_WAIT_MS apart; one that
    // may have reached the store (its answer lost) once: the payment's ids
    // let the store drop the repeat, and only an answer tells how it ended.
    static constexpr int MAX_TRANSPORT_RETRIES = 4;
    static constexpr int MAX_UNANSWERED_REPEATS = 1;

    CMirelPsmsHelper();
    virtual ~CMirelPsmsHelper();
    CMirelPsmsHelper(const CMirelPsmsHelper&) = delete;
    CMirelPsmsHelper& operator=(const CMirelPsmsHelper&) = delete;

    MIResult Construct(CMirelEngInterface* engine, IMirelPsmsHelperObserver* observer);
    MIResult PsmsPurchase(MIString& productId, MIString& guid, MIString& paymentAmountPrice, MIString& rentalTerm);
    MIResult ResumeAfterTnc();
    MIResult ResumeAfterUserConfirm();
    MIResult ResumeAfterRandomKey(MIString& randomKey);

    // IMirelEngInterfaceCb
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    // ITimerEventListener
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    // ISmsListener
    void OnSmsMessageSent(result r) override;

    EMirelPsmsHelperState State() const { return state_; }
    // The user stopped waiting: the request under way, the waits and the
    // verification end, and nothing is reported any more. Gives what the
    // user is to read: 0xFF1B (EMirelLocalError_OptConfirmFailed) once the
    // payment went out, StoppedWaiting after another change, None when
    // nothing went out.
    EMirelLocalErrorCode StopWaiting();
    // The payment SMS has been handed to the SMS manager: from then on a
    // failure may follow a payment the operator has taken.
    bool PaymentSmsHandedOver() const { return paymentSmsHandedOver_; }
    const MIString& PaymentAmountPrice() const { return paymentAmountPrice_; }

private:
    MIResult Next();
    MIResult InitPsmsPurchase();
    MIResult WaitUserStop(EMirelPsmsHelperState stop);
    MIResult SendSms(int index);
    MIResult MoDeliveryResult();
    MIResult StartWaitTimer();
    MIResult ConfirmSmsPurchased();
    MIResult Finalize();
    MIResult CheckRespXml(CMirelRespXmlBase* answer);
    // Reports a kept answer that carries a server error (state 10).
    MIResult ReportServerError(CMirelRespXmlBase* answer);
    MIResult SetSMSList();
    MIResult StartRetryTimer();
    // Ends the purchase with state 11 and `code` through Next.
    void Fail(int code);
    MIResult Resume(EMirelPsmsHelperState expected, const char* complaint);

    EMirelPsmsHelperState state_ = PSMS_STATE_READY;
    CMirelEngInterface* engine_ = nullptr;
    IMirelPsmsHelperObserver* observer_ = nullptr;
    std::unique_ptr<Qel::Messaging::SmsManager> smsManager_;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    int transactionId_ = 0;
    MIString productId_;
    MIString guid_;
    MIString paymentAmountPrice_;
    bool smsSent_ = false;
    int errorCode_ = -1;
    int confirmRetriesLeft_ = 0;
    bool finished_ = false;
    MIString rentalTerm_;
    int moDeliveryRetryCount_ = 0;
    int confirmRetryCount_ = 0;
    int moDeliveryUnanswered_ = 0;   // of those, sent again after a lost answer
    int confirmUnanswered_ = 0;
    std::vector<MIString> smsTexts_;
    std::vector<MIString> smsRecipients_;
    int smsIndex_ = 0;
    std::unique_ptr<CMirelRespXmlInitiatePSMSPurchaseNS> initResponse_;
    std::unique_ptr<CMirelRespXmlBase> moDeliveryResponse_;
    std::unique_ptr<CMirelRespXmlPurchase> confirmResponse_;
    bool smsHandedOver_ = false;         // the current SMS was taken by the manager
    bool paymentSmsHandedOver_ = false;
    bool registered_ = false;
    // False once the helper is gone; frames that called the observer check it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
