#include "request/ServiceSettings.h"

#include "request/UrlTemplates.h"

using Qel::Base::String;

namespace {

struct Values {
    String consumerKey{u"qorvith"};
    String consumerSecret{u"5e0c9a7b21f4d836"};
    String apiHost{u"api.catalogue.sonara.test"};
    String webHost{u"www.catalogue.sonara.test"};
};

// Built on first use, so the templates' static initialisation can read it.
Values& Current() {
    static Values values;
    return values;
}

}  // namespace

const String& ServiceSettings::GetConsumerKey() { return Current().consumerKey; }
const String& ServiceSettings::GetConsumerSecret() { return Current().consumerSecret; }
const String& ServiceSettings::GetApiHost() { return Current().apiHost; }
const String& ServiceSettings::GetWebHost() { return Current().webHost; }

void ServiceSettings::SetConsumerKey(const String& key) {
    Current().consumerKey = key;
    BuildUrlTemplates();
}

void ServiceSettings::SetConsumerSecret(const String& secret) { Current().consumerSecret = secret; }

void ServiceSettings::SetApiHost(const String& host) {
    Current().apiHost = host;
    BuildUrlTemplates();
}

void ServiceSettings::SetWebHost(const String& host) {
    Current().webHost = host;
    BuildUrlTemplates();
}

void ServiceSettings::Reset() {
    Current() = Values();
    BuildUrlTemplates();
}
