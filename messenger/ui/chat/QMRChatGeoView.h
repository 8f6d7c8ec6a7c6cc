#pragma once
// The map form of the chat room. Pick mode finds the handset's position,
// lets the user move the map under a marker at its centre and hands the
// centre to the chat room (user event 7464, "lat,lon" with six decimals);
// view mode shows a location message's point with a marker and a circle.
// An ad banner runs along the top, the zoom items sit in the footer.

#include "MediaForm.h"
#include "Qel/Ads/Controls/IAdListener.h"
#include "Qel/Locations/Controls/IMapEventListener.h"
#include "Qel/Locations/ILocationListener.h"

namespace Qel { namespace Ads { namespace Controls { class Ad; } } }
namespace Qel { namespace Locations { class LocationProvider; } }
namespace Qel { namespace Locations { namespace Controls { class Map; class MapOverlayCircle; class MapOverlayMarker; } } }
namespace Qel { namespace Locations { namespace Services { class IMapServiceProvider; } } }

class QMRChatGeoView : public MediaForm,
                       public Qel::Ads::Controls::IAdListener,
                       public Qel::Locations::ILocationListener,
                       public Qel::Locations::Controls::IMapEventListener {
public:
    static constexpr int ACTION_ZOOM_IN = 101, ACTION_ZOOM_OUT = 102, ACTION_ADD = 103, ACTION_LEAVE = 104;
    static constexpr long EVENT_LOCATION = 7464;
    static constexpr int BANNER_HEIGHT = 80, AD_ATTEMPTS = 5, UPDATE_SECONDS = 2;
    static constexpr int FIRST_SEARCH_TRIES = 15, RETRY_TRIES = 2;
    static constexpr const char* PROVIDER_NAME = "DEFAULT_SERVICE_PROVIDER";
    // Where the deployment keeps the map-provider account and the ad
    // inventory id (owner-only, never logged); missing values take the
    // built-in defaults.
    static constexpr const char* SETTINGS_PATH = "/Home/MapSettings.ini";

    QMRChatGeoView(void* owner, double latitude, double longitude, bool viewMode);
    ~QMRChatGeoView() override;
    void Push();

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    void OnMapClicked(const Qel::Locations::Controls::Map&, const Qel::Locations::Coordinates&) override {}
    void OnMapMovingStarted(const Qel::Locations::Controls::Map&) override {}
    void OnMapMovingEnded(const Qel::Locations::Controls::Map& map) override;
    void OnMapZoomingStarted(const Qel::Locations::Controls::Map&) override {}
    void OnMapZoomingEnded(const Qel::Locations::Controls::Map&) override {}
    void OnMapDrawCompleted(const Qel::Locations::Controls::Map& map) override;
    void OnMapDrawErrorOccured(const Qel::Locations::Controls::Map&) override {}
    void OnLocationUpdated(Qel::Locations::Location& location) override;
    void OnProviderStateChanged(Qel::Locations::LocProviderState) override {}
    void OnAdReceived(Qel::Base::RequestId reqId, const Qel::Ads::Controls::Ad& source, result r,
                      const Qel::Base::String& errorCode, const Qel::Base::String& errorMsg) override;

    // "ClientName=...;ClientPassword=...;HostUrl=...;DigitalGlobeKey=..."
    // and the ad inventory id, from the settings or their defaults.
    static Qel::Base::String ProviderExtraInfo();
    static Qel::Base::String AdInventoryId();
    // The text of the result event for a point.
    static Qel::Base::String LocationText(double latitude, double longitude);

    Qel::Locations::Controls::Map* GetMap() const { return __pMap; }
    Qel::Ads::Controls::Ad* GetAd() const { return __pAd; }
    Qel::Locations::LocationProvider* GetLocationProvider() const { return __pLocationProvider; }
    Qel::Locations::Controls::MapOverlayMarker* GetCentreMarker() const { return __pCentreMarker; }
    float GetZoomLevel() const { return __zoom; }
    float GetMaxZoomLevel() const { return __maxZoom; }
    int GetInvalidUpdates() const { return __nInvalid; }
    bool IsLocated() const { return __bLocated; }

private:
    void SetFooter();
    result InitLocationProvider();
    void StartLocationUpdate();
    void StopLocationUpdate();
    result CreateAdControl();
    void RefreshAd();
    void ShowMap();
    void ShowCircleOverlay();
    void ShowWaiting();
    void Leave();
    void ReleaseMemory();

    Qel::Locations::Controls::Map* __pMap = nullptr;
    Qel::Locations::Services::IMapServiceProvider* __pMapProvider = nullptr;
    Qel::Locations::LocationProvider* __pLocationProvider = nullptr;
    Qel::Ads::Controls::Ad* __pAd = nullptr;
    Qel::Ui::Control* __pOwner;
    Qel::Locations::Controls::MapOverlayCircle* __pCircle = nullptr;
    Qel::Locations::Controls::MapOverlayMarker* __pMarker = nullptr;
    Qel::Locations::Controls::MapOverlayMarker* __pCentreMarker = nullptr;
    double __latitude;
    double __longitude;
    float __radius = 700.0f;
    float __zoom = 14.0f;
    float __maxZoom = 14.0f;
    bool __bViewMode;
    bool __bLocated = false;
    bool __bMapDrawn = false;
    bool __bClosing = false;
    bool __bSent = false;
    bool __bWaitingPending = true;
    int __nInvalid = 0;
    bool __bRetrying = false;
    bool __bMapAdded = false;
};
