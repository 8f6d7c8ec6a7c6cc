// The privacy manager over the social fixture's exposure level.

#include "Qel/Social/Services/PrivacyManager.h"

#include "Qel/Host/EventLoop.h"
#include "social/SnsHostService.h"
#include "social/services/ServiceAnswer.h"
#include "social/services/SocialStore.h"

namespace Qel { namespace Social { namespace Services {

// Reads and writes the fixture's profile exposure level for one listener. Both level calls need
// Construct and a current event loop, do their fixture work at once and post the outcome, so
// fixture trouble reaches the listener and not the caller.
PrivacyManager::~PrivacyManager() = default;

result PrivacyManager::Construct(IPrivacyManagerListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    alive_ = std::make_shared<bool>(true);
    RegisterSocialCommand();
    return E_SUCCESS;
}

result PrivacyManager::UseAllUserInfoTypes() {
    // The listener doubles as the sign that Construct has run.
    if (listener_ == nullptr) return E_INVALID_STATE;
    allTypes_ = true;
    return E_SUCCESS;
}

result PrivacyManager::GetProfilesExposureLevel(Base::RequestId& reqId) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    result r = TakeScriptedFailure();
    SocialFixtureData data;
    if (r == E_SUCCESS) r = ReadFixture(data) == E_SUCCESS ? E_SUCCESS : E_IO;
    // After a failure the level is merely 0, so the listener has to look at the result before
    // using it.
    auto level = static_cast<ProfileExposureLevel>(r == E_SUCCESS ? data.exposureLevel : 0);
    // A local copy lets the closure capture the listener without capturing this.
    IPrivacyManagerListener* listener = listener_;
    return PostServiceAnswer(alive_, reqId, [listener, level, r](Base::RequestId id) {
        listener->OnProfileExposureLevelReceived(id, level, r, ErrorCodeText(r), ErrorMessageText(r));
    });
}

result PrivacyManager::SetProfilesExposureLevel(ProfileExposureLevel level, Base::RequestId& reqId) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    // A value cast from some other integer is refused here, before the fixture can store it.
    if (level != PROFILE_EXPOSURE_LEVEL_NOT_SEARCHABLE && level != PROFILE_EXPOSURE_LEVEL_SEARCHABLE)
        return E_INVALID_ARG;
    result r = TakeScriptedFailure();
    if (r == E_SUCCESS) {
        r = UpdateFixture([level](SocialFixtureData& data) {
            data.exposureLevel = level;
            return E_SUCCESS;
        });
        // Keeps E_INVALID_STATE for misuse, so both calls report fixture trouble as E_IO.
        if (r == E_INVALID_STATE) r = E_IO;
    }
    IPrivacyManagerListener* listener = listener_;
    return PostServiceAnswer(alive_, reqId, [listener, r](Base::RequestId id) {
        listener->OnProfileExposureLevelUpdated(id, r, ErrorCodeText(r), ErrorMessageText(r));
    });
}

}}}  // namespace Qel::Social::Services
