#pragma once
// Profiles of the users of the social service, the user's own included.
// On this host they are the profiles of the social fixture (SocialFixture.h);
// UpdateMyProfiles writes the user's own into it. Requests return at once
// (filling reqId) and are answered on the loop of the thread that asked,
// never after the service is deleted. A type mask is an OR of ProfileType
// bits (1..31). Results returned: E_INVALID_STATE before Construct or
// without a loop, E_INVALID_ARG for a bad mask, an empty user id or list,
// or an update without profiles. Results answered: E_SUCCESS,
// E_OBJ_NOT_FOUND for an unknown user, E_IO for a fixture that cannot be
// read or written, or what SnsGateway::FailNextRequest scripted.
// Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/IProfileServiceListener.h"
#include "Qel/Social/Services/Profile.h"

namespace Qel { namespace Social { namespace Services {

class ProfileService : public Base::Object {
public:
    ProfileService() = default;
    ~ProfileService() override;
    ProfileService(const ProfileService&) = delete;
    ProfileService& operator=(const ProfileService&) = delete;

    result Construct(IProfileServiceListener& listener);

    // Answered by OnProfileReceived.
    result GetProfile(const Base::String& userId, int types, Base::RequestId& reqId);
    // userIds holds Strings; unknown users are left out of the answer
    // (OnProfilesReceivedN).
    result GetProfiles(const Base::Collection::IList& userIds, int types, Base::RequestId& reqId);
    // Answered by OnMyProfileReceived.
    result GetMyProfile(int types, Base::RequestId& reqId);
    // Stores the profiles given (null ones stay as they are); answered by
    // one OnMyProfileUpdated per profile given.
    result UpdateMyProfiles(Base::RequestId& reqId, const BasicProfile* basic, const PersonalProfile* personal,
                            const ContactProfile* contact, const SocialProfile* social, const CustomProfile* custom);

private:
    IProfileServiceListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}}  // namespace Qel::Social::Services
