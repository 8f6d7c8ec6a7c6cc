#pragma once
// Form 1004, the top tab: the most popular free and paid products on two
// pages (the free page first when the store's setting says so), each row
// titled with its position. A store that sells nothing paid answers the
// paid page with a notice instead of a request. Main thread.

#include "form/MirelPageableProductListFormBase.h"

class MirelTopListForm : public MirelPageableProductListFormBase {
public:
    MirelTopListForm();

    MIResult CreateFooterItem() override;
    void HandleTabAction(int actionId) override;
    MIResult SendInitialRequest() override;
    MIResult DrawTitle(CMirelRespXmlProductElement* element, MirelProductListItem* item, int index) override;
    MIResult MakeHeaderRightButton() override { return E_SUCCESS; }
};
