/*
 * Shows the conditions and sends the user on by button: to registration, to a web page or out of
 * the application. The two page buttons share one path that differs only in the address given to
 * LaunchWeb. Each address is put together when its button is pressed, from a stored enciphered
 * part and the current MCC.
 */
#include "LaunchDisclaimer.h"

#include <string>

#include "AesDecoder.h"
#include "InitConst.h"
#include "LaunchForms.h"
#include "LaunchRegistration.h"
#include "LaunchWeb.h"
#include "ModalBox.h"

using Qel::Base::String;
using namespace LaunchForms;

bool LaunchDisclaimer::Initialize() {
    if (ConstructColumn("IDS_LAUNCH_DISCLAIMER_TITLE", true) != E_SUCCESS) return false;
    AddFooterItem(ACTION_AGREE, "IDS_LAUNCH_DISCLAIMER_AGREE");
    AddText(*content_, "IDC_CONDITIONS", Text("IDS_LAUNCH_DISCLAIMER_CONDITIONS"), 34, 1);
    const String services = Text("IDS_LAUNCH_DISCLAIMER_SERVICES");
    // The line spacing is worked out from the text itself, so it follows the language shown.
    AddText(*content_, "IDC_SERVICES", services, 34, ExtendPanel::ServicesLineSpacing(services));
    AddButton(*content_, "IDC_TERMS", 310, ACTION_TERMS, Text("IDS_LAUNCH_DISCLAIMER_TERMS"), *this);
    AddButton(*content_, "IDC_POLICY", 400, ACTION_POLICY, Text("IDS_LAUNCH_DISCLAIMER_POLICY"), *this);
    Fit();
    return true;
}

String LaunchDisclaimer::TermsAddress() {
    // The number is appended directly, so the stored address must end where its value belongs; an
    // MCC of 262 adds "262".
    return AesDecoder().URLDecode(InitConst::TERM_U) + String(std::to_string(InitConst::MCC).c_str());
}

String LaunchDisclaimer::PrivacyAddress() {
    return AesDecoder().URLDecode(InitConst::PRIVACY_U) + String(std::to_string(InitConst::MCC).c_str()) +
           String("&f=PP");
}

void LaunchDisclaimer::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_AGREE:
        PushForm(new LaunchRegistration());
        break;
    case ACTION_TERMS:
    case ACTION_POLICY: {
        auto* web = new LaunchWeb();
        // The address is set before the form is pushed, so the web form has it when it opens.
        web->SetUrl(actionId == ACTION_TERMS ? TermsAddress() : PrivacyAddress());
        PushForm(web);
        break;
    }
    case ACTION_EXIT:
        ModalBox::TerminateApp();
        break;
    default:
        break;
    }
}

void LaunchDisclaimer::OnFormBackRequested(Qel::Ui::Controls::Form&) { ModalBox::TerminateApp(); }
