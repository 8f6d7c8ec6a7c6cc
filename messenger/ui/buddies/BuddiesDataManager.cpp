/*
 * Turns rows of the store into the lists a BuddiesView shows. Both loaders build a DbLoadBuddyList
 * query, let ModeQuery redirect it for the picker modes, run it and copy the rows into lists the
 * view holds. The view supplies input as well as taking the output: its mode, group number and
 * invite chat choose the query. A full load clears the view's lists only after the query has
 * succeeded, while a search clears the old result first, so a failed search leaves it empty.
 */
#include "BuddiesDataManager.h"

#include <memory>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "ChattingView.h"
#include "DbLoadBuddyList.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "SingleTone.h"

using Qel::Base::String;

namespace {

DbManager* Store() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}

// The picker modes that choose their own query, whatever the list order.
bool ModeQuery(BuddiesView& view, DbLoadBuddyList& query, bool search) {
    // The first match wins: a view in MODE_CHOOSE_HIDE gets the hide query even with an invite
    // chat set. In a search the chat alone is not enough; the mode must be MODE_INVITE too.
    int mode = view.GetMode();
    if (mode == BuddiesView::MODE_ADD_TO_GROUP) query.SetTypeForExceptGroup(view.GetGroupNo());
    else if (mode == BuddiesView::MODE_CHOOSE_HIDE) query.SetTypeForHide();
    else if (view.GetInviteChat() != nullptr && (!search || mode == BuddiesView::MODE_INVITE))
        query.SetTypeForInvite(view.GetInviteChat()->GetChatNo());
    else return false;
    return true;
}

}  // namespace

int BuddiesDataManager::GetAllBuddiesData(BuddiesView* view, int listBy) {
    DbManager* db = Store();
    if (view == nullptr || db == nullptr) return -1;
    DbLoadBuddyList query(db, 0);
    if (!ModeQuery(*view, query, false)) {
        if (listBy == 0) query.SetTypeListBy(LIST_BY_NAME);
        else if (listBy == 1) query.SetTypeListBy(LIST_BY_GROUP);
        else {
            // A listBy other than 0 or 1 ends here. The ranks are generated before the query that
            // lists by grade is run.
            db->GenerateRankSevenDays();
            query.SetTypeListBy(LIST_BY_GRADE);
        }
    }
    if (!query.LoadBuddyList()) return -1;
    std::unique_ptr<ArrayListBean> rows(query.GetBuddyResult());
    std::unique_ptr<ArrayListBean> sections(query.GetGroupResult());
    if (rows->arrayType != LIST_KIND_BUDDY_LIST_INFO || sections->arrayType != LIST_KIND_GROUP_LIST_INFO) return 0;
    view->__buddyList.RemoveAll(true);
    view->__sectionCounts.clear();
    view->__sectionVisibleCounts.clear();
    view->__sectionTitles.clear();
    for (int i = 0; i < sections->GetCount(); ++i) {
        auto* section = dynamic_cast<GroupListInfoBean*>(sections->GetAt(i));
        if (section == nullptr) break;
        view->__sectionCounts.push_back(section->count);
        view->__sectionVisibleCounts.push_back(section->count);
        view->__sectionTitles.push_back(section->name);
    }
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<BuddyListInfoBean*>(rows->GetAt(i));
        if (row == nullptr) break;
        // The result list is deleted on return, so the view needs a copy of its own.
        auto* copy = new BuddyListInfoBean(*row);
        copy->isBirthday = false;
        view->__buddyList.Add(copy);
    }
    return view->__buddyList.GetCount();
}

result BuddiesDataManager::GetSearchListData(BuddiesView* view, const String& text) {
    if (view == nullptr) return E_FAILURE;
    view->__searchResults.RemoveAll(true);
    DbManager* db = Store();
    if (db == nullptr) return E_FAILURE;
    DbLoadBuddyList query(db, LIST_BY_NAME);
    query.SetModeForSearch(text);
    // The return value does not matter here: without a mode query the search goes on as built
    // above, by name.
    ModeQuery(*view, query, true);
    if (!query.LoadBuddyList()) return E_FAILURE;
    std::unique_ptr<ArrayListBean> rows(query.GetBuddyResult());
    std::unique_ptr<ArrayListBean> sections(query.GetGroupResult());
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<BuddyListInfoBean*>(rows->GetAt(i));
        if (row == nullptr) break;
        view->__searchResults.Add(new BuddyListInfoBean(*row));
    }
    return E_SUCCESS;
}

void BuddiesDataManager::SetFavorites(int buddyNo, bool favourite) {
    if (DbManager* db = Store()) db->SetFavorite(buddyNo, favourite);
}
