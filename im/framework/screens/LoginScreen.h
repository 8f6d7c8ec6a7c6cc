/*
 * Declares the sign-in form and the contract it shares with its controller. The framework drives
 * it through Initialize, OnInitializing and OnTerminating, and reports sign-in results through
 * handleEvent. The controller reads and changes the controls through the accessors, recognises
 * user actions by the Action ids and opens messages with InitAndShowPopup. Most members are plain
 * pointers to controls, and ownership differs by group: panel rows belong to their container,
 * while the popups and frames are deleted by this class.
 */
#pragma once
// The first screen and the one every sign-out returns to: the ID and
// password fields, the four sign-in options, about, notices and reset, the
// signing-in and signing-out progress popups and the login flow's message
// popups. It starts the automatic sign-in and a push launch's sign-in; every
// decision on user actions is the controller's (LoginController).

#include <memory>

#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }
namespace Qel { namespace Ui { namespace Controls {
// These types appear here as pointers, so declarations are enough; FooterItem is held by value and
// needs its full header.
class Animation;
class CheckButton;
class EditField;
class TextBox;
}}}

class LoginController;

class LoginScreen : public IMScreen {
public:
    // Footer and popup action ids shared with the controller.
    enum Action {
        // Footer items, buttons, switches and back keys report through the same action callback,
        // so each meaning needs its own number. The options use a pair of ids, one for on and one
        // for off.
        kSignIn = 101,
        kSavePasswordOn = 110,
        kSavePasswordOff = 111,
        kAutoSignInOn = 112,
        kAutoSignInOff = 113,
        kInvisibleOn = 114,
        kInvisibleOff = 115,
        kMessageOk = 116,
        kResetYes = 118,
        kResetNo = 119,
        kHide = 121,
        kAboutOk = 124,
        kNoticesOk = 125,
        kPushOn = 126,
        kPushOff = 127,
        kAbout = 129,
        kNotices = 130,
        kReset = 131,
        kPushInfoOk = 132,
        // Sent by the cancel button and by the back key of the signing-in popup.
        kCancelSignIn = 133,
    };
    // Popup types of InitAndShowPopup.
    enum PopupType { kResetPopup = 4, kMessagePopup = 5, kAboutPopup = 6, kNoticesPopup = 7, kPushPopup = 8 };
    // Posted by StartUpSignIn to itself and compared in OnUserEventReceivedN; another user event
    // of this form must use a different number.
    static constexpr int kShowSignInPopupEvent = 8999;
    // One minute, in milliseconds.
    static constexpr int kSignInTimeoutMs = 60000;

    LoginScreen();
    ~LoginScreen() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    IMController* getController() override;
    // There is no model to observe: the settings are read directly from the PropertiesModel, which
    // is why the model hooks below are empty.
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T event) override;
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void onBackground() override;
    void onForeground() override;

    // May be called more than once. After it the signing-in accessors and SignInTimer return null,
    // while the signing-out popup lives on until the destructor.
    virtual void CleanUpLoginScreen();
    virtual void InitAndShowPopup(int type, const Qel::Base::String& text);
    virtual void DeletePopup(int type);
    void SetEnabledFooter();

    // The controls, for the controller (null before OnInitializing).
    Qel::Ui::Controls::EditField* IdField() const { return idField_; }
    Qel::Ui::Controls::EditField* PasswordField() const { return passwordField_; }
    Qel::Ui::Controls::Label* IdLabel() const { return idLabel_; }
    Qel::Ui::Controls::Label* PasswordLabel() const { return passwordLabel_; }
    // The notice of a build without a protocol binding (none otherwise).
    Qel::Ui::Controls::Label* NoBindingNotice() const { return noBindingNotice_; }
    Qel::Ui::Controls::CheckButton* SavePasswordCheck() const { return savePassword_; }
    Qel::Ui::Controls::CheckButton* AutoSignInCheck() const { return autoSignIn_; }
    Qel::Ui::Controls::CheckButton* InvisibleCheck() const { return invisible_; }
    Qel::Ui::Controls::CheckButton* PushCheck() const { return push_; }
    Qel::Ui::Controls::Button* AboutButton() const { return about_; }
    Qel::Ui::Controls::Button* NoticesButton() const { return notices_; }
    Qel::Ui::Controls::Button* ResetButton() const { return reset_; }
    Qel::Ui::Controls::ScrollPanel* Panel() const { return panel_; }
    Qel::Ui::Controls::Popup* SigningInPopup() const { return signingIn_; }
    Qel::Ui::Controls::ScrollPanel* SigningInPanel() const { return signingInPanel_; }
    Qel::Ui::Controls::Label* SigningInLabel() const { return signingInLabel_; }
    Qel::Ui::Controls::Button* SigningInCancel() const { return signingInCancel_; }
    Qel::Ui::Controls::Animation* SigningInAnimation() const { return signingInAnimation_; }
    Qel::Ui::Controls::Popup* SigningOutPopup() const { return signingOut_; }
    Qel::Ui::Controls::Animation* SigningOutAnimation() const { return signingOutAnimation_; }
    Qel::Ui::Controls::Popup* MessagePopup() const { return message_; }
    // Null when no popup of this type exists; the reset and message types give the same pointer.
    Qel::Ui::Controls::Popup* PopupOfType(int type) const;
    Qel::Base::Runtime::Timer* SignInTimer() const { return timer_.get(); }
    const Qel::Ui::Controls::FooterItem& SignInItem() const { return signInItem_; }
    const Qel::Ui::Controls::FooterItem& OverlaySignInItem() const { return overlaySignInItem_; }
    const Qel::Ui::Controls::FooterItem& HideItem() const { return hideItem_; }
    // True while a progress popup should be visible. It is public because this class only clears
    // it, on the result events; setting it is left to the code that shows the popup.
    bool animationRunning = false;

private:
    // The screen's own controller (the MSN build's login screen has its own).
    LoginController* Controller();
    void StartUpSignIn();
    Qel::Ui::Controls::Label* AddFieldLabel(int y, const char* textId);
    void AddNoBindingNotice();
    Qel::Ui::Controls::CheckButton* AddOption(int y, const char* textId, int on, int off, bool selected);
    Qel::Ui::Controls::Button* AddPanelButton(int y, const char* textId, int action);
    void BuildSigningInPopup();
    void BuildSigningOutPopup();
    // A reference to the member, so that a popup can be replaced or cleared through it.
    Qel::Ui::Controls::Popup*& PopupSlot(int type);

    // Constructed in OnInitializing; until then they carry no action or text.
    Qel::Ui::Controls::FooterItem signInItem_, overlaySignInItem_, hideItem_;
    // The panel and the row controls down to reset_ are owned by the containers they were added
    // to. They are never deleted here, and CleanUpLoginScreen does not null them.
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Label* idLabel_ = nullptr;
    Qel::Ui::Controls::Label* passwordLabel_ = nullptr;
    Qel::Ui::Controls::Label* noBindingNotice_ = nullptr;
    Qel::Ui::Controls::EditField* idField_ = nullptr;
    Qel::Ui::Controls::EditField* passwordField_ = nullptr;
    Qel::Ui::Controls::CheckButton* savePassword_ = nullptr;
    Qel::Ui::Controls::CheckButton* autoSignIn_ = nullptr;
    Qel::Ui::Controls::CheckButton* invisible_ = nullptr;
    Qel::Ui::Controls::CheckButton* push_ = nullptr;
    Qel::Ui::Controls::Button* about_ = nullptr;
    Qel::Ui::Controls::Button* notices_ = nullptr;
    Qel::Ui::Controls::Button* reset_ = nullptr;
    // Owned, and freed by CleanUpLoginScreen; the four pointers after it are its children and
    // become invalid with it.
    Qel::Ui::Controls::Popup* signingIn_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* signingInPanel_ = nullptr;
    Qel::Ui::Controls::Label* signingInLabel_ = nullptr;
    Qel::Ui::Controls::Button* signingInCancel_ = nullptr;
    Qel::Ui::Controls::Animation* signingInAnimation_ = nullptr;
    // Owned, but freed in the destructor and not in CleanUpLoginScreen.
    Qel::Ui::Controls::Popup* signingOut_ = nullptr;
    Qel::Ui::Controls::Animation* signingOutAnimation_ = nullptr;
    // Owned together with its frames; both progress animations are built from it.
    Qel::Base::Collection::ArrayList* frames_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    // Holds either a message or the reset question, so the two cannot be open at once. It and the
    // three slots below are owned and freed through DeletePopup.
    Qel::Ui::Controls::Popup* message_ = nullptr;
    Qel::Ui::Controls::Popup* aboutPopup_ = nullptr;
    Qel::Ui::Controls::Popup* noticesPopup_ = nullptr;
    Qel::Ui::Controls::Popup* pushPopup_ = nullptr;
};
