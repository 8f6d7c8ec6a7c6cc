#pragma once
// One comment of a commentList reply. Created and owned by its list response;
// main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlCommentElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlCommentElement() = default;
    CMirelRespXmlCommentElement(const CMirelRespXmlCommentElement& other) = default;
    ~CMirelRespXmlCommentElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetCommentId(const MIString& v) { commentId_ = v; }
    void SetAverageRating(int v) { averageRating_ = v; }
    void SetLoginId(const MIString& v) { loginId_ = v; }
    void SetUserId(const MIString& v) { userId_ = v; }
    void SetUserName(const MIString& v) { userName_ = v; }
    void SetProductComment(const MIString& v) { productComment_ = v; }
    void SetSellerCommentYn(bool v) { sellerCommentYn_ = v; }

    MIString GetCommentId() const { return commentId_; }
    int GetAverageRating() const { return averageRating_; }
    MIString GetLoginId() const { return loginId_; }
    MIString GetUserId() const { return userId_; }
    MIString GetUserName() const { return userName_; }
    MIString GetProductComment() const { return productComment_; }
    bool GetSellerCommentYn() const { return sellerCommentYn_; }

private:
    MIString commentId_;
    int averageRating_ = 0;
    MIString loginId_;
    MIString userId_;
    MIString userName_;
    MIString productComment_;
    bool sellerCommentYn_ = false;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
