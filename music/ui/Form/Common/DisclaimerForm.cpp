/*
 * Shows the disclaimer text and turns the user's answer into a stored flag and a form change, or
 * into the end of the application. Construct loads the text into m_strText and does not fail when
 * the load does. OnInitializing then reads that string: an empty one diverts to FORM_DUMMY with a
 * termination message, any other is put in a text box inside a scroll panel. The footer leads on
 * to OnActionPerformed for Agree and to OnFormBackRequested for Back.
 */
#include "Form/Common/DisclaimerForm.h"

#include <algorithm>

#include "Form/Base/FormText.h"
#include "Form/Common/DisclaimerText.h"
#include "Form/FormManager.h"
#include "Qel/App/Application.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "util/Log.h"
#include "util/UtilFile.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

const char16_t* const DisclaimerForm::kFile = u"/Res/String/disclaimer.xml";

namespace {

constexpr const char* kClass = "DisclaimerForm";
const String kDisclaimerKey(u"REG_SONARA_DISCLAIMER");

// Gives the system language in the two-letter form by which DisclaimerText looks up its elements.
String PhoneLanguage() {
    Qel::Locales::LocaleManager manager;
    manager.Construct();
    return Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(manager.GetSystemLocale().GetLanguageCode());
}

}  // namespace

bool DisclaimerForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    LoadDisclaimerString();   // (what an unreadable file leads to is decided when the screen is built)
    return true;
}

// Construct ignores the result, so m_strText itself carries the outcome to OnInitializing.
bool DisclaimerForm::LoadDisclaimerString() {
    String lang = PhoneLanguage(), used;
    if (!DisclaimerText::Load(String(kFile), lang, m_strText, used)) {
        m_strText = String();
        SONARA_LOG(LOG_TYPE_ERROR, kClass, "Failed to load disclaimer string (lang: %ls) !!", lang.GetPointer());
        return false;
    }
    SONARA_LOG(LOG_TYPE_INFO, kClass, "Disclaimer string loading completed (lang: %ls).", used.GetPointer());
    return true;
}

result DisclaimerForm::OnInitializing() {
    BaseForm::OnInitializing();
    FormManager* forms = FormManager::ms_this;
    // Empty after a failed load, but also when the chosen language element holds no text, since
    // Parse succeeds with an empty string then.
    if (m_strText.IsEmpty()) {
        // Never skipped, never a blank screen: the message screen says why and ends the application.
        if (forms) {
            forms->SetTerminationMessage(Text(u"STR_DISCLAIMER_UNREADABLE"));
            forms->SetCurrentForm(FORM_DUMMY, false, false);
        }
        return E_SUCCESS;
    }
    if (Header* header = GetHeader()) {
        header->RemoveAllButtons();
        header->RemoveAllItems();
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(u"STR_DISCLAIMER"));
    }
    // The text fills the client area and scrolls in it when it is longer.
    const Rectangle client = GetClientAreaBounds();
    auto* panel = new ScrollPanel();
    if (panel->Construct(Rectangle(0, 0, client.width, client.height)) != E_SUCCESS) {
        delete panel;
        return E_FAILURE;
    }
    panel->SetName(String(u"IDC_DISCLAIMER_PANEL"));
    AddControl(*panel);
    auto* box = new TextBox();
    if (box->Construct(Rectangle(0, 0, client.width, client.height), TEXT_BOX_BORDER_NONE) != E_SUCCESS) {
        // Only the box is deleted here: the panel has already been handed to the form by
        // AddControl.
        delete box;
        return E_FAILURE;
    }
    box->SetName(String(u"IDC_DISCLAIMER_TEXT"));
    box->SetTextSize(31);
    box->SetText(m_strText);   // as it stands: never a format
    // Measured after the size and the text are set, since the height depends on both. In a client
    // area 600 high, a text of 1500 makes the box 1500 high and the panel scrolls; a text of 200
    // leaves the box at 600.
    box->SetBounds(Rectangle(0, 0, client.width, std::max(client.height, box->GetTextHeight())));
    panel->AddControl(*box);
    if (Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        FooterItem agree;
        agree.Construct(kAgreeAction);
        agree.SetText(Text(u"STR_AGREE"));
        footer->AddItem(agree);
        footer->SetBackButton();
        footer->AddActionEventListener(*this);
        SetFormBackEventListener(this);
    }
    return E_SUCCESS;
}

void DisclaimerForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId != kAgreeAction) return;
    // The flag is written before the form change. The target is read from the form manager, so it
    // must be set there before Agree is pressed.
    Util::SetRegValue(kDisclaimerKey, 1);
    if (FormManager* forms = FormManager::ms_this) forms->SetCurrentForm(forms->m_formTypeAfterDisclaimer, false, false);
}

void DisclaimerForm::OnFormBackRequested(Form&) {
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
