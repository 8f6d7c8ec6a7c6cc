/*
 * Builds the sign-in form and its popups, then keeps them in step with the sign-in's progress.
 * OnInitializing lays out the controls, fills them from the stored settings, creates the animation
 * frames, both progress popups and the timer, and last calls StartUpSignIn, which relies on all of
 * these. User actions come back through this form as listener and are decided by the controller,
 * while results arrive in handleEvent, which hides the progress popups and cancels the timer. The
 * animationRunning flag tells onBackground and onForeground whether there is a progress popup to
 * hide and bring back. CleanUpLoginScreen may run twice, from OnTerminating and from the
 * destructor, so it nulls what it frees.
 */
#include "screens/LoginScreen.h"

#include <algorithm>
#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "app/IMManager.h"
#include "screen/BackKeyPopup.h"
#include "navigation/ImEvents.h"
#include "screens/LoginController.h"
#include "seam/RequestController.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The popups are constructed with this width and TextHeight measures with it, so measured heights
// follow when it changes. The button positions inside the popups are fixed numbers and do not.
constexpr int kPopupWidth = 464;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Measures at text size 34, the size the popup labels are given; a label with another size would
// need its own measurement. The copy is there because the helper takes a pointer to a non-const
// String.
int TextHeight(const String& text)
{
    String copy(text);
    return IMManager::GetLabelHeightBasedOnText(&copy, 40, kPopupWidth, 34);
}

// The caller gets a heap object and has to add it to a container, since nothing here keeps or
// deletes it.
Label* NewLabel(const Rectangle& bounds, const String& text, int size, Qel::Ui::VerticalAlignment vertical)
{
    auto* label = new Label();
    label->Construct(bounds, text);
    label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(vertical);
    return label;
}

// The action id is what tells the listener which button was pressed, so two buttons may share an
// id when they mean the same thing.
Button* NewButton(const Rectangle& bounds, const char* textId, int action, Qel::Ui::IActionEventListener& listener)
{
    auto* button = new Button();
    button->Construct(bounds, Text(textId));
    button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    button->SetActionId(action);
    button->AddActionEventListener(listener);
    return button;
}

void FooterText(FooterItem& item, int action, const char* textId)
{
    item.Construct(action);
    item.SetText(Text(textId));
}

}  // namespace

LoginScreen::LoginScreen() = default;

// The reset popup needs no entry in the list because it lives in the same slot as the message
// popup. signingOut_ is deleted here because CleanUpLoginScreen leaves it alone, and it goes
// before the frames its animation was built from. The virtual calls made here run this class's
// versions, not those of a derived screen.
LoginScreen::~LoginScreen()
{
    for (int type : {kMessagePopup, kAboutPopup, kNoticesPopup, kPushPopup}) DeletePopup(type);
    delete signingOut_;
    CleanUpLoginScreen();
}

IMController* LoginScreen::getController() { return LoginController::Get(); }

// The cast is unchecked: a derived screen that overrides getController must return a
// LoginController or a class derived from it.
LoginController* LoginScreen::Controller() { return static_cast<LoginController*>(getController()); }

// OnInitializing uses the header and the footer without a null check, so both styles have to stay
// in this call.
bool LoginScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("LoginScreen"));
    return true;
}

// The label is 56 high, so its field starts at y + 56: the label at 0 has its field at 56, the one
// at 156 has its field at 212.
Label* LoginScreen::AddFieldLabel(int y, const char* textId)
{
    int w = GetClientAreaBounds().width;
    auto* label = new Label();
    label->Construct(Rectangle(12, y, w - 24, 56), Text(textId));
    label->SetTextConfig(32, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    panel_->AddControl(label);
    return label;
}

// Sliding the switch sends either the on or the off id, so the controller learns the new state
// from the id alone. The stored state is set before the listener is attached, which keeps this
// set-up from being reported as a change by the user.
CheckButton* LoginScreen::AddOption(int y, const char* textId, int on, int off, bool selected)
{
    int w = GetClientAreaBounds().width;
    auto* check = new CheckButton();
    check->Construct(Rectangle(12, y, w - 24, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING, BACKGROUND_STYLE_NONE, false,
                     Text(textId), GROUP_STYLE_NONE);
    check->SetActionId(on, off, -1);
    check->SetSelected(selected);
    check->AddActionEventListener(*this);
    panel_->AddControl(check);
    return check;
}

Button* LoginScreen::AddPanelButton(int y, const char* textId, int action)
{
    int w = GetClientAreaBounds().width;
    Button* button = NewButton(Rectangle(56, y, w - 112, 100), textId, action, *this);
    panel_->AddControl(button);
    return button;
}

result LoginScreen::OnInitializing()
{
    AddOrientationListener();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    // Without a properties model the form still comes up, with empty fields and the four options
    // off.
    bool savePassword = properties && properties->GetSavePassword();

    // Footer: the sign-in item alone; the overlay items replace it while a keypad is open.
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    FooterText(signInItem_, kSignIn, "IDS_SIGN_IN");
    FooterText(overlaySignInItem_, kSignIn, "IDS_SIGN_IN");
    FooterText(hideItem_, kHide, "IDS_HIDE");
    footer->AddItem(signInItem_);

    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    // The bitmap belongs to this function and is freed when it returns. If the picture cannot be
    // loaded, the header keeps its title without an icon.
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());

    Rectangle client = GetClientAreaBounds();
    int w = client.width;
    panel_ = new ScrollPanel();
    panel_->Construct(Rectangle(0, 0, w, client.height));
    panel_->SetName(String("IDC_LOGIN_PANEL"));
    AddControl(panel_);
    panel_->SetScrollPosition(0);

    // The rows are placed by fixed offsets: fields are 100 high under 56 high labels, options
    // follow from 324 in steps of 102, and buttons from 742 in steps of 110. A new row means
    // moving every offset below it by hand.
    idLabel_ = AddFieldLabel(0, ImBuild().accountIdLabelId);
    idField_ = new EditField();
    idField_->Construct(Rectangle(12, 56, w - 24, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 100);
    idField_->SetName(String("IDC_LOGIN_ID"));
    idField_->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    idField_->SetTextPredictionEnabled(false);
    idField_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_NEXT);
    idField_->SetOverlayKeypadCommandButtonVisible(false);
    if (properties) idField_->SetText(properties->GetUserName());
    panel_->AddControl(idField_);

    passwordLabel_ = AddFieldLabel(156, "IDS_PASSWD");
    passwordField_ = new EditField();
    passwordField_->Construct(Rectangle(12, 212, w - 24, 100), EDIT_FIELD_STYLE_PASSWORD, INPUT_STYLE_OVERLAY, false,
                              100);
    passwordField_->SetName(String("IDC_LOGIN_PASSWORD"));
    passwordField_->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    passwordField_->SetTextPredictionEnabled(false);
    passwordField_->SetOverlayKeypadCommandButtonVisible(false);
    // The user name is filled in whenever there is one stored, the password only if the user chose
    // to save it. StartUpSignIn reads the stored password itself and does not depend on this
    // field.
    if (properties && savePassword) passwordField_->SetText(properties->GetPassword());
    panel_->AddControl(passwordField_);
    // The listeners are attached after the stored texts are set, so filling the fields does not
    // count as typing.
    for (EditField* field : {idField_, passwordField_}) {
        field->AddActionEventListener(*this);
        field->AddTextEventListener(*this);
        field->AddScrollPanelEventListener(*this);
    }

    savePassword_ = AddOption(324, "IDS_SAVE_PASSWD", kSavePasswordOn, kSavePasswordOff, savePassword);
    autoSignIn_ = AddOption(426, "IDS_AUTO_SIGN_IN", kAutoSignInOn, kAutoSignInOff,
                            properties && properties->GetIsAutoSignIn());
    invisible_ = AddOption(528, "IDS_SIGN_IN_AS_INVISIBLE", kInvisibleOn, kInvisibleOff,
                           properties && properties->GetIsSignInInvisible());
    push_ = AddOption(630, "IDS_PUSH_SUPPORT", kPushOn, kPushOff, properties && properties->GetIsPushEnabled());
    savePassword_->SetName(String("IDC_LOGIN_SAVE_PASSWORD"));
    autoSignIn_->SetName(String("IDC_LOGIN_AUTO_SIGN_IN"));
    invisible_->SetName(String("IDC_LOGIN_INVISIBLE"));
    push_->SetName(String("IDC_LOGIN_PUSH"));
    about_ = AddPanelButton(742, "IDS_ABOUT", kAbout);
    notices_ = AddPanelButton(852, "IDS_NOTICES", kNotices);
    reset_ = AddPanelButton(962, "IDS_RESET_ACCOUNT", kReset);
    // This has to follow the last row, because the notice pushes down the controls that are in the
    // panel at that moment; a row added later would keep its unshifted place.
    if (IMManager::GetRequestController() == nullptr) AddNoBindingNotice();

    // Both progress animations play the same eight frames.
    frames_ = new Qel::Base::Collection::ArrayList();
    // The list owns its frames: CleanUpLoginScreen removes them with deletion. The 10 is capacity,
    // not the number of frames.
    frames_->Construct(10);
    for (int i = 0; i < 8; ++i) {
        String name;
        // The number is padded to two digits, so i = 3 asks for progressing03_big.png. A picture
        // that does not load is skipped and the animation runs with fewer frames.
        name.Format(32, u"progressing%02d_big.png", i);
        std::unique_ptr<Qel::Graphics::Bitmap> bitmap(IMManager::GetBitmapN(name));
        if (bitmap) frames_->Add(new AnimationFrame(*bitmap, 200));
    }
    // Both popups build their animation from frames_, so the list must be filled by now. The timer
    // below must exist before StartUpSignIn, which can start a sign-in straight away.
    BuildSigningInPopup();
    BuildSigningOutPopup();
    timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    timer_->Construct(*this);

    StartUpSignIn();
    return E_SUCCESS;
}

// A build without a protocol binding says on the form, above the fields,
// that it cannot sign in.
void LoginScreen::AddNoBindingNotice()
{
    int w = GetClientAreaBounds().width;
    String text = Text("IDS_NO_PROTOCOL_BINDING");
    // The 16 is a margin of 8 above and 8 below the text. A text 70 high gives h = 86: the notice
    // covers 8 to 78 and the first label moves from 0 to 86.
    int h = IMManager::GetWrappedTextHeight(text, 30, w - 24) + 16;
    // Runs before the notice is added, otherwise the notice would be shifted along with the rows.
    for (int i = 0; i < panel_->GetControlCount(); ++i) {
        Qel::Ui::Control* control = panel_->GetControl(i);
        Rectangle b = control->GetBounds();
        control->SetBounds(b.x, b.y + h, b.width, b.height);
    }
    noBindingNotice_ = new Label();
    noBindingNotice_->Construct(Rectangle(12, 8, w - 24, h - 16), text);
    noBindingNotice_->SetName(String("IDC_LOGIN_NO_BINDING"));
    noBindingNotice_->SetTextConfig(30, LABEL_TEXT_STYLE_BOLD);
    noBindingNotice_->SetTextColor(Qel::Graphics::Color(0xA0, 0x10, 0x10));
    noBindingNotice_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    noBindingNotice_->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    panel_->AddControl(noBindingNotice_);
}

void LoginScreen::BuildSigningInPopup()
{
    auto* popup = new BackKeyPopup();
    // The back key sends the same id as the cancel button, so both take one path in the
    // controller. It is set through the BackKeyPopup pointer because signingIn_ is a plain Popup
    // pointer.
    popup->PressOnBack(kCancelSignIn, *this);
    signingIn_ = popup;
    signingIn_->Construct(false, Qel::Graphics::Dimension(kPopupWidth, 332));
    signingIn_->SetName(String("IDC_SIGNING_IN_POPUP"));
    int wp = signingIn_->GetClientAreaBounds().width;
    signingInPanel_ = new ScrollPanel();
    signingInPanel_->Construct(Rectangle(0, 164, wp, 120));
    // The text starts empty; the label, its panel and the button are reachable through accessors
    // so that they can be filled and fitted for each sign-in.
    signingInLabel_ = NewLabel(Rectangle(0, 0, wp, 40), String(), 34, Qel::Ui::ALIGNMENT_TOP);
    signingInLabel_->SetName(String("IDC_SIGNING_IN_TEXT"));
    signingInPanel_->AddControl(signingInLabel_);
    signingIn_->AddControl(signingInPanel_);
    signingInAnimation_ = new Animation();
    // Centres the 80 wide animation: a client width of 456 puts it at x = 188.
    signingInAnimation_->Construct(Rectangle((wp - 80) / 2, 44, 80, 80), *frames_);
    // A high count stands in for playing until stopped; handleEvent ends the animation with Stop.
    signingInAnimation_->SetRepeatCount(10000);
    signingInAnimation_->AddAnimationEventListener(*this);
    signingIn_->AddControl(signingInAnimation_);
    signingInCancel_ = NewButton(Rectangle(48, 204, 360, 68), "IDS_OVERLAY_CANCEL", kCancelSignIn, *this);
    signingInCancel_->SetName(String("IDC_SIGNING_IN_CANCEL"));
    signingIn_->AddControl(signingInCancel_);
}

// Unlike the signing-in popup this one offers no cancel button and binds no action to the back
// key. Its height follows the text: h = 40 gives 264, with the label from 164 to 204 and 60 left
// beneath it.
void LoginScreen::BuildSigningOutPopup()
{
    String text = Text("IDS_SIGNING_OUT");
    int h = TextHeight(text);
    signingOut_ = new Popup();
    signingOut_->Construct(false, Qel::Graphics::Dimension(kPopupWidth, h + 224));
    signingOut_->SetName(String("IDC_SIGNING_OUT_POPUP"));
    int wp = signingOut_->GetClientAreaBounds().width;
    signingOutAnimation_ = new Animation();
    signingOutAnimation_->Construct(Rectangle((wp - 80) / 2, 44, 80, 80), *frames_);
    signingOutAnimation_->SetRepeatCount(10000);
    signingOutAnimation_->AddAnimationEventListener(*this);
    signingOut_->AddControl(signingOutAnimation_);
    signingOut_->AddControl(NewLabel(Rectangle(0, 164, wp, h), text, 34, Qel::Ui::ALIGNMENT_MIDDLE));
}

void LoginScreen::StartUpSignIn()
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (properties == nullptr) return;
    LoginController* lc = Controller();
    String user = properties->GetUserName();
    String password = properties->GetPassword();
    // Handed over even when automatic sign-in is off, because the push branch below may sign in as
    // well.
    lc->SetCredentials(user, password);
    bool pushEnabled = ImBuild().hasPush && properties->GetIsPushEnabled();
    // Closed while signed in: the relaunch came from a push.
    if (pushEnabled && properties->GetIsAppExited() == 2) IMManager::isPushLaunch = true;
    // The flag is static in IMManager and may have been set before this form existed; it counts
    // only if this build has push and the user has it enabled.
    bool pushLaunch = pushEnabled && IMManager::isPushLaunch;
    bool autoSignIn = properties->GetIsAutoSignIn();
    // Automatic sign-in needs both credentials; with either one empty the form simply waits for
    // the user.
    if (autoSignIn && !user.IsEmpty() && !password.IsEmpty()) {
        // The popup comes once the form is on screen; a push launch shows none.
        if (!pushLaunch) SendUserEvent(kShowSignInPopupEvent, nullptr);
        lc->SignIn();
    }
    // With automatic sign-in on, signing in is left to the branch above, so a second request is
    // not sent. A push launch with it off signs in here without the popup, then marks the sign-in
    // as a push one and announces PushChat.
    if (IMManager::GetIsPushMessagePresent() || pushLaunch) {
        if (!autoSignIn) lc->SignIn();
        IMManager::SetPushSignin(true);
        IMManager::notifyEvent(BuildEvent(ImEvent::PushChat));
    }
    // The form is not on screen yet: its footer is painted with it.
    Controller()->SetEnabledFooter1(this);
}

// The receiver owns the argument list, so its elements and the list are deleted whatever the
// request id is. StartUpSignIn sends null, which is accepted.
void LoginScreen::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    if (requestId == kShowSignInPopupEvent) Controller()->ShowSignInPopup();
}

result LoginScreen::OnTerminating()
{
    CleanUpLoginScreen();
    return E_SUCCESS;
}

result LoginScreen::OnDraw()
{
    // Follows a change of the client area, such as after a rotation. The comparison avoids setting
    // unchanged bounds on each draw, and the null check covers a draw before the panel exists.
    if (panel_ != nullptr) {
        Rectangle client = GetClientAreaBounds();
        Rectangle bounds = panel_->GetBounds();
        if (bounds.width != client.width || bounds.height != client.height)
            panel_->SetBounds(bounds.x, bounds.y, client.width, client.height);
    }
    return E_SUCCESS;
}

bool LoginScreen::updateScreen()
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    // A password that is not to be saved must not remain in the field when the form returns; a
    // missing properties model is treated as not saving.
    if (passwordField_ != nullptr && (properties == nullptr || !properties->GetSavePassword())) passwordField_->Clear();
    // Shown again (after a sign-out), the form starts from its top, with no
    // keypad, wherever it was left.
    if (panel_ != nullptr) {
        panel_->CloseOverlayWindow();
        panel_->ScrollToTop();
    }
    SetEnabledFooter();
    RequestRedraw();
    return true;
}

void LoginScreen::SetEnabledFooter()
{
    Controller()->SetEnabledFooter(this);
}

void LoginScreen::onBackground()
{
    // The popup is hidden and its animation paused, but animationRunning stays set, since
    // onForeground reads it to decide whether to bring them back. The animation needs no check of
    // its own because it is created and cleared together with signingIn_.
    if (!animationRunning || signingIn_ == nullptr) return;
    signingInAnimation_->Pause();
    signingIn_->SetShowState(false);
}

void LoginScreen::onForeground()
{
    IMScreen::onForeground();
    if (!animationRunning || signingIn_ == nullptr) return;
    signingInAnimation_->Play();
    signingIn_->SetShowState(true);
    signingIn_->Show();
}

bool LoginScreen::handleEvent(EVENT_T event)
{
    // Accepts nulls because an event can arrive after CleanUpLoginScreen has cleared the
    // signing-in pointers.
    auto hide = [](Popup* popup, Animation* animation) {
        if (animation != nullptr) animation->Stop();
        if (popup != nullptr) popup->SetShowState(false);
    };
    // Event numbers depend on the build, so they are mapped to ImEvent before the switch, and
    // BuildEvent maps back when one is sent. Returning true ends the handling here; false leaves
    // the event to the framework as well.
    switch (ImBuild().fromBuild(event)) {
    case ImEvent::SignedInNoPush:
        animationRunning = false;
        hide(signingIn_, signingInAnimation_);
        // Without this the time-out could still fire after the account is signed in. SignedIn is
        // announced last, when the popup and the timer are out of the way.
        if (timer_) timer_->Cancel();
        IMManager::notifyEvent(BuildEvent(ImEvent::SignedIn));
        return false;
    case ImEvent::SignInFailed:
        // A failure can arrive during either progress popup, so both are hidden. The cancel mark
        // is cleared so that it does not carry over into the next attempt.
        animationRunning = false;
        hide(signingIn_, signingInAnimation_);
        hide(signingOut_, signingOutAnimation_);
        if (RequestController* controller = IMManager::GetRequestController()) controller->SetSignInCancel(false);
        SetActionBarsVisible(FORM_ACTION_BAR_INDICATOR, true);
        if (timer_) timer_->Cancel();
        // Shown again, the form starts from its top (the first row and any
        // notice above the fields whole), wherever typing left it.
        if (panel_ != nullptr) panel_->ScrollToTop();
        Draw();
        Show();
        return false;   // the framework shows the message
    case ImEvent::Cancelled:
        // Handles the signing-out popup alone; the signing-in popup stays as it was when the event
        // came.
        animationRunning = false;
        hide(signingOut_, signingOutAnimation_);
        if (timer_) timer_->Cancel();
        Draw();
        Show();
        if (RequestController* controller = IMManager::GetRequestController()) controller->SetSignInCancel(false);
        return true;
    default: return false;
    }
}

void LoginScreen::CleanUpLoginScreen()
{
    // Deleting the popup takes its child controls with it, so their pointers are only nulled. The
    // frames go after the popup whose animation was built from them. Everything freed is set to
    // null, which makes a second call harmless.
    delete signingIn_;
    signingIn_ = nullptr;
    signingInPanel_ = nullptr;
    signingInLabel_ = nullptr;
    signingInCancel_ = nullptr;
    signingInAnimation_ = nullptr;
    if (frames_ != nullptr) {
        frames_->RemoveAll(true);
        delete frames_;
        frames_ = nullptr;
    }
    timer_.reset();
}

// Returns the pointer member by reference, so callers can replace or null it in place. The reset
// and message types, and any unknown number, lead to message_; showing one of those two therefore
// replaces the other.
Popup*& LoginScreen::PopupSlot(int type)
{
    switch (type) {
    case kAboutPopup: return aboutPopup_;
    case kNoticesPopup: return noticesPopup_;
    case kPushPopup: return pushPopup_;
    default: return message_;
    }
}

// The cast only lets the lookup be shared; the slot is read and not changed.
Popup* LoginScreen::PopupOfType(int type) const { return const_cast<LoginScreen*>(this)->PopupSlot(type); }

void LoginScreen::InitAndShowPopup(int type, const String& text)
{
    // An open message or reset popup goes away first, even if the type turns out to be invalid. A
    // type outside 4 to 8 therefore closes the message and shows nothing.
    DeletePopup(kMessagePopup);
    if (type < kResetPopup || type > kPushPopup) return;
    auto popup = std::make_unique<BackKeyPopup>();
    // The back key answers No to the reset question and OK to the others.
    const int back[] = {kResetNo, kMessageOk, kAboutOk, kNoticesOk, kPushInfoOk};
    // The two arrays are matched by index and must keep the same order: type 7 is found at index
    // 3, which gives the back key kNoticesOk.
    const int popups[] = {kResetPopup, kMessagePopup, kAboutPopup, kNoticesPopup, kPushPopup};
    for (int i = 0; i < 5; ++i)
        if (popups[i] == type) popup->PressOnBack(back[i], *this);
    // Must run before controls are added: it constructs the popup and returns the client width the
    // controls are laid out with.
    auto construct = [&](int height) {
        popup->Construct(false, Qel::Graphics::Dimension(kPopupWidth, height));
        return popup->GetClientAreaBounds().width;
    };
    switch (type) {
    case kResetPopup: {
        // The height is measured from the confirmation resource, so the label fits when the caller
        // passes that same string as text. With h = 80 the popup is 406 high, the label ends at
        // 242 and the buttons start at 286.
        int h = TextHeight(Text("IDS_RESET_ACCOUNT_CONFIRMATION"));
        int wp = construct(h + 326);
        Label* icon = NewLabel(Rectangle((wp - 80) / 2, 52, 80, 80), String(), 34, Qel::Ui::ALIGNMENT_MIDDLE);
        std::unique_ptr<Qel::Graphics::Bitmap> question(IMManager::GetBitmapN(String("00_popup_icon_question.png")));
        if (question) icon->SetBackgroundBitmap(*question);
        popup->AddControl(icon);
        popup->AddControl(NewLabel(Rectangle(0, 162, wp, h), text, 34, Qel::Ui::ALIGNMENT_MIDDLE));
        // Two buttons of 174 with a gap of 12 span 48 to 408, the same span as the single 360 wide
        // OK button of the other popups.
        popup->AddControl(NewButton(Rectangle(48, h + 206, 174, 68), "IDS_YES", kResetYes, *this));
        popup->AddControl(NewButton(Rectangle(234, h + 206, 174, 68), "IDS_NO", kResetNo, *this));
        break;
    }
    case kMessagePopup: {
        // With h = 80 the popup is 296 high, the label covers 52 to 132 and the button 176 to 244.
        int h = TextHeight(text);
        int wp = construct(h + 216);
        popup->AddControl(NewLabel(Rectangle(0, 52, wp, h), text, 34, Qel::Ui::ALIGNMENT_MIDDLE));
        popup->AddControl(NewButton(Rectangle(48, h + 96, 360, 68), "IDS_OK", kMessageOk, *this));
        break;
    }
    case kAboutPopup: {
        int wp = construct(296);
        popup->AddControl(NewLabel(Rectangle(0, 52, wp, 40), Text("IDS_POWERED_BY_NORWEND"), 34,
                                   Qel::Ui::ALIGNMENT_MIDDLE));
        popup->AddControl(NewLabel(Rectangle(0, 92, wp, 40), Text("IDS_VERSION") + String(" 1.0.0"), 34,
                                   Qel::Ui::ALIGNMENT_MIDDLE));
        popup->AddControl(NewButton(Rectangle(48, 176, 360, 68), "IDS_OK", kAboutOk, *this));
        break;
    }
    case kNoticesPopup: {
        String notice = IMManager::GetFormatString(Text("IDS_FOR_MORE_INFO_VISIT"), Text(ImBuild().legalNoticesUrlId));
        int h = TextHeight(notice);
        // The heading on as many lines as it takes (the privacy policy is
        // one), scrolling where the popup would be taller than the screen.
        int heading = std::max(40, TextHeight(text));
        // The heading gets the smaller of its own height and the room on the screen, but at least
        // 40. A heading of 120 with room for 100 gives area = 100 and extra = 60, and it scrolls
        // because 100 is less than 120. A one-line heading of 40 gives extra = 0.
        int area = std::max(40, std::min(heading, IMManager::GetPopupMessageArea(heading, h + 256)));
        int extra = area - 40;
        construct(356 + extra);
        // The final height depends on the notice text; it equals the constructed one when h is
        // 100. The client width is read after this resize.
        popup->SetSize(kPopupWidth, h + 256 + extra);
        int wp = popup->GetClientAreaBounds().width;
        if (area < heading) {
            auto* panel = new ScrollPanel();
            panel->Construct(Rectangle(0, 52, wp, area));
            panel->AddControl(NewLabel(Rectangle(0, 0, wp, heading), text, 34, Qel::Ui::ALIGNMENT_TOP));
            popup->AddControl(panel);
        } else {
            popup->AddControl(NewLabel(Rectangle(0, 52, wp, area), text, 34, Qel::Ui::ALIGNMENT_MIDDLE));
        }
        auto* box = new TextBox();
        // Starts right below the heading, since 92 + extra equals 52 + area: with area = 100 both
        // are 152.
        box->Construct(Rectangle(10, 92 + extra, wp, h + 80), TEXT_BOX_BORDER_NONE);
        box->SetName(String("IDC_NOTICES_TEXT"));
        box->SetText(notice);
        // A fully transparent colour for the three states lets the popup's own background show
        // through the text box.
        Qel::Graphics::Color clear(0, 0, 0, 0);
        for (TextBoxStatus status : {TEXT_BOX_STATUS_NORMAL, TEXT_BOX_STATUS_HIGHLIGHTED, TEXT_BOX_STATUS_DISABLED})
            box->SetColor(status, clear);
        box->SetFocusable(false);
        // Turns the address inside the notice into a link; a tap on it is reported to this form as
        // the link listener.
        box->SetAutoLinkMask(Qel::Graphics::LINK_TYPE_URL);
        box->AddUiLinkEventListener(*this);
        popup->AddControl(box);
        popup->AddControl(NewButton(Rectangle(48, h + 144 + extra, 360, 68), "IDS_OK", kNoticesOk, *this));
        break;
    }
    case kPushPopup: {
        int h = TextHeight(text) + 40;
        // The message area is at least 240 high even for a short text. At 240 the popup is 468
        // high and the button covers 348 to 416.
        int area = std::max(240, IMManager::GetPopupMessageArea(h, 228));
        int wp = construct(area + 228);
        auto* panel = new ScrollPanel();
        panel->Construct(Rectangle(0, 52, wp, area));
        panel->AddControl(NewLabel(Rectangle(0, 0, wp, h), text, 34, Qel::Ui::ALIGNMENT_TOP));
        popup->AddControl(panel);
        popup->AddControl(NewButton(Rectangle(48, area + 108, 360, 68), "IDS_OK", kPushInfoOk, *this));
        break;
    }
    default: return;
    }
    // The old popup of this type is deleted only once the new one is complete. Until release()
    // hands it to the slot, the unique_ptr frees it on any early return.
    Popup*& slot = PopupSlot(type);
    delete slot;
    slot = popup.release();
    slot->SetShowState(true);
    slot->Show();
    slot->Draw();
}

// Does nothing if the slot is empty. The slot is a reference, so nulling it clears the member
// itself and PopupOfType then returns null.
void LoginScreen::DeletePopup(int type)
{
    Popup*& slot = PopupSlot(type);
    if (slot == nullptr) return;
    slot->RemoveAllControls();
    delete slot;
    slot = nullptr;
}
