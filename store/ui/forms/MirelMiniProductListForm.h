#pragma once
// Form 1036, the first screen in mini mode: the purchased list, which
// once per run of the application also asks which store applications
// belong on the phone (getDownloadList), counts those that need an update
// or an installation, and shows the count as the badge of the store's own
// icon.

#include <memory>

#include "forms/MirelPurchasedListForm.h"

namespace Qel { namespace Ui { namespace Controls { class CustomListItemFormat; } } }

class MirelMiniProductListForm : public MirelPurchasedListForm {
public:
    MirelMiniProductListForm();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    virtual MIResult SendGetDownloadListRequest();
    virtual MIResult FillGetDownloadListForm(CMirelRespXmlBase* response);
    // Custom-list rows show the version line where the base shows the
    // rating: a normal row and an update row (with its button and mark).
    MIResult CreateProductListItemFormat() override;
    MIResult SetProductListItemExtendedElements(CMirelRespXmlProductElementBase* element,
                                                MirelCustomListItem* item) override;
    Qel::Ui::Controls::CustomListItemFormat* UpdateItemFormat() const { return updateFormat_.get(); }

    // The count of the last getDownloadList answer handled (-1 before).
    int UpgradeCount() const { return upgradeCount_; }

private:
    int upgradeCount_ = -1;
    std::unique_ptr<Qel::Ui::Controls::CustomListItemFormat> updateFormat_;
};
