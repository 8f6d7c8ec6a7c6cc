// Push texts (contents with their data, announcements, change messages,
// escapes and joined fields), content ids taken from a push launch,
// "ambrel://" content links, and the save-content request of another
// application with its link on the clipboard.

#include "content/tests/PelagoServiceTestSupport.h"

#include "Qel/App/AppManager.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/ClipboardItem.h"

using Qel::Base::String;

namespace {

// Feeds texts that reach the application from outside (pushes, links, clipboard items) to the
// content manager and checks the parsed fields, the return codes and the stored rows. The push
// cases run in order within one launch, so a case can depend on what an earlier one stored. A push
// with full data becomes a row in contents, while a bare announcement is recorded in rawcontents,
// from where its content is fetched. Sql looks at both tables after the application has ended.
String S(const std::string& utf8) { return String::FromUtf8(utf8); }

// Adds one text item to those already on the clipboard, so several calls leave several candidates
// for the link search.
void PutOnClipboard(const std::string& text)
{
    Qel::Ui::ClipboardItem item;
    String data = S(text);
    item.Construct(Qel::Ui::CLIPBOARD_DATA_TYPE_TEXT, data);
    Qel::Ui::Clipboard::GetInstance()->CopyItem(item);
}

}  // namespace

TEST_F(PelagoServiceTest, PushTextTable)
{
    StartService();
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        // Two F messages differ only in surl, this device's id or another text. Both succeed, ask
        // for a notification and give no content id.
        std::string device = app.GetDeviceId(true).ToUtf8();
        struct Case {
            std::string text;
            bool ok, notify;
            std::string id;
        } cases[] = {
            {"action=e;cid=t1;type=T;murl=http://m;surl=http://s;title=Hi;senderID=u9;senderName=Ann;text=a;b", true,
             true, "t1"},
            {"action=e;cid=t1;type=T;murl=http://m;surl=http://s;title=Hi;senderID=u9;senderName=Ann;text=a;b", true,
             false, "t1"},   // the same again: stored before, and told of then
            {"action=e;cid=t2;type=T;murl=http://m;surl=x;title=A\\;B;senderID=i;senderName=N\\\\M;text=x", true, true,
             "t2"},
            {"action=e;cid=m1;type=M;murl=http://m;surl=old;title=Map;senderID=u;senderName=B;text={37.5,127.0}Seoul",
             true, true, "m1"},
            {"action=n;cid=v1;type=V;murl=ignored", true, false, "v1"},
            {"action=e;cid=t3;type=T;murl=http://m", false, true, ""},   // ends before "text="
            {"action=e;cid=t4;type=Q;murl=http://m", false, false, ""},
            {"action=e;cid=..%2F;type=T;murl=a;surl=b;title=c;senderID=d;senderName=e;text=f", false, true, ""},
            {"action=e;type=T;cid=t5", false, false, ""},
            {"action=n", false, false, ""},
            {"action=n;cid=f1;type=F;murl=u;surl=" + device, true, true, ""},
            {"action=n;cid=f1;type=F;murl=u;surl=elsewhere", true, true, ""},
            {"action=n;cid=e1;type=E", true, true, ""},
            {"action=n;cid=x1;type=X;murl=friend-7", true, true, ""},
        };
        // Order matters: the second t1 succeeds but must not notify. In the fields "\;" stands for
        // a semicolon and "\\" for one backslash, while text runs to the end of the message, so
        // "a;b" stays whole.
        for (const Case& c : cases) {
            String id;
            // Starts as the opposite of the expected value, so a call that leaves the flag
            // unwritten fails the check.
            bool notify = !c.notify;
            result r = contents.OnPushMessage(S(c.text), Qel::Base::DateTime(), id, notify);
            EXPECT_EQ(!IsFailed(r), c.ok) << c.text;
            EXPECT_EQ(notify, c.notify) << c.text;
            if (c.ok) EXPECT_EQ(id.ToUtf8(), c.id) << c.text;
        }
        // The X message carries the requester in murl, and the application keeps it for this
        // getter.
        EXPECT_EQ(app.GetFriendRequesterUserIdFromPushMsg(), String(L"friend-7"));
        EXPECT_EQ(EventCount(form, 9982), 4);
        ASSERT_TRUE(WaitFor(form, 9969));   // the announced video is not on the service
    });
    // The refused cases leave no row, among them t3, which breaks off before its text, and the id
    // with an escaped slash. The braces with the coordinates stay part of the stored text.
    EXPECT_EQ(Sql("SELECT cntid, typeid, title, sender, itemdesc FROM contents ORDER BY cntid"),
              "m1|5|Map|B|{37.5,127.0}Seoul\nt1|3|Hi|Ann|a;b\nt2|3|A;B|N\\M|x");
    // The push sent "old" as its surl. For a location the picture link is built from the
    // coordinates in the text instead.
    EXPECT_NE(Sql("SELECT hrefcontent FROM contents WHERE cntid='m1'").find("/maps/api/staticmap?center=37.5,127"),
              std::string::npos);
    // The failed fetch does not remove the announcement; v1 stays recorded.
    EXPECT_EQ(Sql("SELECT cntid, typeid FROM rawcontents"), "v1|4");
}

TEST_F(PelagoServiceTest, AnnouncementBeforeTheSignInAsksForIt)
{
    StartService();
    // The sign-in provider never replies, which keeps the application signed out for the whole
    // run.
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_SIGNIN), String(Qel::App::APPCONTROL_OPERATION_SIGNIN));
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        String id;
        bool notify = true;
        // The call fails for want of a sign-in and clears the flag that was set to true, yet the
        // announcement is already written down, as the last check shows.
        EXPECT_TRUE(IsFailed(PelagoContentManager::GetInstance()->OnPushMessage(S("action=n;cid=v2;type=U"),
                                                                              Qel::Base::DateTime(), id, notify)));
        EXPECT_FALSE(notify);
        EXPECT_FALSE(app.IsSignedIn());
    }), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT cntid, typeid FROM rawcontents"), "v2|1");   // recorded for later
}

TEST_F(PelagoServiceTest, ContentIdsOfPushLaunches)
{
    struct Case { const char* text; bool ok; const char* id; const char* type; } cases[] = {
        {"whatever;cid=a1;type=I", true, "a1", "I"},
        {"action=n;cid=a1;type=F", false, "", ""},
        {"action=n;cid=a1;type=X;murl=u", false, "", ""},
        {"action=n;cid=a1", false, "a1", ""},
        {"action=n;type=U", false, "", ""},
        {"action=n;cid=a/b;type=U", false, "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old", so each case also proves that they are overwritten. An id
        // without a type is still handed out although the call fails: the result has to be
        // checked, not the id.
        String id(L"old"), type(L"old");
        EXPECT_EQ(!IsFailed(PelagoContentManager::GetContentIdFromPushMsg(S(c.text), id, type)), c.ok) << c.text;
        EXPECT_EQ(id.ToUtf8(), c.id) << c.text;
        EXPECT_EQ(type.ToUtf8(), c.type) << c.text;
    }
}

TEST_F(PelagoServiceTest, ContentLinkTable)
{
    WriteFile("Res/strings.ini", "IDS_COM_BODY_BROWSER=The browser\nIDS_AMBR_BODY_RECEIVED_FROM_BROWSER=From the web\n");
    StartService();
    // Parsing needs the running application for its resource strings: the first link has no title
    // and gets "From the web", and its sender "Browser" becomes "The browser". Its surl also
    // serves as the main URL.
    Signed([&](Pelago&, FormMain&, PelagoContentManager&) {
        struct Case {
            std::string link;
            int code;
            std::string id, type, title, main, sub, text, sender, error;
        } cases[] = {
            {"  ambrel://type=I&surl=http%3A%2F%2Fimg%2Fa.jpg&sender=Browser ", 0, "", "I", "From the web",
             "http://img/a.jpg", "http://img/a.jpg", "", "The browser", ""},
            {"ambrel://id=a&id=b&type=U&title=%E2%82%AC%20x&murl=http%3A%2F%2Fm&text=&other=1&sender=Bo", 0, "b", "U",
             "\xE2\x82\xAC x", "http://m", "", "", "Bo", ""},
            {"ambrel://id=c9&type=Z&title=t", 2, "c9", "Z", "t", "", "", "", "", ""},
            {"ambrel://id=..%2Fetc&type=U", 1, "", "", "", "", "", "", "", "Invalid ambrel contents protocol."},
            {"ambrel://", 1, "", "", "", "", "", "", "", "Invalid ambrel contents protocol."},
            {"http://x.example/?id=1&type=U", 1, "", "", "", "", "", "", "", "Invalid ambrel contents protocol."},
        };
        // Code 1 refuses the link as a whole and fills only the error. Code 2, here for type Z,
        // still returns the fields that were read. Of a repeated id the last one counts, and an
        // unknown field such as "other" is skipped.
        for (const Case& c : cases) {
            String link = S(c.link), id, type, title, main, sub, text, sender, error;
            EXPECT_EQ(PelagoContentManager::ParseAmbrelContentsUrl(link, id, type, title, main, sub, text, sender, error),
                      c.code) << c.link;
            std::vector<std::string> got = {id.ToUtf8(), type.ToUtf8(), title.ToUtf8(), main.ToUtf8(), sub.ToUtf8(),
                                            text.ToUtf8(), sender.ToUtf8(), error.ToUtf8()};
            EXPECT_EQ(got, (std::vector<std::string>{c.id, c.type, c.title, c.main, c.sub, c.text, c.sender, c.error}))
                << c.link;
        }
    });
}

TEST_F(PelagoServiceTest, SaveContentRequestTakesItsLinkFromTheClipboard)
{
    StartService();
    Qel::Ui::Clipboard::GetInstance()->Clear();
    PutOnClipboard("plain text");
    // The wanted link lies between a plain text and a later link to another content, so neither
    // the first nor the last item will do; it has to be found by its id.
    PutOnClipboard("ambrel://id=7&type=T&title=Saved&text=hello%20there&sender=Browser");
    PutOnClipboard("ambrel://id=other&type=U&murl=http%3A%2F%2Fo");
    // The caller asks for content 7, its first argument after the request id.
    std::vector<std::string> launch = SaveContentLaunch();
    launch.push_back("7");
    Signed([&](Pelago&, FormMain&, PelagoContentManager& contents) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Qel::App::AppManager::GetInstance()->GetSentResults().empty(); }));
        auto sent = Qel::App::AppManager::GetInstance()->GetSentResults();
        ASSERT_EQ(sent[0].results.size(), 2u);
        // The caller gets two results, a code and a message; "0" with an empty message means
        // saved.
        EXPECT_EQ(sent[0].results[0], String(L"0"));
        EXPECT_TRUE(sent[0].results[1].IsEmpty());
        EXPECT_TRUE(contents.IsContentExistInContentDB(String(L"7")));
        // With an empty id the first link is taken; with none the caller is told.
        String id, link;
        EXPECT_TRUE(PelagoContentManager::GetLatestAmbrelContentsUrlFromClipboard(id, link));
        EXPECT_TRUE(link.StartsWith(String(L"ambrel://")));
        Qel::Ui::Clipboard::GetInstance()->Clear();
        String cid(L"7"), code, message;
        std::unique_ptr<Qel::Base::Collection::IList> args(qeltest::NewArgumentListN(launch));
        pApp->OnAmbrelContentReceivedFromOtherApp(args.get(), cid, link, code, message);
        // Also deletes the arguments; the unique_ptr frees only the list object.
        args->RemoveAll(true);
        EXPECT_EQ(code, String(L"3"));
        EXPECT_EQ(message, String(L"There are no ambrel contents to scrap"));
    }, launch);
    // One row only: the link to "other" was left alone. The text is stored with its %20 decoded.
    EXPECT_EQ(Sql("SELECT cntid, typeid, title, itemdesc FROM contents"), "7|3|Saved|hello there");
}
