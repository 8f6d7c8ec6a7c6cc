/*
 * Checks the sectioned buddy list: which headers appear, how many rows each one counts, and in
 * what order the rows follow. Seed fills the store with a fixed cast of friends under a fixed
 * date; a test then configures a DbLoadBuddyList, loads it, and takes over the header list and the
 * row list as two separate results. The two belong together by position, as the headers' counts
 * cut the flat row list into sections. Headers and Names turn both into text, so a whole list is
 * compared in one string. The last test skips the database and feeds rows straight to
 * BuddySections.
 */
#include <memory>
#include <string>

#include "BuddyListInfoBean.h"
#include "BuddySections.h"
#include "BuddyStoreTest.h"
#include "BuddyViewListInfoBean.h"
#include "DbLoadBuddyList.h"
#include "GroupInfoBeans.h"

using Qel::Base::String;

namespace {

constexpr int kFamily = 2, kFriends = 3;  // group 1 is the not-assigned group

// Friends with Latin and Hangul names, a birthday today, favourites, grades,
// groups (one empty, one membership of a group that no longer exists) and a
// stranger, who never shows.
class LoaderTest : public BuddyStoreTest {
protected:
    void Seed() {
        clock_.SetZone("UTC");
        Qel::Base::DateTime today;
        today.SetValue(2013, 5, 20, 9, 0, 0);
        // The date is pinned to 20 May, which makes Bob (1990-05-20) the one birthday; bert's
        // 19850521 is a day late and also covers the form without dashes.
        clock_.SetWallTime(today);
        anna_ = AddFriend("anna", "anna", "", true);
        bob_ = AddFriend("bob", "Bob", "1990-05-20", true);
        bert_ = AddFriend("bert", "bert", "19850521");
        AddFriend("kang", "강민");
        AddFriend("kim", "김철수");
        AddFriend("ha", "하나");
        db_.InsertBuddyInfoForNonBuddy("zed", "Zed");
        // Grade 5 comes out under "High" and 3 under "Mid"; the four friends without a grade row
        // are counted under "None".
        SetGrade(anna_, 5);
        SetGrade(bob_, 3);
        // The temporary list lives until the end of this statement, long enough for the call, and
        // then frees its numbers.
        db_.AddBuddyToGroup(kFamily, Numbers({anna_, bob_}).get());
        db_.AddBuddyToGroup(kFriends, Numbers({anna_}).get());
        // Group 9 has no section of its own, and bert must still be listed exactly once, under
        // "Not assigned".
        Run("INSERT INTO BUDDY_GROUP_RELATION (groupNO, buddyNO) VALUES (9, " + std::to_string(bert_) + ")");
    }
    // "title:count|..." of the headers and "name|..." of the rows.
    static std::string Headers(ArrayListBean* list) {
        std::string text;
        // A null list gives the same empty text as an empty one, so a test that must tell them
        // apart has to check the pointer itself.
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* h = dynamic_cast<GroupListInfoBean*>(list->GetAt(i));
            text += (i ? "|" : "") + h->name.ToUtf8() + ":" + std::to_string(h->count);
        }
        return text;
    }
    // Takes both row kinds: plain buddy rows from LoadBuddyList, and view lines from
    // LoadBuddyList2, where a group line prints as "[Family:anna,Bob]".
    static std::string Names(Qel::Base::Collection::ArrayList* list) {
        std::string text;
        for (int i = 0; list && i < list->GetCount(); ++i) {
            Qel::Base::Object* element = list->GetAt(i);
            if (auto* line = dynamic_cast<BuddyViewListInfoBean*>(element)) {
                // The flag decides which pointer may be followed, since a group line has a null
                // buddyInfo.
                text += (i ? "|" : "") + (line->isGroupIndex ? "[" + line->groupIndexInfo->name.ToUtf8() + ":" +
                                                                   line->groupIndexInfo->memberNames.ToUtf8() + "]"
                                                             : line->buddyInfo->name.ToUtf8());
            } else {
                text += (i ? "|" : "") + dynamic_cast<BuddyListInfoBean*>(element)->name.ToUtf8();
            }
        }
        return text;
    }
    qeltest::ManualClock clock_;
    int anna_ = 0, bob_ = 0, bert_ = 0;
};

TEST_F(LoaderTest, EveryListOrderAndPickerMode) {
    Seed();
    int room = db_.StartGroupChat(String((std::to_string(anna_) + "," + std::to_string(bob_)).c_str()));
    ASSERT_GT(room, 0);
    // Hiding anna changes only the "hide" case, where she is missing from the favourites and from
    // the initials; the plain lists still show her.
    db_.HideBuddy(anna_, true);
    const char* hangul = "강민|김철수|하나";
    // Each case can be checked by adding up its headers. In "by name" 1+2+1+1+1+2+1 makes 9, the
    // number of rows, because Bob and anna show again in the special sections. In "by group" the
    // sum is 10, as anna is a member of both Family and Friends. Searches are the exception:
    // headers count all six friends while the rows hold only the matches, and with no match both
    // are empty. The "empty group" case expects the list of all friends, the same as "other
    // order".
    struct Case {
        const char* name;
        int listBy, typeFor, arg;
        const char* search;
        std::string headers, rows;
    } cases[] = {
        {"by name", LIST_BY_NAME, LIST_FOR_ALL, 0, nullptr,
         "Birthday:1|Favorites:2|a:1|b:1|B:1|\u1100:2|\u1112:1", std::string("Bob|anna|Bob|anna|bert|Bob|") + hangul},
        {"by grade", LIST_BY_GRADE, LIST_FOR_ALL, 0, nullptr, "Birthday:1|Favorites:2|High:1|Mid:1|None:4",
         std::string("Bob|anna|Bob|anna|Bob|bert|") + hangul},
        {"by group", LIST_BY_GROUP, LIST_FOR_ALL, 0, nullptr,
         "Birthday:1|Favorites:2|Family:2|Friends:1|Not assigned:4",
         std::string("Bob|anna|Bob|anna|Bob|anna|bert|") + hangul},
        {"other order", 0, LIST_FOR_ALL, 0, nullptr, "Birthday:1|Favorites:2|A:1|B:2|강:1|김:1|하:1",
         std::string("Bob|anna|Bob|anna|bert|Bob|") + hangul},
        {"invite", 0, LIST_FOR_INVITE, room, nullptr, "B:1|강:1|김:1|하:1", std::string("bert|") + hangul},
        {"hide", 0, LIST_FOR_HIDE, 0, nullptr, "Birthday:1|Favorites:1|B:2|강:1|김:1|하:1",
         std::string("Bob|Bob|bert|Bob|") + hangul},
        {"except group", 0, LIST_FOR_EXCEPT_GROUP, kFamily, nullptr, "B:1|강:1|김:1|하:1",
         std::string("bert|") + hangul},
        {"one group", 0, LIST_FOR_GROUP, kFamily, nullptr, "Birthday:1|Favorites:2|A:1|B:1", "Bob|anna|Bob|anna|Bob"},
        {"empty group", 0, LIST_FOR_GROUP, 4, nullptr, "Birthday:1|Favorites:2|A:1|B:2|강:1|김:1|하:1",
         std::string("Bob|anna|Bob|anna|bert|Bob|") + hangul},
        {"search", LIST_BY_NAME, LIST_FOR_ALL, 0, "b", "A:1|B:2|강:1|김:1|하:1", "bert|Bob"},
        {"search hangul", LIST_BY_NAME, LIST_FOR_ALL, 0, "철", "A:1|B:2|강:1|김:1|하:1", "김철수"},
        // The search text is taken literally: "%" and "_" are no wildcards.
        {"search percent", LIST_BY_NAME, LIST_FOR_ALL, 0, "%", "", ""},
        {"search underscore", LIST_BY_NAME, LIST_FOR_ALL, 0, "_", "", ""},
        {"search backslash", LIST_BY_NAME, LIST_FOR_ALL, 0, "\\", "", ""},
        {"search quote", LIST_BY_NAME, LIST_FOR_ALL, 0, "' OR 1=1 --", "", ""},
        {"search in grades", LIST_BY_GRADE, LIST_FOR_ALL, 0, "b", "Birthday:1|Favorites:2|High:1|Mid:1|None:4",
         std::string("Bob|anna|Bob|anna|Bob|bert|") + hangul},
        {"search invite", 0, LIST_FOR_INVITE, room, "a", "", ""},
    };
    for (const Case& c : cases) {
        DbLoadBuddyList load(&db_, 0);
        load.SetTypeListBy(c.listBy);
        // The picker modes come from different setters; LIST_FOR_ALL needs none and falls to the
        // default.
        switch (c.typeFor) {
            case LIST_FOR_INVITE: load.SetTypeForInvite(c.arg); break;
            case LIST_FOR_HIDE: load.SetTypeForHide(); break;
            case LIST_FOR_EXCEPT_GROUP: load.SetTypeForExceptGroup(c.arg); break;
            case LIST_FOR_GROUP: load.SetTypeForGroup(c.arg); break;
            default: break;
        }
        if (c.search) load.SetModeForSearch(String::FromUtf8(c.search));
        // Set for every case, searches included, which shows that a search by name drops the
        // Birthday section even when it was asked for.
        load.SetFlagBirthday();
        // A load that finds nothing still succeeds; only its lists are empty.
        ASSERT_TRUE(load.LoadBuddyList()) << c.name;
        // The getters hand the lists over to the caller, so each is taken once and freed at the
        // end of the round.
        std::unique_ptr<ArrayListBean> headers(load.GetGroupResult()), rows(load.GetBuddyResult());
        EXPECT_EQ(Headers(headers.get()), c.headers) << c.name;
        EXPECT_EQ(Names(rows.get()), c.rows) << c.name;
        EXPECT_EQ(headers->arrayType == 0 || headers->arrayType == LIST_KIND_GROUP_LIST_INFO, true);
        EXPECT_EQ(rows->arrayType == 0 || rows->arrayType == LIST_KIND_BUDDY_LIST_INFO, true);
    }
}

TEST_F(LoaderTest, StatementsCarryParsedNumbersAndBindTheSearch) {
    Seed();
    // The stray blank and the ";" show that the member text is parsed and joined anew: with
    // numbers 2 and 1, "2 ;1" becomes "not in (2,1)".
    int room = db_.StartGroupChat(String((std::to_string(bob_) + " ;" + std::to_string(anna_)).c_str()));
    DbLoadBuddyList invite(&db_, 0);
    invite.SetTypeForInvite(room);
    std::string in = "not in (" + std::to_string(bob_) + "," + std::to_string(anna_) + ")";
    EXPECT_NE(invite.GetBuddySql().ToUtf8().find(in), std::string::npos) << invite.GetBuddySql().ToUtf8();
    EXPECT_NE(invite.GetGroupSql().ToUtf8().find(in), std::string::npos);
    // The quote never reaches the statement, which has only a "?"; the text travels apart as the
    // bound pattern.
    invite.SetModeForSearch("x'y");
    EXPECT_NE(invite.GetBuddySql().ToUtf8().find("AND b.name like ? "), std::string::npos);
    EXPECT_EQ(invite.GetWildSearch(), String("%x'y%"));
    // Each of the three special characters gets a backslash, while the outer "%" stay wildcards.
    invite.SetModeForSearch("5%_\\");
    EXPECT_EQ(invite.GetWildSearch().ToUtf8(), "%5\\%\\_\\\\%");   // escaped for LIKE ... ESCAPE '\'

    // A member text that is not decimal numbers gives no statement and a failed load.
    Run("UPDATE CHAT_SESSION SET participants = '1) OR 1=1 --' WHERE chatNO = " + std::to_string(room));
    DbLoadBuddyList bad(&db_, 0);
    bad.SetTypeForInvite(room);
    EXPECT_EQ(bad.GetBuddySql(), String(""));
    EXPECT_FALSE(bad.LoadBuddyList());
    // After a failed load both results are null, unlike the empty lists of a load that found
    // nothing.
    EXPECT_EQ(bad.GetGroupResult(), nullptr);
    EXPECT_EQ(bad.GetBuddyResult(), nullptr);
    EXPECT_FALSE(bad.LoadBuddyList2());

    // Without a manager the load fails and leaves the reason in GetLastResult.
    DbLoadBuddyList none(nullptr, LIST_BY_NAME);
    EXPECT_FALSE(none.LoadBuddyList());
    EXPECT_EQ(GetLastResult(), DB_GENERIC_FAILURE);
}

TEST_F(LoaderTest, NoFriendsAndARoomOfAllFriendsLoadEmpty) {
    // With no friends stored the load succeeds and both lists exist, which is why they can be
    // counted without a null check.
    DbLoadBuddyList empty(&db_, LIST_BY_NAME);
    ASSERT_TRUE(empty.LoadBuddyList());
    std::unique_ptr<ArrayListBean> h(empty.GetGroupResult()), r(empty.GetBuddyResult());
    EXPECT_EQ(h->GetCount() + r->GetCount(), 0);

    Seed();
    std::string all;
    // All six friends join the room, so the exclusion leaves nobody; the stranger zed is not in
    // the room and must still not appear.
    for (const char* id : {"anna", "bob", "bert", "kang", "kim", "ha"}) {
        all += (all.empty() ? "" : ",") + std::to_string(db_.GetBuddyNO(id));
    }
    DbLoadBuddyList invite(&db_, 0);
    invite.SetTypeForInvite(db_.StartGroupChat(String(all.c_str())));
    ASSERT_TRUE(invite.LoadBuddyList());
    std::unique_ptr<ArrayListBean> h2(invite.GetGroupResult()), r2(invite.GetBuddyResult());
    EXPECT_EQ(h2->GetCount() + r2->GetCount(), 0);
}

TEST_F(LoaderTest, GroupedViewWithGroupLines) {
    Seed();
    DbLoadBuddyList load(&db_, LIST_BY_NAME);
    load.SetFlagBirthday();
    load.SetFlagGroupIndex();
    ASSERT_TRUE(load.LoadBuddyList2());
    std::unique_ptr<ArrayListBean> headers(load.GetGroupResult());
    std::unique_ptr<Qel::Base::Collection::ArrayList> lines(load.GetBuddyViewResult());
    // "Groups:2" counts the two group lines, so the headers add up to 11, the number of lines.
    // Neither the not-assigned group nor an empty group gets a line.
    EXPECT_EQ(Headers(headers.get()), "Birthday:1|Favorites:2|Groups:2|a:1|b:1|B:1|\u1100:2|\u1112:1");
    EXPECT_EQ(Names(lines.get()), "Bob|anna|Bob|[Family:anna,Bob]|[Friends:anna]|anna|bert|Bob|강민|김철수|하나");
    // Index 3 follows one birthday row and two favourite rows, which makes it the first group
    // line.
    auto* family = dynamic_cast<BuddyViewListInfoBean*>(lines->GetAt(3));
    ASSERT_TRUE(family->isGroupIndex);
    EXPECT_EQ(family->groupIndexInfo->count, 2);
    EXPECT_EQ(family->buddyInfo, nullptr);

    // A search has no special sections and takes the headers of the statement.
    DbLoadBuddyList search(&db_, LIST_BY_NAME);
    search.SetModeForSearch("b");
    // Asked for on purpose of the comparison: the expected lines hold no group line although the
    // flag is set.
    search.SetFlagGroupIndex();
    ASSERT_TRUE(search.LoadBuddyList2());
    std::unique_ptr<ArrayListBean> h(search.GetGroupResult());
    std::unique_ptr<Qel::Base::Collection::ArrayList> l(search.GetBuddyViewResult());
    EXPECT_EQ(Headers(h.get()), "A:1|B:2|강:1|김:1|하:1");
    EXPECT_EQ(Names(l.get()), "bert|Bob");

    // The group view takes no search; its headers are the groups.
    DbLoadBuddyList groups(&db_, LIST_BY_GROUP);
    groups.SetModeForSearch("b");
    ASSERT_TRUE(groups.LoadBuddyList2());
    std::unique_ptr<ArrayListBean> gh(groups.GetGroupResult());
    std::unique_ptr<Qel::Base::Collection::ArrayList> gl(groups.GetBuddyViewResult());
    // No Birthday header here, as SetFlagBirthday was not called; the favourites come without a
    // flag.
    EXPECT_EQ(Headers(gh.get()), "Favorites:2|Family:2|Friends:1|Not assigned:4");
    EXPECT_EQ(Names(gl.get()), "anna|Bob|anna|Bob|anna|bert|강민|김철수|하나");
}

TEST_F(LoaderTest, InitialIndexRunsAndNamelessRows) {
    struct Case {
        std::vector<const char*> names;
        std::string index;
    } cases[] = {
        {{"anna", "bert", "Bob", "김철수", "강민", "하나"}, "a:1|b:1|B:1|\u1100:2|\u1112:1"},
        {{"까치", "김", "나무"}, "\u1100:2|\u1102:1"},
        {{"", "", "anna", "", "Bob", ""}, "a:3|B:2"},
        {{"", ""}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        ArrayListBean rows;
        for (const char* name : c.names) {
            auto* row = new BuddyListInfoBean();
            row->name = String::FromUtf8(name);
            rows.Add(row);
        }
        // Declared after rows and so destroyed before them.
        BuddySections sections;
        ASSERT_TRUE(sections.Split(rows, true));
        std::string text;
        for (auto& entry : sections.InitialIndex()) {
            text += (text.empty() ? "" : "|") + entry.first.ToUtf8() + ":" + std::to_string(entry.second);
        }
        EXPECT_EQ(text, c.index);
    }
}

}  // namespace
