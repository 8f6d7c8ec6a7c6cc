#include "response/CMirelRespXmlCategoryElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCategoryElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: categoryId_ = text; break;
        case 1: categoryName_ = text; break;
        case 2: categoryShopId_ = text; break;
        case 3: upLevelCategoryId_ = text; break;
        case 4: subLevelCategory_ = Reader::ToBool(text); break;
        case 5: categoryLevel_ = text; break;
        case 6: categorySortString_ = text; break;
        case 7: subProductCount_ = Reader::ToInt(text); break;
        case 8: categoryImgUrl_ = text; break;
        case 9: categoryDescription_ = text; break;
        default: break;
        }
    });
    return true;
}
