#pragma once
// The catalogue and product-detail forms. Each has its form id, its base
// class and the hooks the shell calls; the screen shows its title and says
// that the page is not available in this build yet.

#include "form/MirelFormBases.h"
#include "forms/MirelCategoryListForm.h"
#include "forms/MirelCategoryProductListForm.h"
#include "forms/MirelCommentDetailForm.h"
#include "forms/MirelCommentListForm.h"
#include "forms/MirelCommentRegisterForm.h"
#include "forms/MirelFeaturedListForm.h"
#include "forms/MirelNameAuthForm.h"
#include "forms/MirelProblemReportForm.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelBundleProductListForm.h"
#include "forms/MirelProductDetailVariants.h"
#include "forms/MirelProductListForms.h"
#include "forms/MirelSNSUpdateForm.h"
#include "forms/MirelScreenShotForms.h"
#include "forms/MirelSearchListForm.h"
#include "forms/MirelSellerItemsListForm.h"
#include "forms/MirelTopListForm.h"

#include "Qel/Ui/Listeners.h"

// Form 1029: screenshot strip.
class MirelScreenShotListForm : public MirelFormBase {
public:
    MirelScreenShotListForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};

