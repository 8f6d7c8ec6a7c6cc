#pragma once
// The store engine's completion interface. For every completed request the
// engine calls RequestComplete on each registered callback, in registration
// order, on the main thread, and deletes the response after the last one
// returns; a callback that needs the data later copies it. ReportPendingJobs
// hands over the download agent's pending jobs. No base and no virtual
// destructor: the engine never deletes a callback.

#include "response/CMirelRespBase.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }

class IMirelEngInterfaceCb {
public:
    virtual void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) = 0;
    virtual void ReportPendingJobs(Qel::Base::Collection::ArrayList* jobs) = 0;

protected:
    ~IMirelEngInterfaceCb() = default;
};
