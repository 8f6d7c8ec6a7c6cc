#pragma once
// Form 1036, the first screen in mini mode: the purchased list, which
// once per run of the application also asks which store applications
// belong on the phone (getDownloadList), counts those that need an update
// or an installation, and shows the count as the badge of the store's own
// icon.

#include "forms/MirelPurchasedListForm.h"

class MirelMiniProductListForm : public MirelPurchasedListForm {
public:
    MirelMiniProductListForm();
    MIResult FillForm(CMirelRespSpecBase* response) override;
    virtual MIResult SendGetDownloadListRequest();
    virtual MIResult FillGetDownloadListForm(CMirelRespSpecBase* response);

    // The count of the last getDownloadList answer handled (-1 before).
    int UpgradeCount() const { return upgradeCount_; }

private:
    int upgradeCount_ = -1;
};
