/*
 * Shows the purchased tracks of the album selected in the data manager and lets the user start or
 * stop each download from the icon in its row. OnInitializing registers the listeners, builds the
 * list and then fills two parallel vectors of drawing elements, from which CreateItem assembles a
 * row on demand. The state of a download lives in the track record and the downloader, not in the
 * form: downloader events only refresh the row concerned, or the whole list after an abort, and
 * the row is then built from the current values.
 */
#include "Form/MyPage/PurchasedAlbumDetails.h"

#include <algorithm>
#include <cstdio>

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr const char* kClass = "PurchasedAlbumDetails";
constexpr int kAlbumImage = 1;

// The managers are looked up at each use and may be null, so callers test the result before using
// it.
DataManager* Data() { return DataManager::ms_this; }
FileDownloader* Downloader() { return FileDownloader::ms_this; }

}  // namespace

bool PurchasedAlbumDetails::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result PurchasedAlbumDetails::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager::ms_this) RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    if (Downloader()) Downloader()->AddFileDownloaderEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    DataManager* d = Data();
    // The album comes from the data manager's selection, so that must be set before the form
    // opens. An album without a record leaves the title empty, and the tracks are still looked up
    // by the id.
    String albumId = d ? d->GetSelectedPurchasedAlbumID() : String();
    Album* album = d ? d->GetAlbum(albumId) : nullptr;
    m_pHeader = GetHeader();
    if (m_pHeader) CatalogueFrame::SetUpHeader(*m_pHeader, *this, album ? album->m_strTitle : String(), -1);
    if (Footer* footer = GetFooter()) CatalogueFrame::SetUpFooter(*this, *footer, *this, {}, true);
    // The list has to exist before the track data is set, since SetTrackDataToList updates it.
    if (!CreateListView()) return E_FAILURE;
    SetTrackDataToList(albumId);
    return E_SUCCESS;
}

bool PurchasedAlbumDetails::CreateListView() {
    m_pList = new ListView();
    // The list is at most 582 high and shrinks with the client area: an area 500 high gives 500,
    // one 600 high gives 582.
    int height = std::min(582, GetClientAreaBounds().height);
    if (m_pList->Construct(Rectangle(0, 0, 480, height), true, false) != E_SUCCESS) {
        // The list has not been added to the form yet, so it is deleted here, and the pointer goes
        // back to null because the other methods test it before use.
        delete m_pList;
        m_pList = nullptr;
        return false;
    }
    m_pList->SetName(String(u"IDC_PURCHASED_TRACK_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    m_pList->SetTextOfEmptyList(String());
    AddControl(*m_pList);
    return true;
}

void PurchasedAlbumDetails::SetTrackDataToList(const String& albumId) {
    // The elements come before UpdateList, because CreateItem takes them by row index. They are
    // appended without clearing, so a second call would add the album's tracks again.
    CreateCustomElement(albumId);
    if (m_pList) m_pList->UpdateList();
    Draw();
    DataManager* d = Data();
    if (Album* album = d ? d->GetAlbum(albumId) : nullptr)
        CatalogueFrame::RequestPicture(kAlbumImage, album->m_strID, album->m_strSmallImageUrl, album->m_strSmallBitmapID,
                                       -1);
}

void PurchasedAlbumDetails::CreateCustomElement(const String& albumId) {
    DataManager* d = Data();
    FileDownloader* downloader = Downloader();
    for (int i = 0; d && i < d->GetPurchasedTrackCount(); ++i) {
        PurchasedTrackInfo* track = d->GetPurchasedTrack(i);
        if (!track || track->m_strAlbumID != albumId) continue;
        // Left unset because only the return value below counts; SecondLine asks for the figures
        // again when it writes them.
        int received, total;
        // A track the downloader has progress for is marked as queued in the data manager's own
        // record, so its row opens with the download state and a tap on the icon stops it.
        if (downloader && downloader->GetTrackDownProgress(track->m_strTrackID, received, total))
            track->m_nStatus = PurchasedTrackInfo::QUEUED;
        // Both vectors grow together: entry i of each belongs to the same track and to row i. The
        // elements are built on the data manager's record, which must stay in place as long as
        // they do.
        m_trackElements.push_back(std::make_unique<TrackDetailsCustomElement>(track));
        m_iconElements.push_back(std::make_unique<DownloadTrackIconCustomElement>(track));
    }
}

result PurchasedAlbumDetails::OnTerminating() {
    // The listeners go first, so that no request, download or player event reaches the form while
    // its list and elements are being taken down.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (Downloader()) Downloader()->RemoveFileDownloaderEventListener();
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    result r = BaseForm::OnTerminating();
    // After the base: the list's rows point at the elements until they go.
    m_trackElements.clear();
    m_iconElements.clear();
    return r;
}

result PurchasedAlbumDetails::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

HistoryFormData* PurchasedAlbumDetails::CreateFormData() const {
    // The entry records only the form type. The album is not in it; OnInitializing reads that from
    // the data manager's selection again.
    auto* entry = new HistoryFormData();
    entry->m_formType = FORM_PURCHASED_ALBUM;
    return entry;
}

// ---- Rows ------------------------------------------------------------------------------

String PurchasedAlbumDetails::SecondLine(const PurchasedTrackInfo& track) {
    // The artist is the fallback: it shows for a track that is not queued, for one still waiting
    // its turn and when the progress can't be read. It is empty if the catalogue has no record of
    // the track.
    DataManager* d = Data();
    Track* record = d ? d->GetTrack(track.m_strTrackID) : nullptr;
    String artist = record ? record->m_strArtistName : String();
    FileDownloader* downloader = Downloader();
    if (track.m_nStatus != PurchasedTrackInfo::QUEUED || !downloader) return artist;
    if (downloader->IsConnecting(track.m_strTrackID)) return FormText::Text(u"STR_CONNECTING");
    int received = 0, total = 0;
    if (!downloader->IsInProgress(track.m_strTrackID) ||
        !downloader->GetTrackDownProgress(track.m_strTrackID, received, total))
        return artist;
    char line[50];
    // A megabyte is 1,000,000 bytes here: 1536000 of 4200000 gives "1.54 MB / 4.20 MB". Even the
    // largest int, about 2147.48 MB, fits the buffer twice over with the text around it.
    std::snprintf(line, sizeof line, "%4.2f MB / %4.2f MB", static_cast<float>(received / 1000000.0),
                  static_cast<float>(total / 1000000.0));
    return String(line);
}

ListItemBase* PurchasedAlbumDetails::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    // A bad index still gets a constructed, empty row, not null.
    if (index < 0 || index >= GetItemCount()) return item;
    TrackDetailsCustomElement& element = *m_trackElements[index];
    PurchasedTrackInfo& track = *element.GetTrack();
    // This element covers the whole row; the texts and the icon are laid over it.
    item->AddElement(Rectangle(0, 0, 480, 100), kTrackElement, element);
    item->SetElementSelectionEnabled(kTrackElement, true);
    DataManager* d = Data();
    // Without a catalogue record the row has no texts, but the icon is still added, so the track
    // can be downloaded.
    if (Track* record = d ? d->GetTrack(track.m_strTrackID) : nullptr) {
        // For a queued track the title moves from 12 to 7 and the second line from 52 to 47. Both
        // texts end at 114 + 284 = 398, where the icon begins.
        int lift = track.m_nStatus == PurchasedTrackInfo::QUEUED ? 5 : 0;   // room for the progress bar
        const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
        item->AddElement(Rectangle(114, 12 - lift, 284, 40), kTitleElement, record->m_strTitle, 38, text, text, text,
                         true);
        item->AddElement(Rectangle(114, 52 - lift, 284, 32), kSecondElement, SecondLine(track), 32,
                         TextColours::kSecondLine, Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    }
    item->AddElement(Rectangle(398, 0, 82, 100), kIconElement, *m_iconElements[index]);
    item->SetElementSelectionEnabled(kIconElement, true);
    return item;
}

bool PurchasedAlbumDetails::DeleteItem(int, ListItemBase* item, int) {
    // Only the row is deleted. Its two custom elements belong to the form's vectors and are used
    // again when the row is rebuilt.
    delete item;
    return true;
}

// ---- Taps ----------------------------------------------------------------------------

void PurchasedAlbumDetails::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    // Only the icon acts; a tap elsewhere in the row is ignored, though the track element can be
    // selected too.
    if (elementId != kIconElement || index < 0 || index >= GetItemCount()) return;
    PurchasedTrackInfo& track = *m_trackElements[index]->GetTrack();
    FileDownloader* downloader = Downloader();
    switch (track.m_nStatus) {
    case PurchasedTrackInfo::NOT_DOWNLOADED:
    case PurchasedTrackInfo::PARTLY_DOWNLOADED:
        // The row is redrawn only if the download was accepted; otherwise nothing in it has
        // changed.
        if (MP3DownloadStart(track.m_strTrackID) && m_pList) m_pList->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        break;
    case PurchasedTrackInfo::QUEUED:
        if (!downloader) break;
        // The running download is stopped before the next one is asked for, and the row is
        // refreshed last so that it shows the state after both calls.
        downloader->StopDownload(track.m_strTrackID);
        downloader->RequestDownload(nullptr);   // the next waiting track
        if (m_pList) m_pList->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        break;
    default: break;
    }
}

bool PurchasedAlbumDetails::MP3DownloadStart(const String& trackId) {
    DataManager* d = Data();
    PurchasedTrackInfo* track = d ? d->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    if (!track) return false;
    // Without an address there is nothing to fetch, so the user is told and the downloader is not
    // asked. A track that is not found, or a missing downloader, gives false without a message.
    if (track->m_strDownloadUrl.IsEmpty()) {
        PurchasedDownloads::ShowDownloadError(*this, *this);
        return false;
    }
    return Downloader() && Downloader()->RequestDownload(track);
}

void PurchasedAlbumDetails::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId == kPlayerAction && FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_PLAYER, true, false);
}

void PurchasedAlbumDetails::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}

// ---- Downloads and requests ------------------------------------------------------------

void PurchasedAlbumDetails::RefreshTrack(const String& trackId) {
    // Downloads of other albums' tracks are reported here too; they match no row and change
    // nothing.
    for (int i = 0; m_pList && i < GetItemCount(); ++i)
        if (m_trackElements[i]->GetTrack()->m_strTrackID == trackId) {
            m_pList->RefreshList(i, LIST_REFRESH_TYPE_ITEM_MODIFY);
            return;
        }
}

void PurchasedAlbumDetails::OnFileHeaderReceived(RequestData* data) {
    if (data) RefreshTrack(data->key2);   // (the track id)
}

// The byte counts are not used, because SecondLine reads the progress from the downloader when the
// row is rebuilt.
void PurchasedAlbumDetails::OnFileProgress(long, long, const String& trackId) { RefreshTrack(trackId); }

void PurchasedAlbumDetails::OnFileDownloadCompleted(RequestData* data) {
    if (data) RefreshTrack(data->key2);
}

void PurchasedAlbumDetails::OnFileAborted(RequestError, RequestData*) {
    // The aborted track is not looked up: the whole list is rebuilt, whichever row was concerned.
    if (!m_pList) return;
    m_pList->UpdateList();
    m_pList->Draw();
    m_pList->Show();
}

void PurchasedAlbumDetails::OnRequestCompleted(RequestType type, RequestData* data) {
    SONARA_LOG(LOG_TYPE_DETAIL, kClass, "OnRequestCompleted -> request type: %d", static_cast<int>(type));
    // Pictures asked for with another image type are not this form's, and without a list there is
    // nothing to update.
    if (type != REQUEST_TYPE_IMAGE || !data || data->imageType != kAlbumImage || !m_pList) return;
    m_pList->UpdateList();
    Draw();
    Show();
}

void PurchasedAlbumDetails::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    // The base class handles every error first; only a garbled reply brings up the network error
    // message as well.
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (error == REQUEST_ERROR_BAD_REPLY) CatalogueFrame::ShowNetworkErrorLast(*this, false);
}
