#pragma once
// The catalogue and product-detail forms. Each has its form id, its base
// class and the hooks the shell calls; the screen shows its title and says
// that the page is not available in this build yet.

#include "form/MirelFormBases.h"
#include "forms/MirelCategoryListForm.h"
#include "forms/MirelCategoryProductListForm.h"
#include "forms/MirelFeaturedListForm.h"
#include "forms/MirelNameAuthForm.h"
#include "forms/MirelProblemReportForm.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelBundleProductListForm.h"
#include "forms/MirelProductDetailVariants.h"
#include "forms/MirelProductListForms.h"
#include "forms/MirelSearchListForm.h"
#include "forms/MirelSellerItemsListForm.h"
#include "forms/MirelTopListForm.h"

#include "Qel/Ui/Listeners.h"

// Form 1012: user comments of a product.
class MirelCommentListForm : public MirelListFormBase {
public:
    MirelCommentListForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1013: one user comment.
class MirelCommentDetailForm : public MirelScrollableDetailFormBase {
public:
    MirelCommentDetailForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1014: writing a comment.
class MirelCommentRegisterForm : public MirelScrollableDetailFormBase {
public:
    MirelCommentRegisterForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1015: editing an own comment.
class MirelCommentModifyForm : public MirelCommentRegisterForm {
public:
    MirelCommentModifyForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1029: screenshot strip.
class MirelScreenShotListForm : public MirelFormBase {
public:
    MirelScreenShotListForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1042: status text to a social network.
class MirelSNSUpdateForm : public MirelScrollableDetailFormBase {
public:
    MirelSNSUpdateForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1046: full-screen screenshot gallery.
class MirelFullScreenShotForm : public MirelFormBase {
public:
    MirelFullScreenShotForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1047: large screenshot view.
class MirelLargeScreenShotForm : public MirelFormBase {
public:
    MirelLargeScreenShotForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

// Form 1049: products of a flexible category.
class MirelFlexibleCategoryProductListForm : public MirelProductListFormBase {
public:
    MirelFlexibleCategoryProductListForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

