#pragma once
// Told by the buddy-profile fetcher which users it could name: code 8705
// with a list of the buddy ids whose names were stored (the listener owns
// the list and its strings; null when none was), then 8706 with null after
// every reply.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/IEventListener.h"

class IBuddyProfileListener : public Qel::Base::Runtime::IEventListener {
public:
    static constexpr long PROFILES_STORED = 8705, PROFILE_REPLY_DONE = 8706;

    ~IBuddyProfileListener() override = default;
    virtual void OnBuddyProfileCompleted(long code, Qel::Base::Collection::IList* ids) = 0;
};
