/*
 * Builds a scrolling page from top to bottom, measuring each text so that the next block starts
 * below it, and mails the plug-in link to the address typed at its end. The keypad's send key and
 * its Send button both come to Send, which starts the mail and locks the page; OnEmailMessageSent
 * unlocks it, reports the outcome and, on success, moves to another form. The panel and the e-mail
 * field may both be missing, so handlers test panel_ and email_ before use. While a mail is under
 * way, SetLeavingEnabled keeps the footer button off.
 */
#include "about/FormAboutAmbrel.h"

#include <algorithm>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "common/TextLines.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "profile/AmbrelProfileManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;

namespace {

// These values index both kPictures and pictures_, so a new picture needs its place in the same
// order here and in kPictures, and a higher count in pictures_ and in the loading loop.
enum { BACKGROUND, ICON, CHROME, FIREFOX, IE };
const wchar_t* const kPictures[] = {L"00_about_ambrel_bg.png", L"00_about_ambrel_icon.png",
                                    L"00_about_ambrel_icon_chrome.png", L"00_about_ambrel_icon_firefox.png",
                                    L"00_about_ambrel_icon_ie.png"};
const Color kGrey(76, 76, 76);

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
String Res(const wchar_t* id) { return Nimbo::Util::GetStringRes(String(id)); }

}  // namespace

FormAboutAmbrel::FormAboutAmbrel(bool firstLaunch) : firstLaunch_(firstLaunch)
{
    Construct(String(L"IDF_FORMABOUTAMBREL"));
    // Only created here; OnInitializing constructs it with this form as the listener, and that has
    // to happen before a mail is sent.
    mail_ = std::make_unique<Qel::Messaging::EmailManager>();
}

FormAboutAmbrel::~FormAboutAmbrel() = default;

void FormAboutAmbrel::OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args)
{
    // The received list belongs to this handler: its elements are deleted first, then the list
    // itself.
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

int FormAboutAmbrel::GetLines(const String& text, int fontSize, int width, Qel::Graphics::FontStyle style)
{
    Qel::Graphics::Font font;
    // Without a font nothing can be measured, so the text counts as one line, the least that
    // WrappedLineCount returns.
    if (IsFailed(font.Construct(style, fontSize))) return 1;
    return Screens::WrappedLineCount(font, text, width, L" ,.");
}

// Needs panel_ to be set. The label is deleted here only as long as the panel has not taken it; on
// a failure the caller gets null and must test for it before changing the label further.
Label* FormAboutAmbrel::AddLabel(const Rectangle& bounds, const String& text, int size, bool bold, const Color& colour,
                                 bool centred)
{
    auto* label = new Label();
    if (IsFailed(label->Construct(bounds, text))) {
        delete label;
        return nullptr;
    }
    label->SetTextConfig(size, bold ? LABEL_TEXT_STYLE_BOLD : LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(colour);
    // Fully transparent, so the page's background picture shows behind the text.
    label->SetBackgroundColor(Color(0, 0, 0, 0));
    label->SetTextHorizontalAlignment(centred ? Qel::Ui::ALIGNMENT_CENTER : Qel::Ui::ALIGNMENT_LEFT);
    if (IsFailed(panel_->AddControl(*label))) {
        delete label;
        return nullptr;
    }
    return label;
}

result FormAboutAmbrel::OnInitializing()
{
    result r = mail_->Construct(*this);
    if (IsFailed(r)) return r;
    InitializeLayout();
    // A picture that could not be loaded stays null; each use below tests for it and leaves that
    // label without a bitmap.
    for (int i = 0; i < 5; ++i)
        pictures_[i].reset(Nimbo::Util::CSmartImageResource::GetInstance()->GetResourceN(String(kPictures[i])));
    panel_ = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCRPNL"), false));
    // With no panel the form still opens with its header and footer. email_ then stays null, which
    // turns Send into a no-op.
    if (panel_ == nullptr) return E_SUCCESS;

    const String title = Res(L"IDS_MSG_WHATIS_AMBREL"), description = Res(L"IDS_MSG_ABOUT_AMBREL_DESC");
    const String howTitle = Res(L"IDS_MSG_HOWTO_USE_IT"), howText = Res(L"IDS_MSG_HOWTO_USE_IT_DESC");
    const String hint = Res(L"IDS_MSG_SEND_EXTENSION_BY_EMAIL");
    // Each text label is as high as its lines are as the label wraps them
    // (in its box, 4 pixels in from each side).
    auto height = [](const String& text, int size, bool isBold) {
        // The labels are 456 wide, and 456 - 4 - 4 = 448 is left for the text. A change of the
        // label width has to be carried over to this number.
        return Screens::ToolkitTextHeight(text, size, isBold, 448);
    };
    const int h1 = height(title, 32, true), h2 = height(description, 28, false);
    const int h3 = height(howTitle, 32, true), h4 = height(howText, 28, false), h5 = height(hint, 22, false);
    const Color black(0, 0, 0);
    // Added first and kept at the bottom, so it lies behind everything else. Its height of 614 is
    // provisional and is set again once the page's length is known.
    Label* background = AddLabel(Rectangle(0, 0, 480, 614), String(), 28, false, black, false);
    if (background) {
        if (pictures_[BACKGROUND]) background->SetBackgroundBitmap(*pictures_[BACKGROUND]);
        panel_->SetControlAlwaysAtBottom(*background, true);
    }
    AddLabel(Rectangle(12, 12, 456, h1), title, 32, true, black, false);
    // From here each y is the one before plus the block's height and a gap. With h1 = 40 and h2 =
    // 102, y0 is 52, y1 is 52 + 102 + 35 = 189, y2 is 275 and y3 is 289.
    const int y0 = 12 + h1;
    AddLabel(Rectangle(12, y0, 456, h2), description, 28, false, kGrey, false);
    const int y1 = y0 + h2 + 35;
    // Centred on the 480 wide page: 170 + 140 / 2 = 240. The 86 added below is its height of 73
    // and a gap of 13.
    if (Label* icon = AddLabel(Rectangle(170, y1, 140, 73), String(), 28, false, black, false); icon && pictures_[ICON])
        icon->SetBackgroundBitmap(*pictures_[ICON]);
    const int y2 = y1 + 86;
    if (Label* line = AddLabel(Rectangle(12, y2, 456, 1), String(), 28, false, black, false))
        line->SetBackgroundColor(Color(204, 204, 204));
    const int y3 = y2 + 14;
    AddLabel(Rectangle(12, y3, 456, h3), howTitle, 32, true, black, false);
    const int y4 = y3 + h3;
    AddLabel(Rectangle(12, y4, 456, h4), howText, 28, false, kGrey, false);
    const int y5 = y4 + h4 + 15;
    // The order on the screen, which differs from the order of the enum. The icons start at 184,
    // 223 and 262 and the last ends at 296, so the row is centred on 240.
    const int browsers[] = {IE, CHROME, FIREFOX};
    for (int i = 0; i < 3; ++i)
        if (Label* icon = AddLabel(Rectangle(184 + 39 * i, y5, 34, 34), String(), 28, false, black, false);
            icon && pictures_[browsers[i]])
            icon->SetBackgroundBitmap(*pictures_[browsers[i]]);
    const int y6 = y5 + 40;
    AddLabel(Rectangle(12, y6, 456, h5), hint, 22, false, Color(63, 120, 190), true);
    const int y7 = y6 + h5 + 12;

    email_ = new EditField();
    // A field that cannot be built or added is deleted and email_ goes back to null; the rest of
    // the page is still shown.
    if (IsFailed(email_->Construct(Rectangle(12, y7, 456, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false,
                                   100, GROUP_STYLE_SINGLE))) {
        delete email_;
        email_ = nullptr;
    } else {
        // The statuses 0 to 3 get the same colour, so the field looks alike in each of them.
        for (int status = 0; status < 4; ++status)
            email_->SetColor(static_cast<EditStatus>(status), Color(235, 238, 245));
        email_->AddTextEventListener(*this);
        email_->AddActionEventListener(*this);
        email_->AddKeypadEventListener(*this);
        email_->SetGuideText(Res(L"IDS_AMBR_POP_ENTER_EMAIL"));
        email_->SetGuideTextColor(Color(96, 100, 110));   // 5:1 on the field's colour, to be read
        email_->SetTextSize(38);
        email_->SetLowerCaseModeEnabled(true);
        email_->SetKeypadEnabled(true);
        email_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_SEND);
        // These buttons report their action ids to OnActionPerformed, while the keypad's own send
        // key arrives in OnKeypadActionPerformed.
        email_->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, Res(L"IDS_COM_SK_SEND"), kActionSend);
        email_->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT, Res(L"IDS_COM_SK_CANCEL"), kActionKeypadCancel);
        email_->SetOverlayKeypadCommandButtonVisible(true);
        email_->SetInputModeCategory(2, false);
        if (AmbrelProfileManager* profile = pApp ? pApp->GetProfileManager() : nullptr) {
            String address = profile->GetMyEmail();
            // Trimmed before the test, so that an address of blanks counts as none and the guide
            // text is left to show.
            address.Trim();
            if (!address.IsEmpty()) email_->SetText(address);
        }
        if (IsFailed(panel_->AddControl(*email_))) {
            delete email_;
            email_ = nullptr;
        } else {
            // The focus is taken before the listener is added, so that this first focus does not
            // make OnFocusGained scroll away from the top of the page.
            email_->SetFocus();
            email_->AddFocusEventListener(*this);
        }
    }
    // An empty strip that lengthens the scrolled content, leaving 12 pixels free below the field.
    AddLabel(Rectangle(12, y7 + 100, 456, 12), String(), 38, true, black, false);
    // The background runs under the whole page.
    if (background) background->SetSize(Qel::Graphics::Dimension(480, std::max(614, y7 + 112)));
    panel_->SetShowState(true);
    panel_->ScrollToTop();
    return E_SUCCESS;
}

void FormAboutAmbrel::OnFocusGained(const Qel::Ui::Control& source)
{
    // This also covers a missing field, as the address of a source is never null.
    if (panel_ == nullptr || &source != email_) return;
    const Rectangle field = email_->GetBounds();
    const int shown = panel_->GetHeight(), top = panel_->GetScrollPosition();
    // Scrolls no further than needed. With a panel 600 high at position 0 and a field from 700 to
    // 800, the position becomes 800 - 600 = 200, which puts the field's lower edge at the panel's.
    if (field.y < top) panel_->SetScrollPosition(field.y);
    else if (field.y + field.height > top + shown) panel_->SetScrollPosition(field.y + field.height - shown);
}

result FormAboutAmbrel::OnTerminating()
{
    for (auto& picture : pictures_) picture.reset();
    return E_SUCCESS;
}

result FormAboutAmbrel::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Res(L"IDS_MSG_ABOUT_AMBREL"), String(L""));
}

result FormAboutAmbrel::_InitalizeFooter()
{
    // Outside a first launch the common footer is used. On a first launch the footer is emptied,
    // its back button included, so that Skip is the one button it offers.
    if (!firstLaunch_) return FormHelper::SetFormFooter(this, this, 4, FormHelper::TAB_NONE);
    Footer* footer = GetFooter();
    if (footer == nullptr) return E_FAILURE;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    footer->RemoveBackButton();
    footer->SetStyle(2);
    ButtonItem skip;
    skip.Construct(BUTTON_ITEM_STYLE_TEXT, kActionSkip);
    skip.SetText(Res(L"IDS_COM_SK_SKIP"));
    footer->SetButton(BUTTON_POSITION_RIGHT, skip);
    footer->AddActionEventListener(*this);
    return E_SUCCESS;
}

String FormAboutAmbrel::GetExtensionInstallEmailText(const String& downloadPage)
{
    const wchar_t* const ids[] = {
        L"IDS_AMBREL_BODY_WELCOME_TO_AMBREL", L"IDS_AMBREL_BODY_DOWNLOAD_BROWSER_PLUG_IN_AT_C_PS",
        L"IDS_AMBREL_BODY_AMBREL_IS_A_SERVICE_WHICH_ALLOWS_YOU_TO_COLLECT_CONTENT_FROM_A_PC_BROWSER_AND_SAVE_ON_YOUR_DEVICE_MSG",
        L"IDS_AMBREL_BODY_ALL_INTERESTING_WEB_CONTENT_IS_NOW_AT_YOUR_FINGERTIPS", L"IDS_AMBREL_BODY_ENJOY_AMBREL_E"};
    String body;
    for (int i = 0; i < 5; ++i) {
        String text = Res(ids[i]);
        // Only the opening text is trimmed, so that the mail does not begin with white space; the
        // others are taken as they are.
        if (i == 0) text.Trim();
        body.Append(text);
        body.Append(L"\n\n");
    }
    // Done once on the joined text, so the placeholder may stand in whichever of the five texts a
    // translation puts it.
    body.Replace(String(L"%s"), downloadPage);
    return body;
}

// A success here means that the sending was started; how it ended is told later to
// OnEmailMessageSent.
result FormAboutAmbrel::SendExtensionInstallEmail(const String& address)
{
    Qel::Messaging::RecipientList recipients;
    result r = recipients.Add(Qel::Messaging::RECIPIENT_TYPE_TO, address);
    if (IsFailed(r)) return r;
    Qel::Messaging::EmailMessage message;
    message.SetSubject(Res(L"IDS_AMBREL_BODY_WELCOME_TO_AMBREL"));
    message.SetText(GetExtensionInstallEmailText(pApp ? pApp->GetPluginDownloadUrl() : String()));
    return mail_->Send(message, recipients, true);
}

void FormAboutAmbrel::SetLeavingEnabled(bool enabled)
{
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    // Has to match what _InitalizeFooter built: Skip on the right on a first launch, the back
    // button otherwise.
    if (firstLaunch_) footer->SetButtonEnabled(BUTTON_POSITION_RIGHT, enabled);
    else footer->SetBackButtonEnabled(enabled);
    footer->Invalidate(true);
}

// Nothing is locked until the mail has been accepted for sending, so after a blank address or an
// immediate failure the user can correct the field and try again.
void FormAboutAmbrel::Send()
{
    FormMain* main = MainForm();
    if (main == nullptr || email_ == nullptr) return;
    String address = email_->GetText();
    address.Trim();
    if (address.IsEmpty()) {
        main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_AMBR_POP_ENTER_EMAIL"), 1, 4000);
        return;
    }
    email_->HideKeypad();
    if (panel_) panel_->ScrollToTop();
    result r = SendExtensionInstallEmail(address);
    if (!IsFailed(r)) {
        // The field and the footer stay locked until OnEmailMessageSent. The form owns mail_ and
        // is its listener, so it should not be left while the result is due.
        email_->SetEnabled(false);
        email_->SetTextColor(EDIT_TEXT_COLOR_LINK, Color(153, 153, 153));
        email_->SetViewModeEnabled(true);
        email_->Invalidate(false);
        if (panel_) panel_->SetFocus();
        SetLeavingEnabled(false);
        if (GetHeader()) GetHeader()->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        return;
    }
    main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"),
                 String(r == E_NO_ACCOUNT ? L"IDS_MSG_SET_EMAIL_ACCOUNT" : L"IDS_MSGC_HEADER_FAILED_TO_SEND_EMAIL"), 1, 4000);
}

void FormAboutAmbrel::OnEmailMessageSent(result r)
{
    FormMain* main = MainForm();
    // The unlocking comes before the test for the main form, so that the page becomes usable again
    // even when no message can be shown.
    if (email_) {
        email_->SetEnabled(true);
        email_->Invalidate(false);
    }
    SetLeavingEnabled(true);
    if (GetHeader()) GetHeader()->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    if (main == nullptr) return;
    if (IsFailed(r)) {
        main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_MSGC_HEADER_FAILED_TO_SEND_EMAIL"), 1, 4000);
        // Asked after the message box, as another form may be active by then. In view mode the
        // address could not be corrected, so it is switched off for another try.
        if (main->GetActiveForm() != this || email_ == nullptr) return;
        email_->SetViewModeEnabled(false);
        email_->Invalidate(false);
        return;
    }
    main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_DELMA_POP_SENT_SUCCESSFULLY"), 1, 4000);
    if (main->GetActiveForm() != this) return;
    if (email_) {
        email_->SetTextColor(EDIT_TEXT_COLOR_NORMAL, Color(17, 17, 17));
        email_->SetFocus();
        email_->Invalidate(false);
    }
    // A first launch has no page to go back to, so it goes on to the content box; otherwise the
    // form shown before returns.
    main->SwitchForm(firstLaunch_ ? FormId::ContentBox : main->GetPreviousFormId(), nullptr, -1, -1);
}

void FormAboutAmbrel::OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action)
{
    if (&source != email_ || action != Qel::Ui::KEYPAD_ACTION_SEND) return;
    String address = email_->GetText();
    address.Trim();
    // Puts the trimmed address back, so the field shows what will be sent; the action then takes
    // the same way as the Send button.
    email_->SetText(address);
    OnActionPerformed(source, kActionSend);
}

void FormAboutAmbrel::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    FormMain* main = MainForm();
    switch (actionId) {
    case kActionSend: Send(); break;
    case kActionKeypadCancel:
        if (email_) email_->HideKeypad();
        if (panel_) panel_->ScrollToTop();
        break;
    case kActionSkip:
        // Skip counts only on a first launch. The active form is compared after the message, so a
        // switch made meanwhile is not overridden.
        if (!firstLaunch_ || main == nullptr) break;
        main->MsgBox(String(L""), String(L"IDS_MSG_SEND_EXTENSION_LATER"), 0, 5000);
        if (main->GetActiveForm() == this) main->SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        break;
    default: break;
    }
}
