// What each command sends, as the emulator recorded it: method, path and
// query (secrets masked, "<n>" for a value of n characters, "R" for rand),
// the headers in order and the body.

#include <gtest/gtest.h>

#include <regex>

#include "YahooServiceFixture.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using yahootest::YahooServiceTest;

namespace {

// The token row expects login=<3> and passwd=<6>, the lengths of "pat" and "secret", so another id
// or password here changes that pattern too. zed starts out ignored so that the later removal from
// the ignore list has an entry to remove.
const char* kUser = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"]}],"ignored":["zed"],"invisible":[]})";

// Headers are joined with ", " in the order they were sent, so this also pins their order. The
// agent is matched as [^,]+ because its text may vary, which works as long as it holds no comma.
const std::string kRest = "User-Agent: [^,]+, X-Wap-Proxy-Cookie: none, Pragma: no-cache, Cookie: Y=<\\d+>;T=<\\d+>, "
                          "Content-Type: application/json; charset=utf-8";
// Begins with an escaped "?", so it has to follow the path directly, and a row adds its further
// parameters with "&".
const std::string kSession = "\\?c=<\\d+>&sid=<\\d+>";

}  // namespace

// Signs in, issues the commands one after another, signs out, and only then reads the service's
// record once and looks for a match for each row.
TEST_F(YahooServiceTest, CommandsAsRecorded)
{
    StartService();
    AddUser(kUser);
    StartController();
    // Returns true only once the lists were refreshed and the channel runs, so the sign-in and
    // list requests come before the commands below.
    ASSERT_TRUE(SignInWithLists());

    // Not deleted here: the report of the outcome, sent or failed, deletes the message.
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    // The second letter takes two bytes in UTF-8, so {"message":"..."} is 12 + 3 + 2 = 17 bytes.
    // The chat row's Content-Length of 17 thus shows that bytes are counted; characters would give
    // 16.
    out->SetMessage(IMString("h\xC3\xA9"));
    controller_->SendMessage(out);
    PresenceStatus away(2, Qel::Base::String("away"), false, 0);
    controller_->SetClientPresence(&away);
    PresenceStatus hidden(0, Qel::Base::String("ignored"), false, 0);
    // The flag overrides both the state 0 and the text given above: the row expects
    // {"presenceState":-1}, 20 bytes, with no presenceMessage.
    hidden.SetInvisible(true);
    controller_->SetClientPresence(&hidden);
    IMString frank("frank"), nick("Frankie"), hello("hello"), erin("erin"), zed("zed"), yan("yan");
    // Looked up by the lower-case id, while the add and delete rows expect the name "Friends" in
    // the path. This copy is kept for the removal below; the add gets one of its own, since each
    // request takes its group over.
    std::unique_ptr<Group> friends(GroupModel::GetInstance()->FindByGroupId(IMString("friends")));
    ASSERT_TRUE(friends);
    // The group and contact handed over belong to the request.
    controller_->CreateContactInExistingGroup(GroupModel::GetInstance()->FindByGroupId(IMString("friends")),
                                              new IMString(frank), new IMString(nick), new IMString(hello));
    // With no group, nickname or greeting the body shrinks to {}, and the row accepts whatever
    // group segment the path carries.
    controller_->CreateContactInExistingGroup(nullptr, new IMString(erin), nullptr, nullptr);
    // The removal needs frank as a stored contact, so the add has to be reported before the lookup
    // below.
    ASSERT_TRUE(reports_.WaitFor("OnContactUpdated frank"));
    std::unique_ptr<Contact> added(ContactModel::GetInstance()->GetContactById(IMString("frank")));
    ASSERT_TRUE(added);
    // release() hands both objects to the request; keeping them in the unique_ptrs as well would
    // delete them twice.
    controller_->RemoveContactFromGroup(added.release(), friends.release());
    controller_->AllowPresenceSubscription(&erin, nullptr);
    controller_->DenyPresenceSubscription(&erin, nullptr);
    controller_->AddToIgnoreList(new IMString(yan));   // the ids belong to the requests
    controller_->RemoveFromIgnoreList(new IMString(zed));
    controller_->SignOut();
    // Reading the record before this report could miss the sign-out request.
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));

    // The label only names the row in a failure; the pattern has to fit a whole recorded line.
    struct Row {
        const char* what;
        std::string pattern;
    } rows[] = {
        {"token", "login GET /config/pwtoken_get\\?src=trqwdx846&login=<3>&passwd=<6> \\| X-Wap-Proxy-Cookie: none, "
                  "Pragma: no-cache, User-Agent: [^|]+ \\| $"},
        {"cookies", "login GET /config/pwtoken_login\\?src=trqwdx846&token=<\\d+> \\| User-Agent: [^,]+, "
                    "X-Wap-Proxy-Cookie: none, Pragma: no-cache \\| $"},
        {"crumb", "messenger GET /v1/session\\?.rand=R \\| X-Wap-Proxy-Cookie: none, Pragma: no-cache, User-Agent: "
                  "[^,]+, Cookie: Y=<\\d+>;T=<\\d+> \\| $"},
        {"session", "messenger POST /v1/session\\?c=<\\d+>&notifyServerToken=1&rand=R \\| " + kRest +
                        ", Content-Length: 122 \\| \\{\"presenceState\":0,\"presenceMessage\":\" \",\"clientCapabilities\":"
                        "\\[\\{\"clientCapability\":\"smiley\"\\},\\{\"clientCapability\":\"buzz\"\\}\\]\\}$"},
        {"contacts", "rest GET /v1/contacts" + kSession +
                         "&fields=%2Bgroups&fields=%2Baddressbook&fields=%2Bpresence&fields=%2Duri&rand=R \\| " + kRest +
                         "(, Content-Length: 0)? \\| $"},
        {"invisible", "rest GET /v1/stealth/invisiblelist" + kSession + "&rand=R \\| " + kRest + "(, Content-Length: 0)? \\| $"},
        {"ignore list", "rest GET /v1/ignorelist" + kSession + "&rand=R \\| " + kRest + "(, Content-Length: 0)? \\| $"},
        {"keep-alive", "messenger POST /v1/session/keepalive" + kSession +
                           "&notifyServerToken=1&_method=put&rand=R \\| " + kRest + "(, Content-Length: 0)? \\| $"},
        {"channel", "notify GET /v1/pushchannel/pat" + kSession +
                        "&seq=\\d+&count=2&format=json&idle=300&rand=R \\| User-Agent: [^,]+, Cookie: "
                        "Y=<\\d+>;T=<\\d+>;IM=<\\d+>;, Content-Type: application/json; charset=utf-8, "
                        "X-Wap-Proxy-Cookie: none, Pragma: no-cache(, Content-Length: 0)? \\| $"},
        {"chat", "rest POST /v1/message/yahoo/bob" + kSession + "&rand=R \\| " + kRest +
                     ", Content-Length: 17 \\| \\{\"message\":\"h\xC3\xA9\"\\}$"},
        {"presence", "rest POST /v1/presence" + kSession + "&_method=put&rand=R \\| " + kRest +
                         ", Content-Length: 44 \\| \\{\"presenceState\":2,\"presenceMessage\":\"away\"\\}$"},
        {"invisible presence", "rest POST /v1/presence" + kSession + "&_method=put&rand=R \\| " + kRest +
                                   ", Content-Length: 20 \\| \\{\"presenceState\":-1\\}$"},
        {"add", "rest POST /v1/group/Friends/contact/yahoo/frank" + kSession + "&_method=put&rand=R \\| " + kRest +
                    ", Content-Length: 56 \\| \\{\"message\":\"hello\",\"addressbook\":\\{\"nickname\":\"Frankie\"\\}\\}$"},
        {"add without group", "rest POST /v1/group/[^/]+/contact/yahoo/erin" + kSession + "&_method=put&rand=R \\| " +
                                  kRest + ", Content-Length: 2 \\| \\{\\}$"},
        {"delete", "rest POST /v1/group/Friends/contact/yahoo/frank" + kSession + "&_method=delete&rand=R \\| " +
                       kRest + ", Content-Length: 2 \\| \\{\\}$"},
        {"allow", "rest POST /v1/buddyrequest/yahoo/erin" + kSession + "&rand=R \\| " + kRest +
                      ", Content-Length: 16 \\| \\{\"authAs\":\"pat\"\\}$"},
        {"deny", "rest POST /v1/buddyrequest/yahoo/erin" + kSession + "&_method=delete&rand=R \\| " + kRest +
                     ", Content-Length: 16 \\| \\{\"authAs\":\"pat\"\\}$"},
        {"ignore", "rest PUT /v1/ignorelist/yahoo/yan" + kSession + "&rand=R \\| " + kRest +
                       ", Content-Length: 2 \\| \\{\\}$"},
        {"unignore", "rest DELETE /v1/ignorelist/yahoo/zed" + kSession + "&rand=R \\| " + kRest +
                         "(, Content-Length: 0)? \\| $"},
        {"sign-out", "rest POST /v1/session" + kSession + "&_method=delete&rand=R \\| " + kRest +
                         ", Content-Length: 2 \\| \\{\\}$"},
    };
    // With details a line reads "role METHOD path?query | headers | body". A request without a
    // body therefore ends in "| ", which is why many patterns close with "\\| $".
    std::vector<std::string> recorded = Requests(true);
    for (const Row& row : rows) {
        std::regex pattern(row.pattern);
        bool found = false;
        // One matching line is enough. Neither the order of the requests nor repeated or
        // additional ones are checked, so a keep-alive or poll sent again does no harm.
        for (const std::string& line : recorded) found = found || std::regex_match(line, pattern);
        // EXPECT rather than ASSERT, so one run lists each row that found no match.
        EXPECT_TRUE(found) << row.what << "\n" << row.pattern;
    }
}
