/*
 * Shows a map in a form, either centred on a given position or, when a position is to be picked,
 * on the one the location provider finds. Initialization connects the map service and creates the
 * map and a banner, but the map joins the form only once there is a position to show. Until the
 * first complete drawing the footer items stay disabled and a waiting popup may be up. Adding
 * sends the map's centre to the owner as text and leaves the form. Ownership of the map changes
 * when it is added to the form, and the cleanup at the end depends on that.
 */
#include "QMRChatGeoView.h"

#include "QMRSystemUtil.h"
#include "Qel/Ads/Controls/Ad.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Io/Registry.h"
#include "Qel/Locations/Controls/Map.h"
#include "Qel/Locations/Controls/MapOverlay.h"
#include "Qel/Locations/Location.h"
#include "Qel/Locations/LocationProvider.h"
#include "Qel/Locations/Services/IMapServiceProvider.h"
#include "Qel/Locations/Services/ProviderManager.h"
#include "Qel/Ui/Controls/Footer.h"

using Qel::Base::String;
using namespace Qel::Locations;
using namespace Qel::Locations::Controls;
using namespace Qel::Ui::Controls;

namespace {

// A value of the deployment's map settings, or the built-in default.
String Setting(const char* section, const char* key, const char* fallback) {
    // A file that cannot be opened, a missing key and an empty value all lead to the fallback.
    Qel::Io::Registry settings;
    String value;
    if (settings.Construct(String(QMRChatGeoView::SETTINGS_PATH), false) == E_SUCCESS &&
        settings.GetValue(String(section), String(key), value) == E_SUCCESS && !value.IsEmpty())
        return value;
    return String(fallback);
}

// An empty result from the string table counts as missing, so the footer item still gets a
// readable label.
String TextOr(const char* key, const char* fallback) {
    String text = QMRSystemUtil::GetStringTableStr(String(key));
    return text.IsEmpty() ? String(fallback) : text;
}

}  // namespace

// The owner arrives as void* and is cast straight to Control*. The caller must therefore pass a
// pointer that was a Control* when it was converted; the address of a derived object with several
// bases could differ.
QMRChatGeoView::QMRChatGeoView(void* owner, double latitude, double longitude, bool viewMode)
    : __pOwner(static_cast<Qel::Ui::Control*>(owner)), __latitude(latitude), __longitude(longitude),
      __bViewMode(viewMode) {}

QMRChatGeoView::~QMRChatGeoView() { ReleaseMemory(); }

void QMRChatGeoView::Push() { PushForm(this); }

// Builds one string of name=value pairs separated by semicolons. Each value is looked up on its
// own, so a settings file that holds only some of them is completed with the defaults.
String QMRChatGeoView::ProviderExtraInfo() {
    String info("ClientName=");
    info.Append(Setting("map", "ClientName", "Qel-Norwend-Lumora:"));
    info.Append(";ClientPassword=");
    info.Append(Setting("map", "ClientPassword", "Pa55w0rdQe"));
    info.Append(";HostUrl=");
    info.Append(Setting("map", "HostUrl", "http://maps.lumora.example/openls/openls"));
    info.Append(";DigitalGlobeKey=");
    info.Append(Setting("map", "DigitalGlobeKey", "Pa55w0rdQe"));
    return info;
}

String QMRChatGeoView::AdInventoryId() { return Setting("ads", "InventoryId", "0000000000_000"); }

// Gives both values six decimals: 37.5 and 127 become "37.500000,127.000000". The longest valid
// pair, "-90.000000,-180.000000", has 22 characters and fits well within the 50 allowed.
String QMRChatGeoView::LocationText(double latitude, double longitude) {
    String text;
    text.Format(50, u"%.6f,%.6f", latitude, longitude);
    return text;
}

bool QMRChatGeoView::Initialize() {
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) == E_SUCCESS;
}

void QMRChatGeoView::SetFooter() {
    Footer* footer = ResetFooter(false);
    if (footer == nullptr) return;
    AddFooterText(*footer, ACTION_ZOOM_IN, TextOr("IDS_GPS_ZOOM_IN", "Zoom in"));
    AddFooterText(*footer, ACTION_ZOOM_OUT, TextOr("IDS_GPS_ZOOM_OUT", "Zoom out"));
    if (!__bViewMode) AddFooterText(*footer, ACTION_ADD, QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_ADD")));
    // The items stay disabled until OnMapDrawCompleted, because zooming and adding need a map that
    // is on screen.
    for (int i = 0; i < footer->GetItemCount(); ++i) footer->SetItemEnabled(i, false);
    SetFooterBack(*footer);
    footer->AddActionEventListener(*this);
}

// Order matters here: the map is constructed with the provider, so the connection comes first, and
// a failure of either ends the initialization with an error.
result QMRChatGeoView::OnInitializing() {
    SetFooter();
    __pMapProvider = Services::ProviderManager::ConnectToServiceProviderN(
        String(PROVIDER_NAME), Services::LOCATION_SERVICE_TYPE_MAP, ProviderExtraInfo());
    // Must directly follow the connection, before another call can replace the last result. A null
    // provider with a success result is turned into E_FAILURE below, so the form never starts
    // without a map service.
    result r = GetLastResult();
    if (__pMapProvider == nullptr || r != E_SUCCESS) {
        delete __pMapProvider;
        __pMapProvider = nullptr;
        return r != E_SUCCESS ? r : E_FAILURE;
    }
    Qel::Graphics::Rectangle area = GetClientRect();
    __pMap = new Map();
    if ((r = __pMap->Construct(Qel::Graphics::Rectangle(0, BANNER_HEIGHT, area.width, area.height), *__pMapProvider)) !=
        E_SUCCESS) {
        delete __pMap;
        __pMap = nullptr;
        return r;
    }
    // Viewing already has its position. Picking starts the location search instead, and the centre
    // is set when OnLocationUpdated gets a valid position.
    if (__bViewMode) {
        __pMap->SetCenter(__latitude, __longitude, false);
    } else {
        __pMap->SetMyLocationEnabled(true);
        InitLocationProvider();
    }
    // Tries again until the banner is created or the attempts run out. If the last one fails too,
    // its result is returned and the form does not open.
    for (int attempt = 0; attempt < AD_ATTEMPTS; ++attempt)
        if ((r = CreateAdControl()) == E_SUCCESS) break;
    if (r != E_SUCCESS) return r;
    RefreshAd();
    // Takes effect right away only when viewing; when picking there is normally no position yet,
    // and the call from OnLocationUpdated shows the map.
    ShowMap();
    return E_SUCCESS;
}

// The banner belongs to this method until AddControl succeeds. Any earlier failure deletes it and
// leaves __pAd unset, so the next attempt starts afresh.
result QMRChatGeoView::CreateAdControl() {
    auto* ad = new Qel::Ads::Controls::Ad();
    result r = ad->Construct(Qel::Graphics::Rectangle(0, 0, 480, BANNER_HEIGHT), AdInventoryId(), this);
    if (r == E_SUCCESS) {
        Qel::Base::Collection::ArrayList keywords(Qel::Base::Collection::ElementOwnership::Owned);
        keywords.Construct(1);
        keywords.Add(new String("@NAVTEQ"));
        ad->SetKeywords(&keywords);
        r = AddControl(*ad);
    }
    if (r != E_SUCCESS) {
        delete ad;
        return r;
    }
    __pAd = ad;
    return E_SUCCESS;
}

void QMRChatGeoView::RefreshAd() {
    Qel::Base::RequestId id = 0;
    if (__pAd) __pAd->RequestAd(id);
}

void QMRChatGeoView::OnAdReceived(Qel::Base::RequestId, const Qel::Ads::Controls::Ad&, result r, const String&,
                                  const String&) {
    if (r != E_SUCCESS) RefreshAd();
}

// On failure the pointer goes back to null, which turns starting and stopping the updates into
// calls that do nothing.
result QMRChatGeoView::InitLocationProvider() {
    delete __pLocationProvider;
    __pLocationProvider = new LocationProvider();
    result r = __pLocationProvider->Construct(LOC_METHOD_HYBRID);
    if (r != E_SUCCESS) {
        delete __pLocationProvider;
        __pLocationProvider = nullptr;
        return r;
    }
    StartLocationUpdate();
    return E_SUCCESS;
}

void QMRChatGeoView::StartLocationUpdate() {
    if (__pLocationProvider) __pLocationProvider->RequestLocationUpdates(*this, UPDATE_SECONDS, true);
}

void QMRChatGeoView::StopLocationUpdate() {
    if (__pLocationProvider) __pLocationProvider->CancelLocationUpdates();
}

void QMRChatGeoView::ShowWaiting() {
    OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_GPS_GETTING_POSITION")), KIND_PROCESSING, *this);
}

// The first update raises the waiting popup. One valid position is enough: it stops the updates,
// centres the map and shows it, and the popup closes once the map is drawn. Invalid updates are
// counted until the limit is passed, and then the user is asked whether to retry.
void QMRChatGeoView::OnLocationUpdated(Location& location) {
    if (__bWaitingPending) {
        ShowWaiting();
        __bWaitingPending = false;
    }
    const QualifiedCoordinates* fix = location.IsValid() ? location.GetQualifiedCoordinates() : nullptr;
    if (fix) {
        __latitude = fix->GetLatitude();
        __longitude = fix->GetLongitude();
        __nInvalid = 0;
        __bRetrying = false;
        __bLocated = true;
        StopLocationUpdate();
        if (__pMap) __pMap->SetCenter(__latitude, __longitude, false);
        ShowMap();
        return;
    }
    // The count is raised before it is compared, so a limit of 5 lets five invalid updates pass
    // and gives up on the sixth. A retry has its own limit.
    if (++__nInvalid <= (__bRetrying ? RETRY_TRIES : FIRST_SEARCH_TRIES)) return;
    __nInvalid = 0;
    __bRetrying = false;
    StopLocationUpdate();
    OnHide();
    OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_GPS_LOCATION_FAILED")), KIND_RETRY_CANCEL, *this);
}

// Does nothing before a position is known, and may be called again later: the zoom is applied
// again, but the map is added to the form only once.
void QMRChatGeoView::ShowMap() {
    if (__pMap == nullptr || !(__bLocated || __bViewMode)) return;
    if (!__pMap->IsZoomingEnabled()) __pMap->SetZoomingEnabled(true);
    __maxZoom = __pMap->GetMaxZoomLevel();
    // The starting zoom may exceed what this map offers, so it is lowered to the maximum before
    // use.
    if (__zoom >= __maxZoom) __zoom = __maxZoom;
    __pMap->SetZoomLevel(__zoom, false);
    if (!__bMapAdded) {
        // If adding fails, __bMapAdded stays false and the map still belongs to this class, which
        // then deletes it itself.
        if (AddControl(*__pMap) != E_SUCCESS) return;
        __bMapAdded = true;
        __pMap->AddMapEventListener(*this);
    }
    Draw();
    Show();
}

// When viewing, the circle and marker are created once and stay at the given position. When
// picking, a single marker is created at the map's centre and moved there on later calls, so it
// marks the point that adding will send.
void QMRChatGeoView::ShowCircleOverlay() {
    if (__pMap == nullptr) return;
    if (__bViewMode) {
        if (__pCircle == nullptr) {
            Coordinates point;
            point.Set(__latitude, __longitude);
            __pCircle = new MapOverlayCircle();
            __pCircle->Construct(point, __radius, 1, Qel::Graphics::Color::COLOR_RED, 1);
            __pMap->AddMapOverlay(*__pCircle);
            __pMarker = new MapOverlayMarker();
            __pMarker->Construct(point, nullptr, 1.0f, 1.0f, 1, false);
            __pMap->AddMapOverlay(*__pMarker);
        }
    } else if (__pCentreMarker == nullptr) {
        __pCentreMarker = new MapOverlayMarker();
        __pCentreMarker->Construct(__pMap->GetCenter(), nullptr, 1.0f, 1.0f, 2, false);
        __pMap->AddMapOverlay(*__pCentreMarker);
    } else {
        __pCentreMarker->SetPosition(__pMap->GetCenter());
    }
    __pMap->Redraw();
}

result QMRChatGeoView::OnDraw() {
    if (__pMap == nullptr) return E_SUCCESS;
    if (__bViewMode && __bWaitingPending) {
        // Viewing gets no location updates, so the popup is raised by the first drawing. The flag
        // is cleared beforehand so that a further drawing does not raise it again.
        __bWaitingPending = false;
        ShowWaiting();
    }
    ShowCircleOverlay();
    return E_SUCCESS;
}

void QMRChatGeoView::OnMapMovingEnded(const Map&) {
    // Drawing again runs OnDraw, which puts the centre marker back in the middle after the map was
    // moved.
    Draw();
    Show();
}

void QMRChatGeoView::OnMapDrawCompleted(const Map&) {
    // Only the first complete drawing counts; later ones must not close a popup or touch the
    // footer.
    if (__bMapDrawn) return;
    OnHide();
    if (Footer* footer = GetFooter())
        for (int i = 0; i < footer->GetItemCount(); ++i) footer->SetItemEnabled(i, true);
    RedrawFrame();
    __bMapDrawn = true;
}

// Calls the base version by name. An unqualified call would reach the override below, which calls
// Leave again and would never end.
void QMRChatGeoView::Leave() { BaseForm::OnFormBackRequested(*this); }

void QMRChatGeoView::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_ZOOM_IN:
    case ACTION_ZOOM_OUT: {
        if (__pMap == nullptr) return;
        // The level is read from the map because it can change without these buttons, as zooming
        // on the map itself is enabled.
        __zoom = __pMap->GetZoomLevel();
        bool in = actionId == ACTION_ZOOM_IN;
        if (in ? __zoom >= __maxZoom : __zoom <= 1.0f) {
            __zoom = in ? __maxZoom : 1.0f;
            return;
        }
        // Steps are half a level, held between 1.0 and the maximum: with a maximum of 17, zooming
        // in from 16.8 gives 17.0 and not 17.3.
        __zoom = in ? std::min(__zoom + 0.5f, __maxZoom) : std::max(__zoom - 0.5f, 1.0f);
        if (__pMap->SetZoomLevel(__zoom, true) == E_SUCCESS) __pMap->Redraw();
        break;
    }
    case ACTION_ADD: {
        StopLocationUpdate();
        if (__bSent || __pMap == nullptr) return;
        Coordinates centre = __pMap->GetCenter();
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(10);
        list->Add(new String(LocationText(centre.GetLatitude(), centre.GetLongitude())));
        // Set before sending, so a second press cannot send the position twice. If the event is
        // refused, the list and its text are freed here, and the form is left all the same.
        __bSent = true;
        if (__pOwner == nullptr || __pOwner->SendUserEvent(EVENT_LOCATION, list) != E_SUCCESS) {
            list->RemoveAll(true);
            delete list;
        }
        Leave();
        break;
    }
    case ACTION_RETRY:
        // A second press during a running retry is ignored. OnLocationUpdated clears the flag when
        // a position is found or the retry gives up.
        if (__bRetrying) return;
        OnHide();
        ShowWaiting();
        __nInvalid = 0;
        __bRetrying = true;
        StartLocationUpdate();
        break;
    case ACTION_NO:   // the Cancel of the failure question
        if (__bClosing) return;
        OnHide();
        StopLocationUpdate();
        __bClosing = true;
        Leave();
        break;
    case ACTION_CANCEL:
    case ACTION_LEAVE:
        OnHide();
        StopLocationUpdate();
        if (__bClosing) return;
        __bClosing = true;
        Leave();
        break;
    default: break;
    }
}

void QMRChatGeoView::OnFormBackRequested(Form&) {
    OnHide();
    StopLocationUpdate();
    Leave();
}

// An added map is released through RemoveControl and its pointer cleared, so the delete further
// down meets only a map that never joined the form. Updates are stopped before their provider is
// deleted.
result QMRChatGeoView::OnTerminating() {
    if (__pMap && __bMapAdded) {
        RemoveControl(*__pMap);
        __pMap = nullptr;
    }
    if (__pAd) {
        RemoveControl(*__pAd);
        __pAd = nullptr;
    }
    delete __pMap;   // never shown (no position was found)
    __pMap = nullptr;
    StopLocationUpdate();
    delete __pLocationProvider;
    __pLocationProvider = nullptr;
    OnHide();
    return E_SUCCESS;
}

// The map goes before the provider it was constructed with, and before the overlays added to it.
// Pointers are cleared, so what OnTerminating has already released is not deleted again.
void QMRChatGeoView::ReleaseMemory() {
    delete __pMap;
    __pMap = nullptr;
    delete __pMapProvider;
    __pMapProvider = nullptr;
    delete __pCircle;
    delete __pMarker;
    delete __pCentreMarker;
    __pCircle = nullptr;
    __pMarker = __pCentreMarker = nullptr;
    delete __pLocationProvider;
    __pLocationProvider = nullptr;
}
