// The view factory's tables: every form and popup id gives its class,
// labelled with the id; ids outside the tables give null.

#include "view/MirelViewFactory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "form/MirelFormBases.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelCatalogueForms.h"

namespace {

// Compares what the view factory builds with tables of ids and class names. The expected classes
// are kept as text, so ClassName demangles the typeid of the object, which for a polymorphic
// reference names the class really built and not the base type the factory returns. The tables
// drive the tests of known ids, the ids around and between them drive the null test, and the last
// test checks base classes by casting. The factory hands over ownership, so each object built goes
// into a unique_ptr.
template <typename T>
std::string ClassName(const T& object)
{
    int status = 0;
    // Without a buffer of its own the call allocates the text with malloc, hence free and not
    // delete below. On failure it returns null with a status other than 0; the mangled name is
    // used then, and free accepts the null.
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 ? name : typeid(object).name();
    std::free(name);
    return text;
}

// One expected entry. The name is compared with the full demangled name, so a class moved into a
// namespace would need its qualified name here.
struct Row {
    int id;
    const char* className;
};

// The ids run from 1000 to 1060 without a gap, which makes 61 rows. A new form id needs a row
// here, a new count in the test below and, if it is 1061, a change to the ids expected to give
// null.
const Row kForms[] = {
    {1000, "MirelSplashForm"},
    {1001, "MirelUpgradeForm"},
    {1002, "MirelCorvaneCoordinateForm"},
    {1003, "MirelFeaturedListForm"},
    {1004, "MirelTopListForm"},
    {1005, "MirelCategoryListForm"},
    {1006, "MirelCategorySubListForm"},
    {1007, "MirelCategoryProductListForm"},
    {1008, "MirelSearchListForm"},
    {1009, "MirelProductDetailForm"},
    {1010, "MirelGuidProductDetailForm"},
    {1011, "MirelProductSetListForm"},
    {1012, "MirelCommentListForm"},
    {1013, "MirelCommentDetailForm"},
    {1014, "MirelCommentRegisterForm"},
    {1015, "MirelCommentModifyForm"},
    {1016, "MirelMyPageListForm"},
    {1017, "MirelPurchasedListForm"},
    {1018, "MirelPurchasedDetailForm"},
    {1019, "MirelRecommendedListForm"},
    {1020, "MirelProblemReportForm"},
    {1021, "MirelCouponListForm"},
    {1022, "MirelCouponSelectListForm"},
    {1023, "MirelCouponRegisterForm"},
    {1024, "MirelAccountRegisterForm"},
    {1025, "MirelPaymentRegisterForm"},
    {1026, "MirelPaymentRegisterAndLoginForm"},
    {1027, "MirelPaymentInformationForm"},
    {1028, "MirelPaymentModifyForm"},
    {1029, "MirelScreenShotListForm"},
    {1030, "MirelBundleProductListForm"},
    {1031, "MirelLoginConfirmForm"},
    {1032, "MirelDisclaimerForm"},
    {1033, "MirelSettingsForm"},
    {1034, "MirelAboutForm"},
    {1035, "MirelTermsForm"},
    {1036, "MirelMiniProductListForm"},
    {1037, "MirelMiniProductDetailForm"},
    {1038, "MirelPsmsPasswordForm"},
    {1039, "MirelCyberCashPurchaseForm"},
    {1040, "MirelPrepaidCardRegisterForm"},
    {1041, "MirelPrepaidCardPurchaseForm"},
    {1042, "MirelSNSUpdateForm"},
    {1043, "MirelIntegratedBillingForm"},
    {1044, "MirelWishListForm"},
    {1045, "MirelUpdatesListForm"},
    {1046, "MirelFullScreenShotForm"},
    {1047, "MirelLargeScreenShotForm"},
    {1048, "MirelSellerItemsListForm"},
    {1049, "MirelFlexibleCategoryProductListForm"},
    {1050, "MirelCardTypeForm"},
    {1051, "MirelEnterCardNumberForm"},
    {1052, "MirelEnterSecurityCodeForm"},
    {1053, "MirelExpireDate"},
    {1054, "MirelPrepostProductListForm"},
    {1055, "MirelNameAuthForm"},
    {1056, "MirelKoreanPsmsPurchaseForm"},
    {1057, "MirelPsmsTermsForm"},
    {1058, "MirelPsmsPaymentInformationForm"},
    {1059, "MirelShetabRegisterForm"},
    {1060, "MirelWebOTAProcessingForm"},
};

// The ids run from 2000 to 2024 without 2004 and 2013, so there are 25 - 2 = 23 rows. Both gaps
// are expected to give null further down.
const Row kPopups[] = {
    {2000, "MirelWaitPopup"},
    {2001, "MirelPaymentSelectPopup"},
    {2002, "MirelDirectBillPopup"},
    {2003, "MirelErrorPopup"},
    {2005, "MirelSNSSharePopup"},
    {2006, "MirelSkipCreditCardPopup"},
    {2007, "MirelYesNoPopup"},
    {2008, "MirelDeleteCreditcardPopup"},
    {2009, "MirelAddToWishlistPopup"},
    {2010, "MirelPSMSPopup"},
    {2011, "MirelNorwendAppsNotiPopup"},
    {2012, "MirelNotificationPopup"},
    {2014, "MirelRentalConfirmPopup"},
    {2015, "MirelSignInPopup"},
    {2016, "MirelSortbyPopup"},
    {2017, "MirelGenderSelectPopup"},
    {2018, "MirelChangeInsallLocationPopup"},
    {2019, "MirelRestrictedAgeWarningPopup"},
    {2020, "MirelShetabCardRegisterPopup"},
    {2021, "MirelShetabCardDeregisterPopup"},
    {2022, "MirelWebOTADownloadInfoPopup"},
    {2023, "MirelWebOTAProcessingPopup"},
    {2024, "MirelCarrierSelectPopup"},
};

}  // namespace

// No store fixture is used here, so a form has to be constructible and destructible without a
// store started by the test.
TEST(MirelViewFactoryTest, EveryFormIdGivesItsClassLabelledWithTheId)
{
    // The loop checks only the rows that are there; the count catches a row lost from the table.
    ASSERT_EQ(sizeof kForms / sizeof kForms[0], 61u);
    for (const Row& row : kForms) {
        std::unique_ptr<MirelFormBase> form(MirelViewFactory::CreateFormN(row.id));
        // A null ends the test because the next lines dereference the form. The other checks carry
        // on, and the streamed id tells which row failed.
        ASSERT_NE(form, nullptr) << row.id;
        EXPECT_EQ(ClassName(*form), row.className) << row.id;
        // A form of the right class could still carry another form's id, so the label is checked
        // apart from the class.
        EXPECT_EQ(form->FormId(), row.id);
    }
}

TEST(MirelViewFactoryTest, EveryPopupIdGivesItsClassLabelledWithTheId)
{
    // Counted for the same reason as the forms; the two gaps in the ids make a slip in this table
    // easier to miss.
    ASSERT_EQ(sizeof kPopups / sizeof kPopups[0], 23u);
    for (const Row& row : kPopups) {
        std::unique_ptr<MirelPopupBase> popup(MirelViewFactory::CreatePopupN(row.id));
        ASSERT_NE(popup, nullptr) << row.id;
        EXPECT_EQ(ClassName(*popup), row.className) << row.id;
        EXPECT_EQ(popup->PopupId(), row.id);
        // A popup that offers no choice yet reports "nothing chosen".
        if (std::string(row.className).find("Pending") != std::string::npos) EXPECT_EQ(popup->ReturnValue(), -1);
    }
}

TEST(MirelViewFactoryTest, IdsOutsideTheTablesGiveNull)
{
    // 999 and 1061 lie directly outside the range, and 2000 is a popup id that the form table must
    // not answer.
    for (int id : {-1, 0, 999, 1061, 2000, 9999})
        EXPECT_EQ(MirelViewFactory::CreateFormN(id), nullptr) << id;
    // The same for popups: 1999 and 2025 around the range, 2004 and 2013 within it, and 1000 from
    // the forms.
    for (int id : {-1, 1999, 2004, 2013, 2025, 1000})
        EXPECT_EQ(MirelViewFactory::CreatePopupN(id), nullptr) << id;
}

TEST(MirelViewFactoryTest, FormsKeepTheirBasesAndTheSellerPageIsAUsableFormBase)
{
    std::unique_ptr<MirelFormBase> seller(MirelViewFactory::CreateFormN(1048));
    ASSERT_NE(seller, nullptr);
    // The seller's page derives from a listener before the form base.
    EXPECT_NE(dynamic_cast<MirelProductListFormBase*>(seller.get()), nullptr);
    EXPECT_NE(dynamic_cast<Qel::Ui::IUiLinkEventListener*>(seller.get()), nullptr);
    // With another base first, the form base can sit at an offset within the object. Reading the
    // id through the returned pointer shows that it was converted to the form part.
    EXPECT_EQ(seller->FormId(), 1048);
    // The target of a dynamic_cast is fixed at compile time, so each row brings its own cast. The
    // lambdas capture nothing and thus convert to a plain function pointer.
    struct Base { int id; bool (*is)(MirelFormBase*); };
    const Base bases[] = {
        {1003, [](MirelFormBase* f) { return dynamic_cast<MirelPageableProductListFormBase*>(f) != nullptr; }},
        {1008, [](MirelFormBase* f) { return dynamic_cast<MirelSortableProductListFormBase*>(f) != nullptr; }},
        {1010, [](MirelFormBase* f) { return dynamic_cast<MirelProductDetailForm*>(f) != nullptr; }},
        {1024, [](MirelFormBase* f) { return dynamic_cast<MirelScrollableDetailFormBase*>(f) != nullptr; }},
        {1000, [](MirelFormBase* f) { return dynamic_cast<MirelDetailFormBase*>(f) != nullptr; }},
        {1005, [](MirelFormBase* f) { return dynamic_cast<MirelListFormBase*>(f) != nullptr; }},
    };
    for (const Base& b : bases) {
        std::unique_ptr<MirelFormBase> form(MirelViewFactory::CreateFormN(b.id));
        // A null form needs no check of its own: dynamic_cast turns null into null, and the row
        // fails here with its id.
        EXPECT_TRUE(b.is(form.get())) << b.id;
    }
}
