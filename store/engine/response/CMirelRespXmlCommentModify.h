#pragma once
// The answer to commentModify: the comment as it stands after the edit.
// Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlCommentModify : public CMirelRespXmlBase {
public:
    CMirelRespXmlCommentModify() = default;
    CMirelRespXmlCommentModify(const CMirelRespXmlCommentModify& other) = default;
    ~CMirelRespXmlCommentModify() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCommentId(const MIString& v) { commentId_ = v; }
    void SetCommentTitle(const MIString& v) { commentTitle_ = v; }
    void SetProductComment(const MIString& v) { productComment_ = v; }
    void SetAverageRating(int v) { averageRating_ = v; }
    void SetWriter(const MIString& v) { writer_ = v; }
    void SetDate(const MIString& v) { date_ = v; }

    MIString GetCommentId() const { return commentId_; }
    MIString GetCommentTitle() const { return commentTitle_; }
    MIString GetProductComment() const { return productComment_; }
    int GetAverageRating() const { return averageRating_; }
    MIString GetWriter() const { return writer_; }
    MIString GetDate() const { return date_; }

private:
    MIString commentId_;
    MIString commentTitle_;
    MIString productComment_;
    int averageRating_ = 0;
    MIString writer_;
    MIString date_;
};
