#pragma once
// One product of a searchProductList reply with the matched keyword; its
// inherited category fields are not filled from the reply.

#include "response/CMirelRespXmlCategoryProductElement.h"

class CMirelRespXmlSearchProductElement : public CMirelRespXmlCategoryProductElement {
public:
    CMirelRespXmlSearchProductElement() = default;
    CMirelRespXmlSearchProductElement(const CMirelRespXmlSearchProductElement& other) = default;
    ~CMirelRespXmlSearchProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetKeyword(MIString v) { keyword_ = v; }

    MIString GetKeyword() const { return keyword_; }

private:
    MIString keyword_;
};
