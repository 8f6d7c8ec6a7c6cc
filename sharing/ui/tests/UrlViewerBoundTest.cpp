// The URL viewer gives a page up only once nothing of it arrived for its
// 30-s bound, on the host clock, which the test drives: a page sent part by
// part, 11 s apart, over 33 s loads, chunked, ended by the server closing
// the link, or of a declared length; a page held without a byte, and one
// whose bytes stop coming, are given up once 30 s passed without any.

#include "tests/PelagoUiTestSupport.h"

#include <atomic>

#include "QelPeer/HttpPeer.h"
#include "common/ScreenEvents.h"
#include "viewer/FormContentViewURL.h"

using Qel::Base::String;
using namespace Qel::Web::Controls;

namespace {

// Stands between the web control and the viewer and counts the progress
// told, for a server thread to read.
struct CountingListener : ILoadingListener {
    explicit CountingListener(ILoadingListener& inner) : inner(inner) {}
    bool OnHttpAuthenticationRequestedN(const String& host, const String& realm, AuthenticationChallenge* a) override
    {
        return inner.OnHttpAuthenticationRequestedN(host, realm, a);
    }
    void OnHttpAuthenticationCanceled() override { inner.OnHttpAuthenticationCanceled(); }
    void OnLoadingStarted() override { inner.OnLoadingStarted(); }
    void OnLoadingCanceled() override { inner.OnLoadingCanceled(); }
    void OnLoadingErrorOccurred(LoadingErrorType error, const String& reason) override
    {
        inner.OnLoadingErrorOccurred(error, reason);
    }
    void OnLoadingCompleted() override { inner.OnLoadingCompleted(); }
    void OnEstimatedProgress(int progress) override
    {
        ++told;
        inner.OnEstimatedProgress(progress);
    }
    void OnPageTitleReceived(const String& title) override { inner.OnPageTitleReceived(title); }
    bool OnLoadingRequested(const String& url, WebNavigationType type) override
    {
        return inner.OnLoadingRequested(url, type);
    }
    DecisionPolicy OnWebDataReceived(const String& mime, const Qel::Net::Http::HttpHeader& header) override
    {
        return inner.OnWebDataReceived(mime, header);
    }
    ILoadingListener& inner;
    std::atomic<int> told{0};
};

constexpr int kParts = 4;

}  // namespace

class UrlViewerBoundTest : public PelagoUiTest {
protected:
    // The viewer of a page stored as a content, its progress counted.
    FormContentViewURL* Open(FormMain& main, const std::string& url)
    {
        String id;
        PelagoContentManager::GetInstance()->SaveContent(id, String(L"U"), String::FromUtf8(url), String(L""),
                                                         String(L"Slow"), String(L"friend"), String(L""));
        if (main.GetCurrentFormId() != FormId::ContentBox) main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        EXPECT_EQ(main.SwitchForm(FormId::ViewUrl, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewURL>(main);
        if (viewer == nullptr || viewer->GetWeb() == nullptr) return nullptr;
        // The page is asked for on a later turn, through this listener.
        counting_ = std::make_unique<CountingListener>(*viewer);
        viewer->GetWeb()->SetLoadingListener(counting_.get());
        return viewer;
    }
    std::unique_ptr<CountingListener> counting_;
};

// The framing of the page: chunked, ended by the server closing the link,
// or of a declared length.
class UrlViewerSlowPageTest : public UrlViewerBoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UrlViewerSlowPageTest, LoadsWhileItKeepsComing)
{
    const std::string how = GetParam();
    QelPeer::HttpServer site;
    std::atomic<int> sent{0}, allowed{0};
    site.Route("/slow", [&](QelPeer::Exchange& ex) {
        std::vector<std::string> parts;
        for (int i = 0; i < kParts; ++i) parts.push_back("<p>Part " + std::to_string(i + 1) + "</p>");
        std::string page;
        for (const auto& part : parts) page += part;
        QelPeer::Headers head = {{"Content-Type", "text/html"}};
        if (how == "chunked") head.push_back({"Transfer-Encoding", "chunked"});
        if (how == "length") head.push_back({"Content-Length", std::to_string(page.size())});
        if (how == "close") head.push_back({"Connection", "close"});
        ex.SendHead(200, head);
        // Each part once the test moved the clock on after the one before.
        for (int i = 0; i < kParts; ++i) {
            while (allowed.load() <= i)
                if (!ex.Pause(std::chrono::milliseconds(10))) return;
            if (how == "chunked") ex.SendChunk(parts[i]);
            else ex.WriteRaw(parts[i]);
            ++sent;
        }
        if (how == "chunked") ex.EndChunks();
        else ex.CloseConnection();
    });
    site.Start();
    Screens([&](Pelago&, FormMain& main) {
        qeltest::ManualClock clock;
        FormContentViewURL* viewer = Open(main, site.Url("/slow"));
        ASSERT_NE(viewer, nullptr);
        // The start and the head.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return counting_->told.load() >= 2; }));
        // Each part told to the viewer, then 11 s of the host clock before
        // the next: 33 s in all, never 30 s without a byte.
        for (int i = 0; i < kParts; ++i) {
            const int before = counting_->told.load();
            allowed = i + 1;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return sent.load() > i && counting_->told.load() > before; }))
                << "part " << i + 1 << " not told";
            if (i + 1 < kParts) clock.Advance(std::chrono::seconds(11));
            ASSERT_FALSE(viewer->HasLoadingError()) << "part " << i + 1;
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetWeb()->GetShowState(); }));
        EXPECT_NE(viewer->GetWeb()->GetTextN().ToUtf8().find("Part 4"), std::string::npos);
        EXPECT_FALSE(viewer->HasLoadingError());
        EXPECT_FALSE(viewer->GetFailureLabel()->GetShowState());
    });
    allowed = kParts;
}

INSTANTIATE_TEST_SUITE_P(Framings, UrlViewerSlowPageTest, ::testing::Values("chunked", "close", "length"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A page held without a byte of an answer, and one whose bytes stop coming.
class UrlViewerStillPageTest : public UrlViewerBoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UrlViewerStillPageTest, IsGivenUpAfterItsBound)
{
    const std::string path = GetParam();
    QelPeer::HttpServer site;
    site.Route("/held", [](QelPeer::Exchange& ex) {
        while (ex.Pause(std::chrono::milliseconds(50))) {
        }
    });
    site.Route("/stops", [](QelPeer::Exchange& ex) {
        ex.SendHead(200, {{"Content-Type", "text/html"}, {"Transfer-Encoding", "chunked"}});
        ex.SendChunk("<html><body><p>The beginning");
        while (ex.Pause(std::chrono::milliseconds(50))) {
        }
    });
    site.Start();
    Screens([&](Pelago&, FormMain& main) {
        qeltest::ManualClock clock;
        FormContentViewURL* viewer = Open(main, site.Url("/" + path));
        ASSERT_NE(viewer, nullptr);
        // What comes has come: the start, and for the page that stops, its
        // head and first part.
        const int expected = path == "held" ? 1 : 3;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return counting_->told.load() >= expected; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        clock.Advance(std::chrono::seconds(29));
        EXPECT_FALSE(viewer->HasLoadingError());
        clock.Advance(std::chrono::seconds(2));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->HasLoadingError(); }));
        EXPECT_TRUE(viewer->GetFailureLabel()->GetShowState());
        EXPECT_FALSE(viewer->GetWeb()->GetShowState());
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        bool told = false;
        for (const auto& finding : Qel::Ui::UiDriver().TextReport())
            told = told || finding.text.ToUtf8() == "Failed to download";
        EXPECT_TRUE(told) << Qel::Ui::UiDriver().TextReportLines();
    });
}

INSTANTIATE_TEST_SUITE_P(Pages, UrlViewerStillPageTest, ::testing::Values("held", "stops"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
