#pragma once
// Receives the answer of an application control started with a listener,
// on the thread that started it. results[0] is the result text
// ("Succeeded", "Canceled", "Failed"), then the values; the list belongs to
// the platform and is deleted after the call.

#include "Qel/Base/Runtime/IEventListener.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace App {

class IAppControlEventListener : public Base::Runtime::IEventListener {
public:
    ~IAppControlEventListener() override = default;
    virtual void OnAppControlCompleted(const Base::String& appControlId, const Base::String& operationId,
                                       const Base::Collection::IList* pResultList) = 0;
};

}}  // namespace Qel::App
