#include "response/CMirelRespXmlProductDetailBase.h"

#include "config/CMirelConfiguration.h"
#include "response/CMirelRespFieldReader.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlProductDetailBase::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) { ReadRow(row, text); });
    return true;
}

void CMirelRespXmlProductDetailBase::ReadRow(int row, const CMirelReplyText& text) {
    switch (row) {
    case 1: categoryName_ = text; break;
    case 2: productId_ = text; break;
    case 3: productName_ = text; break;
    case 4: productImgUrl_ = text; break;
    case 6: productCommentCnt_ = Reader::ToInt(text); break;
    case 7: averageRating_ = Reader::ToInt(text); break;
    case 9: guid_ = text; break;
    case 12: sellerName_ = text; break;
    case 15: currencyUnit_ = text; break;
    case 20: restrictedAge_ = text; break;
    case 21: bundleYN_ = Reader::ToBool(text); break;
    case 23: orderId_ = text; break;
    case 37: version_ = text; break;
    case 38: loadType_ = Reader::ToInt(text); break;
    case 39: contentType_ = Reader::ToContentType(text); break;
    case 49: contentUrl_ = text; break;
    case 50: realContentSize_ = Reader::ToDouble(text); break;
    case 54: installSize_ = Reader::ToDouble(text); break;
    case 60: compatibleOs_ = text; break;
    case 64: nameAuthYn_ = Reader::ToBool(text); break;
    case 65: contentGradeImgUrl_ = text; break;
    case 67: validDate_ = text; break;
    default: break;
    }
}

bool CMirelRespXmlProductDetails::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlProductDetailBase::ReadList(values);
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) { ReadRow(row, text); });
    return true;
}

void CMirelRespXmlProductDetails::ReadRow(int row, const CMirelReplyText& text) {
    switch (row) {
    case 0: categoryId_ = text; break;
    case 5: alreadyPurchased_ = Reader::ToBool(text); break;
    case 8: createDate_ = text; break;
    case 10: shopId_ = text; break;
    case 11: sellerId_ = text; break;
    case 13: sellerMedal_ = text; break;
    case 14: sellerReputation_ = text; break;
    case 16: sellingPrice_ = text; break;
    case 17: reducePrice_ = text; break;
    case 18: discountFlag_ = Reader::ToBool(text); break;
    case 19: settlementRate_ = text; break;
    case 22: purchasedMethod_ = text; break;
    case 24: orderItemSeq_ = text; break;
    case 25: creditcardYN_ = Reader::ToBool(text); break;
    case 26: phonebillYN_ = Reader::ToBool(text); break;
    case 27: phonebillPrice_ = text; break;
    case 28: trialYN_ = Reader::ToBool(text); break;
    case 29: productDescription_ = text; break;
    case 30: productStatus_ = Reader::ToInt(text); break;
    case 31: screenShotImgUrl_ = text; break;
    case 32: screenShotCount_ = Reader::ToInt(text); break;
    case 33: categoryPath_ = text; break;
    case 34: contentsSize_ = text; break;
    case 35: contentLanguage_ = text; break;
    case 36: lastUpdateDate_ = text; break;
    case 51: cyberCash_ = text; break;
    case 52: platformVersion_ = text; break;
    case 53: psmsPurchaseYN_ = Reader::ToBool(text); break;
    case 55: prepaidCardList_ = text; break;
    case 56: optBillYN_ = Reader::ToBool(text); break;
    case 57: optBillList_ = text; break;
    case 58: discountPhoneBillPrice_ = text; break;
    case 59: discountPhoneBillYn_ = Reader::ToBool(text); break;
    case 61: sellerUrl_ = text; break;
    case 62: youtubeRtspUrl_ = text; break;
    case 63: youtubeScreenShotUrl_ = text; break;
    case 66: testPsmsPurchaseYn_ = Reader::ToBool(text); break;
    case 68: rentalTermArray_ = text; break;
    case 69: rentalPriceArray_ = text; break;
    case 70: rentalPhoneBillPriceArray_ = text; break;
    case 71: tnbYN_ = Reader::ToBool(text); break;
    case 72: rentalYN_ = Reader::ToBool(text); break;
    default: break;
    }
}

MIResult CMirelRespXmlProductDetails::VisitPostProcessing() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr) {
        return E_FAILURE;
    }
    CMirelConfiguration* config = util->Config();
    if (config != nullptr && config->GetMirelTestMode() >= 1 && testPsmsPurchaseYn_) {
        psmsPurchaseYN_ = true;
        MIREL_LOG("[MIRELENG]Face psms purchase flag enabled");
    }
    // Fonts and voices are always loaded as type 3, whatever the reply says.
    EMirelXmlContentTypeAttr type = GetContentType();
    if (type == EMirelXmlContentType_font || type == EMirelXmlContentType_tts) {
        SetLoadType(3);
    }
    return E_SUCCESS;
}

bool CMirelRespXmlPurchaseDetail::ReadList(const CMirelReplyList& values) {
    CMirelRespXmlProductDetailBase::ReadList(values);
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) { ReadRow(row, text); });
    return true;
}

void CMirelRespXmlPurchaseDetail::ReadRow(int row, const CMirelReplyText& text) {
    switch (row) {
    case 40: updateClsf_ = Reader::ToBool(text); break;
    case 41: downloadPeriod_ = text; break;
    case 42: normalPrice_ = text; break;
    case 43: paymentAmount_ = text; break;
    case 44: couponName_ = text; break;
    case 45: discountInfo_ = text; break;
    case 46: settlementType_ = text; break;
    case 47: purchaseDate_ = text; break;
    case 48: SetBundleYN(Reader::ToBool(text)); break;
    default: break;
    }
}
