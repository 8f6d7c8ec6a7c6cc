#pragma once
// Progress flags of the list refresh, shared by the request thread (the
// contact-list refresh) and the response thread (the invisible-list
// handler). The completion of a refresh is decided once under the lock
// (TryCompleteList).

#include <mutex>

class YahooIMClientProperties {
public:
    YahooIMClientProperties() = default;
    virtual ~YahooIMClientProperties() = default;

    bool isDropNextContactList() { return Read(dropNextContactList_); }
    void setDropNextContactList(bool v) { Write(dropNextContactList_, v); }
    bool isContactListCompleted() { return Read(contactListCompleted_); }
    void setContactListCompleted(bool v) { Write(contactListCompleted_, v); }
    bool isIconSyncInProgress() { return Read(iconSyncInProgress_); }
    void setIconSyncInProgress(bool v) { Write(iconSyncInProgress_, v); }
    bool isRefreshListFailed() { return Read(refreshListFailed_); }
    void setRefreshListFailed(bool v) { Write(refreshListFailed_, v); }
    bool isHasInvisibleList() { return Read(hasInvisibleList_); }
    void setHasInvisibleList(bool v) { Write(hasInvisibleList_, v); }
    bool isHasContactList() { return Read(hasContactList_); }
    void setHasContactList(bool v) { Write(hasContactList_, v); }

    // True exactly once per refresh: when it has not failed, both lists are
    // in and it was not completed yet; it then counts as completed.
    bool TryCompleteList();

private:
    bool Read(bool& flag)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return flag;
    }
    void Write(bool& flag, bool value);

    std::mutex lock_;
    bool dropNextContactList_ = false;
    bool contactListCompleted_ = false;
    bool iconSyncInProgress_ = false;
    bool refreshListFailed_ = false;
    bool hasInvisibleList_ = false;
    bool hasContactList_ = false;
};
