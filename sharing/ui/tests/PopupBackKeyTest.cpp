// The back key on each popup the application shows closes it as its Cancel
// button does: the share choice over every kind of viewer and the content
// box's category choice, with the device upright and turned. Each popup is
// closed once by the key and once by the button; both times it is gone and
// the screen under it shows what it showed before the popup opened (the
// form and every text the readable-text report finds).

#include <functional>
#include <string>
#include <vector>

#include "QelPeer/HttpPeer.h"
#include "QelPeer/WebSite.h"
#include "Qel/Ui/UiDriver.h"
#include "common/ScreenEvents.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "tests/PelagoUiTestSupport.h"
#include "viewer/FormContentViewImage.h"
#include "viewer/FormContentViewLocation.h"
#include "viewer/FormContentViewURL.h"
#include "viewer/FormContentViewVideo.h"

using Qel::Base::String;
using Qel::Ui::UiDriver;

namespace {

struct PopupRow {
    std::string name;
    std::function<void(FormMain&)> under;   // opens the screen under the popup, settled
    std::function<void()> open;             // opens the popup over it
    const wchar_t* popup;                   // the popup's name
    std::string shows;                      // a text the screen under shows once settled
};

// Stores a content of the kind and opens its viewer; the viewer.
template <class Viewer = Qel::Ui::Controls::Form>
Viewer* OpenViewer(FormMain& main, int form, const wchar_t* type, const String& page, const String& picture,
                   const wchar_t* text)
{
    String id;
    PelagoContentManager::GetInstance()->SaveContent(id, String(type), page, picture, String(L"A title"),
                                                     String(L"friend"), String(text));
    EXPECT_EQ(main.SwitchForm(form, &id, -1, FormId::ContentBox), E_SUCCESS);
    auto* viewer = dynamic_cast<Viewer*>(main.GetActiveForm());
    EXPECT_NE(viewer, nullptr);
    return viewer;
}

// A viewer whose picture has come or failed.
template <class Viewer> void PictureViewer(FormMain& main, int form, const wchar_t* type, const wchar_t* text)
{
    // Nothing listens on port 1 of the loopback address: the picture fails at once.
    auto* viewer = OpenViewer<Viewer>(main, form, type, String(L"http://p.example/page"),
                                      String(L"http://127.0.0.1:1/a.jpg"), text);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() != 0; }));
}

bool PopupShows(const wchar_t* name)
{
    Qel::Ui::Control* popup = UiDriver().FindByName(String(name));
    return popup != nullptr && popup->GetShowState();
}

// The screen once it shows the text (laid out and drawn again after a turn).
std::string Settled(const std::string& shows)
{
    std::string screen;
    EXPECT_TRUE(qeltest::RunLoopUntil([&] {
        screen = qeltest::ScreenNow();
        return screen.find("\n" + shows + "\n") != std::string::npos || screen.ends_with("\n" + shows);
    })) << "\"" << shows << "\" never showed:\n" << screen;
    return screen;
}

void TapShare() { ASSERT_EQ(UiDriver().TapFooterItem(0), E_SUCCESS); }

}  // namespace

class PopupBackKeyTest : public PelagoUiTest {};

TEST_F(PopupBackKeyTest, TheBackKeyClosesEachPopupAsItsCancelButton)
{
    QelPeer::HttpServer site;
    QelPeer::WebSite::AddTo(site);
    site.Start();
    const String page = String::FromUtf8(site.Url("/about"));
    const wchar_t* const share = L"IDP_POPUP_SHARE_NEW";
    const std::vector<PopupRow> rows = {
        // First, while the box is empty: no content's row changes under it.
        {"the category choice",
         [](FormMain& main) { ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS); },
         [] { ASSERT_EQ(UiDriver().Tap(Qel::Graphics::Point(50, 93)), E_SUCCESS); }, L"IDP_POPUPCATES_NEW",
         "No content."},
        {"the share choice over a note",
         [](FormMain& main) { ASSERT_NE(OpenViewer(main, FormId::ViewText, L"T", String(L"http://p.example/n"), String(), L"words"), nullptr); },
         TapShare, share, "words"},
        {"the share choice over a page (its web control focused)",
         [&page](FormMain& main) {
             auto* viewer = OpenViewer<FormContentViewURL>(main, FormId::ViewUrl, L"U", page, String(), L"");
             ASSERT_NE(viewer, nullptr);
             ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                 return viewer->GetWeb()->GetShowState() &&
                        viewer->GetWeb()->GetTextN().ToUtf8().find("The peer serves pages") != std::string::npos;
             }));
         },
         TapShare, share, "The peer serves pages for tests."},
        {"the share choice over a picture",
         [](FormMain& main) { PictureViewer<FormContentViewImage>(main, FormId::ViewImage, L"I", L""); }, TapShare,
         share, "A title"},
        {"the share choice over a video",
         [](FormMain& main) { PictureViewer<FormContentViewVideo>(main, FormId::ViewVideo, L"V", L""); }, TapShare,
         share, "A title"},
        {"the share choice over a number",
         [](FormMain& main) {
             ASSERT_NE(OpenViewer(main, FormId::ViewNumber, L"P", String(L"http://p.example/c"), String(),
                                  L"+44 20 7946 0958"),
                       nullptr);
         },
         TapShare, share, "+44 20 7946 0958"},
        {"the share choice over a place",
         [](FormMain& main) {
             PictureViewer<FormContentViewLocation>(main, FormId::ViewLocation, L"M",
                                                    L"{51.5072,-0.1276}Trafalgar Square, London");
         },
         TapShare, share, "Trafalgar Square, London"},
    };
    Screens([&](Pelago&, FormMain& main) {
        UiDriver driver;
        for (const PopupRow& row : rows) {
            for (bool turned : {false, true}) {
                SCOPED_TRACE(row.name + (turned ? ", device turned" : ", upright"));
                row.under(main);
                if (HasFatalFailure()) return;
                if (turned) ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
                const std::string before = Settled(row.shows);
                for (bool byBackKey : {true, false}) {
                    SCOPED_TRACE(byBackKey ? "closed by the back key" : "closed by Cancel");
                    row.open();
                    Qel::Ui::Control* cancel = nullptr;
                    ASSERT_TRUE(qeltest::RunLoopUntil(
                        [&] { return PopupShows(row.popup) && (cancel = qeltest::PopupButton("Cancel")) != nullptr; }))
                        << driver.DumpTree();
                    EXPECT_EQ(byBackKey ? driver.PressBack() : driver.Tap(*cancel), E_SUCCESS);
                    EXPECT_FALSE(PopupShows(row.popup)) << "the popup stayed up";
                    EXPECT_EQ(qeltest::ScreenNow(), before) << "the screen under the popup changed";
                }
                ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
            }
        }
    });
}
