#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The category tree request. Passive holder of parameters; main thread.
class CMirelReqSpecCategorySearch : public CMirelReqSpecImgListBase {
public:
    CMirelReqSpecCategorySearch();
    CMirelReqSpecCategorySearch(CMirelReqSpecCategorySearch& other);
    ~CMirelReqSpecCategorySearch() override;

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
