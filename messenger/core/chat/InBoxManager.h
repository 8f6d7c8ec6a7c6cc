#pragma once
// Fetches what the server keeps in the user's inbox (messages, media, read
// receipts, membership notices that missed the chat connection), applies
// each item through its inbox record, confirms the handled items and
// reports the chat numbers it touched. Also carries the version call and the
// read confirmation. One request per object; it deletes itself when done
// (ResetListener first when the user goes away). The unread pull applies its
// items on a worker thread of its own, in one database transaction.

#include <atomic>

#include "IHttpCallBack.h"
#include "IInBoxListener.h"
#include "IThreadCallBack.h"
#include "Qel/Base/Collection/IComparer.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/String.h"

class GetAllUnReadMessagesBean;
class ResultBean;

// Orders inbox items by their "time" as numbers; failure for items without
// a readable time.
class InBoxComparer : public Qel::Base::Collection::IComparer {
public:
    result Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const override;
};

class InBoxManager : public Qel::Base::Runtime::Thread, public IHttpCallBack, public IThreadCallBack {
public:
    enum Request {
        REQUEST_SESSION_PULL = 0x2101, REQUEST_UNREAD_PULL = 0x2102, REQUEST_SET_READ = 0x2103,
        REQUEST_VERSION = 0x2105, REQUEST_ANSWERBACK_PULL = 0x2106,
    };

    InBoxManager() = default;
    ~InBoxManager() override;
    result Construct(IInBoxListener* listener, bool ownsListener);

    void SetValueGetAllUnreadMessages(const Qel::Base::String& sessionId);
    void SetValuePullingUnreadMessages(const Qel::Base::String& sessionId);
    void SetValueGetAnswerbackMessages(int chatNo);
    // Takes the read list: "msgtid", then one map {"msgtid": id} per item.
    void SetValueSetReadMessage(Qel::Base::Collection::IList* readList);
    // A read list of the ids (Strings; the list stays with the caller).
    void SetReadMessage(Qel::Base::Collection::IList* ids);
    void SetValueGetVersion();
    void ResetListener();
    // Sends the read confirmation of the list (taken over) from a manager of
    // its own that tells no one and ends with its answer.
    static void ConfirmReadAlone(Qel::Base::Collection::IList* readList);

    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    bool OnStart() override;
    void OnStop() override {}
    Qel::Base::Object* Run() override;
    void OnMainThread() override;

    void ProcessUnreadMessage(ResultBean* reply);
    void ProcessPullingMessage(ResultBean* reply);
    void ProcessAnswerbackMessage(ResultBean* reply);
    void SetThreadParam(GetAllUnReadMessagesBean* bean) { __pUnreadBean = bean; }
    void ThreadProcess();
    void PostProcess();

private:
    void Tell(long requestId, Qel::Base::Collection::IList* list);
    static Qel::Base::Collection::IList* NewReadList();
    static Qel::Base::Collection::IList* ChatNumberList(int chatNo);

    bool __bKeepAlive = false;
    bool __bDeleteBean = true;
    IInBoxListener* __pInBoxListener = nullptr;
    bool __bOwnsListener = false;
    int __nChatNo = 0;
    std::atomic<bool> __bRunning{false};   // the worker may go on
    GetAllUnReadMessagesBean* __pUnreadBean = nullptr;
    Qel::Base::Collection::IList* __pReadList = nullptr;
    Qel::Base::Collection::IList* __pChatList = nullptr;
};
