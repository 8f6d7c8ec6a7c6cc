#include "store/GroupModel.h"

#include <memory>

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS grouptable1(groupid NTEXT,groupname NTEXT,hascontacts INTEGER,isexpanded INTEGER)";
const char kById[] = "SELECT * FROM grouptable1 WHERE groupid=?";
bool Ok(result r) { return !IsFailed(r); }

StoreDatabase::Binder Id(const String& id)
{
    return [id](DbStatement& s) { return Ok(s.BindString(0, id)); };
}

Group* ReadGroup(DbEnumerator& row)
{
    String id, name;
    int hasContacts = 0, isExpanded = 0;
    row.GetStringAt(0, id);
    row.GetStringAt(1, name);
    row.GetIntAt(2, hasContacts);
    row.GetIntAt(3, isExpanded);
    return GroupDatabase::CreateGroupObject(id, name, hasContacts, isExpanded);
}
}  // namespace

GroupDatabase::GroupDatabase(const char* location) : StoreDatabase(location, kCreate)
{
    KeepRowsWhenRefused();
    Open();
}

Group* GroupDatabase::CreateGroupObject(const String& id, const String& name, int hasContacts, int isExpanded)
{
    auto* group = new GroupImpl();
    group->SetGroupId(IMString(id));
    group->SetGroupName(IMString(name));
    group->SetHasContacts(hasContacts == 1);
    group->SetIsExpanded(isExpanded == 1);
    return group;
}

bool GroupDatabase::BindValues(Group* group, DbStatement& s)
{
    return Ok(s.BindString(0, group->GetGroupId())) && Ok(s.BindString(1, group->GetGroupName())) &&
           Ok(s.BindInt(2, group->GetHasContacts() ? 1 : 0)) && Ok(s.BindInt(3, group->GetIsExpanded() ? 1 : 0));
}

bool GroupDatabase::SaveOrUpdate(Group* group) { return SaveAll({group}); }

bool GroupDatabase::SaveAll(const std::vector<Group*>& groups)
{
    if (!IsOpened()) return false;
    if (groups.empty()) return true;
    if (!Begin()) return false;
    for (Group* group : groups) {
        if (group == nullptr) {
            Rollback();
            return false;
        }
        String id = group->GetGroupId();
        bool exists = HasRow(kById, Id(id));
        bool ok = exists ? Run("UPDATE grouptable1 SET groupid=?,groupname=?,hascontacts=?,isexpanded=? WHERE groupid=?",
                               [group, id](DbStatement& s) { return BindValues(group, s) && Ok(s.BindString(4, id)); })
                         : Run("INSERT INTO grouptable1(groupid,groupname,hascontacts,isexpanded) VALUES(?,?,?,?)",
                               [group](DbStatement& s) { return BindValues(group, s); });
        if (!ok) {
            Rollback();
            return false;
        }
    }
    return Commit();
}

// Reads take no transaction: one that begins on a store not made yet would
// make it (a read of nothing syncing the disk).
Group* GroupDatabase::FindByGroupId(const IMString& id)
{
    if (!IsOpened()) return nullptr;
    Group* found = nullptr;
    if (!Query(kById, Id(id), [&](DbEnumerator& row) {
            if (found == nullptr) found = ReadGroup(row);
        })) {
        delete found;
        return nullptr;
    }
    return found;
}

bool GroupDatabase::DeleteGroup(Group* group)
{
    return IsOpened() && group != nullptr && Run("DELETE FROM grouptable1 WHERE groupid=?", Id(group->GetGroupId()));
}

bool GroupDatabase::UpdateGroupStateById(const IMString& id, bool expanded)
{
    if (!IsOpened() || !HasRow(kById, Id(id))) return false;
    return Run("UPDATE grouptable1 SET isexpanded=? WHERE groupid=?", [&](DbStatement& s) {
        return Ok(s.BindInt(0, expanded ? 1 : 0)) && Ok(s.BindString(1, id));
    });
}

ArrayList* GroupDatabase::ReadAll(const char* sql)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    bool ok = Query(sql, nullptr, [&](DbEnumerator& row) { list->Add(ReadGroup(row)); });
    if (!ok || list->GetCount() == 0) {
        list->RemoveAll(true);
        return nullptr;
    }
    return list.release();
}

namespace {

// An enumerator that owns the list it walks, so that the caller's delete of
// the enumerator frees the list and its records.
class OwningEnumerator : public Qel::Base::Collection::IEnumerator {
public:
    explicit OwningEnumerator(ArrayList* list) : list_(list), inner_(list->GetEnumeratorN()) {}
    ~OwningEnumerator() override { list_->RemoveAll(true); }
    result MoveNext() override { return inner_->MoveNext(); }
    Qel::Base::Object* GetCurrent() const override { return inner_->GetCurrent(); }
    result Reset() override { return inner_->Reset(); }

private:
    std::unique_ptr<ArrayList> list_;
    std::unique_ptr<Qel::Base::Collection::IEnumerator> inner_;
};

}  // namespace

Qel::Base::Collection::IEnumerator* GroupDatabase::GetAllGroups()
{
    ArrayList* list = ReadAll("SELECT * FROM grouptable1");
    return list ? new OwningEnumerator(list) : nullptr;
}

ArrayList* GroupDatabase::GetAllSortedGroups() { return ReadAll("SELECT * FROM grouptable1 ORDER BY groupid ASC"); }

int GroupDatabase::GetNumGroups() { return IsOpened() ? Count("SELECT COUNT(*) FROM grouptable1") : -1; }

bool GroupDatabase::DeleteAllGroups() { return IsOpened() && Run("DELETE FROM grouptable1"); }

GroupModel* GroupModel::groupModel = nullptr;
GroupDatabase* GroupModel::groupDB = nullptr;
ModelLock GroupModel::dbSyncLock;

GroupModel* GroupModel::GetInstance()
{
    if (groupModel == nullptr) groupModel = new GroupModel();
    return groupModel;
}

void GroupModel::DestroyInstance()
{
    delete groupModel;
    groupModel = nullptr;
}

GroupModel::GroupModel()
{
    if (groupDB == nullptr) groupDB = new GroupDatabase(ImBuild().stores.groups);
    dbSyncLock.Create();
}

void GroupModel::StoreHeldRows()
{
    if (groupDB != nullptr) dbSyncLock.Do([] { groupDB->StoreHeldRows(); });
}

GroupModel::~GroupModel()
{
    if (groupDB != nullptr) groupDB->Close();
    delete groupDB;
    groupDB = nullptr;
    dbSyncLock.Drop();
}

void GroupModel::SaveOrUpdate(Group* group)
{
    if (group == nullptr || group->GetGroupId().IsEmpty() || groupDB == nullptr) return;
    dbSyncLock.Do([&] { groupDB->SaveOrUpdate(group); });
}

void GroupModel::SaveAll(const std::vector<Group*>& groups)
{
    std::vector<Group*> named;
    for (Group* group : groups) {
        if (group != nullptr && !group->GetGroupId().IsEmpty()) named.push_back(group);
    }
    if (named.empty() || groupDB == nullptr) return;
    dbSyncLock.Do([&] { groupDB->SaveAll(named); });
}

Group* GroupModel::FindByGroupId(const IMString& id)
{
    if (id.IsEmpty()) return nullptr;
    return dbSyncLock.Run<Group*>(nullptr, [&] { return groupDB->FindByGroupId(id); });
}

bool GroupModel::DeleteGroup(Group* group)
{
    // Reports an unavailable model as an error too (the group stays).
    if (group == nullptr) return true;
    return dbSyncLock.Run(true, [&] { return !groupDB->DeleteGroup(group); });
}

Qel::Base::Collection::IEnumerator* GroupModel::GetAllGroups()
{
    return dbSyncLock.Run<Qel::Base::Collection::IEnumerator*>(nullptr, [&] { return groupDB->GetAllGroups(); });
}

ArrayList* GroupModel::GetAllSortedGroups()
{
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return groupDB->GetAllSortedGroups(); });
}

int GroupModel::GetNumGroups() { return dbSyncLock.Run(0, [&] { return groupDB->GetNumGroups(); }); }

void GroupModel::UpdateGroupStateById(const IMString& id, bool expanded)
{
    if (id.IsEmpty()) return;
    dbSyncLock.Do([&] { groupDB->UpdateGroupStateById(id, expanded); });
}

bool GroupModel::DeleteDatabase() { return dbSyncLock.Run(false, [&] { return groupDB->DeleteDatabase(); }); }
