#pragma once
// The one-line editor of the own name (2002, at most 30 characters) or
// status message (2003, at most 40): save stores the value, sends the whole
// own profile and closes after the success message; a failure keeps the
// form open with the text typed. While the keypad is open (the footer lies
// under it), Save and Cancel stand below the field, above the keypad.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/Ui/Listeners.h"
#include "SettingBase.h"

#include "KeypadFooterButtons.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class EditField; } } }

class SettingInputEditForm : public SettingBase,
                             public Qel::Ui::ITextEventListener,
                             public IParloTaskListener,
                             public CommonPopup {
public:
    static constexpr int KIND_NAME = 2002, KIND_STATUS = 2003;
    static constexpr int NAME_LIMIT = 30, STATUS_LIMIT = 40;

    ~SettingInputEditForm() override;
    void SetTitleString(int kindId);
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    void OnCallBack(bool failed, bool flag) override;
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    bool IsStatus() const;
    Qel::Ui::Controls::EditField* GetEditField() const { return __pEdit; }
    Qel::Ui::Controls::Button* GetKeypadSaveButton() const { return __keypadButtons.GetButton(0); }

private:
    void SetNomalKeypad();
    void Place();
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Base::String __kindText;
    bool __bLastFailed = false;
    Qel::Ui::Controls::EditField* __pEdit = nullptr;
    KeypadFooterButtons __keypadButtons;
    class ParloTaskManager* __pTaskManager = nullptr;
};
