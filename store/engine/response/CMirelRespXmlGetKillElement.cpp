#include "response/CMirelRespXmlGetKillElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetKillElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: productID_ = text; break;
        case 1: gUID_ = text; break;
        case 2: contentType_ = text; break;
        case 3: loadType_ = Reader::ToInt(text); break;
        case 4: version_ = text; break;
        case 5: reason_ = text; break;
        default: break;
        }
    });
    return true;
}
