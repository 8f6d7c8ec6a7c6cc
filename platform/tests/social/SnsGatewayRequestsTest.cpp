// The gateway's log-in, friends and post requests over the social fixture:
// a blocking log-in from a worker thread checked against the salted hash
// (recomputed by python3's hashlib), friends paged with more-pages, posts
// answered with an id and logged as JSON, scripted failures.

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SnsProfile.h"
#include "Qel/Social/Services/SocialFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qeltest/QelTest.h"

using Qel::Base::RequestId;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Social::Services;

namespace {

// Drives SnsGateway and compares what comes back as plain values. LogIn blocks and returns its
// outcome, while GetBuddies and PublishPost return E_SUCCESS for a request merely taken on, whose
// outcome reaches the listener once the main loop runs. Tests of those two therefore work inside
// RunOnMainLoop and wait with RunLoopUntil until the listener has stored the expected number of
// answers. The sign-in state and the scripted failure are static, so they act across gateways, and
// the fixture clears the failure after a test.
struct Page {
    RequestId id;
    std::vector<std::string> friends;   // "id|name|emails|phones|picture", "-" for an absent list
    bool morePages;
    int pageNo;
    result r;
};

// Stores answers in the order they arrive, failed ones included, because the tests wait on the
// sizes of pages and posts and then look answers up by index.
class Listener : public ISnsGatewayListener, public ISnsPeopleListener, public ISnsPostListener {
public:
    void OnSnsLoggedInStatusReceived(RequestId, String&, bool, result, const String&, const String&) override {}
    void OnMySnsBuddiesReceivedN(RequestId id, IList* list, bool morePages, const SnsPagingParam& paging, result r,
                                 const String&, const String&) override {
        Page page{id, {}, morePages, paging.GetPageNo(), r};
        // A null list gives a page without friends, which is still stored so that a waiting test
        // moves on.
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
            auto* profile = static_cast<const SnsProfile*>(list->GetAt(i));
            std::string entry = profile->GetSnsUserId().ToUtf8() + "|" + profile->GetValue(SNS_PROFILE_NAME).ToUtf8();
            for (SnsProfileProperty property : {SNS_PROFILE_EMAIL, SNS_PROFILE_PHONE_NUMBER}) {
                // A null list means the friend has no such values and is written as "-", which
                // keeps it apart from a list with a count of 0. Friend 2, without emails but with
                // two phones, becomes "f2|Friend 2|-|2|".
                std::unique_ptr<IList> values(profile->GetValuesN(property));
                entry += values ? "|" + std::to_string(values->GetCount()) : "|-";
            }
            entry += "|" + profile->GetValue(SNS_PROFILE_PICTURE_URL).ToUtf8();
            page.friends.push_back(entry);
        }
        pages.push_back(page);
        // The list is the listener's to delete. By now the friends are copied into std::string, so
        // the stored page does not depend on it.
        if (list != nullptr) list->RemoveAll(true);
        delete list;
    }
    void OnSnsPostPublished(RequestId id, const String& postId, result r, const String& code, const String&) override {
        posts.push_back({postId.ToUtf8(), r});
    }
    std::vector<Page> pages;
    std::vector<std::pair<std::string, result>> posts;
};

class SnsGatewayRequestsTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        // A scripted failure that no request used up would otherwise hit the first request of the
        // next test; E_SUCCESS scripts none.
        SnsGateway::FailNextRequest(E_SUCCESS);
        qeltest::HostRootTest::TearDown();
    }
};

TEST_F(SnsGatewayRequestsTest, LogInFromAWorkerThreadChecksTheSaltedHash) {
    ASSERT_EQ(SocialFixture::SetSnsAccount("facebook", "ann@example.com", "s3cret pass"), E_SUCCESS);
    // The stored hash is PBKDF2-HMAC-SHA256 of the password under the salt, as python computes it.
    std::string check = qeltest::RunShell(
        "/usr/bin/python3 -c 'import json,sys,hashlib; a=json.load(open(sys.argv[1]))[\"sns\"][\"facebook\"]; "
        "print(hashlib.pbkdf2_hmac(\"sha256\", b\"s3cret pass\", bytes.fromhex(a[\"salt\"]), a[\"iterations\"]).hex()"
        " == a[\"hash\"])' " + HostPath("social.json"));
    EXPECT_EQ(check, "True");
    EXPECT_EQ(ReadFile("social.json").find("s3cret"), std::string::npos);
    Listener listener;
    SnsGateway gateway;
    ASSERT_EQ(gateway.Construct(listener, nullptr, &listener, nullptr, &listener), E_SUCCESS);
    struct Case {
        const char* provider;
        const char* login;
        const char* password;
        result scripted;
        result expected;
    };
    // The good log-in comes last because the loop also expects "facebook" to be signed out after
    // each failed case. The scripted case before it uses the right login and password, so only the
    // script can explain its failure.
    const Case cases[] = {
        {"facebook", "ann@example.com", "wrong", E_SUCCESS, E_AUTHENTICATION},
        {"facebook", "bob@example.com", "s3cret pass", E_SUCCESS, E_AUTHENTICATION},
        {"twitter", "ann@example.com", "s3cret pass", E_SUCCESS, E_AUTHENTICATION},
        {"facebook", "ann@example.com", "", E_SUCCESS, E_INVALID_ARG},
        {"facebook", "ann@example.com", "s3cret pass", E_CONNECTION_FAILED, E_CONNECTION_FAILED},
        {"facebook", "ann@example.com", "s3cret pass", E_SUCCESS, E_SUCCESS},
    };
    for (const Case& c : cases) {
        SnsGateway::FailNextRequest(c.scripted);
        result got = E_FAILURE;
        std::thread worker([&] { got = gateway.LogIn(c.provider, c.login, c.password); });
        // The join must come before got is read: the worker writes it through a reference.
        worker.join();
        EXPECT_EQ(got, c.expected) << c.provider << " " << c.login << " " << c.password;
        EXPECT_EQ(SnsGateway::IsSignedIn("facebook"), c.expected == E_SUCCESS);
    }
    EXPECT_EQ(gateway.LogOut("facebook"), E_SUCCESS);
    EXPECT_FALSE(SnsGateway::IsSignedIn("facebook"));
}

TEST_F(SnsGatewayRequestsTest, FriendsComeInPagesUntilNoMoreArePending) {
    // Five friends at two a page make pages of 2, 2 and 1. Friend 2 lacks emails, friend 4 lacks
    // phones and only friend 1 has a picture, so both full and absent values pass through the
    // listener.
    for (int i = 1; i <= 5; ++i) {
        std::string id = "f" + std::to_string(i);
        std::vector<std::string> emails, phones;
        if (i != 2) emails.push_back(id + "@example.com");
        if (i != 4) phones = {"+1555010" + std::to_string(i), "222"};
        ASSERT_EQ(SocialFixture::AddSnsFriend("facebook", id, "Friend " + std::to_string(i), emails, phones,
                                              i == 1 ? "http://p/f1.jpg" : ""),
                  E_SUCCESS);
    }
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsGateway gateway;
        ASSERT_EQ(gateway.Construct(listener, nullptr, &listener, nullptr, &listener), E_SUCCESS);
        SnsPagingParam paging(2);
        RequestId id = 0;
        // The request is taken on although nobody is signed in; the refusal comes as an answer and
        // becomes pages[0].
        ASSERT_EQ(gateway.GetBuddies("facebook", paging, id), E_SUCCESS);   // not signed in yet
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.pages.size() == 1; }));
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        // Page by page, as a caller walks them: the next one after each answer.
        while (true) {
            ASSERT_EQ(gateway.GetBuddies("facebook", paging, id), E_SUCCESS);
            // Reading the size after the call works only because the answer waits for the loop to
            // run. Were it delivered inside GetBuddies, it would already be counted and the wait
            // would never be met.
            std::size_t before = listener.pages.size();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.pages.size() == before + 1; }));
            if (!listener.pages.back().morePages) break;
            ASSERT_EQ(paging.Next(), E_SUCCESS);
        }
        // Paging still stands at page 3, which has just been answered well, so the error can only
        // be the scripted one.
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(gateway.GetBuddies("facebook", paging, id), E_SUCCESS);
        // One refusal, three pages and one scripted failure make 5 answers.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.pages.size() == 5; }));
    }), E_SUCCESS);
    // An ASSERT inside the lambda leaves only the lambda, so the size is asserted again before the
    // pages are indexed.
    ASSERT_EQ(listener.pages.size(), 5u);
    EXPECT_EQ(listener.pages[0].r, E_INVALID_STATE);
    EXPECT_TRUE(listener.pages[0].friends.empty());
    EXPECT_EQ(listener.pages[1].friends,
              (std::vector<std::string>{"f1|Friend 1|1|2|http://p/f1.jpg", "f2|Friend 2|-|2|"}));
    EXPECT_TRUE(listener.pages[1].morePages);
    EXPECT_EQ(listener.pages[2].friends, (std::vector<std::string>{"f3|Friend 3|1|2|", "f4|Friend 4|1|-|"}));
    EXPECT_EQ(listener.pages[3].friends, (std::vector<std::string>{"f5|Friend 5|1|2|"}));
    EXPECT_FALSE(listener.pages[3].morePages);
    // Index and page number agree here because the refused request took index 0.
    EXPECT_EQ(listener.pages[3].pageNo, 3);
    EXPECT_EQ(listener.pages[4].r, E_SERVER);
}

TEST_F(SnsGatewayRequestsTest, PostsAreAnsweredWithAnIdAndLogged) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsGateway gateway;
        ASSERT_EQ(gateway.Construct(listener, nullptr, &listener, nullptr, &listener), E_SUCCESS);
        SnsPostInfo empty;
        RequestId id = 0;
        // An empty post is refused by the call itself and brings no answer, so it is not among the
        // three awaited below.
        EXPECT_EQ(gateway.PublishPost("facebook", empty, id), E_INVALID_ARG);
        SnsPostInfo post;
        ASSERT_EQ(post.SetMessage("look at this"), E_SUCCESS);
        ASSERT_EQ(post.SetLink("A place", "http://maps.example/?q=1.5,-0.25"), E_SUCCESS);
        ASSERT_EQ(post.AttachImage("http://p/a.jpg", "http://p/a.jpg"), E_SUCCESS);
        ASSERT_EQ(gateway.PublishPost("facebook", post, id), E_SUCCESS);   // signed out
        // Signing in before the loop has run must not rescue the first post: its answer is still
        // E_INVALID_STATE, so the state at the time of the call decides.
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        ASSERT_EQ(gateway.PublishPost("facebook", post, id), E_SUCCESS);
        // Hits only the next request; the post before it is already under way and still succeeds.
        SnsGateway::FailNextRequest(E_CONNECTION_FAILED);
        ASSERT_EQ(gateway.PublishPost("facebook", post, id), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.posts.size() == 3; }));
        // With no listener to carry an answer, both requests are refused at once with
        // E_INVALID_STATE.
        SnsGateway noPostListener;
        ASSERT_EQ(noPostListener.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        EXPECT_EQ(noPostListener.PublishPost("facebook", post, id), E_INVALID_STATE);
        EXPECT_EQ(noPostListener.GetBuddies("facebook", SnsPagingParam(16), id), E_INVALID_STATE);
    }), E_SUCCESS);
    EXPECT_EQ(listener.posts[0], std::make_pair(std::string(), E_INVALID_STATE));
    EXPECT_EQ(listener.posts[1].second, E_SUCCESS);
    EXPECT_EQ(listener.posts[1].first.size(), 16u);
    EXPECT_EQ(listener.posts[2], std::make_pair(std::string(), E_CONNECTION_FAILED));
    // The script prints one line per logged post, and the single line expected shows that the two
    // failed posts were not logged. The id in the file must be the one given to the listener.
    std::string logged = qeltest::RunShell("/usr/bin/python3 -c 'import json,sys; [print(json.loads(l)[\"postId\"], "
                               "json.loads(l)[\"linkUrl\"], json.loads(l)[\"attachment\"]) for l in open(sys.argv[1])]' " +
                               HostPath("sns-published.jsonl"));
    EXPECT_EQ(logged, listener.posts[1].first + " http://maps.example/?q=1.5,-0.25 image");
}

TEST(SnsPagingParamTest, PagesStartAtOneAndSizesAreBounded) {
    SnsPagingParam paging(16);
    EXPECT_EQ(paging.GetPageNo(), 1);
    EXPECT_EQ(paging.GetCountPerPage(), 16);
    EXPECT_EQ(paging.Next(), E_SUCCESS);
    EXPECT_EQ(paging.GetPageNo(), 2);
    EXPECT_EQ(paging.SetPageNo(0), E_INVALID_ARG);
    EXPECT_EQ(paging.SetCountPerPage(MAX_SNS_PAGE_SIZE + 1), E_INVALID_ARG);
    // A constructor has no result to return, so a size of 0 becomes 1 there, while the setter
    // refuses a bad size.
    EXPECT_EQ(SnsPagingParam(0).GetCountPerPage(), 1);
    // The largest 32-bit int: one more would overflow, so Next reports E_OUT_OF_RANGE instead.
    ASSERT_EQ(paging.SetPageNo(2147483647), E_SUCCESS);
    EXPECT_EQ(paging.Next(), E_OUT_OF_RANGE);
}

}  // namespace
