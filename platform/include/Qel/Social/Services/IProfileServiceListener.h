#pragma once
// Answers of ProfileService, on the loop of the thread that asked, with the
// request id, the result and, on failure, an error code and message (both
// empty on success). Profiles and lists handed over belong to the callee
// (lists with their elements); a kind that was not asked for or is not held
// comes as null. The defaults delete what they get.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/Profile.h"

namespace Qel { namespace Social { namespace Services {

class IProfileServiceListener {
public:
    virtual ~IProfileServiceListener() = default;

    virtual void OnMyProfileReceived(Base::RequestId reqId, int types, BasicProfile* basic, PersonalProfile* personal,
                                     ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                     const Base::String& errorCode, const Base::String& errorMsg) {
        FreeProfiles(basic, personal, contact, social, custom);
    }
    virtual void OnProfileReceived(Base::RequestId reqId, int types, BasicProfile* basic, PersonalProfile* personal,
                                   ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                   const Base::String& errorCode, const Base::String& errorMsg) {
        FreeProfiles(basic, personal, contact, social, custom);
    }
    // Elements: ProfileSet, one per user found, in the order asked.
    virtual void OnProfilesReceivedN(Base::RequestId reqId, int types, Base::Collection::IList* profileSets, result r,
                                     const Base::String& errorCode, const Base::String& errorMsg) {
        if (profileSets == nullptr) return;
        profileSets->RemoveAll(true);
        delete profileSets;
    }
    // One answer per profile kind sent, in ascending kind order, with the
    // stored profile on success.
    virtual void OnMyProfileUpdated(Base::RequestId reqId, ProfileType type, Profile* profile, result r,
                                    const Base::String& errorCode, const Base::String& errorMsg) {
        delete profile;
    }
    // This host never sends it.
    virtual void OnProfileSearchResultsReceivedN(Base::RequestId reqId, Base::Collection::IList* results, int pageNo,
                                                 int countPerPage, int totalPageCount, int totalCount, result r,
                                                 const Base::String& errorCode, const Base::String& errorMsg) {
        if (results == nullptr) return;
        results->RemoveAll(true);
        delete results;
    }

protected:
    static void FreeProfiles(BasicProfile* basic, PersonalProfile* personal, ContactProfile* contact, SocialProfile* social,
                     CustomProfile* custom) {
        delete basic;
        delete personal;
        delete contact;
        delete social;
        delete custom;
    }
};

}}}  // namespace Qel::Social::Services
