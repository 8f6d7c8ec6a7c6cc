#include "response/CMirelRespXmlTermInformation.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlTermInformation::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: value_ = text; break;
        case 1: disclaimerVersion_ = text; break;
        default: break;
        }
    });
    return true;
}
