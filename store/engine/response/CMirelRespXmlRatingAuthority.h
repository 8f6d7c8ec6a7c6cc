#pragma once
// The answer to ratingAuthority: whether the user may rate the product with
// the comment (0) or only comment (1, 2), and the rating already given.
// Filled by the decoder on the main thread; the comment form keeps a copy.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlRatingAuthority : public CMirelRespXmlBase {
public:
    enum EMirelRespRatingAuthority : std::uint8_t {
        EMirelRespRatingAuthority_Rate = 0,
        EMirelRespRatingAuthority_CommentOnly = 1,
        EMirelRespRatingAuthority_CommentOnly2 = 2,
    };

    CMirelRespXmlRatingAuthority() = default;
    CMirelRespXmlRatingAuthority(const CMirelRespXmlRatingAuthority& other) = default;
    ~CMirelRespXmlRatingAuthority() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetAuthorityRating(EMirelRespRatingAuthority v) { authorityRating_ = v; }
    void SetRatingValue(int v) { ratingValue_ = v; }

    EMirelRespRatingAuthority GetAuthorityRating() const { return authorityRating_; }
    int GetRatingValue() const { return ratingValue_; }

private:
    EMirelRespRatingAuthority authorityRating_ = EMirelRespRatingAuthority_CommentOnly;
    int ratingValue_ = 0;
};
