#include "response/CMirelRespXmlGetDownloadElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetDownloadElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: gUID_ = text; break;
        case 1: version_ = text; break;
        case 2: loadType_ = Reader::ToInt(text); break;
        case 3: contentType_ = Reader::ToContentType(text); break;
        default: break;
        }
    });
    return true;
}
