#pragma once
// The download jobs of the bought-track downloader: waiting and running
// jobs (the queue owns both), grouped by album for the per-album progress
// of the purchased-list screens. No two jobs share a track id; an album
// without jobs is dropped. Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "data/CommerceRecords.h"

class IRequestEventListener;

enum DOWNLOAD_STATUS { DOWNLOAD_WAITING = 0, DOWNLOAD_CONNECTING = 1, DOWNLOAD_IN_PROGRESS = 2 };

class TrackDownloadInfo : public Qel::Base::Object {
public:
    ~TrackDownloadInfo() override;
    // Takes ids, address, bit rate and format; a partly downloaded track
    // marks the job as having a partial file.
    TrackDownloadInfo& operator=(const PurchasedTrackInfo& track);
    void SetProgress(int received, int total) {
        m_nReceivedBytes = received;
        m_nTotalBytes = total;
    }
    DOWNLOAD_STATUS GetStatus() const { return m_nStatus; }
    void SetStatus(DOWNLOAD_STATUS status) { m_nStatus = status; }
    Qel::Base::String GetMediaFolder() const { return m_strMediaFolder; }
    void SetMediaFolder(const Qel::Base::String& folder) { m_strMediaFolder = folder; }

    Qel::Base::String m_strAlbumID;
    Qel::Base::String m_strTrackID;
    Qel::Base::String m_strDownloadUrl;
    Qel::Base::String m_strMediaFolder;
    Qel::Base::String m_strFileFormat;
    int m_nReceivedBytes = 0;
    int m_nTotalBytes = 0;
    int m_nBitRate = 0;
    int m_nDuration = 0;
    bool m_bHasPartialFile = false;
    DOWNLOAD_STATUS m_nStatus = DOWNLOAD_WAITING;
};

class AlbumDownInfo : public Qel::Base::Object {
public:
    explicit AlbumDownInfo(const Qel::Base::String& albumId) : m_strAlbumID(albumId) {}
    ~AlbumDownInfo() override;
    void Add_Track(TrackDownloadInfo* job);
    // Ends a job (its count stays, so it counts as done).
    bool Remove_Track(const Qel::Base::String& trackId);
    // Cancels a job (its count goes).
    bool Stop_Track(const Qel::Base::String& trackId);
    TrackDownloadInfo* GetTrackInfo(const Qel::Base::String& trackId) const;

    Qel::Base::String m_strAlbumID;
    int m_nTrackCount = 0;
    std::vector<TrackDownloadInfo*> m_trackList;   // not owned
};

class AlbumDownInfoArray {
public:
    AlbumDownInfo* GetAlbumInfo(const Qel::Base::String& albumId) const;
    TrackDownloadInfo* SearchTrackID(const Qel::Base::String& trackId) const;
    bool AddTrackToDownList(TrackDownloadInfo* job);
    bool Complete_Track(const Qel::Base::String& trackId);
    bool StopDownload(const Qel::Base::String& trackId);

private:
    template <typename End> bool EndTrack(const Qel::Base::String& trackId, End end);
    std::vector<std::unique_ptr<AlbumDownInfo>> albums_;
};

class TrackDownloadQueue {
public:
    virtual ~TrackDownloadQueue();

    // False (the caller keeps the job) when the track is already queued.
    bool Enqueue(TrackDownloadInfo* job);
    TrackDownloadInfo* Dequeue();
    TrackDownloadInfo* GetAt0() const;
    void RemoveAt0();
    void ChangeDownloadFolderInWaitingList(const Qel::Base::String& folder);
    bool CompleteRequest(const Qel::Base::String& trackId);
    bool StopRequest(const Qel::Base::String& trackId, IRequestEventListener* listener);
    bool GetAlbumProgressInfo(const Qel::Base::String& albumId, int& done, int& total, int& percent) const;
    int GetCountDownloading() const { return static_cast<int>(m_inProgressList.size()); }
    int GetCountWaitingTrack() const { return static_cast<int>(m_waitingList.size()); }
    TrackDownloadInfo* GetTrackInfoInProgress(const Qel::Base::String& trackId) const;
    bool GetTrackProgressInfo(const Qel::Base::String& trackId, int& received, int& total) const;

private:
    using Jobs = std::vector<std::unique_ptr<TrackDownloadInfo>>;
    static bool EraseJob(Jobs& jobs, const Qel::Base::String& trackId);
    Jobs m_waitingList;
    Jobs m_inProgressList;
    AlbumDownInfoArray m_albumList;
};
