#include "response/CMirelRespXmlScreenShot.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlScreenShot::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        screenShotImgUrl_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 1)) {
        imgCount_ = Reader::ToInt(*text);
    }
    return true;
}
