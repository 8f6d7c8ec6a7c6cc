#pragma once
// One application control found by AppManager::FindAppControlN: an
// operation another application provides. Start hands it the "key:value"
// argument strings; with a listener the answer comes later, on the calling
// thread's loop, as OnAppControlCompleted. The caller may delete the control
// right after Start; the answer does not need it. The listener must stay
// alive until it has been answered.
//
// On this host the providers are stand-ins registered with the AppManager
// (by tests or from the host root's "appcontrols.txt"); every start is
// recorded there.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace App {

class AppManager;
class IAppControlEventListener;

class AppControl : public Base::Object {
public:
    ~AppControl() override;

    // Elements of pDataList that are not strings are passed as empty
    // strings. The list stays the caller's. E_INVALID_STATE on a thread
    // without an event loop; a provider may refuse with its own result.
    result Start(const Base::Collection::IList* pDataList, IAppControlEventListener* pListener);

    const Base::String& GetAppControlId() const { return appControlId_; }
    const Base::String& GetOperationId() const { return operationId_; }

private:
    friend class AppManager;
    AppControl(const Base::String& appControlId, const Base::String& operationId);

    Base::String appControlId_;
    Base::String operationId_;
};

}}  // namespace Qel::App
