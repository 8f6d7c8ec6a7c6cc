#include "response/CMirelRespXmlCountrySearch.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCountrySearch::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: countryUrl_ = text; break;
        case 1: countryCode_ = text; break;
        case 2: freeStoreClsf_ = Reader::ToBool(text); break;
        case 3: description_ = text; break;
        case 4: currencyUnitPrecedes_ = Reader::ToBool(text); break;
        case 5: currencyUnitHasPenny_ = Reader::ToBool(text); break;
        case 6: snsVal_ = Reader::ToInt(text); break;
        case 7: currencyUnitDivision_ = Reader::ToBool(text); break;
        default: break;
        }
    });
    return true;
}
