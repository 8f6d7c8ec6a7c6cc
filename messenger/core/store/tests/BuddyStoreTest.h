/*
 * Gives store tests an open database and short helpers to fill and query it. SetUp builds the
 * store on top of StoreTest and loads the group names; tests then add friends through the
 * manager's own calls or write rows with raw SQL; TearDown undoes the setup in reverse order. The
 * helpers share the manager db_, so they work only between SetUp and TearDown.
 */
#pragma once
// A constructed store with helpers that add friends and strangers.

#include <memory>
#include <string>
#include <vector>

#include "ArrayListBean.h"
#include "BuddyServerInfoBean.h"
#include "InitConst.h"
#include "Qel/Base/Integer.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

class BuddyStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Saved before the test starts any room, so TearDown can put the same value back.
        broadcastRooms_ = InitConst::BROADCAST_ROOM_COUNT;
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
        StringTable::ms_this.SetString("IDS_GROUP_NAME_NOT_ASSIGNED", "Not assigned");
        StringTable::ms_this.SetString("IDS_GROUP_NAME_FAMILY", "Family");
        StringTable::ms_this.SetString("IDS_GROUP_NAME_FRIENDS", "Friends");
        StringTable::ms_this.SetString("IDS_GROUP_NAME_CO_WORKERS", "Co-workers");
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        InitConst::BROADCAST_ROOM_COUNT = broadcastRooms_;   // the next test numbers its rooms from scratch
        // The manager is destroyed and rebuilt in place: the used one is gone before
        // StoreTest::TearDown runs, and the member still holds a live object for its own
        // destructor.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // A friend (in the not-assigned group); his buddy number.
    int AddFriend(const char* id, const char* name, const char* birthday = "", bool favorite = false) {
        BuddyServerInfoBean profile;
        profile.SetBuddyID(id);
        profile.SetName(name);
        // Without a birthday the setter is not called, so the profile carries none.
        if (*birthday) profile.SetBirthday(birthday);
        db_.InsertBuddyInfo(&profile);
        int buddyNO = db_.GetBuddyNO(id);
        if (favorite) db_.SetFavorite(buddyNO, true);
        return buddyNO;
    }
    void SetGrade(int buddyNO, int grade) {
        Run("INSERT INTO BUDDY_RELATIONSHIP (buddyNO, countSentTotal, countReceivedTotal, relationPointTotal, rank, "
            "lastRank, grade) VALUES (" + std::to_string(buddyNO) + ", 0, 0, 0, 0, 0, " + std::to_string(grade) + ")");
    }
    // The returned enumerator belongs to the caller and is deleted at once; a null one needs no
    // check.
    void Run(const std::string& sql) { delete db_.ExecuteSqlWithQuery(Qel::Base::String(sql.c_str())); }
    int Count(const std::string& sql) { return db_.ExecuteSqlCount(Qel::Base::String(sql.c_str())); }
    int Memberships(int groupNO, int buddyNO) {
        return Count("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE groupNO = " + std::to_string(groupNO) +
                     " AND buddyNO = " + std::to_string(buddyNO));
    }
    // A list of Integer numbers that owns them.
    static std::unique_ptr<Qel::Base::Collection::ArrayList> Numbers(std::vector<int> values) {
        auto list = std::make_unique<Qel::Base::Collection::ArrayList>(Qel::Base::Collection::ElementOwnership::Owned);
        list->Construct(10);
        for (int v : values) list->Add(new Qel::Base::Integer(v));
        return list;
    }
    DbManager db_;
    int broadcastRooms_ = 0;
};
