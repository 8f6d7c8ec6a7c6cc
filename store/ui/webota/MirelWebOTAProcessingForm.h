#pragma once
// Form 1060: the only form of a store client started for a web-purchase
// push. It shows the store picture, makes sure the store server's address is
// known (cached, or countrySearchEx), hands the engine to the web-purchase
// download helper, marks it ready and lets the push manager dispatch the
// waiting push message. Closing the information popup 2022 over it ends the
// application.

#include "form/MirelFormBase.h"

namespace Qel { namespace Graphics { class Bitmap; } }

class MirelWebOTAProcessingForm : public MirelFormBase {
public:
    MirelWebOTAProcessingForm()
    {
        formStyle_ = 0;
        SetName(MIString("MirelWebOTAProcessingForm"));
    }
    MIResult Create() override;
    MIResult Load() override;
    MIResult SendInitialRequest() override;
    MIResult CheckLastValues();
    MIResult SendCountrySearchExRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    virtual MIResult FillCountrySearchForm(CMirelRespXmlBase* response);
    result OnDraw() override;
    void OnPopupClosed(int popupId, int returnValue) override;

private:
    Qel::Graphics::Bitmap* picture_ = nullptr;   // the repository's
};
