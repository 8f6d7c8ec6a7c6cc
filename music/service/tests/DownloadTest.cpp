/*
 * Tests downloads on two levels against a local server whose faults can be chosen. DownloadTest
 * sends single requests through the request manager and checks the outcome, the bytes on disk and
 * the requests the server saw. DownloaderTest adds the downloader and its table, and follows
 * bought tracks from the queue to a named file and a row. Work that needs the managers goes
 * through Run, which makes and destroys them around the test body, so just files outlast it.
 * Objects made inside a body must be destroyed there, the downloader before its table.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <random>

#include "DownloadServer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "download/DownloadPaths.h"
#include "download/FileDownloadRequest.h"
#include "download/FileDownloader.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/QelTest.h"
#include "RequestHarness.h"
#include "StorageRoom.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

// Size in bytes of t1; t2 is its first half, 100000 bytes. Room limits, cut points and expected
// row sizes in the tests are chosen against these figures.
constexpr int kTrackSize = 200000;

class DownloadTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // The fixed seed gives the same bytes in each run. Random content makes a part written at
        // the wrong offset show up as a difference, which a repeated pattern could hide.
        std::mt19937 random(7);
        std::string bytes(kTrackSize, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        WriteFile("served/t1.mp3", bytes);
        WriteFile("served/t2.mp3", bytes.substr(0, kTrackSize / 2));
        source_ = bytes;
        server_ = std::make_unique<sonaratest::DownloadServer>(HostPath("served"));
        ASSERT_TRUE(server_->Started());
    }
    void TearDown() override {
        // Puts the time-outs back because a test may have shortened them. The server stops before
        // the root goes, since it serves files from a folder inside it.
        BaseRequest::ResetTimeouts();
        server_.reset();
        Qel::Net::NetConnectionHost::Reset();
        HostRootTest::TearDown();
    }
    // Runs the body on the main loop with the request and data managers.
    void Run(const std::function<void()>& body) {
        // An ASSERT or early return in the body leaves just the body, so both Destroy calls still
        // run. A second Run in the same test starts with new managers and sees the first one
        // through its files alone.
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                      ASSERT_TRUE(RequestManager::Create());
                      RequestManager::ms_this->AllocateRequestQueue(REQUEST_TYPE_FILE_DOWNLOAD, 1);
                      ASSERT_TRUE(DataManager::Create());
                      body();
                      RequestManager::Destroy();
                      DataManager::Destroy();
                  }),
                  E_SUCCESS);
    }
    // One file download of track t1 into Home/t1.TMP from the offset.
    const sonaratest::Outcome& Fetch(int offset, const std::string& path = "/track/t1.mp3") {
        // Clearing first keeps an earlier outcome from ending the wait. The body must have added
        // the recorder as a listener before, and the result should be read before the next Fetch
        // clears it again.
        recorder.Clear();
        EXPECT_TRUE(RequestManager::ms_this->RequestFileDownload(String(server_->Url(path).c_str()),
                                                                 String(u"/Home/t1.TMP"), String(u"t1"), offset));
        EXPECT_TRUE(recorder.WaitOutcome());
        return recorder.Last();
    }
    void Behave(const std::string& mode, const std::string& extra = "") {
        // The extra text goes into the JSON object as it stands, so it has to begin with a comma:
        // "cut" with bytes 50000 becomes path, mode and bytes. The mode stays in force until the
        // next Behave or Calm.
        server_->Behave("{\"path\": \"/track/t1.mp3\", \"mode\": \"" + mode + "\"" + extra + "}");
    }
    void Calm() { server_->Behave("{\"path\": \"/track/t1.mp3\"}"); }

    std::string source_;
    std::unique_ptr<sonaratest::DownloadServer> server_;
    sonaratest::Recorder recorder;
};

}  // namespace

TEST(FileDownloadParsingTest, ErrorCodesAndContentRange) {
    // The parameter name is matched without regard to case but as a whole: ERRORCODE gives 2003,
    // while error=2002 gives nothing. A missing and an empty value look the same.
    struct Code { const char* url; const char* code; } codes[] = {
        {"http://x/e?track=1&errorCode=2002", "2002"}, {"http://x/e?ERRORCODE=2003&a=b", "2003"},
        {"http://x/e?errorcode=", ""}, {"http://x/e", ""}, {"http://x/e?error=2002", ""}};
    for (const Code& c : codes) EXPECT_EQ(FileDownloadRequest::GetErrorCodeFromURL(c.url), String(c.code)) << c.url;
    EXPECT_EQ(FileDownloadRequest::ParseContentRangeStart("bytes 5000-199999/200000"), 5000);
    // A range with a star names no start and gives -1, as an empty header does, so a caller can
    // tell it from a real start at 0.
    EXPECT_EQ(FileDownloadRequest::ParseContentRangeStart("bytes */200000"), -1);
    EXPECT_EQ(FileDownloadRequest::ParseContentRangeStart(""), -1);
}

TEST_F(DownloadTest, ResumeAgainstEachServerMode) {
    // An error of -1 means none is expected, and a fileSize of 0 means the file is not read. With
    // ignore_range one request is enough, as the whole file comes in the answer. With wrong_offset
    // the first answer cannot be joined to the part held, so a second request is made. Code 2002
    // has an error of its own; 2003 falls under the general one.
    struct Case { const char* mode; const char* extra; int offset; const char* outcome; int error; size_t fileSize; int hits; } cases[] = {
        {nullptr, "", 0, "done", -1, kTrackSize, 1},
        {nullptr, "", 5000, "done", -1, kTrackSize, 1},
        {"ignore_range", "", 5000, "done", -1, kTrackSize, 1},
        {"wrong_offset", "", 5000, "done", -1, kTrackSize, 2},
        {"no_length", "", 0, "done", -1, kTrackSize, 1},
        {"cut", ", \"bytes\": 50000", 0, "error", REQUEST_ERROR_ABORTED, 50000, 1},
        {"error_redirect", ", \"code\": 2002", 0, "error", REQUEST_ERROR_NO_DOWNLOADS_LEFT, 0, 1},
        {"error_redirect", ", \"code\": 2003", 0, "error", REQUEST_ERROR_GENERAL, 0, 1},
    };
    Run([&] {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, recorder);
        int hits = 0;
        for (const Case& c : cases) {
            std::string label = std::string(c.mode ? c.mode : "plain") + " from " + std::to_string(c.offset);
            std::remove(HostPath("Home/t1.TMP").c_str());
            // The part on disk must be the true first bytes of the track, since a resumed download
            // keeps them and the result is compared with the whole source.
            if (c.offset) WriteFile("Home/t1.TMP", source_.substr(0, c.offset));
            if (c.mode) Behave(c.mode, c.extra);
            const auto& r = Fetch(c.offset);
            EXPECT_EQ(r.what, c.outcome) << label;
            EXPECT_EQ(r.error, c.error) << label;
            std::string file = c.fileSize ? ReadFile("Home/t1.TMP") : "";
            EXPECT_EQ(file.size(), c.fileSize) << label;
            if (c.fileSize == kTrackSize) EXPECT_TRUE(file == source_) << label;
            if (c.fileSize == kTrackSize && c.offset == 0 && !c.mode) EXPECT_EQ(r.data.size, kTrackSize);
            std::string all = server_->Requests();
            int now = 0;
            // The server lists its requests since it started, so a case is judged by the increase:
            // three cases with one request each bring the count to 3, and wrong_offset takes it to
            // 5, a rise of 2.
            for (size_t at = all.find("/track/t1.mp3"); at != std::string::npos; at = all.find("/track/t1.mp3", at + 1)) ++now;
            EXPECT_EQ(now - hits, c.hits) << label;
            hits = now;
            // Ends the mode, so that the next case or the plain fetch after the loop meets an
            // ordinary server.
            Calm();
        }
        // The resumed bytes agree with an outside client's ranged fetch.
        WriteFile("Home/t1.TMP", source_.substr(0, 5000));
        // Just 195000 bytes travel here, yet the reported size is 200000.
        EXPECT_EQ(Fetch(5000).data.size, kTrackSize) << "the total counts the part already there";
        // tail counts bytes from 1 and curl from 0, so +5001 and 5000- begin at the same byte. cmp
        // prints nothing when the two agree, and echo then gives the one word expected.
        EXPECT_EQ(qeltest::RunShell("curl -s -r 5000- " + server_->Url("/track/t1.mp3") + " -o " + HostPath("ranged") +
                                    " && tail -c +5001 " + HostPath("Home/t1.TMP") + " | cmp - " + HostPath("ranged") +
                                    " && echo same"),
                  "same");
    });
    std::string all = server_->Requests();
    EXPECT_NE(all.find("\"range\": \"bytes=5000-\""), std::string::npos);
    EXPECT_NE(all.find("\"agent\": \"Mozilla/5.0"), std::string::npos);
}

// A download through the fault proxy, failed each way the link can fail:
// it ends failed with what came kept (no part of a refused, reset or
// 5xx-answered one), and the next download goes on from those bytes,
// through the proxy, to the whole file.
TEST_F(DownloadTest, ADownloadThroughTheFaultProxyGoesOnFromWhatCame) {
    struct Case { const char* mode; bool partial; } cases[] = {
        {"refuse", false}, {"reset", false}, {"status 503", false}, {"cut 60000", true}};
    Run([&] {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, recorder);
        qeltest::FaultProxy proxy(server_->Port(), qeltest::FaultProxyOptions{.http = true});
        ASSERT_TRUE(proxy.Started());
        const std::string through = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/track/t1.mp3";
        // Does what Fetch does but through the proxy's port, so the repeat download takes the same
        // way as the failed one.
        auto fetch = [&](int offset) -> const sonaratest::Outcome& {
            recorder.Clear();
            EXPECT_TRUE(RequestManager::ms_this->RequestFileDownload(String(through.c_str()), String(u"/Home/t1.TMP"),
                                                                     String(u"t1"), offset));
            EXPECT_TRUE(recorder.WaitOutcome());
            return recorder.Last();
        };
        for (const Case& c : cases) {
            std::remove(HostPath("Home/t1.TMP").c_str());
            // Arms one fault, which the first fetch uses up; the second one then passes through
            // the proxy unharmed.
            ASSERT_TRUE(proxy.Next(1, c.mode)) << c.mode;
            EXPECT_EQ(fetch(0).what, "error") << c.mode;
            const std::string held = ReadFile("Home/t1.TMP");
            if (c.partial) {
                // Asks for some but not all of the file, not for an exact size. What matters is
                // that the bytes held are a true beginning of the source, which the comparison
                // below checks.
                EXPECT_GT(held.size(), 0u) << c.mode;
                EXPECT_LT(held.size(), static_cast<size_t>(kTrackSize)) << c.mode;
            } else {
                EXPECT_EQ(held.size(), 0u) << c.mode;
            }
            EXPECT_TRUE(held == source_.substr(0, held.size())) << c.mode;
            // Resumes from the size on disk. After a fault that left nothing this is offset 0, an
            // ordinary new download.
            EXPECT_EQ(fetch(static_cast<int>(held.size())).what, "done") << c.mode;
            EXPECT_TRUE(ReadFile("Home/t1.TMP") == source_) << c.mode;
        }
    });
    EXPECT_NE(server_->Requests().find("\"range\": \"bytes="), std::string::npos) << "the cut one went on";
}

// A download waits its attempt time-out only while nothing arrives: one that
// keeps coming runs past it, one that stalls is sent again from what the
// file holds and then fails with error 6 (short bounds here).
TEST_F(DownloadTest, AStalledDownloadEndsAFlowingOneGoesOn) {
    // Set before the first request so that both downloads run under the short bounds; TearDown
    // restores them.
    BaseRequest::SetTimeouts(300, 300);
    Run([&] {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, recorder);
        // The transfer as a whole takes longer than the bound, but its pieces keep arriving, so it
        // must not be cut off.
        Behave("slow", ", \"bytes\": 10000");   // about a second in all
        EXPECT_EQ(Fetch(0).what, "done");
        EXPECT_TRUE(ReadFile("Home/t1.TMP") == source_);
        std::remove(HostPath("Home/t1.TMP").c_str());
        Behave("stall", ", \"bytes\": 50000, \"seconds\": 60");
        const auto& r = Fetch(0);
        EXPECT_EQ(r.what, "error");
        EXPECT_EQ(r.error, REQUEST_ERROR_ABORTED);
        std::string file = ReadFile("Home/t1.TMP");
        // Each attempt gets 50000 bytes before the stall: 0 to 50000, then up to 100000, then up
        // to 150000. More attempts, or one that began again at 0, would give another size.
        EXPECT_EQ(file.size(), 150000u) << "three attempts, each resumed where the file ended";
        EXPECT_TRUE(file == source_.substr(0, 150000));
    });
}

class DownloadFullStorageTest : public DownloadTest,
                                public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// Room for less than the file (a file-size limit, a really full disk): the
// download ends with error 4 and leaves no file; with room it comes whole.
TEST_P(DownloadFullStorageTest, FullStorageRemovesTheFileAndReports4) {
    Run([&] {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, recorder);
        {
            // Room for 60000 bytes of a 200000-byte track, so writing starts and then fails. The
            // block ends before the next Fetch, which needs the room back.
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), 60000);
            const auto& r = Fetch(0);
            EXPECT_EQ(r.error, REQUEST_ERROR_STORAGE_FULL);
        }
        // Asks the shell whether the file exists, because reading it could not tell an empty file
        // from none.
        EXPECT_FALSE(qeltest::RunShell("test -e " + HostPath("Home/t1.TMP") + " && echo there") == "there");
        EXPECT_EQ(Fetch(0).what, "done");
        EXPECT_TRUE(ReadFile("Home/t1.TMP") == source_);
    });
}

QELTEST_ON_EACH_FULL_STORAGE(DownloadFullStorageTest);

namespace {

// Keeps the track ID, which arrives in key2, and the error code of each ended download. It is
// handed over by reference, so it has to outlive the downloader; the tests declare it first and
// destroy the downloader within the same body.
struct DownloadEvents : IFileDownloaderEventListener {
    std::vector<std::string> done;
    std::vector<int> aborted;
    void OnFileHeaderReceived(RequestData*) override {}
    void OnFileProgress(long, long, const String&) override {}
    void OnFileDownloadCompleted(RequestData* d) override { done.push_back(d->key2.ToUtf8()); }
    void OnFileAborted(RequestError e, RequestData*) override { aborted.push_back(e); }
};

}  // namespace

class DownloaderTest : public DownloadTest {
protected:
    // Catalogue records and a purchased track for each served file.
    PurchasedTrackInfo* Buy(const char* id, const char* title) {
        DataManager& d = *DataManager::ms_this;
        // The album is shared by the tracks, so it is made on the first call alone. Its title and
        // the artist's name hold characters and spaces that must be cleaned before they can name
        // folders.
        if (!d.GetAlbum("7001")) {
            auto* album = new Album;
            album->m_strID = "7001";
            album->m_strTitle = "Northern: Lights?";
            d.AddAlbum(album);
        }
        auto* track = new Track;
        track->m_strID = id;
        track->m_strTitle = title;
        track->m_strArtistName = " The Harbour Band ";
        track->m_strReleaseID = "7001";
        d.AddTrack(track);
        auto* p = new PurchasedTrackInfo;
        p->m_strTrackID = id;
        p->m_strAlbumID = "7001";
        p->m_strDownloadUrl = String(server_->Url(std::string("/track/") + id + ".mp3").c_str());
        p->m_strFileFormat = "MP3";
        p->m_nBitRate = 320;
        p->m_nRemainingDownloads = 3;
        track->m_nDuration = 200;
        d.AddTrackToPurchasedList(p);
        auto* album = new PurchasedAlbumInfo;
        album->m_strAlbumID = "7001";
        // The second track of the album finds it listed already; the refused record still belongs
        // to this method and is deleted.
        if (!d.AddAlbumToPurchasedList(album)) delete album;
        // Works out the status from what is on disk and in the table at this moment. A test that
        // wants a partly downloaded track has to write its file and row before calling Buy.
        p->UpdateStatus();
        return p;
    }
    // Sets the free space the program is told about, without filling anything. With 1000 reported,
    // a track of 200000 bytes does not fit.
    void Storage(const char* phone, const char* card) {
        Qel::Host::DeviceProfile::Set("storage.media_free", phone);
        Qel::Host::DeviceProfile::Set("storage.external_free", card);
    }
    // The downloader and its table, heard by the events, with that much
    // room on the phone and the card.
    void StartDownloader(DownloadEvents& events, const char* phone = "1000000000", const char* card = "1000000000") {
        // The table is made before the downloader, and the tests take them down in the opposite
        // order. A failed ASSERT leaves just this method, which is why callers check
        // HasFatalFailure before going on.
        ASSERT_TRUE(DBManager::Create());
        ASSERT_TRUE(FileDownloader::Create());
        FileDownloader::ms_this->AddFileDownloaderEventListener(events);
        Storage(phone, card);
    }
    // Until the download ends, done or stopped.
    static bool Ended(const DownloadEvents& events) {
        // True as soon as one event has come, false after 20 seconds. Events kept from an earlier
        // download would end the wait at once, so they must be cleared before a second one.
        return qeltest::RunLoopUntil([&] { return !events.done.empty() || !events.aborted.empty(); },
                                     std::chrono::seconds(20));
    }
    // The cleaned form of the names in Buy: the artist loses its outer spaces, and the colon and
    // question mark of "Northern: Lights?" each become an underscore.
    const std::string kFolder = "Media/Sounds/The Harbour Band/Northern_ Lights_/";
};

TEST_F(DownloaderTest, TitlesAreCleanedAndKeptInsideTheRoot) {
    // Each forbidden character becomes one underscore, so seven characters stay seven in the last
    // case. The title ".." becomes "_" and so cannot lead to a parent folder. The literal with
    // \x01 is split because the b would otherwise be read as part of the hex escape.
    struct Case { const char* in; const char* out; } cases[] = {
        {"AC/DC: Live?", "AC_DC_ Live_"}, {"  trailing  ", "trailing"}, {"..", "_"}, {"a\x01" "b", "a_b"},
        {"<x>|\"*\\", "_x_____"}};
    for (const Case& c : cases) EXPECT_EQ(download::RemoveSpecialChar(c.in), String(c.in ? c.out : "")) << c.in;
    // Refuses an empty extension, one with a path in it, one that is too long and one with a
    // space.
    for (const char* bad : {"", "MP3/..", "toolongext", "m p3"}) EXPECT_FALSE(download::IsValidExtension(bad)) << bad;
    EXPECT_TRUE(download::IsValidExtension("MP3"));
}

TEST_F(DownloaderTest, TwoTracksOneResumedIntoTheMusicFolder) {
    Run([&] {
        DownloadEvents events;
        StartDownloader(events);
        if (HasFatalFailure()) return;
        PurchasedTrackInfo* first = Buy("t1", "AC/DC: Live?");
        // The second track was cut off in an earlier run: half its file and its row remain.
        WriteFile(kFolder + "Second_t2.TMP", source_.substr(0, 50000));
        Qel::Base::DateTime when;
        DBManager::ms_this->InsertFileInfoToDB("t2", "The Harbour Band", "Northern: Lights?", "Second",
                                               String(("/" + kFolder + "Second_t2.TMP").c_str()), kTrackSize / 2, when, 0);
        PurchasedTrackInfo* second = Buy("t2", "Second");
        EXPECT_EQ(second->m_nStatus, PurchasedTrackInfo::PARTLY_DOWNLOADED);

        EXPECT_TRUE(FileDownloader::ms_this->RequestDownload(first));
        // False means that it did not start now, yet the track has been queued by this call, as
        // the next line shows. It follows by itself when the first one ends, so the test just
        // waits for two completions.
        EXPECT_FALSE(FileDownloader::ms_this->RequestDownload(second)) << "one at a time";
        EXPECT_FALSE(FileDownloader::ms_this->AddToWaitingQueue(second)) << "queued already";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.done.size() == 2; }, std::chrono::seconds(20)));
        EXPECT_TRUE(events.aborted.empty());
        EXPECT_EQ(first->m_nStatus, PurchasedTrackInfo::DOWNLOADED);
        // Buy gave 3 remaining downloads, and a finished one uses up one of them.
        EXPECT_EQ(first->m_nRemainingDownloads, 2);
        EXPECT_EQ(DataManager::ms_this->GetPurchasedAlbumInfoByAlbumId("7001")->m_nFinishedCount, 2);
        FileDownloader::Destroy();
        DBManager::Destroy();
    });
    // The file name is the cleaned title, an underscore, the track ID and the format. "AC/DC:
    // Live?" ends in an underscore after cleaning, hence the two in a row before t1.
    EXPECT_TRUE(ReadFile(kFolder + "AC_DC_ Live__t1.MP3") == source_);
    EXPECT_TRUE(ReadFile(kFolder + "Second_t2.MP3") == source_.substr(0, kTrackSize / 2));
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath(kFolder) + "' | grep -c TMP"), "0");
    EXPECT_EQ(qeltest::RunShell("sqlite3 " + HostPath("Home/DownFileListDB") +
                                " \"SELECT track_id, status, file_size, file_path FROM DownFileList ORDER BY track_id\""),
              "t1|1|200000|/" + kFolder + "AC_DC_ Live__t1.MP3\nt2|1|100000|/" + kFolder + "Second_t2.MP3");
    // The second download was asked for from byte 50000, the size of the part on disk, and not
    // from the start.
    EXPECT_NE(server_->Requests().find("\"range\": \"bytes=50000-\""), std::string::npos);
}

TEST_F(DownloaderTest, StorageChoices) {
    using namespace Qel::Ui::Controls;
    // An answer of -1 means that no box is expected. With just the phone full the user is asked:
    // yes sends the tracks to the card, no cancels. With both full, nothing but an OK is left and
    // the downloads are cancelled.
    struct Case { const char* phone; const char* card; int answer; const char* lands; bool cancelled; } cases[] = {
        {"1000000000", "1000000000", -1, "Media", false},
        {"1000", "1000000000", MSGBOX_RESULT_YES, "Storagecard/Media", false},
        {"1000", "1000000000", MSGBOX_RESULT_NO, nullptr, true},
        {"1000", "1000", MSGBOX_RESULT_OK, nullptr, true},
    };
    for (const Case& c : cases) {
        std::string label = std::string(c.phone) + "/" + c.card;
        // Removes the files and the table of the case before, as they would make Buy find the
        // tracks already downloaded.
        qeltest::RunShell("rm -rf '" + HostPath("Media/Sounds") + "'/* '" + HostPath("Storagecard/Media") + "' " +
                          HostPath("Home/DownFileListDB"));
        Run([&] {
            DownloadEvents events;
            StartDownloader(events, c.phone, c.card);
            if (HasFatalFailure()) return;
            // The answer must be laid ready beforehand, because the box comes up while
            // RequestDownload is running.
            if (c.answer >= 0) MessageBox::ScriptAnswer(c.answer);
            PurchasedTrackInfo* track = Buy("t1", "One");
            PurchasedTrackInfo* waiting = Buy("t2", "Two");
            FileDownloader::ms_this->AddToWaitingQueue(track);
            FileDownloader::ms_this->AddToWaitingQueue(waiting);
            // With a null track the downloader takes its work from the waiting queue filled just
            // above.
            FileDownloader::ms_this->RequestDownload(nullptr);
            if (c.cancelled) {
                // A cancelled start ends the whole queue: two abort events in this order, nothing
                // waiting and the second track untouched. The loop is not run in between, so it
                // has all happened when RequestDownload returns.
                EXPECT_EQ(events.aborted, (std::vector<int>{REQUEST_ERROR_GENERAL, REQUEST_ERROR_STORAGE_FULL})) << label;
                EXPECT_EQ(FileDownloader::ms_this->GetCountWaitingTrack(), 0) << label;
                EXPECT_EQ(waiting->m_nStatus, PurchasedTrackInfo::NOT_DOWNLOADED) << label;
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return events.done.size() == 2; }, std::chrono::seconds(20)))
                    << label;
            }
            FileDownloader::Destroy();
            DBManager::Destroy();
        });
        if (c.lands) {
            // Just the front of the path depends on the storage chosen; the artist and album
            // folders below it are the same on phone and card.
            std::string folder = std::string(c.lands) + "/Sounds/The Harbour Band/Northern_ Lights_/";
            EXPECT_TRUE(ReadFile(folder + "One_t1.MP3") == source_) << label;
            EXPECT_FALSE(ReadFile(folder + "Two_t2.MP3").empty()) << label << ": the waiting track follows";
        }
    }
}

namespace {

class DownloaderFullStorageTest : public DownloaderTest,
                                  public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

}  // namespace

// The phone fills during a bought track's download (room for a part of it:
// a file-size limit, the root really full): the download stops with the
// storage box, the track is not told downloaded and no part of it is left;
// with room again it downloads whole and its row says so.
TEST_P(DownloaderFullStorageTest, AFullStorageStopsTheDownloadAndTheNextOneIsWhole) {
    using Qel::Ui::Controls::MessageBox;
    // Both rounds use the same root, the full one first. The second thus also shows that whatever
    // the failure left behind does not get in the way of a new download.
    for (bool room : {false, true}) {
        Run([&] {
            DownloadEvents events;
            StartDownloader(events);
            if (HasFatalFailure()) return;
            PurchasedTrackInfo* track = Buy("t1", "One");
            std::unique_ptr<sonaratest::StorageRoom> full;
            // Filled after StartDownloader and Buy, so the table is set up while there is room and
            // the shortage falls on the download. The limit covers the whole root, as the track
            // goes to Media and not to Home.
            if (!room) full = std::make_unique<sonaratest::StorageRoom>(GetParam(), Root(), 60000);
            MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
            EXPECT_TRUE(FileDownloader::ms_this->RequestDownload(track));
            ASSERT_TRUE(Ended(events));
            // Gives the room back before the checks and before the downloader and its table are
            // closed. In the second round the pointer is null and this does nothing.
            full.reset();
            if (room) {
                EXPECT_EQ(events.done.size(), 1u);
                EXPECT_EQ(track->m_nStatus, PurchasedTrackInfo::DOWNLOADED);
            } else {
                EXPECT_EQ(events.aborted, std::vector<int>{REQUEST_ERROR_STORAGE_FULL});
                EXPECT_NE(track->m_nStatus, PurchasedTrackInfo::DOWNLOADED);
                // Counts the files left in the folder. Errors are dropped because the folder may
                // not exist, which also counts as 0.
                EXPECT_EQ(qeltest::RunShell("ls '" + HostPath(kFolder) + "' 2>/dev/null | wc -l"), "0")
                    << "no part left";
            }
            FileDownloader::Destroy();
            DBManager::Destroy();
        });
    }
    EXPECT_TRUE(ReadFile(kFolder + "One_t1.MP3") == source_);
    EXPECT_EQ(qeltest::RunShell("sqlite3 " + HostPath("Home/DownFileListDB") +
                                " \"SELECT track_id, status, file_size FROM DownFileList\""),
              "t1|1|200000");
}

QELTEST_ON_EACH_FULL_STORAGE(DownloaderFullStorageTest);


namespace {

// Fills the storage, leaving no room, once a download's body is whole in
// its file: it listens before the downloader, which then records the track
// on a full storage.
struct FillOnceTheBodyIsWritten : IRequestEventListener {
    FillOnceTheBodyIsWritten(qeltest::FullStorageKind kind, std::string folder) : kind(kind), folder(std::move(folder)) {}
    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override {
        // Runs when the body is complete, leaving no room for the writes that follow. The room is
        // held in the member, so the storage stays full until the test resets it.
        full = std::make_unique<sonaratest::StorageRoom>(kind, folder, 0);
    }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override {}
    qeltest::FullStorageKind kind;
    std::string folder;
    std::unique_ptr<sonaratest::StorageRoom> full;
};

}  // namespace

// The storage fills between a track's body and its row: the download fails
// with the storage box, the track is not told downloaded (the Downloaded
// list, read from the rows, agrees) and its whole file is kept; with room
// again the next try finishes it without downloading it again.
TEST_P(DownloaderFullStorageTest, ARowTheStorageRefusesKeepsTheWholeFileForTheNextTry) {
    using Qel::Ui::Controls::MessageBox;
    Run([&] {
        FillOnceTheBodyIsWritten fill(GetParam(), HostPath("Home"));
        // Added before StartDownloader, so it hears the completion ahead of the downloader. The
        // other way round, the row would be written before the storage is full. Home is filled
        // because the table's file lies there.
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, fill);
        DownloadEvents events;
        StartDownloader(events);
        if (HasFatalFailure()) return;
        PurchasedTrackInfo* track = Buy("t1", "One");
        MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        EXPECT_TRUE(FileDownloader::ms_this->RequestDownload(track));
        ASSERT_TRUE(Ended(events));
        ASSERT_NE(fill.full, nullptr) << "the body came";
        fill.full.reset();
        // The listener is a local of the body, while the request manager lives on until Run
        // destroys it, so it must be removed here. That also keeps the second try from being met
        // with a full storage.
        RequestManager::ms_this->RemoveRequestEventListener(fill);
        EXPECT_EQ(events.aborted, std::vector<int>{REQUEST_ERROR_STORAGE_FULL});
        EXPECT_TRUE(events.done.empty());
        // Counts as partly downloaded although its bytes are complete: the file still has its TMP
        // name and no row records it as finished.
        EXPECT_EQ(track->m_nStatus, PurchasedTrackInfo::PARTLY_DOWNLOADED);
        EXPECT_FALSE(qeltest::RunShell("test -e '" + HostPath(kFolder + "One_t1.MP3") + "' && echo there") == "there");
        EXPECT_TRUE(ReadFile(kFolder + "One_t1.TMP") == source_) << "the whole file kept";
        // Starts at -1, so the 0 expected below must have been written by the call.
        int count = -1, pages = 0;
        ASSERT_TRUE(DBManager::ms_this->GetFileTotalCount(count, pages));
        EXPECT_EQ(count, 0) << "nothing listed downloaded";

        // Remembered after the first try, so the check below shows that finishing the kept file
        // does not use up another download.
        const int remaining = track->m_nRemainingDownloads;
        // Without this, Ended would return at once on the abort of the first try.
        events.aborted.clear();
        EXPECT_TRUE(FileDownloader::ms_this->RequestDownload(track));
        ASSERT_TRUE(Ended(events));
        EXPECT_EQ(events.done, std::vector<std::string>{"t1"});
        EXPECT_EQ(track->m_nStatus, PurchasedTrackInfo::DOWNLOADED);
        EXPECT_EQ(track->m_nRemainingDownloads, remaining) << "no download counted again";
        ASSERT_TRUE(DBManager::ms_this->GetFileTotalCount(count, pages));
        EXPECT_EQ(count, 1);
        FileDownloader::Destroy();
        DBManager::Destroy();
    });
    EXPECT_TRUE(ReadFile(kFolder + "One_t1.MP3") == source_);
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath(kFolder) + "' | grep -c TMP"), "0");
    EXPECT_EQ(qeltest::RunShell("sqlite3 " + HostPath("Home/DownFileListDB") +
                                " \"SELECT track_id, status, file_size, file_path FROM DownFileList\""),
              "t1|1|200000|/" + kFolder + "One_t1.MP3");
    // Looks at the server's list over both tries: a single request for t1 shows that the second
    // one worked from the file on disk.
    const std::string asked = server_->Requests();
    size_t downloads = 0;
    for (size_t at = asked.find("/track/t1.mp3"); at != std::string::npos; at = asked.find("/track/t1.mp3", at + 1))
        ++downloads;
    EXPECT_EQ(downloads, 1u) << "downloaded once: " << asked;
}
