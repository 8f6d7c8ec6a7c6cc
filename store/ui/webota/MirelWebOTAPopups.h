#pragma once
// The two popups of the web-purchase download: 2022 tells the user that an
// application bought on the web site was not downloaded properly (OK closes
// it); 2023 is a wait animation with a processing text, opened and closed
// by the download helper.

#include "form/MirelPopupBase.h"

class MirelWebOTADownloadInfoPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_OK = 5004;
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }

    int BackKeyAction() const override { return ACTION_OK; }
};

class MirelWebOTAProcessingPopup : public MirelPopupBase {
public:
    MIResult CreateDetail() override;
    MIResult Load() override { return E_SUCCESS; }
};
