/*
 * Fills the group forms' lists from the store. Each operation gives the Copy template two
 * functions, one that loads rows into a scratch list and one that makes a new element from a row.
 * The form's list owns the copies and shares nothing with the scratch rows. No state is kept
 * between calls.
 */
#include "GroupManager.h"

#include <functional>

#include "ArrayListBean.h"
#include "BuddyListInfoBean.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "SingleTone.h"

using Qel::Base::Object;
using Qel::Base::Collection::ArrayList;

namespace {

// Runs the loader into a scratch list and copies its rows of kind Row.
template <class Row>
int Copy(ArrayList& target, const std::function<void(DbManager&, ArrayListBean&)>& load,
         const std::function<Row*(const Row&)>& copy) {
    // Emptied before the store is looked up, so without a store the form shows an empty list
    // instead of old rows, and 0 is returned.
    target.RemoveAll(true);
    SingleTone* app = SingleTone::GetInstance();
    DbManager* db = app ? app->__pDbManager : nullptr;
    if (db == nullptr) return 0;
    ArrayListBean rows;
    load(*db, rows);
    for (int i = 0; i < rows.GetCount(); ++i) {
        auto* row = dynamic_cast<Row*>(rows.GetAt(i));
        // Rows copied before the odd one stay in the list and are counted in the result.
        if (row == nullptr) break;
        target.Add(copy(*row));
    }
    return target.GetCount();
}

}  // namespace

int GroupManager::GetAllGroupData(ArrayList& groups) {
    return Copy<GroupInfoBean>(groups, [](DbManager& db, ArrayListBean& rows) { db.LoadGroup(&rows, false); },
                               [](const GroupInfoBean& g) {
                                   auto* c = new GroupInfoBean();
                                   c->groupNO = g.groupNO;
                                   c->name = g.name;
                                   c->count = g.count;
                                   return c;
                               });
}

// Runs the same loader as GetAllGroupData; just the copying differs.
int GroupManager::GetAllGroupName(ArrayList& groups) {
    return Copy<GroupInfoBean>(groups, [](DbManager& db, ArrayListBean& rows) { db.LoadGroup(&rows, false); },
                               [](const GroupInfoBean& g) {
                                   auto* c = new GroupInfoBean();
                                   c->name = g.name;
                                   return c;
                               });
}

int GroupManager::GetBuddyByGroup(int groupNo, ArrayList& buddies) {
    // Both functions run before Copy returns, so nothing outlives the captured group number.
    return Copy<BuddyListInfoBean>(
        buddies, [groupNo](DbManager& db, ArrayListBean& rows) { db.LoadBuddyByGroup(groupNo, &rows); },
        [](const BuddyListInfoBean& b) {
            auto* c = new BuddyListInfoBean();
            c->buddyNO = b.buddyNO;
            c->buddyID = b.buddyID;
            c->name = b.name;
            c->statusMsg = b.statusMsg;
            c->phoneNumber = b.phoneNumber;
            c->profilePath = b.profilePath;
            return c;
        });
}

int GroupManager::GetAllGroupByBuddy(int buddyNo, ArrayList& groups) {
    // The whole bean is copied here, not chosen fields, so whatever the loader set in the row
    // reaches the form.
    return Copy<GroupInfoBean>(groups,
                               [buddyNo](DbManager& db, ArrayListBean& rows) { db.LoadGroupByBuddy(buddyNo, &rows); },
                               [](const GroupInfoBean& g) { return new GroupInfoBean(g); });
}
