#include "response/CMirelRespXmlPurchaseProductElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlPurchaseProductElement::ReadList(const CMirelReplyList& values) {
    // One walk for both levels: the base takes its rows, this level the rest.
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        if (ReadRow(row, text)) {
            return;
        }
        switch (row) {
        case 10: tnbYn_ = Reader::ToBool(text); break;
        case 11: rentalYn_ = Reader::ToBool(text); break;
        case 15: orderId_ = text; break;
        case 16: ordItemSeq_ = text; break;
        case 17: purchasedPrice_ = text; break;
        case 18: purchaseDate_ = text; break;
        case 19: updateClsF_ = Reader::ToBool(text); break;
        case 20: bundle_ = Reader::ToBool(text); break;
        case 21: version_ = text; break;
        case 22: loadType_ = Reader::ToInt(text); break;
        case 23: gUID_ = text; break;
        case 24: contentSize_ = Reader::ToDouble(text); break;
        case 25: installSize_ = Reader::ToDouble(text); break;
        default: break;
        }
    });
    return true;
}
