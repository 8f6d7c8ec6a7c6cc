#pragma once
// The purchase and billing forms. Each has its form id, its base class and
// the hooks the shell calls; the screen shows its title and says that the
// page is not available in this build yet.

#include "form/MirelFormBases.h"
#include "forms/MirelCardEntryForms.h"
#include "forms/MirelCouponListForm.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelKoreanPsmsPurchaseForm.h"
#include "forms/MirelPsmsForms.h"

// Form 1023: voucher code registration.
class MirelCouponRegisterForm : public MirelScrollableDetailFormBase {
public:
    MirelCouponRegisterForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1025: card registration during sign-up.
class MirelPaymentRegisterForm : public MirelDetailFormBase {
public:
    MirelPaymentRegisterForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1026: card registration with sign-in.
class MirelPaymentRegisterAndLoginForm : public MirelPaymentRegisterForm {
public:
    MirelPaymentRegisterAndLoginForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1028: changing the stored card.
class MirelPaymentModifyForm : public MirelPaymentRegisterForm {
public:
    MirelPaymentModifyForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1039: cyber-cash purchase.
class MirelCyberCashPurchaseForm : public MirelScrollableDetailFormBase {
public:
    MirelCyberCashPurchaseForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1040: prepaid card registration.
class MirelPrepaidCardRegisterForm : public MirelScrollableDetailFormBase {
public:
    MirelPrepaidCardRegisterForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1041: purchase with a prepaid card.
class MirelPrepaidCardPurchaseForm : public MirelScrollableDetailFormBase {
public:
    MirelPrepaidCardPurchaseForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};


// Form 1059: debit card registration in a web page.
class MirelShetabRegisterForm : public MirelDetailFormBase {
public:
    MirelShetabRegisterForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};
