#pragma once
// A product element with the category it belongs to; base of the search and
// wish-list elements.

#include "response/CMirelRespSpecProductElement.h"

class CMirelRespSpecCategoryProductElement : public CMirelRespSpecProductElement {
public:
    CMirelRespSpecCategoryProductElement() = default;
    CMirelRespSpecCategoryProductElement(const CMirelRespSpecCategoryProductElement& other) = default;
    ~CMirelRespSpecCategoryProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCategoryId(const MIString& v) { categoryId_ = v; }
    void SetCategoryName(const MIString& v) { categoryName_ = v; }

    MIString GetCategoryId() const { return categoryId_; }
    MIString GetCategoryName() const { return categoryName_; }

private:
    MIString categoryId_;
    MIString categoryName_;
};
