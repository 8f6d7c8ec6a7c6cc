/*
 * Draws the cover, progress bar and button of a purchased row from whatever DataManager and
 * FileDownloader hold at that moment; the elements themselves keep just an album id or a track
 * pointer. The album elements and the list form share the helpers in PurchasedDownloads, so a
 * row's icon, its bar and the effect of a tap rest on the same tests. A missing manager, record or
 * track means there is nothing to draw and OnDraw still returns true; false is kept for a bar
 * whose pictures could not be loaded.
 */
#include "Form/MyPage/PurchasedElements.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/MyMusic/TrackRenderers.h"
#include "Qel/Graphics/Canvas.h"
#include "catalogue/CatalogueRecords.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "download/FileDownloader.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using CatalogueFrame::Picture;

namespace {

// The bar spans x 114 to 398, the same columns as the title and second line in
// PurchasedListForm::CreateItem, and ends where the icon element begins. Change these together.
constexpr int kBarX = 114, kBarWidth = 284;
const Rectangle kCoverRect(8, 2, 96, 96);
const Qel::Graphics::Point kIconAt(10, 20);

// Both states leave nothing to fetch, so IconKey gives such a track no button.
bool Done(int status) {
    return status == PurchasedTrackInfo::DOWNLOADED || status == PurchasedTrackInfo::NO_DOWNLOADS_LEFT;
}

// The icon's background and the icon itself, both at (10, 20).
void DrawIcon(Canvas& canvas, const char16_t* key) {
    // Drawn first so that the icon lies on top. Either picture may be missing without stopping the
    // other.
    if (Bitmap* bg = Picture(u"RES_CATEGORIES_IMAGE_ALBUM_WISHLIST_BG"))
        canvas.DrawBitmap(kIconAt, *bg);
    if (Bitmap* icon = Picture(key))
        canvas.DrawBitmap(kIconAt, *icon);
}

}  // namespace

namespace PurchasedDownloads {

// The outputs are zeroed before the downloader is asked, so callers may pass uninitialised
// variables. Callers take a true result to mean that the album is downloading.
bool AlbumProgress(const String& albumId, int& done, int& total, int& percent) {
    done = total = percent = 0;
    return FileDownloader::ms_this && FileDownloader::ms_this->GetAlbumDownProgress(albumId, done, total, percent);
}

// An album that is not held counts as incomplete.
bool IsAlbumComplete(const String& albumId) {
    DataManager* d = DataManager::ms_this;
    PurchasedAlbumInfo* album = d ? d->GetPurchasedAlbumInfoByAlbumId(albumId) : nullptr;
    return album && album->m_nFinishedCount == album->m_nTrackCount;
}

// May still return null when the loading picture is missing too, so callers test the result.
Bitmap* Cover(const String& albumId) {
    DataManager* d = DataManager::ms_this;
    Album* album = d ? d->GetAlbum(albumId) : nullptr;
    Bitmap* cover = album ? CatalogueFrame::NetPicture(album->m_strSmallBitmapID) : nullptr;
    return cover ? cover : Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
}

bool DrawBar(Canvas& canvas, const Rectangle& rect, int percent) {
    static const char16_t* const kKeys[6] = {
        u"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ", u"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT",
        u"RES_PLAYER_PLAY_PANEL_BAR_LEFT",    u"RES_PLAYER_PLAY_PANEL_BAR_HORZ",    u"RES_PLAYER_PLAY_PANEL_BAR_RIGHT"};
    Bitmap* p[6];
    // All six pictures are fetched before anything is drawn, so a missing one leaves no half-drawn
    // bar, even at 0 percent where the last three go unused.
    for (int i = 0; i < 6; ++i)
        if (!(p[i] = Picture(kKeys[i]))) return false;
    // In a row 100 high with a left piece 10 high, the bar's top is at 100 - 7 - 10 = 83.
    int y = rect.height - 7 - p[0]->GetHeight();
    // The key order matters: a piece number is added to first, 0 for the background trio and 3 for
    // the fill trio.
    auto draw = [&](const std::vector<BarPiece>& pieces, int first) {
        for (const BarPiece& piece : pieces) canvas.DrawBitmap(piece.rect, *p[first + piece.piece]);
    };
    draw(TrackRenderer::FullBar(kBarWidth, y, p[0]->GetWidth(), p[1]->GetHeight(), p[2]->GetWidth(),
                                p[0]->GetHeight(), p[2]->GetHeight(), kBarX),
         0);
    if (percent > 0) {
        // Rounded down: 33 percent of 284 is 93.72, which gives a fill of 93 pixels.
        int fill = static_cast<int>(static_cast<float>(kBarWidth) * percent / 100.0f);
        draw(TrackRenderer::PartialBar(kBarWidth, fill, y, p[3]->GetWidth(), p[4]->GetHeight(), p[5]->GetWidth(),
                                       p[3]->GetHeight(), p[5]->GetHeight(), kBarX),
             3);
    }
    return true;
}

int TrackPercent(const String& trackId) {
    int received = 0, total = 0;
    if (!FileDownloader::ms_this || !FileDownloader::ms_this->GetTrackDownProgress(trackId, received, total) ||
        total <= 0)
        return 0;
    // Worked out in float because received * 100 would overflow a 32-bit int beyond about 21
    // million bytes. 3 of 8 bytes gives 37.
    return static_cast<int>(static_cast<float>(received) * 100.0f / static_cast<float>(total));
}

void ShowDownloadError(Form& form, IPopupEventListener& listener) {
    String text = FormText::Text(u"STR_DOWNLOAD_ERROR");
    text.Append(u", ");
    text.Append(FormText::Text(u"STR_TRY_AGAIN"));
    SimplePopup::CreateAndShow(&form, &listener, 0, String(), text, E_POPUP_TYPE_CLOSE);
}

}  // namespace PurchasedDownloads

bool AlbumDetailsCustomElement::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus) {
    Bitmap* cover = PurchasedDownloads::Cover(m_strAlbumId);
    DataManager* d = DataManager::ms_this;
    // The album may have been dropped while its row is still on screen; that is no drawing error.
    if (!d || !d->GetPurchasedAlbumInfoByAlbumId(m_strAlbumId)) return true;
    int done, total, percent;
    if (PurchasedDownloads::AlbumProgress(m_strAlbumId, done, total, percent) &&
        !PurchasedDownloads::DrawBar(canvas, rect, percent))
        return false;
    if (cover) canvas.DrawBitmap(kCoverRect, *cover);
    return true;
}

bool DownloadIconCustomElement::OnDraw(Canvas& canvas, const Rectangle&, ListItemDrawingStatus status) {
    DataManager* d = DataManager::ms_this;
    if (!d || !d->GetPurchasedAlbumInfoByAlbumId(m_strAlbumId)) return true;
    bool pressed = status == LIST_ITEM_DRAWING_STATUS_PRESSED;
    int done, total, percent;
    // Progress is asked first, so a running album shows the stop button; otherwise the download
    // button appears unless the album is complete.
    if (PurchasedDownloads::AlbumProgress(m_strAlbumId, done, total, percent))
        DrawIcon(canvas, pressed ? u"RES_MYPAGE_DOWNLOAD_STOP_PRESS" : u"RES_MYPAGE_DOWNLOAD_STOP_NORMAL");
    else if (!PurchasedDownloads::IsAlbumComplete(m_strAlbumId))
        DrawIcon(canvas, pressed ? u"RES_COMMON_IMAGE_ICON_DOWNLOAD_PRESS" : u"RES_COMMON_IMAGE_ICON_DOWNLOAD");
    return true;
}

bool TrackDetailsCustomElement::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus) {
    if (!m_pTrack) return true;
    FileDownloader* downloader = FileDownloader::ms_this;
    // A track that is queued but still waiting or connecting gets no bar, only its icon.
    if (m_pTrack->m_nStatus == PurchasedTrackInfo::QUEUED && downloader &&
        downloader->IsInProgress(m_pTrack->m_strTrackID) &&
        !PurchasedDownloads::DrawBar(canvas, rect, PurchasedDownloads::TrackPercent(m_pTrack->m_strTrackID)))
        return false;
    if (Bitmap* cover = PurchasedDownloads::Cover(m_pTrack->m_strAlbumID)) canvas.DrawBitmap(kCoverRect, *cover);
    return true;
}

// Goes from the settled states to the live ones: finished gives no icon, not queued gives
// download, queued and running gives stop, queued and still waiting gives cancel. The downloader
// is asked only about queued tracks.
const char16_t* DownloadTrackIconCustomElement::IconKey(const PurchasedTrackInfo& track, bool pressed) {
    if (Done(track.m_nStatus)) return u"";
    if (track.m_nStatus != PurchasedTrackInfo::QUEUED)
        return pressed ? u"RES_COMMON_IMAGE_ICON_DOWNLOAD_PRESS" : u"RES_COMMON_IMAGE_ICON_DOWNLOAD";
    FileDownloader* downloader = FileDownloader::ms_this;
    // Connecting counts as running here, so the stop button can appear before the bar does.
    bool running = downloader && (downloader->IsConnecting(track.m_strTrackID) ||
                                  downloader->IsInProgress(track.m_strTrackID));
    if (running) return pressed ? u"RES_MYPAGE_DOWNLOAD_STOP_PRESS" : u"RES_MYPAGE_DOWNLOAD_STOP_NORMAL";
    return pressed ? u"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL_PRESS" : u"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL";
}

bool DownloadTrackIconCustomElement::OnDraw(Canvas& canvas, const Rectangle&, ListItemDrawingStatus status) {
    if (!m_pTrack) return true;
    const char16_t* key = IconKey(*m_pTrack, status == LIST_ITEM_DRAWING_STATUS_PRESSED);
    if (!*key) return true;
    DrawIcon(canvas, key);
    // A partly downloaded track is not queued, so the mark lies over the download icon, 20 pixels
    // right of and below its corner.
    if (m_pTrack->m_nStatus == PurchasedTrackInfo::PARTLY_DOWNLOADED)
        if (Bitmap* mark = Picture(u"RES_COMMON_IMAGE_ICON_DOWNLOAD_ERROR"))
            canvas.DrawBitmap(Qel::Graphics::Point(30, 40), *mark);
    return true;
}
