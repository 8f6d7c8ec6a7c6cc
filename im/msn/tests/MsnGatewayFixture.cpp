/*
 * Drives a request controller against a gateway emulator running as a separate process and turns
 * what comes back into text that tests can match. A test calls StartGateway, then StartController,
 * then a sign-in helper. The controller's callbacks become lines in Reports, where a test thread
 * waits on a mutex and condition variable for a given prefix. The emulator's side is read through
 * its control port, with short Python scripts reducing the JSON answer to lines, a number or a
 * joined string. Stored state is read through the sqlite3 command and the settings file under the
 * host root.
 */
#include "MsnGatewayFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "Qel/Net/NetConnectionHost.h"
#include "build/BuildProfile.h"
#include "session/MsnSettings.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "runtime/IMSystemTime.h"
#include "runtime/IMValues.h"

namespace msntest {

std::string Visible(const std::string& text)
{
    std::string out;
    // Other characters pass unchanged, so a literal '|' in the text looks the same as a shown
    // 0x01. For example, the bytes a, 0x02, b come out as "a^b".
    for (char c : text) out += c == 1 ? '|' : c == 2 ? '^' : c == 3 ? '~' : c;
    return out;
}

void Reports::Add(const std::string& line)
{
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
    // Waiters may be looking for different prefixes, so wake them all and let each recount.
    changed_.notify_all();
}

bool Reports::WaitFor(const std::string& prefix, int count, int seconds)
{
    std::unique_lock<std::mutex> hold(lock_);
    // The condition is tested before sleeping, so reports that came earlier count too, and count
    // is a total since the last Clear, not a number of new ones. Matching is by prefix:
    // "OnMessageSentToChat" also matches "OnMessageSentToChatFailed", while adding a space after
    // the name excludes it.
    return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] {
        // Counted inline because Count takes lock_, which is already held here and is not
        // recursive; calling it would deadlock.
        int n = 0;
        for (const std::string& line : lines_) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n >= count;
    });
}

int Reports::Count(const std::string& prefix)
{
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const std::string& line : lines_) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void Reports::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
}

std::vector<std::string> Reports::All()
{
    std::lock_guard<std::mutex> hold(lock_);
    // Returns a copy made under the lock, so the caller can walk it while further reports arrive.
    return lines_;
}

namespace {
// A null text shows as "-", which keeps it apart from an empty one, which adds nothing to the
// line.
std::string Text(const Qel::Base::String* text) { return text != nullptr ? text->ToUtf8() : "-"; }
std::string Code(int code) { return std::to_string(code); }
}  // namespace

void Reports::OnSignInError(int code, const Qel::Base::String* text) { Add("OnSignInError " + Code(code) + " " + Text(text)); }
void Reports::OnClientPresenceUpdated(PresenceStatus p)
{
    Add("OnClientPresenceUpdated " + Code(p.GetPresenceStatus()) + " " + p.GetCustomStatusMessage().ToUtf8());
}
void Reports::OnServerInitiatedSignOut(const Qel::Base::String* text) { Add("OnServerInitiatedSignOut " + Text(text)); }
void Reports::OnError(const Qel::Base::String* text) { Add("OnError " + Text(text)); }
void Reports::OnPresenceSubscriptionRequested(Qel::Base::String* id) { Add("OnPresenceSubscriptionRequested " + Text(id)); }
void Reports::OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code)
{
    Add("OnAddToIgnoreListFailed " + Text(id) + " " + Code(code) + " " + Text(text));
}
void Reports::OnClientPresenceUpdateFailed(PresenceStatus*, Qel::Base::String*, int code) { Add("OnClientPresenceUpdateFailed " + Code(code)); }
void Reports::OnIgnoreListRefreshFailed(Qel::Base::String*, int code) { Add("OnIgnoreListRefreshFailed " + Code(code)); }
void Reports::OnAllPresenceReceivedFailed(Qel::Base::String*, int code) { Add("OnAllPresenceReceivedFailed " + Code(code)); }
void Reports::OnDeleteContactFailed(Contact*, Qel::Base::String* text, int code)
{
    Add("OnDeleteContactFailed " + Code(code) + " " + Text(text));
}
void Reports::OnDenyPresenceSubscriptionFailed(Qel::Base::String*, Qel::Base::String*, int code)
{
    Add("OnDenyPresenceSubscriptionFailed " + Code(code));
}
void Reports::OnListsRefreshedFailed(Qel::Base::String* text, int code) { Add("OnListsRefreshedFailed " + Code(code) + " " + Text(text)); }
void Reports::OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code)
{
    Add("OnRemoveFromIgnoreListFailed " + Text(id) + " " + Code(code) + " " + Text(text));
}
void Reports::onCreateContactInExistingGroupFailed(Group*, IMString* id, int code, IMString* text)
{
    Add("onCreateContactInExistingGroupFailed " + Text(id) + " " + Code(code) + " " + Text(text));
}
void Reports::OnContactUpdated(Contact* contact)
{
    Add("OnContactUpdated " + contact->GetContactId().ToUtf8() + " " + Code(contact->GetPresenceType()) + " " +
        contact->GetCustomMessage().ToUtf8());
    // This receiver owns the contact it is handed. The line is built first because it reads the
    // contact's fields.
    delete contact;
}
void Reports::onContactDeletedFromServer(Contact* contact, Group*)
{
    // The contact may be null here, shown as "-", and deleting null does nothing. The recorded
    // name starts with a capital O although the method's does not, so waits must use
    // "OnContactDeletedFromServer".
    Add("OnContactDeletedFromServer " + (contact != nullptr ? contact->GetContactId().ToUtf8() : std::string("-")));
    delete contact;
}
void Reports::OnMessageSentToChat(Message* message)
{
    Add("OnMessageSentToChat " + Code(message->GetMessageId()) + " " + message->GetProtocolId().ToUtf8());
    delete message;
}
void Reports::OnMessageReceivedToChat(Message* message, Contact* contact)
{
    // Gives the other user's id, the text and, for an offline message, a last word: "hello"
    // becomes "OnMessageReceivedToChat <id> hello offline". Both objects are deleted once the line
    // is recorded.
    Add("OnMessageReceivedToChat " + message->GetOtherUserId().ToUtf8() + " " + message->GetMessage().ToUtf8() +
        (message->IsOfflineMessage() ? " offline" : ""));
    delete message;
    delete contact;
}
void Reports::OnMessageSentToChatFailed(Message* message, Qel::Base::String* text, int code)
{
    Add("OnMessageSentToChatFailed " + message->GetMessage().ToUtf8() + " " + Code(code) + " " + Text(text));
    delete message;
}
void Reports::OnContactImageUpdated(Contact* contact)
{
    Add("OnContactImageUpdated " + contact->GetContactId().ToUtf8());
    delete contact;
}

// Sets up the host root, the build choice and the four stores, in that order. The emulator and
// controller are left to the test, which can choose its own user first.
void MsnGatewayTest::SetUp()
{
    HostRootTest::SetUp();
    SelectImBuild(kMsnBuild, nullptr);
    ContactModel::GetInstance();
    ContactIconModel::GetInstance();
    GroupModel::GetInstance();
    MessageModel::GetInstance();
}

void MsnGatewayTest::TearDown()
{
    // The controller goes first: it was given pointers to the stores destroyed below. The base
    // class comes last because the files used here live under its host root.
    StopController();
    ContactModel::DestroyInstance();
    ContactIconModel::DestroyInstance();
    GroupModel::DestroyInstance();
    MessageModel::DestroyInstance();
    gateway_.reset();
    Qel::Net::NetConnectionHost::SetCaFile("");
    MsnSettings::Reset();
    HostRootTest::TearDown();
}

void MsnGatewayTest::StartGateway(const std::string& userJson)
{
    ca_ = std::make_unique<QelPeer::TestCa>(Root(), "msn-test-ca", "localhost");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the emulator is started with their paths.
    std::ofstream(HostPath("server.pem")) << ca_->ServerCertPem();
    std::ofstream(HostPath("server.key")) << ca_->ServerKeyPem();
    gateway_ = std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
        MSN_GATEWAY, "--cert", HostPath("server.pem"), "--key", HostPath("server.key"), "--idle", "5"});
    controlPort_ = gateway_->IntField("control");
    // A failed ASSERT leaves just this helper, not the calling test, so the user and settings
    // below are then not set up.
    ASSERT_NE(controlPort_, 0);
    Control(!userJson.empty() ? userJson
                              : R"({"op":"user","name":"pat@lumora.example","password":"secret",)"
                                R"("groups":["Friends","Work"],"contacts":[)"
                                R"({"id":"Alice@lumora.example","nick":"Alice","groups":["Friends"],"presence":0,)"
                                R"("message":"hi there","picture":true,"answers":true},)"
                                R"({"id":"bob@lumora.example","nick":"Bob","groups":["Work"],"presence":9}],)"
                                R"("blocked":["spam@lumora.example"],"pending":["new@lumora.example"]})");
    Qel::Net::NetConnectionHost::SetCaFile(ca_->CaFile());
    MsnSettings& s = MsnSettings::Get();
    // The ports are known only once the emulator runs, so the settings are filled in here.
    // Provisioning goes by the name localhost, the one handed to the test CA above, rather than by
    // the numeric address.
    s.provisionHost = "localhost:" + std::to_string(gateway_->IntField("provision"));
    s.commandHost = "127.0.0.1:" + std::to_string(gateway_->IntField("command"));
    s.longPollIdleTimeoutMs = 20000;
}

void MsnGatewayTest::StartController()
{
    controller_ = std::make_unique<MsnRequestController>();
    controller_->init();
    controller_->SetContactDAO(ContactModel::GetInstance());
    controller_->setContactIconDAO(ContactIconModel::GetInstance());
    controller_->SetGroupDAO(GroupModel::GetInstance());
    controller_->SetMessageDAO(MessageModel::GetInstance());
    // The controller gets a bare pointer to reports_. That member is declared after controller_
    // and so is destroyed before it, which is why the controller has to be stopped in TearDown and
    // not left to the destructor.
    controller_->SetModelResponseDelegate(&reports_);
    controller_->SetNonModelResponseDelegate(&reports_);
}

void MsnGatewayTest::StopController()
{
    // Makes a second call harmless: a test may stop the controller itself, and TearDown still
    // calls this.
    if (!controller_) return;
    controller_->uninit();
    controller_.reset();
}

std::string MsnGatewayTest::Control(const std::string& json)
{
    // Needs StartGateway to have run, since controlPort_ is 0 until then. Just the body of the
    // answer is returned.
    return qeltest::FetchUrl("http://127.0.0.1:" + std::to_string(controlPort_) + "/control", &json).body;
}

namespace {

// Runs a python3 script over a control answer; its lines.
std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // A last line without a newline is kept, and a final newline adds no empty entry:
        // "a\n\nb\n" gives "a", "" and "b".
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> MsnGatewayTest::Posted()
{
    // Each call fetches the request log again and overwrites the file, so the result is a fresh
    // snapshot rather than what is new since the last call.
    std::ofstream(HostPath("requests.json")) << Control(R"({"op":"requests"})");
    // The doubled backslashes leave \x01 to \x03 for Python to interpret. Requests without a
    // message are skipped, and a body containing a newline would be split into several entries by
    // Lines.
    std::ofstream(HostPath("posted.py")) << "import json,sys\n"
                                            "for r in json.load(sys.stdin)['requests']:\n"
                                            "  m=r.get('message')\n"
                                            "  if m: print(str(m['type'])+' '+m['body'].replace('\\x01','|').replace('\\x02','^').replace('\\x03','~'))\n";
    return Lines(qeltest::RunShell("/usr/bin/python3 " + HostPath("posted.py") + " < " + HostPath("requests.json")));
}

bool MsnGatewayTest::WaitPosted(const std::string& prefix, int count)
{
    // Sleeps up to 400 times 25 ms, which is 10 seconds, plus the time each round takes to fetch
    // the log and run Python. Lines begin with the type number, so the prefix "1" also matches
    // type 12; "1 " does not.
    for (int i = 0; i < 400; ++i) {
        int n = 0;
        for (const std::string& line : Posted()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        if (n >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

std::string MsnGatewayTest::Errors()
{
    // The complaints are joined with "; " and printed without a newline, so an empty list gives an
    // empty string.
    std::ofstream(HostPath("errors.json")) << Control(R"({"op":"errors"})");
    return qeltest::RunShell("/usr/bin/python3 -c \"import json,sys; print('; '.join(json.load(sys.stdin)['errors']), end='')\" < " +
                             HostPath("errors.json"));
}

int MsnGatewayTest::Provisions()
{
    std::ofstream(HostPath("provisions.json")) << Control(R"({"op":"requests"})");
    std::string out = qeltest::RunShell(
        "/usr/bin/python3 -c \"import json,sys; print(sum(r['role'] == 'provision' for r in json.load(sys.stdin)['requests']), "
        "end='')\" < " + HostPath("provisions.json"));
    // atoi gives 0 for output that is not a number, so 0 can also mean that the script printed no
    // count.
    return std::atoi(out.c_str());
}

bool MsnGatewayTest::SignIn(const char* password)
{
    IMString user("pat@lumora.example"), secret(password);
    controller_->SetUsername(&user);
    controller_->SetPassword(&secret);
    PresenceStatus presence(0, Qel::Base::String("at work"), false, 0);
    // Taken before the request so that outcomes of earlier attempts don't end the wait: with one
    // already recorded, it waits for a second. The prefix covers both OnSignInSuccess and
    // OnSignInError, so a refused password ends the wait without running into the time-out.
    int outcomes = reports_.Count("OnSignIn");
    controller_->SignIn(&presence);
    // Success or an error, whichever comes.
    return reports_.WaitFor("OnSignIn", outcomes + 1) && reports_.Count("OnSignInSuccess") > 0;
}

bool MsnGatewayTest::SignInWithLists()
{
    if (!SignIn()) return false;
    controller_->refreshLists(false);
    // The two reports may come in either order, because a wait also counts lines already recorded.
    return reports_.WaitFor("OnIgnoreListRefreshed") && reports_.WaitFor("OnAllPresenceReceived");
}

// The first five characters of the virtual path are dropped and the rest is put after "Home", so
// "abcd:/x.db" becomes "Home/x.db"; the path must be at least that long. The statement sits inside
// double quotes on a shell command line, so write SQL strings with single quotes and avoid $ and
// backticks.
std::string MsnGatewayTest::Sql(const char* virtualPath, const std::string& sql)
{
    // A read that meets the client's write waits for it instead of failing.
    std::string out = qeltest::RunShell("sqlite3 -cmd '.timeout 5000' '" + HostPath(std::string("Home") + (virtualPath + 5)) +
                                        "' \"" + sql + "\"");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // With the trailing newlines gone, a single value can be compared directly; several rows stay
    // separated by newlines.
    return out;
}

std::string MsnGatewayTest::Settings() { return ReadFile("Home/MSNTestClient.ini"); }

Message* StoredMessage(const std::string& to, const std::string& text, int& id)
{
    Message* message = MessageModel::GetInstance()->CreateMessage();
    message->SetOtherUserId(IMString(to.c_str()));
    message->SetMessage(IMString(text.c_str()));
    message->SetMessageType(1);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(now);
    message->SetTimeStamp(now);
    // The id has to be set before saving, as it is the key in the store. It is also handed out by
    // reference, so a test can match it against the number in an "OnMessageSentToChat" line even
    // after that report has deleted its message.
    id = message->GetHashCode();
    message->SetMessageId(id);
    MessageModel::GetInstance()->SaveOrUpdate(message);
    return message;
}

}  // namespace msntest
