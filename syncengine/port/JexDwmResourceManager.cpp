// The device locale for the engine's string resources.

#include "JexDwmResourceManager.h"

#include <new>

#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "Qel/Locales/LocaleManager.h"

// Creates the resource manager and builds the device locale from the platform's system locale:
// language "de" with country "AT" gives "de_AT", and "de" alone stays "de". A failed locale query
// and an unknown language both leave the string empty, which the final step turns into the
// default.
JexResourceManager* JexDwmResourceManager::createResourceManager(const JexString& folder) {
  return new (std::nothrow) JexDwmResourceManager(folder);
}

JexString JexDwmResourceManager::getDeviceLocaleString() {
  JexString locale;
  Qel::Locales::LocaleManager manager;
  if (manager.Construct() == E_SUCCESS) {
    Qel::Locales::Locale system = manager.GetSystemLocale();
    JexString language = qelStringToJexString(
        Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(system.GetLanguageCode()));
    JexString country =
        qelStringToJexString(Qel::Locales::Locale::CountryCodeToTwoLetterCountryCodeString(system.GetCountryCode()));
    locale.append(language);
    // A country without a language is dropped, so a string like "_AT" cannot arise and the default
    // applies instead.
    if (language.getLength() > 0 && country.getLength() > 0) locale.append(u'_').append(country);
  }
  JexLogger* logger = JexLogger::getLogger("util.dwm");
  if (locale.getLength() == 0) {
    locale.assign(u"en_US");
    if (logger && logger->isInfoEnabled())
      logger->info("Couldn't automatically detect user locale, defaulting to '%ws'", locale.c_str());
  } else if (logger && logger->isInfoEnabled()) {
    logger->info("Auto-detected user locale '%ws'", locale.c_str());
  }
  return locale;
}
