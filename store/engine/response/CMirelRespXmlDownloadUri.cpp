#include "response/CMirelRespXmlDownloadUri.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

namespace {

// True when name (UTF-8) is the table's link name in any mix of capitals.
bool IsLinkName(EMirelXmlFunctionId id, std::string_view name) {
    const char* link = CMirelXmlAttrPicker::GetXmlParamText(id, 0);
    if (link == nullptr) {
        return false;
    }
    MIString upperName;
    MIString upperLink;
    MIString::FromUtf8(std::string(name)).ToUpper(upperName);
    MIString(link).ToUpper(upperLink);
    return upperName == upperLink;
}

}  // namespace

bool CMirelRespXmlDownloadUri::ReadList(const CMirelReplyList& values) {
    EMirelXmlFunctionId id = GetFunctionId();
    Reader::ForEachEntry(values, id, [this, id](int row, std::string_view name, const CMirelReplyText& text) {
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

bool CMirelRespXmlPurchase::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlDownloadUri::ReadList(values);
    if (auto text = Reader::FindRow(values, GetFunctionId(), 4)) {
        orderId_ = *text;
    }
    if (auto text = Reader::FindRow(values, GetFunctionId(), 5)) {
        successYn_ = Reader::ToBool(*text);
    }
    return true;
}

bool CMirelRespXmlConfirmOptBillingPurchase::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlPurchase::ReadList(values);
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 7: paymentId_ = text; break;
        case 8: paymentStatusCd_ = text; break;
        case 9: paymentRequestCompleteDate_ = text; break;
        default: break;
        }
    });
    return true;
}
