#pragma once
// Receives the nicknames the chat server knows for a list of users: a list
// of strings in pairs (user id, nickname), which the listener owns from the
// call on and deletes with its elements.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/IEventListener.h"

class IChatListener : public Qel::Base::Runtime::IEventListener {
public:
    ~IChatListener() override = default;
    virtual void OnNicknameReply(Qel::Base::Collection::IList* list) = 0;
};
