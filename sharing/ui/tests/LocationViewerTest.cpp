// The location viewer and its full-screen map: the location text reader,
// the page, the map picture with the fit button, the failure picture, and
// the way to the full-screen map and back.

#include "tests/PelagoUiTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/Header.h"
#include "common/ScreenEvents.h"
#include "viewer/FormContentViewLocation.h"
#include "viewer/FormContentViewLocationFull.h"
#include "viewer/WebBrowserPanelFull.h"
#include "app/tests/StorageFullBut.h"
#include "qeltest/FullStorage.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;

// Feeds the reader texts of the form {latitude,longitude}address, good and broken, then builds the
// HTML page from a good pair and looks for its parts.
TEST(FormContentViewLocationFullTest, LocationTextReader)
{
    // On a failed read lat and lon are expected as 0 and address as empty, so every row states all
    // three outputs.
    struct Case { const wchar_t* text; bool ok; double lat, lon; const char* address; };
    // Blanks around the numbers and the address are dropped, and an empty address is still a
    // success. In "{37.5}x,1" the comma stands after the closing brace, so it does not count as
    // the separator and the read fails.
    const Case cases[] = {
        {L"{37.5,127.25}Some street 1", true, 37.5, 127.25, "Some street 1"},
        {L"  { -33.9 , 18.4 }Cape  ", true, -33.9, 18.4, "Cape"},
        {L"{1,2}", true, 1, 2, ""},
        {L"{37.5,127.25 Some street", false, 0, 0, ""},
        {L"{37.5}x,1", false, 0, 0, ""},
        {L"37.5,127.25}x", false, 0, 0, ""},
        {L"{a,b}x", false, 0, 0, ""},
        {L"", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // The outputs start with values no row expects (9, 9, "old"), so a reader that returned
        // false but left its outputs untouched would fail the checks below.
        double lat = 9, lon = 9;
        String address(L"old");
        EXPECT_EQ(FormContentViewLocationFull::ParseLocation(String(c.text), lat, lon, address), c.ok)
            << String(c.text).ToUtf8();
        EXPECT_DOUBLE_EQ(lat, c.lat);
        EXPECT_DOUBLE_EQ(lon, c.lon);
        EXPECT_EQ(address.ToUtf8(), c.address);
    }
    // The script address holds an ampersand and a double quote on purpose: both must come out as
    // entities, or the quote would end the src attribute early.
    std::string page =
        FormContentViewLocationFull::BuildPage(37.5, 127.25, String(L"https://maps.test/maps/api/js?sensor=false&x=\"")).ToUtf8();
    EXPECT_NE(page.find("onload=\"showMap(37.5, 127.25,'');\""), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"https://maps.test/maps/api/js?sensor=false&amp;x=&quot;\""), std::string::npos);
    EXPECT_NE(page.find("<div id=\"ambrel_map\"></div></body></html>"), std::string::npos);
}

class LocationViewerTest : public PelagoUiTest {
protected:
    // Saves a content of type M and returns the id that SaveContent filled in. With withMap a
    // one-coloured JPEG is put down as the content's picture, so the viewer can show a map without
    // fetching one.
    String StoreLocation(const wchar_t* text, bool withMap)
    {
        String id;
        PelagoContentManager::GetInstance()->SaveContent(id, String(L"M"), String(L""), String(L"http://127.0.0.1:9/map.png"),
                                                         String(L"A place"), String(L"friend"), String(text));
        if (withMap) {
            // The picture's directory comes from column 8 of the content's row. The file in it is
            // named after the id, as id.jpg.
            std::unique_ptr<Qel::Io::DbEnumerator> row(PelagoContentManager::GetInstance()->FetchContentData(id));
            String directory;
            if (row) row->GetStringAt(8, directory);
            row.reset();
            Qel::Io::Directory::Create(directory, true);
            Qel::Graphics::Bitmap bitmap;
            bitmap.Construct(Qel::Graphics::Dimension(456, 370), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
            for (int y = 0; y < 370; ++y)
                for (int x = 0; x < 456; ++x) bitmap.SetPixel(x, y, Qel::Graphics::Color(120, 180, 120));
            Qel::Media::Image codec;
            codec.Construct();
            String path(directory);
            path.Append(L"/");
            path.Append(id);
            path.Append(L".jpg");
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
            // does not compile in a function that returns a String.
            EXPECT_EQ(codec.EncodeToFile(bitmap, Qel::Media::IMG_FORMAT_JPG, path, true), E_SUCCESS);
        }
        return id;
    }
};

TEST_F(LocationViewerTest, MapPictureFitButtonFullScreenMapAndBack)
{
    // An ASSERT that fails in here returns from the lambda only, so Screens still goes on to stop
    // answering boxes.
    Screens([&](Pelago&, FormMain& main) {
        String id = StoreLocation(L"{37.5,127.25}Some street 1", true);
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocation, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewLocation>(main);
        ASSERT_NE(viewer, nullptr);
        // The picture state changes while the main loop runs, so the test has to turn the loop
        // until it becomes 2, the map picture, before it looks at the button.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
        EXPECT_TRUE(viewer->GetFitButton()->GetShowState());
        EXPECT_EQ(viewer->GetAddressLabel()->GetText(), String(L"Some street 1"));
        EXPECT_EQ(viewer->GetHeader()->GetTitleText(), String(L"Detail"));
        SaveScreen("viewer_location");

        // The page lies in the host's file system under the content's id, which lets the shell
        // command below read it directly.
        const std::string page = HostPath("Home/C/" + id.ToUtf8() + ".html");
        Qel::Ui::UiDriver driver;
        // The second round opens the map from the viewer that the back button led to, and with a
        // page file already there from the first round.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(driver.Tap(*viewer->GetFitButton()), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewLocationFull; }));
            auto* full = Shown<FormContentViewLocationFull>(main);
            ASSERT_NE(full, nullptr);
            EXPECT_EQ(full->GetInitResult(), E_SUCCESS);
            // grep -c counts matching lines, so "1" means that one line of the page calls showMap
            // with the stored coordinates.
            EXPECT_EQ(qeltest::RunShell("grep -c \"showMap(37.5, 127.25,'')\" '" + page + "'"), "1");
            ASSERT_NE(full->GetPanel(), nullptr);
            EXPECT_EQ(full->GetPanel()->GetBackButton()->GetBounds().x, 392);
            EXPECT_EQ(full->GetPanel()->GetBackButton()->GetBounds().y, 672);
            if (round == 0) SaveScreen("viewer_location_full");
            ASSERT_EQ(driver.Tap(*full->GetPanel()->GetBackButton()), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewLocation; }));
            // Coming back must not leave the full-screen map as the previous form, or the viewer's
            // own way back would lead to the map again.
            EXPECT_EQ(main.GetPreviousFormId(), FormId::ContentBox);
            // The viewer is looked up again because the form shown after the return need not be
            // the object from before. The next round taps through this pointer.
            viewer = Shown<FormContentViewLocation>(main);
            ASSERT_NE(viewer, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
        }
    });
}

TEST_F(LocationViewerTest, WithoutAMapTheFailurePictureHidesTheFitButton)
{
    Screens([&](Pelago&, FormMain& main) {
        // The text has no braces, so no coordinates can be read from it and the latitude stays 0.
        String id = StoreLocation(L"no location", false);
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocation, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewLocation>(main);
        ASSERT_NE(viewer, nullptr);
        EXPECT_DOUBLE_EQ(viewer->GetLatitude(), 0);
        viewer->SendUserEvent(7999, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 3; }));
        EXPECT_FALSE(viewer->GetFitButton()->GetShowState());
        SaveScreen("viewer_location_failed");
    });
}

// The full-screen map's page is written beside its place and renamed over
// an older one: under a file-size limit and on a really full disk (nothing
// at all, part of the page) the screen fails to open with the older page
// kept byte for byte and nothing beside it; an opening killed at any moment
// leaves the older page or the new one whole.
class LocationPageStorageTest : public LocationViewerTest,
                                public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(LocationPageStorageTest, TheFullScreenPageIsReplacedWholeOrNotAtAll)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = StoreLocation(L"{37.5,127.25}Some street 1", false);
        const std::string page = "Home/C/" + id.ToUtf8() + ".html";
        const std::string older = "<html><body>an older page</body></html>";
        // With 0 no byte of the new page fits. With 100 the writing can start but not finish, as a
        // whole page is longer than that.
        for (unsigned long long room : {0ULL, 100ULL}) {
            WriteFile(page, older);
            {
                // The storage is full only inside this block. The checks after it and the next
                // round's WriteFile need room again.
                StorageFullBut full(GetParam(), Root() + "/Home", room);
                EXPECT_EQ(main.SwitchForm(FormId::ViewLocationFull, &id, -1, -1), E_STORAGE_FULL) << room;
            }
            EXPECT_NE(main.GetCurrentFormId(), FormId::ViewLocationFull) << room;
            EXPECT_EQ(ReadFile(page), older) << room;
            // grep -c prints 0 but exits with a failure when nothing matches, and "|| true" keeps
            // that from counting as a failed command.
            EXPECT_EQ(qeltest::RunShell("ls -a '" + HostPath("Home/C") + "' | grep -c 'part$' || true"), "0") << room;
            // Both rounds start from the content box, whatever the failed opening left behind.
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        }
        // With room again the same content must open, so the failed attempts have left nothing
        // that blocks it.
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocationFull, &id, -1, -1), E_SUCCESS);
    });
}
// A parameterized test runs only once it is instantiated; this gives it the kinds of full storage.
QELTEST_ON_EACH_FULL_STORAGE(LocationPageStorageTest);

TEST_F(LocationViewerTest, TheFullScreenPageIsReplacedWholeUnderAKill)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = StoreLocation(L"{37.5,127.25}Some street 1", false);
        const std::string page = "Home/C/" + id.ToUtf8() + ".html";
        const std::string older = "<html><body>an older page</body></html>";
        auto beside = [&] { return qeltest::RunShell("ls -a '" + HostPath("Home/C") + "' | grep -c 'part$' || true"); };
        // The older page ends in "</html>" too, so the showMap call is what tells the new page
        // apart, and the ending shows it was not cut short. The size test comes before compare, so
        // size() - 7 cannot wrap below zero.
        auto isNew = [&](const std::string& text) {
            return text.find("showMap(37.5, 127.25,'')") != std::string::npos && text.size() > 100 &&
                   text.compare(text.size() - 7, 7, "</html>") == 0;
        };
        std::string outcomes;
        // Microseconds from the fork to the kill. The spread lets the kill land at different
        // points of the opening.
        for (int delayUs : {0, 200, 1000, 3000, 10000}) {
            WriteFile(page, older);
            // The child opens the form in its own copy of the memory, so the parent's main stays
            // on its form. Only the files are common to both.
            pid_t child = ::fork();
            if (child == 0) {
                main.SwitchForm(FormId::ViewLocationFull, &id, -1, -1);
                // The child must never return from here, or a second copy of the test program
                // would run on beside the first.
                for (;;) ::pause();   // killed here at the latest
            }
            ::usleep(static_cast<useconds_t>(delayUs));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // Read only after waitpid, when the child is gone and nothing can still be writing the
            // page.
            const std::string now = ReadFile(page);
            // Which letter a round gets depends on timing, so the letters are printed and not
            // checked. A part left beside the older page is accepted here, as a killed process
            // cannot tidy up.
            outcomes += now == older ? (beside() == "0" ? 'o' : 'a') : 'n';
            if (now != older) EXPECT_TRUE(isNew(now)) << delayUs << ": " << now;
        }
        // (o: the older page, a: the older page and a part beside it, n: the new page)
        std::cout << "killed openings: " << outcomes << std::endl;
        // An opening that runs to its end must replace the page and also leave no part behind,
        // even if a killed one did.
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocationFull, &id, -1, -1), E_SUCCESS);
        EXPECT_TRUE(isNew(ReadFile(page)));
        EXPECT_EQ(beside(), "0");
    });
}

// The device's back key on the full-screen map does what the page's own
// back button does: back to the place's viewer, which goes back to the
// content box.
TEST_F(LocationViewerTest, TheBackKeyLeavesTheFullScreenMapAsItsBackButton)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = StoreLocation(L"{37.5,127.25}Some street 1", true);
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocation, &id, -1, -1), E_SUCCESS);
        // The map is opened straight over the viewer without a tap, since only the way back is
        // under test.
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocationFull, &id, -1, -1), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewLocation; }));
        EXPECT_EQ(main.GetPreviousFormId(), FormId::ContentBox);
        auto* viewer = Shown<FormContentViewLocation>(main);
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
    });
}

// The fit button while the storage is full (a file-size limit, a really
// full disk): the full-screen map's page cannot be written, so the viewer
// says so with the storage notice (judged upright and turned as every box
// a test opens), the back key closes it as its OK, and the viewer stays as
// it was; with room again the button opens the map.
class LocationViewerStorageTest : public LocationViewerTest,
                                  public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(LocationViewerStorageTest, TheFitButtonOnAFullStorageTellsTheStorageNotice)
{
    Screens([&](Pelago&, FormMain& main) {
        String id = StoreLocation(L"{37.5,127.25}Some street 1", true);
        ASSERT_EQ(main.SwitchForm(FormId::ViewLocation, &id, -1, -1), E_SUCCESS);
        auto* viewer = Shown<FormContentViewLocation>(main);
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetShownPicture() == 2; }));
        // The boxes from here on are closed by the back key.
        StopAnsweringBoxes();
        std::vector<std::string> closed;
        auto* loop = Qel::Host::EventLoop::Current();
        // Looks for an open box every 10 ms and sets its own timer again. The text is noted before
        // the key press, because the box may be gone afterwards.
        std::function<void()> backKey = [&] {
            if (auto* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
                closed.push_back(box->GetText().ToUtf8());
                Qel::Ui::UiDriver().PressBack();
            }
            // The timer's id goes into the fixture's timer_, so if an ASSERT leaves the body
            // early, the StopAnsweringBoxes call in Screens still cancels it.
            timer_ = loop->AddTimer(std::chrono::milliseconds(10), backKey);
        };
        backKey();
        const std::string notice = "Not enough storage. Delete some items from the phone and try again.";
        Qel::Ui::UiDriver driver;
        {
            // Filled only after the viewer has shown its map, so that the page is the write that
            // meets the full storage. The room comes back at the end of the block.
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            storage.Fill();
            ASSERT_EQ(driver.Tap(*viewer->GetFitButton()), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !closed.empty(); })) << main.MsgBoxes().size();
        }
        // The callback refers to locals of this lambda, so it must not fire after they are gone.
        loop->CancelTimer(timer_);
        // Comparing the whole list demands exactly one box with this text; a second box or another
        // message would fail.
        EXPECT_EQ(closed, std::vector<std::string>{notice});
        EXPECT_EQ(main.GetCurrentFormId(), FormId::ViewLocation);
        // The same pointer shows that the viewer was neither closed nor built anew by the failed
        // opening.
        EXPECT_EQ(Shown<FormContentViewLocation>(main), viewer);
        EXPECT_EQ(viewer->GetShownPicture(), 2);
        ASSERT_EQ(driver.Tap(*viewer->GetFitButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewLocationFull; }));
        EXPECT_EQ(closed.size(), 1u);
    });
}
QELTEST_ON_EACH_FULL_STORAGE(LocationViewerStorageTest);
