#include "protocol/CMirelXmlResponseDecoder.h"

#include "response/CMirelRespSpecAutoCompleteList.h"
#include "response/CMirelRespSpecBundleList.h"
#include "response/CMirelRespSpecCategoryList.h"
#include "response/CMirelRespSpecCheckAppUpgrade.h"
#include "response/CMirelRespSpecCheckPrepaidCard.h"
#include "response/CMirelRespSpecCommentDetail.h"
#include "response/CMirelRespSpecCommentList.h"
#include "response/CMirelRespSpecCommentModify.h"
#include "response/CMirelRespSpecCountrySearch.h"
#include "response/CMirelRespSpecCouponDetail.h"
#include "response/CMirelRespSpecCouponList.h"
#include "response/CMirelRespSpecDownloadUri.h"
#include "response/CMirelRespSpecGetDownloadList.h"
#include "response/CMirelRespSpecGetKillList.h"
#include "response/CMirelRespSpecGetMainItems.h"
#include "response/CMirelRespSpecGetNotification.h"
#include "response/CMirelRespSpecGetPushNotificationMessage.h"
#include "response/CMirelRespSpecGetUpdatedCount.h"
#include "response/CMirelRespSpecGetUpgradeNKillCount.h"
#include "response/CMirelRespSpecGetUxbConfiguration.h"
#include "response/CMirelRespSpecInitiateOptBillingPurchase.h"
#include "response/CMirelRespSpecInitiatePSMSPurchaseNS.h"
#include "response/CMirelRespSpecJoinRegister.h"
#include "response/CMirelRespSpecLogin.h"
#include "response/CMirelRespSpecMicroPurchase.h"
#include "response/CMirelRespSpecNameAuthSetting.h"
#include "response/CMirelRespSpecProductDetailBase.h"
#include "response/CMirelRespSpecProductList.h"
#include "response/CMirelRespSpecPromotionBanner.h"
#include "response/CMirelRespSpecPromotionBannerList.h"
#include "response/CMirelRespSpecPurchaseProductList.h"
#include "response/CMirelRespSpecRatingAuthority.h"
#include "response/CMirelRespSpecRecommendProductList.h"
#include "response/CMirelRespSpecRegisterPrepaidCard.h"
#include "response/CMirelRespSpecSearchCardList.h"
#include "response/CMirelRespSpecSearchProductList.h"
#include "response/CMirelRespSpecSellerDetail.h"
#include "response/CMirelRespSpecTermInformation.h"
#include "response/CMirelRespSpecUpgradeListEx.h"
#include "response/CMirelRespSpecVerificationAuthority.h"
#include "response/CMirelRespSpecWishList.h"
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

CMirelRespSpecBase* CMirelXmlResponseDecoder::CreateResponseN(EMirelXmlFunctionId id) {
    switch (id) {
    case 0: case 1: return new CMirelRespSpecCategoryList();
    case 2: case 3: case 4: case 5: case 8: case 9: case 28: case 29: case 39: case 45:
        return new CMirelRespSpecProductList();
    case 6: return new CMirelRespSpecSearchProductList();
    case 7: return new CMirelRespSpecRecommendProductList();
    case 10: case 16: case 25: case 30: return new CMirelRespSpecProductDetails();
    case 11: return new CMirelRespSpecBundleList();
    case 12: return new CMirelRespSpecCommentList();
    case 13: return new CMirelRespSpecCommentDetail();
    case 14: case 35: return new CMirelRespSpecPurchaseProductList();
    case 15: return new CMirelRespSpecPurchaseDetail();
    case 17: case 24: return new CMirelRespSpecCouponList();
    case 18: return new CMirelRespSpecCouponDetail();
    case 19: return new CMirelRespSpecAutoCompleteList();
    case 20: case 31: return new CMirelRespSpecCountrySearch();
    case 21: return new CMirelRespSpecPromotionBanner();
    case 22: return nullptr;  // screenShot replies have no response object
    case 23: return new CMirelRespSpecSearchCardList();
    case 26: return new CMirelRespSpecVerificationAuthority();
    case 27: return new CMirelRespSpecGetUpdatedCount();
    case 32: return new CMirelRespSpecGetUpgradeNKillCount();
    case 33: return new CMirelRespSpecUpgradeListEx();
    case 34: case 50: return new CMirelRespSpecDownloadUri();
    case 36: return new CMirelRespSpecCheckAppUpgrade();
    case 37: return new CMirelRespSpecGetKillList();
    case 38: return new CMirelRespSpecGetDownloadList();
    case 40: return new CMirelRespSpecPromotionBannerList();
    case 41: return new CMirelRespSpecGetNotification();
    case 42: return new CMirelRespSpecGetPushNotificationMessage();
    case 43: return new CMirelRespSpecSellerDetail();
    case 44: return new CMirelRespSpecGetMainItems();
    case 46: case 49: case 51: case 53: return new CMirelRespSpecPurchase();
    case 47: return new CMirelRespSpecInitiatePSMSPurchaseNS();
    case 52: return new CMirelRespSpecRegisterPrepaidCard();
    case 54: return new CMirelRespSpecCheckPrepaidCard();
    case 55: return new CMirelRespSpecInitiateOptBillingPurchase();
    case 56: return new CMirelRespSpecConfirmOptBillingPurchase();
    case 57: return new CMirelRespSpecMicroPurchase();
    case 61: return new CMirelRespSpecCommentModify();
    case 62: return new CMirelRespSpecRatingAuthority();
    case 64: return new CMirelRespSpecWishList();
    case 68: case 78: return new CMirelRespSpecLogin();
    case 70: return new CMirelRespSpecJoinRegister();
    case 71: return new CMirelRespSpecTermInformation();
    case 75: return new CMirelRespSpecNameAuthSetting();
    case 76: return new CMirelRespSpecGetUxbConfiguration();
    case 48: case 58: case 59: case 60: case 63: case 65: case 66: case 67: case 69:
    case 72: case 73: case 74: case 77: case 79: case 80:
        return new CMirelRespSpecBase();
    default: return nullptr;
    }
}

CMirelRespSpecBase* CMirelXmlResponseDecoder::GetRespSpecN() {
    if (static_cast<std::uint8_t>(functionId_) > 80) {
        return nullptr;
    }
    CMirelRespSpecBase* response = CreateResponseN(functionId_);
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
