/*
 * Carries out one account deletion or one batch of unblocks, and refills the blocked and hidden
 * lists from the local database. Replies arrive in OnReceiveNetN, which gathers the result in the
 * object's counters and flags until Report passes it on and deletes the object. An instance must
 * therefore come from new, serve a single operation and not be touched once that is started, since
 * a request that fails to start reports at once. The list functions are static and need no
 * instance.
 */
#include "SettingDataManager.h"

#include <memory>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "CommonPopup.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "ErrorCode.h"
#include "QMRSystemUtil.h"
#include "SMSNetwork.h"
#include "SettingBlockListView.h"
#include "SettingsView.h"
#include "SingleTone.h"

using Qel::Base::String;

void SettingDataManager::DeleteAccount() {
    // Lets Report wipe the account on success even when no form is left to tell.
    __bDeleting = true;
    // A request that did not start brings no reply, so the failure is reported here; the object is
    // gone when Report returns.
    if (SMSNetwork::DeregisterfromQMRServer(this, new HttpCodeBean(), ID_DEREGISTER) != E_SUCCESS) Report(true, false);
}

void SettingDataManager::SetValueUnBlockBuddy(Qel::Base::Collection::ArrayList* buddyIds) {
    int count = buddyIds ? buddyIds->GetCount() : 0;
    __bSingle = count == 1;
    __nPending = 0;
    for (int i = 0; i < count; ++i) {
        auto* id = dynamic_cast<String*>(buddyIds->GetAt(i));
        if (id == nullptr) {
            __bFailed = true;
            continue;
        }
        // Three ids go out as ID_UNBLOCK, ID_UNBLOCK and ID_UNBLOCK_LAST, a lone one as
        // ID_UNBLOCK_ONLY. OnReceiveNetN treats the three alike and goes by __nPending, so the
        // replies may come in any order.
        long requestId = i + 1 < count ? ID_UNBLOCK : (count == 1 ? ID_UNBLOCK_ONLY : ID_UNBLOCK_LAST);
        // Counted before the call and taken back if it does not start, so __nPending is the number
        // of replies still due.
        ++__nPending;
        if (SMSNetwork::UnBlockBuddy(this, new GetHttpContent(*id), requestId, *id) != E_SUCCESS) {
            --__nPending;
            __bFailed = true;
        }
    }
    if (buddyIds) {
        // The list and its strings are owned by this method and may go only after the loop has
        // read the ids.
        buddyIds->RemoveAll(true);
        delete buddyIds;
    }
    // With a null or empty list, or when no request started, there is no reply to wait for.
    if (__nPending == 0) Report(__bFailed, __bSingle);
}

void SettingDataManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    // Being a local, this frees the bean on each return, even after Report has deleted the
    // manager.
    std::unique_ptr<ResultBean> owned(bean);
    if (requestId == ID_DEREGISTER) {
        bool ok = bean && (bean->httpStatus == 200 || bean->httpStatus == 401);
        // Kept only for a failure that may have taken effect on the server; otherwise 0.
        __nUnknownStatus = !ok && bean && ErrorCode::OutcomeUnknown(bean->httpStatus)
                               ? static_cast<unsigned long>(bean->httpStatus)
                               : 0;
        Report(!ok, false);
        return;
    }
    if (requestId != ID_UNBLOCK && requestId != ID_UNBLOCK_LAST && requestId != ID_UNBLOCK_ONLY) return;
    // The cast of a null bean is null too, so a missing reply ends in the failure branch.
    auto* content = dynamic_cast<GetHttpContent*>(bean);
    if (content == nullptr || content->httpStatus != 200) {
        __bFailed = true;
        // The first unknown outcome of a batch is kept; later ones do not replace it.
        if (__nUnknownStatus == 0 && bean && ErrorCode::OutcomeUnknown(bean->httpStatus))
            __nUnknownStatus = static_cast<unsigned long>(bean->httpStatus);
    } else {
        BuddiesView::checkMoveTab = 1;
        DbManager* db = SingleTone::GetInstance()->__pDbManager;
        int buddyNo = db ? db->GetBuddyNO(content->tag) : 0;
        // An unblock the server accepted still counts as failed when there is no database, no
        // positive buddy number for the tag, or the update is refused.
        if (db == nullptr || buddyNo <= 0 || db->UnblockBuddy(buddyNo) != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[EXCEPTION] SettingDataManager: unblock not stored");
            __bFailed = true;
        }
    }
    // For three requests the count goes 2, 1, 0, and only the third reply gets past this line.
    if (--__nPending > 0) return;
    if (!__bFailed) {
        if (DbManager* db = SingleTone::GetInstance()->__pDbManager) db->GenerateRankSevenDays();
    }
    Report(__bFailed, __bSingle);
}

void SettingDataManager::Report(bool failed, bool flag) {
    // Told as awaited while the form waits, or, once Back ended the wait,
    // while it is on screen with nothing open over it.
    CommonPopup* form = __link.Form();
    CommonPopup* popup = form && (__link.Waited() || form->IsIdleOnScreen()) ? form : nullptr;
    __link = CommonPopup::Link();
    // The report may close the screen; the manager goes after it returns.
    if (popup) {
        // Set before OnCallBack, so the outcome is in place when the form's handler runs.
        popup->SetWriteOutcome(failed ? __nUnknownStatus : 0);
        popup->OnCallBack(failed, flag);
    } else if (__bDeleting && !failed) {
        // Nobody waits: the account is gone all the same.
        SettingsView::WipeDeletedAccount();
        SettingsView::ResetApplication();
    } else if (form) {
        form->OnUnwaitedEnd();
    }
    delete this;
}

namespace {
result Fill(Qel::Base::Collection::LinkedList& target, bool blocked) {
    ArrayListBean rows;
    // Emptied before the database is asked, so rows of an earlier fill do not survive a failure.
    target.RemoveAll(true);
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    if (db == nullptr) return E_INVALID_STATE;
    result r = blocked ? db->GetBlockedBuddy(&rows) : db->GetHideBuddy(&rows);
    if (r != E_SUCCESS) return r;
    for (int i = 0; i < rows.GetCount(); ++i) {
        auto* row = dynamic_cast<BuddyListInfoBean*>(rows.GetAt(i));
        if (row == nullptr) return E_INVALID_ARG;
        // The target owns these copies: RemoveAll(true) at the next fill deletes them. Only the
        // five fields below are carried over.
        auto* copy = new BuddyListInfoBean();
        copy->buddyID = row->buddyID;
        copy->buddyNO = row->buddyNO;
        copy->profilePath = row->profilePath;
        copy->name = row->name;
        copy->phoneNumber = row->phoneNumber;
        target.Add(copy);
    }
    return E_SUCCESS;
}
}  // namespace

result SettingDataManager::GetBlockListData(SettingBlockListView* view) {
    return view ? Fill(view->GetBlockList(), true) : E_INVALID_ARG;
}

result SettingDataManager::GetHideBuddyListData(SettingBlockListView* view) {
    return view ? Fill(view->GetHideList(), false) : E_INVALID_ARG;
}
