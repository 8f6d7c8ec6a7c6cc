/*
 * Keeps the addresses of existing requesters in one locked set, filled by the constructor and
 * emptied by the destructor, for IsAlive to search.
 */
#include "IHttpCallBack.h"

#include <mutex>
#include <unordered_set>

#include "QMRSystemUtil.h"

namespace {
std::mutex& LiveLock() {
    static std::mutex lock;
    return lock;
}
std::unordered_set<const void*>& Live() {
    static std::unordered_set<const void*> live;
    return live;
}
}  // namespace

IHttpCallBack::IHttpCallBack() {
    QMRSystemUtil::SetNewHttpCallback(this);
    std::lock_guard<std::mutex> hold(LiveLock());
    Live().insert(this);
}

IHttpCallBack::~IHttpCallBack() {
    {
        // The inner block releases the lock before the call into QMRSystemUtil, which therefore
        // does not run under it.
        std::lock_guard<std::mutex> hold(LiveLock());
        Live().erase(this);
    }
    QMRSystemUtil::ResetNewHttpCallback(this);
}

bool IHttpCallBack::IsAlive(const IHttpCallBack* callback) {
    std::lock_guard<std::mutex> hold(LiveLock());
    return Live().count(callback) > 0;
}
