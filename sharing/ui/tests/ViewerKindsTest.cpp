// The viewers' one title; the number, text, URL and video viewers: dial
// font fitting and the dial filter, the call; the text page written, shown
// and removed, its failure picture; a page loaded from a loopback site with
// its progress, a failing one, a streaming link and a refused scheme; the
// video thumbnail fit, the message lines and the debug menu.

#include "tests/PelagoUiTestSupport.h"

#include "app/tests/StorageFullBut.h"

#include <algorithm>

#include "QelPeer/HttpPeer.h"
#include "QelPeer/WebSite.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Io/File.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "common/ScreenEvents.h"
#include "viewer/FormContentViewNumber.h"
#include "viewer/FormContentViewText.h"
#include "viewer/FormContentViewURL.h"
#include "viewer/FormContentViewVideo.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Takes a copy and turns it into UTF-8, so that a failed comparison prints readable text and
// expected values can be plain literals.
std::string Utf8(const String& s) { return String(s).ToUtf8(); }

// Saves one content sent by "friend" and returns its new id, which SaveContent hands back through
// its first argument. The page goes in before the content address, and the text, number or place
// of a kind travels in the description.
String Store(const wchar_t* type, const String& page, const String& content, const wchar_t* title,
             const String& description)
{
    String id;
    PelagoContentManager::GetInstance()->SaveContent(id, String(type), page, content, String(title), String(L"friend"),
                                                     description);
    return id;
}

}  // namespace

TEST(FormContentViewNumberTest, DialFontFitsAndTheDialFilter)
{
    // A size of 0 marks a number too long for the full font: the test then asks just for something
    // below 32, as the exact size depends on the font's measures.
    struct Fit { const wchar_t* number; int size; };
    for (const Fit& f : {Fit{L"555 0100", 32}, Fit{L"+44 (0) 20 7946 0958 ext. 1234", 0}}) {
        // FitDialFont returns the font size and fills in the width and height of the text at that
        // size; 234 is the widest the text may be.
        int width = 0, height = 0;
        int size = FormContentViewNumber::FitDialFont(String(f.number), width, height);
        EXPECT_LE(width, 234) << Utf8(String(f.number));
        if (f.size) EXPECT_EQ(size, f.size);
        else EXPECT_LT(size, 32);
        // The size before in the sequence 32, 30, 29, 28 ... did not fit.
        int previous = 32;
        // Walks the same steps down as the fitting, a sixteenth of the size but at least 1, and
        // remembers the last size above the result. For a result of 28 it passes 32, 30 (32 / 16 =
        // 2 off) and 29, and stops with previous at 29.
        for (int at = 32; at > size; at -= at / 16 > 1 ? at / 16 : 1) previous = at;
        // Proves that the result is the largest size of the sequence that fits, not merely one
        // that fits: the next larger one must measure wider than 234. At 32 there is no larger
        // size to try.
        if (size < 32) {
            Qel::Graphics::Font font;
            ASSERT_EQ(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, previous), E_SUCCESS);
            Qel::Graphics::Dimension extent;
            font.GetTextExtent(String(f.number), String(f.number).GetLength(), extent);
            EXPECT_GT(extent.width, 234) << previous;
        }
    }
    // Digits and plus signs stay, also a plus in the middle; spaces, brackets, hyphens and letters
    // go. A text without a digit leaves the bare "tel:" prefix, as does an empty one.
    struct Dial { const wchar_t* text; const char* address; };
    for (const Dial& d : {Dial{L"+1 (555) 010-0100", "tel:+15550100100"}, Dial{L"call me", "tel:"},
                          Dial{L"0800+1", "tel:0800+1"}, Dial{L"", "tel:"}})
        EXPECT_EQ(Utf8(FormContentViewNumber::DialAddress(String(d.text))), d.address);
}

TEST(FormContentViewURLTest, LinkKinds)
{
    using K = FormContentViewURL::LinkKind;
    // The scheme decides the kind, whatever its capitals and despite a leading space. Script and
    // file addresses are refused, and so is an empty one, which has no scheme at all.
    struct Case { const wchar_t* url; K kind; };
    for (const Case& c : {Case{L"http://a/", K::LINK_WEB}, Case{L" HTTPS://a/", K::LINK_WEB},
                          Case{L"RTSP://v/1", K::LINK_RTSP}, Case{L"rtsp://v/1", K::LINK_RTSP},
                          Case{L"javascript:alert(1)", K::LINK_REFUSED}, Case{L"file:///Home/x", K::LINK_REFUSED},
                          Case{L"", K::LINK_REFUSED}})
        EXPECT_EQ(FormContentViewURL::KindOfLink(String(c.url)), c.kind) << Utf8(String(c.url));
}

TEST(FormContentViewVideoTest, ThumbnailFitAndMessageLines)
{
    // A picture smaller than the area in both directions keeps its size and the area's corner.
    // Otherwise it is scaled to fit and centred: 200x400 takes the height 342, so its width is 200
    // * 342 / 400 = 171 and x is (456 - 171) / 2 = 142, rounded down. 912x342 halves to 456x171
    // with y at 85.
    struct Case { int w, h; Rectangle expected; };
    const Rectangle area(0, 0, 456, 342);
    for (const Case& c : {Case{100, 80, Rectangle(0, 0, 100, 80)}, Case{456, 300, Rectangle(0, 21, 456, 300)},
                          Case{200, 400, Rectangle(142, 0, 171, 342)}, Case{912, 342, Rectangle(0, 85, 456, 171)}}) {
        Rectangle r = FormContentViewVideo::FitThumbnail(c.w, c.h, area);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
    String lines;
    // The message is broken once, after its first full stop, and the spaces that follow the stop
    // are dropped; later stops stay inside the second line. Without a stop there is nothing to
    // break and the result is false.
    ASSERT_TRUE(FormContentViewVideo::SplitMessage(String(L"One here.   Two there. Three."), lines));
    EXPECT_EQ(Utf8(lines), "One here.\nTwo there. Three.");
    EXPECT_FALSE(FormContentViewVideo::SplitMessage(String(L"no stop"), lines));
    EXPECT_FALSE(FormContentViewVideo::SplitMessage(String(L""), lines));
}

class ViewerKindsTest : public PelagoUiTest {
protected:
    // Opens the viewer of that form for a stored content and returns it as its own type. The
    // switch is checked with EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value; callers check the pointer for null before they use it.
    template <class T> T* Open(FormMain& main, int formId, const String& id)
    {
        // Goes back to the content box first, so a viewer is opened from there even when the test
        // has just left another viewer on the screen.
        if (main.GetCurrentFormId() != FormId::ContentBox) main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        EXPECT_EQ(main.SwitchForm(formId, &id, -1, -1), E_SUCCESS);
        return Shown<T>(main);
    }
    // The recorded starts of one provider, in the order they were made. They are copies, so a test
    // must call this again to see a later start.
    std::vector<Qel::App::AppControlRequest> StartsOf(const wchar_t* provider)
    {
        std::vector<Qel::App::AppControlRequest> out;
        for (auto& r : providers.Started())
            if (r.appControlId == String(provider)) out.push_back(r);
        return out;
    }
};

TEST_F(ViewerKindsTest, EveryViewerHasTheOneTitle)
{
    Screens([&](Pelago&, FormMain& main) {
        // The order matters: the letter at kind - 1 must be the stored type that
        // ViewerOfKind(kind) shows, from U for 1 to P for 6.
        const wchar_t* const letters[] = {L"U", L"I", L"T", L"V", L"M", L"P"};
        for (int kind = 1; kind <= 6; ++kind) {
            // One set of fields serves all six kinds; the number pair in braces is there for the
            // place kind, which reads its position from the description.
            String id = Store(letters[kind - 1], String(L"http://p.example/x"), String(L""), L"Seen",
                              String(L"{1.5,2}words"));
            auto* viewer = Open<Qel::Ui::Controls::Form>(main, FormId::ViewerOfKind(kind), id);
            ASSERT_NE(viewer, nullptr);
            // The header carries the fixed word and not the content's own title, which is "Seen"
            // here.
            EXPECT_EQ(Utf8(viewer->GetHeader()->GetTitleText()), "Detail") << "kind " << kind;
        }
    });
}

TEST_F(ViewerKindsTest, NumberViewerDialsTheDigits)
{
    // Set up before the screens run, so that the call provider is in place by the time the dial
    // button starts it.
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_CALL), String(Qel::App::APPCONTROL_OPERATION_CALL));
    Screens([&](Pelago&, FormMain& main) {
        // For this kind the number is in the description; page and content address stay empty.
        String id = Store(L"P", String(L""), String(L""), L"Plumber", String(L"+1 (555) 010-0100"));
        auto* viewer = Open<FormContentViewNumber>(main, FormId::ViewNumber, id);
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(viewer->GetDialButton(), nullptr);
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        SaveScreen("viewer_number");
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*viewer->GetDialButton()), E_SUCCESS);
        auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_CALL);
        // One tap must make one call. The sizes are asserted, not just expected, because the lines
        // after them index into the vectors.
        ASSERT_EQ(starts.size(), 1u);
        ASSERT_EQ(starts[0].arguments.size(), 2u);
        // The viewer passes the number through the same filter as DialAddress: the label shows the
        // brackets and hyphen, the call gets the digits and the plus.
        EXPECT_EQ(Utf8(starts[0].arguments[0]), "tel:+15550100100");
        EXPECT_EQ(Utf8(starts[0].arguments[1]), "type:voice");
        // The number viewer offers share only.
        EXPECT_EQ(viewer->GetFooter()->GetItemCount(), 1);
    });
}

TEST_F(ViewerKindsTest, TextViewerWritesItsPageShowsItAndRemovesIt)
{
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_EMAIL), String(Qel::App::APPCONTROL_OPERATION_COMPOSE));
    Screens([&](Pelago&, FormMain& main) {
        // The newline has to come out as a line break, while the tags and the ampersand have to
        // reach the reader as plain characters.
        String id = Store(L"T", String(L""), String(L""), L"Note", String(L"first line\nsecond <b>&</b> line"));
        auto* viewer = Open<FormContentViewText>(main, FormId::ViewText, id);
        ASSERT_NE(viewer, nullptr);
        // The path is set once the viewer has dealt with the page. It does not prove that the page
        // was written: the full-disk test below waits for the same path while nothing can be
        // stored.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !viewer->GetPagePath().IsEmpty(); }));
        const std::string page = HostPath("Home/C/" + id.ToUtf8() + ".html");
        // The page read from outside: the text with its break, nothing unescaped.
        EXPECT_EQ(qeltest::RunShell("python3 -c \"import html.parser,sys\n"
                                    "class P(html.parser.HTMLParser):\n"
                                    "  def __init__(s):\n    super().__init__(); s.out=[]\n"
                                    "  def handle_starttag(s,t,a):\n    s.out.append('<'+t+'>') if t in ('br','b') else None\n"
                                    "  def handle_data(s,d):\n    s.out.append(d) if s.inbody else None\n"
                                    "P.inbody=False\n"
                                    "p=P(); src=open(sys.argv[1]).read(); b=src.index('<body>')\n"
                                    "P.inbody=True; p.feed(src[b+6:src.index('</body>')]); print(''.join(p.out))\" '" +
                                    page + "'"),
                  "first line<br>second <b>&</b> line");
        // Waits for a word of the second line, so the page has been loaded past its break before
        // the control's state is read.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetWeb()->GetTextN().ToUtf8().find("second") != std::string::npos; }));
        EXPECT_TRUE(viewer->GetWeb()->GetShowState());
        SaveScreen("viewer_text");
        // The e-mail share carries the break marks.
        Qel::Ui::UiDriver driver;
        // Item 0 opens the share popup; the e-mail share is then called directly, as choosing from
        // the list is covered by the popup's own test.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        viewer->ShareByEMail();
        auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_EMAIL);
        ASSERT_EQ(starts.size(), 1u);
        // Argument 1 is the body. It is compared as HTML source, so here the entities are visible,
        // unlike in the parsed page above.
        EXPECT_NE(Utf8(starts[0].arguments[1]).find("first line<br>second &lt;b&gt;&amp;&lt;/b&gt; line"), std::string::npos);
        // Leaving removes the page.
        main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        // The shell prints "gone" when the file no longer exists and nothing while it does, so the
        // loop runs until the page is removed.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return qeltest::RunShell("test -e '" + page + "' || echo gone") == "gone"; }));

        // An empty text shows the failure picture and the failure title.
        String empty = Store(L"T", String(L""), String(L""), L"Nothing", String(L"   "));
        viewer = Open<FormContentViewText>(main, FormId::ViewText, empty);
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetFailureLabel()->GetShowState(); }));
        EXPECT_FALSE(viewer->GetWeb()->GetShowState());
        // The failure replaces the content's title. When the storage is full the title stays as it
        // is, which the storage test below checks.
        EXPECT_EQ(viewer->GetTitle(), String(L"Failed to download"));
        SaveScreen("viewer_text_failed");
    });
}

// The text viewer's page and its storage notice, on a file-size limit and
// on a really full disk.
class TextViewerStorageTest : public ViewerKindsTest,
                              public ::testing::WithParamInterface<qeltest::FullStorageKind> {};
// Runs every TEST_P of this fixture once for each kind of full storage; the kind reaches the test
// through GetParam().
QELTEST_ON_EACH_FULL_STORAGE(TextViewerStorageTest);

// While the storage takes nothing, or only part of the page, the text
// viewer's page is not written: an older page of the content stays byte for
// byte with nothing beside it.
TEST_P(TextViewerStorageTest, TextViewerUnderAFullDiskKeepsAnOlderPage)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = Store(L"T", String(L""), String(L""), L"Note", String(L"first line"));
        const std::string page = "Home/C/" + id.ToUtf8() + ".html";
        // Put at the very path the viewer would write, so that a write in place, even a partial
        // one, would change its bytes.
        const std::string older = "<html><body>an older page</body></html>";
        // With 0 no byte can be written; with 100 the write begins and breaks off part way, which
        // is the case that could leave a cut page or a leftover part file.
        for (unsigned long long limit : {0ULL, 100ULL}) {
            // Written anew in each round and before the storage is filled, since leaving a text
            // viewer removes its page.
            WriteFile(page, older);
            {
                // The storage is full for as long as this object lives, so the viewer must be
                // opened inside the block. The files are looked at after it.
                StorageFullBut full(GetParam(), Root() + "/Home", limit);
                auto* viewer = Open<FormContentViewText>(main, FormId::ViewText, id);
                ASSERT_NE(viewer, nullptr);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !viewer->GetPagePath().IsEmpty(); }));
            }
            EXPECT_EQ(ReadFile(page), older) << limit;
            // Counts leftover part files, hidden ones included. grep ends with a failure when it
            // counts 0, and "|| true" keeps that from failing the command.
            EXPECT_EQ(qeltest::RunShell("ls -a '" + HostPath("Home/C") + "' | grep -c 'part$' || true"), "0") << limit;
            // The viewer is left after the checks, not before, because leaving it removes the
            // page.
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        }
    });
}

// A note opened while the disk takes no page (nothing at all, part of it)
// says so: the storage words on the picture, the storage box once however
// often the viewer refreshes; with room again the next refresh shows the
// text.
TEST_P(TextViewerStorageTest, TextViewerOnAFullDiskSaysSoAndShowsTheTextOnceThereIsRoom)
{
    const std::string storage = "Not enough storage. Delete some items from the phone and try again.";
    Screens([&](Pelago&, FormMain& main) {
        String id = Store(L"T", String(L""), String(L""), L"Note", String(L"a line to read"));
        for (unsigned long long limit : {0ULL, 100ULL}) {
            // Counts the storage boxes told so far, by their text, so other boxes do not disturb
            // the count. It reads the record afresh at each call.
            auto boxes = [&] {
                return std::count_if(main.MsgBoxes().begin(), main.MsgBoxes().end(),
                                     [&](const FormMain::MsgBoxCall& b) { return b.text == storage; });
            };
            // The record keeps the boxes of the round before, so each round measures from its own
            // start: if the first begins at 0, the second begins at 1 and must end at 2.
            const auto before = boxes();
            // Declared outside the block because the same viewer is used again after the storage
            // has room.
            FormContentViewText* viewer = nullptr;
            {
                StorageFullBut full(GetParam(), Root() + "/Home", limit);
                viewer = Open<FormContentViewText>(main, FormId::ViewText, id);
                ASSERT_NE(viewer, nullptr);
                // The box is the sign that the failed write has been handled; the label, the web
                // control and the title can be read after it.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes() == before + 1; })) << limit;
                EXPECT_TRUE(viewer->GetFailureLabel()->GetShowState());
                EXPECT_FALSE(viewer->GetWeb()->GetShowState());
                EXPECT_EQ(viewer->GetTitle(), String(L"Note"));
                Qel::Ui::UiDriver driver;
                driver.Settle();
                bool told = false;
                // Looks for the words among the texts found on the screen, which shows that the
                // reason can be read there and not just in the box.
                for (const Qel::Ui::TextFinding& f : driver.TextReport()) told |= f.text == String(L"Not enough storage.");
                EXPECT_TRUE(told) << limit;
                // A refresh while the storage is still full tries again and fails again. The count
                // at the end of the round shows that this adds no second box.
                viewer->SendUserEvent(ScreenEvent::RefreshView, nullptr);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetFailureLabel()->GetShowState(); }));
            }
            if (limit == 0) SaveScreen("viewer_text_full_disk");   // room again, the picture still shown
            // The same viewer, without being reopened, now writes its page and swaps the picture
            // for the text.
            viewer->SendUserEvent(ScreenEvent::RefreshView, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return viewer->GetWeb()->GetShowState() &&
                       viewer->GetWeb()->GetTextN().ToUtf8().find("a line to read") != std::string::npos;
            })) << limit;
            EXPECT_FALSE(viewer->GetFailureLabel()->GetShowState());
            // Covers both refreshes, the failed one and the one that worked.
            EXPECT_EQ(boxes(), before + 1) << limit;
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        }
    });
}

TEST_F(ViewerKindsTest, UrlViewerLoadsFailsAndHandsStreamsToThePlayer)
{
    QelPeer::HttpServer site;
    QelPeer::WebSite::AddTo(site);
    // The scheme is in capitals on purpose: the viewer has to know it as a streaming link all the
    // same.
    site.Route("/stream", [](QelPeer::Exchange& e) {
        e.Respond(200, "<html><body><a href=\"RTSP://media.test/clip\">Clip</a></body></html>",
                  {{"Content-Type", "text/html"}});
    });
    site.Start();
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_VIDEO), String(Qel::App::APPCONTROL_OPERATION_PLAY));
    Screens([&](Pelago&, FormMain& main) {
        String id = Store(L"U", String::FromUtf8(site.Url("/about")), String(L""), L"About", String(L""));
        auto* viewer = Open<FormContentViewURL>(main, FormId::ViewUrl, id);
        ASSERT_NE(viewer, nullptr);
        // Both conditions are needed: the control must be visible and must hold the text of the
        // served page. The state printed on a timeout tells a load error from a page still on its
        // way.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return viewer->GetWeb()->GetShowState() && viewer->GetWeb()->GetTextN().ToUtf8().find("The peer serves pages") != std::string::npos;
        })) << viewer->HasLoadingError() << " " << Utf8(viewer->GetWeb()->GetUrl()) << " " << Utf8(viewer->GetPageUrl()) << " [" << Utf8(viewer->GetWeb()->GetTextN()) << "]";
        EXPECT_FALSE(viewer->GetFailureLabel()->GetShowState());
        // Once the page is shown no progress is left over; -1 is the value for that.
        EXPECT_EQ(viewer->GetLastProgress(), -1);
        SaveScreen("viewer_url");

        // A link of the streaming scheme, in capitals, goes to the player.
        String streams = Store(L"U", String::FromUtf8(site.Url("/stream")), String(L""), L"Streams", String(L""));
        viewer = Open<FormContentViewURL>(main, FormId::ViewUrl, streams);
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return viewer->GetWeb()->GetShowState() && viewer->GetWeb()->GetTextN().ToUtf8().find("Clip") != std::string::npos;
        }));
        // Follows the link by its visible text, as a reader's tap would.
        ASSERT_EQ(viewer->GetWeb()->FollowLink(String(L"Clip")), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !StartsOf(Qel::App::APPCONTROL_PROVIDER_VIDEO).empty(); }));
        auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_VIDEO);
        EXPECT_EQ(Utf8(starts[0].arguments[0]), "type:video");
        // The address goes to the player as the page wrote it; capitals are ignored in choosing
        // the kind but not changed.
        EXPECT_EQ(Utf8(starts[0].arguments[1]), "path:RTSP://media.test/clip");
        // The viewer still holds the page with the link: handing the stream over does not navigate
        // away from it.
        EXPECT_NE(viewer->GetWeb()->GetTextN().ToUtf8().find("Clip"), std::string::npos);

        // A page that cannot be had, and a scheme the viewer does not open.
        site.Stop();
        // An unreachable page and a refused scheme must end in the same state: the error set, the
        // failure picture shown and the web control hidden.
        for (const String& page : {String::FromUtf8(site.Url("/about")), String(L"file:///Home/ambrel_cnts.db3")}) {
            String bad = Store(L"U", page, String(L""), L"Broken", String(L""));
            viewer = Open<FormContentViewURL>(main, FormId::ViewUrl, bad);
            ASSERT_NE(viewer, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->HasLoadingError(); })) << Utf8(page);
            EXPECT_TRUE(viewer->GetFailureLabel()->GetShowState());
            EXPECT_FALSE(viewer->GetWeb()->GetShowState());
        }
        SaveScreen("viewer_url_failed");
    });
}

TEST_F(ViewerKindsTest, VideoViewerShowsItsThumbnailStateAndTheDebugMenu)
{
    Screens([&](Pelago& app, FormMain& main) {
        // The thumbnail address points at the local machine's port 9, where no picture is to be
        // had.
        String id = Store(L"V", String(L"http://video.test/page"), String(L"http://127.0.0.1:9/none.jpg"), L"Clip",
                          String(L""));
        auto* viewer = Open<FormContentViewVideo>(main, FormId::ViewVideo, id);
        ASSERT_NE(viewer, nullptr);
        viewer->SendUserEvent(7999, nullptr);   // the thumbnail request has failed
        // In this viewer 1 is the thumbnail and 2 the failure picture. The image viewer numbers
        // its pictures differently: there 2 is the large image and 3 the failure.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
        auto* message = dynamic_cast<Qel::Ui::Controls::Label*>(viewer->GetControl(String(L"IDC_LBDESC01"), true));
        ASSERT_NE(message, nullptr);
        // The line break is the one SplitMessage puts after the first full stop.
        EXPECT_EQ(Utf8(message->GetText()), "You cannot watch videos in Ambrel.\nOpen the video in the browser.");
        SaveScreen("viewer_video");
        Qel::Ui::UiDriver driver;
        // Outside debug mode a tap opens no menu; in debug mode it does.
        ASSERT_EQ(driver.Tap(*viewer->GetThumbnailLabel()), E_SUCCESS);
        EXPECT_FALSE(viewer->GetContextMenu()->GetShowState());
        app.SetDebugMode(true);
        ASSERT_EQ(driver.Tap(*viewer->GetThumbnailLabel()), E_SUCCESS);
        EXPECT_TRUE(viewer->GetContextMenu()->GetShowState());
        // Debug mode belongs to the application, not to the viewer, so it is put back before the
        // test ends.
        app.SetDebugMode(false);
    });
}
