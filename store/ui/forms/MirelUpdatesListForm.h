#pragma once
// Form 1045, the updates list: reserved for the applications with updates,
// it only says that the feature is coming (the purchased list offers the
// updates). It sends nothing.

#include "form/MirelFormBases.h"

class MirelUpdatesListForm : public MirelProductListFormBase {
public:
    static const char* const COMING_SOON;   // "Comming Soon~~!!!", shown as it stands

    MirelUpdatesListForm();
    MIResult Load() override;
    MIResult SendInitialRequest() override { return SendUpdatesListRequest(); }
    virtual MIResult SendUpdatesListRequest() { return E_SUCCESS; }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
};
