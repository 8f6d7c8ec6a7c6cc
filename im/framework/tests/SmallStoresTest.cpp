// The picture, group and quick-text stores.

#include <memory>

#include "StoreFixture.h"
#include "store/ContactIconModel.h"
#include "store/GroupModel.h"
#include "store/QuickTextModel.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

// Saves two pictures under one contact id, then checks the row in the database and the icon read
// back.
TEST_F(StoreTest, PicturesAreCopiedInAndOut)
{
    OpenStores();
    ContactIconModel& icons = *ContactIconModel::GetInstance();
    EXPECT_EQ(nullptr, icons.GetImage(IMString("ann")));
    for (const char* bytes : {"first-picture", "second"}) {
        std::unique_ptr<ContactIcon> icon(icons.CreateContactIcon());
        IMByteBuffer buffer;
        buffer.Construct(32);
        buffer.SetArray(reinterpret_cast<const byte*>(bytes), 0, static_cast<int>(strlen(bytes)));
        // Flip ends the buffer at the bytes written, which is why a length of 6 and not the
        // capacity of 32 is expected below.
        buffer.Flip();
        // The buffer is destroyed before the icon at the end of each pass, so the icon has to hold
        // its own copy of the bytes.
        icon->SetImageByteBuffer(&buffer);
        icon->SetImageByteBuffer(nullptr);   // changes nothing
        icon->SetContactId(IMString("ann"));
        icon->SetIconValidity(IMString(bytes));
        EXPECT_TRUE(icons.SaveOrUpdate(icon.get()));
    }
    // One row, as the second save replaced the first: 6 is the length of "second", where
    // "first-picture" would give 13.
    EXPECT_EQ("1|6|second", Sql("/Home/yahooicons.db", "SELECT COUNT(*), length(image), iconvalidity FROM icontable1"));
    std::unique_ptr<ContactIcon> back(icons.GetImage(IMString("ann")));
    ASSERT_TRUE(back);
    EXPECT_EQ(6, back->GetImageByteBuffer()->GetLimit());
    EXPECT_EQ("second", std::string(reinterpret_cast<const char*>(back->GetImageByteBuffer()->GetPointer()), 6));
    icons.deleteContactIcon(nullptr);
    icons.deleteContactIcon(back.get());
    EXPECT_EQ("0", Sql("/Home/yahooicons.db", "SELECT COUNT(*) FROM icontable1"));
}

TEST_F(StoreTest, GroupsSortByKeyAndKeepTheirState)
{
    OpenStores();
    GroupModel& groups = *GroupModel::GetInstance();
    // An empty store gives null, not an empty list.
    EXPECT_EQ(nullptr, groups.GetAllSortedGroups());
    for (const char* name : {"Work", "family", "Friends"}) {
        std::unique_ptr<Group> g(groups.CreateGroup());
        // The lowered name serves as the id. Sorting the names as written, byte by byte, would put
        // "Friends" and "Work" before "family".
        String lower(name);
        lower.ToLowerCase();
        g->SetGroupId(IMString(lower));
        g->SetGroupName(IMString(name));
        groups.SaveOrUpdate(g.get());
    }
    std::unique_ptr<ArrayList> sorted(groups.GetAllSortedGroups());
    ASSERT_TRUE(sorted);
    std::string order;
    for (int i = 0; i < sorted->GetCount(); ++i) order += static_cast<Group*>(sorted->GetAt(i))->GetGroupName().ToUtf8() + ",";
    // The names are already copied into order, so the groups can be released here; the unique_ptr
    // frees just the list.
    sorted->RemoveAll(true);
    EXPECT_EQ("family,Friends,Work,", order);

    groups.UpdateGroupStateById(IMString("work"), false);
    groups.UpdateGroupStateById(IMString("absent"), false);   // no row, no open transaction
    std::unique_ptr<Group> renamed(groups.CreateGroup());
    // The id of a stored group, so this save updates its row: still 3 rows, the name now "Job" and
    // the state 0.
    renamed->SetGroupId(IMString("work"));
    renamed->SetGroupName(IMString("Job"));
    renamed->SetIsExpanded(false);
    groups.SaveOrUpdate(renamed.get());
    EXPECT_EQ("3|Job|0", Sql("/Home/yahoogroups.db",
                             "SELECT (SELECT COUNT(*) FROM grouptable1), groupname, isexpanded FROM grouptable1 WHERE groupid='work'"));
    // A stored 2 must read back as not expanded, so the flag is not a plain test for nonzero.
    Sql("/Home/yahoogroups.db", "UPDATE grouptable1 SET isexpanded=2 WHERE groupid='family'");
    std::unique_ptr<Group> family(groups.FindByGroupId(IMString("family")));
    ASSERT_TRUE(family);
    EXPECT_FALSE(family->GetIsExpanded());
    EXPECT_EQ(3, groups.GetNumGroups());

    std::unique_ptr<Qel::Base::Collection::IEnumerator> all(groups.GetAllGroups());
    // A null enumerator skips the loop and leaves 0, which the check for 3 then reports.
    int seen = 0;
    while (all && !IsFailed(all->MoveNext())) ++seen;
    EXPECT_EQ(3, seen);

    // The result is an error flag: true for a null group, false once the row is deleted.
    EXPECT_TRUE(groups.DeleteGroup(nullptr));
    EXPECT_FALSE(groups.DeleteGroup(family.get()));
    EXPECT_EQ(2, groups.GetNumGroups());
    // Without its lock the model refuses the delete and the count stays at 2. The lock must be
    // created again before the model is used further.
    GroupModel::Lock().Drop();
    EXPECT_TRUE(groups.DeleteGroup(renamed.get()));   // an unavailable model reports the error
    GroupModel::Lock().Create();
    EXPECT_EQ(2, groups.GetNumGroups());
}

TEST_F(StoreTest, QuickTextsMatchOnIdAndText)
{
    OpenStores();
    QuickTextModel& texts = *QuickTextModel::GetInstance();
    EXPECT_EQ(nullptr, texts.GetAllTexts());
    String hello("On my way");
    EXPECT_TRUE(texts.AddNewText(hello));
    // Adding the same text again succeeds as well but leaves the single row.
    EXPECT_TRUE(texts.AddNewText(hello));
    EXPECT_EQ("1", Sql("/Home/yahooquicktext.db", "SELECT COUNT(*) FROM QuickTextTable1"));
    // Two texts with one hash ("Aa" and "BB" collide) are both kept.
    String aa("Aa"), bb("BB");
    // An ASSERT, since the checks below mean nothing unless the two hashes are equal.
    ASSERT_EQ(aa.GetHashCode(), bb.GetHashCode());
    EXPECT_TRUE(texts.AddNewText(aa));
    EXPECT_TRUE(texts.AddNewText(bb));
    EXPECT_EQ("3", Sql("/Home/yahooquicktext.db", "SELECT COUNT(*) FROM QuickTextTable1"));
    // Must match the text as well as the id; by the id alone "BB" would go too, and the lookup by
    // the shared hash would find nothing.
    EXPECT_TRUE(texts.DeleteText(aa));
    std::unique_ptr<String> left(texts.GetTextById(bb.GetHashCode()));
    ASSERT_TRUE(left);
    EXPECT_EQ("BB", left->ToUtf8());
    EXPECT_TRUE(texts.FindTextById(hello.GetHashCode()));
    // Goes by the hash alone, which no other row shares here. Of the three texts, "Aa" and this
    // one are now gone, leaving 1.
    EXPECT_TRUE(texts.DeleteTextById(hello.GetHashCode()));
    std::unique_ptr<ArrayList> all(texts.GetAllTexts());
    ASSERT_TRUE(all);
    EXPECT_EQ(1, all->GetCount());
    all->RemoveAll(true);
}
