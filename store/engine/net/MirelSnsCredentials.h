#pragma once
// The store client's application credentials for Facebook and Twitter
// sign-in: the consumer key and secret of each, read from the optional
// settings file "/Home/MirelSns.ini" (section "MirelSnsSection"); a missing
// file or a missing or empty value falls back to the built-in default. The
// values are handed only to the platform authenticator and never logged.
// A plain value object; main thread.

#include "MirelTypes.h"
#include "net/ISnsManagerObserver.h"

class MirelSnsCredentials {
public:
    static const char* const SETTINGS_PATH;
    static const char* const SECTION;
    static const char* const FACEBOOK_KEY_ENTRY;
    static const char* const FACEBOOK_SECRET_ENTRY;
    static const char* const TWITTER_KEY_ENTRY;
    static const char* const TWITTER_SECRET_ENTRY;

    // The defaults; Load replaces what the settings file sets.
    MirelSnsCredentials();
    // Reads the settings file; an unreadable file is logged (its result
    // only) and leaves the defaults.
    void Load();

    // Empty texts for an unknown provider.
    MIString GetConsumerKey(SnsProviderID provider) const;
    MIString GetConsumerSecret(SnsProviderID provider) const;

private:
    MIString facebookKey_;
    MIString facebookSecret_;
    MIString twitterKey_;
    MIString twitterSecret_;
};
