#pragma once
// A form or service told when the messenger returns to or leaves the screen.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/IEventListener.h"

class IParloTaskListener : public virtual Qel::Base::Runtime::IEventListener {
public:
    ~IParloTaskListener() override = default;
    virtual void OnForegroundTask(long requestId, Qel::Base::Collection::IList* args) = 0;
    virtual void OnBackgroundTask() = 0;
};
