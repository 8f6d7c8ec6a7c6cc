/*
 * Starts an application control: Start packs both ids and the data list into a request, lets
 * AppManager::Answer settle it at once, and hands a reply to the listener later, through the event
 * loop of the calling thread. Without such a loop nothing is asked or recorded.
 */
#include "Qel/App/AppControl.h"

#include <memory>

#include "Qel/App/AppManager.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"

namespace Qel { namespace App {

using Base::String;
using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;

AppControl::AppControl(const String& appControlId, const String& operationId)
    : appControlId_(appControlId), operationId_(operationId) {}

AppControl::~AppControl() = default;

result AppControl::Start(const Base::Collection::IList* pDataList, IAppControlEventListener* pListener) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    AppControlRequest request;
    request.appControlId = appControlId_;
    request.operationId = operationId_;
    request.hasListener = pListener != nullptr;
    if (pDataList != nullptr) {
        for (int i = 0; i < pDataList->GetCount(); ++i) {
            // An element that is not a String becomes an empty one, so the arguments after it keep
            // their positions.
            const auto* text = dynamic_cast<const String*>(pDataList->GetAt(i));
            request.arguments.push_back(text != nullptr ? *text : String());
        }
    }
    AppControlAnswer answer;
    if (!AppManager::GetInstance()->Answer(request, answer)) return E_OBJ_NOT_FOUND;
    bool refused = IsFailed(answer.startResult);
    if (refused && !answer.replyWhenRefused) return answer.startResult;
    if (pListener == nullptr || !answer.reply) return answer.startResult;

    // The answer needs nothing of this object: the caller may delete it now.
    String id = appControlId_;
    String operation = operationId_;
    std::vector<String> results = std::move(answer.results);
    // The listener is called from the loop, not from inside Start, so it must still exist when the
    // loop gets there. The list lives on the stack of this call and ends with it.
    bool posted = loop->Post([pListener, id, operation, results] {
        ArrayList list(ElementOwnership::Owned);
        list.Construct(static_cast<int>(results.size()) + 1);
        for (const String& value : results) list.Add(new String(value));
        pListener->OnAppControlCompleted(id, operation, &list);
    });
    // A refusal that also replies still returns its own failure code, whether or not the reply was
    // queued.
    if (refused) return answer.startResult;
    return posted ? E_SUCCESS : E_INVALID_STATE;
}

}}  // namespace Qel::App
