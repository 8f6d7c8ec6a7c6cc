#pragma once
// The client settings of the catalogue web API: the OAuth consumer key and
// secret and the two hosts (web API and web site; "host" or "host:port").
// Defaults are the shipped values; changing the key or a host rebuilds the
// URL templates. The secret is only ever used for signing, never logged.
// Main thread only.

#include "Qel/Base/String.h"

class ServiceSettings {
public:
    static const Qel::Base::String& GetConsumerKey();
    static const Qel::Base::String& GetConsumerSecret();
    static const Qel::Base::String& GetApiHost();
    static const Qel::Base::String& GetWebHost();

    static void SetConsumerKey(const Qel::Base::String& key);
    static void SetConsumerSecret(const Qel::Base::String& secret);
    static void SetApiHost(const Qel::Base::String& host);
    static void SetWebHost(const Qel::Base::String& host);
    // Back to the shipped values.
    static void Reset();
};
