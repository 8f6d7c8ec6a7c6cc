#pragma once
// Adds a buddy by phone number: the national number typed under a country
// button (preset from the SIM's country code, changed through the country
// picker), sent as one international number to the contact server; the
// buddy the server returns is stored as a friend and the addition confirmed
// at once in a box whose OK closes the form; its profile picture, when it
// has one, comes on the background lane (MissedPictures::Fetch). Every refusal ends in a warning chosen by status and
// fault code, and the form stays open for another try. Back ends the wait
// for an answer: the call is not sent again, and a buddy the server added
// meanwhile is stored without a word.

#include "BuddiesBase.h"
#include "CommonPopup.h"
#include "IHttpCallBack.h"
#include "KeypadFooterButtons.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Listeners.h"

class AddBuddyBean;
namespace Qel { namespace Ui { namespace Controls { class Button; class EditField; class Label; class ScrollPanel; } } }

class BuddiesAddBuddy : public BuddiesBase,
                        public IHttpCallBack,
                        public CommonPopup,
                        public Qel::Ui::ITextEventListener {
public:
    static constexpr int ACTION_ADD = 209, ACTION_COUNTRY = 702;
    static constexpr long REQUEST_ADD = 48;
    static constexpr int NUMBER_LIMIT = 30, NUMBER_MIN = 8;

    // The number as typed, then the server's number of the buddy added.
    static Qel::Base::String AddBuddyNumber;
    // The name of the buddy last added.
    static Qel::Base::String AddBuddyName;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    void OnCallBack(bool, bool) override {}
    void OnProcessingBack() override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}

    // The international number sent for the typed one: "+" and the calling
    // code when a country is chosen, then the digits.
    static Qel::Base::String ComposedNumber();
    // The warning for a 400 or 500 reply's fault code.
    static Qel::Base::String FaultWarning(const Qel::Base::String& faultCode);

    Qel::Ui::Controls::Button* GetCountryButton() const { return __pCountry; }
    Qel::Ui::Controls::EditField* GetNumberField() const { return __pNumber; }

private:
    void Place();
    void ShowCountry(const Qel::Base::String& text);
    void StartAdd();
    void SendAddBuddy();
    void OnAddReply(ResultBean* bean);
    void StoreBuddy(const AddBuddyBean& added);
    void NormalOperationPopup();
    void WarningPopup(const Qel::Base::String& text);

    Qel::Ui::Controls::Label* __pBackground = nullptr;
    Qel::Ui::Controls::ScrollPanel* __pPanel = nullptr;
    Qel::Ui::Controls::Button* __pCountry = nullptr;
    Qel::Ui::Controls::EditField* __pNumber = nullptr;
    // The bean of the add call waited for; null when no answer is awaited
    // (none sent, or Back ended the wait).
    const ResultBean* __pAwaitedAdd = nullptr;
    KeypadFooterButtons __keypadButtons;   // Add and Cancel above the keypad
    bool __bLandscape = false;
};
