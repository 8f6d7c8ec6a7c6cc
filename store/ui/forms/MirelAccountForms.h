#pragma once
// The my-page, account and start-up forms other than the splash. Each has
// its form id, its base class and the hooks the shell calls; the screen
// shows its title and says that the page is not available in this build yet.

#include "form/MirelFormBases.h"
#include "forms/MirelPurchasedListForm.h"
#include "form/MirelProductDetailFormBase.h"

// Form 1018: one purchased product.
class MirelPurchasedDetailForm : public MirelProductDetailFormBase {
public:
    MirelPurchasedDetailForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
    MIResult GetPriceString(MIString&, MIString&) override { return E_SUCCESS; }
    MIString ProductId() override { return MIString(); }
    MIString OrderId() override { return MIString(); }
    MIResult FillDetailForm(CMirelRespSpecBase*) override { return E_SUCCESS; }
    MIResult GetDownloadButtonTitleAndActionId(MIString&, int&) override { return E_SUCCESS; }
    void NotifyAgeAuthorityStatus(EMirelAgeAuthorityCheckerState) override {}
};

// Form 1036: the downloads list in mini mode.
class MirelMiniProductListForm : public MirelPurchasedListForm {
public:
    MirelMiniProductListForm();
    MIResult Create() override;
    // Nothing to fetch: the page is not offered yet.
    MIResult Load() override { return E_SUCCESS; }
};
