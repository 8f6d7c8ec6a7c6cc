// The binding's small parts on their own: error codes, cookie texts, the
// session store's rows and its file (opened from outside with a test key,
// written under a file-size limit), the transport properties' start-up
// values, the token and cookie replies of a login host, the URL builder,
// the request thread's order and the channel's back-off.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>

#include "QelPeer/HttpPeer.h"
#include "ReadBacks.h"
#include "YahooRequestController.h"
#include "commands/BaseCommand.h"
#include "login/YahooAuthenticator.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"
#include "qeltest/Sqlcipher.h"
#include "session/SessionDatabase.h"
#include "session/SessionModel.h"
#include "threads/ASyncNotificationProcessor.h"
#include "threads/ChannelRepeats.h"
#include "threads/RequestProcessor.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/TransportErrorCodes.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

namespace {

// Fixture for tests that touch the session store or the login settings. Both are process-wide, so
// its tear-down drops them and the next test starts with neither the values nor the open file of
// this one.
class YahooUnitTest : public qeltest::HostRootTest {
protected:
    void TearDown() override
    {
        // GetInstance makes a model when there is none, so this also holds after a test that
        // deleted its own. It comes before the base's tear-down, while the host root the store
        // file lies in is still set up.
        delete SessionModel::GetInstance();
        // TokenAndCookieReplies points loginScheme and loginHost at its own server; left in place,
        // they would send later tests to a server that has gone.
        YahooSettings::Reset();
        HostRootTest::TearDown();
    }
};

}  // namespace

TEST(YahooUnits, ConvertToIMErrorCode)
{
    // The mapping has no fixed offset: 1 gives 2 and 4 gives 5, but 7 stays 7 and 12 gives 10.
    // Server codes 6 and 10 share code 6. Numbers without an entry give -1, be they gaps in the
    // range (5, 9) or outside it (0, -3, 43).
    struct Case {
        int server;
        int code;
    } cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 6}, {10, 6}, {7, 7}, {8, 8}, {12, 10}, {22, 11}, {28, 12},
                 {30, 13}, {32, 14}, {33, 15}, {42, 16}, {0, -1}, {5, -1}, {-3, -1}, {43, -1}, {9, -1}};
    for (const Case& c : cases) EXPECT_EQ(TransportErrorCodes::convertToIMErrorCode(c.server), c.code) << c.server;
}

// A message handed again that a refused run matched is given back with
// the run: when the run comes again, it is known again, in its own session
// (by its sequence) and in a new one (by sender and text).
TEST(YahooUnits, ARepeatOfARefusedRunIsKnownAgainWhenTheRunComesAgain)
{
    // The message is taken as sequence 7 of session "s1". The first case matches by that session
    // and sequence; the second comes as sequence 1 of "s2", so just the sender "bob" and the text
    // "hi" can match it.
    struct Case {
        const char* what;
        const char* session;
        int sequence;
    } cases[] = {{"its own session", "s1", 7}, {"a new session", "s2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelRepeats repeats;
        repeats.Taken(nullptr, IMString("s1"), 7, IMString("bob"), IMString("hi"));
        auto repeat = [&](ChannelRepeats::Candidate* matched) {
            return repeats.IsRepeat(nullptr, IMString(c.session), c.sequence, IMString("bob"), IMString("hi"), matched);
        };
        ChannelRepeats::Candidate matched;
        ASSERT_TRUE(repeat(&matched));
        // The match above used the record up, so a second equal message counts as a new one.
        // Otherwise someone who writes "hi" twice would lose the second message.
        EXPECT_FALSE(repeat(nullptr)) << "known twice";
        // The candidate filled in by the first match is what puts the record back. A caller that
        // passes nullptr gets no candidate and so has nothing to give back if its run is refused.
        repeats.GiveBack({matched});
        EXPECT_TRUE(repeat(nullptr)) << "not known again";
    }
}

// A read of a list counts for the changes asked for before it went: one
// whose outcome became unknown while the read was on its way keeps its id in
// doubt and the list wanted, and the next read clears them. A new session
// drops every doubt.
TEST(YahooUnits, AReadBackCountsOnlyForWhatWasAskedBeforeItWent)
{
    // The lists are bits, so that one mask can name several: 1 | 2 asks Wanted about both, and the
    // answer holds the bits of those still to be read.
    constexpr int kIgnore = 1, kContacts = 2;
    ReadBacks backs;
    backs.Doubt(kIgnore, "ann");
    // The mark stands for the moment the read leaves. The doubt about "ann" is older than it and
    // the one about "bob" younger, so Read with this mark settles "ann", keeps "bob", and returns
    // false because the list must be read once more.
    long long before = backs.Mark();
    backs.Doubt(kIgnore, "bob");   // ended while the read was on its way
    backs.Want(kContacts);
    EXPECT_FALSE(backs.Read(kIgnore, before));
    EXPECT_FALSE(backs.InDoubt(kIgnore, "ann"));
    EXPECT_TRUE(backs.InDoubt(kIgnore, "bob"));
    EXPECT_EQ(kIgnore | kContacts, backs.Wanted(kIgnore | kContacts));
    // A mark taken now covers "bob" too, so the read settles the whole ignore list and returns
    // true. Its bit leaves Wanted, while the contact list, wanted on its own account, stays: 3
    // becomes 2.
    EXPECT_TRUE(backs.Read(kIgnore, backs.Mark()));
    EXPECT_FALSE(backs.InDoubt(kIgnore, "bob"));
    EXPECT_EQ(kContacts, backs.Wanted(kIgnore | kContacts));
    backs.Doubt(kContacts, "cyd");
    EXPECT_FALSE(backs.InDoubt(kIgnore, "cyd")) << "the lists keep their own";
    unsigned session = backs.Session();
    // A new session changes the number that Session() returns and drops doubts and wants of both
    // lists at once, without any read.
    backs.NewSession();
    EXPECT_NE(session, backs.Session());
    EXPECT_FALSE(backs.InDoubt(kContacts, "cyd"));
    EXPECT_EQ(0, backs.Wanted(kIgnore | kContacts));
}

TEST(YahooUnits, CookieHeader)
{
    // Each cookie counts up to its first semicolon, and the two parts are joined by one. A cookie
    // without a semicolon makes the whole header empty, even when the other is well formed; a
    // semicolon at the very end, as in "Y=a;", is enough.
    struct Case {
        const char* y;
        const char* t;
        const char* header;
    } cases[] = {{"Y=v=1&n=a; path=/; domain=.x", "T=z=2; path=/", "Y=v=1&n=a;T=z=2"},
                 {"Y=nosemicolon", "T=z=2; path=/", ""},
                 {"Y=a;", "T=b;", "Y=a;T=b"},
                 {"", "T=b;", ""}};
    for (const Case& c : cases) {
        LoginInfo info;
        info.setYCookie(IMString(c.y));
        info.setTCookie(IMString(c.t));
        EXPECT_EQ(info.getCookies().ToUtf8(), c.header) << c.y;
    }
}

TEST(YahooUnits, ReadLine)
{
    // A line runs from the start index to the next newline, less one carriage return before it:
    // "a=1\r\r\n" keeps the first of its two. Start 4 is the index just after "a=1\n". Text
    // without a closing newline, and a start past the end, both give "".
    struct Case {
        const char* text;
        int start;
        const char* line;
    } cases[] = {{"a=1\nb=2\n", 0, "a=1"}, {"a=1\nb=2\n", 4, "b=2"}, {"a=1\r\nb", 0, "a=1"},
                 {"a=1\r\r\n", 0, "a=1\r"}, {"last", 0, ""}, {"x\n", 5, ""}};
    for (const Case& c : cases) EXPECT_EQ(YahooAuthenticator::readLine(IMString(c.text), c.start).ToUtf8(), c.line);
    // The password's value is masked up to the next "&", so the parameters around it stay readable
    // in a log.
    EXPECT_EQ(YahooAuthenticator::MaskedForLog(IMString("https://h/p?login=a&passwd=s3cret&x=1")),
              "https://h/p?login=a&passwd=***&x=1");
}

TEST_F(YahooUnitTest, TokenAndCookieReplies)
{
    QelPeer::HttpServer server;
    std::string tokenBody;
    int tokenStatus = 200;
    // The handlers hold the status and body by reference and read them when a request comes, so a
    // case sets both before it calls the authenticator.
    server.Route("/config/pwtoken_get", [&](QelPeer::Exchange& e) { e.Respond(tokenStatus, tokenBody); });
    std::string cookieBody = "status=ok\ncrumb=ab=cd\n";
    int cookieStatus = 200;
    // The "B=x" cookie between the two wanted ones checks that Y and T are picked by name and not
    // by their place among the headers.
    server.Route("/config/pwtoken_login", [&](QelPeer::Exchange& e) {
        e.Respond(cookieStatus, cookieBody,
                  {{"Set-Cookie", "Y=v=1; path=/"}, {"Set-Cookie", "B=x"}, {"Set-Cookie", "T=z=2; path=/"}});
    });
    server.Start();
    YahooSettings::Get().loginScheme = "http";
    YahooSettings::Get().loginHost = server.Url("/").substr(7, server.Url("/").size() - 8);

    // The token may stand on any line, as long as a newline ends that line and no empty line comes
    // before it; otherwise the result is 31. A status other than 200 gives -1 even when the body
    // holds a good token line.
    struct Case {
        const char* body;
        int status;
        unsigned long result;
        const char* token;
    } cases[] = {
        {"trqwdx846=tok1\n", 200, 0, "tok1"},
        {"status=ok\nother=1\ntrqwdx846=tok2\n", 200, 0, "tok2"},
        {"trqwdx846=tok3\r\n", 200, 0, "tok3"},
        {"status=ok\ntrqwdx846=last", 200, 31, ""},
        {"name=value\nx=y\n", 200, 31, ""},
        {"status=ok\n\ntrqwdx846=after-empty\n", 200, 31, ""},
        {"trqwdx846=tok\n", 401, static_cast<unsigned long>(-1), ""},
    };
    for (const Case& c : cases) {
        tokenBody = c.body;
        tokenStatus = c.status;
        YahooAuthenticator authenticator;
        // No case expects 7, so a call that leaves the result unwritten fails the check.
        unsigned long r = 7;
        IMString token = authenticator.getToken(IMString("pat"), IMString("p&ss word"), &r);
        EXPECT_EQ(r, c.result) << c.body;
        EXPECT_EQ(token.ToUtf8(), c.token) << c.body;
    }
    QelPeer::Request sent = server.Requests().back();
    // The password goes out form-encoded: "&" as %26 and the space as "+". Sent raw, the "&" would
    // end the parameter after its first letter.
    EXPECT_NE(sent.query.find("passwd=p%26ss+word"), std::string::npos) << sent.query;
    unsigned long r = 0;
    EXPECT_TRUE(YahooAuthenticator().getToken(IMString(""), IMString("x"), &r).IsEmpty());
    EXPECT_EQ(r, 0x80000000u);

    // The caller owns the returned object; null means failure. The crumb is split at the first "="
    // only, so "crumb=ab=cd" gives "ab=cd". The cookies are kept with their attributes, which are
    // cut off later, when LoginInfo builds the header.
    std::unique_ptr<LoginInfo> info(YahooAuthenticator().getCookies(IMString("a+b/c"), &r));
    ASSERT_TRUE(info);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(info->getCrumb().ToUtf8(), "ab=cd");
    EXPECT_EQ(info->getYCookie().ToUtf8(), "Y=v=1; path=/");
    EXPECT_EQ(info->getTCookie().ToUtf8(), "T=z=2; path=/");
    EXPECT_NE(server.Requests().back().query.find("token=a%2Bb%2Fc"), std::string::npos);
    cookieStatus = 401;
    // Here the HTTP status itself is the result, 401, while getToken gives -1 for the same status.
    EXPECT_FALSE(YahooAuthenticator().getCookies(IMString("t"), &r));
    EXPECT_EQ(r, 401u);
    cookieStatus = 200;
    // A 200 answer with both cookies is still a failure when the body has no crumb line.
    cookieBody = "only one line\n";
    EXPECT_FALSE(YahooAuthenticator().getCookies(IMString("t"), &r));
}

TEST_F(YahooUnitTest, SessionStoreRowsAndFile)
{
    SessionModel* model = SessionModel::GetInstance();
    EXPECT_EQ(model, SessionModel::GetInstance());
    // The getters return a new object that the caller must delete, and an empty string, not null,
    // when nothing is stored.
    std::unique_ptr<IMString> empty(model->GetToken());
    EXPECT_TRUE(empty->IsEmpty());
    model->SetToken(Qel::Base::String("tok"));
    model->SetSessionId(Qel::Base::String("sid1"));
    model->SetSessionId(Qel::Base::String(""));
    PresenceStatus presence(2, Qel::Base::String("it's me"), true, 1);
    presence.SetInvisible(true);
    model->SetSelfPresence(&presence);
    // Closes the store, so that the values checked further down come from the file and not from
    // the memory of this model.
    delete model;

    // The file is owner-only and not readable without the device key.
    std::string file = HostPath("Home/yahoosession.db");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Two separate checks: the plain sqlite3 tool can't open the file as a database, and the
    // stored token's text isn't found in its bytes (grep -c prints 0).
    EXPECT_NE(qeltest::RunShell("sqlite3 '" + file + "' 'SELECT * FROM SessionTable1' 2>&1").find("not a database"),
              std::string::npos);
    EXPECT_EQ(qeltest::RunShell("grep -c tok '" + file + "'"), "0");

    model = SessionModel::GetInstance();
    std::unique_ptr<IMString> token(model->GetToken()), sid(model->GetSessionId());
    EXPECT_EQ(token->ToUtf8(), "tok");
    EXPECT_EQ(sid->ToUtf8(), "sid1") << "an empty value never clears a stored one";
    std::unique_ptr<PresenceStatus> back(model->GetSelfPresence());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPresenceStatus(), 2);
    EXPECT_EQ(back->GetCustomStatusMessage().ToUtf8(), "it's me");
    EXPECT_TRUE(back->GetDoNotDisturb());
    EXPECT_TRUE(back->GetInvisible());
    EXPECT_EQ(back->GetDeviceType(), 1);
    // The model stays usable after the emptying: the token reads as empty, and the presence still
    // comes back as an object, not as null.
    EXPECT_TRUE(model->DeleteDatabase());
    std::unique_ptr<IMString> cleared(model->GetToken());
    EXPECT_TRUE(cleared->IsEmpty());
    std::unique_ptr<PresenceStatus> fresh(model->GetSelfPresence());
    ASSERT_TRUE(fresh);
}

namespace {

// The test key, so that the outside tool can key the file with it.
constexpr const char* kSessionTestKey = "YahooSessionKey1";

// Runs the store under a known key. The key is set before a test makes its first model and changed
// again after the base tear-down has deleted the last one, so it never changes under an open
// store.
class SessionStoreTest : public YahooUnitTest {
protected:
    void SetUp() override
    {
        YahooUnitTest::SetUp();
        SessionDatabase::UseKeyForTests(kSessionTestKey);
    }
    void TearDown() override
    {
        YahooUnitTest::TearDown();
        SessionDatabase::UseKeyForTests("");
    }
    // SQL on the file with the outside tool and the test key.
    std::string Outside(const std::string& sql, const std::string& key = kSessionTestKey)
    {
        // Reads the file itself, also while the model is still open, so a test sees what reached
        // the disk and not what the model remembers.
        return qeltest::SqlcipherOutside(HostPath("Home/yahoosession.db"), key, sql);
    }
};

}  // namespace

TEST_F(SessionStoreTest, OpensFromOutsideWithTheTestKeyOnly)
{
    SessionModel* model = SessionModel::GetInstance();
    model->SetToken(Qel::Base::String("tok-1"));
    model->SetSessionId(Qel::Base::String("sid-1"));
    model->SetCommetSequence(Qel::Base::String("42"));
    EXPECT_EQ(Outside("SELECT Token, SessionId, CommetSequence FROM SessionTable1;"), "tok-1|sid-1|42");
    EXPECT_NE(Outside("SELECT COUNT(*) FROM SessionTable1;", "WrongSessionKey1").find("not a database"), std::string::npos);
    delete model;
}

// Emptied before anything was stored, no store is made (nor its key); a
// login's cookies and crumb, and what a sign-in's answer names with the own
// presence, are stored each in one write, an empty value left as it was.
TEST_F(SessionStoreTest, AnEmptyingMakesNoStoreAndALoginAndASessionAreOneWriteEach)
{
    SessionModel* model = SessionModel::GetInstance();
    // Succeeds although there is no store yet; nothing to empty is not an error.
    EXPECT_TRUE(model->DeleteDatabase());
    struct stat info {};
    EXPECT_NE(0, stat(HostPath("Home/yahoosession.db").c_str(), &info)) << "made by emptying it";
    model->SetLogin(Qel::Base::String("crumb-1"), Qel::Base::String("t-1"), Qel::Base::String("y-1"));
    PresenceStatus presence(2, Qel::Base::String("away a while"), false, 0);
    // The third value is empty and its column was never set, so PrimaryLoginId stays NULL: that is
    // the 1 in the sixth field of the row below.
    model->SetSession(Qel::Base::String("sid-1"), Qel::Base::String("server-1"), Qel::Base::String(),
                      Qel::Base::String("notify-1"), &presence);
    EXPECT_EQ(Outside("SELECT Crumb, TCookie, YCookie, SessionId, YahooServer, PrimaryLoginId IS NULL, YahooNotiServer, "
                      "PresenceStatus, CustomMessage FROM SessionTable1;"),
              "crumb-1|t-1|y-1|sid-1|server-1|1|notify-1|2|away a while");
    delete model;
}

// On a file-size limit (the files may not pass 0, 512, 4096 bytes) and on a
// really full disk (0, 512, 4096 bytes left in all).
class FullSessionStoreTest : public SessionStoreTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FullSessionStoreTest, AFullDiskKeepsTheStoredSessionWhole)
{
    SessionModel* model = SessionModel::GetInstance();
    model->SetToken(Qel::Base::String("tok-1"));
    model->SetCrumb(Qel::Base::String("crumb-1"));
    std::unique_ptr<qeltest::FullDisk> disk;
    // The small disk is made after the first two writes, because "tok-1" and "crumb-1" must be
    // stored before room runs out. It lasts for all rounds and is filled and emptied in each,
    // whereas the file-size limit is made anew and ends with its block.
    if (GetParam() == qeltest::FullStorageKind::FULL_DISK) disk = std::make_unique<qeltest::FullDisk>(Root());
    for (rlim_t limit : {rlim_t(0), rlim_t(512), rlim_t(4096)}) {
        SCOPED_TRACE(limit);
        {
            std::unique_ptr<qeltest::FileSizeLimit> small;
            if (disk) disk->Fill(limit);
            else small = std::make_unique<qeltest::FileSizeLimit>(limit);
            // The token is far longer than "tok-1", so its length tells which one is stored: 5 is
            // the old, 3000 the new, and anything else a torn write. Token and crumb are separate
            // writes, so one may get in while the other is refused.
            model->SetToken(Qel::Base::String(std::string(3000, 'x').c_str()));
            model->SetCrumb(Qel::Base::String("crumb-2"));
            if (disk) disk->Empty();
        }
        // Each value is the one before or the new one, never half of it, and
        // the file stays whole.
        EXPECT_EQ(Outside("PRAGMA integrity_check;"), "ok");
        std::string token = Outside("SELECT length(Token) FROM SessionTable1;");
        std::string crumb = Outside("SELECT Crumb FROM SessionTable1;");
        EXPECT_TRUE(token == "5" || token == "3000") << token;
        EXPECT_TRUE(crumb == "crumb-1" || crumb == "crumb-2") << crumb;
        // Puts the old values back, so that "5" and "crumb-1" mean the value before the write in
        // the next round too.
        model->SetToken(Qel::Base::String("tok-1"));
        model->SetCrumb(Qel::Base::String("crumb-1"));
    }
    // Once there is room again, writes go in.
    model->SetToken(Qel::Base::String("tok-3"));
    EXPECT_EQ(Outside("SELECT Token, Crumb FROM SessionTable1;"), "tok-3|crumb-1");
    delete model;
}

QELTEST_ON_EACH_FULL_STORAGE(FullSessionStoreTest);

TEST_F(YahooUnitTest, TransportPropertiesStartFromTheStore)
{
    // The stored text is loaded as a number: "007" becomes "7", and text that is no number, or
    // none at all, becomes "0".
    struct Case {
        const char* stored;
        const char* loaded;
    } cases[] = {{"007", "7"}, {"abc", "0"}, {"", "0"}, {"41", "41"}};
    for (const Case& c : cases) {
        // An empty value leaves a stored one as it is, so without this the third case would load
        // the "abc" of the second. The properties are built after the store is set, since they
        // read it when they are made.
        SessionModel::GetInstance()->DeleteDatabase();
        SessionModel::GetInstance()->SetCommetSequence(Qel::Base::String(c.stored));
        YahooTransportProperties props;
        EXPECT_EQ(props.getCommetSequence().ToUtf8(), c.loaded) << c.stored;
    }
    YahooTransportProperties props;
    EXPECT_TRUE(props.getCookies().IsEmpty());
    // The properties take this object over, so the test doesn't delete it. A copy of the
    // properties gets a LoginInfo of its own; a shared one would be deleted twice.
    auto* info = new LoginInfo();
    info->setYCookie(IMString("Y=a; path=/"));
    info->setTCookie(IMString("T=b; path=/"));
    info->setCrumb(IMString("cr"));
    props.setLoginInfo(info);
    EXPECT_EQ(props.getCookies().ToUtf8(), "Y=a;T=b");
    YahooTransportProperties copy(props);
    EXPECT_NE(copy.getLoginInfo(), props.getLoginInfo()) << "one owner of the login information";
    EXPECT_EQ(copy.getCookies().ToUtf8(), "Y=a;T=b");
    // The last case left 41 in the store, which these properties loaded; clean() sets it to "0"
    // and drops the login information.
    props.clean();
    EXPECT_EQ(props.getCommetSequence().ToUtf8(), "0");
    EXPECT_EQ(props.getLoginInfo(), nullptr);
    std::unique_ptr<IMString> crumb(SessionModel::GetInstance()->GetCrumb());
    EXPECT_EQ(crumb->ToUtf8(), "cr") << "clean changes only the values in memory";
    props.setLoginInfo(nullptr);
    EXPECT_TRUE(props.getCookies().IsEmpty());
}

TEST_F(YahooUnitTest, BuildUrl)
{
    YahooTransportProperties props;
    // The crumb holds characters that would break the query, so they are encoded: "/" as %2F, "&"
    // as %26, "=" as %3D and the space as "+". The extra query is added as given and must bring
    // its own leading "&".
    props.setcrumb(IMString("a/b&c=d e"));
    IMString url = HttpConnectionHelper::buildUrl(props, IMString("host:1"), IMString("/v1/x"), IMString("&q=1"));
    std::string text = url.ToUtf8();
    EXPECT_EQ(text.rfind("http://host:1/v1/x?c=a%2Fb%26c%3Dd+e&q=1&rand=", 0), 0u) << text;
    // The sid parameter appears once a session id is set; the first URL has none. The rfind from
    // position 0 compares the start only, which leaves the value after "rand=" open.
    props.setsessionId(IMString("s+1"));
    text = HttpConnectionHelper::buildUrl(props, IMString("h"), IMString("/p"), IMString()).ToUtf8();
    EXPECT_EQ(text.rfind("http://h/p?c=a%2Fb%26c%3Dd+e&sid=s%2B1&rand=", 0), 0u) << text;
}

namespace {
// Set once the test has posted its first commands: a probe hands itself
// back only then, so that the hand-back lands behind them.
std::mutex postedLock;
std::condition_variable postedChanged;
bool posted = false;

// A command that records its runs and hands itself back once.
class Probe : public BaseCommand {
public:
    // The log and its lock belong to the test and are held by reference, so they must outlive the
    // last run of the probe.
    Probe(std::vector<std::string>& log, std::mutex& lock, std::string name, bool requeue)
        : log_(log), lock_(lock), name_(std::move(name)), requeue_(requeue)
    {
    }
    void executeCommand(unsigned long*) override
    {
        {
            // Held for the entry alone: the test polls the log under the same lock while this
            // probe may be waiting below.
            std::lock_guard<std::mutex> hold(lock_);
            log_.push_back(name_);
        }
        if (requeue_) {
            // Cleared before the hand-back, so that the second run just logs and ends instead of
            // queueing itself for ever.
            requeue_ = false;
            std::unique_lock<std::mutex> wait(postedLock);
            // Holds up the request thread, so "b" and "c" can't run until all are posted. The flag
            // is tested before waiting, so a notification sent earlier isn't missed.
            postedChanged.wait(wait, [] { return posted; });
            Yahoo()->addToFrontOfCommandQueue(this);
        }
    }

private:
    std::vector<std::string>& log_;
    std::mutex& lock_;
    std::string name_;
    bool requeue_;
};
}  // namespace

TEST_F(YahooUnitTest, RequestThreadRunsInOrderAndKeepsRequeuedCommands)
{
    YahooRequestController controller;
    controller.init();
    std::vector<std::string> log;
    std::mutex lock;
    for (const char* name : {"a", "b", "c"}) {
        auto* probe = new Probe(log, lock, name, std::string(name) == "a");
        probe->setRequestController(&controller);
        controller.addToCommandQueue(probe);
    }
    // A null command must leave no entry in the log and must not stop the thread from running what
    // comes after it.
    controller.addToCommandQueue(nullptr);
    {
        std::lock_guard<std::mutex> hold(postedLock);
        posted = true;
    }
    postedChanged.notify_all();
    // The hand-back joins the queue behind what was posted before it.
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (log.size() >= 4) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Posted after the four runs a, b, c, a are logged (the loop waits up to 1000 times 10 ms,
    // about 10 seconds), so "d" is last, and the stop follows it at once, most likely while it is
    // still queued.
    auto* last = new Probe(log, lock, "d", false);
    last->setRequestController(&controller);
    controller.addToCommandQueue(last);
    controller.uninit();   // runs what was posted before the stop
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "d"}));
}

TEST(YahooUnits, BackOffSequence)
{
    // The first error costs no wait. From the second on the delay is 5500 ms plus 500 ms for each
    // error, so 2 gives 6500 and 108 gives 59500. It reaches the cap of 60000 at 109 and stays
    // there.
    struct Case {
        int errors;
        long long delay;
    } cases[] = {{0, 0}, {1, 0}, {2, 6500}, {3, 7000}, {10, 10500}, {108, 59500}, {109, 60000}, {500, 60000}};
    for (const Case& c : cases) EXPECT_EQ(ASyncNotificationProcessor::DelayFor(c.errors), c.delay) << c.errors;
}

TEST_F(YahooUnitTest, SessionStoreSurvivesAKillWhileWriting)
{
    SessionModel::GetInstance()->SetToken(Qel::Base::String("before"));
    // Closed before the fork, because an open SQLite connection must not be carried into a child
    // process; each process opens the store for itself.
    delete SessionModel::GetInstance();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // Writes every value over and over until it is killed.
        close(ready[0]);
        SessionModel* model = SessionModel::GetInstance();
        for (int i = 0;; ++i) {
            Qel::Base::String n;
            n.Append(i);
            model->SetToken(Qel::Base::String("t") + n);
            model->SetCrumb(Qel::Base::String("c") + n);
            model->SetCommetSequence(n);
            PresenceStatus presence(i % 3, Qel::Base::String("m") + n, i % 2 == 0, 0);
            model->SetSelfPresence(&presence);
            // Sent in the 21st round, when each value has been written many times, so the kill
            // lands in the middle of steady writing and not before the first row.
            if (i == 20) (void)!write(ready[1], "r", 1);
        }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 and the test fail; otherwise the read would wait for ever.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    // Waits until the child is really gone, and its file locks with it, before the parent opens
    // the store.
    waitpid(child, nullptr, 0);

    SessionModel* model = SessionModel::GetInstance();
    std::unique_ptr<IMString> token(model->GetToken()), crumb(model->GetCrumb()), sequence(model->GetCommetSequence());
    // The token was "before" at the fork, so a leading "t" shows that the child's writes are
    // there. The values are written one by one and may come from different rounds, so their
    // numbers aren't compared.
    EXPECT_EQ(token->ToUtf8()[0], 't') << token->ToUtf8();
    EXPECT_EQ(crumb->ToUtf8()[0], 'c');
    EXPECT_FALSE(sequence->IsEmpty());
    std::unique_ptr<PresenceStatus> presence(model->GetSelfPresence());
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->GetCustomStatusMessage().ToUtf8()[0], 'm');
    model->SetToken(Qel::Base::String("after"));
    std::unique_ptr<IMString> after(model->GetToken());
    EXPECT_EQ(after->ToUtf8(), "after") << "the store takes writes again";
}
