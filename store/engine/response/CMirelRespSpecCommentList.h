#pragma once
// The list response of commentList replies: the comments of a product. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecCommentElement.h"

class CMirelRespSpecCommentList : public CMirelRespSpecListT<CMirelRespSpecCommentElement> {
public:
    CMirelRespSpecCommentList() = default;
    CMirelRespSpecCommentList(const CMirelRespSpecCommentList& other) = default;
    ~CMirelRespSpecCommentList() override = default;
};
