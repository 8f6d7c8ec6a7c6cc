#include "protocol/CMirelXmlResponseDecoder.h"

#include "response/CMirelRespXmlAutoCompleteList.h"
#include "response/CMirelRespXmlBundleList.h"
#include "response/CMirelRespXmlCategoryList.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "response/CMirelRespXmlCheckPrepaidCard.h"
#include "response/CMirelRespXmlCommentDetail.h"
#include "response/CMirelRespXmlCommentList.h"
#include "response/CMirelRespXmlCommentModify.h"
#include "response/CMirelRespXmlCountrySearch.h"
#include "response/CMirelRespXmlCouponDetail.h"
#include "response/CMirelRespXmlCouponList.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlGetDownloadList.h"
#include "response/CMirelRespXmlGetKillList.h"
#include "response/CMirelRespXmlGetMainItems.h"
#include "response/CMirelRespXmlGetNotification.h"
#include "response/CMirelRespXmlGetPushNotificationMessage.h"
#include "response/CMirelRespXmlGetUpdatedCount.h"
#include "response/CMirelRespXmlGetUpgradeNKillCount.h"
#include "response/CMirelRespXmlGetUxbConfiguration.h"
#include "response/CMirelRespXmlInitiateOptBillingPurchase.h"
#include "response/CMirelRespXmlInitiatePSMSPurchaseNS.h"
#include "response/CMirelRespXmlJoinRegister.h"
#include "response/CMirelRespXmlLogin.h"
#include "response/CMirelRespXmlMicroPurchase.h"
#include "response/CMirelRespXmlNameAuthSetting.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "response/CMirelRespXmlPromotionBanner.h"
#include "response/CMirelRespXmlPromotionBannerList.h"
#include "response/CMirelRespXmlPurchaseProductList.h"
#include "response/CMirelRespXmlRatingAuthority.h"
#include "response/CMirelRespXmlRecommendProductList.h"
#include "response/CMirelRespXmlRegisterPrepaidCard.h"
#include "response/CMirelRespXmlSearchCardList.h"
#include "response/CMirelRespXmlSearchProductList.h"
#include "response/CMirelRespXmlSellerDetail.h"
#include "response/CMirelRespXmlTermInformation.h"
#include "response/CMirelRespXmlUpgradeListEx.h"
#include "response/CMirelRespXmlVerificationAuthority.h"
#include "response/CMirelRespXmlWishList.h"
#include "util/MirelLog.h"

#include "Qel/Base/Integer.h"

CMirelXmlResponseDecoder::CMirelXmlResponseDecoder()
    : returnCode_(0),
      startNum_(0),
      endNum_(0),
      totalCount_(0),
      transactionId_(0),
      functionId_(EMirelXmlFunction_None),
      errorCode_(0) {}

CMirelXmlResponseDecoder::~CMirelXmlResponseDecoder() = default;

MIResult CMirelXmlResponseDecoder::Construct() { return E_SUCCESS; }

void CMirelXmlResponseDecoder::ParseInto(const MIString& text, int& field) {
    int value = 0;
    if (Qel::Base::Integer::Parse(text, value) == E_SUCCESS) {
        field = value;
    }
}

void CMirelXmlResponseDecoder::SetResponseAttr(EMirelXmlResponseAttr attribute, const MIString& value) {
    switch (attribute) {
    case EMirelXmlResponseAttr_id: functionId_ = CMirelXmlAttrPicker::GetXmlFunctionId(value); break;
    case EMirelXmlResponseAttr_name: functionName_ = value; break;
    case EMirelXmlResponseAttr_returnCode:
        returnCode_ = (value == MIString("0")) ? 0 : 0x80000000UL;
        break;
    case EMirelXmlResponseAttr_startNum: ParseInto(value, startNum_); break;
    case EMirelXmlResponseAttr_endNum: ParseInto(value, endNum_); break;
    case EMirelXmlResponseAttr_totalCount: ParseInto(value, totalCount_); break;
    case EMirelXmlResponseAttr_transactionId: ParseInto(value, transactionId_); break;
    default: break;
    }
}

void CMirelXmlResponseDecoder::AppendParamValue(const MIString& name, const MIString& value) {
    lists_.Add(name.ToUtf8(), value.ToUtf8());
}

void CMirelXmlResponseDecoder::AppendParamValue(std::string_view utf8Name, std::string_view utf8Text) {
    lists_.Add(utf8Name, utf8Text);
}

void CMirelXmlResponseDecoder::IncrementListCount() { lists_.Close(); }

CMirelRespXmlBase* CMirelXmlResponseDecoder::CreateResponseN(EMirelXmlFunctionId id) {
    switch (id) {
    case 0: case 1: return new CMirelRespXmlCategoryList();
    case 2: case 3: case 4: case 5: case 8: case 9: case 28: case 29: case 39: case 45:
        return new CMirelRespXmlProductList();
    case 6: return new CMirelRespXmlSearchProductList();
    case 7: return new CMirelRespXmlRecommendProductList();
    case 10: case 16: case 25: case 30: return new CMirelRespXmlProductDetails();
    case 11: return new CMirelRespXmlBundleList();
    case 12: return new CMirelRespXmlCommentList();
    case 13: return new CMirelRespXmlCommentDetail();
    case 14: case 35: return new CMirelRespXmlPurchaseProductList();
    case 15: return new CMirelRespXmlPurchaseDetail();
    case 17: case 24: return new CMirelRespXmlCouponList();
    case 18: return new CMirelRespXmlCouponDetail();
    case 19: return new CMirelRespXmlAutoCompleteList();
    case 20: case 31: return new CMirelRespXmlCountrySearch();
    case 21: return new CMirelRespXmlPromotionBanner();
    case 22: return nullptr;  // screenShot replies have no response object
    case 23: return new CMirelRespXmlSearchCardList();
    case 26: return new CMirelRespXmlVerificationAuthority();
    case 27: return new CMirelRespXmlGetUpdatedCount();
    case 32: return new CMirelRespXmlGetUpgradeNKillCount();
    case 33: return new CMirelRespXmlUpgradeListEx();
    case 34: case 50: return new CMirelRespXmlDownloadUri();
    case 36: return new CMirelRespXmlCheckAppUpgrade();
    case 37: return new CMirelRespXmlGetKillList();
    case 38: return new CMirelRespXmlGetDownloadList();
    case 40: return new CMirelRespXmlPromotionBannerList();
    case 41: return new CMirelRespXmlGetNotification();
    case 42: return new CMirelRespXmlGetPushNotificationMessage();
    case 43: return new CMirelRespXmlSellerDetail();
    case 44: return new CMirelRespXmlGetMainItems();
    case 46: case 49: case 51: case 53: return new CMirelRespXmlPurchase();
    case 47: return new CMirelRespXmlInitiatePSMSPurchaseNS();
    case 52: return new CMirelRespXmlRegisterPrepaidCard();
    case 54: return new CMirelRespXmlCheckPrepaidCard();
    case 55: return new CMirelRespXmlInitiateOptBillingPurchase();
    case 56: return new CMirelRespXmlConfirmOptBillingPurchase();
    case 57: return new CMirelRespXmlMicroPurchase();
    case 61: return new CMirelRespXmlCommentModify();
    case 62: return new CMirelRespXmlRatingAuthority();
    case 64: return new CMirelRespXmlWishList();
    case 68: case 78: return new CMirelRespXmlLogin();
    case 70: return new CMirelRespXmlJoinRegister();
    case 71: return new CMirelRespXmlTermInformation();
    case 75: return new CMirelRespXmlNameAuthSetting();
    case 76: return new CMirelRespXmlGetUxbConfiguration();
    case 48: case 58: case 59: case 60: case 63: case 65: case 66: case 67: case 69:
    case 72: case 73: case 74: case 77: case 79: case 80:
        return new CMirelRespXmlBase();
    default: return nullptr;
    }
}

CMirelRespXmlBase* CMirelXmlResponseDecoder::GetRespXmlN() {
    if (static_cast<std::uint8_t>(functionId_) > 80) {
        return nullptr;
    }
    CMirelRespXmlBase* response = CreateResponseN(functionId_);
    if (response == nullptr) {
        return nullptr;
    }
    response->SetFunctionId(functionId_);
    response->SetFunctionName(functionName_);
    response->SetReturnCode(returnCode_);
    response->SetTransactionId(transactionId_);
    response->SetTotalCount(totalCount_);
    response->SetStartNum(startNum_);
    response->SetEndNum(endNum_);
    response->SetErrorCode(errorCode_);
    response->SetErrorString(errorString_);

    for (int i = 0; i < lists_.GetCount(); ++i) {
        response->ReadList(lists_.Get(i));
        if (response->VisitPostProcessing() != E_SUCCESS) {
            MIREL_LOG("[MIRELENG]Fail to post processing Visit");
        }
    }
    return response;
}
