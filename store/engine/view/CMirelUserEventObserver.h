#pragma once
// Base of every receiver of the store client's application user events
// (forms, the engine, helpers). The application's user-event handler calls
// HandleUserEvent for each event, in subscription order; the elements of
// `args` belong to the observer that takes them, the list itself to the
// handler. Main thread.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Types.h"

class CMirelUserEventObserver : public Qel::Base::Object {
public:
    ~CMirelUserEventObserver() override = default;
    virtual void HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) = 0;
};
