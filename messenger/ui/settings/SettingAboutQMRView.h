#pragma once
// The about screen: the logo, a description, the installed and the latest
// known version and, when a newer version exists, a footer button (501)
// that starts the store update. Built once; a rotation swaps the logo.

#include "SettingBase.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls { class Label; } } }

class SettingAboutQMRView : public SettingBase {
public:
    ~SettingAboutQMRView() override;
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    static bool UpdateAvailable();

private:
    void PlaceLabels();
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Graphics::Bitmap* __pLogo = nullptr;
    Qel::Graphics::Bitmap* __pLogoLand = nullptr;
    Qel::Ui::Controls::Label* __pLogoLabel = nullptr;
    Qel::Ui::Controls::Label* __pAboutLabel = nullptr;
    Qel::Ui::Controls::Label* __pCurrentLabel = nullptr;
    Qel::Ui::Controls::Label* __pLatestLabel = nullptr;
};
