// The web control against the web site of the HTTP peer: navigations asked
// in order (redirect chains, intercepted mid-way, loops), link taps and
// form submissions, basic authentication, downloads, certificates, a page
// that never finishes, local pages, cookies and what reaches the log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ui/StoredPicture.h"
#include "../ui/UiTestScreen.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Web/Controls/Web.h"
#include "QelPeer/HttpPeer.h"
#include "QelPeer/WebSite.h"
#include "qeltest/QelTest.h"

using namespace Qel::Web::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Listener for both loading and downloads that turns callbacks into text a test can compare. Most
// go through Note into events, in order of arrival; requested addresses and progress have lists of
// their own, so they do not disturb comparisons of events. The function members and the decision
// let a test choose the answers the control gets.
struct Recorder : ILoadingListener, IWebDownloadListener {
    std::vector<std::string> events;      // everything but progress
    std::vector<std::string> requested;   // "<type> <path>"
    std::vector<int> progress;
    // A server handler polls this count while the test's thread appends to progress; the vector
    // itself could not be read from another thread at the same time.
    std::atomic<int> progressCalls{0};    // read by a server's handler thread
    // False lets the navigation go on; true means the listener has taken the address and the
    // control must not load it.
    std::function<bool(const std::string&)> intercept = [](const std::string&) { return false; };
    std::function<bool(AuthenticationChallenge*)> onAuth = [](AuthenticationChallenge*) { return false; };
    std::function<void(const std::string&)> onEvent = [](const std::string&) {};
    DecisionPolicy decision = WEB_DECISION_DOWNLOAD;
    std::string downloaded;

    static std::string PathOf(const std::string& url) {
        std::size_t scheme = url.find("://");
        if (scheme == std::string::npos) return url;
        std::size_t slash = url.find('/', scheme + 3);
        return slash == std::string::npos ? "/" : url.substr(slash);
    }
    // The event is stored before the hook runs, so it is on record even when the hook removes the
    // control.
    void Note(const std::string& e) {
        events.push_back(e);
        onEvent(e);
    }
    // Matches by prefix, so "error 5 401" is found whatever reason text follows it.
    bool Saw(const std::string& prefix) const {
        for (const auto& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
    // True once a loading has ended in one of its three ways. "auth canceled" does not count,
    // since the match starts at the beginning of the event.
    bool Ended() const { return Saw("completed") || Saw("canceled") || Saw("error"); }

    bool OnHttpAuthenticationRequestedN(const String& host, const String& realm, AuthenticationChallenge* a) override {
        Note("auth " + host.ToUtf8() + " " + realm.ToUtf8());
        return onAuth(a);
    }
    void OnHttpAuthenticationCanceled() override { Note("auth canceled"); }
    void OnLoadingStarted() override { Note("started"); }
    void OnLoadingCanceled() override { Note("canceled"); }
    void OnLoadingErrorOccurred(LoadingErrorType error, const String& reason) override {
        Note("error " + std::to_string(error) + " " + reason.ToUtf8());
    }
    void OnLoadingCompleted() override { Note("completed"); }
    void OnEstimatedProgress(int p) override {
        progress.push_back(p);
        ++progressCalls;
    }
    void OnPageTitleReceived(const String& title) override { Note("title " + title.ToUtf8()); }
    // The address is noted before intercept decides, so a refused one still appears in requested.
    // The leading number is the navigation type: in these tests 5 for loaded addresses and
    // redirects, 0 for links and 1 for forms.
    bool OnLoadingRequested(const String& url, WebNavigationType type) override {
        std::string u = url.ToUtf8();
        requested.push_back(std::to_string(type) + " " + PathOf(u));
        return intercept(u);
    }
    // The returned decision settles what becomes of data offered as a download: save it, let the
    // control try to show it, or drop it.
    DecisionPolicy OnWebDataReceived(const String& mime, const Qel::Net::Http::HttpHeader&) override {
        Note("data " + mime.ToUtf8());
        return decision;
    }
    void OnWebChunkedDataReceived(Qel::Base::ByteBuffer& chunk) override {
        downloaded.append(reinterpret_cast<const char*>(chunk.GetPointer()), chunk.GetRemaining());
    }
    void OnWebDataDownloadCompleted() override { Note("downloaded"); }
    void OnWebDownloadFailed(LoadingErrorType error) override { Note("download failed " + std::to_string(error)); }
};

// Gives each test its own certificate authority, a running HTTP peer with the sample web site, and
// a web control on a form, with one Recorder attached as both listeners. Tests start a navigation,
// run the event loop until the recorder has seen its end, and then inspect the control and the
// recorded lists.
class WebControlTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    WebControlTest() : UiTestScreen(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER) {}

    void SetUp() override {
        // The base class goes first because the authority below is created under Root().
        HostRootTest::SetUp();
        ca = std::make_unique<QelPeer::TestCa>(Root());
        // Connections now trust this authority; the setting lies outside the fixture, which is why
        // TearDown resets it.
        Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
        http = std::make_unique<QelPeer::HttpServer>();
        QelPeer::WebSite::AddTo(*http);
        http->Start();
        web = new Web();
        ASSERT_EQ(E_SUCCESS, web->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height)));
        web->SetName("IDC_WEB");
        web->SetLoadingListener(&recorder);
        web->SetDownloadListener(&recorder);
        // The form takes the control from here on. Tests do not delete it themselves but remove it
        // from the form, after which the web pointer must not be used.
        form->AddControl(*web);
    }
    void TearDown() override {
        // The control goes first, while the server and the recorder it may still be talking to
        // exist. The host root is taken down last.
        form->RemoveAllControls();
        http.reset();
        Qel::Net::NetConnectionHost::Reset();
        HostRootTest::TearDown();
    }
    // Loads and waits for the end of the loading.
    void Load(const std::string& url) {
        // Old events must go before the new address is loaded, or Ended() would be true at once
        // because of the previous page. Progress and downloaded bytes are not cleared here; tests
        // that load twice and look at them do it themselves. A failed assertion here leaves only
        // this helper, not the calling test.
        recorder.events.clear();
        recorder.requested.clear();
        ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(url)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.Ended(); })) << url;
    }
    // For navigations started by a link, a form or a late answer. The caller clears the events
    // before starting one, for the same reason as in Load.
    bool WaitForEnd() {
        return qeltest::RunLoopUntil([&] { return recorder.Ended(); });
    }
    std::string Text() const { return web->GetTextN().ToUtf8(); }

    std::unique_ptr<QelPeer::TestCa> ca;
    std::unique_ptr<QelPeer::HttpServer> http;
    Web* web = nullptr;
    Recorder recorder;
};

TEST_F(WebControlTest, EveryHopOfARedirectChainIsAskedInOrder) {
    // Each /redirect/N points to N-1 and the last one to /about, so three hops make four questions
    // to the listener.
    Load(http->Url("/redirect/3"));
    EXPECT_EQ((std::vector<std::string>{"5 /redirect/3", "5 /redirect/2", "5 /redirect/1", "5 /about"}),
              recorder.requested);
    // The chain is one loading: it starts once and completes once, however many hops it has.
    EXPECT_EQ((std::vector<std::string>{"started", "title About the peer", "completed"}), recorder.events);
    EXPECT_EQ(http->Url("/about"), web->GetUrl().ToUtf8());
    EXPECT_EQ(String("About the peer"), web->GetTitle());
    EXPECT_NE(std::string::npos, Text().find("It has no \"real\" content & never will.")) << Text();
    EXPECT_EQ(std::string::npos, Text().find("no scripts here"));   // scripts are not run nor shown
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(100, recorder.progress.back());
    // Progress may repeat a value but never falls, across redirects as well.
    for (std::size_t i = 1; i < recorder.progress.size(); ++i) EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]);
}

// A slow page is told as it arrives, part by part, however it is framed:
// chunked, ended by the server closing the link, or of a declared length
// whose percentage stands while the first parts come. The server sends each
// part only once the one before was told.
TEST_F(WebControlTest, ProgressIsToldForEveryPartThatArrives) {
    // The padding makes the first four parts a tiny share of the page, 34 of 20056 bytes. With a
    // declared length the percentage then cannot rise while they arrive, and the control still has
    // to report each one.
    const std::vector<std::string> parts = {"<html><body><p>One ", "two ", "three ", "four ",
                                            "five</p>" + std::string(20000, ' ') + "</body></html>"};
    std::string page;
    for (const auto& part : parts) page += part;
    // Both counters are written by the handler's thread and read by the test, hence atomic.
    std::atomic<int> untold{0};
    std::atomic<int> served{0};
    int asked = 0;
    for (const char* framing : {"chunked", "close", "length"}) {
        const std::string path = std::string("/slow-") + framing;
        // The framing is captured by value because the loop variable moves on while the route
        // stays. The rest is captured by reference, so the test may not leave these locals while a
        // handler still runs.
        http->Route(path, [&, framing](QelPeer::Exchange& ex) {
            const std::string how = framing;
            QelPeer::Headers head = {{"Content-Type", "text/html"}};
            if (how == "chunked") head.push_back({"Transfer-Encoding", "chunked"});
            if (how == "length") head.push_back({"Content-Length", std::to_string(page.size())});
            if (how == "close") head.push_back({"Connection", "close"});
            // Waits until the client told what came so far; counts a part
            // it never told.
            auto told = [&](int before) {
                // Waits at most about two seconds, 100 pauses of 20 ms. A false return from Pause
                // ends the waiting without counting the part as untold.
                for (int i = 0; i < 100 && recorder.progressCalls.load() == before; ++i)
                    if (!ex.Pause(std::chrono::milliseconds(20))) return;
                if (recorder.progressCalls.load() == before) ++untold;
            };
            // The count is read before sending. Read afterwards, it could already include the
            // report for this send, and the wait would then look for one that never comes.
            int before = recorder.progressCalls.load();
            ex.SendHead(200, head);
            told(before);
            for (const auto& part : parts) {
                before = recorder.progressCalls.load();
                if (how == "chunked") ex.SendChunk(part);
                else ex.WriteRaw(part);
                // The last part is recognised by its address, which works because the loop takes
                // references. It needs no wait, as no further part follows it.
                if (&part != &parts.back()) told(before);
            }
            // An empty body part cannot mark the end, so chunked framing has its own closing call;
            // the other two finish by closing the connection.
            if (how == "chunked") ex.EndChunks();
            else ex.CloseConnection();
            // Counted as the very last step, so once the test sees it the handler no longer
            // touches the test's locals.
            ++served;
        });
        recorder.progress.clear();
        Load(http->Url(path));
        // The page can be whole before the server's last send returned: the
        // parts it sends from stay alive until its handler is done.
        ++asked;
        // Waits up to about ten seconds for the handler, by sleeping, since the page has ended and
        // no event of the control is awaited.
        for (int i = 0; i < 500 && served.load() < asked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(asked, served.load()) << framing;
        EXPECT_EQ("completed", recorder.events.back()) << framing;
        EXPECT_NE(std::string::npos, Text().find("One two three four five")) << framing << ": " << Text();
        EXPECT_EQ(0, untold.load()) << framing;
        // 5, 20 for the head, at least one for each part, 100.
        ASSERT_GE(recorder.progress.size(), parts.size() + 3) << framing;
        EXPECT_EQ(100, recorder.progress.back()) << framing;
        for (std::size_t i = 1; i < recorder.progress.size(); ++i)
            EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]) << framing;
        // Below 90 until the page is whole.
        EXPECT_LE(recorder.progress[recorder.progress.size() - 2], 90) << framing;
        // Cleared so that a failure with one framing is not reported again for the next.
        untold = 0;
    }
}

TEST_F(WebControlTest, ARedirectTakenByTheListenerStopsTheLoading) {
    // Takes the third address of the chain. The listener is asked about it, but it must never
    // reach the server, which the check of the server's own request list confirms.
    recorder.intercept = [](const std::string& url) { return url.find("/redirect/1") != std::string::npos; };
    Load(http->Url("/redirect/3"));
    EXPECT_EQ((std::vector<std::string>{"5 /redirect/3", "5 /redirect/2", "5 /redirect/1"}), recorder.requested);
    EXPECT_EQ((std::vector<std::string>{"started", "canceled"}), recorder.events);
    for (const auto& r : http->Requests()) EXPECT_NE("/redirect/1", r.path);
    // The first address taken: nothing starts at all.
    recorder.intercept = [](const std::string&) { return true; };
    recorder.events.clear();
    // LoadUrl is called directly because Load waits for an ending, and an address taken at the
    // start produces none.
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/about"))));
    // The absence of events cannot be waited for, so the loop runs for a short fixed time instead.
    qeltest::RunLoopFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(web->IsLoading());
}

TEST_F(WebControlTest, RedirectLoopsEndAfterTenHops) {
    Load(http->Url("/loop/a"));
    EXPECT_EQ(11u, recorder.requested.size());   // the address and ten hops
    // The error comes in place of a twelfth question to the listener.
    EXPECT_EQ("error 5 too many redirects", recorder.events.back());
    EXPECT_FALSE(recorder.Saw("completed"));
    // A blank address is refused by the call itself, without an event.
    EXPECT_EQ(E_INVALID_ARG, web->LoadUrl(String("  ")));
}

TEST_F(WebControlTest, LinksAndFormsNavigateWithTheirTypes) {
    Load(http->Url("/"));
    EXPECT_NE(std::string::npos, Text().find("[image: Peer logo]")) << Text();
    std::string shot = HostPath("web.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    // The stored picture covers what the text checks cannot: layout and drawing of the page.
    UiTest::ExpectMatchesStoredPicture(shot, "web_home_page.png");

    recorder.events.clear();
    recorder.requested.clear();
    // Links are picked by their visible text. One that is not on the page is reported by the call,
    // and no navigation starts.
    ASSERT_EQ(E_SUCCESS, driver.WebFollowLink(String("About us")));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ((std::vector<std::string>{"0 /about"}), recorder.requested);
    EXPECT_EQ(E_OBJ_NOT_FOUND, driver.WebFollowLink(String("No such link")));

    // A tap on the link "Home" of the page.
    recorder.events.clear();
    recorder.requested.clear();
    Rectangle bounds = web->GetAbsoluteBounds();
    bool tapped = false;
    // The link's position is not known, so taps walk a grid over the top left of the page: 30 rows
    // of 4 points at most. A hit shows as soon as the listener is asked, and both loops then stop,
    // so no second tap lands on the link.
    for (int y = bounds.y + 5; y < bounds.y + 300 && !tapped; y += 10) {
        for (int x = bounds.x + 15; x < bounds.x + 80 && !tapped; x += 20) {
            driver.Tap(Qel::Graphics::Point(x, y));
            tapped = !recorder.requested.empty();
        }
    }
    ASSERT_TRUE(tapped);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ((std::vector<std::string>{"0 /"}), recorder.requested);

    // A GET form: the fields go into the query.
    ASSERT_EQ(E_SUCCESS, driver.WebSetField(String("q"), String("two words & more")));
    recorder.events.clear();
    recorder.requested.clear();
    ASSERT_EQ(E_SUCCESS, driver.WebSubmit());
    ASSERT_TRUE(WaitForEnd());
    // A submitted form is type 1. The space is sent as a plus and the typed ampersand as %26; left
    // bare, it would split the value into two fields.
    EXPECT_EQ((std::vector<std::string>{"1 /search?q=two+words+%26+more"}), recorder.requested);
    EXPECT_NE(std::string::npos, Text().find("Results for two words & more")) << Text();

    // A POST form through the control channel's commands.
    Load(http->Url("/form"));
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui web field name Ann"));
    // The ampersand is part of the password and must survive the form encoding; the reply is
    // checked for it below.
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui web field password pw&1"));
    // A hidden field is no field a person fills.
    EXPECT_EQ("error E_OBJ_NOT_FOUND no field token on the page \"Form\"",
              Qel::Host::ControlChannel::Dispatch("ui web field token forged"));
    recorder.events.clear();
    recorder.requested.clear();
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui web submit"));
    ASSERT_TRUE(WaitForEnd());
    // The fields of a POST form travel in the body, so the address the listener sees has no query.
    EXPECT_EQ((std::vector<std::string>{"1 /submit"}), recorder.requested);
    std::string text = Text();
    EXPECT_NE(std::string::npos, text.find("Thanks Ann")) << text;
    EXPECT_NE(std::string::npos, text.find("password=pw&1")) << text;
    // The hidden field is still submitted, with the page's own value and not the one refused
    // above.
    EXPECT_NE(std::string::npos, text.find("token=t-42")) << text;
    EXPECT_NE(std::string::npos, text.find("method=POST")) << text;
    EXPECT_EQ("error E_OBJ_NOT_FOUND no link with \"Nothing\" on the page \"Thanks\"",
              Qel::Host::ControlChannel::Dispatch("ui web link Nothing"));
}

TEST_F(WebControlTest, BasicAuthenticationRefusedAndGiven) {
    Load(http->Url("/private"));
    // The default onAuth declines, so the control gives up the question and ends the loading with
    // the 401.
    EXPECT_EQ((std::vector<std::string>{"started", "auth 127.0.0.1 Peer", "auth canceled",
                                        "error 5 401 authentication refused"}),
              recorder.events);
    // By returning true the listener takes over the challenge and has to delete it. Holding it
    // here lets the test answer after the callback has returned.
    std::unique_ptr<AuthenticationChallenge> kept;
    recorder.onAuth = [&](AuthenticationChallenge* a) {
        kept.reset(a);
        return true;
    };
    recorder.events.clear();
    // Load would not do here: the loading cannot end until the challenge is answered, and that
    // happens further down.
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/private"))));
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return kept != nullptr; }));
    EXPECT_EQ(E_SUCCESS, kept->Process(String("user"), String("secret")));
    // A challenge takes one answer; a second one, even a cancel, is refused.
    EXPECT_EQ(E_INVALID_STATE, kept->Cancel());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(recorder.Saw("completed"));
    EXPECT_NE(std::string::npos, Text().find("Welcome, user"));
    // A wrong password is not asked again.
    kept.reset();
    // Here the challenge is answered and deleted inside the callback itself, which the control
    // must also bear.
    recorder.onAuth = [](AuthenticationChallenge* a) {
        a->Process(String("user"), String("wrong"));
        delete a;
        return true;
    };
    Load(http->Url("/private"));
    EXPECT_TRUE(recorder.Saw("error 5 401"));
}

TEST_F(WebControlTest, DownloadsReachTheDownloadListenerWhole) {
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/download/file.bin"))));
    // A download has events of its own, so the test waits for these and not for the end of a page.
    // Failure is included, so that it shows at once and not as a timeout.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.Saw("downloaded") || recorder.Saw("download failed"); }));
    EXPECT_TRUE(recorder.Saw("data application/octet-stream"));
    EXPECT_TRUE(recorder.Saw("downloaded"));
    ASSERT_EQ(QelPeer::WebSite::DownloadSize(), recorder.downloaded.size());
    bool same = true;
    // The served bytes count 0 to 250 and start over. Since 251 divides no usual block size, a
    // lost or repeated block shows: after 4096 bytes the pattern stands at 80. The cast matters
    // because char may be signed, which would make values above 127 negative.
    for (std::size_t i = 0; i < recorder.downloaded.size(); ++i)
        same = same && static_cast<unsigned char>(recorder.downloaded[i]) == i % 251;
    EXPECT_TRUE(same);

    recorder.events.clear();
    recorder.downloaded.clear();
    // This address breaks off before the body is complete. What arrived by then may be in
    // downloaded, so only the final event tells whether it is whole.
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/download/cut"))));
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.Saw("download failed"); }));
    EXPECT_FALSE(recorder.Saw("downloaded"));   // a failed download is never completed

    recorder.decision = WEB_DECISION_CONTINUE;   // the control cannot show it
    // Asked to go on with a type it cannot display, the control ends with an error whose reason is
    // that type.
    Load(http->Url("/download/file.bin"));
    EXPECT_TRUE(recorder.Saw("error 3 application/octet-stream"));
    recorder.decision = WEB_DECISION_IGNORE;
    Load(http->Url("/download/file.bin"));
    // Ignoring the data counts as a cancelled loading, not as an error.
    EXPECT_EQ("canceled", recorder.events.back());
}

TEST_F(WebControlTest, CertificatesAreVerified) {
    // This server's certificate comes from the authority that SetUp registered, so the page loads.
    QelPeer::HttpServer trusted(*ca);
    QelPeer::WebSite::AddTo(trusted);
    trusted.Start();
    Load(trusted.Url("/about"));
    EXPECT_EQ("completed", recorder.events.back());

    // A second authority, never registered with the connection host. The site behind it is the
    // same, so the certificate is the one thing that can make the loading fail.
    QelPeer::TestCa stranger(Root(), "stranger-ca");
    QelPeer::HttpServer untrusted(stranger);
    QelPeer::WebSite::AddTo(untrusted);
    untrusted.Start();
    Load(untrusted.Url("/about"));
    EXPECT_EQ("error 0 the server's certificate is not trusted", recorder.events.back());
    EXPECT_FALSE(recorder.Saw("completed"));
}

TEST_F(WebControlTest, APageThatNeverFinishesCanBeStopped) {
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/never"))));
    // Progress of 20 is reported for the response head, so from here on the server has answered
    // and the page is truly under way.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.progress.empty() && recorder.progress.back() >= 20; }));
    qeltest::RunLoopFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(web->IsLoading());
    EXPECT_FALSE(recorder.Ended());
    // Stopping takes effect inside the call: the state and the cancel event are checked without
    // running the loop again.
    ASSERT_EQ(E_SUCCESS, web->StopLoading());
    EXPECT_FALSE(web->IsLoading());
    EXPECT_EQ((std::vector<std::string>{"started", "canceled"}), recorder.events);
    EXPECT_EQ(E_SUCCESS, web->StopLoading());   // idle: nothing more
    EXPECT_EQ(2u, recorder.events.size());
}

TEST_F(WebControlTest, LocalPagesOnlyInsideTheHostRoot) {
    WriteFile("Home/C/page.html", "<html><head><title>Local</title></head><body><p>Map of <a href=\"b.html\">B</a></p>"
                                  "</body></html>");
    WriteFile("Home/C/b.html", "<p>Page B</p>");
    WriteFile("Home/C/notes.txt", "line one\nline two\n");
    Load("/Home/C/page.html");
    EXPECT_EQ("completed", recorder.events.back());
    // A bare path is loaded as a local file, and the control reports it as a file URL.
    EXPECT_EQ("file:///Home/C/page.html", web->GetUrl().ToUtf8());
    // The relative address is resolved against the folder of the local page.
    ASSERT_EQ(E_SUCCESS, driver.WebFollowLink(String("B")));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ("Page B\n", Text());
    Load("file:///Home/C/notes.txt");
    EXPECT_EQ("line one\nline two\n", Text());

    // A path climbing out of the host root, a file URL outside it, and a file missing inside it.
    // The control ends each with the same error type.
    const char* refused[] = {"/Home/../../../etc/passwd", "file:///etc/passwd", "/Home/C/missing.html"};
    for (const char* url : refused) {
        Load(url);
        EXPECT_TRUE(recorder.Saw("error 4")) << url;
    }
    Load("rtsp://127.0.0.1/stream");
    // Only the number of requests is compared: the listener is asked once, before the scheme is
    // refused. PathOf would have recorded the entry as "5 /stream".
    EXPECT_EQ((std::vector<std::string>{"5 rtsp://127.0.0.1/stream"}).size(), recorder.requested.size());
    EXPECT_TRUE(recorder.Saw("error 4 unsupported scheme rtsp"));
}

// Where a navigation may go depends on where it starts: a page from the
// network (link, form, redirect) never opens a local file - a file URL is
// refused with one error, a path is the server's own - while a local page
// opens local and network pages alike.
TEST_F(WebControlTest, NetworkPagesNeverOpenLocalFiles) {
    WriteFile("Home/secret.html", "<p>local secret</p>");
    // The server's address without a path, used to build absolute links and later to recognise
    // pages that came from the network.
    const std::string peer = http->Url("");
    auto page = [](const std::string& body) { return "<html><body>" + body + "</body></html>"; };
    auto link = [&](const std::string& href) { return page("<p><a href=\"" + href + "\">go</a></p>"); };
    auto form = [&](const std::string& action) {
        return page("<form method=\"get\" action=\"" + action + "\"><input name=\"q\" value=\"v\"><input type=\"submit\" "
                    "value=\"Send\"></form>");
    };
    const std::string html = "text/html; charset=utf-8";
    const struct {
        const char* name;
        std::string href;
    } targets[] = {
        {"network", peer + "/about"},
        {"file URL", "file:///Home/secret.html"},
        {"path", "/Home/secret.html"},
    };
    // The peer's own page at the path a local page would name.
    http->Route("/Home/secret.html", QelPeer::Text(200, page("<p>peer copy</p>"), {{"Content-Type", html}}));
    // Each target gets a link page and a form page, once on the server and once as a local file,
    // so the same markup is tried from both origins. A redirect exists only on the server, since a
    // file cannot send one.
    for (const auto& t : targets) {
        std::string key = std::string(t.name) == "network" ? "net" : std::string(t.name) == "path" ? "path" : "file";
        http->Route("/link-" + key, QelPeer::Text(200, link(t.href), {{"Content-Type", html}}));
        http->Route("/form-" + key, QelPeer::Text(200, form(t.href), {{"Content-Type", html}}));
        // The loop variable is a reference, so this pointer leads into targets, which lives until
        // the end of the test.
        http->Route("/redirect-" + key, QelPeer::Redirect(302, &t.href));
        WriteFile("Home/link-" + key + ".html", link(t.href));
        WriteFile("Home/form-" + key + ".html", form(t.href));
    }
    const std::string refused = "error 4 a page from the network may not open local files";
    // Nine cases start from the network and six from local files. The deciding pair is the path
    // target: from the server it must show the peer's copy, from a local page the local file of
    // the same name.
    const struct {
        std::string origin;   // the page the navigation starts from ("" for a redirect the app loads)
        const char* kind;
        const char* target;
        const char* expected;   // "local", "network" or "refused"
    } cases[] = {
        {peer + "/link-net", "link", "network", "network"},
        {peer + "/link-file", "link", "file URL", "refused"},
        {peer + "/link-path", "link", "path", "network"},
        {peer + "/form-net", "form", "network", "network"},
        {peer + "/form-file", "form", "file URL", "refused"},
        {peer + "/form-path", "form", "path", "network"},
        {"", "redirect", "network", "network"},
        {"", "redirect", "file URL", "refused"},
        {"", "redirect", "path", "network"},
        {"/Home/link-net.html", "link", "network", "network"},
        {"/Home/link-file.html", "link", "file URL", "local"},
        {"/Home/link-path.html", "link", "path", "local"},
        {"/Home/form-net.html", "form", "network", "network"},
        {"/Home/form-file.html", "form", "file URL", "local"},
        {"/Home/form-path.html", "form", "path", "local"},
    };
    for (const auto& c : cases) {
        std::string kind = c.kind;
        std::string key = std::string(c.target) == "network" ? "net" : std::string(c.target) == "path" ? "path" : "file";
        std::string label = (c.origin.empty() ? std::string("network") : c.origin) + " " + kind + " to " + c.target;
        if (kind == "redirect") {
            Load(http->Url("/redirect-" + key));
        } else {
            Load(c.origin);
            // The starting page has to be complete, otherwise there is no link or form to use and
            // the case would prove nothing.
            ASSERT_EQ("completed", recorder.events.back()) << label;
            // Without this, WaitForEnd would return at once on the completion of the starting
            // page.
            recorder.events.clear();
            ASSERT_EQ(E_SUCCESS, kind == "link" ? web->FollowLink(String("go")) : web->SubmitForm()) << label;
            ASSERT_TRUE(WaitForEnd()) << label;
        }
        std::string text = Text();
        std::string shown = web->GetUrl().ToUtf8();
        // Sorted from the most specific outcome down. Local needs both the file URL and the local
        // text, so the peer's copy cannot pass for it. What fits nowhere keeps its last event or
        // address, which then appears in the failure message.
        std::string outcome = recorder.Saw(refused)                                  ? "refused"
                              : !recorder.Saw("completed")                           ? "other: " + recorder.events.back()
                              : shown.compare(0, peer.size(), peer) == 0             ? "network"
                              : shown == "file:///Home/secret.html" && text == "local secret\n" ? "local"
                                                                                     : "other: " + shown;
        EXPECT_EQ(outcome, c.expected) << label;
        // Besides the error, the refused file's text must not have reached the page.
        if (outcome == "refused") EXPECT_EQ(text.find("local secret"), std::string::npos) << label;
    }
}

TEST_F(WebControlTest, CookiesAreKeptOwnerOnlyAndTheLogHoldsNoQueries) {
    Load(http->Url("/cookie/set"));
    Load(http->Url("/cookie/show"));
    EXPECT_EQ("session=abc123\n", Text());
    std::string folder = HostPath("Home/_WebPrivateData/Cookie");
    struct stat st {};
    ASSERT_EQ(0, ::stat(folder.c_str(), &st));
    // The mask leaves the permission bits, as st_mode also holds the file type. 0700 on the
    // folders and 0600 on the file give group and others no access.
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat((folder + "/cookies").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat(HostPath("Home/_WebPrivateData/Cache").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);

    // Another control reads the stored cookies; ClearCookie forgets them.
    form->RemoveAllControls();
    // A new control has no memory of the first, so the cookie it sends must come from the stored
    // file. Its listener has to be attached again for Load to see the end.
    web = new Web();
    web->Construct(Rectangle(0, 0, 480, 600));
    web->SetLoadingListener(&recorder);
    form->AddControl(*web);
    Load(http->Url("/cookie/show"));
    EXPECT_EQ("session=abc123\n", Text());
    ASSERT_EQ(E_SUCCESS, web->ClearCookie());
    Load(http->Url("/cookie/show"));
    // The page says "none" when the request carries no cookie, so clearing took effect on the
    // control in use.
    EXPECT_EQ("none\n", Text());
    EXPECT_EQ(E_SUCCESS, web->ClearCache());

    Load(http->Url("/search?q=hushhush"));
    std::ifstream log(HostPath("Log/qeltest.log"));
    std::stringstream all;
    all << log.rdbuf();
    // The path must be in the log. This also shows that the request was logged at all, without
    // which the two absence checks below would pass on an empty file.
    EXPECT_NE(std::string::npos, all.str().find("/search")) << all.str();
    EXPECT_EQ(std::string::npos, all.str().find("hushhush"));
    EXPECT_EQ(std::string::npos, all.str().find("abc123"));
}

TEST_F(WebControlTest, DragsScrollALongPage) {
    Load(http->Url("/big"));
    ASSERT_EQ("completed", recorder.events.back());
    // The page is more than twenty screens long, so the first drag cannot run into its end.
    EXPECT_GT(web->GetContentHeight(), 20 * web->GetHeight());
    Rectangle bounds = web->GetAbsoluteBounds();
    int x = bounds.x + bounds.width - 4;   // right of the text: no link under the finger
    ASSERT_EQ(E_SUCCESS, driver.Drag(Qel::Graphics::Point(x, bounds.y + 500), Qel::Graphics::Point(x, bounds.y + 100)));
    // The page follows the finger one to one: from 500 up to 100 scrolls by 400.
    EXPECT_EQ(400, web->GetScrollPosition());
    ASSERT_EQ(E_SUCCESS, driver.Drag(Qel::Graphics::Point(x, bounds.y + 100), Qel::Graphics::Point(x, bounds.y + 600)));
    // Dragging down by 500 from position 400 would lead to -100; the position stops at 0.
    EXPECT_EQ(0, web->GetScrollPosition());
    web->SetScrollPosition(1 << 30);
    // A position far past the end is cut back to the last full screen.
    EXPECT_EQ(web->GetContentHeight() - web->GetHeight(), web->GetScrollPosition());
    EXPECT_TRUE(recorder.requested.size() == 1u);   // no drag followed a link
}

TEST_F(WebControlTest, TheControlMayBeDeletedFromItsCallbacks) {
    // Three moments are tried: the start, the middle and the end of a loading that passes through
    // redirects.
    for (const char* when : {"started", "title About the peer", "completed"}) {
        // From the second round on, the control of the round before is gone and a new one is set
        // up. The first round uses the one from SetUp.
        if (!web) {
            web = new Web();
            web->Construct(Rectangle(0, 0, 480, 600));
            web->SetLoadingListener(&recorder);
            form->AddControl(*web);
        }
        recorder.events.clear();
        std::string target = when;
        recorder.onEvent = [&](const std::string& e) {
            // The check of web keeps the hook from removing the control a second time if the same
            // event came again.
            if (e == target && web) {
                form->RemoveControl(*web);
                web = nullptr;
            }
        };
        // Load is not used, because after an early removal no ending would ever be recorded.
        ASSERT_EQ(E_SUCCESS, web->LoadUrl(String::FromUtf8(http->Url("/redirect/2"))));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return web == nullptr; })) << when;
        // Gives callbacks that might still be queued for the removed control time to arrive; the
        // target must remain the last event.
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        EXPECT_EQ(target, recorder.events.back());
    }
    // The hook refers to locals of the loop body that no longer exist, so it is replaced before
    // TearDown can cause another event.
    recorder.onEvent = [](const std::string&) {};
}

}  // namespace
