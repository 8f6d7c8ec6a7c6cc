/*
 * Loads and draws one of four catalogue lists, chosen by m_kind. OnInitializing registers for
 * replies, gathers the pictures and the animation, then uses the list the data manager holds or
 * asks for it. Answers come back through OnRequestCompleted and OnRequestErrorOccurred, which ask
 * for pictures, step the date back or mark the panel failed. The panel keeps no copy of the
 * entries: drawing reads them from the data manager each time, so a redraw is enough to show new
 * data. Once failed, it shows entries again only after Retry.
 */
#include "Form/Featured/FeaturedFormPanel.h"

#include <algorithm>
#include <memory>

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using CatalogueFrame::NetPicture;
using CatalogueFrame::Picture;

namespace {

struct PanelLook {
    const char* className;
    const char16_t* titleKey;
    const char16_t* titleIcon;
    const char16_t* placeholder;
    Rectangle animation;
    int imageType;
};

// Indexed by FeaturedPanel::Kind, so the rows must stay in the order of that enum. Each animation
// rectangle overlaps the place where the drawing code puts the arrow, which is why the arrow is
// hidden while loading.
const PanelLook kLooks[] = {
    {"TopAlbumsPanel", u"STR_TOP_ALBUMS", u"RES_COMMON_IMAGE_ALBUM_ICON", u"RES_COMMON_IMAGE_LOADING_BIG",
     Rectangle(440, 0, 32, 32), 2},
    {"TopTracksPanel", u"STR_TOP_TRACKS", u"RES_COMMON_IMAGE_MUSIC_ICON", u"RES_COMMON_IMAGE_LOADING_X_SMALL",
     Rectangle(133, 76, 32, 32), 4},
    {"FeaturedAlbumPanel", u"STR_FEATURED_ALBUM", u"RES_COMMON_IMAGE_ALBUM_ICON", u"RES_COMMON_IMAGE_LOADING_X_SMALL",
     Rectangle(133, 76, 32, 32), 1},
    {"NewReleasesPanel", u"STR_NEW_RELEASES", u"RES_COMMON_IMAGE_NEW_ICON", u"RES_COMMON_IMAGE_LOADING_X_SMALL",
     Rectangle(133, 76, 32, 32), 1},
};

const Color kArtistColour(119, 147, 210, 255);
// The ground of the panels with two entries, as dark as the top albums' so
// that their white titles read.
const Color kPanelColour(0x20, 0x24, 0x2A, 255);

DataManager* Data() { return DataManager::ms_this; }

// Gives the day as eight digits, the form the chart requests take: 5 March 2012 becomes 20120305.
// The zero padding keeps month and day two digits wide.
String DateText(const Qel::Base::DateTime& d) {
    String text;
    text.Format(16, u"%4d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return text;
}

// Centres the text vertically in the box of w by h whose top left corner is x, y, so callers pass
// a box and not a baseline.
void Text(Canvas& canvas, int x, int y, const String& text, int size, const Color& colour, int w, int h,
          Qel::Graphics::TextHorizontalAlignment align = Qel::Graphics::TEXT_ALIGNMENT_LEFT,
          Qel::Graphics::TextWrap wrap = Qel::Graphics::TEXT_WRAP_NONE) {
    Util::DrawText(&canvas, x, y, text, size, colour, w, h, align, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, wrap, true);
}

}  // namespace

// m_bRegistered is still true here if OnTerminating did not run, for instance after OnInitializing
// gave up on a picture, and the listener must not outlive the panel. The frames belong to the
// panel; those never made are null, which delete accepts.
FeaturedPanel::~FeaturedPanel() {
    if (m_bRegistered && RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    for (auto*& f : m_pFrames) {
        delete f;
        f = nullptr;
    }
}

RequestType FeaturedPanel::ListType() const {
    switch (m_kind) {
    case TOP_ALBUMS: return REQUEST_TYPE_TOP_ALBUM;
    case TOP_TRACKS: return REQUEST_TYPE_TOP_TRACK;
    case FEATURED_ALBUMS: return REQUEST_TYPE_FEATURED_ALBUM;
    default: return REQUEST_TYPE_NEW_RELEASE;
    }
}

// Looks at the first entry only: one entry counts as a list, while an empty list is asked for
// again when the panel is created.
bool FeaturedPanel::HasList() const {
    DataManager* d = Data();
    if (!d) return false;
    switch (m_kind) {
    case TOP_ALBUMS: return d->GetTopAlbum(0) != nullptr;
    case TOP_TRACKS: return d->GetTopTrack(0) != nullptr;
    case FEATURED_ALBUMS: return d->GetFeaturedAlbum(0) != nullptr;
    default: return d->GetNewRelease(0) != nullptr;
    }
}

// Writes the three strings only when it returns true. The lists give IDs, and the record behind an
// ID can be missing, as with a featured album whose own request is still running; the drawing code
// then leaves the placeholder.
bool FeaturedPanel::Entry(int i, String& title, String& artist, String& picture) const {
    DataManager* d = Data();
    if (!d) return false;
    if (m_kind == TOP_TRACKS) {
        Track* t = d->GetTrack(d->GetTopTrackID(i));
        if (!t) return false;
        title = t->m_strTitle, artist = t->m_strArtistName, picture = t->m_strSmallBitmapID;
        return true;
    }
    // Tracks have returned above, so the last case can only be the new releases.
    String id = m_kind == TOP_ALBUMS        ? d->GetTopAlbumID(i)
                : m_kind == FEATURED_ALBUMS ? d->GetFeaturedAlbumID(i)
                                            : d->GetNewReleaseID(i);
    Album* a = d->GetAlbum(id);
    if (!a) return false;
    title = a->m_strTitle, artist = a->m_strArtistName;
    picture = m_kind == TOP_ALBUMS ? a->m_strMiddleBitmapID : a->m_strSmallBitmapID;
    return true;
}

result FeaturedPanel::OnInitializing() {
    const PanelLook& look = kLooks[m_kind];
    // Registered before anything is requested, so that no reply is missed. The featured panel also
    // listens for single albums, because its list can name albums whose records have to be fetched
    // one by one.
    if (RequestManager* r = RequestManager::ms_this) {
        for (RequestType t : {REQUEST_TYPE_IMAGE, ListType()}) r->AddRequestEventListener(t, *this);
        if (m_kind == FEATURED_ALBUMS) r->AddRequestEventListener(REQUEST_TYPE_ALBUM, *this);
        m_bRegistered = true;
    }
    m_pTitleIcon = Picture(look.titleIcon);
    m_pPlaceholder = Picture(look.placeholder);
    m_pLine = Picture(u"RES_COMMON_IMAGE_FEATURED_FORM_LINE");
    m_pArrow = Picture(u"RES_COMMON_IMAGE_ARROW_ICON");
    if (m_kind == TOP_ALBUMS) m_pTitleBackground = Picture(u"RES_COMMON_IMAGE_TOP_ALBUM_TITLE_BG");
    // A missing picture stops the set-up here, before the animation is built and before any
    // request goes out.
    if (!m_pTitleIcon || !m_pPlaceholder || !m_pLine || !m_pArrow || (m_kind == TOP_ALBUMS && !m_pTitleBackground))
        return E_FAILURE;

    Bitmap* frames[10];
    for (int i = 0; i < 10; ++i) {
        String key;
        key.Format(48, u"RES_COMMON_IMAGE_PROCESSING_%d", i);
        if (!(frames[i] = CatalogueFrame::Picture(key.GetPointer()))) return E_FAILURE;
    }
    Qel::Base::Collection::ArrayList list;
    list.Construct(10);
    // Eleven frames from ten pictures: frame 10 takes picture 10 % 10 = 0 with a 0 in place of
    // 125, so the sequence ends on the picture it began with and joins up when it is played again.
    for (int i = 0; i < 11; ++i) {
        m_pFrames[i] = new Qel::Ui::Controls::AnimationFrame();
        m_pFrames[i]->Construct(*frames[i % 10], i < 10 ? 125 : 0);
        list.Add(m_pFrames[i]);
    }
    m_pAnimation = new Qel::Ui::Controls::Animation();
    m_pAnimation->Construct(look.animation, list);
    // Empties the list without deleting the frames, which m_pFrames still points to and the
    // destructor deletes.
    list.RemoveAll(false);
    m_pAnimation->AddAnimationEventListener(*this);
    m_pAnimation->SetShowState(false);
    AddControl(*m_pAnimation);

    // IsChart is true for the new releases as well, since their request is also built from
    // m_chartDate. The date is set even when the list is already held.
    if (IsChart()) {
        Qel::System::SystemTime::GetCurrentTime(m_chartDate);
        m_nRetryCount = 0;
    }
    if (HasList()) {
        RequestPictures(false);
        // A held featured list may still lack album records. Each missing one of the two shown is
        // requested and counted, and the animation runs until the count is back at zero.
        if (m_kind == FEATURED_ALBUMS) {
            m_nPendingAlbums = 0;
            for (int i = 0; i < 2; ++i) {
                String id = Data()->GetFeaturedAlbumID(i);
                if (!id.IsEmpty() && !Data()->GetAlbum(id) && RequestManager::ms_this) {
                    RequestManager::ms_this->RequestAlbum(id, -1);
                    ++m_nPendingAlbums;
                }
            }
            if (m_nPendingAlbums > 0) PlayLoading();
        }
    } else {
        PlayLoading();
        RequestList();
    }
    return E_SUCCESS;
}

// Sends one request for the current m_chartDate and changes neither the date nor the retry count,
// so the error handler can call it again after moving the date.
void FeaturedPanel::RequestList() {
    RequestManager* r = RequestManager::ms_this;
    if (!r) return;
    switch (m_kind) {
    case TOP_ALBUMS: r->RequestTopAlbum(DateText(m_chartDate)); break;
    case TOP_TRACKS: r->RequestTopTrack(DateText(m_chartDate)); break;
    case FEATURED_ALBUMS: r->RequestFeaturedAlbum(); break;
    case NEW_RELEASES: {
        Qel::Base::DateTime from = m_chartDate;
        // The new releases cover a span that ends on m_chartDate: for 15 March it runs from 5 to
        // 15 March. A retry moves both ends, giving 4 to 14 March.
        from.AddDays(-10);
        r->RequestNewRelease(DateText(from), DateText(m_chartDate));
        break;
    }
    }
}

// Covers only the entries shown, three or two. Entries without a record are skipped, so this is
// called again when an album record arrives. Only the new releases look at fresh, which selects
// the large image address right after a list reply.
void FeaturedPanel::RequestPictures(bool fresh) {
    DataManager* d = Data();
    if (!d) return;
    for (int i = 0; i < Shown(); ++i) {
        if (m_kind == TOP_TRACKS) {
            if (Track* t = d->GetTrack(d->GetTopTrackID(i)))
                CatalogueFrame::RequestPicture(4, t->m_strID, t->m_strSmallImageUrl, t->m_strSmallBitmapID, -1, true);
            continue;
        }
        String id = m_kind == TOP_ALBUMS        ? d->GetTopAlbumID(i)
                    : m_kind == FEATURED_ALBUMS ? d->GetFeaturedAlbumID(i)
                                                : d->GetNewReleaseID(i);
        Album* a = d->GetAlbum(id);
        if (!a) continue;
        if (m_kind == TOP_ALBUMS)
            CatalogueFrame::RequestPicture(2, a->m_strID, a->m_strMiddleImageUrl, a->m_strMiddleBitmapID, -1, true);
        else
            CatalogueFrame::RequestPicture(1, a->m_strID,
                                           m_kind == NEW_RELEASES && fresh ? a->m_strLargeImageUrl : a->m_strSmallImageUrl,
                                           a->m_strSmallBitmapID, -1, true);
    }
}

// The flag is set first, so that the redraw StopLoading asks for already paints the failure text.
void FeaturedPanel::Fail() {
    m_bFailed = true;
    StopLoading();
}

// Starts again from today with a full set of retries; otherwise a chart that had used up its ten
// steps would fail at the first missing day.
void FeaturedPanel::Retry() {
    m_bFailed = false;
    if (IsChart()) {
        Qel::System::SystemTime::GetCurrentTime(m_chartDate);
        m_nRetryCount = 0;
    }
    PlayLoading();
    RequestList();
}

void FeaturedPanel::ClearError() const {
    if (!Data()) return;
    Data()->SetErrorCode(String());
    Data()->SetErrorMessage(String());
}

// ---- Loading ------------------------------------------------------------------------

void FeaturedPanel::PlayLoading() {
    m_bLoadingRequested = true;
    RequestRedraw();
}

void FeaturedPanel::RealPlayLoading() {
    if (!m_pAnimation) return;
    m_pAnimation->SetShowState(true);
    m_pAnimation->Play();
}

void FeaturedPanel::StopLoading() {
    m_bLoadingRequested = false;
    if (m_pAnimation) {
        // Hidden before it is stopped, because OnAnimationStopped plays an animation again while
        // it is still shown.
        m_pAnimation->SetShowState(false);
        m_pAnimation->Stop();
    }
    m_bArrowVisible = true;
    RequestRedraw();
}

// Makes the loop: the animation plays once through and is restarted here for as long as it is
// visible.
void FeaturedPanel::OnAnimationStopped(const Qel::Ui::Control& source) {
    if (&source == m_pAnimation && m_pAnimation->GetShowState()) m_pAnimation->Play();
}

// ---- Requests -------------------------------------------------------------------------

void FeaturedPanel::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kLooks[m_kind].className, type);
    DataManager* d = Data();
    if (!d) return;
    // The charts and the new releases are complete with one reply. The featured list goes on
    // below, since its albums may still have to be fetched.
    if (type == ListType() && m_kind != FEATURED_ALBUMS) {
        StopLoading();
        RequestPictures(true);
        RequestRedraw();
    } else if (m_kind == FEATURED_ALBUMS && type == REQUEST_TYPE_FEATURED_ALBUM) {
        // Counts afresh for each list reply. If the first album is held and the second is not, the
        // first gets its picture at once, the count becomes 1 and the animation runs on until the
        // second is answered.
        m_nPendingAlbums = 0;
        for (int i = 0; i < 2; ++i) {
            String id = d->GetFeaturedAlbumID(i);
            if (id.IsEmpty()) continue;
            if (d->GetAlbum(id)) {
                RequestPictures(false);
                RequestRedraw();
            } else if (RequestManager::ms_this) {
                RequestManager::ms_this->RequestAlbum(id, -1);
                ++m_nPendingAlbums;
            }
        }
        if (m_nPendingAlbums == 0) StopLoading();
    } else if (m_kind == FEATURED_ALBUMS && type == REQUEST_TYPE_ALBUM) {
        // Held at zero, so an album reply that arrives with none pending cannot make the count
        // negative and keep later tests for zero from matching.
        m_nPendingAlbums = std::max(0, m_nPendingAlbums - 1);
        RequestPictures(false);
        if (m_nPendingAlbums == 0) StopLoading();
        RequestRedraw();
    } else if (type == REQUEST_TYPE_IMAGE && data) {
        RequestRedraw();
    }
}

void FeaturedPanel::OnRequestErrorOccurred(RequestType type, RequestError, RequestData* data) {
    CatalogueFrame::LogError(kLooks[m_kind].className, type);
    DataManager* d = Data();
    if (!d) return;
    // Read before ClearError empties it; the tests below need the code.
    String code = d->GetErrorCode();
    if (IsChart() && type == ListType()) {
        ClearError();
        // Only 1003 leads to an earlier day; every other code ends the attempt at once.
        if (code != String(u"1003")) {
            Fail();
            return;
        }
        // The count is tested before the step, so eleven dates are tried in all: starting on 12
        // March, the last request is for 2 March.
        if (m_nRetryCount >= kRetryLimit) {
            Fail();
            if (m_kind == TOP_ALBUMS) FormText::ShowMessage(FormText::Text(u"STR_TIME_SET_MSG"));
            return;
        }
        // No chart for that day yet: the day before.
        ++m_nRetryCount;
        m_chartDate.AddDays(-1);
        RequestList();
        return;
    }
    // For the other panels a failed picture changes nothing: the placeholder stays where the cover
    // would be.
    if (m_kind != FEATURED_ALBUMS) return;
    if (type == REQUEST_TYPE_FEATURED_ALBUM) {
        m_nPendingAlbums = 0;
        Fail();
        ClearError();
        return;
    }
    if (type != REQUEST_TYPE_ALBUM) return;
    // Takes one album off the count and ends the loading with the last one. Each counted request
    // must be settled once, or handed on to a replacement.
    auto settle = [&] {
        m_nPendingAlbums = std::max(0, m_nPendingAlbums - 1);
        if (m_nPendingAlbums == 0) StopLoading();
    };
    if (code == String(u"2002")) {
        if (data) {
            // An album the store cannot serve leaves the featured list; the next one takes its place.
            d->RemoveFeaturedAlbum(data->key1);
            // With A, B and C listed and A refused, B and C remain; B was dealt with from the
            // start, so index 1, now C, is the newcomer. If C must be fetched, its request takes
            // over A's place in the count, which is why nothing is settled in that case.
            if (d->GetFeaturedAlbumCount() > 1) {
                String next = d->GetFeaturedAlbumID(1);
                if (d->GetAlbum(next)) {
                    RequestPictures(false);
                    settle();
                } else if (RequestManager::ms_this) {
                    RequestManager::ms_this->RequestAlbum(next, -1);
                }
            } else {
                settle();
            }
        }
    } else {
        settle();
    }
    RequestRedraw();
    ClearError();
}

// ---- Drawing ---------------------------------------------------------------------------

result FeaturedPanel::OnDraw() {
    if (m_bLoadingRequested) {
        m_bLoadingRequested = false;
        // Cleared before the drawing below, so this same pass already leaves the arrow out.
        m_bArrowVisible = false;
        RealPlayLoading();
    }
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    if (m_kind == TOP_ALBUMS) DrawTopAlbums(*canvas);
    else DrawTwoEntries(*canvas);
    return E_SUCCESS;
}

void FeaturedPanel::DrawFailure(Canvas& canvas, const Rectangle& area) const {
    Text(canvas, area.x, area.y, FormText::Text(u"STR_LOAD_FAILED_TAP"), 28, Color::COLOR_WHITE, area.width,
         area.height, Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_WRAP_WORD_WRAP);
}

void FeaturedPanel::DrawTopAlbums(Canvas& canvas) {
    if (m_pTitleBackground) canvas.DrawBitmap(Rectangle(0, 0, 480, 234), *m_pTitleBackground);
    if (m_bFailed) DrawFailure(canvas, Rectangle(25, 46, 430, 138));
    for (int i = 0; i < 3 && !m_bFailed; ++i) {
        // Three covers of 138 with gaps of 8 start at 25, 171 and 317 and end at 455, which leaves
        // 25 free on both sides of the 480 width. The failure text fills the same 430 by 138 area.
        const int x = 25 + 146 * i;
        if (m_pPlaceholder) canvas.DrawBitmap(Rectangle(x, 46, 138, 138), *m_pPlaceholder);
        String title, artist, picture;
        if (!Entry(i, title, artist, picture)) continue;
        // Painted over the placeholder, so a cover that has not come yet leaves the placeholder
        // visible.
        if (Bitmap* cover = NetPicture(picture)) canvas.DrawBitmap(Rectangle(x, 46, 138, 138), *cover);
        Text(canvas, x, 196, artist, 28, kArtistColour, 138, 32, Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    }
    if (m_pTitleIcon) canvas.DrawBitmap(Rectangle(8, 0, 32, 32), *m_pTitleIcon);
    Text(canvas, 50, 0, FormText::Text(u"STR_TOP_ALBUMS"), 24, Color::COLOR_WHITE, 266, 32);
    if (m_bArrowVisible && m_pArrow) canvas.DrawBitmap(Rectangle(452, 0, 20, 32), *m_pArrow);
    if (m_pLine) canvas.DrawBitmap(Rectangle(0, 233, 480, 1), *m_pLine);
}

void FeaturedPanel::DrawTwoEntries(Canvas& canvas) {
    canvas.FillRectangle(kPanelColour, Rectangle(0, 0, GetWidth(), GetHeight()));
    if (m_bFailed) DrawFailure(canvas, Rectangle(168, 8, 304, 168));
    for (int i = 0; i < 2 && !m_bFailed; ++i) {
        // The rows start at 8 and 96 and are 80 high, ending at 176. Title (46) and artist (34)
        // together fill the height of the cover.
        const int y = 8 + 88 * i;
        if (m_pPlaceholder) canvas.DrawBitmap(Rectangle(168, y, 80, 80), *m_pPlaceholder);
        String title, artist, picture;
        if (!Entry(i, title, artist, picture)) continue;
        if (Bitmap* cover = NetPicture(picture)) canvas.DrawBitmap(Rectangle(168, y, 80, 80), *cover);
        Text(canvas, 254, y, title, 40, Color::COLOR_WHITE, 218, 46);
        Text(canvas, 254, y + 46, artist, 30, kArtistColour, 218, 34);
    }
    String title = FormText::Text(kLooks[m_kind].titleKey);
    int lines = std::max(1, Util::GetTextLineCount(24, 119, title, Qel::Graphics::TEXT_WRAP_WORD_WRAP, 0, 800));
    // Keeps icon and title centred on y = 92, the middle of the arrow, however many lines the
    // title wraps to. One line gives top 64 and a block from 64 to 120; two lines give 52 and a
    // block from 52 to 132.
    int top = 76 - 12 * lines;
    if (m_pTitleIcon) canvas.DrawBitmap(Rectangle(8, top, 32, 32), *m_pTitleIcon);
    Text(canvas, 8, top + 32, title, 24, Color::COLOR_WHITE, 119, 24 * lines, Qel::Graphics::TEXT_ALIGNMENT_LEFT,
         Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    if (m_bArrowVisible && m_pArrow) canvas.DrawBitmap(Rectangle(132, 76, 20, 32), *m_pArrow);
    if (m_pLine) canvas.DrawBitmap(Rectangle(0, 183, 480, 1), *m_pLine);
}

result FeaturedPanel::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    // Tells the destructor that the listener is already removed.
    m_bRegistered = false;
    return E_SUCCESS;
}
