#include "response/CMirelRespXmlNameAuthSetting.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlNameAuthSetting::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: realAge_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}
