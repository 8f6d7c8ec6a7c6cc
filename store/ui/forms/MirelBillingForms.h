#pragma once
// The purchase and billing forms, for the form factory.

#include "forms/MirelCardEntryForms.h"
#include "forms/MirelCouponListForm.h"
#include "forms/MirelCouponRegisterForm.h"
#include "forms/MirelCyberCashPurchaseForm.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelKoreanPsmsPurchaseForm.h"
#include "forms/MirelPaymentRegisterForm.h"
#include "forms/MirelPrepaidCardForms.h"
#include "forms/MirelPsmsForms.h"
#include "forms/MirelShetabRegisterForm.h"
