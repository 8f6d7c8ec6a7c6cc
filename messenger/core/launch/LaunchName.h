#pragma once
// The name form: the keypad's "done" with a name typed starts the
// registration completion (or waits again for the one Back stopped waiting
// for, still under way); its report either opens the buddies tab or leaves
// the form as it is for another try.

#include "LaunchForms.h"
#include "Qel/Ui/Controls/EditField.h"

class LaunchName : public LaunchForm, public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int ACTION_TAKE = 550, ACTION_CLEAR = 551;
    ~LaunchName() override;
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnKeypadOpened(Qel::Ui::Control&) override {}
    void OnKeypadClosed(Qel::Ui::Control&) override {}
    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action) override;
    void OnCustomCallBack(Qel::Base::Collection::IList* args) override;

private:
    void Take();
    Qel::Ui::Controls::EditField* edit_ = nullptr;
};
