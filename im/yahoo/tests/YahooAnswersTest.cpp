// How the binding takes the service's answers: channel answers entry by
// entry, list answers that are cut, huge, deeply nested or not JSON, login
// replies with CR LF lines or a missing cookie, and a reset connection
// under a chat message.

#include <gtest/gtest.h>

#include "YahooServiceFixture.h"
#include "json/JSONObject.h"
#include "session/SessionModel.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "threads/ASyncNotificationProcessor.h"
#include "threads/YahooNotification.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret","contacts":[{"id":"bob"},{"id":"carol"}]})";

struct Parsed {
    std::vector<std::string> names;
    std::string next;
    bool complete = false;
    bool disconnect = false;
};

// ParseEntries hands over heap notifications that the caller deletes, also when it reports the
// answer as incomplete: the entries before the bad one are still in the vector.
Parsed Parse(const std::string& body)
{
    std::vector<YahooNotification*> out;
    IMString next;
    Parsed p;
    p.complete = ASyncNotificationProcessor::ParseEntries(Qel::Base::String::FromUtf8(body), out, next, p.disconnect);
    for (YahooNotification* n : out) {
        p.names.push_back(n->getNotificationName()->ToUtf8());
        delete n;
    }
    p.next = next.ToUtf8();
    return p;
}

}  // namespace

TEST(YahooChannelAnswers, EntriesSequencesAndDisconnect)
{
    // The next value is the last accepted sequence plus one: 17, 18, 19 give "20". Parsing stops
    // at the first entry it can't take, so 5, none, 7 give just "a" and "6", and the third entry
    // is not taken past the gap. An empty responses array is complete, a missing one is not.
    // 2147483647 gives "2147483648", which no longer fits a 32-bit int. A disconnect is still
    // listed as an entry and moves the next value on.
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> names;
        std::string next;
        bool complete;
        bool disconnect;
    } cases[] = {
        {"three in order", R"({"@syncStatus":0,"responses":[{"a":{"sequence":17}},{"b":{"sequence":18}},{"c":{"sequence":19}}]})",
         {"a", "b", "c"}, "20", true, false},
        {"second without sequence", R"({"responses":[{"a":{"sequence":5}},{"b":{"x":1}},{"c":{"sequence":7}}]})", {"a"}, "6",
         false, false},
        {"entry without name", R"({"responses":[{"a":{"sequence":1}},{},{"c":{"sequence":3}}]})", {"a"}, "2", false, false},
        {"payload not an object", R"({"responses":[{"a":3}]})", {}, "", false, false},
        {"no responses", R"({"@syncStatus":1})", {}, "", false, false},
        {"empty responses", R"({"responses":[]})", {}, "", true, false},
        {"disconnect in capitals", R"({"responses":[{"DISCONNECT":{"reason":1,"sequence":9}}]})", {"DISCONNECT"}, "10",
         true, true},
        {"sequence as text", R"({"responses":[{"a":{"sequence":"4"}}]})", {}, "", false, false},
        {"largest sequence", R"({"responses":[{"a":{"sequence":2147483647}}]})", {"a"}, "2147483648", true, false},
        {"not JSON", "<html>busy</html>", {}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = Parse(c.body);
        EXPECT_EQ(p.names, c.names);
        EXPECT_EQ(p.next, c.next);
        EXPECT_EQ(p.complete, c.complete);
        EXPECT_EQ(p.disconnect, c.disconnect);
    }
}

TEST_F(YahooServiceTest, ListAnswers)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    // An answer that can't be read as a whole list fails with code 22, while a deep or a huge one
    // still counts as a refresh.
    struct Case {
        const char* mode;
        std::string value;
        const char* report;
    } cases[] = {
        {"cut_list", "true", "OnListsRefreshedFailed 22"},
        {"nonjson", "1", "OnListsRefreshedFailed 22"},
        {"deep_list", "100", "OnListsRefreshed"},
        {"huge_list", "300", "OnListsRefreshed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Reports from the sign-in or the case before must not satisfy the wait below.
        reports_.Clear();
        // The value is spliced in without quotes, so it arrives as a JSON literal:
        // {"op":"mode","name":"cut_list","value":true}.
        Control(std::string(R"({"op":"mode","name":")") + c.mode + R"(","value":)" + c.value + "}");
        controller_->refreshLists(false);
        EXPECT_TRUE(reports_.WaitFor(c.report, 60)) << testing::PrintToString(reports_.All());
        EXPECT_LE(reports_.Count("OnListsRefreshedFailed"), 1) << "a failed refresh is reported once";
        // The mode is switched off before the next case, so that two modes never act on one
        // refresh.
        Control(std::string(R"({"op":"mode","name":")") + c.mode + R"(","value":null})");
        // (The next whole list no longer holds it: it goes then.)
        if (c.mode == std::string("deep_list")) {
            std::unique_ptr<Contact> deep(ContactModel::GetInstance()->GetContactById(IMString("deep")));
            EXPECT_TRUE(deep) << "a deeply nested member ends that contact's parse, the contact stands";
        }
    }
    // The huge list is the last case, so its contacts are still stored here. Counted from zero,
    // bulk299 is the last of 300, and finding it shows that the list was taken to its end.
    std::unique_ptr<Contact> bulk(ContactModel::GetInstance()->GetContactById(IMString("bulk299")));
    EXPECT_TRUE(bulk);
}

TEST_F(YahooServiceTest, LoginRepliesWithCrLfLinesAndAMissingCookie)
{
    StartService();
    AddUser(kPat);
    // Set before the controller starts, so that the first login already meets the CR LF lines.
    Control(R"({"op":"mode","name":"crlf_token","value":true})");
    StartController();
    ASSERT_TRUE(SignIn()) << testing::PrintToString(reports_.All());
    controller_->SignOut();
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    // Switched on after the sign-out is reported, so that it bears on the fresh login and not on
    // the session just ended.
    Control(R"({"op":"mode","name":"missing_cookie","value":true})");
    RestartAndSignInFresh();
    ASSERT_TRUE(reports_.WaitFor("OnSignInError -1 "));
    // The first sign-in went through, so this zero has to speak for the fresh attempt alone.
    EXPECT_EQ(reports_.Count("OnSignInSuccess"), 0);
}

TEST_F(YahooServiceTest, ResetConnectionUnderAChatMessageFailsItOnce)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    // Clears what the service recorded during the sign-in, so the count at the end covers the
    // message alone.
    Control(R"({"op":"clear"})");
    Control(R"({"op":"mode","name":"reset","value":1})");
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    out->SetMessage(IMString("through a reset"));
    controller_->SendMessage(out);
    // The post was read before the reset: the service may have taken it, so
    // it is not posted again by itself.
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed through a reset 6", 30)) << testing::PrintToString(reports_.All());
    EXPECT_EQ(reports_.Count("OnMessageSentToChat through a reset"), 0);
    int posts = 0;
    // rfind with position 0 tests for a prefix, and a match adds 1. The question mark closes the
    // id, so a post to a longer id that begins with bob is not counted.
    for (const std::string& line : Requests()) posts += line.rfind("rest POST /v1/message/yahoo/bob?", 0) == 0;
    // A second post could bring bob the same message twice; the one attempt must end as a failure
    // instead.
    EXPECT_EQ(posts, 1);
}
