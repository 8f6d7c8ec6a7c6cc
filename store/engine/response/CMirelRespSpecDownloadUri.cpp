#include "response/CMirelRespSpecDownloadUri.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

namespace {

// True when name is the table's link name in any mix of capitals.
bool IsLinkName(EMirelXmlFunctionId id, const MIString& name) {
    const char* link = CMirelXmlAttrPicker::GetXmlParamText(id, 0);
    if (link == nullptr) {
        return false;
    }
    MIString upperName;
    MIString upperLink;
    name.ToUpper(upperName);
    MIString(link).ToUpper(upperLink);
    return upperName == upperLink;
}

}  // namespace

bool CMirelRespSpecDownloadUri::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    EMirelXmlFunctionId id = GetFunctionId();
    Reader::ForEachEntry(*values, id, [this, id](int row, const MIString& name, const MIString& text) {
        if (row < 0 && IsLinkName(id, name)) {
            row = 0;
        }
        switch (row) {
        case 0: downloadUri_ = text; break;
        case 1: contentsSize_ = Reader::ToDouble(text); break;
        case 2: productId_ = text; break;
        case 3: productName_ = text; break;
        case 6: installSize_ = Reader::ToDouble(text); break;
        default: break;
        }
    });
    return true;
}

bool CMirelRespSpecPurchase::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecDownloadUri::Visit(values);
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 4)) {
        orderId_ = *text;
    }
    if (const MIString* text = Reader::FindRow(*values, GetFunctionId(), 5)) {
        successYn_ = Reader::ToBool(*text);
    }
    return true;
}

bool CMirelRespSpecConfirmOptBillingPurchase::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelRespSpecPurchase::Visit(values);
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 7: paymentId_ = text; break;
        case 8: paymentStatusCd_ = text; break;
        case 9: paymentRequestCompleteDate_ = text; break;
        default: break;
        }
    });
    return true;
}
