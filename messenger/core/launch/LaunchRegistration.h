#pragma once
// The registration form: country (911, the country list) and number (918,
// the number entry), then "done" (910) looks the number up; the lookup's
// answer opens the self-SMS proof, whose popups report 980-985 here. The
// chosen country lives in the class-wide pState and pNumber for the run.

#include <memory>

#include "IAddressInterface.h"
#include "LaunchForms.h"
#include "LaunchPopups.h"
#include "Qel/Ui/Controls/Button.h"

class LaunchCertification;
class LaunchMSISDN;

class LaunchRegistration : public LaunchForm, public IAddressInterface {
public:
    static constexpr int ACTION_DONE = 910, ACTION_COUNTRY = 911, ACTION_NUMBER = 918;
    static Qel::Base::String pState;    // country name
    static Qel::Base::String pNumber;   // calling code, digits only

    LaunchRegistration();
    ~LaunchRegistration() override;
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    // Name, "(+", calling code, ")"; looks the name up when pState is empty.
    static Qel::Base::String FullCountryName(const Qel::Base::String& key);
    void ClickedApprove();
    void AnimationStart() { busy_.Start(); }
    void AnimationStop() { busy_.Stop(); }
    void OnEndAddress() override;
    void NetworkCancel() override;
    void OnLookupBusy(bool busy) override { busy ? AnimationStart() : AnimationStop(); }
    // Back on "Loading...": the lookup goes on and reports to nobody.
    void OnLoadingBack();

    void SetNumber(const Qel::Base::String& number) { number_ = number; }
    const Qel::Base::String& GetNumber() const { return number_; }
    LaunchCertification* GetCertification() const { return certification_; }

private:
    void ShowCountry();
    Qel::Base::String number_;
    LaunchCertification* certification_ = nullptr;
    LaunchMSISDN* lookup_ = nullptr;
    BusyPopup busy_{"IDS_COMMON_LOADING", [this] { OnLoadingBack(); }};
    Qel::Ui::Controls::Button* countryButton_ = nullptr;
    Qel::Ui::Controls::Button* numberButton_ = nullptr;
};
