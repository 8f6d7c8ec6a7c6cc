// Thumbnails against the image host: downloads of JPEG, PNG, GIF and map
// pictures with the files beside the content (read back with djpeg),
// redirects with and without "Location", loops, other schemes, stalls,
// oversize bodies and pictures, pending and failed loads, local files
// without network, eviction, and the decode sizes.

#include "app/tests/PelagoTestSupport.h"

#include <sys/stat.h>

#include "Qel/Net/NetConnectionHost.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/FullStorage.h"
#include "app/tests/PythonPeer.h"
#include "content/PelagoContentManager.h"
#include "Qel/Io/DbEnumerator.h"

using Qel::Base::String;

namespace {
constexpr long kRefreshView = 7404;
constexpr long kImageRequestCompleted = 7999;
const String kGroup(L"/Home/C/000000");
}  // namespace

class PelagoThumbnailTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        host = std::make_unique<PythonPeer>(PELAGO_IMAGE_HOST, Root() + "/image-host.port", std::vector<std::string>{});
        ASSERT_GT(host->Port(), 0);
    }
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
        PelagoTest::TearDown();
    }
    String Url(const std::string& path) const { return String::FromUtf8("http://" + host->Address() + path); }
    void WithManager(const std::function<void(PelagoContentManager&, FormMain&)>& body)
    {
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain& form) {
            form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
            body(*PelagoContentManager::GetInstance(), form);
        }), E_SUCCESS);
    }
    static int Count(const FormMain& form, long id, const std::string& arg = std::string())
    {
        int n = 0;
        for (const auto& e : form.FormEvents())
            n += e.id == id && (arg.empty() || (e.args.size() == 1 && e.args[0] == arg));
        return n;
    }
    static bool Await(const FormMain& form, long id, int count, const std::string& arg = std::string())
    {
        return qeltest::RunLoopUntil([&] { return Count(form, id, arg) >= count; }, std::chrono::milliseconds(15000));
    }
    int HostRequests() const
    {
        std::string json = PythonPeer::Fetch("http://" + host->Address() + "/__requests").second;
        int n = 0;
        for (size_t at = json.find("\"path\""); at != std::string::npos; at = json.find("\"path\"", at + 1)) ++n;
        return n;
    }
    // The size djpeg reads from a JPEG file below the host root ("40 30").
    std::string JpegSize(const std::string& relative)
    {
        return qeltest::RunShell("djpeg '" + HostPath(relative) + "' | head -c 32 | sed -n 2p");
    }
    static std::string BitmapSize(PelagoContentManager& m, const String& id)
    {
        Qel::Graphics::Bitmap* bitmap = nullptr;
        bool failed = false;
        if (!m.LookupThumbnail(id, bitmap, failed) || bitmap == nullptr) return failed ? "failed" : "none";
        return std::to_string(bitmap->GetWidth()) + " " + std::to_string(bitmap->GetHeight());
    }
    bool Exists(const std::string& relative) const
    {
        struct stat st {};
        return stat(HostPath(relative).c_str(), &st) == 0;
    }
    std::unique_ptr<PythonPeer> host;
};

TEST_F(PelagoThumbnailTest, DownloadsTable)
{
    WithManager([&](PelagoContentManager& m, FormMain& form) {
        struct Case {
            const wchar_t* id;
            std::string path;
            bool ok;
            std::string size;
        } cases[] = {
            {L"jpeg-1", "/jpeg/40x30", true, "40 30"},
            {L"png-1", "/png/12x9", true, "12 9"},
            {L"gif-1", "/gif", true, "4 3"},
            {L"map-1", "/maps/api/staticmap?center=37.5,127&zoom=17&size=456x370&sensor=false", true, "456 370"},
            {L"moved-1", "/redirect?to=/jpeg/8x6", true, "8 6"},
            {L"movedlf-1", "/redirect-lf?to=/png/5x5", true, "5 5"},
            {L"nowhere-1", "/redirect-nolocation", false, "failed"},
            {L"ftp-1", "/redirect-other", false, "failed"},
            {L"loop-1", "/loop", false, "failed"},
            {L"gone-1", "/404", false, "failed"},
            {L"big-1", "/big", false, "failed"},
            {L"text-1", "/notimage", false, "failed"},
            {L"huge-1", "/huge.jpg", false, "failed"},
            // The cache tells ids apart by all their characters.
            {L"abcdefghijkl-1", "/png/3x3", true, "3 3"},
            {L"abcdefghijkl-2", "/png/4x4", true, "4 4"},
        };
        int cookie = 0;
        for (const Case& c : cases) {
            String url = Url(c.path);
            ASSERT_TRUE(m.LoadThumbnail(String(c.id), 2, kGroup, &url, 2, cookie, false));
            ++cookie;
        }
        // One at a time, in order: the last one's outcome means all are done.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return m.GetPendingDownloadCount() == 7; },
                                          std::chrono::milliseconds(20000)))
            << m.GetPendingDownloadCount() << " " << Count(form, kRefreshView) << " " << Count(form, kImageRequestCompleted);
        cookie = 0;
        for (const Case& c : cases) {
            EXPECT_EQ(Count(form, kRefreshView, std::to_string(cookie++)), c.ok ? 1 : 0) << c.path;
            EXPECT_EQ(BitmapSize(m, String(c.id)), c.size) << c.path;
        }
        // Failed transfers are told to the form; undecodable bodies are not.
        EXPECT_EQ(Count(form, kImageRequestCompleted), 5);
        // A failed entry stays failed, also when asked to reload.
        String url = Url("/jpeg/4x4");
        EXPECT_FALSE(m.LoadThumbnail(String(L"gone-1"), 2, kGroup, &url, 2, 0, false));
        EXPECT_FALSE(m.LoadThumbnail(String(L"gone-1"), 2, kGroup, &url, 2, 0, true));
        // A second load while one is pending queues nothing.
        url = Url("/stall");
        Qel::Net::NetConnectionHost::SetHttpTimeouts(2000, 300);
        int before = HostRequests();
        EXPECT_TRUE(m.LoadThumbnail(String(L"slow-1"), 2, kGroup, &url, 2, 99, false));
        EXPECT_FALSE(m.LoadThumbnail(String(L"slow-1"), 2, kGroup, &url, 2, 99, false));
        // A stall times out twice more, then fails once.
        ASSERT_TRUE(Await(form, kImageRequestCompleted, 6));
        EXPECT_EQ(HostRequests() - before, 3);
    });
    EXPECT_EQ(JpegSize("Home/C/000000/jpeg-1.thumb"), "40 30");
    EXPECT_EQ(JpegSize("Home/C/000000/jpeg-1.jpg"), "40 30");
    EXPECT_EQ(JpegSize("Home/C/000000/gif-1.jpg"), "4 3");
    struct stat st {};
    EXPECT_NE(stat(HostPath("Home/C/000000/gone-1.thumb").c_str(), &st), 0);
    std::string agents = PythonPeer::Fetch("http://" + host->Address() + "/__requests").second;
    EXPECT_NE(agents.find("Mozilla/5.0 (NORWEND; NORWEND-VK-T7700/"), std::string::npos) << agents;
}

// Contents that share one picture address each get the picture, or each
// learn that it failed; none keeps waiting.
TEST_F(PelagoThumbnailTest, ContentsSharingAnAddressAllLearnTheOutcome)
{
    WithManager([&](PelagoContentManager& m, FormMain& form) {
        String good = Url("/jpeg/8x8"), bad = Url("/404");
        ASSERT_TRUE(m.LoadThumbnail(String(L"same-1"), 2, kGroup, &good, 2, 1, false));
        ASSERT_TRUE(m.LoadThumbnail(String(L"same-2"), 2, kGroup, &good, 2, 2, false));
        ASSERT_TRUE(m.LoadThumbnail(String(L"lost-1"), 2, kGroup, &bad, 2, 3, false));
        ASSERT_TRUE(m.LoadThumbnail(String(L"lost-2"), 2, kGroup, &bad, 2, 4, false));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, String(L"lost-2")) == "failed"; },
                                          std::chrono::milliseconds(20000)));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, String(L"same-2")) == "8 8"; },
                                          std::chrono::milliseconds(20000)));
        EXPECT_EQ(BitmapSize(m, String(L"same-1")), "8 8");
        EXPECT_EQ(BitmapSize(m, String(L"lost-1")), "failed");
        EXPECT_EQ(Count(form, kRefreshView, "1"), 1);
        EXPECT_EQ(Count(form, kRefreshView, "2"), 1);
    });
}

// Pictures whose host took the request and never answered (held through
// every try) are asked again once it answers: one at the end of its
// back-off, the rest as that one is answered, or all of them as soon as
// another picture of the host is answered. Each goes once more and its
// picture is shown; the host clock stands still unless the case moves it.
TEST_F(PelagoThumbnailTest, PicturesTheHostNeverAnsweredAreAskedAgainOnceItAnswers)
{
    struct Case {
        const char* name;
        bool byBackOff;   // else by another picture of the host
    };
    for (const Case& c : {Case{"its back-off", true}, Case{"another picture answered", false}}) {
        SCOPED_TRACE(c.name);
        qeltest::FaultProxy proxy(host->Port(), {.http = true, .mode = "hold"});
        ASSERT_TRUE(proxy.Started());
        auto through = [&](const std::string& path) {
            return String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()) + path);
        };
        Qel::Net::NetConnectionHost::SetHttpTimeouts(2000, 300);
        qeltest::ManualClock clock;
        // Ids of the case's own: the pictures of the case before are on file.
        const std::string tag = c.byBackOff ? "a" : "b";
        const String held1 = String::FromUtf8(tag + "held-1"), held2 = String::FromUtf8(tag + "held-2");
        WithManager([&](PelagoContentManager& m, FormMain& form) {
            String first = through("/jpeg/8x8"), second = through("/png/6x6");
            ASSERT_TRUE(m.LoadThumbnail(held1, 2, kGroup, &first, 2, 1, false));
            ASSERT_TRUE(m.LoadThumbnail(held2, 2, kGroup, &second, 2, 2, false));
            ASSERT_TRUE(Await(form, kImageRequestCompleted, 2));
            EXPECT_EQ(BitmapSize(m, held1), "failed");
            EXPECT_EQ(BitmapSize(m, held2), "failed");
            EXPECT_EQ(proxy.Stats().Requests("hold"), 6);   // three tries each
            ASSERT_TRUE(proxy.Mode("pass"));
            // Shown again before the back-off passed: not asked yet.
            EXPECT_FALSE(m.LoadThumbnail(held1, 2, kGroup, &first, 2, 1, false));
            const int refreshes = Count(form, kRefreshView);
            if (c.byBackOff) {
                clock.Advance(std::chrono::seconds(25));
            } else {
                String other = through("/jpeg/4x4");
                ASSERT_TRUE(m.LoadThumbnail(String::FromUtf8(tag + "other-1"), 2, kGroup, &other, 2, 3, false));
            }
            ASSERT_TRUE(qeltest::RunLoopUntil(
                [&] { return BitmapSize(m, held1) == "8 8" && BitmapSize(m, held2) == "6 6"; },
                std::chrono::milliseconds(20000)));
            EXPECT_GE(Count(form, kRefreshView) - refreshes, 2);   // the shown form redraws for each
            EXPECT_EQ(proxy.Stats().Requests("pass"), c.byBackOff ? 2 : 3);
        });
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
    }
}

// Pictures of two hosts missed in one outage (each host behind a proxy
// that holds every try): each host's pictures have a back-off of their
// own, so neither host's pictures wait on the other's. Either both
// back-offs pass, or one host answers another picture and brings its own
// pictures while the other's still come by their back-off.
TEST_F(PelagoThumbnailTest, PicturesOfTwoHostsMissedTogetherEachComeBack)
{
    PythonPeer second(PELAGO_IMAGE_HOST, Root() + "/image-host-2.port", std::vector<std::string>{});
    ASSERT_GT(second.Port(), 0);
    struct Case {
        const char* name;
        bool firstAnswersAnother;   // else both by their back-offs
    };
    for (const Case& c : {Case{"both back-offs", false}, Case{"one host answers another picture", true}}) {
        SCOPED_TRACE(c.name);
        qeltest::FaultProxy proxyA(host->Port(), {.http = true, .mode = "hold"});
        qeltest::FaultProxy proxyB(second.Port(), {.http = true, .mode = "hold"});
        ASSERT_TRUE(proxyA.Started());
        ASSERT_TRUE(proxyB.Started());
        auto through = [](const qeltest::FaultProxy& proxy, const std::string& path) {
            return String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()) + path);
        };
        Qel::Net::NetConnectionHost::SetHttpTimeouts(2000, 300);
        qeltest::ManualClock clock;
        const std::string tag = c.firstAnswersAnother ? "o" : "b";
        const String a1 = String::FromUtf8(tag + "hostA-1"), a2 = String::FromUtf8(tag + "hostA-2");
        const String b1 = String::FromUtf8(tag + "hostB-1");
        WithManager([&](PelagoContentManager& m, FormMain& form) {
            String urlA1 = through(proxyA, "/jpeg/8x8"), urlA2 = through(proxyA, "/png/6x6");
            String urlB1 = through(proxyB, "/maps/api/staticmap?center=1,2&size=10x7");
            ASSERT_TRUE(m.LoadThumbnail(a1, 2, kGroup, &urlA1, 2, 1, false));
            ASSERT_TRUE(m.LoadThumbnail(a2, 2, kGroup, &urlA2, 2, 2, false));
            ASSERT_TRUE(m.LoadThumbnail(b1, 5, kGroup, &urlB1, 2, 3, false));
            ASSERT_TRUE(Await(form, kImageRequestCompleted, 3));
            for (const String& id : {a1, a2, b1}) EXPECT_EQ(BitmapSize(m, id), "failed") << id.ToUtf8();
            ASSERT_TRUE(proxyA.Mode("pass"));
            ASSERT_TRUE(proxyB.Mode("pass"));
            if (c.firstAnswersAnother) {
                String other = through(proxyA, "/jpeg/4x4");
                ASSERT_TRUE(m.LoadThumbnail(String::FromUtf8(tag + "hostA-other"), 2, kGroup, &other, 2, 4, false));
                ASSERT_TRUE(qeltest::RunLoopUntil(
                    [&] { return BitmapSize(m, a1) == "8 8" && BitmapSize(m, a2) == "6 6"; },
                    std::chrono::milliseconds(20000)));
                EXPECT_EQ(BitmapSize(m, b1), "failed");   // its host has not answered yet
                EXPECT_EQ(proxyB.Stats().Requests("pass"), 0);
            }
            clock.Advance(std::chrono::seconds(25));
            ASSERT_TRUE(qeltest::RunLoopUntil(
                [&] { return BitmapSize(m, a1) == "8 8" && BitmapSize(m, a2) == "6 6" && BitmapSize(m, b1) == "10 7"; },
                std::chrono::milliseconds(20000)))
                << BitmapSize(m, a1) << " " << BitmapSize(m, a2) << " " << BitmapSize(m, b1);
            // Each picture went once more.
            EXPECT_EQ(proxyA.Stats().Requests("pass"), c.firstAnswersAnother ? 3 : 2);
            EXPECT_EQ(proxyB.Stats().Requests("pass"), 1);
        });
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
    }
}

// A picture answered with a server error is a failure of the moment: asked
// again like one that got no answer (by its back-off, or once its host
// answers another picture), where a 404 and bytes that are no picture stay
// final. A server error is no answer of the host: it brings no other
// picture along.
TEST_F(PelagoThumbnailTest, PicturesAnsweredWithAServerErrorAreAskedAgain)
{
    struct Case {
        const char* name;
        bool byBackOff;   // else by another picture of the host
    };
    for (const Case& c : {Case{"its back-off", true}, Case{"another picture answered", false}}) {
        SCOPED_TRACE(c.name);
        qeltest::FaultProxy proxy(host->Port(), {.http = true});
        ASSERT_TRUE(proxy.Started());
        auto through = [&](const std::string& path) {
            return String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()) + path);
        };
        qeltest::ManualClock clock;
        const std::string tag = c.byBackOff ? "k" : "h";
        const String e500 = String::FromUtf8(tag + "e500"), e503 = String::FromUtf8(tag + "e503");
        const String gone = String::FromUtf8(tag + "gone"), text = String::FromUtf8(tag + "text");
        WithManager([&](PelagoContentManager& m, FormMain& form) {
            // Each address answers its error once (the image host counts
            // by the whole address, so the case's own tag keeps them apart).
            String u500 = through("/flaky?status=500&times=1&to=/jpeg/8x8&case=" + tag);
            String u503 = through("/flaky?status=503&times=1&to=/png/6x6&case=" + tag);
            String u404 = through("/404"), notImage = through("/notimage");
            ASSERT_TRUE(m.LoadThumbnail(e500, 2, kGroup, &u500, 2, 1, false));
            ASSERT_TRUE(m.LoadThumbnail(e503, 2, kGroup, &u503, 2, 2, false));
            ASSERT_TRUE(Await(form, kImageRequestCompleted, 2));
            EXPECT_EQ(BitmapSize(m, e500), "failed");
            EXPECT_EQ(BitmapSize(m, e503), "failed");
            // The second server error did not bring the first one along.
            EXPECT_EQ(proxy.Stats().Requests("pass"), 2);
            if (c.byBackOff) {
                clock.Advance(std::chrono::seconds(25));
            } else {
                String other = through("/jpeg/4x4");
                ASSERT_TRUE(m.LoadThumbnail(String::FromUtf8(tag + "other"), 2, kGroup, &other, 2, 5, false));
            }
            ASSERT_TRUE(qeltest::RunLoopUntil(
                [&] { return BitmapSize(m, e500) == "8 8" && BitmapSize(m, e503) == "6 6"; },
                std::chrono::milliseconds(20000)))
                << BitmapSize(m, e500) << " " << BitmapSize(m, e503);
            EXPECT_EQ(proxy.Stats().Requests("pass"), c.byBackOff ? 4 : 5);
            // A 404 and a text are not asked again, however long.
            ASSERT_TRUE(m.LoadThumbnail(gone, 2, kGroup, &u404, 2, 3, false));
            ASSERT_TRUE(m.LoadThumbnail(text, 2, kGroup, &notImage, 2, 4, false));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, text) == "failed"; }));
            // Past every back-off, and then the host answers one more
            // picture, which would bring any picture still missed.
            const int asked = proxy.Stats().Requests("pass");
            for (int i = 0; i < 4; ++i) clock.Advance(std::chrono::seconds(100));
            String last = through("/png/3x3");
            ASSERT_TRUE(m.LoadThumbnail(String::FromUtf8(tag + "last"), 2, kGroup, &last, 2, 6, false));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, String::FromUtf8(tag + "last")) == "3 3"; }));
            EXPECT_EQ(proxy.Stats().Requests("pass"), asked + 1);
            EXPECT_EQ(BitmapSize(m, gone), "failed");
            EXPECT_EQ(BitmapSize(m, text), "failed");
        });
    }
}

// A content deleted while its picture was missed (its host held every
// try), and one deleted while its picture still waited in the queue behind
// it: once the host answers, neither picture is fetched, and no picture
// file of either is left; the delete of one content and of several alike.
TEST_F(PelagoThumbnailTest, ADeletedContentsMissedPicturesAreDropped)
{
    for (bool several : {false, true}) {
        SCOPED_TRACE(several ? "DeleteItems" : "DeleteItem");
        qeltest::FaultProxy proxy(host->Port(), {.http = true, .mode = "hold"});
        ASSERT_TRUE(proxy.Started());
        auto through = [&](const std::string& path) {
            return String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()) + path);
        };
        Qel::Net::NetConnectionHost::SetHttpTimeouts(2000, 300);
        qeltest::ManualClock clock;
        // Ids of the case's own: the pictures of the case before are on file.
        const std::string tag = several ? "s" : "o";
        const String stillHeld = String::FromUtf8(tag + "still-held"), answered = String::FromUtf8(tag + "answered");
        std::string directory;
        String missed, queued;
        WithManager([&](PelagoContentManager& m, FormMain& form) {
            auto save = [&](const wchar_t* title, const String& url) {
                String id;
                EXPECT_EQ(m.SaveContent(id, String(L"I"), String(), url, String(title), String(L"ann"), String()),
                          E_SUCCESS);
                std::unique_ptr<Qel::Io::DbEnumerator> row(m.FetchContentData(id));
                String dir;
                if (row) row->GetStringAt(8, dir);
                directory = dir.ToUtf8();
                return id;
            };
            String missedUrl = through("/jpeg/8x8?missed"), queuedUrl = through("/png/6x6?queued");
            missed = save(L"Missed", missedUrl);
            queued = save(L"Queued", queuedUrl);
            ASSERT_TRUE(m.LoadThumbnail(missed, 2, String::FromUtf8(directory), &missedUrl, 2, 1, false));
            ASSERT_TRUE(Await(form, kImageRequestCompleted, 1));
            ASSERT_EQ(BitmapSize(m, missed), "failed");
            // Held again: the next one waits in the queue behind it.
            String held = through("/jpeg/5x5");
            ASSERT_TRUE(m.LoadThumbnail(stillHeld, 2, kGroup, &held, 2, 2, false));
            ASSERT_TRUE(m.LoadThumbnail(queued, 2, String::FromUtf8(directory), &queuedUrl, 2, 3, false));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy.Stats().Requests("hold") == 4; }));
            if (several) {
                EXPECT_TRUE(m.DeleteItems({missed, queued}));
            } else {
                EXPECT_TRUE(m.DeleteItem(missed, true));
                EXPECT_TRUE(m.DeleteItem(queued, true));
            }
            // The held one's next try is answered.
            ASSERT_TRUE(proxy.Mode("pass"));
            // Past the back-off, then the host answers another picture.
            clock.Advance(std::chrono::seconds(25));
            String other = through("/jpeg/4x4");
            ASSERT_TRUE(m.LoadThumbnail(answered, 2, kGroup, &other, 2, 4, false));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, answered) == "4 4"; },
                                              std::chrono::milliseconds(20000)));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, stillHeld) == "5 5"; },
                                              std::chrono::milliseconds(20000)));
            // Only the other two pictures went again; the deleted ones never.
            EXPECT_EQ(proxy.Stats().Requests("pass"), 2);
            Qel::Graphics::Bitmap* bitmap = nullptr;
            bool failed = false;
            EXPECT_FALSE(m.LookupThumbnail(missed, bitmap, failed));
        });
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
        for (const String& id : {missed, queued})
            EXPECT_EQ(qeltest::RunShell("ls '" + HostPath(directory.substr(1)) + "' 2>/dev/null | grep -c '^" +
                                        id.ToUtf8() + "' || true"),
                      "0")
                << id.ToUtf8();
    }
}

// A picture that comes while the storage is full (a file-size limit, a
// really full disk): the row is told that the disk would not take it (the
// storage words, not a failed download) and redrawn, no picture file is
// left, and while the storage stays full its back-off writes aside and
// asks nothing. Once there is room it is asked again, by each of the ways
// room may be back: the back-off's write passing, another picture stored,
// the application told room may be back (a content stored or deleted, the
// clock's room check).
class PelagoThumbnailStorageTest : public PelagoThumbnailTest,
                                   public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(PelagoThumbnailStorageTest, APictureTheDiskWouldNotTakeIsToldSoAndAskedAgainOnceThereIsRoom)
{
    enum class Room { BackOff, AnotherStored, MayBeBack };
    struct Case {
        const char* name;
        Room way;
    };
    for (const Case& c : {Case{"the back-off", Room::BackOff}, Case{"another picture stored", Room::AnotherStored},
                          Case{"room may be back", Room::MayBeBack}}) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(static_cast<int>(c.way));
        const String id = String::FromUtf8("full-" + tag);
        const std::string thumb = "Home/C/000000/full-" + tag + ".thumb", large = "Home/C/000000/full-" + tag + ".jpg";
        qeltest::ManualClock clock;
        WithManager([&](PelagoContentManager& m, FormMain& form) {
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            String url = Url("/jpeg/40x30?" + tag);
            const int before = HostRequests();
            const int refreshes = Count(form, kRefreshView);
            storage.Fill();
            ASSERT_TRUE(m.LoadThumbnail(id, 2, kGroup, &url, 2, 1, false));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return m.IsPictureRefusedForRoom(id); },
                                              std::chrono::milliseconds(20000)))
                << BitmapSize(m, id) << " " << Count(form, kImageRequestCompleted) << " " << HostRequests() - before;
            EXPECT_EQ(BitmapSize(m, id), "failed");
            EXPECT_GT(Count(form, kRefreshView), refreshes);   // the row is redrawn as it stands
            EXPECT_EQ(Count(form, kImageRequestCompleted), 0);   // the download itself went through
            EXPECT_FALSE(Exists(large));
            // Its back-off passes while the storage is still full: the
            // write aside fails, nothing is asked.
            clock.Advance(std::chrono::seconds(25));
            qeltest::TimerMark turned(std::chrono::milliseconds(0));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return turned.Passed(); }));
            EXPECT_TRUE(m.IsPictureRefusedForRoom(id));
            EXPECT_EQ(HostRequests() - before, 1);
            storage.Empty();
            switch (c.way) {
            case Room::BackOff: clock.Advance(std::chrono::seconds(45)); break;   // 40 s now
            case Room::AnotherStored: {
                String other = Url("/png/6x6?" + tag);
                ASSERT_TRUE(m.LoadThumbnail(String::FromUtf8("room-" + tag), 2, kGroup, &other, 2, 2, false));
                break;
            }
            case Room::MayBeBack: pApp->StorageMayBeBack(); break;
            }
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return BitmapSize(m, id) == "40 30"; },
                                              std::chrono::milliseconds(20000)))
                << BitmapSize(m, id);
            EXPECT_FALSE(m.IsPictureRefusedForRoom(id));
            EXPECT_EQ(HostRequests() - before, c.way == Room::AnotherStored ? 3 : 2);
        });
        EXPECT_EQ(JpegSize(large), "40 30");
        EXPECT_EQ(JpegSize(thumb), "40 30");
        EXPECT_FALSE(Exists("Home/.picture-room"));
    }
}
QELTEST_ON_EACH_FULL_STORAGE(PelagoThumbnailStorageTest);

TEST_F(PelagoThumbnailTest, LocalFilesAndEviction)
{
    std::string picture = PythonPeer::Fetch("http://" + host->Address() + "/jpeg/6x6").second;
    auto id = [](int i) {
        char text[16];
        snprintf(text, sizeof text, "id-%02d", i);
        return String::FromUtf8(text);
    };
    for (int i = 0; i <= 40; ++i) WriteFile("Home/C/000000/" + id(i).ToUtf8() + ".thumb", picture);
    int before = HostRequests();
    WithManager([&](PelagoContentManager& m, FormMain&) {
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(m.LoadThumbnail(id(i), 2, kGroup, nullptr, 2, 0, false)) << i;
        EXPECT_EQ(m.GetThumbnailCount(), 40);
        // The first five are shown; the 41st picture evicts the others,
        // lowest ids first, down to 32.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(BitmapSize(m, id(i)), "6 6");
        ASSERT_TRUE(m.LoadThumbnail(id(40), 2, kGroup, nullptr, 2, 0, false));
        EXPECT_EQ(m.GetThumbnailCount(), 32);
        EXPECT_EQ(BitmapSize(m, id(4)), "6 6");
        EXPECT_EQ(BitmapSize(m, id(5)), "none");
        EXPECT_EQ(BitmapSize(m, id(13)), "none");
        EXPECT_EQ(BitmapSize(m, id(14)), "6 6");
        // An evicted entry reads its file again.
        EXPECT_TRUE(m.LoadThumbnail(id(5), 2, kGroup, nullptr, 2, 0, false));
        EXPECT_EQ(BitmapSize(m, id(5)), "6 6");
        // Without a file or an address the entry fails.
        EXPECT_FALSE(m.LoadThumbnail(String(L"nofile"), 2, kGroup, nullptr, 8, 0, false));
    });
    EXPECT_EQ(HostRequests(), before);   // all read from the files
}

TEST(PelagoThumbnailSizes, SourceToContent)
{
    struct Case { int sw, sh, w, h; } cases[] = {
        {455, 489, 455, 489}, {456, 100, 456, 100}, {20000, 20000, 10000, 10000}, {10, 10, 10, 10}, {5000, 5000, 5000, 5000},
    };
    for (const Case& c : cases) {
        int w = 456, h = 490;
        PelagoContentManager::SourceToContent(c.sw, c.sh, w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.sw << "x" << c.sh;
    }
}
