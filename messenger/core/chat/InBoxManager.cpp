/*
 * Runs one inbox request from sending to report and then deletes itself, so instances must be
 * created with new. The SetValue methods send a request whose id later selects the branch in
 * OnReceiveNetN. Short replies are handled there at once, while the full unread list goes to a
 * worker thread that stores the items; OnMainThread then joins the worker, confirms and reports.
 * Lists given to the listener become its property.
 */
#include "InBoxManager.h"

#include <memory>

#include "ContactBeans.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "InBoxBean.h"
#include "InitConst.h"
#include "ModalBox.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "SingleTone.h"
#include "TransferThread.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;
using Qel::Base::Collection::IList;

namespace {

// Accepts null, since a failed cast of the item simply gives null again. Callers can therefore
// pass a list element of the wrong type and test only the result.
const String* Value(const Qel::Base::Object* item, const char* key) {
    auto* map = dynamic_cast<const HashMap*>(item);
    return map ? dynamic_cast<const String*>(map->GetValue(String(key))) : nullptr;
}

// An item's time; items without a readable one sort first.
long long TimeOf(const Qel::Base::Object& item) {
    long long time = 0;
    const String* text = Value(&item, "time");
    if (text == nullptr || Qel::Base::LongLong::Parse(*text, time) != E_SUCCESS) return 0;
    return time;
}

HashMap* ReadEntry(const String& tid) {
    auto* entry = new HashMap();
    entry->Add(new String("msgtid"), new String(tid));
    return entry;
}

}  // namespace

// Sorts ascending, so the oldest item comes first. The times are compared and not subtracted,
// because a 64-bit difference may not fit into the int cmp.
result InBoxComparer::Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const {
    long long x = TimeOf(a), y = TimeOf(b);
    cmp = x < y ? -1 : x > y ? 1 : 0;
    return E_SUCCESS;
}

InBoxManager::~InBoxManager() {
    // Only a listener that lives outside this object is told, so that it can drop its pointer; an
    // owned one is deleted right after.
    if (__pInBoxListener && !__bOwnsListener) __pInBoxListener->OnInBoxGone(this);
    if (__bOwnsListener) delete __pInBoxListener;
    delete __pUnreadBean;
    for (IList* list : {__pReadList, __pChatList}) {
        if (list) list->RemoveAll(true);
        delete list;
    }
}

// With ownsListener true the manager deletes the listener itself. The thread is only prepared
// here; ProcessUnreadMessage starts it when there is a reply to store.
result InBoxManager::Construct(IInBoxListener* listener, bool ownsListener) {
    __pInBoxListener = listener;
    __bOwnsListener = ownsListener;
    return Thread::Construct(Qel::Base::Runtime::THREAD_TYPE_WORKER, 65536, Qel::Base::Runtime::THREAD_PRIORITY_MID);
}

IList* InBoxManager::NewReadList() {
    auto* list = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(10);
    // The first element is a heading, not an entry. A list without entries therefore has a count
    // of 1, which is why callers test for more than 1 before they confirm.
    list->Add(new String("msgtid"));
    return list;
}

IList* InBoxManager::ChatNumberList(int chatNo) {
    auto* list = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(1);
    list->Add(new Integer(chatNo));
    return list;
}

void InBoxManager::SetValueGetAllUnreadMessages(const String& sessionId) {
    SMSNetwork::GetAllUnReadMessages(this, new GetAllUnReadMessagesBean(), REQUEST_UNREAD_PULL, String(), String(),
                                     sessionId);
}

void InBoxManager::SetValuePullingUnreadMessages(const String& sessionId) {
    SMSNetwork::GetAllUnReadMessages(this, new GetAllUnReadMessagesBean(), REQUEST_SESSION_PULL, String(), String(),
                                     sessionId);
}

void InBoxManager::SetValueGetAnswerbackMessages(int chatNo) {
    // Kept for the reply, which is matched against this room and reported with its number.
    __nChatNo = chatNo;
    SMSNetwork::GetAllUnReadMessages(this, new GetAllUnReadMessagesBean(), REQUEST_ANSWERBACK_PULL, String(),
                                     String(), String());
}

void InBoxManager::SetValueSetReadMessage(IList* readList) {
    SMSNetwork::SetReadMessages(this, new HttpCodeBean(), REQUEST_SET_READ, readList);
}

// The ids are copied into a new list, so the given list stays with the caller. Null gives a list
// with the heading alone.
void InBoxManager::SetReadMessage(IList* ids) {
    IList* list = NewReadList();
    for (int i = 0; ids && i < ids->GetCount(); ++i)
        if (auto* id = dynamic_cast<String*>(ids->GetAt(i))) list->Add(ReadEntry(*id));
    SetValueSetReadMessage(list);
}

void InBoxManager::SetValueGetVersion() {
    SMSNetwork::GetVersion(this, new GetVersionBean(), REQUEST_VERSION, 0);
}

// The confirmation gets its own manager without a listener, so it does not depend on the life of
// the current one. That manager deletes itself in OnReceiveNetN when the answer arrives.
void InBoxManager::ConfirmReadAlone(IList* readList) {
    auto* confirm = new InBoxManager();
    confirm->Construct(nullptr, false);
    confirm->SetValueSetReadMessage(readList);
}

// For a listener that goes away before the request ends. The request still runs to its end, but
// Tell then frees the results.
void InBoxManager::ResetListener() {
    if (__bOwnsListener) delete __pInBoxListener;
    __pInBoxListener = nullptr;
    __bOwnsListener = false;
}

// Every list passed in changes hands: the listener takes it over, or it is deleted here with its
// elements.
void InBoxManager::Tell(long requestId, IList* list) {
    if (__pInBoxListener) {
        __pInBoxListener->OnInBoxCompleted(requestId, list);
    } else if (list) {
        list->RemoveAll(true);
        delete list;
    }
}

// Ends the life of this object in all cases but one: when the worker thread has started,
// OnMainThread deletes it later. Callers must not touch the manager after this call.
void InBoxManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    if (bean && bean->httpStatus == 401 && bean->faultCode == String("KCV-00012")) {
        // The server no longer knows this user.
        delete bean;
        InitConst::UID = InitConst::NOTFOUND;
        ModalBox::ShowKey("IDS_COMMON_NOT_PHONENUMBER", Qel::Ui::Controls::MSGBOX_STYLE_OK);
        ModalBox::TerminateApp();
        delete this;
        return;
    }
    __bKeepAlive = false;
    // A missing reply counts as status 0, so it takes the same path as a failed request.
    int status = bean ? bean->httpStatus : 0;
    switch (requestId) {
        case REQUEST_SESSION_PULL:
            if (status == 200) ProcessPullingMessage(bean);
            break;
        case REQUEST_UNREAD_PULL:
            if (status == 200) ProcessUnreadMessage(bean);
            break;
        case REQUEST_VERSION:
            Tell(REQUEST_VERSION, nullptr);
            break;
        case REQUEST_ANSWERBACK_PULL:
            // The listener hears of the room after a failed request as well, so it is not left
            // waiting for the end of its pull.
            if (status == 200) ProcessAnswerbackMessage(bean);
            else Tell(REQUEST_ANSWERBACK_PULL, ChatNumberList(__nChatNo));
            break;
        default:
            break;
    }
    // The flag is a member, so it must be read before the object deletes itself in the next step.
    if (__bDeleteBean) delete bean;
    if (!__bKeepAlive) delete this;
}

void InBoxManager::ProcessUnreadMessage(ResultBean* reply) {
    auto* bean = dynamic_cast<GetAllUnReadMessagesBean*>(reply);
    if (bean == nullptr) return;
    // The items are stored in list order, so sorting first puts older messages and their date rows
    // ahead of newer ones.
    bean->GetList()->Sort(InBoxComparer());
    SetThreadParam(bean);
    if (Start() != E_SUCCESS) {
        // OnReceiveNetN still deletes the bean in this case, so the pointer is cleared to keep the
        // destructor from deleting it again.
        __pUnreadBean = nullptr;
        return;
    }
    // From here on the worker uses both objects. The two flags stop OnReceiveNetN from deleting
    // them, and PostProcess and OnMainThread do it instead.
    __bKeepAlive = true;
    __bDeleteBean = false;
}

// Sets the flag that the item loop tests on each round; with it false the loop would end before
// the first item.
bool InBoxManager::OnStart() {
    __bRunning = true;
    return true;
}

Qel::Base::Object* InBoxManager::Run() {
    ThreadProcess();
    // Nothing of this object is touched once the main thread may delete it.
    __bRunning = false;
    TransferThread::TransferMainThread(this);
    return nullptr;
}

void InBoxManager::ThreadProcess() {
    // Both lists are made before the early return below, so PostProcess can report an empty result
    // even without a database.
    __pReadList = NewReadList();
    auto* chats = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    chats->Construct(10);
    __pChatList = chats;
    SingleTone* app = SingleTone::GetInstance();
    DbManager* db = app ? app->__pDbManager : nullptr;
    if (db == nullptr || __pUnreadBean == nullptr) return;
    // One transaction covers the whole batch. The loop has no return inside, so the commit is also
    // reached when __bRunning stops it early, and the items handled so far are kept.
    db->BeginTransaction(TRANSACTION_OWNER_INBOX);
    ArrayList* items = __pUnreadBean->GetList();
    for (int i = 0; i < items->GetCount() && __bRunning; ++i) {
        auto* item = dynamic_cast<HashMap*>(items->GetAt(i));
        const String* type = Value(item, "type");
        if (type == nullptr) continue;
        std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(*type));
        if (!record) continue;
        record->Construct();
        // A failed item is left out of both lists, so it is not confirmed to the server.
        if (record->process(item) != 0) continue;
        if (record->__bAck) {
            const String* tid = Value(item, "tid");
            if (tid == nullptr) continue;
            __pReadList->Add(ReadEntry(*tid));
        }
        if (record->__nChatNo > 0) {
            // Each room is listed once, however many items it got: rooms 4, 7, 4 give the list 4,
            // 7.
            bool known = false;
            for (int k = 0; k < chats->GetCount() && !known; ++k)
                known = static_cast<Integer*>(chats->GetAt(k))->ToInt() == record->__nChatNo;
            if (!known) chats->Add(new Integer(record->__nChatNo));
        }
    }
    db->CommitTransaction(TRANSACTION_OWNER_INBOX);
}

void InBoxManager::OnMainThread() {
    // The worker must have ended before its thread object is deleted two steps later.
    Join();
    PostProcess();
    delete this;
}

void InBoxManager::PostProcess() {
    IList* readList = __pReadList;
    // The member is cleared when the list is passed on or freed here, so the destructor cannot
    // delete it a second time. The chat list below is treated the same way.
    __pReadList = nullptr;
    if (readList && readList->GetCount() > 1) {
        ConfirmReadAlone(readList);
    } else if (readList) {
        readList->RemoveAll(true);
        delete readList;
    }
    IList* chats = __pChatList;
    __pChatList = nullptr;
    Tell(REQUEST_UNREAD_PULL, chats);
    delete __pUnreadBean;
    __pUnreadBean = nullptr;
}

// Looks for the room behind a session and stores no messages. The first item whose room can be
// found or made is enough, and the rest are ignored.
void InBoxManager::ProcessPullingMessage(ResultBean* reply) {
    auto* bean = dynamic_cast<GetAllUnReadMessagesBean*>(reply);
    if (bean == nullptr) return;
    ArrayList* items = bean->GetList();
    for (int i = 0; i < items->GetCount(); ++i) {
        auto* item = dynamic_cast<HashMap*>(items->GetAt(i));
        const String* type = Value(item, "type");
        // Receipts and notices are passed over, so the room is built only from items that carry a
        // message.
        if (type == nullptr || *type == String("ans") || *type == String("noti")) continue;
        std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(*type));
        if (!record || !record->processParticipants(item)) continue;
        if (record->__nChatNo > 0) Tell(REQUEST_SESSION_PULL, ChatNumberList(record->__nChatNo));
        return;
    }
}

// Applies only the receipts that belong to room __nChatNo and collects their tids; other items in
// the reply are left alone and unconfirmed.
void InBoxManager::ProcessAnswerbackMessage(ResultBean* reply) {
    auto* bean = dynamic_cast<GetAllUnReadMessagesBean*>(reply);
    if (bean == nullptr) return;
    IList* readList = NewReadList();
    ArrayList* items = bean->GetList();
    for (int i = 0; i < items->GetCount(); ++i) {
        auto* item = dynamic_cast<HashMap*>(items->GetAt(i));
        const String* type = Value(item, "type");
        if (type == nullptr || *type != String("ans")) continue;
        std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(*type));
        // The record needs no null test, because GetBeanInstance always makes one for "ans".
        if (!record->processAnswerback(item, __nChatNo) || !record->__bAck) continue;
        if (const String* tid = Value(item, "tid")) readList->Add(ReadEntry(*tid));
    }
    if (readList->GetCount() > 1) {
        // The room (and with it this puller's listener) may be gone before
        // the confirmation is answered.
        ConfirmReadAlone(readList);
    } else {
        readList->RemoveAll(true);
        delete readList;
    }
    // Reported even when no receipt matched, so the listener learns that the pull has ended.
    Tell(REQUEST_ANSWERBACK_PULL, ChatNumberList(__nChatNo));
}
