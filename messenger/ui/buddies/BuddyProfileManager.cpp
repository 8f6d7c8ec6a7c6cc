/*
 * Requests one buddy's profile, copies the id and name pairs out of the reply and writes the names
 * to the database. OnReceiveNetN runs the whole second half: ProcessResultBean fills __pNameList,
 * ProcessDB consumes it, then the listener gets its final call and the object deletes itself. It
 * must therefore be created with new.
 */
#include "BuddyProfileManager.h"

#include "ContactBeans.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/HashMap.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;

namespace {

String Value(const HashMap& record, const char* key) {
    auto* value = dynamic_cast<const String*>(record.GetValue(String(key)));
    return value ? *value : String();
}

void DeleteAll(ArrayList* list) {
    if (list) list->RemoveAll(true);
    delete list;
}

}  // namespace

BuddyProfileManager::~BuddyProfileManager() {
    DeleteAll(__pNameList);
    if (__bOwnsListener) delete __pListener;
}

void BuddyProfileManager::Construct(IBuddyProfileListener* listener, bool ownsListener) {
    __pListener = listener;
    __bOwnsListener = ownsListener;
}

void BuddyProfileManager::SetValueGetBuddyProfile(const String& buddyId) {
    QMRSystemUtil::WriteLog("BuddyProfileManager::SetValueGetBuddyProfile()");
    SMSNetwork::GetBuddyProfile(this, new GetBuddyProfileBean(), REQUEST_PROFILE, buddyId, String("0"));
}

void BuddyProfileManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    QMRSystemUtil::WriteLog("BuddyProfileManager::OnReceiveNetN(%ld, %d)", requestId, bean ? bean->httpStatus : 0);
    // Another status or a null bean skips the storing, but the listener still gets
    // PROFILE_REPLY_DONE below, so it can count on an end signal.
    if (requestId == REQUEST_PROFILE && bean && bean->httpStatus == 200) {
        ProcessResultBean(bean);
        ProcessDB();
    }
    delete bean;
    if (__pListener) __pListener->OnBuddyProfileCompleted(IBuddyProfileListener::PROFILE_REPLY_DONE, nullptr);
    delete this;
}

void BuddyProfileManager::ProcessResultBean(ResultBean* bean) {
    auto* profile = dynamic_cast<GetBuddyProfileBean*>(bean);
    ArrayList* records = profile ? profile->GetList() : nullptr;
    for (int i = 0; records && i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<HashMap*>(records->GetAt(i));
        if (record == nullptr) continue;
        // The list is made at the first usable record; without one it stays null and ProcessDB
        // returns without a PROFILES_STORED call.
        if (__pNameList == nullptr) {
            __pNameList = new ArrayList();
            __pNameList->Construct(10);
        }
        __pNameList->Add(new BuddyIDName(Value(*record, "buddy"), Value(*record, "name")));
    }
}

void BuddyProfileManager::ProcessDB() {
    if (__pNameList == nullptr) return;
    SingleTone* app = SingleTone::GetInstance();
    DbManager* db = app ? app->__pDbManager : nullptr;
    ArrayList* named = nullptr;
    for (int i = 0; db && i < __pNameList->GetCount(); ++i) {
        auto* pair = static_cast<BuddyIDName*>(__pNameList->GetAt(i));
        // A name the database did not update is left out of the ids reported.
        if (!db->UpdateBuddyName(pair->__buddyID, pair->__name)) continue;
        if (named == nullptr) {
            named = new ArrayList();
            named->Construct(10);
        }
        named->Add(new String(pair->__buddyID));
    }
    // The listener gets the id list unfreed, or null when no name was updated; with no listener it
    // is freed here.
    if (__pListener)
        __pListener->OnBuddyProfileCompleted(IBuddyProfileListener::PROFILES_STORED, named);
    else
        DeleteAll(named);
    DeleteAll(__pNameList);
    __pNameList = nullptr;
}
