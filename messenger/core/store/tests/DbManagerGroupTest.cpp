/*
 * Checks how friends move between groups, how groups are added, renamed and deleted, and how group
 * lists and section headers are loaded. BuddyStoreTest supplies the store and the helpers that add
 * friends, count memberships and build lists of numbers. The rule running through the membership
 * tests is that adding, removing and deleting groups keep the not-assigned group in step: it holds
 * a friend who has no other group. SetGroupForBuddy and DeleteGroupRelation write exactly what
 * they are told and do not restore it.
 */
#include <memory>

#include "BuddyListInfoBean.h"
#include "BuddyStoreTest.h"
#include "GroupInfoBeans.h"

using Qel::Base::String;

namespace {

// Numbers of groups a fresh store already holds. A fourth, number 4, has no constant, which is why
// the first added group is number 5.
constexpr int kNotAssigned = 1, kFamily = 2, kFriends = 3;

using GroupTest = BuddyStoreTest;

// Gives null when the element is of another type.
GroupInfoBean* GroupAt(ArrayListBean& list, int i) { return dynamic_cast<GroupInfoBean*>(list.GetAt(i)); }

TEST_F(GroupTest, MembershipsMoveThroughTheNotAssignedGroup) {
    // A new friend starts in the not-assigned group.
    int ann = AddFriend("ann", "Ann"), bob = AddFriend("bob", "Bob");
    ASSERT_EQ(Memberships(kNotAssigned, ann), 1);

    // Adding takes a friend out of the not-assigned group; twice adds nothing.
    ASSERT_TRUE(db_.AddBuddyToGroup(kFamily, Numbers({ann, bob}).get()));
    ASSERT_TRUE(db_.AddBuddyToGroup(kFamily, Numbers({ann}).get()));
    ASSERT_TRUE(db_.AddBuddyToGroup(kFriends, Numbers({ann}).get()));
    EXPECT_EQ(Memberships(kFamily, ann), 1);
    EXPECT_EQ(Memberships(kNotAssigned, ann), 0);
    EXPECT_EQ(db_.GetBuddyNOList(kFamily), String((std::to_string(ann) + "," + std::to_string(bob)).c_str()));

    // Leaving one of two groups keeps him out; leaving the last puts him back.
    ASSERT_TRUE(db_.RemoveBuddyFromGroup(kFamily, Numbers({ann, bob}).get()));
    EXPECT_EQ(Memberships(kNotAssigned, ann), 0);
    EXPECT_EQ(Memberships(kNotAssigned, bob), 1);

    // A list of numbers skips elements that are not Integers.
    auto mixed = Numbers({kFamily});
    mixed->Add(new String("x"));
    ASSERT_TRUE(db_.SetGroupForBuddy(bob, mixed.get()));
    EXPECT_EQ(Count("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE buddyNO = " + std::to_string(bob)), 1);
    EXPECT_EQ(Memberships(kFamily, bob), 1);
    // An empty list leaves Bob with no relation at all, not even to the not-assigned group.
    // Removing him from his last group would have put him back there.
    ASSERT_TRUE(db_.SetGroupForBuddy(bob, Numbers({}).get()));
    EXPECT_EQ(Count("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE buddyNO = " + std::to_string(bob)), 0);
    ASSERT_TRUE(db_.SetGroupForBuddy(bob, Numbers({kFamily, kFriends}).get()));
    EXPECT_EQ(Memberships(kFriends, bob), 1);
    ASSERT_TRUE(db_.DeleteGroupRelation(bob));
    EXPECT_EQ(Count("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE buddyNO = " + std::to_string(bob)), 0);
}

TEST_F(GroupTest, GroupsAreAddedRenamedAndDeleted) {
    // The not-assigned group is left out of this count; the list loaded with true below has 4
    // entries.
    EXPECT_EQ(db_.GetGroupCount(), 3);
    EXPECT_EQ(db_.GetGroupName(kFamily), String("Family"));
    EXPECT_EQ(db_.GetGroupName(99), String(""));
    ASSERT_TRUE(db_.RenameGroup(kFamily, "Kin"));
    EXPECT_EQ(db_.GetGroupName(kFamily), String("Kin"));
    // The apostrophe must reach the store as part of the name and not end an SQL literal.
    ASSERT_TRUE(db_.AddGroup("Climbing ' club"));
    EXPECT_EQ(db_.GetGroupCount(), 4);
    EXPECT_EQ(db_.GetGroupName(5), String("Climbing ' club"));

    int ann = AddFriend("ann", "Ann"), bob = AddFriend("bob", "Bob");
    db_.AddBuddyToGroup(5, Numbers({ann, bob}).get());
    db_.AddBuddyToGroup(kFriends, Numbers({ann}).get());
    // Ann is still in Friends, so she stays out of the not-assigned group. Bob had only the
    // deleted group and goes back.
    ASSERT_TRUE(db_.DeleteGroup(5));
    EXPECT_EQ(Memberships(kFriends, ann), 1);
    EXPECT_EQ(Memberships(kNotAssigned, ann), 0);
    EXPECT_EQ(Memberships(kNotAssigned, bob), 1);
    EXPECT_EQ(db_.GetGroupName(5), String(""));

    // The not-assigned group stays; a list of groups stops at the first refusal.
    EXPECT_FALSE(db_.DeleteGroup(kNotAssigned));
    // Friends is deleted first, the not-assigned group is refused, and Family is not reached. What
    // was done before the refusal stays done, so Ann, who lost her last group, is not assigned
    // again.
    EXPECT_FALSE(db_.DeleteGroups(Numbers({kFriends, kNotAssigned, kFamily}).get()));
    EXPECT_EQ(db_.GetGroupName(kFriends), String(""));
    EXPECT_EQ(db_.GetGroupName(kFamily), String("Kin"));
    EXPECT_EQ(Memberships(kNotAssigned, ann), 1);
    EXPECT_EQ(db_.GetGroupName(kNotAssigned), String("Not assigned"));
}

TEST_F(GroupTest, GroupListsCountFriendsOnly) {
    int ann = AddFriend("ann", "Ann"), bob = AddFriend("bob", "Bob");
    int stranger = db_.InsertBuddyInfoForNonBuddy("zed", "Zed");
    // The stranger is given a relation to Family too, so the lists must filter by friendship and
    // not merely count relations.
    db_.AddBuddyToGroup(kFamily, Numbers({ann, bob, stranger}).get());

    ArrayListBean all;
    ASSERT_TRUE(db_.LoadGroup(&all, true));
    ASSERT_EQ(all.GetCount(), 4);
    EXPECT_TRUE(GroupAt(all, 0)->nullGroup);
    EXPECT_EQ(GroupAt(all, 0)->name, String("Not assigned"));
    EXPECT_EQ(GroupAt(all, 1)->count, 2);   // the stranger is not counted
    EXPECT_EQ(GroupAt(all, 2)->count, 0);

    ArrayListBean users;
    // With false the not-assigned group is left out, and Family moves from index 1 to 0.
    ASSERT_TRUE(db_.LoadGroup(&users, false));
    ASSERT_EQ(users.GetCount(), 3);
    EXPECT_EQ(GroupAt(users, 0)->groupNO, kFamily);

    ArrayListBean ofBob;
    // The list holds groups Bob is not in as well; isMember tells them apart.
    ASSERT_TRUE(db_.LoadGroupByBuddy(bob, &ofBob));
    EXPECT_TRUE(GroupAt(ofBob, 1)->isMember);
    EXPECT_EQ(GroupAt(ofBob, 1)->buddyNO, bob);
    EXPECT_FALSE(GroupAt(ofBob, 0)->isMember);
    // Ann now has no relation, so her list is all false and Family below is left with Bob alone.
    db_.DeleteGroupRelation(ann);
    ArrayListBean ofAnn;
    ASSERT_TRUE(db_.LoadGroupByBuddy(ann, &ofAnn));
    for (int i = 0; i < ofAnn.GetCount(); ++i) EXPECT_FALSE(GroupAt(ofAnn, i)->isMember);

    ArrayListBean members;
    ASSERT_TRUE(db_.LoadBuddyByGroup(kFamily, &members));
    ASSERT_EQ(members.GetCount(), 1);
    EXPECT_EQ(dynamic_cast<BuddyListInfoBean*>(members.GetAt(0))->name, String("Bob"));
    // A group without friends gives false, and the list keeps its earlier row.
    EXPECT_FALSE(db_.LoadBuddyByGroup(kFriends, &members));

    // A list claimed for another kind is refused untouched.
    EXPECT_FALSE(db_.LoadGroup(&members, true));
    EXPECT_EQ(members.GetCount(), 1);
}

TEST_F(GroupTest, SectionHeaderRowsNameGradesAndBuiltInGroups) {
    // Each query stands for a header row of title and count. A number is taken as a grade: 1, 3
    // and 5 give Low, Mid and High, while 0 and 6 fall outside and give None. Text is used as it
    // is, unless a third column of Y says it is a string table key.
    struct Case {
        const char* sql;
        const char* title;
        int count;
    } cases[] = {
        {"SELECT 3, 7", "Mid", 7},
        {"SELECT 1, 1", "Low", 1},
        {"SELECT 5, 2", "High", 2},
        {"SELECT 0, 4", "None", 4},
        {"SELECT 6, 4", "None", 4},
        {"SELECT 'B', 2", "B", 2},
        {"SELECT 'IDS_GROUP_NAME_FAMILY', 3, 'Y'", "Family", 3},
        {"SELECT 'IDS_GROUP_NAME_FAMILY', 3, 'N'", "IDS_GROUP_NAME_FAMILY", 3},
    };
    for (const Case& c : cases) {
        // The caller owns the returned list.
        std::unique_ptr<ArrayListBean> list(db_.LoadGroupListEx(c.sql));
        ASSERT_NE(list, nullptr) << c.sql;
        ASSERT_EQ(list->GetCount(), 1);
        auto* header = dynamic_cast<GroupListInfoBean*>(list->GetAt(0));
        EXPECT_EQ(header->name, String(c.title)) << c.sql;
        EXPECT_EQ(header->count, c.count);
    }
    // No rows give null, not an empty list.
    EXPECT_EQ(db_.LoadGroupListEx("SELECT name, count FROM BUDDY_GROUP WHERE groupNO = 99"), nullptr);
    // 99999999999 does not fit a 32-bit int.
    EXPECT_EQ(db_.LoadGroupListEx("SELECT 'a', 99999999999"), nullptr);   // a count that cannot be read
}

}  // namespace
