#pragma once
// One load of the sectioned buddy list for the buddies tab, its pickers or
// its search: set the mode, load, take the two result lists (the caller
// deletes them), destroy.

#include "ArrayListBean.h"
#include "Qel/Base/String.h"

class DbManager;

// Sectionings of the normal list.
enum BuddyListBy { LIST_BY_NAME = 123, LIST_BY_GRADE = 456, LIST_BY_GROUP = 789 };
// Picker modes.
enum BuddyListFor { LIST_FOR_ALL = 0, LIST_FOR_INVITE = 1, LIST_FOR_HIDE = 2, LIST_FOR_EXCEPT_GROUP = 3,
                    LIST_FOR_GROUP = 4 };

class DbLoadBuddyList {
public:
    DbLoadBuddyList(DbManager* dbManager, int listBy);
    virtual ~DbLoadBuddyList() = default;
    DbLoadBuddyList(const DbLoadBuddyList&) = delete;
    DbLoadBuddyList& operator=(const DbLoadBuddyList&) = delete;

    void SetTypeListBy(int value) { listBy = value; }
    void SetTypeForInvite(int chat) { typeFor = LIST_FOR_INVITE; chatNO = chat; }
    void SetTypeForHide() { typeFor = LIST_FOR_HIDE; }
    void SetTypeForExceptGroup(int group) { typeFor = LIST_FOR_EXCEPT_GROUP; groupNO = group; }
    void SetTypeForGroup(int group) { typeFor = LIST_FOR_GROUP; groupNO = group; }
    void SetModeForSearch(const Qel::Base::String& text) { isSearch = true; searchText = text; }
    void SetFlagBirthday() { withBirthday = true; }
    void SetFlagGroupIndex() { withGroupIndex = true; }

    // The statements of the current mode. A member list that is not made of
    // decimal numbers gives "" (no statement).
    Qel::Base::String GetBuddySql();
    Qel::Base::String GetGroupSql();
    Qel::Base::String GetGroupIndexSql();
    // "%" + text + "%" in search mode, else "".
    Qel::Base::String GetWildSearch();

    // Section headers (kind 9) and buddy rows (kind 1); both null on false.
    bool LoadBuddyList();
    // Section headers and the lines of the grouped view (BuddyViewListInfoBean).
    bool LoadBuddyList2();

    ArrayListBean* GetGroupResult() { return groupResult; }
    ArrayListBean* GetBuddyResult() { return buddyResult; }
    Qel::Base::Collection::ArrayList* GetBuddyViewResult() { return buddyViewResult; }

private:
    // The member numbers the mode leaves out or keeps, re-joined from their
    // parsed values; false when the stored list is not decimal numbers.
    bool MemberList(Qel::Base::String& numbers);

    DbManager* dbManager;
    int listBy;
    int typeFor = LIST_FOR_ALL;
    int chatNO = 0;
    int groupNO = 0;
    Qel::Base::String searchText;
    bool isSearch = false;
    bool withBirthday = false;
    bool withGroupIndex = false;
    ArrayListBean* groupResult = nullptr;
    ArrayListBean* buddyResult = nullptr;
    Qel::Base::Collection::ArrayList* buddyViewResult = nullptr;
};
