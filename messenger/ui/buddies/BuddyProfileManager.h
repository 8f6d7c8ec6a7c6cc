#pragma once
// Fetches the server profile of one messenger user, stores the user's name
// and tells the listener which users it could name. A one-shot object:
// new, Construct, SetValueGetBuddyProfile; the reply deletes it, so the
// caller must not touch it after the request.

#include "IBuddyProfileListener.h"
#include "IHttpCallBack.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

// One (buddy id, name) pair of a profile reply.
class BuddyIDName : public Qel::Base::Object {
public:
    BuddyIDName(const Qel::Base::String& id, const Qel::Base::String& name) : __buddyID(id), __name(name) {}
    Qel::Base::String __buddyID;
    Qel::Base::String __name;
};

class BuddyProfileManager : public IHttpCallBack {
public:
    static constexpr long REQUEST_PROFILE = 8705;

    BuddyProfileManager() = default;
    ~BuddyProfileManager() override;
    // ownsListener: the manager deletes the listener with itself.
    void Construct(IBuddyProfileListener* listener, bool ownsListener);
    // Asks the contact server for the user's profile (request 8705).
    void SetValueGetBuddyProfile(const Qel::Base::String& buddyId);
    void OnReceiveNetN(long requestId, ResultBean* bean) override;

private:
    void ProcessResultBean(ResultBean* bean);
    void ProcessDB();

    Qel::Base::Collection::ArrayList* __pNameList = nullptr;
    IBuddyProfileListener* __pListener = nullptr;
    bool __bOwnsListener = false;
};
