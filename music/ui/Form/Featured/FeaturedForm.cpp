/*
 * Shows the catalogue's start screen: a search bar over a scrolling column of four panels, which
 * appears only once the store basket is ready. OnInitializing builds the fixed parts and ends in
 * CheckBasketLoading, which either adds the panels or shows the loading popup and has AskBasket
 * send the request. The answer arrives in OnRequestCompleted, which closes the popup and calls
 * AddSubPanel. After that OnTouchReleased turns the place of a tap within a panel into a list, an
 * album or a retry.
 */
#include "Form/Featured/FeaturedForm.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr const char* kClass = "FeaturedForm";

// Both ends count as inside, so two areas that end at 91 and start at 93 leave only 92 between
// them.
bool Within(const Qel::Graphics::Point& p, int x0, int x1, int y0, int y1) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

}  // namespace

bool FeaturedForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

// The basket check comes last: it may send requests or add the panels at once, so the listeners,
// header and search bar must be in place before it.
result FeaturedForm::OnInitializing() {
    BaseTabForm::OnInitializing();
    SetTabSelected(0);
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_CREATE_BASKET, REQUEST_TYPE_BASKET_INFO})
            r->AddRequestEventListener(t, *this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    // The bar under the panels is left out: its picture is not packaged.
    for (const char16_t* key : {u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", u"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS",
                                u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL", u"RES_COMMON_IMAGE_GO_TO_BASKET_PRESS"})
        if (!CatalogueFrame::Picture(key)) return E_FAILURE;
    // kPlayerAction is given here and again in OnPlayerStateChanged; the two must agree for the
    // header's player button to be followed.
    if ((m_pHeader = GetHeader()))
        CatalogueFrame::SetUpHeader(*m_pHeader, *this, Text(u"STR_FEATURED_ABB"), kBasketAction, true, kPlayerAction);

    m_pSearchBar = new SearchBar();
    if (m_pSearchBar->Construct(Rectangle(0, 0, 480, 72), true, Qel::Ui::KEYPAD_ACTION_SEARCH) != E_SUCCESS) return E_FAILURE;
    m_pSearchBar->SetGuideText(Text(u"STR_SEARCH_CATALOGUE"));
    AddControl(*m_pSearchBar);
    // A panel over the bar takes its taps; the bar stays visible through it.
    m_pSearchOverlay = new Panel();
    if (m_pSearchOverlay->Construct(Rectangle(0, 0, 480, 72)) != E_SUCCESS) return E_FAILURE;
    m_pSearchOverlay->SetName(String(u"IDC_SEARCH_ENTRY"));
    // This brings taps on the search area to OnTouchReleased, which knows them by comparing the
    // source with m_pSearchOverlay.
    m_pSearchOverlay->AddTouchEventListener(*this);
    AddControl(*m_pSearchOverlay);
    CheckBasketLoading();
    return E_SUCCESS;
}

// The basket must have both an ID and its contents read before the panels are shown; an ID alone
// still goes through the popup and AskBasket.
void FeaturedForm::CheckBasketLoading() {
    DataManager* d = DataManager::ms_this;
    if (!d || !RequestManager::ms_this) return;
    if (d->GetBasketReady() && !d->GetBasketID().IsEmpty()) {
        AddSubPanel();
        return;
    }
    // Nothing drawn with the loading notice needs the basket: it is asked
    // for once the screen is up, so that the first drawing waits for no request.
    CatalogueFrame::ShowLoading(*this, *this);
    // If the event cannot be posted the request is sent directly; otherwise the popup would wait
    // for an answer to a question never asked.
    if (SendUserEvent(kAskBasketEvent, nullptr) != E_SUCCESS) AskBasket();
}

// The state is read again because the event is handled some time after the check. Without an ID a
// basket is created; with an ID but no contents its information is read.
void FeaturedForm::AskBasket() {
    DataManager* d = DataManager::ms_this;
    RequestManager* r = RequestManager::ms_this;
    if (!d || !r) return;
    if (d->GetBasketID().IsEmpty()) r->RequestCreateBasket();
    else if (!d->GetBasketReady()) r->RequestBasketInfo(d->GetBasketID());
}

void FeaturedForm::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    if (requestId == kAskBasketEvent) AskBasket();
    BaseTabForm::OnUserEventReceivedN(requestId, args);
}

// More than one basket answer can lead here, so an existing scroll panel ends the call and the
// panels are made once. If construction fails the pointer goes back to null, which leaves a later
// call free to try again.
void FeaturedForm::AddSubPanel() {
    if (m_pScrollPanel) return;
    m_pScrollPanel = new ScrollPanel();
    if (m_pScrollPanel->Construct(Rectangle(0, 72, 480, PanelHeight())) != E_SUCCESS) {
        delete m_pScrollPanel;
        m_pScrollPanel = nullptr;
        return;
    }
    m_pScrollPanel->SetName(String(u"IDC_FEATURED_PANELS"));
    // Sets the member through a reference, so GetPanel and OnTouchReleased find the panel under
    // its own class type. The touch listener is added here for all four, and the tap handler tells
    // them apart by address.
    auto place = [&](auto*& panel, auto* made, const char16_t* name, int y, int h) {
        panel = made;
        panel->Construct(Rectangle(0, y, 480, h));
        panel->SetName(String(name));
        panel->AddTouchEventListener(*this);
    };
    // Each y is the sum of the heights above it: 234, then 234 + 184 = 418, then 602. The column
    // ends at 786, taller than the 510 pixels the scroll panel has at most, so it scrolls.
    place(m_pTopAlbumsPanel, new TopAlbumsPanel(), u"IDC_TOP_ALBUMS_PANEL", 0, 234);
    place(m_pTopTracksPanel, new TopTracksPanel(), u"IDC_TOP_TRACKS_PANEL", 234, 184);
    place(m_pFeaturedAlbumPanel, new FeaturedAlbumPanel(), u"IDC_FEATURED_ALBUM_PANEL", 418, 184);
    place(m_pNewReleasesPanel, new NewReleasesPanel(), u"IDC_NEW_RELEASES_PANEL", 602, 184);
    // The order of adding does not set the order on screen; the rectangles do. The list's type is
    // spelled out because the four pointers have different classes.
    for (Panel* p : std::initializer_list<Panel*>{m_pTopAlbumsPanel, m_pNewReleasesPanel, m_pTopTracksPanel,
                                                  m_pFeaturedAlbumPanel})
        m_pScrollPanel->AddControl(*p);
    AddControl(*m_pScrollPanel);
}

// Takes the 72-pixel search bar and the notice band off the client height, within 0 and 510. A
// client height of 600 with a band of 40 gives 488; 700 without a band gives 628, cut to 510.
int FeaturedForm::PanelHeight() const {
    // No taller than this host's client area.
    return std::max(0, std::min(510, GetClientAreaBounds().height - 72 - GetNoticeBand()));
}

// Before the basket is ready there is no panel to resize, and AddSubPanel asks PanelHeight itself,
// so a band shown earlier is still counted.
void FeaturedForm::OnNoticeBandChanged() {
    if (m_pScrollPanel) m_pScrollPanel->SetSize(480, PanelHeight());
}

// Null for each kind until AddSubPanel has run, so callers must check the result.
FeaturedPanel* FeaturedForm::GetPanel(FeaturedPanel::Kind kind) const {
    switch (kind) {
    case FeaturedPanel::TOP_ALBUMS: return m_pTopAlbumsPanel;
    case FeaturedPanel::TOP_TRACKS: return m_pTopTracksPanel;
    case FeaturedPanel::FEATURED_ALBUMS: return m_pFeaturedAlbumPanel;
    default: return m_pNewReleasesPanel;
    }
}

// Both managers hold a reference to this form, so it is taken out of them before the base class
// shuts down.
result FeaturedForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseTabForm::OnTerminating();
}

result FeaturedForm::OnDraw() { return E_SUCCESS; }

// Whatever is not handled here goes to the base class, including the player and basket actions
// when there is no form manager.
void FeaturedForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (actionId == kPlayerAction && forms) forms->SetCurrentForm(FORM_PLAYER, true, false);
    else if (actionId == kBasketAction && forms) forms->SetCurrentForm(FORM_BASKET, true, false);
    else BaseTabForm::OnActionPerformed(source, actionId);
}

void FeaturedForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kClass, type);
    if (type != REQUEST_TYPE_CREATE_BASKET && type != REQUEST_TYPE_BASKET_INFO) return;
    // An answer that IsBasketReadAgain picks out is not the one this screen waits for, so the
    // popup and panels are left as they are. The error handler makes the same test.
    if (CatalogueFrame::IsBasketReadAgain(type, data)) return;
    SimplePopup::ClosePopup();
    AddSubPanel();
    RequestRedraw();
}

void FeaturedForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    DataManager* d = DataManager::ms_this;
    if ((type == REQUEST_TYPE_CREATE_BASKET || type == REQUEST_TYPE_BASKET_INFO) && d &&
        !CatalogueFrame::IsBasketReadAgain(type, data)) {
        // When RenewRejectedBasket returns true the error stops here: no message is shown and the
        // base class is not told.
        if (CatalogueFrame::RenewRejectedBasket(*this, type)) return;
        SimplePopup::ClosePopup();
        // The text is put together before the base class handles the error and shown after it, so
        // it does not depend on what that handling leaves behind.
        String message = CatalogueFrame::BasketErrorMessage(type, error);
        BaseTabForm::OnRequestErrorOccurred(type, error, data);
        CatalogueFrame::EndWithMessage(message);
        return;
    }
    BaseTabForm::OnRequestErrorOccurred(type, error, data);
}

void FeaturedForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}

void FeaturedForm::OpenAlbum(const String& albumId) {
    // A place whose list has not come yet holds no album: nothing to open
    // (the album page would ask the catalogue for no release and fail).
    if (albumId.IsEmpty() || !DataManager::ms_this || !FormManager::ms_this) return;
    // SetCurrentForm is given no album, so the ID has to be in the data manager before the switch.
    DataManager::ms_this->SetCurrentAlbumID(albumId);
    FormManager::ms_this->SetCurrentForm(FORM_ALBUM_DETAIL, true, false);
}

// Positions count from the corner of the touched panel, which is why the same ranges serve panels
// at different heights. The order of the tests matters: the search area first, then panels that
// failed, then the places within a panel that has its list.
void FeaturedForm::OnTouchReleased(const Qel::Ui::Control& source, const Point& p, const TouchInfo&) {
    FormManager* forms = FormManager::ms_this;
    DataManager* d = DataManager::ms_this;
    if (!forms || !d) return;
    auto open = [&](FormType type) {
        PlayTouchSound();
        forms->SetCurrentForm(type, true, false);
    };
    if (&source == m_pSearchOverlay) {
        // A release above or below the bar's 72 pixels opens nothing.
        if (p.y >= 0 && p.y <= 72) forms->SetCurrentForm(FORM_SEARCH, true, false);
        return;
    }
    // A panel whose list could not be had asks for it again.
    for (FeaturedPanel::Kind kind : {FeaturedPanel::TOP_ALBUMS, FeaturedPanel::TOP_TRACKS, FeaturedPanel::FEATURED_ALBUMS,
                                     FeaturedPanel::NEW_RELEASES})
        if (FeaturedPanel* panel = GetPanel(kind); panel && &source == panel && panel->HasFailed()) {
            // Tested before any position, so a tap anywhere on a failed panel retries and does not
            // open a list or an album.
            PlayTouchSound();
            panel->Retry();
            return;
        }
    if (&source == m_pTopAlbumsPanel) {
        if (Within(p, 1, 479, 1, 31)) return open(5);
        // Below the title strip lie three covers side by side. A tap at x 200, y 100 falls in 177
        // to 313 and opens the second chart album; x 170 lies between two covers and does nothing.
        if (p.y < 47 || p.y > 227) return;
        const int ranges[3][2] = {{26, 162}, {177, 313}, {323, 454}};
        for (int i = 0; i < 3; ++i)
            if (p.x >= ranges[i][0] && p.x <= ranges[i][1]) {
                PlayTouchSound();
                return OpenAlbum(d->GetTopAlbumID(i));
            }
        return;
    }
    // The two-entry panels: the title block opens the list, a row its album.
    struct Target { const Qel::Ui::Control* panel; FormType list; };
    // The numbers are the forms of the full lists, and they also tell the code below which list a
    // row belongs to. A panel not yet made is null here and matches no source.
    const Target targets[] = {{m_pTopTracksPanel, 8}, {m_pNewReleasesPanel, 11}, {m_pFeaturedAlbumPanel, 14}};
    for (const Target& t : targets) {
        if (&source != t.panel) continue;
        if (Within(p, 1, 167, 1, 183)) return open(t.list);
        // The rows lie to the right of the title block: a tap at x 200, y 120 gives row 1, while y
        // 92 falls between the rows and gives -1.
        int row = Within(p, 169, 479, 1, 91) ? 0 : Within(p, 169, 479, 93, 183) ? 1 : -1;
        if (row < 0) return;
        PlayTouchSound();
        if (t.list == 8) {
            // A track has no page of its own here: its row opens the album it belongs to, with the
            // track made current first.
            Track* track = d->GetTrack(d->GetTopTrackID(row));
            if (!track) return;   // not there (yet): nothing to open
            d->SetCurrentTrackID(track->m_strID);
            return OpenAlbum(track->m_strReleaseID);
        }
        return OpenAlbum(t.list == 11 ? d->GetNewReleaseID(row) : d->GetFeaturedAlbumID(row));
    }
}
