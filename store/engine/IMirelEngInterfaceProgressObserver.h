#pragma once
// The one observer of application download progress that the engine keeps
// (the view manager). Called on the main thread; not owned by the engine.

#include "MirelTypes.h"
#include "net/MirelNetTypes.h"

class IMirelEngInterfaceProgressObserver {
public:
    virtual void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int progress) = 0;

protected:
    ~IMirelEngInterfaceProgressObserver() = default;
};
