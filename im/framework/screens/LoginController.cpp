#include "screens/LoginController.h"

#include <algorithm>
#include <memory>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "mvc/IMModel.h"
#include "navigation/ImEvents.h"
#include "screens/LoginScreen.h"
#include "seam/PresenceStatus.h"
#include "seam/RequestController.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

bool IsPortrait(IMView* view) { return view->GetClientAreaBounds().width == 480; }

LoginScreen* CurrentLoginScreen()
{
    Frame* frame = IMManager::getFrame();
    return frame ? dynamic_cast<LoginScreen*>(frame->GetCurrentForm()) : nullptr;
}

void Select(CheckButton* check, bool selected)
{
    if (check != nullptr) check->SetSelected(selected);
}

}  // namespace

LoginController* LoginController::Get()
{
    static LoginController controller;   // the global controller of the login screen
    return &controller;
}

void LoginController::SetCredentials(const String& userName, const String& password)
{
    userName_ = IMString(userName);
    password_ = IMString(password);
}

// ---- Footer and overlay keypad ----

void LoginController::SetEnabledFooter1(IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    Footer* footer = view ? view->GetFooter() : nullptr;
    if (screen == nullptr || footer == nullptr || screen->IdField() == nullptr) return;
    bool filled = screen->IdField()->GetTextLength() > 0 && screen->PasswordField()->GetTextLength() > 0;
    footer->SetItemEnabled(0, filled);
}

void LoginController::SetEnabledFooter(IMView* view)
{
    SetEnabledFooter1(view);
    if (Footer* footer = view ? view->GetFooter() : nullptr) {
        footer->Draw();
        footer->Show();
    }
}

void LoginController::SetFooterItemsForOverlay(IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    Footer* footer = view ? view->GetFooter() : nullptr;
    if (screen == nullptr || footer == nullptr) return;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    if (overlayOpen_) {
        footer->AddItem(screen->OverlaySignInItem());
        footer->AddItem(screen->HideItem());
    } else {
        footer->AddItem(screen->SignInItem());
    }
    SetEnabledFooter1(view);
}

void LoginController::FitPanel(LoginScreen& screen)
{
    ScrollPanel* panel = screen.Panel();
    if (panel == nullptr) return;
    Qel::Graphics::Rectangle client = screen.GetClientAreaBounds();
    Qel::Graphics::Rectangle bounds = panel->GetBounds();
    panel->SetBounds(bounds.x, bounds.y, client.width, client.height);
}

void LoginController::OnTextValueChanged(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    if (screen == nullptr || screen->IdField() == nullptr) return;
    SetCredentials(screen->IdField()->GetText(), screen->PasswordField()->GetText());
    SetEnabledFooter(view);
}

void LoginController::processOverlayControlOpened(const Qel::Ui::Control&, IMView*) { overlayOpen_ = true; }

void LoginController::processOverlayControlCreated(const Qel::Ui::Control&, IMView* view)
{
    overlayOpen_ = true;
    SetFooterItemsForOverlay(view);
    if (view == nullptr) return;
    bool portrait = IsPortrait(view);
    view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, portrait);
}

void LoginController::processOverlayControlClosed(const Qel::Ui::Control&, IMView* view)
{
    overlayOpen_ = false;
    SetFooterItemsForOverlay(view);
    auto* screen = dynamic_cast<LoginScreen*>(view);
    if (screen == nullptr) return;
    FitPanel(*screen);
    screen->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
}

void LoginController::StoreFields(LoginScreen& screen)
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (properties == nullptr) return;
    properties->SetUserName(userName_);
    properties->SetEmailId(userName_);
    if (screen.SavePasswordCheck()->IsSelected()) properties->SetPassword(password_);
    properties->SetToken(String());
}

void LoginController::processOtherControlSelected(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    if (screen == nullptr || screen->IdField() == nullptr) return;
    SetCredentials(screen->IdField()->GetText(), screen->PasswordField()->GetText());
    StoreFields(*screen);
    screen->Panel()->CloseOverlayWindow();
}

void LoginController::processOnLinkClicked(Qel::Ui::Control&, const String& text, Qel::Ui::LinkType,
                                           const String&, IMView*)
{
    std::unique_ptr<Qel::App::AppControl> browser(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String("qel.appcontrol.BROWSER"), String("qel.appcontrol.operation.DEFAULT")));
    if (!browser) return;
    Qel::Base::Collection::ArrayList args(Qel::Base::Collection::ElementOwnership::Owned);
    args.Construct(1);
    args.Add(new String(String("url:") + text));
    browser->Start(&args, nullptr);
}

// ---- Actions ----

void LoginController::processAction(const Qel::Ui::Control& source, int actionId, IMView* view)
{
    loginControllerProcessAction(source, actionId, view);
}

void LoginController::HidePopup(LoginScreen& screen, int type)
{
    if (Popup* popup = screen.PopupOfType(type)) {
        popup->SetShowState(false);
        popup->Draw();
        popup->Show();
    }
    screen.DeletePopup(type);
}

void LoginController::loginControllerProcessAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (screen == nullptr || properties == nullptr || screen->IdField() == nullptr) return;
    String id = screen->IdField()->GetText();
    String password = screen->PasswordField()->GetText();
    RequestController* controller = IMManager::GetRequestController();
    auto storeId = [&] {
        properties->SetEmailId(id);
        properties->SetUserName(id);
    };
    switch (actionId) {
    case LoginScreen::kSavePasswordOn:
    case LoginScreen::kSavePasswordOff:
    case LoginScreen::kAutoSignInOn:
    case LoginScreen::kAutoSignInOff:
    case LoginScreen::kInvisibleOn:
    case LoginScreen::kInvisibleOff:
    case LoginScreen::kPushOn:
    case LoginScreen::kPushOff: screen->Panel()->CloseOverlayWindow(); break;
    default: break;
    }
    switch (actionId) {
    case LoginScreen::kSignIn: RequestSignIn(*screen); break;
    case LoginScreen::kSavePasswordOn:
        properties->SavePassword(true);
        properties->SetPassword(password);
        storeId();
        break;
    case LoginScreen::kSavePasswordOff:
        properties->SavePassword(false);   // also empties the password, auto sign-in and push
        storeId();
        Select(screen->AutoSignInCheck(), false);
        Select(screen->PushCheck(), false);
        properties->SetIsPushEnabled(false);
        if (controller != nullptr && controller->IsPushRegistered()) UnRegisterPush();
        screen->RequestRedraw();
        break;
    case LoginScreen::kAutoSignInOn:
        properties->SetIsAutoSignIn(true);   // also turns saving the password on
        Select(screen->SavePasswordCheck(), true);
        storeId();
        properties->SetPassword(password);
        screen->RequestRedraw();
        break;
    case LoginScreen::kAutoSignInOff:
        properties->SetIsAutoSignIn(false);
        storeId();
        screen->RequestRedraw();
        break;
    case LoginScreen::kInvisibleOn: properties->SetIsSignInAsInvisible(true); break;
    case LoginScreen::kInvisibleOff: properties->SetIsSignInAsInvisible(false); break;
    case LoginScreen::kPushOn:
        properties->SetIsPushEnabled(true);
        properties->SavePassword(true);
        Select(screen->SavePasswordCheck(), true);
        properties->SetPassword(password);
        screen->InitAndShowPopup(LoginScreen::kPushPopup, Text("IDS_PUSH_ENABLE_POPUP_MESSAGE"));
        screen->RequestRedraw();
        break;
    case LoginScreen::kPushOff:
        properties->SetIsPushEnabled(false);
        UnRegisterPush();
        break;
    case LoginScreen::kHide:
        StoreFields(*screen);
        screen->Panel()->CloseOverlayWindow();
        FitPanel(*screen);
        screen->RequestRedraw();
        break;
    case LoginScreen::kAbout: screen->InitAndShowPopup(LoginScreen::kAboutPopup, String()); break;
    case LoginScreen::kNotices: screen->InitAndShowPopup(LoginScreen::kNoticesPopup, Text("IDS_NOTICES")); break;
    case LoginScreen::kReset:
        screen->InitAndShowPopup(LoginScreen::kResetPopup, Text("IDS_RESET_ACCOUNT_CONFIRMATION"));
        break;
    case LoginScreen::kResetYes:
        screen->IdField()->Clear();
        screen->PasswordField()->Clear();
        for (CheckButton* check : {screen->AutoSignInCheck(), screen->SavePasswordCheck(), screen->InvisibleCheck(),
                                   screen->PushCheck()})
            Select(check, false);
        ResetDB(true);
        HidePopup(*screen, LoginScreen::kResetPopup);
        break;
    case LoginScreen::kResetNo: HidePopup(*screen, LoginScreen::kResetPopup); break;
    case LoginScreen::kMessageOk: HidePopup(*screen, LoginScreen::kMessagePopup); break;
    case LoginScreen::kAboutOk: HidePopup(*screen, LoginScreen::kAboutPopup); break;
    case LoginScreen::kNoticesOk: HidePopup(*screen, LoginScreen::kNoticesPopup); break;
    case LoginScreen::kPushInfoOk:
        HidePopup(*screen, LoginScreen::kPushPopup);
        screen->RequestRedraw();
        break;
    case LoginScreen::kCancelSignIn: CancelSignIn(*screen); break;
    default: break;
    }
}

void LoginController::RequestSignIn(LoginScreen& screen)
{
    screen.SavePasswordCheck()->SetFocus();   // closes any keypad
    String id = screen.IdField()->GetText();
    String password = screen.PasswordField()->GetText();
    if (id.IsEmpty() || password.IsEmpty()) {
        screen.InitAndShowPopup(LoginScreen::kMessagePopup, Text("IDS_ENTER_USERNAME_PASSWD"));
        return;
    }
    if (overlayOpen_) {
        screen.Panel()->CloseOverlayWindow();
        FitPanel(screen);
        screen.RequestRedraw();
    }
    ShowSignInPopup();
    SignIn();
}

void LoginController::ShowSignInPopup()
{
    LoginScreen* screen = CurrentLoginScreen();
    if (screen == nullptr || screen->SigningInPopup() == nullptr) return;
    String id = screen->IdField() ? screen->IdField()->GetText() : String(userName_);
    String text = IMManager::GetFormatString(Text("IDS_IS_SIGNING_IN"), id);
    Popup* popup = screen->SigningInPopup();
    screen->SigningInPanel()->ScrollToTop();
    screen->SignInTimer()->Start(LoginScreen::kSignInTimeoutMs);
    int h = IMManager::GetLabelHeightBasedOnText(&text, 40, popup->GetClientAreaBounds().width, 34);
    // The popup grows with the text; only a text taller than the screen allows scrolls.
    int v = IMManager::GetPopupMessageArea(h, 352);
    Qel::Graphics::Rectangle panel = screen->SigningInPanel()->GetBounds();
    screen->SigningInPanel()->SetBounds(panel.x, panel.y, panel.width, v + 8);
    Qel::Graphics::Rectangle label = screen->SigningInLabel()->GetBounds();
    screen->SigningInLabel()->SetBounds(label.x, label.y, label.width, h);
    screen->SigningInLabel()->SetText(text);
    screen->SigningInCancel()->SetBounds(48, v + 224, 360, 68);
    popup->SetSize(464, v + 352);
    popup->SetShowState(true);
    popup->Show();
    screen->SigningInAnimation()->Play();
    screen->animationRunning = true;
}

void LoginController::SignIn()
{
    if (LoginScreen* screen = CurrentLoginScreen(); screen != nullptr && screen->IdField() != nullptr)
        SetCredentials(screen->IdField()->GetText(), screen->PasswordField()->GetText());
    SignIn(userName_, password_);
}

void LoginController::SignIn(const String& userName, const String& password)
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (properties == nullptr) return;
    SetCredentials(userName, password);
    properties->SetUserName(userName);
    properties->SetEmailId(userName);
    properties->SetPassword(password);
    RequestController* controller = IMManager::GetRequestController();
    // The account's data stays until the server has accepted the sign-in
    // (IMManager::OnSignInSuccess); only the binding's saved login goes now
    // when it was not obtained for this name and password.
    if (controller != nullptr && properties->IsNewLoginRequired()) {
        if (IMModel* session = IMManager::GetSessionModel()) session->DeleteDatabase();
        controller->SetIsResetDb(true);
        properties->NewLoginStarted();
    }
    if (!properties->IsResetDBRequired()) {
        if (ContactModel* contacts = IMManager::GetContactModel()) contacts->ClearPresenceInfoForAllUsers();
    }
    if (controller == nullptr) {
        // A build without a protocol binding cannot sign in: say so now
        // rather than after the time-out.
        String text = Text("IDS_NO_PROTOCOL_BINDING");
        IMManager::PostCodeAndText(ImEvent::SignInFailed, 0, &text);
        return;
    }
    IMString name(userName), secret(password);
    controller->SetUsername(&name);
    controller->SetPassword(&secret);
    // A push launch signs in as the user last was; otherwise the option decides.
    bool invisible = IMManager::isPushLaunch ? !properties->IsAvailableState() : properties->GetIsSignInInvisible();
    PresenceStatus presence(invisible ? -1 : 0);
    presence.SetInvisible(invisible);
    presence.SetDoNotDisturb(false);
    if (PresenceStatus* self = IMManager::GetSelfStatus()) {
        if (invisible) self->SetPresenceStatus(-1);
        self->SetInvisible(invisible);
        self->SetDoNotDisturb(false);
        self->SetCustomStatusMessage(properties->GetCustomMessage());
    }
    presence.SetCustomStatusMessage(properties->GetCustomMessage());
    controller->SignIn(&presence);   // the binding keeps its own copy
}

void LoginController::ResetDB(bool deleteProperties)
{
    // The account reset: the account's stores, the binding's saved login
    // and, when asked, the settings too.
    if (IMModel* session = IMManager::GetSessionModel()) session->DeleteDatabase();
    if (RequestController* controller = IMManager::GetRequestController()) controller->ForgetSavedLogin();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (deleteProperties && properties != nullptr) properties->DeleteDatabase();
    IMManager::EmptyAccountStores();
}

void LoginController::RegisterPush()
{
    if (IMPushManager* push = IMPushManager::GetInstance()) push->RegisterPushService();
}

void LoginController::UnRegisterPush()
{
    if (IMPushManager* push = IMPushManager::GetInstance()) push->UnregisterPushService();
}

// ---- Time-out, cancel and orientation ----

void LoginController::processTimerExpired(Qel::Base::Runtime::Timer&, IMView*)
{
    // The request goes on: a late success still leads to the buddy list.
    String text = Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED");
    IMManager::PostCodeAndText(ImEvent::SignInFailed, 0, &text);
}

void LoginController::CancelSignIn(LoginScreen& screen)
{
    screen.animationRunning = false;
    screen.SigningInAnimation()->Stop();
    screen.SigningInPopup()->SetShowState(false);
    screen.SigningOutPopup()->SetShowState(true);
    screen.SigningOutPopup()->Show();
    screen.SigningOutAnimation()->Play();
    screen.RequestRedraw();
    RequestController* controller = IMManager::GetRequestController();
    if (controller == nullptr) return;
    Qel::Base::Runtime::Mutex* mutex = controller->GetMutex();
    if (mutex) mutex->Acquire();
    if (!IMManager::GetIsAppSignedIn()) {
        // The result, when it comes, is answered with a sign-out and then 0xA020.
        controller->SetSignInCancel(true);
    } else {
        screen.SigningOutAnimation()->Stop();
        screen.SigningOutPopup()->SetShowState(false);
    }
    if (mutex) mutex->Release();
}

void LoginController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    LayoutControls(view);
}

void LoginController::LayoutControls(IMView* view)
{
    auto* screen = dynamic_cast<LoginScreen*>(view);
    if (screen == nullptr || screen->Panel() == nullptr) return;
    bool portrait = IsPortrait(view);
    if (overlayOpen_) {
        screen->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, portrait);
    } else if (!portrait) {
        screen->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
    }
    FitPanel(*screen);
    int w = screen->GetClientAreaBounds().width;
    Qel::Ui::Control* controls[] = {screen->IdLabel(),         screen->PasswordLabel(),   screen->IdField(),
                                    screen->PasswordField(),   screen->SavePasswordCheck(), screen->AutoSignInCheck(),
                                    screen->InvisibleCheck(),  screen->PushCheck(),        screen->NoticesButton(),
                                    screen->AboutButton(),     screen->ResetButton(),    screen->NoBindingNotice()};
    for (Qel::Ui::Control* control : controls) {
        if (control == nullptr) continue;
        Qel::Graphics::Rectangle b = control->GetBounds();
        control->SetBounds(b.x, b.y, w - 2 * b.x, b.height);
    }
    screen->Draw();
}
