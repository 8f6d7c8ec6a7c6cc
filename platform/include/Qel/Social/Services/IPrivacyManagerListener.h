#pragma once
// Answers of PrivacyManager, on the loop of the thread that asked, with
// the request id, the result and, on failure, an error code and message
// (both empty on success).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Social { namespace Services {

// Who can find the user's profiles.
enum ProfileExposureLevel : unsigned char {
    PROFILE_EXPOSURE_LEVEL_NOT_SEARCHABLE = 1,
    PROFILE_EXPOSURE_LEVEL_SEARCHABLE = 2,
};

class IPrivacyManagerListener {
public:
    virtual ~IPrivacyManagerListener() = default;
    virtual void OnProfileExposureLevelReceived(Base::RequestId reqId, ProfileExposureLevel level, result r,
                                                const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnProfileExposureLevelUpdated(Base::RequestId reqId, result r, const Base::String& errorCode,
                                               const Base::String& errorMsg) = 0;
};

}}}  // namespace Qel::Social::Services
