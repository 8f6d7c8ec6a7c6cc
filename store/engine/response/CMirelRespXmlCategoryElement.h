#pragma once
// One category of a categoryList or flexibleCategoryList reply. Created and
// owned by its list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlCategoryElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlCategoryElement() = default;
    CMirelRespXmlCategoryElement(const CMirelRespXmlCategoryElement& other) = default;
    ~CMirelRespXmlCategoryElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetCategoryId(const MIString& v) { categoryId_ = v; }
    void SetCategoryName(const MIString& v) { categoryName_ = v; }
    void SetCategoryShopId(const MIString& v) { categoryShopId_ = v; }
    void SetUpLevelCategoryId(const MIString& v) { upLevelCategoryId_ = v; }
    void SetSubLevelCategory(bool v) { subLevelCategory_ = v; }
    void SetCategoryLevel(const MIString& v) { categoryLevel_ = v; }
    void SetCategorySortString(const MIString& v) { categorySortString_ = v; }
    void SetSubProductCount(int v) { subProductCount_ = v; }
    void SetCategoryImgUrl(const MIString& v) { categoryImgUrl_ = v; }
    void SetCategoryDescription(const MIString& v) { categoryDescription_ = v; }

    MIString GetCategoryId() const { return categoryId_; }
    MIString GetCategoryName() const { return categoryName_; }
    MIString GetCategoryShopId() const { return categoryShopId_; }
    MIString GetUpLevelCategoryId() const { return upLevelCategoryId_; }
    bool GetSubLevelCategory() const { return subLevelCategory_; }
    MIString GetCategoryLevel() const { return categoryLevel_; }
    MIString GetCategorySortString() const { return categorySortString_; }
    int GetSubProductCount() const { return subProductCount_; }
    MIString GetCategoryImgUrl() const { return categoryImgUrl_; }
    MIString GetCategoryDescription() const { return categoryDescription_; }

private:
    MIString categoryId_;
    MIString categoryName_;
    MIString categoryShopId_;
    MIString upLevelCategoryId_;
    bool subLevelCategory_ = false;
    MIString categoryLevel_;
    MIString categorySortString_;
    int subProductCount_ = 0;
    MIString categoryImgUrl_;
    MIString categoryDescription_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
