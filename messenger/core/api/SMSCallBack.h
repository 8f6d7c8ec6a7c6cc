#pragma once
// Hand-over of server-call results and download progress from a task's
// thread to the main thread, through the form manager's user events 300
// and 299, and their delivery to the requester.

#include <functional>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"

class IHttpCallBack;
class ResultBean;

// The requester inside an event list: only its address travels, so that a
// requester deleted meanwhile is never touched.
class CallbackRef : public Qel::Base::Object {
public:
    explicit CallbackRef(IHttpCallBack* callback) : callback(callback) {}
    IHttpCallBack* const callback;
};

class SMSCallBack {
public:
    static constexpr long EVENT_PROGRESS = 299;
    static constexpr long EVENT_RESULT = 300;

    // The queue a call ran on, which advances when its result is delivered.
    static constexpr int QUEUE_ORDINARY = 0, QUEUE_STARTUP = 1, QUEUE_BACKGROUND = 2;
    // The result list: bean (if set), requester (if set), request id and
    // queue; the list owns them. Owned by the caller until posted.
    static Qel::Base::Collection::IList* MakeResultArgs(ResultBean* bean, IHttpCallBack* callback, long requestId,
                                                        int queue);
    // Sends the list to the form manager; false (the caller keeps the list)
    // when there is none.
    static bool Post(long eventId, Qel::Base::Collection::IList* args);
    static void PostProgress(IHttpCallBack* callback, long requestId, long long current, long long total);
    // Deletes an undelivered list with its numbers; the bean too, since no
    // requester will receive it.
    static void DeleteArgs(Qel::Base::Collection::IList* args);

    // Event 300 on the main thread: the call's queue advances, then the requester
    // (when it still exists) receives the bean; otherwise the bean is deleted.
    static void GetEventRecieve(long eventId, Qel::Base::Collection::IList* args);
    // Runs once on the main thread, after the next result a server answered
    // (a status of its own, 100 to 599), whoever asked; a later call for the
    // same purpose replaces it, an empty one drops it. What an outage made
    // miss is asked again this way.
    static void OnNextAnswer(const char* purpose, std::function<void()> then);
    // Drops every wait (a new run has none of the last one's).
    static void ForgetNextAnswers();
    // Event 299 on the main thread.
    static void GetProgressRecieve(long eventId, Qel::Base::Collection::IList* args);
};
