/*
 * Two switch tables private to this file turn an id into a concrete screen object, and the two
 * public functions stamp that same id on the result, so the object later answers to the number it
 * was made from. Control runs one way, from the public function to its table to the constructor,
 * and nothing is remembered between calls. Every object is allocated with nothrow new, so null
 * means either an unknown id or no memory, and the caller can't tell which. What comes back is a
 * bare object that the caller owns; MirelViewManager::CreateForm still has to give a form its
 * parameters and call Create on it.
 */
#include "view/MirelViewFactory.h"

#include <new>

#include "forms/MirelAccountRegisterForm.h"
#include "forms/MirelBillingForms.h"
#include "forms/MirelCatalogueForms.h"
#include "forms/MirelChoicePopups.h"
#include "forms/MirelCommonPopups.h"
#include "forms/MirelCorvaneCoordinateForm.h"
#include "forms/MirelDisclaimerForm.h"
#include "forms/MirelListPopups.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelMiniProductListForm.h"
#include "forms/MirelMyPageListForm.h"
#include "forms/MirelPurchasedDetailForm.h"
#include "forms/MirelPurchasedListForm.h"
#include "forms/MirelWishListForm.h"
#include "forms/MirelNoticePopups.h"
#include "forms/MirelPaymentPopups.h"
#include "forms/MirelSettingsForm.h"
#include "forms/MirelSplashForm.h"
#include "forms/MirelTermsForm.h"
#include "forms/MirelUpdatesListForm.h"
#include "forms/MirelUpgradeForm.h"
#include "forms/MirelYesNoPopups.h"
#include "webota/MirelWebOTAPopups.h"
#include "webota/MirelWebOTAProcessingForm.h"

namespace {

// Builds the form without its id; CreateFormN adds that, so code in a form's constructor can't
// rely on FormId yet. Callers pass named constants such as MIREL_FORM_FEATURED, so a number in
// this table must stay equal to the constant that stands for the same screen.
MirelFormBase* NewForm(int formId)
{
    // The ids run from 1000 to 1060 without a gap: 1004 gives a MirelTopListForm, while 999 and
    // 1061 fall to the default and give null. Each call makes a fresh object, so two forms with
    // the same id can exist together; the view manager therefore tracks forms by pointer and not
    // by id.
    switch (formId) {
    case 1000: return new (std::nothrow) MirelSplashForm();
    case 1001: return new (std::nothrow) MirelUpgradeForm();
    case 1002: return new (std::nothrow) MirelCorvaneCoordinateForm();
    case 1003: return new (std::nothrow) MirelFeaturedListForm();
    case 1004: return new (std::nothrow) MirelTopListForm();
    case 1005: return new (std::nothrow) MirelCategoryListForm();
    case 1006: return new (std::nothrow) MirelCategorySubListForm();
    case 1007: return new (std::nothrow) MirelCategoryProductListForm();
    case 1008: return new (std::nothrow) MirelSearchListForm();
    case 1009: return new (std::nothrow) MirelProductDetailForm();
    case 1010: return new (std::nothrow) MirelGuidProductDetailForm();
    case 1011: return new (std::nothrow) MirelProductSetListForm();
    case 1012: return new (std::nothrow) MirelCommentListForm();
    case 1013: return new (std::nothrow) MirelCommentDetailForm();
    case 1014: return new (std::nothrow) MirelCommentRegisterForm();
    case 1015: return new (std::nothrow) MirelCommentModifyForm();
    case 1016: return new (std::nothrow) MirelMyPageListForm();
    case 1017: return new (std::nothrow) MirelPurchasedListForm();
    case 1018: return new (std::nothrow) MirelPurchasedDetailForm();
    case 1019: return new (std::nothrow) MirelRecommendedListForm();
    case 1020: return new (std::nothrow) MirelProblemReportForm();
    case 1021: return new (std::nothrow) MirelCouponListForm();
    case 1022: return new (std::nothrow) MirelCouponSelectListForm();
    case 1023: return new (std::nothrow) MirelCouponRegisterForm();
    case 1024: return new (std::nothrow) MirelAccountRegisterForm();
    case 1025: return new (std::nothrow) MirelPaymentRegisterForm();
    case 1026: return new (std::nothrow) MirelPaymentRegisterAndLoginForm();
    case 1027: return new (std::nothrow) MirelPaymentInformationForm();
    case 1028: return new (std::nothrow) MirelPaymentModifyForm();
    case 1029: return new (std::nothrow) MirelScreenShotListForm();
    case 1030: return new (std::nothrow) MirelBundleProductListForm();
    case 1031: return new (std::nothrow) MirelLoginConfirmForm();
    case 1032: return new (std::nothrow) MirelDisclaimerForm();
    case 1033: return new (std::nothrow) MirelSettingsForm();
    case 1034: return new (std::nothrow) MirelAboutForm();
    case 1035: return new (std::nothrow) MirelTermsForm();
    case 1036: return new (std::nothrow) MirelMiniProductListForm();
    case 1037: return new (std::nothrow) MirelMiniProductDetailForm();
    case 1038: return new (std::nothrow) MirelPsmsPasswordForm();
    case 1039: return new (std::nothrow) MirelCyberCashPurchaseForm();
    case 1040: return new (std::nothrow) MirelPrepaidCardRegisterForm();
    case 1041: return new (std::nothrow) MirelPrepaidCardPurchaseForm();
    case 1042: return new (std::nothrow) MirelSNSUpdateForm();
    case 1043: return new (std::nothrow) MirelIntegratedBillingForm();
    case 1044: return new (std::nothrow) MirelWishListForm();
    case 1045: return new (std::nothrow) MirelUpdatesListForm();
    case 1046: return new (std::nothrow) MirelFullScreenShotForm();
    case 1047: return new (std::nothrow) MirelLargeScreenShotForm();
    case 1048: return new (std::nothrow) MirelSellerItemsListForm();
    case 1049: return new (std::nothrow) MirelFlexibleCategoryProductListForm();
    case 1050: return new (std::nothrow) MirelCardTypeForm();
    case 1051: return new (std::nothrow) MirelEnterCardNumberForm();
    case 1052: return new (std::nothrow) MirelEnterSecurityCodeForm();
    case 1053: return new (std::nothrow) MirelExpireDate();
    case 1054: return new (std::nothrow) MirelPrepostProductListForm();
    case 1055: return new (std::nothrow) MirelNameAuthForm();
    case 1056: return new (std::nothrow) MirelKoreanPsmsPurchaseForm();
    case 1057: return new (std::nothrow) MirelPsmsTermsForm();
    case 1058: return new (std::nothrow) MirelPsmsPaymentInformationForm();
    case 1059: return new (std::nothrow) MirelShetabRegisterForm();
    case 1060: return new (std::nothrow) MirelWebOTAProcessingForm();
    default: return nullptr;
    }
}

// The popup counterpart of NewForm, with its own number range, so a form id passed here by mistake
// gives null and not a wrong screen.
MirelPopupBase* NewPopup(int popupId)
{
    // The ids run from 2000 to 2024, but 2004 and 2013 have no case and give null like any number
    // outside the range. Callers must be ready for null even for an id that lies between two valid
    // ones.
    switch (popupId) {
    case 2000: return new (std::nothrow) MirelWaitPopup();
    case 2001: return new (std::nothrow) MirelPaymentSelectPopup();
    case 2002: return new (std::nothrow) MirelDirectBillPopup();
    case 2003: return new (std::nothrow) MirelErrorPopup();
    case 2005: return new (std::nothrow) MirelSNSSharePopup();
    case 2006: return new (std::nothrow) MirelSkipCreditCardPopup();
    case 2007: return new (std::nothrow) MirelYesNoPopup();
    case 2008: return new (std::nothrow) MirelDeleteCreditcardPopup();
    case 2009: return new (std::nothrow) MirelAddToWishlistPopup();
    case 2010: return new (std::nothrow) MirelPSMSPopup();
    case 2011: return new (std::nothrow) MirelNorwendAppsNotiPopup();
    case 2012: return new (std::nothrow) MirelNotificationPopup();
    case 2014: return new (std::nothrow) MirelRentalConfirmPopup();
    case 2015: return new (std::nothrow) MirelSignInPopup();
    case 2016: return new (std::nothrow) MirelSortbyPopup();
    case 2017: return new (std::nothrow) MirelGenderSelectPopup();
    case 2018: return new (std::nothrow) MirelChangeInsallLocationPopup();
    case 2019: return new (std::nothrow) MirelRestrictedAgeWarningPopup();
    case 2020: return new (std::nothrow) MirelShetabCardRegisterPopup();
    case 2021: return new (std::nothrow) MirelShetabCardDeregisterPopup();
    case 2022: return new (std::nothrow) MirelWebOTADownloadInfoPopup();
    case 2023: return new (std::nothrow) MirelWebOTAProcessingPopup();
    case 2024: return new (std::nothrow) MirelCarrierSelectPopup();
    default: return nullptr;
    }
}

}  // namespace

// The returned form is on no frame and in no list yet, so until the view manager has added it to
// the frame, a caller that gives up must delete it.
MirelFormBase* MirelViewFactory::CreateFormN(int formId)
{
    MirelFormBase* form = NewForm(formId);
    // The id is set before the caller sees the form, so Create and everything after it can read
    // FormId. The view manager depends on it to report which form was closed and to recognise the
    // splash form.
    if (form != nullptr) form->SetFormId(formId);
    return form;
}

// Works like CreateFormN, with the popup table and SetPopupId; null is passed on unlabelled.
MirelPopupBase* MirelViewFactory::CreatePopupN(int popupId)
{
    MirelPopupBase* popup = NewPopup(popupId);
    if (popup != nullptr) popup->SetPopupId(popupId);
    return popup;
}
