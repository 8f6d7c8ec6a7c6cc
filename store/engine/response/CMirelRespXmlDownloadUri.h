#pragma once
// The answers of the purchase functions that hand out a download:
// CMirelRespXmlDownloadUri (downloadEx, download) holds the link, the
// product and its sizes; CMirelRespXmlPurchase (easy-buy, SMS confirmation,
// cyber cash, prepaid card) adds the order id and whether the purchase went
// through; CMirelRespXmlConfirmOptBillingPurchase adds the operator
// payment's id, status and completion date. The three share the download
// field table; each level reads its own rows. Filled by the decoder on the
// main thread (the prepaid-card flow also builds purchases itself); copies
// keep the fields of every level.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlDownloadUri : public CMirelRespXmlBase {
public:
    CMirelRespXmlDownloadUri() = default;
    CMirelRespXmlDownloadUri(const CMirelRespXmlDownloadUri& other) = default;
    ~CMirelRespXmlDownloadUri() override = default;

    // The link's name is matched without regard to case; no other name is.
    bool ReadList(const CMirelReplyList& values) override;

    void SetProductId(const MIString& v) { productId_ = v; }
    void SetDownloadUri(const MIString& v) { downloadUri_ = v; }
    void SetProductName(const MIString& v) { productName_ = v; }
    void SetContentsSize(double v) { contentsSize_ = v; }
    void SetInstallSize(double v) { installSize_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetDownloadUri() const { return downloadUri_; }
    MIString GetProductName() const { return productName_; }
    double GetContentsSize() const { return contentsSize_; }
    double GetInstallSize() const { return installSize_; }

private:
    MIString productId_;
    MIString downloadUri_;
    MIString productName_;
    double contentsSize_ = 0.0;
    double installSize_ = 0.0;
};

class CMirelRespXmlPurchase : public CMirelRespXmlDownloadUri {
public:
    CMirelRespXmlPurchase() = default;
    CMirelRespXmlPurchase(const CMirelRespXmlPurchase& other) = default;
    ~CMirelRespXmlPurchase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetOrderId(const MIString& v) { orderId_ = v; }
    void SetSuccessYn(bool v) { successYn_ = v; }

    MIString GetOrderId() const { return orderId_; }
    bool GetSuccessYn() const { return successYn_; }

private:
    MIString orderId_;
    bool successYn_ = false;
};

class CMirelRespXmlConfirmOptBillingPurchase : public CMirelRespXmlPurchase {
public:
    CMirelRespXmlConfirmOptBillingPurchase() = default;
    CMirelRespXmlConfirmOptBillingPurchase(const CMirelRespXmlConfirmOptBillingPurchase& other) = default;
    ~CMirelRespXmlConfirmOptBillingPurchase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetPaymentId(MIString v) { paymentId_ = v; }
    void SetPaymentStatusCd(MIString v) { paymentStatusCd_ = v; }
    void SetPaymentRequestCompleteDate(MIString v) { paymentRequestCompleteDate_ = v; }

    MIString GetPaymentId() const { return paymentId_; }
    MIString GetPaymentStatusCd() const { return paymentStatusCd_; }
    MIString GetPaymentRequestCompleteDate() const { return paymentRequestCompleteDate_; }

private:
    MIString paymentId_;
    MIString paymentStatusCd_;
    MIString paymentRequestCompleteDate_;
};
