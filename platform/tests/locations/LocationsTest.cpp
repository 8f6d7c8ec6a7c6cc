// Locations, maps and ads: a fix script against the listener (with the
// location settings switched off and on), the map drawn into the screen
// with a circle and a marker (the PNG read back by python3's zlib), a drag
// that moves the centre, taps, zooms, the default map provider, the
// settings' location page, and scripted ad answers.

#include "Qel/Ads/Controls/Ad.h"
#include "Qel/Locations/Controls/Map.h"
#include "Qel/Locations/LocationProvider.h"
#include "Qel/Locations/Services/ProviderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTestScreen.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/QelTest.h"

using namespace Qel::Locations;
using namespace Qel::Locations::Controls;
using Qel::Base::String;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;

namespace {

// Keeps each call as a short text in the order of arrival, so fixes and state changes can be
// compared as one sequence. The tests declare it outside the loop's function, so it outlives the
// provider that reports to it.
class Reports : public ILocationListener {
public:
    std::vector<std::string> seen;   // "invalid", "lat,lon", "state N"
    void OnLocationUpdated(Location& location) override {
        // An invalid location is noted and left at once; its coordinates are not read.
        if (!location.IsValid()) {
            seen.push_back("invalid");
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.4f,%.4f", location.GetQualifiedCoordinates()->GetLatitude(),
                      location.GetQualifiedCoordinates()->GetLongitude());
        seen.push_back(text);
    }
    // Writes the state as its enumerator's number. In these tests 2 is reported when the settings
    // shut the provider out, and 1 when it is back in service.
    void OnProviderStateChanged(LocProviderState state) override { seen.push_back("state " + std::to_string(state)); }
};

class LocationsTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        // The feed is reached through static calls, so what one test sets would carry over into
        // the next. It is reset here and again in TearDown, before the base class takes its own
        // part down.
        LocationFeed::Reset();
        // Sets the pace of the reports in place of the interval a request asks for, so that the
        // loops below need not wait for real intervals.
        LocationFeed::SetIntervalOverride(10);
        Qel::App::AppManager::GetInstance()->Reset();
        Qel::Ads::Controls::AdHost::Reset();
    }
    void TearDown() override {
        LocationFeed::Reset();
        qeltest::HostRootTest::TearDown();
    }
};

TEST_F(LocationsTest, AFixScriptReachesTheListenerWhileTheSettingsAllowIt) {
    // Five lines give three reports: the invalid entry and two fixes. The comment line and the
    // blank one yield nothing, and once the script has run out its last fix is repeated.
    WriteFile("Home/fixes.txt", "invalid\n37.5665 126.9780\n# the next fix\n\n37.5700 126.9800\n");
    WriteFile("Home/bad.txt", "37.5 north\n");
    // Three refusals with three codes: a line that does not parse, a file that is not there, and a
    // path that climbs out with "..". The good script is loaded after them and must still be
    // accepted.
    EXPECT_EQ(LocationFeed::LoadScript("/Home/bad.txt"), E_INVALID_FORMAT);
    EXPECT_EQ(LocationFeed::LoadScript("/Home/missing.txt"), E_FILE_NOT_FOUND);
    EXPECT_EQ(LocationFeed::LoadScript("/Home/../../etc/passwd"), E_ILLEGAL_ACCESS);
    ASSERT_EQ(ControlChannel::Dispatch("location script /Home/fixes.txt"), "ok");
    Reports reports;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        LocationProvider provider;
        // The provider refuses requests until Construct has succeeded. A Construct refused for its
        // method leaves the object usable, as the next one on it succeeds; an interval of 0 is
        // then refused as well.
        EXPECT_EQ(provider.RequestLocationUpdates(reports, 2, true), E_INVALID_STATE);
        EXPECT_EQ(provider.Construct(static_cast<LocationMethod>(0)), E_INVALID_ARG);
        ASSERT_EQ(provider.Construct(LOC_METHOD_HYBRID), E_SUCCESS);
        EXPECT_EQ(provider.RequestLocationUpdates(reports, 0, true), E_INVALID_ARG);
        ASSERT_EQ(provider.RequestLocationUpdates(reports, 2, true), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return reports.seen.size() >= 4; }));
        ASSERT_EQ(provider.CancelLocationUpdates(), E_SUCCESS);
        // Taken after the cancel, as the loop may have delivered more than the four reports waited
        // for. The settings and the new fix then change with no request open, and the count must
        // stand still.
        std::size_t cancelled = reports.seen.size();
        // Both settings off: out of service, and no fix can be had.
        ASSERT_EQ(DeviceProfile::Set("settings.GPSEnabled", "false"), E_SUCCESS);
        ASSERT_EQ(DeviceProfile::Set("settings.WPSEnabled", "false"), E_SUCCESS);
        ASSERT_EQ(ControlChannel::Dispatch("location fix 1.5 -0.25"), "ok");
        qeltest::RunLoopFor(std::chrono::milliseconds(40));
        EXPECT_EQ(reports.seen.size(), cancelled);   // nothing after the cancel
        // The new request brings two reports at once, the state and then an invalid location,
        // although a valid fix has already been fed.
        ASSERT_EQ(provider.RequestLocationUpdates(reports, 2, false), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return reports.seen.size() >= cancelled + 2; }));
        // One of the two settings is enough for the hybrid method, so the fix fed while both were
        // off now gets through.
        ASSERT_EQ(DeviceProfile::Set("settings.WPSEnabled", "true"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return reports.seen.back() == "1.5000,-0.2500"; }));
    }), E_SUCCESS);
    // An ASSERT that fails inside the loop's function leaves only that function, not the test. The
    // size is therefore checked again before the first four reports are picked out.
    ASSERT_GE(reports.seen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(reports.seen.begin(), reports.seen.begin() + 4),
              (std::vector<std::string>{"invalid", "37.5665,126.9780", "37.5700,126.9800", "37.5700,126.9800"}));
    auto off = std::find(reports.seen.begin(), reports.seen.end(), "state 2");
    ASSERT_NE(off, reports.seen.end());
    EXPECT_EQ(*(off + 1), "invalid");
    // The search begins at "state 2", so a "state 1" from the time before the settings went off
    // does not count.
    EXPECT_NE(std::find(off, reports.seen.end(), "state 1"), reports.seen.end());
    // A latitude must lie within -90 to 90, so 91 is answered with the usage error. rfind with
    // position 0 gives 0 only if the answer begins with that text.
    EXPECT_EQ(ControlChannel::Dispatch("location fix 91 0").rfind("error usage", 0), 0u);
}

// The GPS setting alone shuts out a provider of the GPS method; the hybrid one above needed both
// settings off. The fix of 10, 20 is there throughout, yet the listener is told "invalid".
TEST_F(LocationsTest, AGpsProviderNeedsTheGpsSetting) {
    ASSERT_EQ(DeviceProfile::Set("settings.GPSEnabled", "false"), E_SUCCESS);
    ASSERT_EQ(LocationFeed::SetFix(10.0, 20.0), E_SUCCESS);
    Reports reports;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        LocationProvider provider;
        ASSERT_EQ(provider.Construct(LOC_METHOD_GPS), E_SUCCESS);
        ASSERT_EQ(provider.RequestLocationUpdates(reports, 2, false), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return reports.seen.size() >= 2; }));
    }), E_SUCCESS);
    EXPECT_EQ(reports.seen[0], "state 2");
    EXPECT_EQ(reports.seen[1], "invalid");
}

// Calls of different kinds go into one list, so their order can be checked as well as their
// number. The place of a click is kept apart, and only the latest one stays.
class MapEvents : public IMapEventListener {
public:
    std::vector<std::string> events;
    Coordinates clicked;
    void OnMapClicked(const Map&, const Coordinates& place) override {
        events.push_back("clicked");
        clicked = place;
    }
    void OnMapMovingStarted(const Map&) override { events.push_back("movingStarted"); }
    void OnMapMovingEnded(const Map&) override { events.push_back("movingEnded"); }
    void OnMapZoomingStarted(const Map&) override { events.push_back("zoomingStarted"); }
    void OnMapZoomingEnded(const Map&) override { events.push_back("zoomingEnded"); }
    void OnMapDrawCompleted(const Map&) override { events.push_back("drawn"); }
    void OnMapDrawErrorOccured(const Map&) override { events.push_back("drawError"); }
};

// Pixels of a PNG along one row, decoded by python3 (zlib and the PNG
// filters, independent of the platform's codec): "r,g,b" per column.
std::vector<std::string> PngRow(const std::string& path, int row) {
    // The script skips the 8-byte signature and walks the chunks, each 12 bytes longer than its
    // data, joining the IDAT parts. Each unpacked row has a filter byte in front and may build on
    // the row above, so decoding runs from the top down to the wanted row, counted from 0. It
    // handles three or four bytes a pixel, drops alpha, and expects 8 bits a channel without
    // interlacing.
    const std::string script =
        "import sys,zlib,struct\n"
        "d=open(sys.argv[1],'rb').read(); p=8; idat=b''\n"
        "while p<len(d):\n"
        " n,t=struct.unpack('>I4s',d[p:p+8]); c=d[p+8:p+8+n]; p+=12+n\n"
        " if t==b'IHDR': w,h,bd,ct=struct.unpack('>IIBB',c[:10])\n"
        " if t==b'IDAT': idat+=c\n"
        "bpp={2:3,6:4}[ct]; raw=zlib.decompress(idat); s=w*bpp; prev=bytearray(s); out=None\n"
        "for y in range(h):\n"
        " f=raw[y*(s+1)]; line=bytearray(raw[y*(s+1)+1:(y+1)*(s+1)])\n"
        " for i in range(s):\n"
        "  a=line[i-bpp] if i>=bpp else 0; b=prev[i]; cc=prev[i-bpp] if i>=bpp else 0\n"
        "  if f==1: line[i]=(line[i]+a)&255\n"
        "  elif f==2: line[i]=(line[i]+b)&255\n"
        "  elif f==3: line[i]=(line[i]+(a+b)//2)&255\n"
        "  elif f==4:\n"
        "   q=a+b-cc; pa,pb,pc=abs(q-a),abs(q-b),abs(q-cc)\n"
        "   line[i]=(line[i]+(a if pa<=pb and pa<=pc else b if pb<=pc else cc))&255\n"
        " if y==int(sys.argv[2]): out=line; break\n"
        " prev=line\n"
        "print(' '.join('%d,%d,%d'%(out[x*bpp],out[x*bpp+1],out[x*bpp+2]) for x in range(w)))\n";
    std::string scriptPath = path + ".py";
    FILE* file = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.c_str(), file);
    // Closed before python3 starts, since text still in the stream's buffer would be missing from
    // the script.
    std::fclose(file);
    std::string out = qeltest::RunShell("/usr/bin/python3 " + scriptPath + " " + path + " " + std::to_string(row));
    std::vector<std::string> pixels;
    std::size_t start = 0;
    while (start < out.size()) {
        // A pixel contains commas but no blank, so a blank ends it. The last pixel has none after
        // it and runs to the end of the output, after which start lies past the size and the loop
        // stops.
        std::size_t end = out.find(' ', start);
        if (end == std::string::npos) end = out.size();
        pixels.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return pixels;
}

TEST_F(LocationsTest, TheMapDrawsItsGridACircleAndAMarkerAndReportsItsFirstDrawing) {
    // Declared before the screen and so destroyed after it: the map on the screen's form is built
    // on this provider by reference.
    std::unique_ptr<Services::IMapServiceProvider> provider(
        Services::ProviderManager::ConnectToServiceProviderN("DEFAULT_SERVICE_PROVIDER",
                                                             Services::LOCATION_SERVICE_TYPE_MAP,
                                                             "ClientName=x;ClientPassword=y"));
    ASSERT_NE(provider, nullptr);
    UiTestScreen screen;
    MapEvents events;
    auto* map = new Map();
    ASSERT_EQ(map->Construct(Rectangle(0, 0, 480, 700), *provider), E_SUCCESS);
    ASSERT_EQ(map->SetCenter(37.5665, 126.9780, false), E_SUCCESS);
    ASSERT_EQ(map->SetZoomLevel(14.0f, false), E_SUCCESS);
    // Added after the centre and zoom are set, so events from that preparation cannot get into the
    // list, which must hold a single "drawn" at the end.
    ASSERT_EQ(map->AddMapEventListener(events), E_SUCCESS);
    Coordinates point = map->GetCenter();
    MapOverlayCircle circle;
    ASSERT_EQ(circle.Construct(point, 700.0f, 3, Qel::Graphics::Color::COLOR_RED, 1), E_SUCCESS);
    MapOverlayMarker marker;
    ASSERT_EQ(marker.Construct(point, nullptr, 0.5f, 1.0f, 2, false), E_SUCCESS);
    ASSERT_EQ(map->AddMapOverlay(circle), E_SUCCESS);
    // An overlay is known by the object itself, and adding the same one twice is refused.
    ASSERT_EQ(map->AddMapOverlay(circle), E_OBJ_ALREADY_EXIST);
    ASSERT_EQ(map->AddMapOverlay(marker), E_SUCCESS);
    ASSERT_EQ(screen.form->AddControl(*map), E_SUCCESS);
    screen.driver.Settle();
    ASSERT_TRUE(screen.loop.RunUntil([&] { return !events.events.empty(); }, std::chrono::seconds(5)));
    // Draws a second time on purpose: the list must still hold one "drawn", as only the first
    // drawing is reported.
    screen.form->Draw();
    screen.driver.Settle();
    screen.loop.RunPending();
    EXPECT_EQ(events.events, std::vector<std::string>{"drawn"});   // once

    std::string shot = HostPath("map.png");
    ASSERT_EQ(screen.driver.SavePng(shot), E_SUCCESS);
    Rectangle bounds = map->GetAbsoluteBounds();
    Point centre = map->ToPoint(point);
    // 700 m at this latitude and zoom, in pixels, east and west of the centre.
    double ppd = 256.0 * std::pow(2.0, 14.0) / 360.0;
    // 256 * 2^14 / 360 is about 11650.8 pixels a degree. A degree of longitude at this latitude is
    // 111320 * cos(37.5665), about 88237 m, so 700 m are 0.00793 degrees, or 92 pixels.
    int rx = static_cast<int>(std::lround(700.0 / (111320.0 * std::cos(37.5665 * M_PI / 180.0)) * ppd));
    // ToPoint counts from the map's corner and the picture from the screen's, hence the bounds
    // added here and in the lambda. On the row through the centre the circle's edge lies a full
    // radius to each side.
    std::vector<std::string> row = PngRow(shot, bounds.y + centre.y);
    ASSERT_EQ(row.size(), 480u);
    // Looks two pixels to either side of x, as the rounding of the radius and of the centre can
    // each move the line a little.
    auto red = [&](int x) {
        for (int dx = -2; dx <= 2; ++dx)
            if (row[bounds.x + x + dx] == "255,0,0") return true;
        return false;
    };
    EXPECT_TRUE(red(centre.x - rx)) << rx;
    EXPECT_TRUE(red(centre.x + rx)) << rx;
    // No red at the centre itself: only the circle's edge is drawn in that colour, not its inside.
    EXPECT_FALSE(red(centre.x));
    // The pin's head sits above the point: its colour on the row through it.
    std::vector<std::string> pinRow = PngRow(shot, bounds.y + centre.y - 25);
    EXPECT_EQ(pinRow[bounds.x + centre.x - 8], "208,48,48");
}

TEST_F(LocationsTest, ADragMovesTheCentreAndATapReportsThePlace) {
    std::unique_ptr<Services::IMapServiceProvider> provider(Services::ProviderManager::ConnectToServiceProviderN(
        "DEFAULT_SERVICE_PROVIDER", Services::LOCATION_SERVICE_TYPE_MAP, ""));
    UiTestScreen screen;
    MapEvents events;
    auto* map = new Map();
    ASSERT_EQ(map->Construct(Rectangle(0, 0, 480, 600), *provider), E_SUCCESS);
    map->SetCenter(1.5, -0.25, false);
    map->SetZoomLevel(10.0f, false);
    map->AddMapEventListener(events);
    ASSERT_EQ(screen.form->AddControl(*map), E_SUCCESS);
    screen.driver.Settle();
    Rectangle bounds = map->GetAbsoluteBounds();
    Point middle(bounds.x + 240, bounds.y + 300);
    // The map follows the finger. Moving it 120 to the right and 60 up takes the centre west and
    // south, which is why both expected values are subtractions.
    ASSERT_EQ(screen.driver.Drag(middle, Point(middle.x + 120, middle.y - 60)), E_SUCCESS);
    double ppd = 256.0 * std::pow(2.0, 10.0) / 360.0;
    // At zoom 10 a degree is 256 * 1024 / 360, about 728.2 pixels, so 120 pixels are 0.1648
    // degrees and the longitude becomes -0.4148. Upright distances are also scaled by the cosine
    // of the latitude the drag began at, which leaves the latitude near 1.4176.
    EXPECT_NEAR(map->GetCenter().GetLongitude(), -0.25 - 120 / ppd, 1e-9);
    EXPECT_NEAR(map->GetCenter().GetLatitude(), 1.5 - 60 * std::cos(1.5 * M_PI / 180.0) / ppd, 1e-9);
    ASSERT_EQ(screen.driver.Tap(Point(bounds.x + 240 + 10, bounds.y + 300)), E_SUCCESS);
    std::vector<std::string> moves(events.events.begin(), events.events.end());
    // Drawing completes whenever the loop gets to it, so "drawn" can fall between the others.
    // Without it the order is fixed, and it shows that a drag ends without a click.
    moves.erase(std::remove(moves.begin(), moves.end(), "drawn"), moves.end());
    EXPECT_EQ(moves, (std::vector<std::string>{"movingStarted", "movingEnded", "clicked"}));
    EXPECT_NEAR(events.clicked.GetLongitude(), map->GetCenter().GetLongitude() + 10 / ppd, 1e-9);
    EXPECT_NEAR(events.clicked.GetLatitude(), map->GetCenter().GetLatitude(), 1e-9);

    // Two quick taps zoom in one level about the place tapped (the clock
    // stands still, so they are quick).
    {
        qeltest::ManualClock clock;
        map->SetZoomingEnabled(true);
        clock.Advance(std::chrono::seconds(1));   // the earlier tap is long past
        events.events.clear();
        // Tap wants a point of the screen and ToCoordinates one of the map, so the same spot is
        // written once with the bounds and once without. The place is worked out before the zoom
        // changes what lies there.
        Point spot(bounds.x + 300, bounds.y + 200);
        Coordinates place = map->ToCoordinates(Point(300, 200));
        ASSERT_EQ(screen.driver.Tap(spot), E_SUCCESS);
        ASSERT_EQ(screen.driver.Tap(spot), E_SUCCESS);
        // The first tap is reported as a click at once; the second becomes the zoom and gives no
        // click of its own.
        EXPECT_EQ(events.events, (std::vector<std::string>{"clicked", "zoomingStarted", "zoomingEnded"}));
        EXPECT_EQ(map->GetZoomLevel(), 11.0f);
        Point after = map->ToPoint(place);
        // The place tapped stays under the finger while the level goes from 10 to 11. ToPoint
        // gives whole pixels, hence the tolerance of 1.
        EXPECT_NEAR(after.x, 300, 1);
        EXPECT_NEAR(after.y, 200, 1);
    }
    ASSERT_EQ(DeviceProfile::Set("map.max_zoom", "12"), E_SUCCESS);
    EXPECT_EQ(map->GetMaxZoomLevel(), 12.0f);
    events.events.clear();
    // A level above the profile's limit is cut down to 12 and still counts as success, with both
    // zooming events. At the other end 0.2 is raised to 1.
    ASSERT_EQ(map->SetZoomLevel(13.8f, true), E_SUCCESS);
    EXPECT_EQ(map->GetZoomLevel(), 12.0f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"zoomingStarted", "zoomingEnded"}));
    ASSERT_EQ(map->SetZoomLevel(0.2f, false), E_SUCCESS);
    EXPECT_EQ(map->GetZoomLevel(), 1.0f);
}

TEST_F(LocationsTest, OnlyTheDefaultMapProviderIsServed) {
    // Clears what earlier calls left behind, so the code read below comes from this connection
    // attempt.
    SetLastResult(E_SUCCESS);
    EXPECT_EQ(Services::ProviderManager::ConnectToServiceProviderN("OTHER", Services::LOCATION_SERVICE_TYPE_MAP, ""),
              nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    // With the right name but another service type the argument is at fault, so the code differs
    // from that for an unknown provider.
    EXPECT_EQ(Services::ProviderManager::ConnectToServiceProviderN(
                  "DEFAULT_SERVICE_PROVIDER", static_cast<Services::LocationServiceType>(1), ""),
              nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
}

class Completed : public Qel::App::IAppControlEventListener {
public:
    std::vector<std::string> results;
    bool done = false;
    // The list may be null, in which case no result is noted. The texts are copied out, and done
    // is set last, so whoever waits for it finds the results complete.
    void OnAppControlCompleted(const String&, const String&, const Qel::Base::Collection::IList* list) override {
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            results.push_back(static_cast<const String*>(list->GetAt(i))->ToUtf8());
        done = true;
    }
};

TEST_F(LocationsTest, TheSettingsLocationPageTurnsBothSettingsOn) {
    ASSERT_EQ(DeviceProfile::Set("settings.GPSEnabled", "false"), E_SUCCESS);
    ASSERT_EQ(DeviceProfile::Set("settings.WPSEnabled", "false"), E_SUCCESS);
    struct Case {
        const char* argument;
        std::vector<std::string> results;
    };
    // The page for another category answers "Failed". The location page answers with the category
    // it was given and then the names of the two settings, which are read back after the loop to
    // show that they were switched on.
    const Case cases[] = {{"category:Wi-Fi", {"Failed"}},
                          {"category:Location", {"Succeeded", "category:Location", "GPSEnabled", "WPSEnabled"}}};
    for (const Case& c : cases) {
        Completed completed;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            std::unique_ptr<Qel::App::AppControl> control(
                Qel::App::AppManager::GetInstance()->FindAppControlN(Qel::App::APPCONTROL_SETTINGS, ""));
            ASSERT_NE(control, nullptr);
            Qel::Base::Collection::ArrayList arguments(Qel::Base::Collection::ElementOwnership::Owned);
            arguments.Add(new String(c.argument));
            ASSERT_EQ(control->Start(&arguments, &completed), E_SUCCESS);
            // Waits inside the loop's function because the control and its arguments end with it,
            // and the answer comes only while the loop runs.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completed.done; }));
        }), E_SUCCESS);
        EXPECT_EQ(completed.results, c.results);
    }
    EXPECT_TRUE(DeviceProfile::GetBool("settings.GPSEnabled"));
    EXPECT_TRUE(DeviceProfile::GetBool("settings.WPSEnabled"));
}

// The two lists grow together in one call, so codes[i] belongs to answers[i].
class AdAnswers : public Qel::Ads::Controls::IAdListener {
public:
    std::vector<std::pair<Qel::Base::RequestId, result>> answers;
    std::vector<std::string> codes;
    void OnAdReceived(Qel::Base::RequestId id, const Qel::Ads::Controls::Ad&, result r, const String& code,
                      const String&) override {
        answers.emplace_back(id, r);
        codes.push_back(code.ToUtf8());
    }
};

TEST_F(LocationsTest, AdRequestsAreAnsweredAsScriptedAndKeepTheKeywords) {
    using Qel::Ads::Controls::Ad;
    using Qel::Ads::Controls::AdHost;
    UiTestScreen screen;
    AdAnswers answers;
    auto* ad = new Ad();
    // An empty inventory id is refused, and the same Ad can still be constructed with a proper
    // one.
    EXPECT_EQ(ad->Construct(Rectangle(0, 0, 480, 80), "", &answers), E_INVALID_ARG);
    ASSERT_EQ(ad->Construct(Rectangle(0, 0, 480, 80), "1234567890_123", &answers), E_SUCCESS);
    Qel::Base::Collection::ArrayList keywords(Qel::Base::Collection::ElementOwnership::Owned);
    keywords.Add(new String("@NAVTEQ"));
    ASSERT_EQ(ad->SetKeywords(&keywords), E_SUCCESS);
    Qel::Base::Collection::ArrayList wrong(Qel::Base::Collection::ElementOwnership::Owned);
    // Only a list of Strings is taken as keywords. The refused list leaves the earlier keywords in
    // force, as the recorded request shows further down.
    wrong.Add(new Coordinates());
    EXPECT_EQ(ad->SetKeywords(&wrong), E_INVALID_ARG);
    ASSERT_EQ(screen.form->AddControl(*ad), E_SUCCESS);
    // Scripts the answer to one request only: the first gets this failure with its code and the
    // second succeeds. The malformed command after it is refused without disturbing the answer
    // already set.
    EXPECT_EQ(ControlChannel::Dispatch("ad next fail 0xA0000516"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("ad next maybe").rfind("error usage", 0), 0u);
    Qel::Base::RequestId first = 0, second = 0;
    ASSERT_EQ(ad->RequestAd(first), E_SUCCESS);
    ASSERT_EQ(ad->RequestAd(second), E_SUCCESS);
    ASSERT_TRUE(screen.loop.RunUntil([&] { return answers.answers.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(answers.answers[0], std::make_pair(first, E_CONNECTION_FAILED));
    EXPECT_EQ(answers.codes[0], "0xA0000516");
    EXPECT_EQ(answers.answers[1], std::make_pair(second, E_SUCCESS));
    // Two answers came but one ad was received: a failed request does not count.
    EXPECT_EQ(ad->GetReceivedCount(), 1);
    auto requests = AdHost::GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].inventoryId, "1234567890_123");
    EXPECT_EQ(requests[0].keywords, std::vector<std::string>{"@NAVTEQ"});
    // An ad removed before its answer gets none.
    ASSERT_EQ(ad->RequestAd(first), E_SUCCESS);
    // The request is still open when the ad leaves the form. Its pending work is run afterwards,
    // and the listener must not hear of it.
    screen.form->RemoveControl(*ad);
    screen.loop.RunPending();
    EXPECT_EQ(answers.answers.size(), 2u);
}

}  // namespace
