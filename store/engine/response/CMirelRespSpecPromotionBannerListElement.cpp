#include "response/CMirelRespSpecPromotionBannerListElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecPromotionBannerListElement::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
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
