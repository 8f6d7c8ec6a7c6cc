#pragma once
// Answers of SnsGateway's requests about people (buddies, their status
// texts and profiles), on the loop of the thread that asked. The buddy list
// of OnMySnsBuddiesReceivedN (SnsProfile elements, null on failure) belongs
// to the callee with its elements; the default deletes both. morePages
// tells whether a page follows the one answered (pagingParam). This host
// sends the buddy answers only.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/SnsPagingParam.h"

namespace Qel { namespace Social { namespace Services {

class SnsProfile;

class ISnsPeopleListener {
public:
    virtual ~ISnsPeopleListener() = default;
    virtual void OnMySnsBuddiesReceivedN(Base::RequestId reqId, Base::Collection::IList* buddies, bool morePages,
                                         const SnsPagingParam& pagingParam, result r, const Base::String& errorCode,
                                         const Base::String& errorMsg) {
        if (buddies != nullptr) buddies->RemoveAll(true);
        delete buddies;
    }
    virtual void OnSnsStatusTextReceived(Base::RequestId reqId, Base::String& statusText, result r,
                                         const Base::String& errorCode, const Base::String& errorMsg) {}
    virtual void OnSnsProfileReceived(Base::RequestId reqId, SnsProfile* profile, result r,
                                      const Base::String& errorCode, const Base::String& errorMsg) {}
};

}}}  // namespace Qel::Social::Services
