#include "LaunchRegistration.h"

#include <string>

#include "CountryGet.h"
#include "InitConst.h"
#include "LaunchCertification.h"
#include "LaunchForms.h"
#include "LaunchMSISDN.h"
#include "LaunchName.h"
#include "LaunchCode.h"
#include "LaunchPhoneNumber.h"
#include "LaunchSelectCountry.h"
#include "QMRSystemUtil.h"
#include "SingleTone.h"

using Qel::Base::String;
using namespace LaunchForms;

String LaunchRegistration::pState;
String LaunchRegistration::pNumber;

LaunchRegistration::LaunchRegistration() = default;

LaunchRegistration::~LaunchRegistration() {
    // A lookup still running reports to nobody.
    if (lookup_) lookup_->RemoveDelegate();
    delete certification_;
}

bool LaunchRegistration::Initialize() {
    if (ConstructColumn("IDS_LAUNCH_REGISTRATION_TITLE", true) != E_SUCCESS) return false;
    AddFooterItem(ACTION_BACK, "IDS_LAUNCH_REGISTRATION_CANCEL");
    AddFooterItem(ACTION_DONE, "IDS_LAUNCH_REGISTRATION_DONE", false);
    AddText(*content_, "IDC_SELECTCOUNTRY", Text("IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY"), 30, 4);
    countryButton_ = AddButton(*content_, "IDC_COUNTRY", 70, ACTION_COUNTRY, String(), *this);
    AddText(*content_, "IDC_REGISTERGUIDE", Text("IDS_LAUNCH_REGISTRATION_REGISTERGUIDE"), 30, 4);
    numberButton_ = AddButton(*content_, "IDC_NUMBER", 220, ACTION_NUMBER, Text("IDS_BUDDY_PHONE_NUMBER"), *this);
    AddText(*content_, "IDC_GUIDE1", Text("IDS_LAUNCH_REGISTRATION_GUIDECONTENT1"), 26, 4);
    AddText(*content_, "IDC_GUIDE2", Text("IDS_LAUNCH_REGISTRATION_GUIDECONTENT2"), 26, 4);
    Fit();
    if (InitConst::MCC != 0) {
        countryButton_->SetText(FullCountryName(String(std::to_string(InitConst::MCC).c_str())));
    } else {
        countryButton_->SetText(Text("IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY"));
        pNumber = String();
    }
    ShowCountry();
    QMRSystemUtil::GetIMEIMODEL();
    return true;
}

String LaunchRegistration::FullCountryName(const String& key) {
    CountryGet* table = SingleTone::GetInstance()->__pCountryGet;
    if (pState.GetLength() == 0 && table != nullptr) {
        if (pNumber.GetLength() == 0) {
            pState = table->GetDefaultCountry(key, pNumber);
        } else {
            pState = table->GetDefaultCountry(key);
        }
    }
    return pState + String("(+") + pNumber + String(")");
}

void LaunchRegistration::ShowCountry() {
    int at = -1;
    bool small = countryButton_->GetText().IndexOf(String("Democratic Republic"), 0, at) == E_SUCCESS;
    countryButton_->SetTextSize(small ? 27 : 30);
}

void LaunchRegistration::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (pNumber.GetLength() > 0) {
        if (pNumber.StartsWith(String("+"))) pNumber.Remove(0, 1);
        countryButton_->SetText(FullCountryName(pNumber));
        ShowCountry();
    }
    bool empty = number_.GetLength() == 0;
    SetFooterItemEnabled(ACTION_DONE, !empty);
    numberButton_->SetText(empty ? Text("IDS_BUDDY_PHONE_NUMBER") : number_);
    Draw();
}

void LaunchRegistration::ClickedApprove() {
    InitConst::ICOUNTRYNUMBER = pNumber;
    InitConst::IPHONENUMBER = number_;
    lookup_ = new LaunchMSISDN();
    AnimationStart();
    lookup_->StartGetQMRServerAddress(this);
}

void LaunchRegistration::OnEndAddress() {
    lookup_ = nullptr;   // it ends after this report
    delete certification_;
    certification_ = new LaunchCertification();
    certification_->Initialize(this);
    certification_->VerificationPP();
    AnimationStop();
}

void LaunchRegistration::OnLoadingBack() {
    if (lookup_ == nullptr) return;
    lookup_->RemoveDelegate();   // it ends by itself; Done asks again
    lookup_ = nullptr;
    AnimationStop();
}

void LaunchRegistration::NetworkCancel() {
    lookup_ = nullptr;
    AnimationStop();
}

void LaunchRegistration::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    auto drop = [&] {
        delete certification_;
        certification_ = nullptr;
    };
    switch (actionId) {
    case ACTION_COUNTRY:
        PushForm(new LaunchSelectCountry());
        break;
    case ACTION_NUMBER:
        PushForm(new LaunchPhoneNumber(this, number_));
        break;
    case ACTION_DONE:
        ClickedApprove();
        break;
    case LaunchCertification::ACTION_SEND:
        if (certification_) {
            certification_->DeleteShowVerification();
            certification_->VerificationTimePP();
        }
        break;
    case LaunchCertification::ACTION_CANCEL:
        if (certification_) certification_->DeleteShowVerification();
        drop();
        break;
    case LaunchCertification::ACTION_CANCEL_COUNTDOWN:
        if (certification_) certification_->DeleteShowPanel();
        drop();
        break;
    case LaunchCertification::ACTION_USE_CODE:
        if (certification_) certification_->DeletePanel();
        drop();
        PushForm(new LaunchCode());
        break;
    case LaunchCertification::ACTION_NAME:
        if (certification_) certification_->DeleteStartPopup();
        drop();
        PushForm(new LaunchName());
        break;
    case LaunchCertification::ACTION_NO_CODE:
        if (certification_) certification_->DeletePanel();
        drop();
        break;
    default:
        break;
    }
    BaseForm::OnActionPerformed(source, actionId);
}
