#include "response/CMirelRespXmlPromotionBanner.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlPromotionBanner::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        bannerProductId_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 1)) {
        bannerImgUrl_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 2)) {
        bannerType_ = Reader::ToInt(*text);
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 4)) {
        bannerTitle_ = *text;
    }
    return true;
}
