#pragma once
// The answer to MicroPurchase: the product, order, download link (named
// "downloadUri" exactly), contents size and product name. Filled by the
// decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlMicroPurchase : public CMirelRespXmlBase {
public:
    CMirelRespXmlMicroPurchase() = default;
    CMirelRespXmlMicroPurchase(const CMirelRespXmlMicroPurchase& other) = default;
    ~CMirelRespXmlMicroPurchase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetProductId(MIString v) { productId_ = v; }
    void SetOrderId(MIString v) { orderId_ = v; }
    void SetDownloadUri(MIString v) { downloadUri_ = v; }
    void SetContentsSize(double v) { contentsSize_ = v; }
    void SetProductName(MIString v) { productName_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetOrderId() const { return orderId_; }
    MIString GetDownloadUri() const { return downloadUri_; }
    double GetContentsSize() const { return contentsSize_; }
    MIString GetProductName() const { return productName_; }

private:
    MIString productId_;
    MIString orderId_;
    MIString downloadUri_;
    double contentsSize_ = 0.0;
    MIString productName_;
};
