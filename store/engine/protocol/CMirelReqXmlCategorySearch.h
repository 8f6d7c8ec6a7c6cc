#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The category tree request. Passive holder of parameters; main thread.
class CMirelReqXmlCategorySearch : public CMirelReqXmlImgListBase {
public:
    CMirelReqXmlCategorySearch();
    CMirelReqXmlCategorySearch(CMirelReqXmlCategorySearch& other);
    ~CMirelReqXmlCategorySearch() override;

    void SetUpLevelCategoryID(Qel::Base::String& value) { upLevelCategoryId_ = value; }
    Qel::Base::String GetUpLevelCategoryID() const { return upLevelCategoryId_; }
    void SetCategoryLevel(Qel::Base::String& value) { categoryLevel_ = value; }
    Qel::Base::String GetCategoryLevel() const { return categoryLevel_; }
    void SetCategorySortString(Qel::Base::String& value) { categorySortString_ = value; }
    Qel::Base::String GetCategorySortString() const { return categorySortString_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    bool topLevel;

protected:
    Qel::Base::String upLevelCategoryId_;
    Qel::Base::String categoryLevel_;
    Qel::Base::String categorySortString_;
};
