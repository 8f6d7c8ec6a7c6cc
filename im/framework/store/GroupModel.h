#pragma once
// The group store ("grouptable1"): the buddy-list groups keyed by their
// lower-cased name, with the expanded state of each; and its model.

#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "mvc/IMModel.h"
#include "store/DataAccess.h"
#include "store/ModelLock.h"
#include "store/StoreDatabase.h"

class GroupDatabase : public StoreDatabase {
public:
    explicit GroupDatabase(const char* location);
    bool SaveOrUpdate(Group* group);
    // Every group in one transaction (all or none).
    bool SaveAll(const std::vector<Group*>& groups);
    Group* FindByGroupId(const IMString& id);
    bool DeleteGroup(Group* group);
    bool UpdateGroupStateById(const IMString& id, bool expanded);
    Qel::Base::Collection::IEnumerator* GetAllGroups();
    Qel::Base::Collection::ArrayList* GetAllSortedGroups();
    int GetNumGroups();
    bool DeleteAllGroups();
    bool DeleteDatabase() { return DeleteAllGroups(); }
    static Group* CreateGroupObject(const Qel::Base::String& id, const Qel::Base::String& name, int hasContacts,
                                    int isExpanded);
    static bool BindValues(Group* group, Qel::Io::DbStatement& statement);

private:
    Qel::Base::Collection::ArrayList* ReadAll(const char* sql);
};

class GroupModel : public IMModel, public GroupDAO {
public:
    static GroupModel* GetInstance();
    static void DestroyInstance();
    ~GroupModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("GroupModel"); }
    Group* CreateGroup() override { return new GroupImpl(); }
    void SaveOrUpdate(Group* group) override;
    void SaveAll(const std::vector<Group*>& groups) override;
    Group* FindByGroupId(const IMString& id) override;
    // An error flag: true when no group was given or the delete failed.
    bool DeleteGroup(Group* group) override;
    Qel::Base::Collection::IEnumerator* GetAllGroups() override;
    bool DeleteDatabase() override;
    void UpdateGroupStateById(const IMString& id, bool expanded);
    Qel::Base::Collection::ArrayList* GetAllSortedGroups();
    int GetNumGroups();
    // Writes the groups a full disk left in memory to their file now.
    void StoreHeldRows();

    static ModelLock& Lock() { return dbSyncLock; }

private:
    GroupModel();
    static GroupModel* groupModel;
    static GroupDatabase* groupDB;
    static ModelLock dbSyncLock;
};
