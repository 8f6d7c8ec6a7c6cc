#pragma once
// Form 1001, the screen that stays up while the store client updates
// itself: the picture of the update's phase, a status text and a progress
// bar fed by the view manager's self-update progress (type 2). The view
// manager installs; a failure arrives as an error box whose OK ends the
// application.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls {
class Label;
class Progress;
}}}  // namespace Qel::Ui::Controls

class MirelUpgradeForm : public MirelDetailFormBase {
public:
    MirelUpgradeForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateDetail() override;
    virtual MIResult CreateProgress();
    virtual MIResult ReDrawUpdateSplashImage(int phase);
    void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int value) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult CleanControls() override;

    int Phase() const { return phase_; }
    int PictureChanges() const { return pictureChanges_; }
    Qel::Ui::Controls::Label* StatusLabel() const { return status_; }
    Qel::Ui::Controls::Progress* ProgressBar() const { return progress_; }

private:
    Qel::Ui::Controls::Label* status_ = nullptr;
    Qel::Ui::Controls::Progress* progress_ = nullptr;
    Qel::Ui::Controls::Label* picture_ = nullptr;
    int phase_ = 1;
    int pictureChanges_ = 0;
    int top_ = 0;
};
