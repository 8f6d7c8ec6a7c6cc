#pragma once
// The answer to InitiatePSMSPurchaseNS, the start of a premium-SMS purchase:
// the order and payment to confirm, the short codes and texts of the SMS, the
// confirmation timing and the texts shown to the user. Filled by the decoder
// on the main thread; the premium-SMS flow keeps a copy between its steps.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlInitiatePSMSPurchaseNS : public CMirelRespXmlBase {
public:
    CMirelRespXmlInitiatePSMSPurchaseNS() = default;
    CMirelRespXmlInitiatePSMSPurchaseNS(const CMirelRespXmlInitiatePSMSPurchaseNS& other) = default;
    ~CMirelRespXmlInitiatePSMSPurchaseNS() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetProductId(const MIString& v) { productId_ = v; }
    void SetOrderId(const MIString& v) { orderId_ = v; }
    void SetPaymentId(const MIString& v) { paymentId_ = v; }
    void SetShortCode(const MIString& v) { shortCode_ = v; }
    void SetMessage(const MIString& v) { message_ = v; }
    void SetResponseTime(int v) { responseTime_ = v; }
    void SetSendSms(bool v) { sendSms_ = v; }
    void SetRandomKey(const MIString& v) { randomKey_ = v; }
    void SetRetryCount(int v) { retryCount_ = v; }
    void SetConfirmMsg(const MIString& v) { confirmMsg_ = v; }
    void SetTncMsg(const MIString& v) { tncMsg_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetOrderId() const { return orderId_; }
    MIString GetPaymentId() const { return paymentId_; }
    MIString GetShortCode() const { return shortCode_; }
    MIString GetMessage() const { return message_; }
    int GetResponseTime() const { return responseTime_; }
    bool GetSendSms() const { return sendSms_; }
    MIString GetRandomKey() const { return randomKey_; }
    int GetRetryCount() const { return retryCount_; }
    MIString GetConfirmMsg() const { return confirmMsg_; }
    MIString GetTncMsg() const { return tncMsg_; }

private:
    MIString productId_;
    MIString orderId_;
    MIString paymentId_;
    MIString shortCode_;
    MIString message_;
    int responseTime_ = 0;
    bool sendSms_ = true;
    MIString randomKey_;
    int retryCount_ = 0;
    MIString confirmMsg_;
    MIString tncMsg_;
};
