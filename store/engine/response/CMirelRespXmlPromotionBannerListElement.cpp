#include "response/CMirelRespXmlPromotionBannerListElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlPromotionBannerListElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: bannerProductId_ = text; break;
        case 1: bannerImgUrl_ = text; break;
        case 2: bannerType_ = Reader::ToInt(text); break;
        case 4: bannerTitle_ = text; break;
        case 5: bannerPos_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}
