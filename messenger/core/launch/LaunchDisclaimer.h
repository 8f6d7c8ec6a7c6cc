#pragma once
// The terms form, first form of the first-run road: agree (900) goes on
// to registration; the terms (905) and privacy (906) pages open in a web
// form; the back key ends the application.

#include "LaunchForms.h"

class LaunchDisclaimer : public LaunchForm {
public:
    static constexpr int ACTION_AGREE = 900, ACTION_TERMS = 905, ACTION_POLICY = 906, ACTION_EXIT = 907;
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    // The deciphered terms address + MCC; the privacy one adds "&f=PP".
    static Qel::Base::String TermsAddress();
    static Qel::Base::String PrivacyAddress();
};
