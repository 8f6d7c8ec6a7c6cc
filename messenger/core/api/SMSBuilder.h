#pragma once
// One server call as a platform thread: where it goes (URL, method, server
// family, query arguments, XML description or raw body, extra header
// fields), the bean to fill and the requester to tell. The request queue
// owns the task from StartNet on and decides when its thread starts.

#include <utility>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/Semaphore.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/String.h"

class IHttpCallBack;
class ResultBean;

class SMSBuilder : public Qel::Base::Runtime::Thread {
public:
    SMSBuilder();
    ~SMSBuilder() override;

    // Hands the task to its queue and starts it when the queue says so: 0
    // when it waits, else the platform's result of starting its thread.
    virtual result StartNet() = 0;
    // Creates and starts the task's thread at once (the queue's start).
    virtual result BlockQueueStartNet() { return E_SUCCESS; }

    // Each setter takes only a non-empty (or non-null, non-zero) argument.
    void SetUrl(const Qel::Base::String& url);
    void SetNType(const Qel::Base::String& method);
    void SetServerName(const Qel::Base::String& name);
    void SetType(ResultBean* bean);
    void SetCallback(IHttpCallBack* callback);
    void SetXML(Qel::Base::Collection::IList* list);          // owned
    void SetBody(Qel::Base::ByteBuffer* body);                 // owned
    void SetHeader(Qel::Base::Collection::HashMap* headers);   // owned
    void SetRequest(long requestId);
    // The server acts on the call (a GET that sends, deletes or unblocks):
    // the platform never sends it twice.
    void MarkChanging() { changing = true; }
    // Nobody on screen waits for the call (a sync's buddy pictures and
    // their re-asks): it goes on the background lane, never ahead of nor
    // in the way of the user's calls.
    void MarkBackground() { background = true; }
    bool IsBackground() const { return background; }
    // Adds a query argument when both are non-null; the task owns both.
    void AddArg(Qel::Base::String* key, Qel::Base::String* value);
    // An argument that may occur more than once; written after the others,
    // in the order added.
    void AddRepeatedArg(const Qel::Base::String& key, const Qel::Base::String& value);

    ResultBean* GetType() const { return resultBean; }
    IHttpCallBack* GetCallback() const { return callback; }
    long GetRequest() const { return requestId; }
    bool IsStarted() const { return started != 0; }

    void EnterSection();
    void ExitSection();

protected:
    Qel::Base::String url, method, serverName;
    Qel::Base::Collection::HashMap args;
    std::vector<std::pair<Qel::Base::String, Qel::Base::String>> repeatedArgs;
    ResultBean* resultBean = nullptr;
    IHttpCallBack* callback = nullptr;
    long requestId = 0;
    Qel::Base::Collection::IList* xmlList = nullptr;
    Qel::Base::ByteBuffer* body = nullptr;
    Qel::Base::Collection::HashMap* headers = nullptr;
    Qel::Base::Runtime::Semaphore* sectionLock = nullptr;
    int started = 0;
    bool changing = false;
    bool background = false;
};
