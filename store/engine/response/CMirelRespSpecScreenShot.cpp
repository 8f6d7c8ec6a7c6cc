#include "response/CMirelRespSpecScreenShot.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecScreenShot::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 0)) {
        screenShotImgUrl_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 1)) {
        imgCount_ = Reader::ToInt(*text);
    }
    return true;
}
