/*
 * Fills the answer from row 0; without that row authority_ keeps its value and ReadList still
 * succeeds.
 */
#include "response/CMirelRespXmlVerificationAuthority.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlVerificationAuthority::ReadList(const CMirelReplyList& values) {
    if (auto text = Reader::FindRow(values, GetFunctionId(), 0)) {
        authority_ = Reader::ToBool(*text);
    }
    return true;
}
