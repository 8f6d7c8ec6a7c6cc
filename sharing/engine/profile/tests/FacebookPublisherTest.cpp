// The Facebook publisher: one post at a time (a second request only
// repeats the progress event), failures without gateway sign-in or from
// the gateway, each ending idle; published posts read back from the
// gateway's log.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SnsPostInfo.h"
#include "profile/FacebookPublisher.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

class FacebookPublisherTest : public PelagoTest {
protected:
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        PelagoTest::TearDown();
    }
};

TEST_F(FacebookPublisherTest, OnePostAtATime)
{
    SnsPostInfo post;
    ASSERT_EQ(post.SetMessage(String(L"look & see")), E_SUCCESS);
    ASSERT_EQ(post.SetLink(String(L"a link"), String(L"http://example.org/a")), E_SUCCESS);
    SignedIn(25, [&](Pelago& app, FormMain& form) {
        FacebookPublisher& publisher = *app.GetFacebookPublisher();
        // Not signed in to Facebook: the gateway refuses the post.
        ASSERT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9947));
        EXPECT_FALSE(publisher.IsProgressingPublishContentToFacebook());
        ASSERT_EQ(SnsGateway::SetSignedIn(String(L"facebook"), true), E_SUCCESS);
        ASSERT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
        EXPECT_TRUE(publisher.IsProgressingPublishContentToFacebook());
        ASSERT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9948));
        EXPECT_EQ(EventCount(form, 9946), 3);
        EXPECT_FALSE(publisher.IsProgressingPublishContentToFacebook());
        // A failing gateway: 9947, and the next post goes out at once.
        SnsGateway::FailNextRequest(E_CONNECTION_FAILED);
        ASSERT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9947, 2));
        // A post the gateway refuses at once.
        EXPECT_EQ(publisher.RequestPublishContentToFacebook(SnsPostInfo()), E_INVALID_ARG);
        EXPECT_EQ(EventCount(form, 9947), 3);
        EXPECT_FALSE(publisher.IsProgressingPublishContentToFacebook());
    });
    std::string published = ReadFile("sns-published.jsonl");
    EXPECT_EQ(std::count(published.begin(), published.end(), '\n'), 1) << published;
    EXPECT_NE(published.find("look & see"), std::string::npos) << published;
}
