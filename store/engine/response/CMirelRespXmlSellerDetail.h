#pragma once
// The answer to sellerDetail: the seller's name, description and page
// address, as the server sent them. Filled by the decoder on the main thread;
// copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlSellerDetail : public CMirelRespXmlBase {
public:
    CMirelRespXmlSellerDetail() = default;
    CMirelRespXmlSellerDetail(const CMirelRespXmlSellerDetail& other) = default;
    ~CMirelRespXmlSellerDetail() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetSellerName(const MIString& v) { sellerName_ = v; }
    void SetSellerDescription(const MIString& v) { sellerDescription_ = v; }
    void SetSellerUrl(const MIString& v) { sellerUrl_ = v; }

    MIString GetSellerName() const { return sellerName_; }
    MIString GetSellerDescription() const { return sellerDescription_; }
    MIString GetSellerUrl() const { return sellerUrl_; }

private:
    MIString sellerName_;
    MIString sellerDescription_;
    MIString sellerUrl_;
};
