#pragma once
// A product element with the category it belongs to; base of the search and
// wish-list elements.

#include "response/CMirelRespXmlProductElement.h"

class CMirelRespXmlCategoryProductElement : public CMirelRespXmlProductElement {
public:
    CMirelRespXmlCategoryProductElement() = default;
    CMirelRespXmlCategoryProductElement(const CMirelRespXmlCategoryProductElement& other) = default;
    ~CMirelRespXmlCategoryProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCategoryId(const MIString& v) { categoryId_ = v; }
    void SetCategoryName(const MIString& v) { categoryName_ = v; }

    MIString GetCategoryId() const { return categoryId_; }
    MIString GetCategoryName() const { return categoryName_; }

private:
    MIString categoryId_;
    MIString categoryName_;
};
