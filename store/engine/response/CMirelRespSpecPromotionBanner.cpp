#include "response/CMirelRespSpecPromotionBanner.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecPromotionBanner::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        bannerProductId_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 1)) {
        bannerImgUrl_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 2)) {
        bannerType_ = Reader::ToInt(*text);
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 4)) {
        bannerTitle_ = *text;
    }
    return true;
}
