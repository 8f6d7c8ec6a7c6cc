// The content store: schema, saves with ids, types and group folders,
// counts per category, read marks, deletion in batches, id selection and
// the age texts.

#include "app/tests/PelagoTestSupport.h"

#include <sys/stat.h>

#include "Qel/Io/DbEnumerator.h"
#include "content/PelagoContentManager.h"
#include "qeltest/FullStorage.h"

using Qel::Base::String;

// Checks the content manager from two sides: through its calls and cached totals while the
// application runs, and through the sqlite3 tool on the database file. WithStore launches the
// application once per call, so whatever one call hands to the next has to pass through the files
// under Home or the registry. Sql works beside the application, which lets a test plant rows
// between two launches or read what was really written. In numcontents and sumheights, index 0 is
// the total and the other indexes are the type ids.
class PelagoContentStoreTest : public PelagoTest {
protected:
    // Runs the body with a content manager of the running application.
    void WithStore(const std::function<void(PelagoContentManager&, FormMain&)>& body)
    {
        // Written before the launch below. The texts for exactly one unit are fixed, the plural
        // ones take their number through %d.
        WriteFile("Res/strings.ini",
                  "IDS_ALM_BODY_1_MIN=1 minute\nIDS_ALM_BODY_PD_MIN=%d minutes\nIDS_COM_BODY_1_HOUR=1 hour\n"
                  "IDS_MA_BODY_PD_HOURS=%d hours\nIDS_LBS_BODY_1_DAY=1 day\nIDS_LBS_BODY_PD_DAYS=%d days\n");
        // An ASSERT inside the lambda leaves only the lambda: without a manager the body is
        // skipped, while the outer ASSERT_EQ still judges the launch itself.
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain& form) {
            // The application created the one manager at start.
            ASSERT_NE(PelagoContentManager::GetInstance(), nullptr);
            EXPECT_FALSE(PelagoContentManager::Create());
            body(*PelagoContentManager::GetInstance(), form);
        }), E_SUCCESS);
    }
    std::string Sql(const std::string& query)
    {
        // The query stands in double quotes within a shell command, so its string literals need
        // single quotes, and a dollar sign or backtick would be read by the shell. sqlite3 prints
        // one row per line with the columns joined by "|", the form of the expected texts.
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_cnts.db3") + "' \"" + query + "\"");
    }
};

TEST_F(PelagoContentStoreTest, EmptyStore)
{
    WithStore([&](PelagoContentManager& store, FormMain&) {
        EXPECT_EQ(store.numcontents[0], 0);
        EXPECT_EQ(store.GetUnreadCounts(), 0);
        // An unknown id gives a null enumerator, so a caller has to test the pointer before
        // reading columns.
        EXPECT_EQ(store.FetchContentData(String(L"x")), nullptr);
        EXPECT_FALSE(store.IsContentExistInContentDB(String(L"x")));
    });
    // Read after a run that saved nothing: the tables and both indexes must exist from the first
    // launch on.
    std::string schema = Sql(".schema");
    for (const char* part : {"CREATE TABLE categories", "CREATE TABLE contents", "cntsidx_ts", "cntsidx_tpts",
                             "CREATE TABLE rawcontents"})
        EXPECT_NE(schema.find(part), std::string::npos) << part;
}

TEST_F(PelagoContentStoreTest, SaveCountsAndReads)
{
    WithStore([&](PelagoContentManager& store, FormMain& form) {
        form.SwitchForm(2, nullptr, -1, -1);
        String id;
        // The empty id asks the store to make one and return it through the reference. The quote
        // in T'1 would break an SQL statement that took the title unescaped.
        EXPECT_EQ(store.SaveContent(id, String(L"I"), String(L"http://p"), String(L"http://c"), String(L"T'1"),
                                    String(L"Ann"), String(L"d")), E_SUCCESS);
        // A fresh id is an upper-case version 4 UUID.
        std::string uuid = id.ToUtf8();
        // Asserted first, because the lines below read single characters: index 14 is the version
        // digit, index 19 the variant digit.
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        EXPECT_EQ(uuid[14], '4');
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos);
        EXPECT_TRUE(FormGot(form, 9982));
        String same(L"  fixed-id ");
        EXPECT_EQ(store.SaveContent(same, String(L"U"), String(), String(), String(L"old"), String(), String()), E_SUCCESS);
        EXPECT_EQ(same, String(L"fixed-id"));
        // Saving an existing id replaces its row: the title becomes "new", and the counts below
        // still see one content of type U.
        EXPECT_EQ(store.SaveContent(same, String(L"U"), String(), String(), String(L"new"), String(), String()), E_SUCCESS);
        String bad(L"b");
        EXPECT_EQ(store.SaveContent(bad, String(L"Q"), String(), String(), String(), String(), String()), E_FAILURE);
        EXPECT_FALSE(store.IsContentExistInContentDB(String(L"b")));
        EXPECT_EQ(store.numcontents[0], 2);
        EXPECT_EQ(store.numcontents[1], 1);
        EXPECT_EQ(store.numcontents[2], 1);
        EXPECT_EQ(store.sumheights[0], 143 + 325);
        String title;
        store.GetContentsTitle(String(L"fixed-id"), title);
        EXPECT_EQ(title, String(L"new"));
        EXPECT_EQ(store.GetUnreadCounts(), 2);
        // A blank id and an unknown one change nothing. The third call is trimmed to "fixed-id"
        // and takes the unread count from 2 to 1.
        store.SetReadContent(String(L"  "));
        store.SetReadContent(String(L"missing"));
        EXPECT_EQ(store.GetUnreadCounts(), 2);
        store.SetReadContent(String(L" fixed-id"));
        EXPECT_EQ(store.GetUnreadCounts(), 1);
        std::unique_ptr<Qel::Io::DbEnumerator> row(store.FetchContentData(String(L"fixed-id")));
        ASSERT_NE(row, nullptr);
        String filepath;
        // Columns are read by position, so a change to the column order of the query behind
        // FetchContentData moves the folder away from 8.
        row->GetStringAt(8, filepath);
        EXPECT_EQ(filepath, String(L"/Home/C/000000"));
    });
    // Each of the six types has its row even with no content, and the totals on disk agree with
    // the cached ones above.
    EXPECT_EQ(Sql("SELECT typeid, numcontents, sumheights FROM categories ORDER BY typeid"),
              "1|1|143\n2|1|325\n3|0|0\n4|0|0\n5|0|0\n6|0|0");
    EXPECT_NE(Registry().find("CONTENTSEED=3"), std::string::npos) << Registry();
}

TEST_F(PelagoContentStoreTest, GroupFoldersFollowTheSeed)
{
    // Seed 127 is the last one of folder 000000: a still lands there, and b, saved with the next
    // seed, opens 000001.
    SetRegistry("[Integer]\nCONTENTSEED=127\n");
    WithStore([&](PelagoContentManager& store, FormMain&) {
        for (const wchar_t* id : {L"a", L"b"}) {
            String cid(id);
            ASSERT_EQ(store.SaveContent(cid, String(L"T"), String(), String(), String(), String(), String()), E_SUCCESS);
        }
    });
    EXPECT_EQ(Sql("SELECT cntid, filepath FROM contents ORDER BY cntid"), "a|/Home/C/000000\nb|/Home/C/000001");
}

TEST_F(PelagoContentStoreTest, OtherTypesAreCountedNowhere)
{
    WithStore([&](PelagoContentManager& store, FormMain&) {
        String id(L"one");
        store.SaveContent(id, String(L"P"), String(), String(), String(), String(), String());
    });
    // Planted while no application runs. Types 0 and 7 lie just outside the range 1 to 6 that has
    // categories.
    Sql("INSERT INTO contents (cntid,typeid,timestamp,listheight,viewcnt,sender) VALUES ('z0',0,1,5,0,''),('z7',7,1,5,0,'')");
    WithStore([&](PelagoContentManager& store, FormMain&) {
        // Three rows are stored but only the P content, type 6, counts. With the planted rows the
        // totals would be 3 and 189.
        EXPECT_EQ(store.numcontents[0], 1);
        EXPECT_EQ(store.numcontents[6], 1);
        EXPECT_EQ(store.sumheights[0], 179);
    });
}

TEST_F(PelagoContentStoreTest, DeleteInBatchesAndSelectIds)
{
    // 250 rows, odd ones URLs, even ones texts, written from outside.
    WithStore([&](PelagoContentManager&, FormMain&) {});
    // The empty launch above has created the table. The recursion counts i from 0 to 249 and names
    // the rows id000 to id249, 125 of each type.
    Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<249) "
        "INSERT INTO contents (cntid,typeid,timestamp,listheight,viewcnt,sender) "
        "SELECT printf('id%03d',i), CASE i%2 WHEN 1 THEN 1 ELSE 3 END, 1, 10, 0, '' FROM n");
    WithStore([&](PelagoContentManager& store, FormMain&) {
        std::vector<String> ids;
        for (int i = 0; i < 250; ++i) {
            String id;
            id.Format(16, L"id%03d", i);
            ids.push_back(id);
        }
        EXPECT_EQ(store.numcontents[0], 250);
        // Quote and SQL words must be stored, found and deleted as plain data; taken as part of a
        // statement they would cost the table the later checks need.
        String keep(L"id'; DROP TABLE contents; --");
        store.SaveContent(keep, String(L"U"), String(), String(), String(), String(), String());
        std::vector<String> selected = {String(L"id001"), String(L"zz")};
        store.currentCategory = 1;
        // The selection is merged with the current category: id001 is both selected before and
        // found there, yet appears once.
        store.SelectAllIDs(selected);
        EXPECT_EQ(selected.size(), 127u);   // 125 URLs, the odd id, and "zz" kept
        EXPECT_EQ(selected.back(), String(L"zz"));
        EXPECT_TRUE(std::is_sorted(selected.begin(), selected.end(),
                                   [](const String& a, const String& b) { return String(a).CompareTo(b) < 0; }));
        // The list does not name the odd id, so of 251 contents exactly that one remains.
        store.DeleteItems(ids);
        EXPECT_EQ(store.numcontents[0], 1);
        EXPECT_TRUE(store.IsContentExistInContentDB(keep));
        store.DeleteItem(keep, true);
        EXPECT_EQ(store.numcontents[0], 0);
    });
}

// A delete the disk refuses (a file-size limit of 0, a really full disk:
// no journal can be written) changes nothing: the contents and their
// picture files stay, and the delete is reported as failed; with room both
// deletes go through.
class PelagoContentStoreFullTest : public PelagoContentStoreTest,
                                   public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(PelagoContentStoreFullTest, ARefusedDeleteKeepsTheContentsAndTheirPictures)
{
    WithStore([&](PelagoContentManager& store, FormMain&) {
        std::vector<String> ids;
        for (const wchar_t* title : {L"one", L"two", L"three"}) {
            String id;
            ASSERT_EQ(store.SaveContent(id, String(L"I"), String(), String(L"http://p.example/i.jpg"), String(title),
                                        String(L"ann"), String()),
                      E_SUCCESS);
            ids.push_back(id);
        }
        // Counts the files whose names begin with the id. grep exits with 1 when it finds none, so
        // "|| true" keeps the command successful while "0" is still printed.
        auto pictures = [&](const String& id) {
            return qeltest::RunShell("ls '" + HostPath("Home/C/000000") + "' | grep -c '^" + id.ToUtf8() + "' || true");
        };
        for (const String& id : ids) {
            WriteFile("Home/C/000000/" + id.ToUtf8() + ".thumb", "thumb");
            WriteFile("Home/C/000000/" + id.ToUtf8() + ".jpg", "large");
        }
        {
            // The inner scope limits the shortage: the storage object ends with it, and the
            // deletes further down have room again.
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            storage.Fill();
            EXPECT_FALSE(store.DeleteItem(ids[0], true));
            EXPECT_FALSE(store.DeleteItems({ids[1], ids[2]}));
        }
        EXPECT_EQ(Sql("SELECT count(*) FROM contents"), "3");
        EXPECT_EQ(store.numcontents[0], 3);
        // Two files per content, the thumb and the jpg. Removing them before the database change
        // holds would leave contents without pictures.
        for (const String& id : ids) EXPECT_EQ(pictures(id), "2") << id.ToUtf8();
        EXPECT_TRUE(store.DeleteItem(ids[0], true));
        EXPECT_TRUE(store.DeleteItems({ids[1], ids[2]}));
        EXPECT_EQ(Sql("SELECT count(*) FROM contents"), "0");
        EXPECT_EQ(store.numcontents[0], 0);
        for (const String& id : ids) EXPECT_EQ(pictures(id), "0") << id.ToUtf8();
    });
}

QELTEST_ON_EACH_FULL_STORAGE(PelagoContentStoreFullTest);

TEST_F(PelagoContentStoreTest, AgeTexts)
{
    WithStore([&](PelagoContentManager& store, FormMain&) {
        const int now = store.GetNow();
        struct Case { int age; const char* text; };
        // The ages sit on both sides of each change. Division cuts down: 3599 / 60 gives 59, 86399
        // / 3600 gives 23. A moment 50 seconds ahead gets the smallest text.
        const Case cases[] = {{119, "1 minute"}, {120, "2 minutes"}, {3599, "59 minutes"}, {3600, "1 hour"},
                              {7199, "1 hour"}, {7200, "2 hours"}, {86399, "23 hours"}, {86400, "1 day"},
                              {172799, "1 day"}, {172800, "2 days"}, {-50, "1 minute"}};
        for (const Case& c : cases) {
            String text;
            store.FormatTimeSpan(now - c.age, text);
            EXPECT_EQ(text.ToUtf8(), c.text) << c.age;
        }
        String text(L"x");
        // A negative moment has no age; the "x" shows that old text is cleared.
        store.FormatTimeSpan(-1, text);
        EXPECT_TRUE(text.IsEmpty());
    });
}

TEST_F(PelagoContentStoreTest, DateTextInTheLocalZone)
{
    Qel::Host::DeviceProfile::Set("settings.TimeZone", "America/New_York");
    WithStore([&](PelagoContentManager& store, FormMain&) {
        String text;
        // Times count seconds from 2010-01-01 in UTC. New York is five hours behind in winter, so
        // 0 is 19:00 on the evening before.
        store.FormatTimeDate(0, text);
        EXPECT_EQ(text, String(L"2009-12-31"));
        store.FormatTimeDate(-100, text);
        EXPECT_EQ(text, String(L"2009-12-31"));
        // 31 days reach February 1 in UTC and the five hours make up the offset: midnight in New
        // York, the first second of that date.
        store.FormatTimeDate(86400 * 31 + 5 * 3600, text);
        EXPECT_EQ(text, String(L"2010-02-01"));
    });
}

TEST_F(PelagoContentStoreTest, FreeSpaceRemovesGroupFolders)
{
    WriteFile("Home/C/000000/a.jpg", "x");
    WriteFile("Home/C/000001/b.jpg", "y");
    WriteFile("Home/C/notes.txt", "kept");
    // Lies between the two requests below: more than 1048576, less than 4194304.
    Qel::Host::DeviceProfile::Set("storage.internal_free", "2000000");
    WithStore([&](PelagoContentManager& store, FormMain&) {
        // Enough room: nothing goes.
        EXPECT_TRUE(store.ValidateFreeSpace(1048576));
        struct stat st;
        EXPECT_EQ(stat(HostPath("Home/C/000000").c_str(), &st), 0);
        // Not enough even without any group: every group goes, nothing else.
        EXPECT_FALSE(store.ValidateFreeSpace(4194304));
        EXPECT_NE(stat(HostPath("Home/C/000000").c_str(), &st), 0);
        EXPECT_NE(stat(HostPath("Home/C/000001").c_str(), &st), 0);
        EXPECT_EQ(stat(HostPath("Home/C/notes.txt").c_str(), &st), 0);
    });
}
