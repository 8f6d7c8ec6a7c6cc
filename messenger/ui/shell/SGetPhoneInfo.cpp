/*
 * Fills the InitConst phone values from the SIM, the settings and the application, then makes the
 * shared country table. StartPhone runs both steps in that order.
 */
#include "SGetPhoneInfo.h"

#include "CountryGet.h"
#include "InitConst.h"
#include "Qel/App/Application.h"
#include "Qel/Locales/Locale.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Telephony/SimInfo.h"
#include "SingleTone.h"

using Qel::Base::String;

void SGetPhoneInfo::GetPhoneInfo() {
    Qel::Telephony::SimInfo sim;
    // Without a usable SIM the country code keeps the value it had.
    if (sim.Construct() == E_SUCCESS && sim.IsAvailable()) InitConst::MCC = sim.GetMcc();
    String language;
    if (Qel::System::SettingInfo::GetValue(String("Language"), language) == E_SUCCESS) {
        String twoLetters = Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(
            Qel::Locales::Locale::StringToLanguageCode(language));
        // A language with no two-letter code is kept in the platform's own form rather than stored
        // empty.
        InitConst::LANGUAGE = twoLetters.IsEmpty() ? language : twoLetters;
    }
    String platform;
    Qel::System::SystemInfo::GetValue(String("PlatformVersion"), platform);
    InitConst::OS_VERSION = platform;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) InitConst::APP_VERSION = app->GetAppVersion();
}

void SGetPhoneInfo::FileRead() {
    SingleTone* single = SingleTone::GetInstance();
    // The table lives in SingleTone, so later calls find it and return without building another.
    if (single->__pCountryGet) return;
    single->__pCountryGet = new CountryGet();
    single->__pCountryGet->Initialize();
}

void SGetPhoneInfo::StartPhone() {
    GetPhoneInfo();
    FileRead();
}
