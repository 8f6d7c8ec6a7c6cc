/*
 * Wraps the callback in a heap list and posts it as an event; if posting fails, the list is freed
 * and the callback left alone.
 */
#include "TransferThread.h"

#include "FormMgr.h"
#include "IThreadCallBack.h"
#include "SMSCallBack.h"
#include "Qel/Base/Collection/ArrayList.h"

bool TransferThread::TransferMainThread(IThreadCallBack* callback) {
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(10);
    list->Add(callback);
    if (SMSCallBack::Post(FormMgr::EVENT_MAIN_THREAD, list)) return true;
    list->RemoveAll(false);   // the callback is not the list's
    delete list;
    return false;
}
