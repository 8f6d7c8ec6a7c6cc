#include "response/CMirelRespXmlCheckAppUpgrade.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlCheckAppUpgrade::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) { ReadRow(row, text); });
    return true;
}

void CMirelRespXmlCheckAppUpgrade::ReadRow(int row, const CMirelReplyText& text) {
    switch (row) {
    // Only the low 8 bits of the indicator are kept, as a signed value.
    case 0: upgrade_ = static_cast<EMirelXmlUpgradeTypeAttr>(static_cast<std::uint8_t>(Reader::ToInt(text) & 0xFF)); break;
    case 1: contentSizeLimitation_ = text; break;
    case 2: freeStoreClsf_ = Reader::ToBool(text); break;
    case 3: clientType_ = text; break;
    case 4: uxbUrl_ = text; break;
    case 5: uxbSize_ = Reader::ToDouble(text); break;
    case 6: bdUrl_ = text; break;
    case 7: bdSize_ = Reader::ToDouble(text); break;
    case 8: limit2g_ = text; break;
    case 9: limit25g_ = text; break;
    case 10: limit3g_ = text; break;
    case 11: wifiLimit_ = text; break;
    case 12: freeTabClsf_ = Reader::ToBool(text); break;
    case 13: disclaimerVersion_ = text; break;
    case 14: snsVal_ = Reader::ToInt(text); break;
    case 15: notificationType_ = Reader::ToInt(text); break;
    case 16: uxbConfigurationId_ = text; break;
    case 17: secureTime_ = text; break;
    case 18: flexibleTabClsf_ = Reader::ToBool(text); break;
    case 19: addMobClsf_ = Reader::ToBool(text); break;
    case 20: minPrice_ = Reader::ToDouble(text); break;
    case 21: flexibleTabName_ = text; break;
    default: break;
    }
}
