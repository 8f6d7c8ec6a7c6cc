#include "response/CMirelRespSpecSellerDetail.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecSellerDetail::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: sellerName_ = text; break;
        case 1: sellerDescription_ = text; break;
        case 2: sellerUrl_ = text; break;
        default: break;
        }
    });
    return true;
}
