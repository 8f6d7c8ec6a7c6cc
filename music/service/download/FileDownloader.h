#pragma once
// Downloads the bought tracks one at a time into the phone's music folder
// or onto the memory card, resuming a cut-off file from its length when the
// downloaded-files table still knows the size it started with, keeps that
// table and the purchased-track statuses up to date, registers finished
// files in the media library and posts notifications. One screen at a time
// may listen. Main thread only.

#include "Qel/Base/Runtime/IEventListener.h"
#include "download/TrackDownloadQueue.h"
#include "request/IRequestEventListener.h"
#include "request/RequestData.h"

class IFileDownloaderEventListener : public Qel::Base::Runtime::IEventListener {
public:
    virtual void OnFileHeaderReceived(RequestData* data) = 0;
    virtual void OnFileProgress(long received, long total, const Qel::Base::String& trackId) = 0;
    virtual void OnFileDownloadCompleted(RequestData* data) = 0;
    virtual void OnFileAborted(RequestError error, RequestData* data) = 0;
};

class FileDownloader : public IRequestEventListener {
public:
    static bool Create();
    static void Destroy();
    static FileDownloader* ms_this;
    ~FileDownloader() override;

    // Queues the track (when given) and starts the next job when none runs.
    bool RequestDownload(PurchasedTrackInfo* track);
    // Queues without starting; false when the track is queued already.
    bool AddToWaitingQueue(PurchasedTrackInfo* track);
    bool StopDownload(const Qel::Base::String& trackId);
    void StopWaitingList();
    bool GetAlbumDownProgress(const Qel::Base::String& albumId, int& done, int& total, int& percent) const;
    bool GetTrackDownProgress(const Qel::Base::String& trackId, int& received, int& total) const;
    bool IsConnecting(const Qel::Base::String& trackId) const;
    bool IsInProgress(const Qel::Base::String& trackId) const;
    bool IsWaiting(const Qel::Base::String& trackId) const;
    static bool IsDownFileExist(const Qel::Base::String& trackId, const Qel::Base::String& extension);
    // A finished row whose file is still whole under its temporary name (a
    // run that ended between the row and the move): the file is put in
    // place and registered. True when the row's file is there afterwards.
    static bool PutLeftFileInPlace(const Qel::Base::String& trackId, const Qel::Base::String& path);
    void AddFileDownloaderEventListener(IFileDownloaderEventListener& listener) { listener_ = &listener; }
    void RemoveFileDownloaderEventListener() { listener_ = nullptr; }
    int GetCountWaitingTrack() const { return queue_.GetCountWaitingTrack(); }

    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Below this much free phone memory a track's play time is asked for
    // first, to estimate its size.
    static constexpr long long kLowMediaStorage = 31457280;

protected:
    FileDownloader();

private:
    bool StartRequestDownload(TrackDownloadInfo* job);
    // The folder for a job, or empty when the job is cancelled.
    Qel::Base::String GetDownloadMediaFolder(TrackDownloadInfo& job, bool phoneOk, bool cardOk, bool partialOnCard);
    bool CheckIncompleteFileInExternalStorage(TrackDownloadInfo* job);
    // 0 whole, 1 partial (length set to its size either way), 2 absent or
    // unusable, by the size its row recorded.
    int GetDownFileStatus(const Qel::Base::String& path, const Qel::Base::String& trackId, long long& length);
    // The job's whole file (data.key1, its temporary name) recorded and put
    // in place. The row is written first, so a track is told downloaded
    // only once its row says so; a row the storage refuses fails the job
    // with the file kept whole, for the next try to finish without a new
    // download.
    void Finish(TrackDownloadInfo& job, RequestData& data);
    // The track's row with the catalogue's names: started (kept when there
    // is one) or complete.
    result WriteRow(const Qel::Base::String& trackId, const Qel::Base::String& path, int size, bool complete);
    void CancelStart(const Qel::Base::String& trackId);
    void UpdateTrackStatus(const Qel::Base::String& trackId);
    void NotifyMessage(const Qel::Base::String& text);
    static bool MakeDirectory(const Qel::Base::String& path);
    static int ShowModalMessageBox(const Qel::Base::String& text, int style);
    static Qel::Base::String Text(const char16_t* key);
    static bool ReadFree(const char16_t* key, long long& value);
    TrackDownloadInfo* RunningJob(const Qel::Base::String& trackId) const;
    void Abort(RequestError error, const Qel::Base::String& trackId);

    TrackDownloadQueue queue_;
    IFileDownloaderEventListener* listener_ = nullptr;
};
