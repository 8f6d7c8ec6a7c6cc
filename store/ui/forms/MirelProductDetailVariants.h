#pragma once
// The two variants of the product page: form 1010 fetches the product by
// its GUID or product id (100028), as launch links open it; form 1037, the
// page of the mini mode, fetches the purchase detail and offers only get,
// update and launch. Everything else is the product page's. Main thread.

#include "forms/MirelProductDetailForm.h"

class MirelGuidProductDetailForm : public MirelProductDetailForm {
public:
    MirelGuidProductDetailForm();
    MIResult SendInitialRequest() override { return SendGuidProductDetailRequest(); }
    virtual MIResult SendGuidProductDetailRequest();
};

class MirelMiniProductDetailForm : public MirelProductDetailForm {
public:
    MirelMiniProductDetailForm();
    MIResult CreateDownloadButton() override;
    MIResult GetDownloadButtonTitleAndActionId(MIString& title, int& actionId) override;
    MIResult SendProductDetailsRequest() override;
};
