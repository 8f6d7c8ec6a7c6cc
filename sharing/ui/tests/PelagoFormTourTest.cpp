// Every form and popup of the application, opened on the running
// application (signed in, with contents of every kind) and judged by the
// readable-text report (the form tour). The application stays upright when
// the device turns: each form and popup is judged once as opened and once
// with the device turned to landscape (after a form opened, before a popup
// or a box opens over it).

#include "tests/PelagoUiTestSupport.h"

#include "QelPeer/HttpPeer.h"
#include "QelPeer/WebSite.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Media/Image.h"
#include "app/PelagoEvents.h"
#include "common/ScreenEvents.h"
#include "viewer/FormContentViewImage.h"
#include "viewer/FormContentViewURL.h"

#include "qeltest/FileSizeLimit.h"
#include "qeltest/FormTour.h"

#include <functional>

using Qel::Base::String;
using qeltest::Opens;
using qeltest::Turns;

class PelagoTour : public qeltest::FormTour<PelagoTour, PelagoUiTest> {
public:
    FormMain* main = nullptr;
    std::string page;   // a page the site serves

    // Stores a content and opens the form with its id (text) on it.
    Qel::Ui::Controls::Form* OpenContent(int formId, const wchar_t* type, const String& pageUrl, const String& picture,
                                         const wchar_t* title, const wchar_t* text)
    {
        String id;
        PelagoContentManager::GetInstance()->SaveContent(id, String(type), pageUrl, picture, String(title),
                                                         String(L"friend"), String(text));
        if (formId == FormId::ViewImage) WriteTallPicture(id);
        EXPECT_EQ(main->SwitchForm(formId, &id, -1, FormId::ContentBox), E_SUCCESS);
        return main->GetActiveForm();
    }
    void Switch(int formId, int a3 = -1)
    {
        ASSERT_EQ(main->SwitchForm(formId, nullptr, a3, FormId::ContentBox), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
    }
    // The picture of a content that is far taller than the viewer, 300x900.
    static void WriteTallPicture(const String& id)
    {
        std::unique_ptr<Qel::Io::DbEnumerator> row(PelagoContentManager::GetInstance()->FetchContentData(id));
        String path;
        if (row) row->GetStringAt(8, path);
        Qel::Io::Directory::Create(path, true);
        path.Append(L"/");
        path.Append(id);
        path.Append(L".jpg");
        Qel::Graphics::Bitmap bitmap;
        bitmap.Construct(Qel::Graphics::Dimension(300, 900), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 300; ++x) bitmap.SetPixel(x, y, Qel::Graphics::Color(40, 90 + y / 10, 160));
        Qel::Media::Image codec;
        codec.Construct();
        EXPECT_EQ(codec.EncodeToFile(bitmap, Qel::Media::IMG_FORMAT_JPG, path, true), E_SUCCESS);
    }
};

namespace {

void Turned() { ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS); }

void UrlViewer(PelagoTour& t)
{
    auto* viewer = dynamic_cast<FormContentViewURL*>(
        t.OpenContent(FormId::ViewUrl, L"U", String::FromUtf8(t.page), String(), L"A page", L""));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] {
        return viewer->GetWeb()->GetShowState() &&
               viewer->GetWeb()->GetTextN().ToUtf8().find("The peer serves pages") != std::string::npos;
    }));
}

void FailingUrlViewer(PelagoTour& t)
{
    // Nothing listens on port 1 of the loopback address.
    auto* viewer = dynamic_cast<FormContentViewURL*>(
        t.OpenContent(FormId::ViewUrl, L"U", String(L"http://127.0.0.1:1/gone"), String(), L"A lost page", L""));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->HasLoadingError(); }));
    // The failure picture's text is among what the report judges.
    Qel::Ui::UiDriver driver;
    driver.Settle();
    bool told = false;
    // The text starts below the failure icon (drawn at 170 in the area, 120 high).
    const int iconFoot = viewer->GetFailureLabel()->GetAbsoluteBounds().y + 170 + 120;
    for (const Qel::Ui::TextFinding& f : driver.TextReport()) {
        if (f.text != String(L"Failed to download")) continue;
        told = true;
        EXPECT_GE(f.box.y, iconFoot) << f.ToLine();
    }
    EXPECT_TRUE(told);
}

void TallPicture(PelagoTour& t)
{
    auto* viewer = dynamic_cast<FormContentViewImage*>(t.OpenContent(
        FormId::ViewImage, L"I", String(L"http://p.example/page"), String(L"http://img.example/a.jpg"), L"A tall one", L""));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
    // The picture area ends above the footer.
    EXPECT_LE(viewer->GetImageLabel()->GetBounds().y + viewer->GetImageLabel()->GetBounds().height,
              viewer->GetClientAreaBounds().height);
}

void Viewer(PelagoTour& t, int formId, const wchar_t* type, const wchar_t* text)
{
    ASSERT_NE(t.OpenContent(formId, type, String(L"http://p.example/page"), String(), L"A content", text), nullptr);
    qeltest::RunLoopFor(std::chrono::milliseconds(300));
}

// A note opened while the disk takes no page: the storage words on the
// picture, once the storage box was answered.
void FullDiskTextViewer(PelagoTour& t)
{
    String id;
    PelagoContentManager::GetInstance()->SaveContent(id, String(L"T"), String(L"http://p.example/n"), String(),
                                                     String(L"A note"), String(L"friend"), String(L"words"));
    const size_t before = t.main->MsgBoxes().size();
    qeltest::FileSizeLimit full(0);
    ASSERT_EQ(t.main->SwitchForm(FormId::ViewText, &id, -1, FormId::ContentBox), E_SUCCESS);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] {
        return t.main->MsgBoxes().size() > before && Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
    }));
}

void StoreSome()
{
    String id;
    auto* contents = PelagoContentManager::GetInstance();
    contents->SaveContent(id, String(L"T"), String(L"http://p.example/n"), String(), String(L"Shopping list"),
                          String(L"Bob Stone"), String(L"Bread, apples & tea"));
    contents->SaveContent(id, String(L"P"), String(L"http://p.example/c"), String(), String(L"The boat club"),
                          String(L"Cy Park"), String(L"+44 20 7946 0958"));
}

void CategoryPopup(PelagoTour& t, bool turned)
{
    t.Switch(FormId::ContentBox);
    if (turned) Turned();
    ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(50, 93)), E_SUCCESS);
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Qel::Ui::UiDriver().FindByName(String(L"IDP_POPUPCATES_NEW")); }));
}

void SharePopup(PelagoTour& t, bool turned)
{
    ASSERT_NE(t.OpenContent(FormId::ViewText, L"T", String(L"http://p.example/page"), String(), L"A note", L"words"),
              nullptr);
    if (turned) Turned();
    ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
}

void BrowserQuestion(PelagoTour& t, bool turned)
{
    ASSERT_NE(t.OpenContent(FormId::ViewText, L"T", String(L"http://p.example/page"), String(), L"A note", L"words"),
              nullptr);
    if (turned) Turned();
    Qel::Ui::UiDriver().TapFooterItem(1);   // the question stays open until the tour answers it
}

// The sign-in failure's question, as a failed sign-in asks it; the tour
// answers it No.
void SignInFailure(PelagoTour& t, bool turned)
{
    t.Switch(FormId::ContentBox);
    if (turned) Turned();
    const size_t before = t.main->MsgBoxes().size();
    pApp->SendUserEvent(PelagoEvent::SignInNorwendAccountFail, nullptr);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] {
        return t.main->MsgBoxes().size() > before && Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
    }));
}

using Open = std::function<void(PelagoTour&)>;

struct Screen {
    std::string name;
    Open open;
    std::string shows = "";
};

// The forms, each judged as opened and with the device turned after. The
// full-screen map is not among them: it is a page with no text (the map
// script does not run here) and a back button, judged by its own test.
const std::vector<Screen>& Forms()
{
    static const std::vector<Screen> forms = {
        {"the empty content box", [](PelagoTour& t) { t.Switch(FormId::ContentBox); }, "No content."},
        {"the content box",
         [](PelagoTour& t) {
             StoreSome();
             t.Switch(FormId::ContentBox);
         },
         "IDC_LISTCONTENS"},
        {"the empty selection", [](PelagoTour& t) { t.Switch(FormId::ContentSelect, 1); }},
        {"the selection",
         [](PelagoTour& t) {
             StoreSome();
             t.Switch(FormId::ContentSelect, 1);
         },
         "IDC_BTNSELECTALL"},
        {"the URL viewer", UrlViewer},
        {"the URL viewer that failed", FailingUrlViewer},
        {"the image viewer with a tall picture", TallPicture},
        {"the video viewer", [](PelagoTour& t) { Viewer(t, FormId::ViewVideo, L"V", L""); }},
        {"the text viewer", [](PelagoTour& t) { Viewer(t, FormId::ViewText, L"T", L"Bread, apples & tea"); }},
        {"the text viewer on a full disk", FullDiskTextViewer, "IDC_LBDOWNFAILED"},
        {"the number viewer", [](PelagoTour& t) { Viewer(t, FormId::ViewNumber, L"P", L"+44 20 7946 0958"); }},
        {"the location viewer",
         [](PelagoTour& t) { Viewer(t, FormId::ViewLocation, L"M", L"{51.5072,-0.1276}Trafalgar Square, London"); }},
        {"the settings", [](PelagoTour& t) { t.Switch(FormId::Settings); }},
        {"the application information", [](PelagoTour& t) { t.Switch(FormId::Versioninfo); }},
        {"the debug log", [](PelagoTour& t) { t.Switch(FormId::Debug); }},
        {"the profile", [](PelagoTour& t) { t.Switch(FormId::Myaccount); }},
        {"find friends", [](PelagoTour& t) { t.Switch(FormId::Request); }},
        {"the post screen", [](PelagoTour& t) { Viewer(t, FormId::ContentPost, L"T", L"words"); }},
        {"the inbox", [](PelagoTour& t) { t.Switch(FormId::Inbox); }},
        {"the friends", [](PelagoTour& t) { t.Switch(FormId::Friends); }},
        {"share with friends", [](PelagoTour& t) { t.Switch(FormId::ShareFriends); }},
        {"the Facebook account", [](PelagoTour& t) { t.Switch(FormId::Facebook); }},
        {"the Facebook sign-in", [](PelagoTour& t) { t.Switch(FormId::FacebookSignin); }},
        {"the about page", [](PelagoTour& t) { t.Switch(FormId::AboutAmbrel, 1); }},
    };
    return forms;
}

const std::vector<PelagoTour::Stop>& Stops()
{
    static const std::vector<PelagoTour::Stop> stops = [] {
        std::vector<PelagoTour::Stop> out;
        for (const Screen& f : Forms()) {
            out.push_back({f.name, f.open, Turns::PORTRAIT_ONLY, f.shows});
            Open open = f.open;
            out.push_back({f.name + ", device turned", [open](PelagoTour& t) {
                               open(t);
                               Turned();
                           },
                           Turns::PORTRAIT_ONLY, f.shows});
        }
        for (bool turned : {false, true}) {
            const std::string how = turned ? ", device turned" : "";
            using namespace std::placeholders;
            out.push_back({"the category popup" + how, std::bind(CategoryPopup, _1, turned), Turns::PORTRAIT_ONLY,
                           "IDP_POPUPCATES_NEW"});
            out.push_back({"the share popup" + how, std::bind(SharePopup, _1, turned), Turns::PORTRAIT_ONLY,
                           "IDC_LISTITEMS"});
            out.push_back({"the open-in-browser question" + how, std::bind(BrowserQuestion, _1, turned),
                           Turns::PORTRAIT_ONLY, "", Opens::MESSAGE_BOX});
            out.push_back({"the sign-in failure" + how, std::bind(SignInFailure, _1, turned), Turns::PORTRAIT_ONLY,
                           "Failed to sign in.\nTry again?", Opens::MESSAGE_BOX});
        }
        return out;
    }();
    return stops;
}

}  // namespace

TEST_P(PelagoTour, IsReadable)
{
    QelPeer::HttpServer site;
    QelPeer::WebSite::AddTo(site);
    site.Start();
    page = site.Url("/about");
    Screens([&](Pelago&, FormMain& form) {
        // The engine's own boxes (a profile the service does not give) are
        // answered as they come, but not the box a stop opens: the tour
        // judges and answers that one.
        if (GetParam().stop.opens == Opens::MESSAGE_BOX) StopAnsweringBoxes();
        main = &form;
        Visit();
        Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
    });
}
QELTEST_FORM_TOUR(PelagoTour, Stops());
