#pragma once
// The settings screens' server calls: the account deletion and the
// unblocking of buddies (on the server, then in the local store). The end
// is reported to the form handed over with SetCommonPopupInstance, through
// CommonPopup::OnCallBack(failed, flag). A batch of unblocks reports once,
// when every reply is in: failed when any call or its store step failed,
// flag true for a batch of one. The manager deletes itself after its report.
// Once Back ended the form's wait, what the server did is still stored and
// told as awaited when the form is on screen with nothing open over it; a
// form busy otherwise hears OnUnwaitedEnd, and an account the server
// deleted is wiped from the phone, which starts anew, wherever the user is.

#include "CommonPopup.h"
#include "IHttpCallBack.h"
#include "Qel/Base/Collection/ArrayList.h"

class SettingBlockListView;

class SettingDataManager : public IHttpCallBack {
public:
    static constexpr long ID_UNBLOCK = 801, ID_UNBLOCK_LAST = 802, ID_UNBLOCK_ONLY = 803, ID_DEREGISTER = 804;

    SettingDataManager() = default;
    // The form that waits (its wait now shown), before the request goes.
    void SetCommonPopupInstance(CommonPopup* popup) { __link = popup ? popup->WaitLink() : CommonPopup::Link(); }
    void DeleteAccount();
    // Takes the list of buddy ids (strings) and starts one unblock call per
    // id; an empty list reports success at once.
    void SetValueUnBlockBuddy(Qel::Base::Collection::ArrayList* buddyIds);
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    // Refill the view's blocked or hidden list from the local store; 0 or
    // the store's failure (the list then stays empty).
    static result GetBlockListData(SettingBlockListView* view);
    static result GetHideBuddyListData(SettingBlockListView* view);

private:
    void Report(bool failed, bool flag);
    CommonPopup::Link __link;
    bool __bDeleting = false;
    int __nPending = 0;
    bool __bFailed = false;
    unsigned long __nUnknownStatus = 0;   // of a failed write the server may have carried out
    bool __bSingle = false;
};
