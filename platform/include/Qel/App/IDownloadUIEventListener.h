#pragma once
// Requests of the phone's download screen to change a download's state.

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Runtime/IEventListener.h"

namespace Qel { namespace App {

typedef int DownloadUIState;

class IDownloadUIEventListener : public Base::Runtime::IEventListener {
public:
    ~IDownloadUIEventListener() override = default;
    virtual void OnDownloadUIStateChangeRequested(const AppId& appId, DownloadUIState state) {}
};

}}  // namespace Qel::App
