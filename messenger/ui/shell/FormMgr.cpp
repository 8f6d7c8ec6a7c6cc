#include "FormMgr.h"

#include "IThreadCallBack.h"
#include "SMSCallBack.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

bool FormMgr::Initialize() {
    Construct(0);
    SetName(String("FormMgr"));
    return true;
}

void FormMgr::OnUserEventReceivedN(RequestId requestId, IList* args) { SwitchToForm(requestId, args); }

void FormMgr::SwitchToForm(long requestId, IList* args) {
    switch (requestId) {
    case SMSCallBack::EVENT_PROGRESS:
        SMSCallBack::GetProgressRecieve(requestId, args);
        break;
    case SMSCallBack::EVENT_RESULT:
        SMSCallBack::GetEventRecieve(requestId, args);
        break;
    case EVENT_MAIN_THREAD:
        if (args != nullptr) {
            if (auto* callback = dynamic_cast<IThreadCallBack*>(args->GetAt(0))) callback->OnMainThread();
            args->RemoveAll(false);
            delete args;
        }
        break;
    default:
        break;   // other events are the shell's; their lists are left alone
    }
}
