#pragma once
// The list response of commentList replies: the comments of a product. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlCommentElement.h"

class CMirelRespXmlCommentList : public CMirelRespXmlListT<CMirelRespXmlCommentElement> {
public:
    CMirelRespXmlCommentList() = default;
    CMirelRespXmlCommentList(const CMirelRespXmlCommentList& other) = default;
    ~CMirelRespXmlCommentList() override = default;
};
