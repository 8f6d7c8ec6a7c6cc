// The viewers' shared frame and the image viewer: share texts of each
// kind, picture fits, the header by title width, the share popup's four
// methods, open in browser, delete (also one the storage refuses), the
// image viewer's picture states, tap
// and gallery copy (also into a gallery that cannot take it), and the video
// viewer's thumbnail saved from its debug menu.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/App/AppControlConstants.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "common/ScreenEvents.h"
#include "contentbox/FormContentBox.h"
#include "share/FormShareFriends.h"
#include "viewer/FormContentViewImage.h"
#include "viewer/FormContentViewVideo.h"
#include "viewer/PopupShare.h"
#include "viewer/ShareTexts.h"
#include "viewer/ViewerPictures.h"

#include "qeltest/FullStorage.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Fixed links and words for the share texts, so that expected results can be written out in full.
// The spaces around the greeting are deliberate: the e-mail test expects them trimmed.
ShareTexts::Links TestLinks()
{
    ShareTexts::Links links;
    links.placeLink = String(L"https://maps.test/?q=");
    links.staticMap = String(L"https://maps.test/maps/api/staticmap?center=");
    links.productPage = String(L"https://store.test/ambrel.html");
    links.sentFrom = String(L"Sent from Ambrel");
    links.greeting = String(L"  Hey there  ");
    links.viewContent = String(L"View:");
    return links;
}

// Converts a copy to UTF-8 for comparison with plain literals and for readable failures.
std::string Utf8(const String& s) { return String(s).ToUtf8(); }

}  // namespace

TEST(ShareTextsTest, MessageOfEachKind)
{
    struct Case { int type; const wchar_t* description; const char* item; };
    // What is sent depends on the type: the page for 1 and 4, the image for 2, the description for
    // 3 and 6. A text's br marks become newlines. A place becomes a map link from the pair in
    // braces, with its comma encoded as %2C and the street left out. An unknown type such as 9
    // sends an empty item, but the frame around it stays.
    const Case cases[] = {
        {1, L"", "http://page.test/a"},
        {4, L"", "http://page.test/a"},
        {2, L"", "http://img.test/b.jpg"},
        {3, L"one<br>two<br>", "one\ntwo\n"},
        {5, L"{37.5,127.25}Some street", "https://maps.test/?q=37.5%2C127.25"},
        {6, L"+1 555 0100", "+1 555 0100"},
        {9, L"", ""},
    };
    for (const Case& c : cases) {
        // The fields in order: type, page, content address, title, description. Page and image
        // differ, so a mix-up of the two would show.
        ShareTexts::Item item{c.type, String(L"http://page.test/a"), String(L"http://img.test/b.jpg"), String(L"T"),
                              String(c.description)};
        // Every kind shares this frame: the item, a space and a newline, the sender line, then the
        // product page.
        EXPECT_EQ(Utf8(ShareTexts::Message(item, TestLinks())),
                  std::string("text:") + c.item + " \nSent from Ambrel\nhttps://store.test/ambrel.html")
            << c.type;
    }
}

TEST(ShareTextsTest, EmailOfEachKindEscapesTextsAndKeepsItsStructure)
{
    // The opening and the closing are the same for every kind; the cases below give just what
    // stands between them.
    const std::string head = "text:Hey there<br>View:";
    const std::string tail = " <a href=\"https://store.test/ambrel.html\">Sent from Ambrel</a>";
    struct Case { int type; const wchar_t* page; const wchar_t* title; const wchar_t* description; const char* body; };
    // Titles, descriptions and addresses are escaped, quotes in an address too, while the
    // message's own tags stay. In a text, br marks and newlines both become breaks, yet a script
    // tag is turned into harmless letters. A place is linked twice, round the map picture and
    // round its street; without a pair in braces it falls back to 0,0 and an empty link text.
    const Case cases[] = {
        {1, L"http://p.test/?a=1&b=\"2\"", L"<b>Fish & chips</b>", L"",
         "<br><br><a href=\"http://p.test/?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;Fish &amp; chips&lt;/b&gt;</a><br><br>"},
        {2, L"http://p.test/", L"", L"", "<br><br><img src=\"http://img.test/b.jpg\"><br><br>"},
        {4, L"http://p.test/v", L"", L"",
         "<br><br><a href=\"http://p.test/v\"><img src=\"http://img.test/b.jpg\"></a><br><br>"},
        {3, L"", L"", L"a<br>b\n<script>", "<br><br>a<br>b<br>&lt;script&gt;<br><br>"},
        {5, L"", L"", L"{1.5,2}Main St <1>",
         "<br><br><a href=\"https://maps.test/?q=1.5,2\"><img src=\"https://maps.test/maps/api/staticmap?center=1.5,2"
         "&amp;zoom=12&amp;size=400x400&amp;sensor=false\"></a><br><br><a href=\"https://maps.test/?q=1.5,2\">"
         "Main St &lt;1&gt;</a><br><br>"},
        {5, L"", L"", L"no place", "<br><br><a href=\"https://maps.test/?q=0,0\"><img src=\"https://maps.test/maps/api/"
         "staticmap?center=0,0&amp;zoom=12&amp;size=400x400&amp;sensor=false\"></a><br><br><a href=\"https://maps.test/"
         "?q=0,0\"></a><br><br>"},
        {6, L"", L"", L"555 'x'", "<br><br>555 &#39;x&#39;<br><br>"},
    };
    for (const Case& c : cases) {
        ShareTexts::Item item{c.type, String(c.page), String(L"http://img.test/b.jpg"), String(c.title),
                              String(c.description)};
        EXPECT_EQ(Utf8(ShareTexts::Email(item, TestLinks())), head + c.body + tail) << c.type;
    }
}

TEST(ViewerPicturesTest, FitsOfThumbnailsAndLargeImages)
{
    struct Case { bool large; int w, h; Rectangle area, expected; };
    // A large image is scaled to the area and then loses 4 pixels each way: 912x300 halves to
    // 456x150, becomes 452x146 and sits at (456 - 452) / 2 = 2 and (490 - 146) / 2 = 172. One that
    // fits is not enlarged but loses the 4 as well: 100x50 gives 96x46. A thumbnail that fits
    // keeps its size; otherwise its sides are held to 454 and 488, so 80x600 becomes 80 * 488 /
    // 600 = 65 wide.
    const Case cases[] = {
        {true, 912, 300, Rectangle(0, 0, 456, 490), Rectangle(2, 172, 452, 146)},
        {true, 100, 50, Rectangle(0, 0, 456, 490), Rectangle(180, 222, 96, 46)},
        {true, 300, 980, Rectangle(0, 0, 456, 490), Rectangle(155, 2, 146, 486)},
        {false, 80, 60, Rectangle(0, 0, 456, 490), Rectangle(188, 215, 80, 60)},
        {false, 80, 600, Rectangle(0, 0, 456, 490), Rectangle(188, 1, 65, 488)},
        {false, 600, 80, Rectangle(0, 0, 456, 490), Rectangle(1, 205, 454, 60)},
        {false, 900, 900, Rectangle(0, 0, 456, 490), Rectangle(1, 1, 454, 488)},
    };
    for (const Case& c : cases) {
        Rectangle r = c.large ? ViewerPictures::FitLarge(c.w, c.h, c.area) : ViewerPictures::FitThumbnail(c.w, c.h, c.area);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

class ViewerTest : public PelagoUiTest {
protected:
    // An image content whose large image is a picture of that size (none
    // for 0); for a video its thumbnail.
    String SaveImage(int width, int height, const wchar_t* title = L"A picture", const wchar_t* type = L"I")
    {
        String id;
        const bool video = String(type) == String(L"V");
        // The content is saved first, because the picture's file name needs the id and its folder
        // is read back from the stored row.
        PelagoContentManager::GetInstance()->SaveContent(id, String(type), String(L"http://p.example/page"),
                                                         String(L"http://img.example/a.jpg"), String(title),
                                                         String(L"friend"), String(L""));
        // With a width of 0 just the record is stored, so the viewer finds no picture file and
        // depends on a download.
        if (width > 0) {
            Qel::Graphics::Bitmap bitmap;
            bitmap.Construct(Qel::Graphics::Dimension(width, height), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
            // One plain colour is enough: the tests look at the picture's size and at whether it
            // can be decoded.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Qel::Graphics::Color(200, 40, 40));
            Qel::Media::Image codec;
            codec.Construct();
            // The file has to lie where the viewers look for it: in the content's own folder,
            // named by the id, with ".thumb" for a video and ".jpg" for an image. Both hold JPEG
            // data.
            String path = GroupOf(id);
            Qel::Io::Directory::Create(path, true);
            path.Append(L"/");
            path.Append(id);
            path.Append(video ? L".thumb" : L".jpg");
            // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a String.
            EXPECT_EQ(codec.EncodeToFile(bitmap, Qel::Media::IMG_FORMAT_JPG, path, true), E_SUCCESS);
        }
        return id;
    }
    // Reads the content's folder from column 8 of its stored row. An id without a row gives an
    // empty string.
    static String GroupOf(const String& id)
    {
        // The caller owns the enumerator it is given; the unique_ptr releases it on return.
        std::unique_ptr<Qel::Io::DbEnumerator> row(PelagoContentManager::GetInstance()->FetchContentData(id));
        String directory;
        if (row) row->GetStringAt(8, directory);
        return directory;
    }
    // Opens the image viewer on a content and gives it a few loop turns to settle. A test still
    // has to wait for the picture it expects, as 50 ms do not promise a finished load.
    FormContentViewImage* OpenImage(FormMain& main, const String& id)
    {
        // Leaves an image viewer already on the screen, so that the switch below goes to a new
        // content and not to the form that is current.
        if (main.GetCurrentFormId() == FormId::ViewImage) main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        EXPECT_EQ(main.SwitchForm(FormId::ViewImage, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewImage>(main);
        EXPECT_NE(viewer, nullptr);
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        return viewer;
    }
    // Each save in turn, the gallery folder taken by a file for the blocked
    // ones: the box it tells, gone again.
    struct Save {
        // Whether a plain file takes the place of the gallery folder for this step.
        bool blocked;
        // The exact text of the box this step must bring up.
        const char* told;
    };
    // The order of the steps counts, since each one works on the gallery the step before has left.
    // With blocked, free, free the first save fails, the second stores the picture and the third
    // finds it already there.
    void SaveEach(FormMain& main, std::initializer_list<Save> saves, const std::function<void()>& save)
    {
        for (const Save& step : saves) {
            // Blocking deletes the folder and puts a file of the same name there, so nothing can
            // be saved below it. Unblocking removes Images just when it is not a folder; a folder
            // with an earlier saved picture must survive, or the "already in the gallery" step
            // could not work.
            qeltest::RunShell("mkdir -p '" + HostPath("Media") + "' && cd '" + HostPath("Media") + "' && " +
                              (step.blocked ? "rm -rf Images && echo x > Images" : "{ [ -d Images ] || rm -f Images; }"));
            // Boxes from earlier steps stay in the record, so the search starts behind them.
            const size_t before = main.MsgBoxes().size();
            save();
            // Waiting until the box is closed keeps the next step's taps from landing on it.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                for (size_t i = before; i < main.MsgBoxes().size(); ++i)
                    if (main.MsgBoxes()[i].text == step.told) return Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
                return false;
            })) << step.told;
        }
    }
    // Copies the recorded starts of one provider, in order. An empty result is how a test shows
    // that nothing was opened.
    std::vector<Qel::App::AppControlRequest> StartsOf(const wchar_t* provider)
    {
        std::vector<Qel::App::AppControlRequest> out;
        for (auto& r : providers.Started())
            if (r.appControlId == String(provider)) out.push_back(r);
        return out;
    }
};

TEST_F(ViewerTest, ImageViewerShowsTheLargeImageOpensItAndSavesItOnce)
{
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_IMAGE), String(Qel::App::APPCONTROL_OPERATION_VIEW));
    Screens([&](Pelago&, FormMain& main) {
        String id = SaveImage(912, 300);
        FormContentViewImage* viewer = OpenImage(main, id);
        ASSERT_NE(viewer, nullptr);
        // 2 means that the large image is shown; 0, 1 and 3 are other states of this viewer.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
        EXPECT_EQ(main.GetPreviousFormId(), FormId::ContentBox);
        // The position under a one-line title; the header test below has the tall case.
        EXPECT_EQ(viewer->GetImageLabel()->GetBounds().y, 112);
        SaveScreen("viewer_image");

        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(*viewer->GetImageLabel()), E_SUCCESS);
        auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_IMAGE);
        ASSERT_EQ(starts.size(), 1u);
        ASSERT_EQ(starts[0].arguments.size(), 2u);
        EXPECT_EQ(Utf8(starts[0].arguments[0]), "type:image");
        // rfind with position 0 looks at the start alone, so this asks whether the path begins
        // with the share folder.
        EXPECT_EQ(Utf8(starts[0].arguments[1]).rfind("path:/Share/", 0), 0u);
        // The image application is given a copy under a fixed name in the share folder. cmp is
        // silent when the two files are equal, so "same" is printed just for identical bytes. The
        // leading slash of the group folder is cut off, as HostPath takes a relative path.
        EXPECT_EQ(qeltest::RunShell("cmp '" + HostPath("Home/Share/extimg.jpg") + "' '" + HostPath(GroupOf(id).ToUtf8().substr(1)) +
                                    "/" + id.ToUtf8() + ".jpg' && echo same"), "same");

        // Footer item 2 saves to the gallery. After the failed first save the item must still
        // work.
        SaveEach(main,
                 {{true, "Failed to save the image"}, {false, "Image saved in the gallery"},
                  {false, "The image is already in the gallery"}},
                 [&] { ASSERT_EQ(driver.TapFooterItem(2), E_SUCCESS); });
        // Decodes the saved file: the first two bytes of output exist if the gallery holds a
        // readable JPEG, and a missing or broken one gives an empty string.
        EXPECT_NE(qeltest::RunShell("djpeg '" + HostPath("Media/Images/Ambrel_") + id.ToUtf8() + ".jpg' | head -c 2"), "");
    });
}

TEST_F(ViewerTest, VideoViewerSavesItsThumbnailInDebugMode)
{
    Screens([&](Pelago& app, FormMain& main) {
        // Type V makes the helper write the picture as the content's thumbnail.
        String id = SaveImage(320, 240, L"A clip", L"V");
        ASSERT_EQ(main.SwitchForm(FormId::ViewVideo, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewVideo>(main);
        ASSERT_NE(viewer, nullptr);
        // For a video, 1 means that the thumbnail itself is shown.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 1; }));
        // Must come before the taps, as the thumbnail opens its menu in debug mode and not outside
        // it.
        app.SetDebugMode(true);
        Qel::Ui::UiDriver driver;
        // The debug menu's first item saves the thumbnail; every box is titled.
        SaveEach(main,
                 {{true, "Failed to save the image"}, {false, "Image saved in the gallery"},
                  {false, "The image is already in the gallery"}},
                 [&] {
                     // The menu is opened anew for each save, because choosing an item ends it.
                     ASSERT_EQ(driver.Tap(*viewer->GetThumbnailLabel()), E_SUCCESS);
                     ASSERT_TRUE(viewer->GetContextMenu()->GetShowState());
                     ASSERT_EQ(viewer->GetContextMenu()->ChooseItem(0), E_SUCCESS);
                 });
        // Goes over the last three boxes, one for each save above, the failed one included.
        for (size_t i = main.MsgBoxes().size() - 3; i < main.MsgBoxes().size(); ++i)
            EXPECT_EQ(main.MsgBoxes()[i].title, "Ambrel") << main.MsgBoxes()[i].text;
        app.SetDebugMode(false);
        EXPECT_NE(qeltest::RunShell("djpeg '" + HostPath("Media/Images/Ambrel_") + id.ToUtf8() + ".jpg' | head -c 2"), "");
    });
}

TEST_F(ViewerTest, ImageViewerWithoutAnyPictureShowsTheFailureAndDisablesSaving)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = SaveImage(0, 0);
        FormContentViewImage* viewer = OpenImage(main, id);
        ASSERT_NE(viewer, nullptr);
        // The download is on its way, or has already failed (the test's image host does not
        // resolve, which a quiet machine may learn within the first loop turns).
        const int shown = viewer->GetShownPicture();
        // 0 is a picture still awaited and 3 the failure; either is right at this moment, so the
        // test does not depend on how fast the name lookup fails.
        EXPECT_TRUE(shown == 0 || shown == 3) << shown;
        // Sends the failure event by hand, which brings the viewer to state 3 without waiting for
        // the network.
        viewer->SendUserEvent(7999, nullptr);       // it has failed
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 3; }));
        // Item 2 is the gallery save, which has nothing to save here.
        EXPECT_FALSE(viewer->GetFooter()->IsItemEnabled(2));
        SaveScreen("viewer_image_failed");
        // Tapping without a large image opens nothing.
        Qel::Ui::UiDriver().Tap(*viewer->GetImageLabel());
        // The large image is what a tap hands to the image application, so without one no start
        // may be recorded.
        EXPECT_TRUE(StartsOf(Qel::App::APPCONTROL_PROVIDER_IMAGE).empty());
    });
}

TEST_F(ViewerTest, HeaderHeightFollowsTheTitleWidth)
{
    Screens([&](Pelago&, FormMain& main) {
        for (bool tall : {false, true}) {
            // The tall title is grown word by word until the viewer's own rule calls it tall, so
            // the test needs no fixed text width and follows a change of font.
            String title(L"Short");
            while (tall && !PelagoContentDetailViewer::IsTallTitle(title)) title.Append(L" word");
            String titled;
            PelagoContentManager::GetInstance()->SaveContent(titled, String(L"I"), String(L"http://p.example/t"),
                                                             String(L"http://img.example/t.jpg"), title,
                                                             String(L"friend"), String(L""));
            FormContentViewImage* viewer = OpenImage(main, titled);
            ASSERT_NE(viewer, nullptr);
            auto* info = dynamic_cast<Qel::Ui::Controls::Label*>(viewer->GetControl(String(L"IDC_LBCONTENTINFO")));
            ASSERT_NE(info, nullptr);
            // The tall header is 44 higher (145 against 101) and the image moves down by the same
            // 44 (156 against 112), which keeps the gap of 11 between them.
            EXPECT_EQ(info->GetBounds().height, tall ? 145 : 101);
            EXPECT_EQ(viewer->GetImageLabel()->GetBounds().y, tall ? 156 : 112);
            if (tall) SaveScreen("viewer_image_tall_header");
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        }
    });
}

TEST_F(ViewerTest, SharePopupMethods)
{
    // Both providers are set up before the popup can start them.
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_EMAIL), String(Qel::App::APPCONTROL_OPERATION_COMPOSE));
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_MESSAGE), String(Qel::App::APPCONTROL_OPERATION_COMPOSE));
    Screens([&](Pelago&, FormMain& main) {
        // The ampersand in the title is for the e-mail: the subject is plain text and must carry
        // it unescaped.
        String id = SaveImage(40, 40, L"Pic & co");
        Qel::Ui::UiDriver driver;
        // Message, e-mail, Facebook while signed out (a box, nothing shared), then friends.
        for (int row : {1, 2, 3, 0}) {
            FormContentViewImage* viewer = OpenImage(main, id);
            ASSERT_NE(viewer, nullptr);
            // Footer item 0 opens the popup over the viewer.
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            PopupShare* popup = viewer->GetSharePopup();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->GetShowState());
            if (row == 1) SaveScreen("viewer_share_popup");
            auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(popup->GetControl(String(L"IDC_LISTITEMS"), true));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(driver.ChooseListItem(*list, row), E_SUCCESS);
            // Gives the chosen row a few loop turns, since its effect is read directly afterwards.
            qeltest::RunLoopFor(std::chrono::milliseconds(30));
            if (row == 1) {
                auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_MESSAGE);
                ASSERT_EQ(starts.size(), 1u);
                EXPECT_EQ(Utf8(starts[0].arguments[0]), "type:MMS");
                // For an image the message begins with the image's address, followed by the space
                // and newline that ShareTexts::Message puts after the item.
                EXPECT_EQ(Utf8(starts[0].arguments[1]).rfind("text:http://img.example/a.jpg \n", 0), 0u);
            } else if (row == 2) {
                auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_EMAIL);
                ASSERT_EQ(starts.size(), 1u);
                ASSERT_EQ(starts[0].arguments.size(), 3u);
                EXPECT_EQ(Utf8(starts[0].arguments[0]), "subject:Pic & co");
                EXPECT_NE(Utf8(starts[0].arguments[1]).find("<img src=\"http://img.example/a.jpg\">"), std::string::npos);
                // The recipient is left empty for the user to fill in.
                EXPECT_EQ(Utf8(starts[0].arguments[2]), "to:");
            } else if (row == 3) {
                // Signed out, the Facebook row tells the user what to do first and the viewer
                // stays on the screen.
                EXPECT_EQ(main.MsgBoxes().back().text, "Sign in to your Facebook account in Settings first");
                EXPECT_EQ(main.GetCurrentFormId(), FormId::ViewImage);
            } else {
                // The switch to the friends' form comes through the event loop, so it is waited
                // for.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ShareFriends; }));
                // The contents to share are passed on in this static list: exactly the one on
                // view, with nothing left from earlier choices.
                ASSERT_EQ(FormShareFriends::selectedcontents.size(), 1u);
                EXPECT_EQ(FormShareFriends::selectedcontents[0], id);
                EXPECT_EQ(main.GetPreviousFormId(), FormId::ViewImage);
            }
            if (main.GetCurrentFormId() != FormId::ContentBox) main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        }
    });
}

TEST_F(ViewerTest, OpenInBrowserRewritesVideoLinksAndDeleteLeavesTheViewer)
{
    providers.Silent(String(Qel::App::APPCONTROL_PROVIDER_BROWSER), String(Qel::App::APPCONTROL_OPERATION_VIEW));
    Screens([&](Pelago& app, FormMain& main) {
        String id;
        // Builds an embedded-player address for a video called "abc": the scheme, the
        // application's embed prefix and the name.
        String page = app.GetVideoEmbedPrefix();
        page.Insert(String(L"http://"), 0);
        page.Append(L"abc");
        PelagoContentManager::GetInstance()->SaveContent(id, String(L"I"), page, String(L"http://img.example/v.jpg"),
                                                         String(L"Clip"), String(L"friend"), String(L""));
        FormContentViewImage* viewer = OpenImage(main, id);
        ASSERT_NE(viewer, nullptr);
        Qel::Ui::UiDriver driver;
        // Footer item 1 opens the page in the browser.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        auto starts = StartsOf(Qel::App::APPCONTROL_PROVIDER_BROWSER);
        ASSERT_EQ(starts.size(), 1u);
        // The embed prefix is exchanged for the mobile watch prefix, and the video's name behind
        // it is kept.
        String expected(L"url:http://");
        expected.Append(app.GetVideoMobileWatchPrefix());
        expected.Append(L"abc");
        EXPECT_EQ(starts[0].arguments[0], expected);
        // The viewer's own page address is the rewritten one too; + 4 skips the four letters of
        // "url:".
        EXPECT_EQ(viewer->GetPageUrl(), String(expected.GetPointer() + 4));
        // The store keeps the embedded-player link.
        std::unique_ptr<Qel::Io::DbEnumerator> row(PelagoContentManager::GetInstance()->FetchContentData(id));
        ASSERT_NE(row, nullptr);
        String stored;
        // Column 3 holds the page. The rewriting is done for the viewer and must not reach the
        // stored row.
        row->GetStringAt(3, stored);
        EXPECT_EQ(stored, page);
        // Gives the row up before the test saves to the store and deletes from it again.
        row.reset();

        // A page of another scheme goes nowhere.
        String other;
        PelagoContentManager::GetInstance()->SaveContent(other, String(L"I"), String(L"file:///etc/passwd"),
                                                         String(L"http://img.example/w.jpg"), String(L"Odd"),
                                                         String(L"friend"), String(L""));
        viewer = OpenImage(main, other);
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        // Still the one start from the first page, so this tap has opened nothing.
        EXPECT_EQ(StartsOf(Qel::App::APPCONTROL_PROVIDER_BROWSER).size(), 1u);

        // Delete, confirmed: the item goes and the viewer returns to the box.
        const Rectangle bin = viewer->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
        ASSERT_EQ(driver.Tap(Qel::Graphics::Point(bin.x + bin.width / 2, bin.y + bin.height / 2)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        // Just the content on view is deleted; the first one, saved by the same test, stays.
        EXPECT_FALSE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(other));
        EXPECT_TRUE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(id));
    });
}

// The viewer's Delete while the storage refuses it (a file-size limit, a
// really full disk): told so, the content and its viewer stay; with room
// the same Delete goes back to the content box.
class ViewerStorageTest : public ViewerTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(ViewerStorageTest, ADeleteTheStorageRefusesIsToldAndTheViewerStays)
{
    Screens([&](Pelago&, FormMain& main) {
        // Stored without a picture, as the test is about the record and the viewer.
        String id = SaveImage(0, 0, L"Kept");
        FormContentViewImage* viewer = OpenImage(main, id);
        ASSERT_NE(viewer, nullptr);
        Qel::Ui::UiDriver driver;
        // Worked out once and used for both taps, which holds because the viewer stays on the
        // screen in between.
        const Rectangle bin = viewer->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
        const Qel::Graphics::Point binCentre(bin.x + bin.width / 2, bin.y + bin.height / 2);
        const std::string refused = "The content was not deleted. The phone's storage may be full: free some space and try again.";
        {
            // The storage is full inside this block alone; leaving it gives the room back for the
            // second Delete.
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            // Done after the content is saved and its viewer opened, since both need to write or
            // load before the room is gone.
            storage.Fill();
            const size_t before = main.MsgBoxes().size();
            ASSERT_EQ(driver.Tap(binCentre), E_SUCCESS);   // Delete, answered OK
            // More than one new box is needed: the first is the question whether to delete, the
            // next tells of the refusal. Waiting for one would stop at the question.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return main.MsgBoxes().size() > before + 1 && Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
            }));
            EXPECT_EQ(main.MsgBoxes().back().text, refused);
        }
        EXPECT_EQ(main.GetCurrentFormId(), FormId::ViewImage);
        // The same object, not a viewer opened again: the refused Delete must not have left the
        // form and come back.
        EXPECT_EQ(Shown<FormContentViewImage>(main), viewer);
        EXPECT_TRUE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(id));
        // The second tap shows that the refusal has left nothing behind that blocks a later Delete
        // of the same content.
        ASSERT_EQ(driver.Tap(binCentre), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        EXPECT_FALSE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(id));
    });
}
// Runs the test above once for each kind of full storage.
QELTEST_ON_EACH_FULL_STORAGE(ViewerStorageTest);
