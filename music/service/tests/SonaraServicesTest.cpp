/*
 * Brings the application's services up on a main loop and checks what start-up, a launch with
 * search text and a whole shopping session leave in memory and on disk. Each test first writes the
 * files and device settings it depends on, then hands its checks to StartAndStop, which runs them
 * between Start and Stop while the managers behind the ms_this pointers exist. What must last
 * beyond the application, such as trimmed caches, downloaded files and database rows, is checked
 * after StartAndStop returns. Request outcomes reach the inherited recorder, and file outcomes
 * reach Downloads.
 */
#include <gtest/gtest.h>

#include <random>

#include "DownloadServer.h"
#include "Qel/Host/DeviceProfile.h"
#include "RequestHarness.h"
#include "app/SonaraServices.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "download/FileDownloader.h"
#include "request/RequestManager.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Host::DeviceProfile;

namespace {

// The table knows one country, so mcc 234 finds a row and 262 finds none. Code and Help come back
// through GetCountryCode and GetHelpUrl.
const char kServiceTable[] =
    "<?xml version=\"1.0\"?><Service><Country name=\"United Kingdom\" mcc=\"234\"><Code>GB</Code>"
    "<Help>http://help.example/gb</Help></Country></Service>";

class SonaraServicesTest : public sonaratest::RequestTest {
protected:
    // The body runs even when Start returns false, so a test can look at a refused start through
    // the started field. A failing ASSERT inside the body leaves only that lambda, so Stop still
    // runs.
    void StartAndStop(const std::function<void()>& body, const String& search = String()) {
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                      started = SonaraServices::Start(search);
                      body();
                      SonaraServices::Stop();
                  }),
                  E_SUCCESS);
    }
    bool started = false;
};

// Collects the ends of downloads for EndToEnd, which waits until done holds two ids. An aborted
// file goes into aborted and leaves done short, so that wait then ends at its time limit.
struct Downloads : IFileDownloaderEventListener {
    std::vector<std::string> done;
    std::vector<int> aborted;
    void OnFileHeaderReceived(RequestData*) override {}
    void OnFileProgress(long, long, const String&) override {}
    void OnFileDownloadCompleted(RequestData* d) override { done.push_back(d->key2.ToUtf8()); }
    void OnFileAborted(RequestError e, RequestData*) override { aborted.push_back(e); }
};

}  // namespace

// Tries three SIM states against one table. With no SIM the start is refused even for mcc 234,
// which the table has, and each refusal leaves its own message key. The managers are expected in
// all three cases, so a refused start has still built them.
TEST_F(SonaraServicesTest, CountryChecksAtStart) {
    WriteFile("Home/service.xml", kServiceTable);
    struct Case { const char* present; const char* mcc; bool starts; const char* exitKey; } cases[] = {
        {"true", "234", true, ""},
        {"true", "262", false, "STR_SONARA_NOT_SUPPORTED"},
        {"false", "234", false, "STR_NO_SIM_CARD_MSG"},
    };
    for (const Case& c : cases) {
        DeviceProfile::Set("sim.present", c.present);
        DeviceProfile::Set("sim.mcc", c.mcc);
        StartAndStop([&] {
            EXPECT_EQ(started, c.starts) << c.mcc;
            EXPECT_EQ(SonaraServices::GetExitMessageKey(), String(c.exitKey)) << c.mcc;
            // These have to be ASSERTs: the pointer is dereferenced below, and leaving the lambda
            // here still lets Stop run.
            ASSERT_NE(RequestManager::ms_this, nullptr);
            ASSERT_NE(FileDownloader::ms_this, nullptr);
            ASSERT_NE(DBManager::ms_this, nullptr);
            ASSERT_NE(StringTable::ms_this, nullptr);
            if (c.starts) {
                EXPECT_EQ(DataManager::ms_this->GetCountryCode(), String("GB"));
                EXPECT_EQ(DataManager::ms_this->GetHelpUrl(), String("http://help.example/gb"));
            }
            RequestManager& m = *RequestManager::ms_this;
            // Cache settings and image folders are checked after refused starts too, as they do
            // not depend on the country.
            EXPECT_TRUE(m.GetCacheOn(REQUEST_TYPE_TOP_TRACK));
            EXPECT_FALSE(m.GetCacheOn(REQUEST_TYPE_ALBUM));
            EXPECT_TRUE(m.IsGlobalRequest(REQUEST_TYPE_PREVIEW_DOWNLOAD));
            EXPECT_EQ(m.GetImageCacheDir(ImageType(11)), String("/Home/Share/cache/image/big_album"));
            EXPECT_EQ(m.GetImageCacheDir(ImageType(10)), String("/Home/Share/cache/image/small_album"));
        });
        // Stop must clear the pointers, because the next case starts the services again in the
        // same process.
        EXPECT_EQ(DataManager::ms_this, nullptr);
        EXPECT_EQ(RequestManager::ms_this, nullptr);
    }
    // The last case took the SIM away. The tests below set only sim.mcc and count on a SIM being
    // present.
    DeviceProfile::Set("sim.present", "true");
}

// Text given to Start must arrive as the search text with search type 2. The same run trims the
// image cache; the files are counted after Stop, so the test does not say at which point the
// trimming happens.
TEST_F(SonaraServicesTest, SearchLaunchAndCacheTrimming) {
    WriteFile("Home/service.xml", kServiceTable);
    DeviceProfile::Set("sim.mcc", "234");
    // Five files more than the 30 that may remain.
    for (int i = 0; i < 35; ++i) WriteFile("Home/Share/cache/image/big_album/" + std::to_string(i), "x");
    StartAndStop([&] {
        EXPECT_EQ(DataManager::ms_this->GetSearchText(), String("harbour"));
        EXPECT_EQ(DataManager::ms_this->GetSearchType(), 2);
    }, String("harbour"));
    EXPECT_EQ(qeltest::RunShell("ls " + HostPath("Home/Share/cache/image/big_album") + " | wc -l"), "30");
}

// The store as a user goes through it: start-up with a service table and a
// new basket, featured albums, the chart and an album of several track
// pages, a track into the basket, sign-in, buying the basket, the locker's
// first page and two of its tracks downloaded (one resumed), then the end
// of the application.
TEST_F(SonaraServicesTest, EndToEnd) {
    WriteFile("Home/service.xml", kServiceTable);
    DeviceProfile::Set("sim.mcc", "234");
    // Far more than the 240000 bytes of the two tracks together.
    DeviceProfile::Set("storage.media_free", "1000000000");
    // The fixed seed gives the same bytes on every run. Random content makes a piece written at
    // the wrong offset show up when the files are compared at the end.
    std::mt19937 random(11);
    std::string one(150000, '\0'), two(90000, '\0');
    for (char& b : one) b = static_cast<char>(random());
    for (char& b : two) b = static_cast<char>(random());
    WriteFile("served/9001.mp3", one);
    WriteFile("served/9002.mp3", two);
    sonaratest::DownloadServer files(HostPath("served"));
    ASSERT_TRUE(files.Started());
    // The locker's download addresses point at the download server.
    std::string track = "<lockerTrack><track id=\"%ID\"><title>Track %ID</title><artist id=\"501\"><name>The Harbour "
                        "Band</name></artist></track><remainingDownloads>3</remainingDownloads><downloadUrls>"
                        "<downloadUrl><url>" + files.Url("/track/%ID.mp3") + "</url><format id=\"17\"><fileFormat>MP3"
                        "</fileFormat><bitRate>320</bitRate></format></downloadUrl></downloadUrls></lockerTrack>";
    // Fills in every %ID of the track text, so 9001 gives the title "Track 9001" and the address
    // /track/9001.mp3. The loop ends because an id never contains %ID itself.
    auto trackOf = [&](const std::string& id) {
        std::string t = track;
        for (size_t at; (at = t.find("%ID")) != std::string::npos;) t.replace(at, 3, id);
        return t;
    };
    std::string locker = "<response status='ok'><locker><lockerReleases><lockerRelease><release id='7001'><title>"
                         "Northern Lights</title><artist id='501'><name>The Harbour Band</name></artist></release>"
                         "<lockerTracks>" + trackOf("9001") + trackOf("9002") +
                         "</lockerTracks></lockerRelease></lockerReleases></locker></response>";
    std::string json;
    // The XML travels inside a JSON string, so its double quotes need a backslash. Nothing else is
    // escaped, which is enough only while the text has no backslashes or line breaks.
    for (char c : locker) json += c == '"' ? std::string("\\\"") : std::string(1, c);
    Emulator().Behave("{\"path\": \"/1.2/user/locker\", \"mode\": \"status\", \"code\": 200, \"body\": \"" + json + "\"}");
    // Twenty more than the 100 files expected once the application has ended.
    for (int i = 0; i < 120; ++i) WriteFile("Home/Share/cache/data/old" + std::to_string(i), "x");

    // Declared outside the body so that the listener outlives Stop and can be read until the test
    // ends.
    Downloads downloads;
    StartAndStop([&] {
        ASSERT_TRUE(started);
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        // The recorder has to listen before the first request, since ask counts its outcomes. File
        // transfers are followed through Downloads instead.
        for (int t = 1; t < REQUEST_TYPE_COUNT; ++t)
            if (t != REQUEST_TYPE_FILE_DOWNLOAD && t != REQUEST_TYPE_TRACK2) m.AddRequestEventListener(RequestType(t), recorder);
        // Makes the steps strictly sequential, as later ones use data that earlier ones fetched.
        // The argument is evaluated first, so the request is already made when the outcomes are
        // counted; its own outcome must come during the wait to be number before + 1.
        auto ask = [&](bool queued) {
            size_t before = recorder.outcomes.size();
            EXPECT_TRUE(queued);
            EXPECT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
            EXPECT_EQ(recorder.Last().what, "done") << int(recorder.Last().type) << " " << d.GetErrorMessage().ToUtf8();
        };
        // No basket exists yet. The id that the next request brings is used for adding and buying,
        // and is looked up in basket.xml at the end.
        EXPECT_TRUE(d.GetBasketID().IsEmpty());
        ask(m.RequestCreateBasket());
        ask(m.RequestFeaturedAlbum());
        ask(m.RequestTopAlbum("20101231"));
        d.SetCurrentAlbumID("7001");
        ask(m.RequestAlbum("7001", 0));
        ask(m.RequestTrackUnderAlbum("7001", 1, 0));
        EXPECT_EQ(d.GetTrackCountUnderAlbum(), 5);
        ask(m.RequestAddToBasket(d.GetBasketID(), "7001", "9001", 0, -1, -1));
        d.SetLoginId("listener@example.com");
        // The space and the ampersand need escaping on the way to the server.
        d.SetLoginPassword("pa ss&word");
        // The three OAuth steps build on each other: a request token, the user's approval of it,
        // then the access token. The test sets the signed-in flag itself afterwards.
        ask(m.RequestOauthToken());
        ask(m.RequestOauthAuthenticating());
        ask(m.RequestOauthAccessToken());
        d.SetSignedIn(true);
        ask(m.RequestPurchaseBasket(d.GetBasketID()));
        ask(m.RequestUserLocker(1, "purchaseDate desc"));
        // Both tracks must be there, because their entries are fetched by id and used below.
        ASSERT_EQ(d.GetPurchasedTrackCount(), 2);

        // The second track was cut off earlier: part of it and its row remain.
        FileDownloader& f = *FileDownloader::ms_this;
        f.AddFileDownloaderEventListener(downloads);
        const std::string folder = "Media/Sounds/The Harbour Band/Northern Lights/";
        // The first 30000 of 90000 bytes, taken from the real track, so that appending the rest
        // gives the whole file again.
        WriteFile(folder + "Track 9002_9002.TMP", two.substr(0, 30000));
        Qel::Base::DateTime when;
        DBManager::ms_this->InsertFileInfoToDB("9002", "The Harbour Band", "Northern Lights", "Track 9002",
                                               String(("/" + folder + "Track 9002_9002.TMP").c_str()), 90000, when, 0);
        PurchasedTrackInfo* second = d.GetPurchasedTrackInfoByTrackId("9002");
        // The partial file and its row were added after the locker page was loaded, so the entry
        // has to look at them again before it can report PARTLY_DOWNLOADED.
        second->UpdateStatus();
        EXPECT_EQ(second->m_nStatus, PurchasedTrackInfo::PARTLY_DOWNLOADED);
        f.RequestDownload(d.GetPurchasedTrackInfoByTrackId("9001"));
        f.RequestDownload(second);
        // Keeps the loop turning until both files are complete; returning earlier would let Stop
        // run in the middle of a transfer. The order of completion is left open.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return downloads.done.size() == 2; }, std::chrono::seconds(30)));
        EXPECT_EQ(d.GetPurchasedAlbumInfoByAlbumId("7001")->m_nFinishedCount, 2);
    });
    const std::string folder = "Media/Sounds/The Harbour Band/Northern Lights/";
    EXPECT_TRUE(ReadFile(folder + "Track 9001_9001.MP3") == one);
    EXPECT_TRUE(ReadFile(folder + "Track 9002_9002.MP3") == two);
    // One row for each track: the row inserted for the partial file has become the finished one,
    // with no second row beside it.
    EXPECT_EQ(qeltest::RunShell("sqlite3 " + HostPath("Home/DownFileListDB") +
                                " 'SELECT track_id, status FROM DownFileList ORDER BY track_id'"),
              "9001|1\n9002|1");
    EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'string(/Basket/ID)' " + HostPath("Home/basket.xml")), "b-1001");
    // Shows that the second track was continued at byte 30000. Equal content alone would also
    // result from fetching it all again.
    EXPECT_NE(files.Requests().find("\"range\": \"bytes=30000-\""), std::string::npos);
    EXPECT_EQ(qeltest::RunShell("ls " + HostPath("Home/Share/cache/data") + " | wc -l"), "100") << "trimmed at the end";
    // No request that the emulator logged during the session may be marked as failing
    // verification.
    std::string all = Emulator().Requests();
    EXPECT_EQ(all.find("\"verified\": false"), std::string::npos);
}
