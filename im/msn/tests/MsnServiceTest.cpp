// The binding's operations against the gateway emulator once signed in: the
// three lists into the stores, presence, chat both ways, add, delete, block,
// unblock, allow, deny, avatars, the error reports of the gateway, the
// command queue's rules and flight mode.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "MsnGatewayFixture.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/FaultProxy.h"
#include "Qel/System/SettingInfo.h"
#include "commands/BaseCmd.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "runtime/IMSystemTime.h"
#include "runtime/IMValues.h"
#include "threads/CmdProcessor.h"

using namespace msntest;

namespace {

std::string Push(int type, const std::string& body)
{
    std::string escaped;
    for (char c : body) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative. Without the test for
        // zero they would count as control characters and be formatted as wide negative numbers.
        // They are passed through unchanged instead.
        if (c >= 0 && c < 0x20) {
            // The escape takes six characters and the terminator one, so eight bytes are enough
            // for the values below 0x20 that reach this point.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else {
            escaped += c;
        }
    }
    return R"({"op":"push","user":"pat@lumora.example","type":)" + std::to_string(type) + R"(,"body":")" + escaped + "\"}";
}

}  // namespace

TEST_F(MsnGatewayTest, ListsFillTheStores)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
    ASSERT_TRUE(reports_.WaitFor("OnContactImageUpdated alice@lumora.example"));
    // Ids and groups in lower case; the blocked stranger is not on the list.
    EXPECT_TRUE(reports_.WaitFor("OnContactUpdated alice@lumora.example 0 hi there"));
    EXPECT_TRUE(reports_.WaitFor("OnContactUpdated bob@lumora.example 9"));
    EXPECT_TRUE(reports_.WaitFor("OnPresenceSubscriptionRequested new@lumora.example"));
    // The look-up uses the lower-case id although the gateway spells it with a capital, as the
    // avatar request below shows. GetContactById hands over an object that the caller deletes,
    // here and in the other tests.
    Contact* alice = ContactModel::GetInstance()->GetContactById(IMString("alice@lumora.example"));
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetGroupName().ToUtf8(), "friends");
    EXPECT_TRUE(alice->GetOnBuddyList());
    delete alice;
    // A blocked contact is kept in the same store as the buddies. Only its two flags tell it
    // apart, so finding it does not mean that it is on the list.
    Contact* spam = ContactModel::GetInstance()->GetContactById(IMString("spam@lumora.example"));
    ASSERT_NE(spam, nullptr);
    EXPECT_TRUE(spam->GetIsBlocked());
    EXPECT_FALSE(spam->GetOnBuddyList());
    delete spam;
    // The avatar was fetched after the other commands, with its own sequence in "ri=".
    ASSERT_TRUE(WaitPosted("4049 iid=pic-Alice@lumora.example|cid=Alice@lumora.example|od=o1|w=42|h=42|f=png|ri="));
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnGatewayTest, ChatBothWays)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignInWithLists());
    int id = 0;
    // The \x01 inside the text is the byte that ends a field on the wire. Left in, it would break
    // the message apart, so both the posted text and the echo are expected as "hellothere".
    controller_->SendMessage(StoredMessage("alice@lumora.example", "hello\x01there", id));
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(id) + " c1"));
    // Alice answers; the separator byte never left the client.
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example You said: hellothere"));
    // In the expected lines | and ^ stand where a push body has \x01 and \x02. The id used with
    // StoredMessage has to come back as the mi field, which ties the posted message to the stored
    // one.
    EXPECT_TRUE(WaitPosted("4011 to=alice@lumora.example|mi=" + std::to_string(id) + "|^hellothere"));
    // An incoming message on two lines with an upper-case sender.
    Control(Push(4014, "fr=Carol@Lumora.example\x01mi=5\x01" "ci=c9\x01off=true\x01\x02  line one\nline two  "));
    // One line checks four changes to the push above: the sender in lower case, the newline turned
    // into a space, the outer blanks trimmed, and off=true shown as "offline".
    EXPECT_TRUE(reports_.WaitFor("OnMessageReceivedToChat carol@lumora.example line one line two offline"));
    // A message the gateway could not deliver: reported for the message, then as an error.
    Control(R"({"op":"mode","mode":"fail-4011"})");
    controller_->SendMessage(StoredMessage("bob@lumora.example", "are you there", id));
    EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed are you there 1000"));
    EXPECT_TRUE(reports_.WaitFor("OnError "));
}

// Each operation is followed by a wait for its own post, so a failure points at one command. The
// lists must be loaded first, because the deletion works on a contact read from the store.
TEST_F(MsnGatewayTest, ContactOperationsReachTheGateway)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignInWithLists());
    IMString carol("carol@lumora.example"), nick("Carol"), text("hi");
    controller_->AddContact(&carol, &nick, &text);
    ASSERT_TRUE(WaitPosted("4015 id=carol@lumora.example|g=|snn=Carol|^hi"));
    ASSERT_TRUE(reports_.WaitFor("OnContactUpdated carol@lumora.example"));
    IMString alice("alice@lumora.example");
    controller_->BlockContact(&alice);
    ASSERT_TRUE(WaitPosted("4033 id=alice@lumora.example|"));
    controller_->UnblockContact(&alice);
    ASSERT_TRUE(WaitPosted("4035 id=alice@lumora.example|"));
    IMString newcomer("new@lumora.example");
    controller_->AllowPresenceSubscription(&newcomer, nullptr);
    ASSERT_TRUE(WaitPosted("4036 id=new@lumora.example|"));
    controller_->DenyPresenceSubscription(&newcomer, nullptr);
    ASSERT_TRUE(WaitPosted("4038 id=new@lumora.example|"));
    Contact* bob = ContactModel::GetInstance()->GetContactById(IMString("bob@lumora.example"));
    ASSERT_NE(bob, nullptr);
    // The group in the expected post, "work", comes from the stored contact and not from an
    // argument. The object is deleted before the post is awaited, so DeleteContact must be done
    // with the pointer when it returns.
    controller_->DeleteContact(bob);
    delete bob;
    ASSERT_TRUE(WaitPosted("4044 id=bob@lumora.example|g=work|"));
    PresenceStatus busy(2, Qel::Base::String("busy now"), true, 0);
    controller_->SetClientPresence(&busy);
    ASSERT_TRUE(WaitPosted("4001 ps=2|pm=busy now|dnd=true|"));
    EXPECT_TRUE(reports_.WaitFor("OnClientPresenceUpdated 2 busy now"));
    // The ignore-list operations send nothing.
    controller_->AddToIgnoreList(&alice);
    controller_->RefreshIgnoreList();
    EXPECT_EQ(Errors(), "");
    std::string state = Control(R"({"op":"state"})");
    // The closing bracket right after the spam address matters: it proves that alice is no longer
    // blocked after the unblock, and that the ignore-list call did not put her back.
    EXPECT_NE(state.find("\"blocked\": [\"spam@lumora.example\"]"), std::string::npos) << state;
}

TEST_F(MsnGatewayTest, FailedCommandsAreReported)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    // The last command of the sign-in has to be out before the failure mode is set. Otherwise it
    // could use up one of the three 500 answers, and one of the commands below would succeed.
    ASSERT_TRUE(WaitPosted("1011 "));
    Control(R"({"op":"mode","mode":"status","value":500,"count":3})");
    IMString alice("alice@lumora.example");
    // Three commands are queued without waiting in between, one for each failing answer. Each must
    // give its own report, so a failed command may neither stop the queue nor swallow the next
    // one.
    controller_->BlockContact(&alice);
    controller_->UnblockContact(&alice);
    controller_->refreshLists(false);
    EXPECT_TRUE(reports_.WaitFor("OnAddToIgnoreListFailed alice@lumora.example 40993 BLock Contact Failed"));
    EXPECT_TRUE(reports_.WaitFor("OnRemoveFromIgnoreListFailed alice@lumora.example 41000 Unblock Contact Failed"));
    EXPECT_TRUE(reports_.WaitFor("OnListsRefreshedFailed 40999 RefreshListFailed"));
    // A reply with a body still lets the next command through.
    Control(R"({"op":"mode","mode":"reply-body"})");
    controller_->refreshLists(false);
    controller_->BlockContact(&alice);
    // The count of 2 includes the block that was answered with 500 above. A single match would be
    // met by that earlier post and prove nothing about the queue after the reply with a body.
    EXPECT_TRUE(WaitPosted("4033 id=alice@lumora.example|", 2));
}

TEST_F(MsnGatewayTest, GatewayErrorReports)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    // The rt field names the command that failed and selects the report, while t becomes its text:
    // rt=4044 with t=gone gives OnDeleteContactFailed ending in "gone". A type without a report of
    // its own, such as 9999, falls back to OnError.
    struct Case {
        const char* body;
        const char* report;
    } cases[] = {
        {"t=gone\x01k=7\x01rt=4044\x01", "OnDeleteContactFailed 40997 gone"},
        {"t=no\x01k=7\x01rt=4035\x01", "OnRemoveFromIgnoreListFailed - 41000 no"},
        {"t=full\x01k=7\x01rt=4015\x01", "onCreateContactInExistingGroupFailed - 41002 full"},
        {"t=odd\x01k=7\x01rt=9999\x01", "OnError "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Control(Push(1002, c.body));
        EXPECT_TRUE(reports_.WaitFor(c.report));
    }
    // The session ended by the gateway: one sign-out report, the sessions closed.
    Control(Push(1002, "t=bye\x01k=100014\x01" "f=true\x01"));
    EXPECT_TRUE(reports_.WaitFor("OnServerInitiatedSignOut "));
    EXPECT_EQ(reports_.Count("OnServerInitiatedSignOut"), 1);
    // The state is read straight after the report, without a wait, so the client must already be
    // disconnected by the time it reports the sign-out.
    EXPECT_EQ(controller_->GetClient()->GetConnectState(), 0);
}

TEST_F(MsnGatewayTest, ExpiredSessionAndDroppedCredentials)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    // The literals are split on purpose. A hex escape takes in every hex digit that follows, so
    // "\x01f" would be the single byte 0x1f and the separator would be lost. The same split is
    // needed before "ci", "cc" and "after".
    Control(Push(1002, "t=late\x01k=5\x01" "f=true\x01" "cc=true\x01"));
    EXPECT_TRUE(reports_.WaitFor("OnServerInitiatedSignOut "));
    // The next sign-in provisions again.
    for (int i = 0; i < 200 && Settings().find("quarnid= ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The settings may be written after the sign-out report, so the loop above polls for up to
    // about two seconds. A blank after the equals sign means that the id was cleared.
    EXPECT_NE(Settings().find("quarnid= "), std::string::npos);
}

TEST_F(MsnGatewayTest, NotificationsHoldTheQueueUntilAnsweredWhenAsked)
{
    StartGateway();
    Control(R"({"op":"ns","value":true})");
    StartController();
    ASSERT_TRUE(SignIn());
    controller_->refreshLists(false);
    ASSERT_TRUE(reports_.WaitFor("OnListsRefreshed"));
    std::vector<std::string> posted = Posted();
    // The positions in the posted list stand for the order of sending. If the refresh was never
    // posted, its index stays 0 and the comparison fails.
    size_t enable = 0, refresh = 0;
    for (size_t i = 0; i < posted.size(); ++i) {
        if (posted[i].rfind("1011 ", 0) == 0) enable = i;
        if (posted[i].rfind("4021", 0) == 0) refresh = i;
    }
    EXPECT_LT(enable, refresh);
}

TEST_F(MsnGatewayTest, LongPollSurvivesBrokenDeliveries)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    for (const char* mode : {"cut", "bad-marker", "negative-length"}) {
        SCOPED_TRACE(mode);
        // The three passes push the same text with the same mi, so an old report would satisfy the
        // next wait. As mi=9 is expected anew each time, the client cannot be filtering deliveries
        // by that number.
        reports_.Clear();
        Control(std::string(R"({"op":"mode","mode":"comet","value":")") + mode + "\"}");
        Control(Push(4014, "fr=alice@lumora.example\x01mi=9\x01" "ci=c1\x01off=false\x01\x02ping"));
        // Whatever a broken delivery dropped comes again, unacknowledged.
        EXPECT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example ping"));
    }
    // An aborted poll and a 500 are followed by new polls.
    Control(R"({"op":"mode","mode":"abort"})");
    Control(R"({"op":"mode","mode":"poll-status"})");
    // Both failure modes are set before the push, so the message has to get past an aborted poll
    // and a 500 to arrive.
    reports_.Clear();
    Control(Push(4014, "fr=alice@lumora.example\x01mi=10\x01" "ci=c1\x01off=false\x01\x02pong"));
    EXPECT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example pong"));
    // A big contact list comes in chunks over several answers.
    Control(R"({"op":"chunk","size":400})");
    std::string big = "cc=9\x01gl=Friends\x01";
    // Sixty records of 42 or 43 bytes and a short header make about 2,590 bytes. With a chunk size
    // of 400 that takes at least seven chunks, so the list cannot fit in one.
    for (int i = 0; i < 60; ++i) big += "\x02id=friend" + std::to_string(i) + "@lumora.example\x01nn=Friend\x01gi=0\x01";
    Control(Push(4022, big));
    EXPECT_TRUE(reports_.WaitFor("OnListsRefreshed"));
    // friend59 is the last record, so its report shows that the list was put together to its end.
    EXPECT_TRUE(reports_.WaitFor("OnContactUpdated friend59@lumora.example"));
}

TEST_F(MsnGatewayTest, AnUnusableMessageIsSkippedAndTheNextOneDelivered)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignInWithLists());
    for (const char* kind : {"avatar", "negative-length"}) {
        SCOPED_TRACE(kind);
        reports_.Clear();
        // The emulator queues a good message, an unusable one and another good one. The kind is
        // part of both texts, so the reports of the two passes cannot be confused.
        Control(std::string(R"({"op":"bad-between","user":"pat@lumora.example","from":"alice@lumora.example",)") +
                R"("before":"one )" + kind + R"(","after":"two )" + kind + R"(","kind":")" + kind + "\"}");
        ASSERT_TRUE(reports_.WaitFor(std::string("OnMessageReceivedToChat alice@lumora.example one ") + kind));
        ASSERT_TRUE(reports_.WaitFor(std::string("OnMessageReceivedToChat alice@lumora.example two ") + kind));
        // The unusable one was acknowledged too: nothing stays queued.
        bool drained = false;
        // A message leaves the gateway's queue only once acknowledged, which may happen after its
        // report. The loop allows at least 20 seconds, and the count of two is taken only when
        // nothing is left to come.
        for (int i = 0; i < 1000 && !drained; ++i) {
            drained = Control(R"({"op":"state"})").find("\"queued\": 0") != std::string::npos;
            if (!drained) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(drained) << Control(R"({"op":"state"})");
        EXPECT_EQ(reports_.Count("OnMessageReceivedToChat"), 2);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnGatewayTest, AnAnswerThatComesAgainIsNotDeliveredTwice)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignInWithLists());
    reports_.Clear();
    // The next two polls get the last answer again, as from a gateway that
    // did not take the acknowledgement.
    Control(R"({"op":"mode","mode":"repeat","count":2})");
    Control(Push(4014, "fr=alice@lumora.example\x01mi=21\x01" "ci=c1\x01off=false\x01\x02once"));
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example once"));
    bool repeated = false;
    for (int i = 0; i < 1000 && !repeated; ++i) {
        // The state names the mode while repeats are still owed, so its absence means that both
        // have been handed out.
        repeated = Control(R"({"op":"state"})").find("\"repeat\"") == std::string::npos;
        if (!repeated) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(repeated) << Control(R"({"op":"state"})");
    Control(Push(4014, "fr=alice@lumora.example\x01mi=22\x01" "ci=c1\x01off=false\x01\x02" "after"));
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example after"));
    // The second message comes in an answer later than the repeats, so by now they have been
    // handled. Two reports are "once" and "after"; delivering both repeats as well would give
    // four.
    EXPECT_EQ(reports_.Count("OnMessageReceivedToChat"), 2) << testing::PrintToString(reports_.All());
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnGatewayTest, FlightModeClosesTheSessions)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    // The value is set before the notification because OnSettingChanged receives only the key and
    // has to find the value elsewhere.
    Qel::Host::DeviceProfile::Set("settings.FlightModeEnabled", "true");
    Qel::Base::String key("FlightModeEnabled");
    controller_->GetClient()->OnSettingChanged(key);
    EXPECT_TRUE(reports_.WaitFor("OnConnectionLost"));
    EXPECT_EQ(controller_->GetClient()->GetConnectState(), 0);
}

// The long poll waits long for its answer to begin, not for the rest of
// it: an answer that stops after its status line, or half-way through its
// body, ends at the stall bound (not the poll's long one), and the next
// poll asks from the sequence acknowledged so far: the message comes once.
TEST_F(MsnGatewayTest, ALongPollAnswerThatStandsStillOnceBegunIsAskedForAgain)
{
    StartGateway();
    // Two minutes is far beyond the 30-second waits below. A message that arrives in time
    // therefore proves that the shorter stall bound ended the poll.
    MsnSettings::Get().longPollIdleTimeoutMs = 120000;
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
    qeltest::FaultProxy proxy(gateway_->IntField("comet"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    controller_->GetClient()->SetCometServer(Qel::Base::String(("127.0.0.1:" + std::to_string(proxy.Port())).c_str()));
    int mi = 40;
    // The number is raised before use, so the first push carries mi=41 and each mode then takes
    // two more: 42 and 43, then 44 and 45.
    auto push = [&](const std::string& text) {
        Control(Push(4014, "fr=alice@lumora.example\x01mi=" + std::to_string(++mi) + "\x01" "ci=c1\x01off=false\x01\x02" + text));
    };
    push("through the proxy");
    ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example through the proxy", 1, 30));
    // "stall 17": the status line alone; "stall 150": the header and part of the body.
    for (const char* mode : {"stall 17", "stall 150"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(proxy.WaitRequests(proxy.Stats().requestsTotal + 1, 20)) << "a poll waiting at the proxy";
        // The fault applies to the next request, not to the poll already waiting. That poll is
        // answered with the "before" message, the client polls again, and this new poll gets the
        // stall when the "stalled" message is pushed.
        ASSERT_TRUE(proxy.Next(1, mode));
        // "HTTP/1.1 200 OK" with its line end is 17 bytes, which is where the first mode stops.
        // The 120 extra characters make sure that an answer cut at 150 bytes is still incomplete.
        std::string before = std::string("before ") + mode, stalled = std::string("stalled ") + mode + " " + std::string(120, 'x');
        push(before);
        ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example " + before, 1, 30));
        ASSERT_TRUE(proxy.WaitRequests(proxy.Stats().requestsTotal + 1, 20));
        push(stalled);
        // Well before the poll's own bound of two minutes.
        ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat alice@lumora.example " + stalled, 1, 30))
            << ::testing::PrintToString(proxy.Stats().requests);
        EXPECT_EQ(reports_.Count("OnMessageReceivedToChat alice@lumora.example stalled " + std::string(mode)), 1);
    }
    // Confirms that both stalls really took place, since the messages would also arrive if the
    // proxy had let everything through. A stalled poll must not count as a lost connection either.
    EXPECT_EQ(proxy.Stats().Requests("stall"), 2);
    EXPECT_EQ(reports_.Count("OnConnectionLost"), 0);
}
