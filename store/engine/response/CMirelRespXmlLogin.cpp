#include "response/CMirelRespXmlLogin.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlLogin::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: userId_ = text; break;
        case 1: cardInfo_ = Reader::ToBool(text); break;
        case 2: emailId_ = text; break;
        case 3: password_ = text; break;
        case 4: birthYear_ = text; break;
        case 5: birthMonth_ = text; break;
        case 6: birthDay_ = text; break;
        case 7: realAge_ = Reader::ToInt(text); break;
        case 8: nameAuthYn_ = Reader::ToBool(text); break;
        case 9: smartClsf_ = Reader::ToBool(text); break;
        case 10: gender_ = Reader::ToInt(text); break;
        case 11: iranDebitUrl_ = text; break;
        case 12: pushSvcYn_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}
