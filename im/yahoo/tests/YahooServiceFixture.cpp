/*
 * Runs the client's controller against a Python service process on this machine and turns what it
 * reports into lines of text that tests wait for. SetUp opens the stores, StartService points the
 * process-wide settings and CA file at the new process, and StartController ties a controller to
 * the stores and the reports. Callbacks add lines under a lock, and the waits look through the
 * same list by prefix. The service is steered and read through its control port, the database
 * through the sqlite3 tool. Closing goes the other way: controller, stores, service, settings.
 */
#include "YahooServiceFixture.h"

#include <chrono>
#include <fstream>
#include <utility>

#include "Qel/Net/NetConnectionHost.h"
#include "build/BuildProfile.h"
#include "session/SessionModel.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "transport/YahooSettings.h"

namespace yahootest {

void Reports::Add(const std::string& line)
{
    // Runs on the reporting thread before the line is listed and without the lock, so a hook may
    // call Count or All. A hook that kills the process does so before a waiting test can see the
    // line.
    if (hook_) hook_(line);
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
    // Wakes all waiters, since each may be waiting for a different prefix.
    changed_.notify_all();
}

// A second call replaces the first hook, and an empty function turns it off. Call it while no
// report can come in, as hook_ is not covered by lock_.
void Reports::OnEach(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }

// Looks at the whole list, so a line reported before the call counts too; after an earlier phase
// call Clear first or use WaitForAnyAfter. Only the start of a line is compared: "OnContactUpdated
// frank" would also accept a contact named frankie. False means the time ran out.
bool Reports::WaitFor(const std::string& prefix, int seconds)
{
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] {
        for (const std::string& line : lines_)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    });
}

bool Reports::WaitForCount(const std::string& prefix, int count, int seconds)
{
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] {
        int n = 0;
        // Counted afresh at each wake-up, so a Clear in between lowers the count as well.
        for (const std::string& line : lines_) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n >= count;
    });
}

// Pass the Size() taken before the action as skip: with 3 old lines the search starts at index 3.
// The earliest line that fits wins, whatever the order of the prefixes. Returns the full line, or
// an empty string when the time runs out.
std::string Reports::WaitForAnyAfter(size_t skip, const std::vector<std::string>& prefixes, int seconds)
{
    std::unique_lock<std::mutex> hold(lock_);
    std::string found;
    changed_.wait_for(hold, std::chrono::seconds(seconds), [&] {
        for (size_t i = skip; i < lines_.size(); ++i)
            for (const std::string& prefix : prefixes)
                if (lines_[i].rfind(prefix, 0) == 0) {
                    found = lines_[i];
                    return true;
                }
        return false;
    });
    return found;
}

size_t Reports::Size()
{
    std::lock_guard<std::mutex> hold(lock_);
    return lines_.size();
}

// Makes any Size() taken earlier useless as a skip value, as the list starts again at 0.
void Reports::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
}

int Reports::Count(const std::string& prefix)
{
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const std::string& line : lines_) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

std::vector<std::string> Reports::All()
{
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
}

namespace {
// Null becomes "-", so the fields after it keep their place in the line.
std::string Text(const Qel::Base::String* text) { return text != nullptr ? text->ToUtf8() : "-"; }
}  // namespace

void Reports::OnSignInError(int code, const Qel::Base::String* text)
{
    Add("OnSignInError " + std::to_string(code) + " " + Text(text));
}
void Reports::OnClientPresenceUpdated(PresenceStatus p)
{
    Add("OnClientPresenceUpdated " + std::to_string(p.GetPresenceStatus()));
}
void Reports::OnServerInitiatedSignOut(const Qel::Base::String* text) { Add("OnServerInitiatedSignOut " + Text(text)); }
void Reports::OnPresenceSubscriptionRequested(Qel::Base::String* id) { Add("OnPresenceSubscriptionRequested " + Text(id)); }
void Reports::OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String*, int code)
{
    Add("OnAddToIgnoreListFailed " + Text(id) + " " + std::to_string(code));
}
void Reports::OnClientPresenceUpdateFailed(PresenceStatus*, Qel::Base::String*, int code)
{
    Add("OnClientPresenceUpdateFailed " + std::to_string(code));
}
void Reports::OnIgnoreListRefreshFailed(Qel::Base::String*, int code) { Add("OnIgnoreListRefreshFailed " + std::to_string(code)); }
void Reports::OnAllPresenceReceivedFailed(Qel::Base::String*, int code)
{
    Add("OnAllPresenceReceivedFailed " + std::to_string(code));
}
void Reports::OnDeleteContactFailed(Contact*, Qel::Base::String* text, int code)
{
    Add("OnDeleteContactFailed " + Text(text) + " " + std::to_string(code));
}
void Reports::OnDenyPresenceSubscriptionFailed(Qel::Base::String*, Qel::Base::String*, int code)
{
    Add("OnDenyPresenceSubscriptionFailed " + std::to_string(code));
}
void Reports::OnListsRefreshedFailed(Qel::Base::String*, int code) { Add("OnListsRefreshedFailed " + std::to_string(code)); }
void Reports::OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String*, int code)
{
    Add("OnRemoveFromIgnoreListFailed " + Text(id) + " " + std::to_string(code));
}
void Reports::onCreateContactInExistingGroupFailed(Group*, IMString* text, int code, IMString* id)
{
    // The id goes first although it is the last argument, so a test can wait for the failure of
    // one contact by prefix.
    Add("onCreateContactInExistingGroupFailed " + Text(id) + " " + std::to_string(code) + " " + Text(text));
}
void Reports::OnContactUpdated(Contact* contact)
{
    Add("OnContactUpdated " + contact->GetContactId().ToUtf8() + " " + std::to_string(contact->GetPresenceType()) + " " +
        contact->GetCustomMessage().ToUtf8());
    // The report owns the contact, so the line is built before this.
    delete contact;
}
void Reports::onContactDeletedFromServer(Contact* contact, Group*)
{
    // The contact may be null; the line then shows "-" and the store is left alone.
    Add("OnContactDeletedFromServer " + (contact != nullptr ? contact->GetContactId().ToUtf8() : std::string("-")));
    if (contact != nullptr) ContactModel::GetInstance()->DeleteContactCascading(contact);
    delete contact;
}
// A sent message's outcome goes into the store by its id, as the client's
// model does, so that tests read the stored row.
void Reports::OnMessageSentToChat(Message* message)
{
    message->SetMessageType(2);
    // Stored before the line is added, so a test woken by the line already finds the new type in
    // the row.
    MessageModel::GetInstance()->updateByMessageId(message);
    Add("OnMessageSentToChat " + message->GetMessage().ToUtf8());
    delete message;
}
void Reports::OnMessageReceivedToChat(Message* message, Contact* contact)
{
    // The offline mark comes last, so a wait for "OnMessageReceivedToChat bob hi" accepts the
    // message with or without it.
    Add("OnMessageReceivedToChat " + message->GetOtherUserId().ToUtf8() + " " + message->GetMessage().ToUtf8() +
        (message->IsOfflineMessage() ? " offline" : ""));
    delete message;
    delete contact;
}
void Reports::OnMessageSentToChatFailed(Message* message, Qel::Base::String*, int code)
{
    // A failed message is stored with type 4, a sent one with 2; as there, the row is written
    // before the line appears.
    message->SetMessageType(4);
    MessageModel::GetInstance()->updateByMessageId(message);
    Add("OnMessageSentToChatFailed " + message->GetMessage().ToUtf8() + " " + std::to_string(code));
    delete message;
}
void Reports::OnContactImageUpdated(Contact* contact)
{
    Add("OnContactImageUpdated " + contact->GetContactId().ToUtf8());
    delete contact;
}

void YahooServiceTest::SetUp()
{
    HostRootTest::SetUp();
    SelectImBuild(kYahooBuild, nullptr);
    OpenStores();
}

// Called for the effect, not the result: after CloseStores destroyed the instances, GetInstance
// makes them anew.
void YahooServiceTest::OpenStores()
{
    ContactModel::GetInstance();
    ContactIconModel::GetInstance();
    GroupModel::GetInstance();
    MessageModel::GetInstance();
}

void YahooServiceTest::CloseStores()
{
    // The controller was given pointers to these stores, so it has to be gone before they are
    // destroyed.
    StopController();
    delete SessionModel::GetInstance();
    ContactModel::DestroyInstance();
    ContactIconModel::DestroyInstance();
    GroupModel::DestroyInstance();
    MessageModel::DestroyInstance();
}

void YahooServiceTest::TearDown()
{
    CloseStores();
    // Only after the client is closed, so that the controller does not lose its service while it
    // is still running.
    service_.reset();
    Qel::Net::NetConnectionHost::SetCaFile("");
    // The settings and the CA file belong to the process, not the fixture, and would otherwise
    // carry over into the next test.
    YahooSettings::Reset();
    HostRootTest::TearDown();
}

void YahooServiceTest::StartService(bool httpsAll, int idleSeconds)
{
    ca_ = std::make_unique<QelPeer::TestCa>(Root(), "yahoo-test-ca", "localhost");
    // The unnamed stream closes at the end of the statement, so the certificate and key are
    // complete on disk before the process below reads them.
    std::ofstream(HostPath("server.pem")) << ca_->ServerCertPem();
    std::ofstream(HostPath("server.key")) << ca_->ServerKeyPem();
    std::vector<std::string> args = {YAHOO_SERVICE, "--cert", HostPath("server.pem"), "--key", HostPath("server.key"),
                                     "--idle", std::to_string(idleSeconds)};
    if (httpsAll) args.push_back("--https-all");
    service_ = std::make_unique<qeltest::PythonPeerProcess>(args);
    controlPort_ = service_->IntField("control");
    // Leaves only this function; a test that goes on without checking for the failure has no
    // service to talk to.
    ASSERT_NE(controlPort_, 0);
    Qel::Net::NetConnectionHost::SetCaFile(ca_->CaFile());
    YahooSettings& s = YahooSettings::Get();
    s.loginHost = "localhost:" + std::to_string(service_->IntField("login"));
    s.messengerScheme = httpsAll ? "https" : "http";
    // Over https the host has to be the name the certificate was made for, localhost; plain http
    // can use the address.
    s.messengerHost = (httpsAll ? "localhost:" : "127.0.0.1:") + std::to_string(service_->IntField("messenger"));
    s.iconScheme = s.pushScheme = httpsAll ? "https" : "http";
    s.iconHost = s.pushHost = "127.0.0.1:" + std::to_string(service_->IntField("media"));
    // Fixed at 20 s whatever idleSeconds is, so a test can have the service hold a poll longer
    // than this, for example 60 s.
    s.longPollIdleTimeoutMs = 20000;
}

// Needs open stores, and hosts set by StartService before anything is sent. One Reports object
// serves as both delegates, so all callbacks land in one list in the order they came.
void YahooServiceTest::StartController()
{
    controller_ = std::make_unique<YahooRequestController>();
    controller_->init();
    controller_->SetContactDAO(ContactModel::GetInstance());
    controller_->setContactIconDAO(ContactIconModel::GetInstance());
    controller_->SetGroupDAO(GroupModel::GetInstance());
    controller_->SetMessageDAO(MessageModel::GetInstance());
    controller_->SetModelResponseDelegate(&reports_);
    controller_->SetNonModelResponseDelegate(&reports_);
}

void YahooServiceTest::StopController()
{
    // Does nothing without a controller, so a test may stop it itself and TearDown can still call
    // this.
    if (!controller_) return;
    controller_->uninit();
    controller_.reset();
}

// The answer is dropped, so a user the service refuses shows up only when the sign-in fails.
void YahooServiceTest::AddUser(const std::string& json) { Control(json); }

// Returns once the service has answered, so a mode set here is in place before the next statement.
// The answer is not checked; callers look into the returned JSON.
std::string YahooServiceTest::Control(const std::string& json)
{
    return qeltest::FetchUrl("http://127.0.0.1:" + std::to_string(controlPort_) + "/control", &json).body;
}

std::vector<std::string> YahooServiceTest::Requests(bool details)
{
    std::string body = R"({"op":"requests"})";
    std::string script = "import json,sys\n"
                         "d=json.load(sys.stdin)\n"
                         "for r in d['requests']:\n"
                         "  line=r['role']+' '+r['method']+' '+r['path']+('?'+r['query'] if r['query'] else '')\n";
    // The two leading spaces keep this line inside the Python loop, and it has to be added before
    // the print.
    if (details)
        script += "  line+=' | '+', '.join(n+': '+v for n,v in r['headers'])+' | '+r['body']\n";
    script += "  print(line)\n";
    std::string json = Control(body);
    std::ofstream(HostPath("requests.json")) << json;
    std::ofstream(HostPath("requests.py")) << script;
    std::string out = qeltest::RunShell("/usr/bin/python3 " + HostPath("requests.py") + " < " + HostPath("requests.json"));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // Covers a last line without a newline. "a\nb\n" gives "a" and "b" and no empty third
        // entry, because start then equals the size.
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool YahooServiceTest::SignIn(const char* password)
{
    IMString user("pat"), secret(password);
    controller_->SetUsername(&user);
    controller_->SetPassword(&secret);
    // Taken before SignIn, so an outcome left from an earlier sign-in is not mistaken for this
    // one.
    size_t before = reports_.Size();
    PresenceStatus presence(0, Qel::Base::String(), false, 0);
    controller_->SignIn(&presence);
    std::string outcome = reports_.WaitForAnyAfter(before, {"OnSignInSuccess", "OnSignInError"}, 20);
    if (outcome.empty()) ADD_FAILURE() << "the sign-in reported nothing within 20 s";
    else if (outcome != "OnSignInSuccess") ADD_FAILURE() << "the sign-in failed: " << outcome;
    // Compared as a whole, while the wait above goes by prefix. Failures are already recorded
    // here, so callers need only stop.
    return outcome == "OnSignInSuccess";
}

// The stores stay open while the controller and session are replaced. Does not wait for the
// outcome: the caller does, on a list cleared after the old controller stopped, so none of its
// lines remain.
void YahooServiceTest::RestartAndSignInFresh()
{
    StopController();
    delete SessionModel::GetInstance();
    reports_.Clear();
    StartController();
    // Has to be set before SignIn, on the new controller.
    controller_->SetIsResetDb(true);
    IMString user("pat"), secret("secret");
    controller_->SetUsername(&user);
    controller_->SetPassword(&secret);
    PresenceStatus presence(0, Qel::Base::String(), false, 0);
    controller_->SignIn(&presence);
}

bool YahooServiceTest::SignInWithLists()
{
    if (!SignIn()) return false;
    controller_->refreshLists(false);
    // A failed refresh reads "OnIgnoreListRefreshFailed", which does not fit this prefix, so it
    // ends in a timeout and false.
    if (!reports_.WaitFor("OnIgnoreListRefreshed")) return false;
    // Polls the state up to 200 times 20 ms, about 4 s; the return below asks once more, so a late
    // start still counts.
    for (int i = 0; i < 200 && !controller_->IsNotificationProcessorRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return controller_->IsNotificationProcessorRunning();
}

// Empties the record first, so Requests afterwards shows only what came from here on. Returns
// without waiting for the message's outcome.
void YahooServiceTest::SendToBobAsTheMessagePathExpires(const char* text)
{
    Control(R"({"op":"clear"})");
    Control(R"({"op":"mode","name":"expire_path","value":"/v1/message"})");
    Control(R"({"op":"mode","name":"expire","value":1})");
    Message* out = MessageModel::GetInstance()->CreateMessage();
    out->SetOtherUserId(IMString("bob"));
    out->SetMessage(IMString(text));
    controller_->SendMessage(out);
}

// The path has to start with "/Home": the first 5 characters are cut, so "/Home/yahoomessage.db"
// becomes "Home/yahoomessage.db" under the root. The statement stands in double quotes in the
// shell, so write SQL strings in single quotes and avoid double quotes, dollar signs and
// backticks.
std::string YahooServiceTest::Sql(const char* virtualPath, const std::string& sql)
{
    // A read that meets the client's write waits for it instead of failing.
    std::string out = qeltest::RunShell("sqlite3 -cmd '.timeout 5000' '" + HostPath(std::string("Home") + (virtualPath + 5)) +
                                        "' \"" + sql + "\"");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Only newlines at the end are cut, so one value compares directly, as in "1"; several rows
    // keep the newlines between them, and no rows give an empty string.
    return out;
}

}  // namespace yahootest
