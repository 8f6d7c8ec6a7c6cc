#include "response/CMirelRespXmlUpgradeProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlUpgradeProductElement::ReadList(const CMirelReplyList& values) {
    // One walk for both levels: the base takes its rows, this level the rest.
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        if (ReadRow(row, text)) {
            return;
        }
        switch (row) {
        case 19: updateClsf_ = Reader::ToBool(text); break;
        case 21: version_ = text; break;
        case 22: loadType_ = Reader::ToInt(text); break;
        case 23: gUID_ = text; break;
        default: break;
        }
    });
    return true;
}
