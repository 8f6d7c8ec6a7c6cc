/*
 * Keeps two views of the same jobs: the waiting and in-progress lists own them, while the album
 * list holds plain pointers for counting progress per album. Enqueue enters a job in both, Dequeue
 * moves it between the owning lists, and CompleteRequest or StopRequest takes it out again. The
 * album entry has to go before the owning one, because the album search reads the track id through
 * its pointer.
 */
#include "download/TrackDownloadQueue.h"

#include <algorithm>

#include "request/RequestManager.h"

using Qel::Base::String;

TrackDownloadInfo::~TrackDownloadInfo() = default;

TrackDownloadInfo& TrackDownloadInfo::operator=(const PurchasedTrackInfo& track) {
    m_strTrackID = track.m_strTrackID;
    m_strAlbumID = track.m_strAlbumID;
    m_strDownloadUrl = track.m_strDownloadUrl;
    m_nBitRate = track.m_nBitRate;
    m_strFileFormat = track.m_strFileFormat;
    // The mark is only ever set here, never cleared, so assigning to a job that already has it
    // keeps it.
    if (track.m_nStatus == PurchasedTrackInfo::PARTLY_DOWNLOADED) m_bHasPartialFile = true;
    return *this;
}

// --- albums ---------------------------------------------------------------------------

AlbumDownInfo::~AlbumDownInfo() = default;

void AlbumDownInfo::Add_Track(TrackDownloadInfo* job) {
    m_trackList.push_back(job);
    ++m_nTrackCount;
}

bool AlbumDownInfo::Remove_Track(const String& trackId) {
    auto it = std::find_if(m_trackList.begin(), m_trackList.end(),
                           [&](TrackDownloadInfo* j) { return j->m_strTrackID == trackId; });
    if (it == m_trackList.end()) return false;
    m_trackList.erase(it);
    return true;
}

// Lowering the count along with the list keeps the done figure steady. With 4 tracks and 3 still
// listed, 1 is done; after a stop it is 3 and 2, still 1. Remove_Track alone gives 4 and 2, so 2
// are done.
bool AlbumDownInfo::Stop_Track(const String& trackId) {
    if (!Remove_Track(trackId)) return false;
    --m_nTrackCount;
    return true;
}

TrackDownloadInfo* AlbumDownInfo::GetTrackInfo(const String& trackId) const {
    for (TrackDownloadInfo* j : m_trackList) {
        if (j->m_strTrackID == trackId) return j;
    }
    return nullptr;
}

AlbumDownInfo* AlbumDownInfoArray::GetAlbumInfo(const String& albumId) const {
    for (const auto& a : albums_) {
        if (a->m_strAlbumID == albumId) return a.get();
    }
    return nullptr;
}

TrackDownloadInfo* AlbumDownInfoArray::SearchTrackID(const String& trackId) const {
    for (const auto& a : albums_) {
        if (TrackDownloadInfo* j = a->GetTrackInfo(trackId)) return j;
    }
    return nullptr;
}

bool AlbumDownInfoArray::AddTrackToDownList(TrackDownloadInfo* job) {
    // The search covers every album, so a track id can be queued once only, even under a different
    // album id.
    if (!job || SearchTrackID(job->m_strTrackID)) return false;
    AlbumDownInfo* album = GetAlbumInfo(job->m_strAlbumID);
    if (!album) {
        albums_.push_back(std::make_unique<AlbumDownInfo>(job->m_strAlbumID));
        album = albums_.back().get();
    }
    album->Add_Track(job);
    return true;
}

template <typename End> bool AlbumDownInfoArray::EndTrack(const String& trackId, End end) {
    for (auto it = albums_.begin(); it != albums_.end(); ++it) {
        if (!end(**it, trackId)) continue;
        // Erasing invalidates the iterator, so the method returns straight after. The album's
        // count goes with it: a track queued later for the same album starts again from a total of
        // 1.
        if ((*it)->m_trackList.empty()) albums_.erase(it);
        return true;
    }
    return false;
}

bool AlbumDownInfoArray::Complete_Track(const String& trackId) {
    return EndTrack(trackId, [](AlbumDownInfo& a, const String& id) { return a.Remove_Track(id); });
}

bool AlbumDownInfoArray::StopDownload(const String& trackId) {
    return EndTrack(trackId, [](AlbumDownInfo& a, const String& id) { return a.Stop_Track(id); });
}

// --- queue --------------------------------------------------------------------------------

TrackDownloadQueue::~TrackDownloadQueue() = default;

bool TrackDownloadQueue::EraseJob(Jobs& jobs, const String& trackId) {
    auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j->m_strTrackID == trackId; });
    if (it == jobs.end()) return false;
    jobs.erase(it);
    return true;
}

bool TrackDownloadQueue::Enqueue(TrackDownloadInfo* job) {
    if (!m_albumList.AddTrackToDownList(job)) return false;
    m_waitingList.emplace_back(job);
    return true;
}

TrackDownloadInfo* TrackDownloadQueue::Dequeue() {
    if (m_waitingList.empty()) return nullptr;
    // Only the owning pointer moves; the job keeps its address, so the album list's plain pointers
    // stay valid.
    m_inProgressList.push_back(std::move(m_waitingList.front()));
    m_waitingList.erase(m_waitingList.begin());
    return m_inProgressList.back().get();
}

TrackDownloadInfo* TrackDownloadQueue::GetAt0() const {
    return m_waitingList.empty() ? nullptr : m_waitingList.front().get();
}

// Leaves the album list alone, so the job's entry there must already be gone. StopWaitingList
// calls this only after StopRequest has removed it.
void TrackDownloadQueue::RemoveAt0() {
    if (!m_waitingList.empty()) m_waitingList.erase(m_waitingList.begin());
}

void TrackDownloadQueue::ChangeDownloadFolderInWaitingList(const String& folder) {
    for (auto& j : m_waitingList) j->m_strMediaFolder = folder;
}

bool TrackDownloadQueue::CompleteRequest(const String& trackId) {
    m_albumList.Complete_Track(trackId);
    EraseJob(m_inProgressList, trackId);
    return true;
}

bool TrackDownloadQueue::StopRequest(const String& trackId, IRequestEventListener*) {
    m_albumList.StopDownload(trackId);
    if (GetTrackInfoInProgress(trackId)) {
        // The request is removed by type, not by track, which fits only because the downloader
        // runs one job at a time.
        if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_FILE_DOWNLOAD);
        EraseJob(m_inProgressList, trackId);
        return true;
    }
    return EraseJob(m_waitingList, trackId);
}

// False means the album has no jobs queued or running, and the outputs are then left untouched.
// The running track adds its own share to the finished ones: with 4 tracks, 1 done and the next
// half received, 25 + 50 / 4 is cut to 37.
bool TrackDownloadQueue::GetAlbumProgressInfo(const String& albumId, int& done, int& total, int& percent) const {
    const AlbumDownInfo* album = m_albumList.GetAlbumInfo(albumId);
    if (!album) return false;
    total = album->m_nTrackCount;
    done = total - static_cast<int>(album->m_trackList.size());
    percent = 0;
    if (total < 1) return true;
    int base = static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(total));
    percent = base;
    for (const auto& j : m_inProgressList) {
        if (j->m_strAlbumID != albumId) continue;
        // Before the header arrives the total is 0; the test avoids dividing by it and leaves the
        // percentage at the finished tracks' share.
        if (j->m_nTotalBytes > 0)
            percent = base + static_cast<int>((static_cast<float>(j->m_nReceivedBytes) * 100.0f /
                                               static_cast<float>(j->m_nTotalBytes)) *
                                              (1.0f / static_cast<float>(total)));
        break;
    }
    return true;
}

TrackDownloadInfo* TrackDownloadQueue::GetTrackInfoInProgress(const String& trackId) const {
    for (const auto& j : m_inProgressList) {
        if (j->m_strTrackID == trackId) return j.get();
    }
    return nullptr;
}

bool TrackDownloadQueue::GetTrackProgressInfo(const String& trackId, int& received, int& total) const {
    // The album list holds waiting jobs too, so a queued track is found and reports 0 of 0 bytes.
    const TrackDownloadInfo* job = m_albumList.SearchTrackID(trackId);
    if (!job) job = GetTrackInfoInProgress(trackId);
    if (!job) return false;
    received = job->m_nReceivedBytes;
    total = job->m_nTotalBytes;
    return true;
}
