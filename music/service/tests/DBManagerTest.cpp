/*
 * Checks the SQLite table of downloaded tracks behind DBManager, and the queue that holds download
 * jobs in memory. The table tests write through DBManager and partly read back with the sqlite3
 * command line tool, which sees what has reached the database file. DBManager is a single shared
 * object, usable between Create and Destroy. The queue test needs neither the database nor the
 * fixture.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "download/DBManager.h"
#include "download/TrackDownloadQueue.h"
#include "qeltest/QelTest.h"

using Qel::Base::DateTime;
using Qel::Base::String;

namespace {

class DBManagerTest : public qeltest::HostRootTest {
protected:
    // The host root has to exist before Create, since the database file lies under it. TearDown
    // undoes the two in reverse order.
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(DBManager::Create());
    }
    void TearDown() override {
        DBManager::Destroy();
        HostRootTest::TearDown();
    }
    DBManager& db() { return *DBManager::ms_this; }
    // Expects success even for an id that is already in the table: such a call returns true and
    // changes nothing.
    void Row(const std::string& id, const char* artist, int size, int status) {
        DateTime when;
        when.SetValue(2010, 5, 1);
        EXPECT_TRUE(db().InsertFileInfoToDB(String(id.c_str()), artist, "Album", String(("T" + id).c_str()),
                                            String(("/Media/Sounds/" + id + ".TMP").c_str()), size, when, status));
    }
    // The query stands in double quotes on a shell command line, so text values inside it need
    // single quotes.
    std::string Sql(const std::string& query) {
        return qeltest::RunShell("sqlite3 " + HostPath("Home/DownFileListDB") + " \"" + query + "\"");
    }
};

// The caller owns the job until a queue accepts it.
TrackDownloadInfo* Job(const char* track, const char* album) {
    auto* job = new TrackDownloadInfo;
    job->m_strTrackID = track;
    job->m_strAlbumID = album;
    return job;
}

}  // namespace

TEST_F(DBManagerTest, RowsCountsAndPages) {
    int count = -1, pages = -1;
    ASSERT_TRUE(db().GetFileTotalCount(count, pages));
    EXPECT_EQ(count, 0);
    // An empty table still counts as one page.
    EXPECT_EQ(pages, 1);
    for (int i = 0; i < 20; ++i) Row("t" + std::to_string(i), i % 2 ? "beta" : "Alpha", 1000 + i, 1);
    Row("t0", "again", 5, 0);   // a second insertion keeps the first row
    EXPECT_EQ(Sql("SELECT artist, file_size, status FROM DownFileList WHERE track_id='t0'"), "Alpha|1000|1");
    ASSERT_TRUE(db().GetFileTotalCount(count, pages));
    EXPECT_EQ(count, 20);
    EXPECT_EQ(pages, 2);

    Qel::Base::Collection::ArrayList ids, artists, sizes;
    ids.Construct();
    artists.Construct();
    sizes.Construct();
    // The 8 rows are the second page of 8. With 10 Alpha rows ahead of 10 beta rows, positions 8
    // to 15 hold 2 Alpha and 6 beta, so the page starts with Alpha and ends with beta.
    ASSERT_TRUE(db().DisplayDataBaseList(1, "Artist", 2, 8, &ids, &artists, nullptr, nullptr, nullptr, &sizes,
                                         nullptr, nullptr));
    EXPECT_EQ(ids.GetCount(), 8);
    EXPECT_EQ(*static_cast<String*>(artists.GetAt(0)), String("Alpha"));
    EXPECT_EQ(*static_cast<String*>(artists.GetAt(7)), String("beta")) << "sorted without regard to case";
    EXPECT_FALSE(db().DisplayDataBaseList(1, "artist", 1, 8, &ids, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
    // The list held 8 ids, so a refused call still empties it.
    EXPECT_EQ(ids.GetCount(), 0);

    int value = -1;
    EXPECT_FALSE(db().GetFileSizeFromDB("unknown", value));
    EXPECT_EQ(value, -1);
    // An update that matches no row counts as success.
    EXPECT_TRUE(db().UpdateDB_DownloadComplete("unknown", "/x"));
    EXPECT_TRUE(db().GetFileStatusFromDB("t3", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(db().DeleteFileItemFromDB("t3"));
    EXPECT_FALSE(db().GetFileStatusFromDB("t3", value));
    Qel::Base::Collection::ArrayList paths;
    paths.Construct();
    EXPECT_TRUE(db().DisplayTotalDataBaseList(1, &ids, &paths));
    EXPECT_EQ(paths.GetCount(), 19);
    ids.RemoveAll(true);
    artists.RemoveAll(true);
    sizes.RemoveAll(true);
    paths.RemoveAll(true);
}

// A writer killed at any moment leaves the table readable with whole rows.
TEST_F(DBManagerTest, TableSurvivesAKilledWriter) {
    for (int round = 0; round < 5; ++round) {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process.
        DBManager::Destroy();
        pid_t child = fork();
        if (child == 0) {
            DBManager::Create();
            // Never ends by itself, so the child cannot return into the test runner; only the kill
            // stops it.
            for (int i = 0;; ++i) {
                std::string id = "r" + std::to_string(round) + "-" + std::to_string(i);
                DBManager::ms_this->InsertFileInfoToDB(String(id.c_str()), "a", "b", "c", "/p", i, DateTime(), 0);
                DBManager::ms_this->UpdateDB_DownloadComplete(String(id.c_str()), "/q");
            }
        }
        // Waits 20 to 48 milliseconds, a different time in each round, to hit the writer at
        // different points.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        // The child must be gone, and its file locks with it, before the table is opened again.
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(DBManager::Create());
        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM DownFileList WHERE file_path IS NULL OR artist IS NULL"), "0");
    }
}

TEST(TrackDownloadQueueTest, AlbumsJobsAndProgress) {
    TrackDownloadQueue queue;
    ASSERT_TRUE(queue.Enqueue(Job("t1", "a")));
    ASSERT_TRUE(queue.Enqueue(Job("t2", "a")));
    ASSERT_TRUE(queue.Enqueue(Job("t3", "a")));
    std::unique_ptr<TrackDownloadInfo> again(Job("t2", "b"));
    // Track t2 is refused although the album differs, so the track id alone decides. The refused
    // job stays with the caller, which frees it.
    EXPECT_FALSE(queue.Enqueue(again.get()));
    EXPECT_EQ(queue.GetCountWaitingTrack(), 3);

    TrackDownloadInfo* first = queue.Dequeue();
    queue.CompleteRequest(first->m_strTrackID);
    TrackDownloadInfo* running = queue.Dequeue();
    running->SetProgress(50, 100);
    int done = 0, total = 0, percent = 0;
    ASSERT_TRUE(queue.GetAlbumProgressInfo("a", done, total, percent));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(total, 3);
    // One finished track of 3 gives 33, and the half-loaded one adds 16, each rounded down, so the
    // sum is 49 and not 50.
    EXPECT_EQ(percent, 33 + 16);
    EXPECT_TRUE(queue.StopRequest("t3", nullptr));
    ASSERT_TRUE(queue.GetAlbumProgressInfo("a", done, total, percent));
    EXPECT_EQ(total, 2) << "a cancelled track leaves the album's count";
    queue.CompleteRequest("t2");
    EXPECT_FALSE(queue.GetAlbumProgressInfo("a", done, total, percent)) << "an album without jobs goes";
}
