// The binding end to end against the service emulator: first sign-in,
// restart with rejoin, the lists, the channel delivering each kind of
// notification, chat both ways, presence, buddies, the ignore list, display
// images (apart from the commands, a silent picture host holding nothing
// else), push registration, sign-out, renewal of an expired session, flight
// mode, a channel answer that stalls half-way, and the same over HTTPS with
// a CA the client trusts or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "YahooServiceFixture.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "session/SessionModel.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "threads/RequestProcessor.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"Bob","groups":["Friends"],"presenceState":0,"presenceMessage":"at work","clientType":"2"},
              {"id":"carol","authorized":0,"presenceState":2,"presenceMessage":"hidden"}],
  "ignored":["Mallory"],"invisible":["bob"]})";

bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

int CountOf(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Runs the call on a thread of its own. One that has not returned within
// the bound is stuck for good (holding the controller, which the fixture's
// end would wait for), so the run ends here with the failure, not hanging.
void EndsWithin(int seconds, const char* what, const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return;
    ADD_FAILURE() << what;
    std::fflush(nullptr);
    std::_Exit(1);
}

// pat with these buddies, each defined with a picture ("c-" and the id as
// its checksum), which a new session's channel announces.
std::string PatWithPictures(const std::vector<std::string>& buddies)
{
    std::string contacts;
    for (const std::string& who : buddies)
        contacts += std::string(contacts.empty() ? "" : ",") + R"({"id":")" + who +
                    R"(","groups":["Friends"],"presenceState":0,"checksum":"c-)" + who + "\"}";
    return R"({"op":"user","id":"pat","password":"secret","contacts":[)" + contacts + "]}";
}

// Whether who's picture is stored with the stamp (a count, "1" when it is).
std::string PictureStoredQuery(const std::string& who, const std::string& stamp)
{
    return "SELECT count(*) FROM icontable1 WHERE emailid='" + who + "' AND length(image) > 0 AND iconvalidity='" +
           stamp + "'";
}

}  // namespace

TEST_F(YahooServiceTest, FirstSignInListsChannelChatAndSignOut)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists()) << testing::PrintToString(reports_.All());

    std::vector<std::string> first = Requests();
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], "login GET /config/pwtoken_get?src=trqwdx846&login=<3>&passwd=<6>");
    EXPECT_EQ(first[1], "login GET /config/pwtoken_login?src=trqwdx846&token=<13>");
    EXPECT_EQ(first[2], "messenger GET /v1/session?.rand=R");
    EXPECT_EQ(first[3].rfind("messenger POST /v1/session?c=<", 0), 0u) << first[3];
    EXPECT_NE(first[3].find(">&notifyServerToken=1&rand=R"), std::string::npos) << first[3];
    EXPECT_TRUE(Has(first, "rest GET /v1/contacts?c=<"));
    EXPECT_TRUE(Has(first, "rest GET /v1/stealth/invisiblelist"));
    EXPECT_TRUE(Has(first, "rest GET /v1/ignorelist"));

    // The lists in the stores.
    std::unique_ptr<Contact> bob(ContactModel::GetInstance()->GetContactById(IMString("bob")));
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->GetGroupName().ToUtf8(), "friends");
    EXPECT_EQ(bob->GetDeviceType(), 1);
    EXPECT_TRUE(bob->GetIsInvisible());
    std::unique_ptr<Group> friends(GroupModel::GetInstance()->FindByGroupId(IMString("friends")));
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->GetGroupName().ToUtf8(), "Friends");
    std::unique_ptr<Contact> mallory(ContactModel::GetInstance()->GetContactById(IMString("mallory")));
    ASSERT_TRUE(mallory);
    EXPECT_TRUE(mallory->GetIsBlocked());
    EXPECT_EQ(mallory->GetNickName().ToUtf8(), "mallory");
    EXPECT_EQ(reports_.Count("OnListsRefreshed"), 1);

    // The channel: each kind of notification.
    Control(R"({"op":"push","user":"pat","entries":[
        {"buddyStatus":{"sender":"bob","presenceState":99,"customDNDStatus":1,"presenceMessage":"busy now"}},
        {"message":{"sender":"bob","msg":"hi pat"}},
        {"offlineMessage":{"messages":[{"message":{"sender":"dave","msg":"while away","timeStamp":0}}]}},
        {"buddyAuthorize":{"sender":"erin","nickName":"Erin","msg":"add me"}},
        {"logOff":{"buddy":"carol"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnContactUpdated carol -1")) << testing::PrintToString(reports_.All())
                                                                << testing::PrintToString(Requests(true));
    EXPECT_TRUE(reports_.WaitFor("OnContactUpdated bob 2 busy now"));
    EXPECT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob hi pat"));
    EXPECT_TRUE(reports_.WaitFor("OnMessageReceivedToChat dave while away offline"));
    EXPECT_TRUE(reports_.WaitFor("OnPresenceSubscriptionRequested erin"));
    std::unique_ptr<Contact> dave(ContactModel::GetInstance()->GetContactById(IMString("dave")));
    ASSERT_TRUE(dave);
    EXPECT_FALSE(dave->GetOnBuddyList());

    // Chat out, presence, buddies.
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    out->SetMessage(IMString("caf\xC3\xA9 \"quoted\"\nline"));
    out->SetMessageType(1);
    MessageModel::GetInstance()->SaveOrUpdate(out);
    controller_->SendMessage(out);
    EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChat caf"));
    PresenceStatus busy(2, Qel::Base::String("in a meeting"), false, 0);
    controller_->SetClientPresence(&busy);
    EXPECT_TRUE(reports_.WaitFor("OnClientPresenceUpdated 2"));
    IMString erin("erin");
    controller_->AllowPresenceSubscription(&erin, nullptr);
    IMString frank("frank"), nick("Frankie"), hello("hello");
    controller_->CreateContactInExistingGroup(GroupModel::GetInstance()->FindByGroupId(IMString("friends")),
                                              new IMString(frank), new IMString(nick), new IMString(hello));
    EXPECT_TRUE(reports_.WaitFor("OnContactUpdated frank"));
    std::string state = Control(R"({"op":"state","user":"pat"})");
    EXPECT_NE(state.find(R"("message": "caf\u00e9 \"quoted\"\nline")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("presenceMessage": "in a meeting")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("buddyrequest": "erin")"), std::string::npos) << state;

    // Ignore and unignore.
    IMString zed("zed");
    controller_->AddToIgnoreList(new IMString(zed));
    EXPECT_TRUE(reports_.WaitForCount("OnIgnoreListRefreshed", 2)) << "the ignore list is fetched again";
    IMString mal("mallory");   // the service knows "Mallory": 404, the local record goes all the same
    controller_->RemoveFromIgnoreList(new IMString(mal));
    EXPECT_TRUE(reports_.WaitFor("OnContactDeletedFromServer"));

    controller_->SignOut();
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    EXPECT_NE(Control(R"({"op":"state","user":"pat"})").find(R"("signedOut": 1)"), std::string::npos);
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);
}

TEST_F(YahooServiceTest, RestartRejoinsTheStoredSession)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    StopController();
    delete SessionModel::GetInstance();   // as after a restart
    Control(R"({"op":"clear"})");
    reports_.Clear();
    StartController();
    IMString user("pat"), secret("secret");
    controller_->SetUsername(&user);
    controller_->SetPassword(&secret);
    PresenceStatus presence(0, Qel::Base::String(), false, 0);
    controller_->SignIn(&presence);
    ASSERT_TRUE(reports_.WaitFor("OnClientPresenceUpdated 0"));
    std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << testing::PrintToString(requests);
    EXPECT_EQ(requests[0].rfind("messenger GET /v1/session?c=<", 0), 0u);
    EXPECT_NE(requests[0].find("&sid=<"), std::string::npos);
    EXPECT_EQ(reports_.Count("OnSignInSuccess"), 1);
}

TEST_F(YahooServiceTest, ARefusedStoredTokenIsReplacedWithThePassword)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    // (what the service forgot while the client was stopped) -> the
    // outcome and the login requests of the next sign-in.
    struct Case {
        const char* name;
        const char* expire;   // null: nothing
        const char* outcome;
        int tokenRequests;
        int cookieRequests;
    };
    const Case cases[] = {
        {"nothing: the session is rejoined", nullptr, "OnSignInSuccess", 0, 0},
        {"the token and session", R"({"op":"expire_login","user":"pat"})", "OnSignInSuccess", 1, 2},
        {"and the password changed", R"({"op":"expire_login","user":"pat","password":"changed"})", "OnSignInError 31 ",
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopController();
        delete SessionModel::GetInstance();   // as after a restart, the session store kept
        if (c.expire != nullptr) Control(c.expire);
        Control(R"({"op":"clear"})");
        reports_.Clear();
        StartController();
        IMString user("pat"), secret("secret");
        controller_->SetUsername(&user);
        controller_->SetPassword(&secret);
        PresenceStatus presence(0, Qel::Base::String(), false, 0);
        controller_->SignIn(&presence);
        ASSERT_TRUE(reports_.WaitFor(c.outcome)) << testing::PrintToString(reports_.All());
        std::vector<std::string> requests = Requests();
        EXPECT_EQ(CountOf(requests, "login GET /config/pwtoken_get"), c.tokenRequests) << testing::PrintToString(requests);
        EXPECT_EQ(CountOf(requests, "login GET /config/pwtoken_login"), c.cookieRequests);
    }
}

TEST_F(YahooServiceTest, SignInFailures)
{
    StartService();
    AddUser(kPat);
    StartController();
    IMString user("pat"), wrong("wrong");
    controller_->SetUsername(&user);
    controller_->SetPassword(&wrong);
    PresenceStatus presence(0, Qel::Base::String(), false, 0);
    controller_->SignIn(&presence);
    ASSERT_TRUE(reports_.WaitFor("OnSignInError 31"));
    EXPECT_EQ(Requests().size(), 1u);

    controller_->SetSignInCancel(true);
    controller_->SignIn(&presence);
    ASSERT_TRUE(reports_.WaitFor("OnSignInError 1 "));
    EXPECT_EQ(Requests().size(), 1u) << "a cancelled sign-in sends nothing";
}

TEST_F(YahooServiceTest, OverHttpsAndAnUntrustedCa)
{
    StartService(true);
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists()) << testing::PrintToString(reports_.All());
    controller_->SignOut();
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    StopController();

    // A CA the client does not trust: nothing is signed in.
    QelPeer::TestCa other(Root(), "other-ca", "localhost");
    Qel::Net::NetConnectionHost::SetCaFile(other.CaFile());
    RestartAndSignInFresh();
    ASSERT_TRUE(reports_.WaitFor("OnSignInError 1 "));
}

TEST_F(YahooServiceTest, ExpiredSessionRenewedFromACommandAndFromTheChannel)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    SendToBobAsTheMessagePathExpires("again");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat again"));
    std::vector<std::string> requests = Requests();
    EXPECT_EQ(CountOf(requests, "rest POST /v1/message/yahoo/bob"), 2);
    EXPECT_EQ(CountOf(requests, "login GET /config/pwtoken_login"), 1);
    EXPECT_EQ(CountOf(requests, "messenger GET /v1/session?.rand"), 1);

    // The channel renews as the commands do and goes on.
    Control(R"({"op":"clear"})");
    Control(R"({"op":"mode","name":"expire_path","value":""})");
    Control(R"({"op":"mode","name":"expire","value":1})");
    // The poll waiting now answers this one; the next poll finds the
    // session expired and renews it before the second message comes.
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"before renewal"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob before renewal", 30));
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"after renewal"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob after renewal", 30));
    EXPECT_GE(CountOf(Requests(), "login GET /config/pwtoken_login"), 1);
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);
}

// The channel's poll went out with the session's cookies and meets their
// expiry only after a command renewed the session: it goes on with the
// renewed values instead of signing in again, which would void them under
// the command's message.
TEST_F(YahooServiceTest, AnExpiryMetAfterAnotherRenewalSignsInOnce)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    Control(R"({"op":"mode","name":"hold_poll","value":1})");
    bool held = false;
    for (int i = 0; i < 1500 && !held; ++i) {
        held = Control(R"({"op":"state","user":"pat"})").find("\"heldPolls\": 1") != std::string::npos;
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(held);
    SendToBobAsTheMessagePathExpires("while the channel waits");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat while the channel waits"));
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"after both"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob after both", 30));
    std::vector<std::string> requests = Requests();
    EXPECT_EQ(CountOf(requests, "login GET /config/pwtoken_login"), 1);
    EXPECT_EQ(CountOf(requests, "rest POST /v1/message/yahoo/bob"), 2);
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);
}

TEST_F(YahooServiceTest, ChannelAnswers)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    // A second entry without sequence: the first is posted once, the rest
    // comes again with the next request.
    Control(R"({"op":"mode","name":"no_sequence","value":1})");
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"one"}},
                                                     {"message":{"sender":"bob","msg":"two"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob two"));
    EXPECT_EQ(reports_.Count("OnMessageReceivedToChat bob one"), 1);
    // 403 and a non-JSON answer: the channel goes on.
    Control(R"({"op":"mode","name":"status403","value":1})");
    Control(R"({"op":"mode","name":"chunked","value":true})");
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"three"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob three", 30));
    EXPECT_EQ(reports_.Count("OnMessageReceivedToChat bob three"), 1);
    // DISCONNECT in capitals ends the channel with the server's sign-out.
    Control(R"({"op":"push","user":"pat","entries":[{"DISCONNECT":{"reason":4}}]})");
    for (int i = 0; i < 500 && controller_->IsNotificationProcessorRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(controller_->IsNotificationProcessorRunning());
    Control(R"({"op":"push","user":"pat","entries":[{"disconnect":{"reason":3}}]})");
    EXPECT_TRUE(controller_->getTransportProperties()->getsessionId().IsEmpty() ||
                reports_.Count("OnServerInitiatedSignOut") == 0);
}

TEST_F(YahooServiceTest, DisplayImages)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    EXPECT_TRUE(reports_.WaitFor("OnMyIconChanged"));
    Control(R"({"op":"mode","name":"redirect","value":true})");
    Control(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"bob","checksum":"c1"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnContactImageUpdated bob"));
    std::vector<std::string> requests = Requests(true);
    EXPECT_TRUE(Has(requests, "media HEAD /v1/displayImage/custom/yahoo/bob?size=medium&format=png&type=png&c=<"));
    EXPECT_TRUE(Has(requests, "media GET /img/bob.png?hop=1"));

    // An image address on another host gets no cookies.
    Control(R"({"op":"clear"})");
    Control(R"({"op":"mode","name":"redirect","value":false})");
    Control(std::string(R"({"op":"mode","name":"foreign_image","value":"http://localhost:)") +
            std::to_string(service_->IntField("media")) + "\"}");
    Control(R"({"op":"push","user":"pat","entries":[{"displayImagePrefs":{"sender":"bob","avatarPreference":"1","avatarHash":"a2"}}]})");
    ASSERT_TRUE(reports_.WaitForCount("OnContactImageUpdated bob", 2));
    for (const std::string& line : Requests(true)) {
        if (line.find("/img/") != std::string::npos) EXPECT_EQ(line.find("Cookie: Y="), std::string::npos) << line;
    }
    // nopic: no download.
    Control(R"({"op":"clear"})");
    Control(R"({"op":"mode","name":"nopic","value":true})");
    Control(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"bob","checksum":"c3"}},
                                                     {"message":{"sender":"bob","msg":"after nopic"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob after nopic"));
    EXPECT_FALSE(Has(Requests(), "/img/"));

    // A new picture of bob's fetched with the mode on (none: plain), the one before off.
    auto newPicture = [&](const char* before, const char* mode, const char* checksum) {
        Control(std::string(R"({"op":"mode","name":")") + before + R"(","value":false})");
        if (mode != nullptr) Control(std::string(R"({"op":"mode","name":")") + mode + R"(","value":true})");
        Control(std::string(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"bob","checksum":")") +
                checksum + "\"}}]}");
    };
    // The look-up answered with the image itself: a GET of the same address
    // brings its bytes.
    Control(R"({"op":"clear"})");
    newPicture("nopic", "head_image", "c4");
    ASSERT_TRUE(reports_.WaitForCount("OnContactImageUpdated bob", 3));
    requests = Requests();
    EXPECT_TRUE(Has(requests, "media HEAD /v1/displayImage/custom/yahoo/bob?")) << testing::PrintToString(requests);
    EXPECT_TRUE(Has(requests, "media GET /v1/displayImage/custom/yahoo/bob?"));
    EXPECT_FALSE(Has(requests, "/img/"));

    // Two redirects: one is followed, the second ends the download without
    // a picture; the next picture comes.
    Control(R"({"op":"clear"})");
    newPicture("head_image", "redirect_twice", "c5");
    bool followed = false;
    for (int i = 0; i < 400 && !followed; ++i) {
        followed = Has(Requests(), "media GET /img/bob.png?hop=1");
        if (!followed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(followed);
    // The next picture, fetched after that one on the same thread, marks its end.
    newPicture("redirect_twice", nullptr, "c6");
    ASSERT_TRUE(reports_.WaitForCount("OnContactImageUpdated bob", 4));
    requests = Requests();
    EXPECT_FALSE(Has(requests, "hop=2")) << testing::PrintToString(requests);
    EXPECT_EQ(reports_.Count("OnContactImageUpdated bob"), 4);
}

TEST_F(YahooServiceTest, FlightModeDropsTheChannel)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    Qel::Base::String key("FlightModeEnabled");
    Qel::Host::DeviceProfile::Set("settings.FlightModeEnabled", "false");
    controller_->OnSettingChanged(key);
    EXPECT_TRUE(controller_->IsNotificationProcessorRunning()) << "flight mode off changes nothing";
    Qel::Host::DeviceProfile::Set("settings.FlightModeEnabled", "true");
    controller_->OnSettingChanged(key);
    EXPECT_FALSE(controller_->IsNotificationProcessorRunning());
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 1);
    Qel::Host::DeviceProfile::Set("settings.FlightModeEnabled", "false");
}

// The contact list's end (on the request thread) and the invisible list's
// (on the response thread) each start the channel, the second often before
// the first one's thread has begun its loop: it must find that channel
// running, not wait for it to end while it holds the controller (the
// channel and the controller's stop would then wait for ever).
TEST_F(YahooServiceTest, TheChannelStartedTwiceAtOnceRunsOnceAndStops)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    EndsWithin(20, "the second start waits for the first channel to end", [this] {
        controller_->startAsyncNotificationProcessor();
        controller_->startAsyncNotificationProcessor();
    });
    EXPECT_TRUE(controller_->IsNotificationProcessorRunning());
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"once"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob once"));
    EndsWithin(60, "the controller's stop waits for ever", [this] { StopController(); });
    EXPECT_EQ(reports_.Count("OnMessageReceivedToChat bob once"), 1);
}

TEST_F(YahooServiceTest, PushRegistration)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    controller_->SetIsPushRegistered(true);
    controller_->SetPushToken(IMString("device-token-1"));
    controller_->SetPushToken(IMString(""));
    std::string state;
    // The registration names the running application.
    qeltest::RunOnMainLoop([&] {
        controller_->sendOfflineNotificationRegistrationCommand(controller_->GetPushToken());
        qeltest::RunLoopUntil([&] {
            state = Control(R"({"op":"state","user":"pat"})");
            return state.find("register") != std::string::npos;
        }, std::chrono::seconds(20));
    });
    EXPECT_TRUE(controller_->IsOfflineNotificationRequested());
    EXPECT_NE(state.find(R"("deviceToken": "device-token-1")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("mpns-env": "lumora-prod")"), std::string::npos);
}

TEST_F(YahooServiceTest, KeepAliveOnceAnHourOnADrivenClock)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    auto keepAlives = [&] { return CountOf(Requests(), "messenger POST /v1/session/keepalive"); };
    auto polls = [&] { return CountOf(Requests(), "notify GET /v1/pushchannel/"); };
    // Waits until the channel has sent `more` further polls.
    auto waitPolls = [&](int more) {
        int target = polls() + more;
        for (int i = 0; i < 1000 && polls() < target; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return polls() >= target;
    };
    ASSERT_TRUE(waitPolls(1));
    EXPECT_EQ(keepAlives(), 1) << "a new channel sends a keep-alive with its first request";
    clock.Advance(std::chrono::minutes(59));
    ASSERT_TRUE(waitPolls(2));
    EXPECT_EQ(keepAlives(), 1);
    clock.Advance(std::chrono::minutes(1));
    ASSERT_TRUE(waitPolls(2));
    EXPECT_EQ(keepAlives(), 2);
}

TEST_F(YahooServiceTest, AChannelAnswerStalledHalfWayIsAskedForAgainFromItsSequence)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    // The channel's next polls go through the proxy.
    qeltest::FaultProxy proxy(service_->IntField("notify"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    YahooTransportProperties* props = controller_->getTransportProperties();
    props->setYahooNotificationServer(IMString(("127.0.0.1:" + std::to_string(proxy.Port())).c_str()));
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"through the proxy"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob through the proxy", 30));
    ASSERT_TRUE(proxy.WaitRequests(1, 20)) << "the poll waiting at the proxy";
    // The answer to the next poll stops after 200 bytes (its status line and
    // part of its body) and the link stays open.
    ASSERT_TRUE(proxy.Next(1, "stall 200"));
    std::string text(120, 'x');
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"before the stall"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob before the stall", 30));
    ASSERT_TRUE(proxy.WaitRequests(2, 20));
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"stalled )" + text + R"("}}]})");
    // Not the poll's long bound: the answer under way gets a short one and a
    // new poll asks from the same sequence.
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob stalled " + text, 30)) << testing::PrintToString(proxy.Stats().requests);
    EXPECT_EQ(proxy.Stats().Requests("stall"), 1);
    EXPECT_EQ(reports_.Count("OnMessageReceivedToChat bob stalled"), 1);
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);
}

TEST_F(YahooServiceTest, ASilentPictureHostHoldsNeitherTheListNorTheMessages)
{
    StartService();
    AddUser(kPat);
    // Every picture exchange is held: the host takes them and answers nothing.
    qeltest::FaultProxy proxy(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(proxy.Started());
    YahooSettings::Get().iconHost = "127.0.0.1:" + std::to_string(proxy.Port());
    StartController();
    ASSERT_TRUE(SignInWithLists());
    // Six new pictures, then a message: it comes while the pictures wait.
    std::string entries;
    for (const char* who : {"bob", "carol", "dan", "eve", "fay", "gus"})
        entries += std::string(R"({"displayImage":{"sender":")") + who + R"(","checksum":"c-)" + who + R"("}},)";
    Control(R"({"op":"push","user":"pat","entries":[)" + entries + R"({"message":{"sender":"bob","msg":"meanwhile"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob meanwhile", 10)) << "held behind the pictures";
    // A message sent and the lists asked again: neither waits for a picture.
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    out->SetMessage(IMString("while the pictures wait"));
    MessageModel::GetInstance()->SaveOrUpdate(out);
    controller_->SendMessage(out);
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat while the pictures wait", 5)) << "held behind the pictures";
    reports_.Clear();
    controller_->refreshLists(false);
    ASSERT_TRUE(reports_.WaitFor("OnListsRefreshed", 10)) << "held behind the pictures";
    // After the first lookup that got no answer, the others are not tried.
    ASSERT_TRUE(proxy.WaitRequests(1, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(YahooSettings::Get().pictureIdleTimeoutMs + 3000));
    EXPECT_LE(proxy.Stats().requestsTotal, 1) << testing::PrintToString(proxy.Stats().requests);
    EXPECT_EQ(reports_.Count("OnListsRefreshedFailed"), 0);
}

// Pictures the host did not give at a sign-in (held there by the proxy)
// are asked for again at the next one, once it answers: after a restart of
// the client that rejoins its session (whose channel announces nothing
// again), after a sign-out and sign-in, and after a restart that follows a
// sign-out. The own picture likewise.
TEST_F(YahooServiceTest, PicturesMissedWhileTheHostWasQuietComeAtTheNextSignIn)
{
    YahooSettings::Get().pictureIdleTimeoutMs = 2000;
    StartService();
    qeltest::FaultProxy proxy(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(proxy.Started());
    YahooSettings::Get().iconHost = "127.0.0.1:" + std::to_string(proxy.Port());
    struct Case {
        const char* how;
        std::vector<std::string> buddies;   // each announced with a picture at every sign-in
        bool restart, signOut;
    };
    // The first case's sign-in is the user's first: its own picture is missed too.
    const Case cases[] = {{"the client restarted, its session rejoined", {"fin", "gil"}, true, false},
                          {"signed out and in again", {"bob", "carol"}, false, true},
                          {"the client restarted after a sign-out", {"dan", "eve"}, true, true}};
    auto stored = [&](const std::string& who, const std::string& stamp) {
        return Sql("/Home/yahooicons.db", PictureStoredQuery(who, stamp));
    };
    auto newSessions = [&] {
        int posted = 0;
        for (const std::string& r : Requests()) posted += r.rfind("messenger POST /v1/session?", 0) == 0;
        return posted;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AddUser(PatWithPictures(c.buddies));
        ASSERT_TRUE(proxy.Mode("hold"));
        proxy.ResetStats();
        if (!controller_) StartController();
        reports_.Clear();
        ASSERT_TRUE(SignInWithLists());
        // The first lookup gets no answer; the picture host counts as silent.
        ASSERT_TRUE(proxy.WaitRequests(1, 20));
        std::this_thread::sleep_for(std::chrono::milliseconds(YahooSettings::Get().pictureIdleTimeoutMs + 1500));
        for (const std::string& who : c.buddies) EXPECT_NE(stored(who, "2:c-" + who), "1") << who;
        if (&c == &cases[0]) EXPECT_NE(stored("pat", "1:h-pat"), "1");

        // The host answers again.
        ASSERT_TRUE(proxy.Mode("pass"));
        if (c.signOut) {
            controller_->SignOut();
            ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
        }
        int sessions = newSessions();
        if (c.restart) {
            StopController();
            delete SessionModel::GetInstance();
            ContactModel::DestroyInstance();
            ContactIconModel::DestroyInstance();
            ContactModel::GetInstance();
            ContactIconModel::GetInstance();
            StartController();
        }
        reports_.Clear();
        ASSERT_TRUE(SignInWithLists());
        if (!c.signOut) EXPECT_EQ(newSessions(), sessions) << "the session was not rejoined";
        for (const std::string& who : c.buddies) {
            EXPECT_TRUE(reports_.WaitFor("OnContactImageUpdated " + who)) << who;
            EXPECT_EQ(stored(who, "2:c-" + who), "1") << who;
        }
        for (int i = 0; i < 100 && stored("pat", "1:h-pat") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(stored("pat", "1:h-pat"), "1");
        controller_->SignOut();
        ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    }
}

// Within one session: the pictures missed while the host was quiet are
// asked for again once it answers a later picture exchange (a buddy's new
// picture, after the minute of silence), not only at the next sign-in.
TEST_F(YahooServiceTest, PicturesMissedInASessionComeOnceTheHostAnswersAgain)
{
    qeltest::ManualClock clock;
    YahooSettings::Get().pictureIdleTimeoutMs = 2000;
    StartService();
    qeltest::FaultProxy proxy(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(proxy.Started());
    YahooSettings::Get().iconHost = "127.0.0.1:" + std::to_string(proxy.Port());
    AddUser(R"({"op":"user","id":"pat","password":"secret","contacts":[)"
            R"({"id":"hal","groups":["Friends"],"presenceState":0,"checksum":"c-hal"},)"
            R"({"id":"ivy","groups":["Friends"],"presenceState":0,"checksum":"c-ivy"},)"
            R"({"id":"jo","groups":["Friends"],"presenceState":0}]})");
    StartController();
    ASSERT_TRUE(SignInWithLists());
    ASSERT_TRUE(proxy.WaitRequests(1, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(YahooSettings::Get().pictureIdleTimeoutMs + 1500));
    auto stored = [&](const std::string& who) {
        return Sql("/Home/yahooicons.db", "SELECT count(*) FROM icontable1 WHERE emailid='" + who +
                                              "' AND length(image) > 0 AND iconvalidity='2:c-" + who + "'");
    };
    EXPECT_NE(stored("hal"), "1");
    EXPECT_NE(stored("ivy"), "1");

    // The host answers again; the silence is over; jo's picture changes.
    ASSERT_TRUE(proxy.Mode("pass"));
    clock.Advance(std::chrono::seconds(61));
    Control(R"({"op":"push","user":"pat","entries":[{"displayImage":{"sender":"jo","checksum":"c-jo"}}]})");
    EXPECT_TRUE(reports_.WaitFor("OnContactImageUpdated jo"));
    for (const char* who : {"hal", "ivy"}) {
        EXPECT_TRUE(reports_.WaitFor(std::string("OnContactImageUpdated ") + who)) << who;
        EXPECT_EQ(stored(who), "1") << who;
    }
    EXPECT_EQ(stored("jo"), "1");
}

// A quiet session, with no other picture exchange: the pictures the host
// did not give at the sign-in (held there by the proxy for 10 s) are asked
// for again once its minute of silence ends, one lookup first and, on an
// answer, the rest; a host still quiet then gets one lookup and another
// minute. The clock is driven; each picture and the own one are stored and
// told.
TEST_F(YahooServiceTest, PicturesMissedAtASignInComeInTheSameSessionOnceTheSilenceEnds)
{
    qeltest::ManualClock clock;
    YahooSettings::Get().pictureIdleTimeoutMs = 2000;
    StartService();
    qeltest::FaultProxy proxy(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(proxy.Started());
    YahooSettings::Get().iconHost = "127.0.0.1:" + std::to_string(proxy.Port());
    struct Case {
        const char* how;
        std::vector<std::string> buddies;
        int quietMinutes;   // how many ends of silence the host is still quiet at
    };
    // The first sign-in is the user's first: its own picture is missed too.
    const Case cases[] = {{"answering from the end of the first minute", {"bob", "carol", "dan", "eve"}, 0},
                          {"still quiet at the end of the first minute", {"fin", "gil", "hal"}, 1}};
    auto stored = [&](const std::string& who, const std::string& stamp) {
        return Sql("/Home/yahooicons.db", PictureStoredQuery(who, stamp));
    };
    RequestProcessor* pictures = nullptr;
    // Waits (on the picture thread's own time) until the wanted pictures
    // are queued for a silence's end later than `after`; that turn.
    auto nextTurnAfter = [&](long long after) {
        for (int i = 0; i < 1500 && pictures->NextTurnTicks() <= after; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return pictures->NextTurnTicks();
    };
    StartController();
    pictures = controller_->getPictureProcessor();
    ASSERT_NE(nullptr, pictures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AddUser(PatWithPictures(c.buddies));
        ASSERT_TRUE(proxy.Mode("hold"));
        proxy.ResetStats();
        reports_.Clear();
        ASSERT_TRUE(SignInWithLists());
        // The first lookup gets no answer within its bound: the host counts
        // as silent and the others are not tried.
        ASSERT_TRUE(proxy.WaitRequests(1, 20));
        long long turn = nextTurnAfter(0);
        ASSERT_GT(turn, 0) << "nothing queued for the end of the silence";
        clock.Advance(std::chrono::seconds(10));
        EXPECT_EQ(proxy.Stats().requestsTotal, 1) << testing::PrintToString(proxy.Stats().requests);
        for (int quiet = 0; quiet < c.quietMinutes; ++quiet) {
            // The minute ends on a host still quiet: one lookup, then another minute.
            clock.Advance(std::chrono::milliseconds(std::max(0LL, turn - clock.Ticks())));
            long long next = nextTurnAfter(turn);
            ASSERT_GT(next, turn) << "the host still quiet left nothing queued";
            EXPECT_EQ(proxy.Stats().requestsTotal, 2 + quiet) << testing::PrintToString(proxy.Stats().requests);
            turn = next;
        }
        for (const std::string& who : c.buddies) EXPECT_NE(stored(who, "2:c-" + who), "1") << who;

        // The host answers; the silence's end brings every picture.
        ASSERT_TRUE(proxy.Mode("pass"));
        clock.Advance(std::chrono::milliseconds(std::max(0LL, turn - clock.Ticks())));
        for (const std::string& who : c.buddies) {
            EXPECT_TRUE(reports_.WaitFor("OnContactImageUpdated " + who)) << who;
            EXPECT_EQ(stored(who, "2:c-" + who), "1") << who;
        }
        if (&c == &cases[0]) {
            EXPECT_TRUE(reports_.WaitFor("OnMyIconChanged"));
            EXPECT_EQ(stored("pat", "1:h-pat"), "1");
        }
        controller_->SignOut();
        ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    }
}

// A push portal that takes the registration and answers nothing holds no
// chat post: the registration waits on the picture queue, with its bound.
TEST_F(YahooServiceTest, AnUnansweredPushRegistrationHoldsNoChatPost)
{
    StartService();
    AddUser(kPat);
    qeltest::FaultProxy portal(service_->IntField("media"), {.http = true, .mode = "hold"});
    ASSERT_TRUE(portal.Started());
    YahooSettings::Get().pushHost = "127.0.0.1:" + std::to_string(portal.Port());
    StartController();
    ASSERT_TRUE(SignInWithLists());
    controller_->SetIsPushRegistered(true);
    controller_->SetPushToken(IMString("device-token-3"));
    qeltest::RunOnMainLoop([&] {
        controller_->sendOfflineNotificationRegistrationCommand(controller_->GetPushToken());
        qeltest::RunLoopUntil([&] { return portal.Stats().Requests("hold") >= 1; }, std::chrono::seconds(20));
    });
    ASSERT_EQ(portal.Stats().Requests("hold"), 1);
    // As Push support ticked does at every list refresh: the registration again, then a message.
    controller_->refreshLists(false);
    for (int i = 0; i < 2; ++i) {
        Message* out = MessageModel::GetInstance()->CreateMessage();
        out->SetOtherUserId(IMString("bob"));
        out->SetMessage(IMString(("while the portal is quiet " + std::to_string(i)).c_str()));
        MessageModel::GetInstance()->SaveOrUpdate(out);
        controller_->SendMessage(out);
        EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChat while the portal is quiet " + std::to_string(i), 5))
            << "held behind the push registration";
    }
    EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed"), 0);
}

// A push registration that never reached the portal (a port that refuses
// every connection) goes again on its back-off, 20 s after its try on a
// driven clock, and at once when the service answers another exchange 5 s
// or more after it; a sign-out ends it. One the portal may have read goes
// on the same back-off (the test below).
TEST_F(YahooServiceTest, APushRegistrationThatNeverReachedThePortalIsAskedAgain)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignInWithLists());
    RequestProcessor* pictures = controller_->getPictureProcessor();
    YahooTransportProperties* props = controller_->getTransportProperties();
    const IMString portal = props->getNotificationServer();
    qeltest::ClosedPort closed;
    auto registrations = [&] { return CountOf(Requests(), "media POST /mpns/yim/register"); };
    // A registration sent while the portal refuses, set aside for its back-off; its turn.
    auto missed = [&](const char* token) {
        props->setNotificationServer(IMString(("http://127.0.0.1:" + std::to_string(closed.Port())).c_str()));
        long long sent = clock.Ticks();
        controller_->sendOfflineNotificationRegistrationCommand(IMString(token));
        qeltest::RunLoopUntil([&] { return pictures->NextTurnTicks() >= 0; }, std::chrono::seconds(20));
        props->setNotificationServer(portal);
        return pictures->NextTurnTicks() - sent;
    };
    qeltest::RunOnMainLoop([&] {
        // On its back-off.
        EXPECT_EQ(20000, missed("device-token-4"));
        EXPECT_EQ(0, registrations());
        clock.Advance(std::chrono::seconds(20));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return registrations() == 1; }, std::chrono::seconds(20)));
        EXPECT_EQ(-1, pictures->NextTurnTicks());
        // At the service's next answer once the try is 5 s old.
        ASSERT_GT(missed("device-token-5"), 0);
        clock.Advance(std::chrono::seconds(5));
        controller_->RefreshIgnoreList();
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return registrations() == 2; }, std::chrono::seconds(20)));
        // Not after a sign-out.
        ASSERT_GT(missed("device-token-6"), 0);
        controller_->SignOut();
        qeltest::RunLoopUntil([&] { return reports_.Count("OnSignOutSuccess") > 0; }, std::chrono::seconds(20));
        clock.Advance(std::chrono::seconds(20));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return pictures->NextTurnTicks() < 0; }, std::chrono::seconds(20)));
    });
    EXPECT_EQ(2, registrations());
    std::string state = Control(R"({"op":"state","user":"pat"})");
    EXPECT_NE(state.find(R"("deviceToken": "device-token-5")"), std::string::npos) << state;
}

// A push registration the portal may have read (its link reset right after
// connecting or once the request went, no answer within the bound, the
// answer cut) or answered 503 goes again on the back-off of one that never reached the
// portal, 20 s after its try on a driven clock, and then reaches it.
TEST_F(YahooServiceTest, APushRegistrationThePortalMayHaveReadIsAskedAgain)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    qeltest::FaultProxy portal(service_->IntField("media"), {.http = true});
    ASSERT_TRUE(portal.Started());
    YahooSettings::Get().pushHost = "127.0.0.1:" + std::to_string(portal.Port());
    StartController();
    ASSERT_TRUE(SignInWithLists());
    RequestProcessor* pictures = controller_->getPictureProcessor();
    // How often the portal took the token.
    auto taken = [&](const std::string& token) {
        std::string state = Control(R"({"op":"state","user":"pat"})"), field = R"("deviceToken": ")" + token + "\"";
        int n = 0;
        for (size_t at = state.find(field); at != std::string::npos; at = state.find(field, at + 1)) ++n;
        return n;
    };
    const char* modes[] = {"refuse", "reset", "hold", "cut 20", "status 503"};
    qeltest::RunOnMainLoop([&] {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(modes[i]);
            const std::string token = "device-token-" + std::to_string(10 + i);
            ASSERT_TRUE(portal.Next(1, modes[i]));
            long long sent = clock.Ticks();
            controller_->sendOfflineNotificationRegistrationCommand(IMString(token.c_str()));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return pictures->NextTurnTicks() >= 0; }, std::chrono::seconds(20)))
                << portal.Command("stats") << " taken " << taken(token);
            EXPECT_EQ(20000, pictures->NextTurnTicks() - sent);
            int before = taken(token);
            EXPECT_LE(before, 1);
            clock.Advance(std::chrono::seconds(20));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return taken(token) == before + 1; }, std::chrono::seconds(20)));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return pictures->NextTurnTicks() < 0; }, std::chrono::seconds(20)));
        }
    });
}

TEST_F(YahooServiceTest, TheLinkFailingAKeepAliveOrAPushRegistrationHoldsNothingAndTheKeepAliveIsNotRepeated)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    // The messenger host (session, keep-alive) and the push portal behind
    // proxies that pass until told otherwise.
    qeltest::FaultProxy messenger(service_->IntField("messenger"), {.http = true});
    qeltest::FaultProxy portal(service_->IntField("media"), {.http = true});
    ASSERT_TRUE(messenger.Started() && portal.Started());
    YahooSettings::Get().messengerHost = "127.0.0.1:" + std::to_string(messenger.Port());
    YahooSettings::Get().pushHost = "127.0.0.1:" + std::to_string(portal.Port());
    StartController();
    ASSERT_TRUE(SignInWithLists());
    auto keepAlives = [&] { return CountOf(Requests(), "messenger POST /v1/session/keepalive"); };
    auto polls = [&] { return CountOf(Requests(), "notify GET /v1/pushchannel/"); };
    auto waitPolls = [&](int more) {
        int target = polls() + more;
        for (int i = 0; i < 1000 && polls() < target; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return polls() >= target;
    };
    ASSERT_TRUE(waitPolls(1));
    ASSERT_EQ(keepAlives(), 1);
    // The hour's keep-alive is reset after the service read it: the channel
    // goes on, a message comes, and no keep-alive goes before the next hour.
    ASSERT_TRUE(messenger.Mode("reset"));
    clock.Advance(std::chrono::minutes(60));
    ASSERT_TRUE(waitPolls(2));
    EXPECT_EQ(keepAlives(), 2);
    Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":"after the reset keep-alive"}}]})");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob after the reset keep-alive", 30));
    EXPECT_EQ(keepAlives(), 2) << "the keep-alive was sent again";
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);

    // A push registration reset after the portal read it: a chat post goes
    // meanwhile, and the registration waits for its back-off (the test above).
    ASSERT_TRUE(portal.Mode("reset"));
    controller_->SetPushToken(IMString("device-token-2"));
    qeltest::RunOnMainLoop([&] {
        controller_->sendOfflineNotificationRegistrationCommand(controller_->GetPushToken());
        qeltest::RunLoopUntil([&] { return portal.Stats().Requests("reset") >= 1; }, std::chrono::seconds(20));
    });
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    out->SetMessage(IMString("after the reset registration"));
    MessageModel::GetInstance()->SaveOrUpdate(out);
    controller_->SendMessage(out);
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat after the reset registration"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(portal.Stats().requestsTotal, 1) << "the registration was sent again before its back-off";
    EXPECT_EQ(CountOf(Requests(), "media POST /mpns/yim/register"), 1);
}
