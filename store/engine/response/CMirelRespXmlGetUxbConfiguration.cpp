#include "response/CMirelRespXmlGetUxbConfiguration.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetUxbConfiguration::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: uxbConfigurationUrl_ = text; break;
        default: break;
        }
    });
    return true;
}
