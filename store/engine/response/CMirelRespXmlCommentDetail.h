#pragma once
// The answer to commentDetail: one comment with its author, rating and the
// seller's reply. Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlCommentDetail : public CMirelRespXmlBase {
public:
    CMirelRespXmlCommentDetail() = default;
    CMirelRespXmlCommentDetail(const CMirelRespXmlCommentDetail& other) = default;
    ~CMirelRespXmlCommentDetail() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCommentId(const MIString& v) { commentId_ = v; }
    void SetProductComment(const MIString& v) { productComment_ = v; }
    void SetAverageRating(int v) { averageRating_ = v; }
    void SetLoginId(const MIString& v) { loginId_ = v; }
    void SetUserId(const MIString& v) { userId_ = v; }
    void SetUserName(const MIString& v) { userName_ = v; }
    void SetDate(const MIString& v) { date_ = v; }
    void SetRatingValue(int v) { ratingValue_ = v; }
    void SetSellerId(const MIString& v) { sellerId_ = v; }
    void SetSellerName(const MIString& v) { sellerName_ = v; }
    void SetSellerComment(const MIString& v) { sellerComment_ = v; }

    MIString GetCommentId() const { return commentId_; }
    MIString GetProductComment() const { return productComment_; }
    int GetAverageRating() const { return averageRating_; }
    MIString GetLoginId() const { return loginId_; }
    MIString GetUserId() const { return userId_; }
    MIString GetUserName() const { return userName_; }
    MIString GetDate() const { return date_; }
    int GetRatingValue() const { return ratingValue_; }
    MIString GetSellerId() const { return sellerId_; }
    MIString GetSellerName() const { return sellerName_; }
    MIString GetSellerComment() const { return sellerComment_; }

private:
    MIString commentId_;
    MIString productComment_;
    int averageRating_ = 0;
    MIString loginId_;
    MIString userId_;
    MIString userName_;
    MIString date_;
    int ratingValue_ = 0;
    MIString sellerId_;
    MIString sellerName_;
    MIString sellerComment_;
};
