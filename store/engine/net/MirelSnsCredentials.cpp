#include "net/MirelSnsCredentials.h"

#include "util/MirelLog.h"

#include "Qel/Io/Registry.h"

const char* const MirelSnsCredentials::SETTINGS_PATH = "/Home/MirelSns.ini";
const char* const MirelSnsCredentials::SECTION = "MirelSnsSection";
const char* const MirelSnsCredentials::FACEBOOK_KEY_ENTRY = "FacebookConsumerKey";
const char* const MirelSnsCredentials::FACEBOOK_SECRET_ENTRY = "FacebookConsumerSecret";
const char* const MirelSnsCredentials::TWITTER_KEY_ENTRY = "TwitterConsumerKey";
const char* const MirelSnsCredentials::TWITTER_SECRET_ENTRY = "TwitterConsumerSecret";

namespace {

// Keeps value when the entry is missing or empty.
void ReadEntry(const Qel::Io::Registry& settings, const char* entry, MIString& value) {
    MIString read;
    if (settings.GetValue(MirelSnsCredentials::SECTION, entry, read) == E_SUCCESS && !read.IsEmpty()) value = read;
}

}  // namespace

MirelSnsCredentials::MirelSnsCredentials()
    : facebookKey_("7d3e91b04c5a28f6e0b9d47c13a5f820"),
      facebookSecret_("c2f84a6019e7b35d8a0f6c2e94b17d53"),
      twitterKey_("Qm7vR2xTf9Lp4WnB8cYs"),
      twitterSecret_("Hb3kZq8Rv1NtW6yLc4Mp9XsGf2Dj7Ue5Ka0Po3Ti8V") {}

void MirelSnsCredentials::Load() {
    Qel::Io::Registry settings;
    MIResult r = settings.Construct(SETTINGS_PATH, false);
    if (r == E_FILE_NOT_FOUND) return;   // no settings: the defaults
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][SNS]SNS settings not read: %s", GetErrorMessage(r));
        return;
    }
    ReadEntry(settings, FACEBOOK_KEY_ENTRY, facebookKey_);
    ReadEntry(settings, FACEBOOK_SECRET_ENTRY, facebookSecret_);
    ReadEntry(settings, TWITTER_KEY_ENTRY, twitterKey_);
    ReadEntry(settings, TWITTER_SECRET_ENTRY, twitterSecret_);
}

MIString MirelSnsCredentials::GetConsumerKey(SnsProviderID provider) const {
    if (provider == SNS_PROVIDER_FACEBOOK) return facebookKey_;
    if (provider == SNS_PROVIDER_TWITTER) return twitterKey_;
    return MIString();
}

MIString MirelSnsCredentials::GetConsumerSecret(SnsProviderID provider) const {
    if (provider == SNS_PROVIDER_FACEBOOK) return facebookSecret_;
    if (provider == SNS_PROVIDER_TWITTER) return twitterSecret_;
    return MIString();
}
