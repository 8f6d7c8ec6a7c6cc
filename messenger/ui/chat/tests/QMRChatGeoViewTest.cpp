// The map form on the test clock and scripted fixes: pick mode waiting,
// failing after sixteen invalid reports (three after Retry), a fix shown
// with the centre marker, zoom limits, Add once with the moved centre;
// view mode with its circle and no Add; the ad banner's failed answers
// asked again; the provider settings read from the home folder.
#include <string>
#include <vector>

#include "MediaFormFixture.h"
#include "QMRChatGeoView.h"
#include "Qel/Ads/Controls/Ad.h"
#include "Qel/Locations/Controls/Map.h"
#include "Qel/Locations/Controls/MapOverlay.h"
#include "Qel/Locations/LocationProvider.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;
using Qel::Locations::LocationFeed;

namespace {

class QMRChatGeoViewTest : public parlotest::MediaFormTest {
protected:
    void SetUp() override {
        MediaFormTest::SetUp();
        LocationFeed::Reset();
        LocationFeed::SetIntervalOverride(100);
        Qel::Ads::Controls::AdHost::Reset();
    }
    void TearDown() override {
        LocationFeed::Reset();
        Qel::Ads::Controls::AdHost::Reset();
        MediaFormTest::TearDown();
    }
    static bool FooterEnabled(QMRChatGeoView& view, int item) { return view.GetFooter()->IsItemEnabled(item); }
};

TEST_F(QMRChatGeoViewTest, PickModeFailsRetriesAndSendsTheCentreOnce) {
    OnRoom([&](parlotest::RecordingForm& room) {
        qeltest::ManualClock clock;
        auto* view = new QMRChatGeoView(&room, 0.0, 0.0, false);
        Open(view, "Map");
        ASSERT_NE(view->GetLocationProvider(), nullptr);
        EXPECT_EQ(view->GetFooter()->GetItemCount(), 3);
        EXPECT_FALSE(FooterEnabled(*view, 2));
        // Fifteen invalid reports keep waiting, the sixteenth fails.
        clock.Advance(std::chrono::milliseconds(1500));
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_PROCESSING);
        EXPECT_NE(view->GetDialogPopup(), nullptr);
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_RETRY_CANCEL);
        clock.Advance(std::chrono::seconds(2));   // no more reports after the failure
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_RETRY_CANCEL);
        // Retry: the third invalid report fails again.
        view->OnActionPerformed(*view, MsgDialog::ACTION_RETRY);
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_PROCESSING);
        clock.Advance(std::chrono::milliseconds(200));
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_PROCESSING);
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_EQ(view->GetDialogKind(), MsgDialog::KIND_RETRY_CANCEL);
        // Retry with a fix: two invalid reports, then the position.
        view->OnActionPerformed(*view, MsgDialog::ACTION_RETRY);
        clock.Advance(std::chrono::milliseconds(200));
        EXPECT_EQ(view->GetInvalidUpdates(), 2);
        LocationFeed::SetFix(1.5, -0.25);
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_TRUE(view->IsLocated());
        EXPECT_EQ(view->GetInvalidUpdates(), 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return FooterEnabled(*view, 2); }));   // first drawing done
        EXPECT_EQ(view->GetDialogPopup(), nullptr);
        ASSERT_NE(view->GetCentreMarker(), nullptr);
        EXPECT_DOUBLE_EQ(view->GetCentreMarker()->GetPosition().GetLatitude(), 1.5);
        // The map's own deepest level (the host's 17) replaces the form's 14.
        EXPECT_EQ(view->GetMaxZoomLevel(), 17.0f);
        EXPECT_EQ(view->GetMap()->GetZoomLevel(), 14.0f);
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "parlo-map-picker.png"), E_SUCCESS);
        // Zoom by halves; at the maximum and at 1 nothing changes.
        struct Step {
            float from;
            int action;
            float to;
        } steps[] = {{14.0f, QMRChatGeoView::ACTION_ZOOM_IN, 14.5f}, {14.5f, QMRChatGeoView::ACTION_ZOOM_OUT, 14.0f},
                     {16.8f, QMRChatGeoView::ACTION_ZOOM_IN, 17.0f}, {17.0f, QMRChatGeoView::ACTION_ZOOM_IN, 17.0f},
                     {1.2f, QMRChatGeoView::ACTION_ZOOM_OUT, 1.0f},  {1.0f, QMRChatGeoView::ACTION_ZOOM_OUT, 1.0f}};
        for (const Step& step : steps) {
            view->GetMap()->SetZoomLevel(step.from, false);
            view->OnActionPerformed(*view, step.action);
            EXPECT_FLOAT_EQ(view->GetMap()->GetZoomLevel(), step.to) << step.from << " " << step.action;
        }
        // The user moves the map: Add sends the centre, once.
        view->GetMap()->SetCenter(2.25, 3.125, false);
        view->OnMapMovingEnded(*view->GetMap());
        EXPECT_DOUBLE_EQ(view->GetCentreMarker()->GetPosition().GetLongitude(), 3.125);
        view->OnActionPerformed(*view, QMRChatGeoView::ACTION_ADD);
        view->OnActionPerformed(*view, QMRChatGeoView::ACTION_ADD);
        ASSERT_TRUE(Reach("Room"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events, (std::vector<std::string>{"7464 2.250000,3.125000"}));
    });
}

TEST_F(QMRChatGeoViewTest, ViewModeShowsThePointWithItsCircleAndAdsAreAskedAgain) {
    Qel::Ads::Controls::AdHost::QueueAnswer(E_FAILURE);
    OnRoom([&](parlotest::RecordingForm& room) {
        auto* view = new QMRChatGeoView(&room, 37.5, 127.0, true);
        Open(view, "Map");
        EXPECT_EQ(view->GetLocationProvider(), nullptr);
        EXPECT_EQ(view->GetFooter()->GetItemCount(), 2);   // no Add
        ASSERT_NE(view->GetMap(), nullptr);
        EXPECT_DOUBLE_EQ(view->GetMap()->GetCenter().GetLatitude(), 37.5);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return FooterEnabled(*view, 0); }));
        EXPECT_EQ(view->GetMap()->GetMapOverlayCount(), 2);   // the circle and the marker
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Qel::Ads::Controls::AdHost::GetRequests().size() >= 2; }));
        EXPECT_EQ(Qel::Ads::Controls::AdHost::GetRequests()[0].inventoryId, "0000000000_000");
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_TRUE(room.events.empty());
    });
}

TEST_F(QMRChatGeoViewTest, ProviderValuesComeFromTheSettingsFile) {
    EXPECT_EQ(QMRChatGeoView::LocationText(1.5, -0.25).ToUtf8(), "1.500000,-0.250000");
    std::string defaults = QMRChatGeoView::ProviderExtraInfo().ToUtf8();
    EXPECT_EQ(defaults.rfind("ClientName=", 0), 0u);
    EXPECT_NE(defaults.find(";HostUrl=http://"), std::string::npos);
    WriteFile("Home/MapSettings.ini",
              "[map]\nClientName=Deployed-Client:\nClientPassword=Secret0001\nHostUrl=http://maps.example/openls/openls\n"
              "DigitalGlobeKey=Secret0001\n[ads]\nInventoryId=1234567890_123\n");
    EXPECT_EQ(QMRChatGeoView::ProviderExtraInfo().ToUtf8(),
              "ClientName=Deployed-Client:;ClientPassword=Secret0001;HostUrl=http://maps.example/openls/openls;"
              "DigitalGlobeKey=Secret0001");
    EXPECT_EQ(QMRChatGeoView::AdInventoryId().ToUtf8(), "1234567890_123");
}

}  // namespace
