#include "Form/Common/AlbumTracksFetch.h"

#include "Form/MyMusic/TracksToPlaylist.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;

bool AlbumTracksFetch::Start(std::vector<String> albumIds, std::vector<StreamingMp3AddInfo> tracks) {
    m_albumIds = std::move(albumIds);
    m_tracks = std::move(tracks);
    m_nPending = static_cast<int>(m_albumIds.size());
    if (m_nPending > 0 && RequestNext()) return true;
    m_nPending = 0;
    return false;
}

bool AlbumTracksFetch::RequestNext() {
    if (m_albumIds.empty() || !RequestManager::ms_this) return false;
    String id = m_albumIds.front();
    m_albumIds.erase(m_albumIds.begin());
    return RequestManager::ms_this->RequestTrackToAddAlbum(id, 1, -1);
}

AlbumTracksFetch::Step AlbumTracksFetch::OnCompleted() {
    if (m_nPending <= 0) return Step::kFailed;
    --m_nPending;
    DataManager* store = DataManager::ms_this;
    for (int i = 0; store && i < store->GetTrackCountToAddAlbum(); ++i)
        if (Track* t = store->GetTrackToAddAlbum(i)) m_tracks.push_back(TracksToPlaylist::FromTrack(*t));
    if (m_nPending == 0) return Step::kDone;
    return RequestNext() ? Step::kMore : Step::kFailed;
}

void AlbumTracksFetch::Cancel() {
    if (m_nPending > 0 && RequestManager::ms_this)
        RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_TRACK_TO_ADD_ALBUM);
    m_nPending = 0;
    m_albumIds.clear();
    m_tracks.clear();
}

std::vector<StreamingMp3AddInfo> AlbumTracksFetch::Take() {
    std::vector<StreamingMp3AddInfo> tracks;
    tracks.swap(m_tracks);
    return tracks;
}
