/*
 * Moves one job at a time through a chain of callbacks. RequestDownload takes the front job when
 * none is running, StartRequestDownload picks a folder and asks RequestManager for the transfer,
 * and the request events lead to Finish or OnRequestErrorOccurred. Finish then starts the next
 * job, while an error empties the waiting list. The steps share queue_, which owns the jobs: a job
 * pointer is dead once the queue completes or stops that track, so ids are copied beforehand. Data
 * arrives in a file with extension TMP, renamed only after its table row is complete.
 */
#include "download/FileDownloader.h"

#include <memory>

#include "Qel/App/NotificationManager.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "download/DownloadPaths.h"
#include "request/RequestManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG(type, "FileDownloader", __VA_ARGS__)

FileDownloader* FileDownloader::ms_this = nullptr;

namespace {

const String kTemporaryExtension(u"TMP");

DataManager* Data() { return DataManager::ms_this; }

// CreateContent's outcome is read from GetLastResult, so no other library call may come between
// the two. Callers here ignore a false return: a finished file stays in place even when the media
// library does not take it.
bool RegisterContent(const String& path) {
    Qel::Content::ContentManager manager;
    Qel::Content::AudioContentInfo info;
    if (manager.Construct() != E_SUCCESS || info.Construct(path) != E_SUCCESS) return false;
    manager.CreateContent(info);
    return GetLastResult() == E_SUCCESS;
}

// Removes a file and its media-library registration, if any.
void RemoveFile(const String& path) {
    if (path.IsEmpty() || !Qel::Io::File::IsFileExist(path)) return;
    Qel::Content::ContentManager manager;
    if (manager.Construct() == E_SUCCESS) {
        // The N suffix marks a result the caller must delete, hence the unique_ptr. A successful
        // library delete ends the work here; the direct Remove below is for files the library does
        // not know or fails to delete.
        std::unique_ptr<Qel::Content::ContentInfo> info(manager.GetContentInfoN(path));
        if (info && manager.DeleteContent(Qel::Content::CONTENT_TYPE_ALL, info->GetContentId()) == E_SUCCESS) return;
    }
    Qel::Io::File::Remove(path);
}

// File-download events carry the track id in key2, and the handlers look the job up by it, so data
// built here can be passed to them like a real event's.
RequestData DataOfTrack(const String& trackId) {
    RequestData data;
    data.key2 = trackId;
    return data;
}

// The file's path under its temporary name (the same name, extension TMP).
String TemporaryPathOf(const String& path) {
    int dot = -1, slash = -1;
    if (path.LastIndexOf(u'.', path.GetLength() - 1, dot) != E_SUCCESS) return String();
    path.LastIndexOf(u'/', path.GetLength() - 1, slash);
    String stem;
    // The dot must belong to the file name and have something before it. "/a/b.mp3" has its slash
    // at 2 and its dot at 4 and gives "/a/b.TMP"; "/a/.mp3" (2 and 3) and "/a.b/c" (4 and 2) give
    // an empty string.
    if (dot <= slash + 1 || path.SubString(0, dot, stem) != E_SUCCESS) return String();
    return stem + String(u".") + kTemporaryExtension;
}

}  // namespace

bool FileDownloader::Create() {
    if (ms_this) return false;
    ms_this = new FileDownloader();
    return true;
}

void FileDownloader::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

// Registration happens only here and only if RequestManager exists by now, so Create must run
// after that manager is set up; otherwise no request event ever reaches this object.
FileDownloader::FileDownloader() {
    if (RequestManager::ms_this) {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, *this);
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_TRACK2, *this);
    }
}

FileDownloader::~FileDownloader() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
}

bool FileDownloader::IsDownFileExist(const String& trackId, const String& extension) {
    return download::IsDownFileExist(trackId, extension);
}

String FileDownloader::Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

int FileDownloader::ShowModalMessageBox(const String& text, int style) {
    MessageBox box;
    // A box that cannot be built answers CLOSE, which a caller asking yes or no treats as a
    // refusal.
    int answer = MSGBOX_RESULT_CLOSE;
    if (box.Construct(String(), text, static_cast<MessageBoxStyle>(style)) != E_SUCCESS) return answer;
    box.ShowAndWait(answer);
    return answer;
}

bool FileDownloader::ReadFree(const char16_t* key, long long& value) {
    return Qel::System::RuntimeInfo::GetValue(String(key), value) == E_SUCCESS;
}

// Finds running jobs only; a waiting, stopped or unknown track gives null. The event handlers rely
// on this to ignore events that arrive after their job has been stopped.
TrackDownloadInfo* FileDownloader::RunningJob(const String& trackId) const {
    return queue_.GetTrackInfoInProgress(trackId);
}

// --- queueing and starting ------------------------------------------------------------

bool FileDownloader::AddToWaitingQueue(PurchasedTrackInfo* track) {
    // A null track counts as success with nothing queued. The assignment from the purchased track
    // leaves folder and duration alone, so both are filled in here: the phone is the default
    // folder, and the duration stays 0 when the catalogue has no record of the track.
    if (!track) return true;
    auto job = std::make_unique<TrackDownloadInfo>();
    *job = *track;
    job->m_strMediaFolder = String(download::kPhoneRoot);
    if (Data())
        if (const Track* record = Data()->GetTrack(track->m_strTrackID)) job->m_nDuration = record->m_nDuration;
    TrackDownloadInfo* queued = job.get();
    // Enqueue takes ownership only when it succeeds. On a duplicate track id the unique_ptr still
    // holds the job and frees it; on success it must be released, or the job would be deleted
    // twice.
    if (!queue_.Enqueue(queued)) return false;
    job.release();
    queued->SetStatus(DOWNLOAD_WAITING);
    track->m_nStatus = PurchasedTrackInfo::QUEUED;
    if (listener_) listener_->OnFileProgress(0, 0, track->m_strTrackID);
    return true;
}

bool FileDownloader::RequestDownload(PurchasedTrackInfo* track) {
    if (track) AddToWaitingQueue(track);
    // At most one job runs at a time, and a job waiting for its play time already counts as
    // running. A true result means a job was taken from the queue, not that its transfer has
    // begun.
    if (queue_.GetCountDownloading() > 0 || queue_.GetCountWaitingTrack() == 0) return false;
    TrackDownloadInfo* job = queue_.Dequeue();
    job->SetStatus(DOWNLOAD_CONNECTING);
    if (listener_) listener_->OnFileProgress(0, 0, job->m_strTrackID);
    long long free = 0;
    // The play time is asked for only when the phone is short of room and the catalogue gave none.
    // The job stays in the connecting state until OnRequestCompleted or OnRequestErrorOccurred
    // sees index -100 again, the mark of this request, and goes on to StartRequestDownload.
    if (ReadFree(u"AvailableMediaStorage", free) && static_cast<unsigned long long>(free) < kLowMediaStorage &&
        job->m_nDuration == 0 && RequestManager::ms_this) {
        // The play time tells how much room the track needs.
        RequestManager::ms_this->RequestTrack2(job->m_strTrackID, -100);
        return true;
    }
    StartRequestDownload(job);
    return true;
}

bool FileDownloader::StartRequestDownload(TrackDownloadInfo* job) {
    // Copied because CancelStart and Finish both end with the job freed, and the id is still
    // needed while they run.
    const String trackId = job->m_strTrackID;
    bool partialOnCard = CheckIncompleteFileInExternalStorage(job);
    // Play time in seconds times kilobytes per second, plus a margin of 512000 bytes. For 240
    // seconds at 320 kbit/s: 240 * 1024 * 40 + 512000 = 10342400 bytes. An unknown play time of 0
    // leaves just the margin. The cast comes first so that the product is computed in 64 bits.
    long long needed = static_cast<long long>(job->m_nDuration) * 1024 * (job->m_nBitRate / 8) + 512000;
    long long phoneFree = 0, cardFree = 0;
    // Free space that cannot be read counts as no room, and room exactly equal to the need is not
    // enough.
    bool phoneOk = ReadFree(u"AvailableMediaStorage", phoneFree) && phoneFree > needed;
    bool cardOk = ReadFree(u"AvailableExternalStorage", cardFree) && cardFree > needed;
    String root = GetDownloadMediaFolder(*job, phoneOk, cardOk, partialOnCard);
    String path = root.IsEmpty() ? String() : download::MakeDownloadFilePath(root, trackId, kTemporaryExtension);
    bool placed = !path.IsEmpty() && MakeDirectory(download::GetArtistFolder(root, trackId)) &&
                  MakeDirectory(download::GetAlbumFolder(root, trackId));
    if (!placed) {
        CancelStart(trackId);
        return false;
    }
    // Finish builds the final path from this folder, so it must be the one the temporary file is
    // written to.
    job->SetMediaFolder(root);
    long long length = 0;
    int state = GetDownFileStatus(path, trackId, length);
    if (state == 0) {
        // The whole file came in an earlier try whose row the storage
        // refused: it is finished now, without downloading it again.
        RequestData data = DataOfTrack(trackId);
        data.key1 = path;
        data.size = static_cast<int>(length);
        Finish(*job, data);
        return true;
    }
    // Only a partial file passes its length as the resume offset. An absent or unusable file
    // starts from 0, whatever length was set to.
    if (RequestManager::ms_this)
        RequestManager::ms_this->RequestFileDownload(job->m_strDownloadUrl, path, trackId,
                                                     state == 1 ? static_cast<int>(length) : 0);
    return true;
}

void FileDownloader::CancelStart(const String& trackId) {
    StopDownload(trackId);
    StopWaitingList();
    RequestData data = DataOfTrack(trackId);
    if (listener_) listener_->OnFileAborted(REQUEST_ERROR_STORAGE_FULL, &data);
}

// With room in both places the phone wins, unless a partial file on the card can be continued.
// With room only on the phone, a partial file on the card is dropped and the track starts again
// there. With room only on the card, the user is asked, except when the job is already bound for
// the card or has its partial file there. An empty result makes StartRequestDownload cancel the
// job.
String FileDownloader::GetDownloadMediaFolder(TrackDownloadInfo& job, bool phoneOk, bool cardOk, bool partialOnCard) {
    const String phone(download::kPhoneRoot), card(download::kCardRoot);
    auto removeTemporary = [&](const String& root) {
        RemoveFile(download::MakeDownloadFilePath(root, job.m_strTrackID, kTemporaryExtension));
    };
    if (phoneOk && cardOk) return partialOnCard ? card : phone;
    if (phoneOk) {
        if (partialOnCard) removeTemporary(card);
        return phone;
    }
    if (!cardOk) {
        ShowModalMessageBox(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"), MSGBOX_STYLE_OK);
        return String();
    }
    if (job.m_strMediaFolder == card) return card;
    if (partialOnCard) {
        if (job.m_bHasPartialFile) removeTemporary(phone);
        return card;
    }
    if (ShowModalMessageBox(Text(u"STR_NOT_ENOUGH_MEMORY_MSG"), MSGBOX_STYLE_YESNO) != MSGBOX_RESULT_YES)
        return String();
    // One yes covers the jobs still waiting as well: they get the card as their folder and pass
    // the check above without another question. The current job has already left the waiting list,
    // so StartRequestDownload sets its folder from the returned value.
    queue_.ChangeDownloadFolderInWaitingList(card);
    removeTemporary(phone);
    return card;
}

// True only when the phone has no usable file and the card has one, so the phone's copy takes
// precedence. When neither has one, the job's partial-file mark is cleared.
bool FileDownloader::CheckIncompleteFileInExternalStorage(TrackDownloadInfo* job) {
    if (!job || !job->m_bHasPartialFile) return false;
    long long length = 0;
    String phone = download::MakeDownloadFilePath(String(download::kPhoneRoot), job->m_strTrackID, kTemporaryExtension);
    if (GetDownFileStatus(phone, job->m_strTrackID, length) != 2) return false;
    String card = download::MakeDownloadFilePath(String(download::kCardRoot), job->m_strTrackID, kTemporaryExtension);
    if (GetDownFileStatus(card, job->m_strTrackID, length) != 2) return true;
    job->m_bHasPartialFile = false;
    return false;
}

// Compares the size on disk with the size in the track's row. With 5000000 recorded, a file of
// 3000000 bytes is partial, one of 5000000 is whole, and a longer one is unusable. Without a row
// there is nothing to compare with, so the file cannot be resumed.
int FileDownloader::GetDownFileStatus(const String& path, const String& trackId, long long& length) {
    if (path.IsEmpty() || !Qel::Io::File::IsFileExist(path)) return 2;
    int recorded = -1;
    Qel::Io::FileAttributes attributes;
    if (!DBManager::ms_this || !DBManager::ms_this->GetFileSizeFromDB(trackId, recorded) || recorded < 0 ||
        Qel::Io::File::GetAttributes(path, attributes) != E_SUCCESS)
        return 2;
    long long size = attributes.GetFileSize();
    length = size;
    if (size < recorded) return 1;
    // Whole only at the size announced (a length never announced, or
    // passed, says nothing of it).
    return recorded > 0 && size == recorded ? 0 : 2;
}

bool FileDownloader::MakeDirectory(const String& path) {
    // A name left empty (unknown artist or album) is no folder.
    if (path.IsEmpty() || path.EndsWith(String(u"/"))) return false;
    // The root may be missing on a fresh memory card: it is made too.
    if (!Qel::Io::File::IsFileExist(path) && Qel::Io::Directory::Create(path, true) != E_SUCCESS) return false;
    Qel::Content::ContentManager manager;
    // The folder is registered with the media library even when it already existed, and a refusal
    // counts as failure, which cancels the start.
    return manager.Construct() == E_SUCCESS && manager.RegisterFolder(path) == E_SUCCESS;
}

// --- stopping ---------------------------------------------------------------------------------

bool FileDownloader::StopDownload(const String& trackId) {
    // A running job's partial file stays for a later resume.
    if (!queue_.StopRequest(trackId, this)) return false;
    UpdateTrackStatus(trackId);
    Abort(REQUEST_ERROR_GENERAL, trackId);
    return true;
}

void FileDownloader::Abort(RequestError error, const String& trackId) {
    RequestData data = DataOfTrack(trackId);
    if (listener_) listener_->OnFileAborted(error, &data);
}

void FileDownloader::StopWaitingList() {
    while (TrackDownloadInfo* job = queue_.GetAt0()) {
        // Must be a copy: StopRequest destroys the job that owns the string, and the id is used
        // again afterwards. RemoveAt0 makes sure the front job goes even if StopRequest finds
        // nothing, so the loop ends.
        String trackId = job->m_strTrackID;
        if (queue_.StopRequest(trackId, this))
            UpdateTrackStatus(trackId);
        else
            queue_.RemoveAt0();
    }
}

void FileDownloader::UpdateTrackStatus(const String& trackId) {
    PurchasedTrackInfo* track = Data() ? Data()->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    if (!track) return;
    track->UpdateStatus();
    // A track with no downloads left counts towards its album's finished tracks just as a
    // downloaded one does.
    if (track->m_nStatus != PurchasedTrackInfo::DOWNLOADED && track->m_nStatus != PurchasedTrackInfo::NO_DOWNLOADS_LEFT)
        return;
    if (PurchasedAlbumInfo* album = Data()->GetPurchasedAlbumInfoByAlbumId(track->m_strAlbumID))
        ++album->m_nFinishedCount;
}

void FileDownloader::NotifyMessage(const String& text) {
    Qel::App::NotificationManager manager;
    if (manager.Construct() == E_SUCCESS) manager.Notify(text, 0, String(u"PurchasedList"));
}

// --- request events ------------------------------------------------------------------------------

void FileDownloader::OnRequestHeaderCompleted(RequestType type, RequestData* data) {
    if (type != REQUEST_TYPE_FILE_DOWNLOAD) return;
    TrackDownloadInfo* job = RunningJob(data->key2);
    // The count drops when the header arrives, not at completion, so a transfer that breaks off
    // later has still used one download. A count already at zero or below is left alone.
    if (PurchasedTrackInfo* track = Data() ? Data()->GetPurchasedTrackInfoByTrackId(data->key2) : nullptr)
        if (track->m_nRemainingDownloads > 0) --track->m_nRemainingDownloads;
    NotifyMessage(String(std::to_string(queue_.GetCountDownloading()).c_str()) + String(u" ") +
                  Text(u"STR_DOWNLOADING"));
    // Not written (a full storage), the download goes on: its completion
    // writes the whole row.
    WriteRow(data->key2, data->key1, data->size, false);
    if (job) {
        job->SetStatus(DOWNLOAD_IN_PROGRESS);
        job->SetProgress(0, data->size);
    }
    if (listener_) listener_->OnFileHeaderReceived(data);
}

void FileDownloader::OnRequestProgress(RequestType type, long received, long total, RequestData* data) {
    if (type == REQUEST_TYPE_FILE_DOWNLOAD)
        if (TrackDownloadInfo* job = RunningJob(data->key2)) job->SetProgress(static_cast<int>(received), static_cast<int>(total));
    if (listener_) listener_->OnFileProgress(received, total, data->key2);
}

void FileDownloader::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK2) {
        if (data->index != -100) return;
        TrackDownloadInfo* job = RunningJob(data->key1);
        // The job was stopped while its play time was being fetched. Stopping removes only the
        // file request, so this answer still arrives and is used to start the next waiting job.
        if (!job) return void(RequestDownload(nullptr));
        if (const Track* record = Data() ? Data()->GetTrack(data->key1) : nullptr) job->m_nDuration = record->m_nDuration;
        StartRequestDownload(job);
        return;
    }
    if (TrackDownloadInfo* job = RunningJob(data->key2)) Finish(*job, *data);
}

// Reached from a completed transfer and from StartRequestDownload when the whole file is already
// there. In both cases data.key1 is the temporary path and data.size the byte count. Failures go
// through OnRequestErrorOccurred, which finds the job by data.key2, so the job must still be in
// the queue at that point.
void FileDownloader::Finish(TrackDownloadInfo& job, RequestData& data) {
    const String trackId = job.m_strTrackID;
    const String finalPath = download::MakeDownloadFilePath(job.m_strMediaFolder, trackId, job.m_strFileFormat);
    if (finalPath.IsEmpty()) {
        LOG(LOG_TYPE_ERROR, "No place for the downloaded file");
        return OnRequestErrorOccurred(REQUEST_TYPE_FILE_DOWNLOAD, REQUEST_ERROR_GENERAL, &data);
    }
    // The row first: the track is told downloaded only once its row says so.
    const result recorded = WriteRow(trackId, finalPath, data.size, true);
    if (IsFailed(recorded)) {
        LOG(LOG_TYPE_ERROR, "The downloaded track's row could not be written: its file is kept for the next try");
        return OnRequestErrorOccurred(REQUEST_TYPE_FILE_DOWNLOAD,
                                      recorded == E_STORAGE_FULL ? REQUEST_ERROR_STORAGE_FULL : REQUEST_ERROR_GENERAL,
                                      &data);
    }
    // The new file replaces an older one of the track.
    RemoveFile(finalPath);
    if (Qel::Io::File::Move(data.key1, finalPath) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Could not put the downloaded file in place");
        // The row already says complete, so it is taken back; otherwise the table would list a
        // file that is not there.
        if (DBManager::ms_this) DBManager::ms_this->DeleteFileItemFromDB(trackId);
        return OnRequestErrorOccurred(REQUEST_TYPE_FILE_DOWNLOAD, REQUEST_ERROR_GENERAL, &data);
    }
    RegisterContent(finalPath);
    // Frees the job, so the reference is not used past this line. The queue must be clear of it
    // before RequestDownload below, which starts nothing while a job is counted as running.
    queue_.CompleteRequest(trackId);
    UpdateTrackStatus(trackId);
    if (listener_) listener_->OnFileDownloadCompleted(&data);
    NotifyMessage(Text(u"STR_DOWNLOAD_COMPLETED"));
    RequestDownload(nullptr);
}

// Without a table there is nothing to write and the result is success, so downloads still finish.
// A track missing from the catalogue is an error, while a missing album only leaves the album
// title empty.
result FileDownloader::WriteRow(const String& trackId, const String& path, int size, bool complete) {
    const Track* record = Data() ? Data()->GetTrack(trackId) : nullptr;
    if (!DBManager::ms_this) return E_SUCCESS;
    if (!record) return E_INVALID_STATE;
    const Album* album = Data()->GetAlbum(record->m_strReleaseID);
    const String albumTitle = album ? album->m_strTitle : String();
    Qel::Base::DateTime now;
    Qel::System::SystemTime::GetCurrentTime(now);
    DBManager& db = *DBManager::ms_this;
    if (complete)
        return db.RecordDownloadComplete(trackId, record->m_strArtistName, albumTitle, record->m_strTitle, path, size,
                                         now);
    return db.InsertFileInfoToDB(trackId, record->m_strArtistName, albumTitle, record->m_strTitle, path, size, now, 0)
               ? E_SUCCESS
               : E_FAILURE;
}

bool FileDownloader::PutLeftFileInPlace(const String& trackId, const String& path) {
    if (Qel::Io::File::IsFileExist(path)) return true;
    const String temporary = TemporaryPathOf(path);
    int recorded = -1;
    Qel::Io::FileAttributes attributes;
    // Only a whole file: one of the same name being downloaded again is not.
    if (temporary.IsEmpty() || !DBManager::ms_this || !DBManager::ms_this->GetFileSizeFromDB(trackId, recorded) ||
        recorded <= 0 || Qel::Io::File::GetAttributes(temporary, attributes) != E_SUCCESS ||
        attributes.GetFileSize() != recorded || Qel::Io::File::Move(temporary, path) != E_SUCCESS)
        return false;
    LOG(LOG_TYPE_INFO, "A downloaded file left under its temporary name is put in place");
    RegisterContent(path);
    return true;
}

void FileDownloader::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK2) {
        if (data->index != -100) return;
        TrackDownloadInfo* job = RunningJob(data->key1);
        // Without an answer the job starts anyway. Its play time is still 0, so the space check
        // asks only for the fixed margin.
        if (job)
            StartRequestDownload(job);
        else
            RequestDownload(nullptr);
        return;
    }
    TrackDownloadInfo* job = RunningJob(data->key2);
    if (!job) return;
    const String trackId = job->m_strTrackID;
    // The job is freed here; the rest uses the copied id and the event's data. A message box or
    // listener called below therefore no longer finds this track running.
    queue_.CompleteRequest(trackId);
    if (error == REQUEST_ERROR_NO_DOWNLOADS_LEFT)
        if (PurchasedTrackInfo* track = Data() ? Data()->GetPurchasedTrackInfoByTrackId(trackId) : nullptr)
            track->m_nRemainingDownloads = 0;
    if (error == REQUEST_ERROR_ABORTED)
        ShowModalMessageBox(Text(u"STR_NETWORK_CONNECTION_ERROR_MSG") + String(u" ") + Text(u"STR_DOWNLOAD_FAILED"),
                            MSGBOX_STYLE_OK);
    else if (error == REQUEST_ERROR_STORAGE_FULL)
        ShowModalMessageBox(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"), MSGBOX_STYLE_OK);   // a refused write says so
    UpdateTrackStatus(trackId);
    NotifyMessage(Text(u"STR_DOWNLOAD_FAILED"));
    StopWaitingList();
    if (listener_) listener_->OnFileAborted(error, data);
}

// --- progress ---------------------------------------------------------------------------------------

bool FileDownloader::GetAlbumDownProgress(const String& albumId, int& done, int& total, int& percent) const {
    return queue_.GetAlbumProgressInfo(albumId, done, total, percent);
}

bool FileDownloader::GetTrackDownProgress(const String& trackId, int& received, int& total) const {
    return queue_.GetTrackProgressInfo(trackId, received, total);
}

bool FileDownloader::IsConnecting(const String& trackId) const {
    TrackDownloadInfo* job = RunningJob(trackId);
    return job && job->GetStatus() == DOWNLOAD_CONNECTING;
}

bool FileDownloader::IsInProgress(const String& trackId) const {
    TrackDownloadInfo* job = RunningJob(trackId);
    return job && job->GetStatus() == DOWNLOAD_IN_PROGRESS;
}

bool FileDownloader::IsWaiting(const String& trackId) const { return RunningJob(trackId) == nullptr; }
