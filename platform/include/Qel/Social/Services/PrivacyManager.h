#pragma once
// The user's privacy setting on the social service: the exposure level of
// the profiles, kept in the social fixture (SocialFixture.h, default
// searchable). Requests return at once and are answered on the loop of the
// thread that asked, never after the manager is deleted. Results returned:
// E_INVALID_STATE before Construct or without a loop, E_INVALID_ARG for a
// level other than 1 or 2. Results answered: E_SUCCESS, E_IO for a fixture
// that cannot be read or written, or what SnsGateway::FailNextRequest
// scripted. Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/IPrivacyManagerListener.h"

namespace Qel { namespace Social { namespace Services {

class PrivacyManager : public Base::Object {
public:
    PrivacyManager() = default;
    ~PrivacyManager() override;
    PrivacyManager(const PrivacyManager&) = delete;
    PrivacyManager& operator=(const PrivacyManager&) = delete;

    result Construct(IPrivacyManagerListener& listener);
    // Lets the manager cover every kind of user information; on this host
    // the level always covers all of them. E_INVALID_STATE before Construct.
    result UseAllUserInfoTypes();
    bool IsUsingAllUserInfoTypes() const { return allTypes_; }

    // Answered by OnProfileExposureLevelReceived.
    result GetProfilesExposureLevel(Base::RequestId& reqId);
    // Answered by OnProfileExposureLevelUpdated.
    result SetProfilesExposureLevel(ProfileExposureLevel level, Base::RequestId& reqId);

private:
    IPrivacyManagerListener* listener_ = nullptr;
    bool allTypes_ = false;
    std::shared_ptr<bool> alive_;
};

}}}  // namespace Qel::Social::Services
