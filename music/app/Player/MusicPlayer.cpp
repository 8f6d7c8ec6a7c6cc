// The player engine: life cycle, playback, previews and neighbours.

#include "Player/MusicPlayer.h"

#include <random>

#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Log.h"
#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Content/ContentSearch.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Social/Lifelogger.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemTime.h"
#include "download/DBManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilFile.h"

using Qel::Base::String;
using Qel::Media::PlayerState;

#define LOG(type, ...) SONARA_LOG(type, "MusicPlayer", __VA_ARGS__)

MusicPlayer* MusicPlayer::ms_this = nullptr;

namespace {

// 0x200000 is 2,097,152 bytes (2 MiB), the least free room with which OpenPreview starts a
// download.
constexpr long long kPreviewRoom = 0x200000;
// In milliseconds: a paused track is closed after 300 seconds, which is five minutes.
constexpr int kPauseTimeout = 300000;

// A preview file is named after its track id, so only plain id characters pass.
bool IsPlainTrackId(const String& id) {
    // An empty id would give the file name ".mp3", shared by all entries without an id.
    if (id.IsEmpty()) return false;
    for (int i = 0; i < id.GetLength(); ++i) {
        char16_t c = id[i];
        // Slashes and dots are refused, so the id cannot change the folder of the path built from
        // it: "ab_12" passes, "a/b" does not.
        bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
                  c == u'-';
        if (!ok) return false;
    }
    return true;
}

// False when the platform gives no value; the callers then act as if there were no room.
bool ReadRoom(const char16_t* key, long long& free) {
    return Qel::System::RuntimeInfo::GetValue(String(key), free) == E_SUCCESS;
}

}  // namespace

const String& MusicPlayer::InternalPreviewFolder() {
    // The closing slash is needed, because OpenPreview appends the file name directly to the
    // folder.
    static const String folder(u"/Home/preview/");
    return folder;
}

const String& MusicPlayer::CardPreviewFolder() {
    static const String folder(u"/Storagecard/Media/Sounds/preview/");
    return folder;
}

const String& MusicPlayer::PlaylistFilePath() {
    static const String path(u"/Home/playlist.xml");
    return path;
}

// Makes the single instance; a second call changes nothing and returns false. While the
// constructor runs ms_this is still null, so code called from there cannot reach the player
// through it.
bool MusicPlayer::Create() {
    if (ms_this) return false;
    ms_this = new MusicPlayer();
    Mp3BitmapIdTarget::ms_pTarget = ms_this;
    return true;
}

void MusicPlayer::Destroy() {
    // The target is cleared only while it is still this player, so another target set in the
    // meantime stays.
    if (Mp3BitmapIdTarget::ms_pTarget == ms_this) Mp3BitmapIdTarget::ms_pTarget = nullptr;
    delete ms_this;
    ms_this = nullptr;
}

MusicPlayer::MusicPlayer() {
    // Both request types are needed for a preview: the first brings the URL, the second the file.
    if (RequestManager::ms_this) {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_PREVIEW, *this);
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_PREVIEW_DOWNLOAD, *this);
    }
    CreatePlayer();
    if (!m_pPlayer) LOG(LOG_TYPE_ERROR, "CreatePlayer() failed");
    m_myAlbumList.reserve(10);
    StartPlaylistLoad();
    m_listeners.reserve(10);
}

MusicPlayer::~MusicPlayer() {
    StopTimer(m_pLoadTimer);
    m_pPendingLoad.reset();   // what was not read yet is still in the file
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    // Stop runs while the listeners are still registered and the lists still filled, so the
    // screens get a last stopped state with its entry, and a pending life-log record is written.
    Stop();
    StopTimer(m_pPauseTimer);
    m_listeners.clear();
    m_recentPlaylist.m_mp3List.RemoveAll(true);
    RemoveAllMyAlbum();
    m_previewPlaylist.m_mp3List.RemoveAll(true);
    m_localPlaylist.m_mp3List.RemoveAll(true);
    m_downloadPlaylist.m_mp3List.RemoveAll(true);
    m_allTracksMap.RemoveAll();
    delete m_pPlayer;
    m_pPlayer = nullptr;
    // Comes after the player is deleted, so no preview file is still open in it.
    DeletePreviewFiles();
}

// On failure m_pPlayer stays null, and the other methods test for that: Play then returns false
// and GetPosition 0.
void MusicPlayer::CreatePlayer() {
    auto* player = new Qel::Media::Player();
    if (player->Construct(*this, nullptr, true) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Constructing BasicPlayer failed");
        delete player;
        return;
    }
    player->SetVolume(100);
    m_pPlayer = player;
}

// Duplicates are not filtered: a listener added twice is called twice, and each removal takes away
// one registration.
bool MusicPlayer::AddMusicPlayerEventListener(const IMusicPlayerEventListener& listener) {
    m_listeners.push_back(const_cast<IMusicPlayerEventListener*>(&listener));
    return true;
}

void MusicPlayer::RemoveMusicPlayerEventListener(const IMusicPlayerEventListener& listener) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it == &listener) {
            m_listeners.erase(it);
            return;
        }
    }
}

// Calls every listener registered when the call began that is still
// registered when its turn comes, so a listener may remove itself or others.
template <typename F>
void MusicPlayer::ForEachListener(F call) {
    // The calls run over a copy, since a listener that adds or removes one would otherwise
    // invalidate the iteration.
    std::vector<IMusicPlayerEventListener*> snapshot = m_listeners;
    for (IMusicPlayerEventListener* l : snapshot) {
        bool registered = false;
        for (IMusicPlayerEventListener* r : m_listeners) registered = registered || r == l;
        if (registered) call(*l);
    }
}

// The state is stored before the listeners hear of it, so one that asks the player back sees the
// new value. There is no test for a real change: a Stop while already stopped is reported again.
void MusicPlayer::ChangePlayState(MusicPlayerState state) {
    m_eState = state;
    MP3Info* now = GetNowMP3Info();
    ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerStateChanged(m_eType, now, state); });
}

// ---------------------------------------------------------------- entries

MP3Info* MusicPlayer::EntryOfCurrentList(int index, PrevNextDir dir) {
    // The preview list has its own indices, and GetAt does the range check, so -1 gives null.
    if (m_eType == E_PLAYER_TYPE_PREVIEW) return m_previewPlaylist.GetAt(index);
    if (index < 0 || index >= GetMaxIndexNum()) return nullptr;
    switch (m_ePlaylistType) {
    case E_PLAYLIST_ALL_TRACKS: {
        // The map holds only positions, so the record itself comes from the user play list that
        // the map entry names.
        IndexedMp3Info* e = m_allTracksMap.GetAt(index);
        return e ? GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex) : nullptr;
    }
    case E_PLAYLIST_RECENT: return m_recentPlaylist.GetAt(index);
    case E_PLAYLIST_MY_ALBUM: {
        Playlist* list = GetMyAlbum(m_nMyAlbumIndex);
        return list ? list->GetAt(index) : nullptr;
    }
    case E_PLAYLIST_LOCAL:
    case E_PLAYLIST_DOWNLOAD:
        // For the device and download lists there are just three working records. The index is
        // range-checked but does not choose the record, dir does, so whoever moves the index must
        // also refill m_nowMp3Info.
        if (dir == E_DIR_PREV) return &m_prevMp3Info;
        if (dir == E_DIR_NEXT) return &m_nextMp3Info;
        return &m_nowMp3Info;
    default: return nullptr;
    }
}

// The two player types keep separate indices, so a preview does not lose the place in the basic
// list.
int MusicPlayer::GetNowMp3Index() const { return m_eType == E_PLAYER_TYPE_PREVIEW ? m_nPreviewIndex : m_nIndex; }

// Returns the entry itself, not a copy, or null when the index points at nothing, as before the
// first track is chosen.
MP3Info* MusicPlayer::GetNowMP3Info() {
    NeedPlaylists();
    MP3Info* info = EntryOfCurrentList(GetNowMp3Index(), E_DIR_NOW);
    if (!info) LOG(LOG_TYPE_DEBUG, "GetNowMp3Info failed : return null");
    return info;
}

MP3Info* MusicPlayer::GetMP3Info(PrevNextDir dir) {
    NeedPlaylists();
    if (dir == E_DIR_NOW) return GetNowMP3Info();
    bool preview = m_eType == E_PLAYER_TYPE_PREVIEW;
    // The neighbours were worked out beforehand by GeneratePrevMp3Index and GenerateNextMp3Index;
    // here they are just looked up.
    int index = dir == E_DIR_PREV ? (preview ? m_nPreviewPrevIndex : m_nPrevIndex)
                                  : (preview ? m_nPreviewNextIndex : m_nNextIndex);
    MP3Info* info = EntryOfCurrentList(index, dir);
    if (!info) LOG(LOG_TYPE_DEBUG, "GetMp3Info failed : return null");
    return info;
}

Mp3Type MusicPlayer::GetNowMp3Type() {
    MP3Info* info = GetNowMP3Info();
    return info ? info->m_eType : E_MP3_TYPE_NONE;
}

String MusicPlayer::GetNowMp3Title() {
    MP3Info* info = GetNowMP3Info();
    if (!info) LOG(LOG_TYPE_DEBUG, "GetNowMp3Title failed : return null");
    return info ? info->m_strTitle : String();
}

String MusicPlayer::GetNowMp3ArtistName() {
    MP3Info* info = GetNowMP3Info();
    if (!info) LOG(LOG_TYPE_DEBUG, "GetNowMp3ArtistName failed : return null");
    return info ? info->m_strArtist : String();
}

String MusicPlayer::GetNowMp3AlbumTitle() {
    MP3Info* info = GetNowMP3Info();
    if (!info) LOG(LOG_TYPE_DEBUG, "GetNowMp3Album failed : return null");
    return info ? info->m_strAlbum : String();
}

namespace {

Qel::Graphics::Bitmap* BitmapOf(const MP3Info* info, ImageType type, bool needsPath) {
    if (!info || !ResManager::ms_this) return nullptr;
    // With needsPath set, a record without a path counts as not filled and gives no picture.
    if (needsPath && info->m_strPathOrUrl.IsEmpty()) return nullptr;
    if (type < 10 || type > 12) return nullptr;
    return ResManager::ms_this->GetNetBitmap(info->ImageIdOf(type));
}

}  // namespace

Qel::Graphics::Bitmap* MusicPlayer::GetNowMp3Bitmap(ImageType type) {
    Qel::Graphics::Bitmap* bitmap = BitmapOf(GetNowMP3Info(), type, IsLocalList());
    if (!bitmap) LOG(LOG_TYPE_DEBUG, "GetNowMp3Bitmap failed : return null");
    return bitmap;
}

Qel::Graphics::Bitmap* MusicPlayer::GetMp3Bitmap(ImageType type, PrevNextDir dir) {
    Qel::Graphics::Bitmap* bitmap = BitmapOf(GetMP3Info(dir), type, IsLocalList());
    if (!bitmap) LOG(LOG_TYPE_DEBUG, "GetMp3Bitmap failed : return null");
    return bitmap;
}

long MusicPlayer::GetDuration() {
    MP3Info* info = GetNowMP3Info();
    if (!info) {
        LOG(LOG_TYPE_DEBUG, "GetDuration failed : return 0");
        return 0;
    }
    // Until SetDuration has stored the length found in the preview file, a streamed entry reports
    // 30000 ms, so a screen does not have to show a length of 0.
    if (info->m_eType == E_MP3_TYPE_STREAMING && info->m_nDuration == 0) return 30000;
    return info->m_nDuration;
}

long MusicPlayer::GetPosition() const {
    if (m_pPlayer) {
        PlayerState s = m_pPlayer->GetState();
        if (s == Qel::Media::PLAYER_STATE_PAUSED || s == Qel::Media::PLAYER_STATE_PLAYING)
            return m_pPlayer->GetPosition();
        // At the end of the clip the position is the full length, so a progress display stays at
        // the end instead of falling back to 0.
        if (s == Qel::Media::PLAYER_STATE_ENDOFCLIP) return m_pPlayer->GetDuration();
    }
    LOG(LOG_TYPE_DEBUG, "GetPosition failed : return 0");
    return 0;
}

// An unreadable amount counts as too little. Exactly the wanted number of bytes is enough.
bool MusicPlayer::CheckInternalMemorySpace(long long bytes) const {
    long long free = 0;
    if (!ReadRoom(u"AvailableInternalStorage", free)) {
        LOG(LOG_TYPE_ERROR, "CheckInternalMemorySpace failed.");
        return false;
    }
    return free >= bytes;
}

int MusicPlayer::GetMaxIndexNum() {
    NeedPlaylists();
    if (m_eType == E_PLAYER_TYPE_PREVIEW) return m_previewPlaylist.GetCount();
    switch (m_ePlaylistType) {
    case E_PLAYLIST_ALL_TRACKS: return m_allTracksMap.GetCount();
    case E_PLAYLIST_RECENT: return m_recentPlaylist.GetCount();
    case E_PLAYLIST_MY_ALBUM: {
        Playlist* list = GetMyAlbum(m_nMyAlbumIndex);
        return list ? list->GetCount() : 0;
    }
    // The device and download counts are the stored ones, so this is cheap enough for the range
    // checks; the overload below asks the content search and the database afresh.
    case E_PLAYLIST_LOCAL: return m_nLocalCount;
    case E_PLAYLIST_DOWNLOAD: return m_nDownloadCount;
    default: return 0;
    }
}

int MusicPlayer::GetMaxIndexNum(PlaylistType type, int myAlbumIndex) {
    NeedPlaylists();
    switch (type) {
    case E_PLAYLIST_ALL_TRACKS: return m_allTracksMap.GetCount();
    case E_PLAYLIST_RECENT: return m_recentPlaylist.GetCount();
    case E_PLAYLIST_MY_ALBUM: {
        // An index of -1 asks for the tracks of all user play lists together.
        if (myAlbumIndex == -1) return GetMyAlbumMp3Count();
        Playlist* list = myAlbumIndex >= 0 && myAlbumIndex < GetMyAlbumCount() ? m_myAlbumList[myAlbumIndex].get()
                                                                                : nullptr;
        return list ? list->GetCount() : 0;
    }
    case E_PLAYLIST_LOCAL: {
        Qel::Content::ContentSearch search;
        int pages = 0;
        int total = 0;
        if (search.Construct(Qel::Content::CONTENT_TYPE_AUDIO) == E_SUCCESS) {
            Qel::Base::Collection::IList* found =
                search.SearchN(1, 20, pages, total, String(), String(u"Title"), Qel::Content::SORT_ORDER_ASCENDING);
            if (found) {
                found->RemoveAll(true);
                delete found;
                return total;
            }
        }
        break;
    }
    case E_PLAYLIST_DOWNLOAD: {
        int count = 0;
        int pages = 0;
        if (DBManager::ms_this && DBManager::ms_this->GetFileTotalCount(count, pages)) return count;
        break;
    }
    default: break;
    }
    LOG(LOG_TYPE_DEBUG, "GetmaxIndexNum failed : return 0");
    return 0;
}

// ---------------------------------------------------------------- playback

bool MusicPlayer::Play() {
    // A new wish to play cancels a pause that was waiting for an open or a request to finish.
    m_bPausePending = false;
    if (m_eType == E_PLAYER_TYPE_BASIC) {
        if (m_nIndex == -1) {
            LOG(LOG_TYPE_ERROR, "Play failed : index is -1");
            return false;
        }
    } else if (m_nPreviewIndex == -1) {
        if (m_previewPlaylist.GetCount() == 0) {
            LOG(LOG_TYPE_ERROR, "Play failed : preview playlist count is 0");
            return false;
        }
        // A preview without a position starts with the first entry.
        m_nPreviewIndex = 0;
    }
    AddMp3InfoToRecentPlaylist(E_DIR_NOW);
    // Tests the player's own state, not the platform's. The result is false although music is
    // heard, so false does not mean silence.
    if (m_eState == E_PLAYER_STATE_PLAYING) {
        LOG(LOG_TYPE_INFO, "music is already playing");
        return false;
    }
    if (!m_pPlayer) {
        LOG(LOG_TYPE_ERROR, "musicplayer instance is null");
        return false;
    }
    switch (m_pPlayer->GetState()) {
    case Qel::Media::PLAYER_STATE_INITIALIZED:
    case Qel::Media::PLAYER_STATE_CLOSED:
        // No clip is loaded, so this only starts the opening. The state changes to playing later,
        // in OnPlayerOpened, or after the preview requests of a streamed entry.
        if (!OpenMusicFile(GetNowMp3Index())) {
            LOG(LOG_TYPE_ERROR, "OpenMusicFile error");
            return false;
        }
        break;
    case Qel::Media::PLAYER_STATE_OPENED:
    case Qel::Media::PLAYER_STATE_ENDOFCLIP:
    case Qel::Media::PLAYER_STATE_STOPPED:
    case Qel::Media::PLAYER_STATE_PAUSED: {
        // A clip is already loaded, so it starts or resumes without being opened again.
        result r = m_pPlayer->Play();
        if (r != E_SUCCESS) {
            LOG(LOG_TYPE_ERROR, "Play() failed : %s", GetErrorMessage(r));
            ChangePlayState(E_PLAYER_STATE_STOPPED);
            return false;
        }
        ChangePlayState(E_PLAYER_STATE_PLAYING);
        break;
    }
    default: break;   // an open in progress ends in OnPlayerOpened
    }
    // Reached only when playing or opening has begun; without it the timer of an earlier pause
    // would close the track in the middle of playing.
    StopTimer(m_pPauseTimer);
    return true;
}

bool MusicPlayer::Pause() {
    // Nothing is playing yet, so the wish is remembered. OnPlayerOpened, OnRequestCompleted and
    // OnPlayerReleased look at the flag and report a paused state instead of going on to play.
    if (m_eState != E_PLAYER_STATE_PLAYING) {
        m_bPausePending = true;
        return true;
    }
    if (!m_pPlayer) return true;
    m_pPlayer->Pause();
    // A basic track left paused is closed by OnTimerExpired after kPauseTimeout; a paused preview
    // gets no such timer.
    if (m_eType == E_PLAYER_TYPE_BASIC) StartTimer(m_pPauseTimer, kPauseTimeout);
    ChangePlayState(E_PLAYER_STATE_PAUSED);
    return true;
}

// Ends playback and requests but keeps the index and list, so a later Play opens the same track
// again. Callers that switch to another list or type call it first, so the stopped state is
// reported with the entry that was playing.
bool MusicPlayer::Stop() {
    if (RequestManager::ms_this) {
        // Open requests go first: a URL or file arriving later would start the track again through
        // OnRequestCompleted.
        RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_PREVIEW);
        RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_PREVIEW_DOWNLOAD);
    }
    m_bPausePending = false;
    // A stopped player has nothing left for the idle timer to close.
    StopTimer(m_pPauseTimer);
    if (m_pPlayer) {
        // The record takes the position and length before the player lets go of the clip.
        if (m_eType == E_PLAYER_TYPE_BASIC) WriteLifeLog(false);
        m_pPlayer->Stop();
        m_pPlayer->Close();
        RemoveOngoingNotification();
    }
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    return true;
}

void MusicPlayer::PlayAllTracks(int group, int index) {
    NeedPlaylists();
    // The state must be tested before Stop, which sets it to stopped and so hides that a preview
    // was still being fetched.
    if (m_eState == E_PLAYER_STATE_URL_REQUESTING || m_eState == E_PLAYER_STATE_DOWNLOADING) DeletePreviewFiles();
    Stop();
    m_ePlaylistType = E_PLAYLIST_ALL_TRACKS;
    m_eType = E_PLAYER_TYPE_BASIC;
    // The map turns group and position into one flat index: with 3 entries in group 0, position 2
    // of group 1 becomes 5.
    m_nIndex = m_allTracksMap.GetIndex(group, index);
    // The neighbours depend on the list type, the player type and the index, so all three are set
    // before this.
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    Play();
}

bool MusicPlayer::PlayRecentTracks(int index) {
    NeedPlaylists();
    if (m_eState == E_PLAYER_STATE_URL_REQUESTING || m_eState == E_PLAYER_STATE_DOWNLOADING) DeletePreviewFiles();
    Stop();
    m_ePlaylistType = E_PLAYLIST_RECENT;
    m_eType = E_PLAYER_TYPE_BASIC;
    // Checked only after the old track has stopped, so a bad index leaves the player silent.
    if (index < 0 || index >= m_recentPlaylist.GetCount()) {
        LOG(LOG_TYPE_ERROR, "PlayRecentTracks : index failed");
        return false;
    }
    m_nIndex = index;
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    return Play();
}

bool MusicPlayer::PlayMyAlbum(int myAlbumIndex, int index) {
    NeedPlaylists();
    if (m_eState == E_PLAYER_STATE_URL_REQUESTING || m_eState == E_PLAYER_STATE_DOWNLOADING) DeletePreviewFiles();
    Stop();
    m_ePlaylistType = E_PLAYLIST_MY_ALBUM;
    m_eType = E_PLAYER_TYPE_BASIC;
    Playlist* list = GetMyAlbum(myAlbumIndex);
    if (!list || index < 0 || index >= list->GetCount()) {
        LOG(LOG_TYPE_ERROR, "PlayMyAlbum : index failed");
        return false;
    }
    // Stored only after the check, so a bad call does not replace the remembered play list.
    m_nMyAlbumIndex = myAlbumIndex;
    m_nIndex = index;
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    return Play();
}

void MusicPlayer::PlayLocalMusic(int index) {
    m_nIndex = index;
    m_ePlaylistType = E_PLAYLIST_LOCAL;
    m_eType = E_PLAYER_TYPE_BASIC;
    m_nowMp3Info = CreateLocalMp3InfoFromIndex(index);
    // -2 is a value the index generators cannot produce, so UpdateNeighbour sees a change in both
    // directions. Without it, going from track 3 of one list to track 3 of another would keep the
    // neighbour records of the old list.
    m_nPrevIndex = m_nNextIndex = -2;   // the working records are rebuilt
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    Play();
}

void MusicPlayer::PlayDownloadMusic(int index) {
    m_nIndex = index;
    // The list type is set before the record is made, because CreateLocalMp3InfoFromIndex is
    // handed nothing but the index.
    m_ePlaylistType = E_PLAYLIST_DOWNLOAD;
    m_eType = E_PLAYER_TYPE_BASIC;
    m_nowMp3Info = CreateLocalMp3InfoFromIndex(index);
    m_nPrevIndex = m_nNextIndex = -2;
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    Play();
}

void MusicPlayer::PlayPreview() {
    // Comes before the type changes: Stop writes the life log for the basic type only, so the
    // track that was playing still gets its record.
    Stop();
    m_eType = E_PLAYER_TYPE_PREVIEW;
    m_eSavedPlaylistType = m_ePlaylistType;
    m_ePlaylistType = E_PLAYLIST_NONE;
    m_nPreviewIndex = 0;
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    Play();
}

bool MusicPlayer::StopPreview() {
    if (m_eType != E_PLAYER_TYPE_PREVIEW) {
        LOG(LOG_TYPE_ERROR, "Stop preview failed : player type error");
        return false;
    }
    if (m_eState == E_PLAYER_STATE_URL_REQUESTING || m_eState == E_PLAYER_STATE_DOWNLOADING) DeletePreviewFiles();
    // Still runs with the preview type and index, so the listeners get the stopped state with the
    // preview's own entry. After that the basic index is valid again, since previews do not touch
    // it.
    Stop();
    m_nPreviewIndex = -1;
    m_eType = E_PLAYER_TYPE_BASIC;
    m_ePlaylistType = m_eSavedPlaylistType;
    return true;
}

// ---------------------------------------------------------------- neighbours

int MusicPlayer::GenerateRandomIndex(int count, int exclude) const {
    if (count <= 0) return -1;
    // With one entry the answer is 0 even when 0 is excluded; the loop below would otherwise never
    // end.
    if (count == 1) return 0;
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    std::minstd_rand generator(static_cast<std::uint32_t>(ticks) | 1u);
    for (;;) {
        int value = static_cast<int>(generator() % static_cast<unsigned>(count));
        // Draws again until the value differs from the excluded one. With count 2 and exclude 0
        // only 1 is accepted. An exclude of -1 accepts the first draw.
        if (exclude == -1 || value != exclude) return value;
    }
}

// Stores the neighbour's index and, for the local lists, keeps the working record in step with it.
void MusicPlayer::UpdateNeighbour(PrevNextDir dir, int index) {
    int& slot = dir == E_DIR_NEXT ? m_nNextIndex : m_nPrevIndex;
    bool changed = slot != index;
    slot = index;
    if (!IsLocalList()) return;
    MP3Info& record = dir == E_DIR_NEXT ? m_nextMp3Info : m_prevMp3Info;
    // The record is made again only when the index moved or the record is still empty, which saves
    // reading the same track again after each call.
    if (changed || record.m_strPathOrUrl.IsEmpty()) record = CreateLocalMp3InfoFromIndex(index);
}

// Works out the next index, stores it and returns it. One entry is its own neighbour, shuffle
// picks any other entry, and otherwise the order of the list counts.
int MusicPlayer::GenerateNextMp3Index() {
    int n = GetMaxIndexNum();
    if (m_eType == E_PLAYER_TYPE_PREVIEW) {
        // Previews ignore repeat and shuffle: after the last of several entries the result is -1,
        // at which StepTo stops.
        int next = -1;
        if (n == 1) next = 0;
        else if (m_nPreviewIndex + 1 < m_previewPlaylist.GetCount()) next = m_nPreviewIndex + 1;
        m_nPreviewNextIndex = next;
        return next;
    }
    int next;
    if (n == 1) next = 0;
    else if (m_eShuffleState == E_SHUFFLE_ON) next = GenerateRandomIndex(n, m_nIndex);
    else if (m_nIndex < n - 1) next = m_nIndex + 1;
    else next = m_eRepeatState == E_REPEAT_ALL ? 0 : n - 1;
    // At the end of a basic list of 5, index 4 leads to 0 with repeat all and stays at 4
    // otherwise; E_REPEAT_ONE counts as no repeat here.
    UpdateNeighbour(E_DIR_NEXT, next);
    return next;
}

// The mirror of GenerateNextMp3Index: from index 0 of 5 entries it gives 4 with repeat all, else
// 0, while a preview list of several entries gives -1.
int MusicPlayer::GeneratePrevMp3Index() {
    int n = GetMaxIndexNum();
    if (m_eType == E_PLAYER_TYPE_PREVIEW) {
        int prev = -1;
        if (n == 1) prev = 0;
        else if (m_nPreviewIndex > 0) prev = m_nPreviewIndex - 1;
        m_nPreviewPrevIndex = prev;
        return prev;
    }
    int prev;
    if (n == 1) prev = 0;
    else if (m_eShuffleState == E_SHUFFLE_ON) prev = GenerateRandomIndex(n, m_nIndex);
    else if (m_nIndex > 0) prev = m_nIndex - 1;
    else prev = m_eRepeatState == E_REPEAT_ALL ? n - 1 : 0;
    UpdateNeighbour(E_DIR_PREV, prev);
    return prev;
}

// Moves to the neighbour worked out earlier. A player that was playing or fetching a preview goes
// on with the new track; a paused or stopped one only changes its position and waits for Play.
bool MusicPlayer::StepTo(bool next) {
    bool preview = m_eType == E_PLAYER_TYPE_PREVIEW;
    const char* name = next ? "PlayNextMusic" : "PlayPrevMusic";
    int target = next ? (preview ? m_nPreviewNextIndex : m_nNextIndex) : (preview ? m_nPreviewPrevIndex : m_nPrevIndex);
    if (target < 0) {
        LOG(LOG_TYPE_ERROR, "%s : index failed", name);
        Stop();
        return false;
    }
    PrevNextDir dir = next ? E_DIR_NEXT : E_DIR_PREV;
    // Read before Stop, which resets the state.
    bool busy = m_eState == E_PLAYER_STATE_PLAYING || m_eState == E_PLAYER_STATE_URL_REQUESTING ||
                m_eState == E_PLAYER_STATE_DOWNLOADING;
    Stop();
    // For the local lists the current entry is always m_nowMp3Info, whatever the index, so the
    // neighbour's record has to be copied before the file is opened; otherwise the old file would
    // open again.
    if (IsLocalList() && !preview) m_nowMp3Info = next ? m_nextMp3Info : m_prevMp3Info;
    // The indices have not moved yet, so the new track is still the one found under dir.
    AddMp3InfoToRecentPlaylist(dir);
    if (busy) {
        // OpenMusicFile stores the new index itself; the branches below do it for a player that
        // stays silent.
        if (!OpenMusicFile(target)) {
            LOG(LOG_TYPE_ERROR, "%s : openmusicfile failed", name);
            return false;
        }
    } else if (preview) {
        m_nPreviewIndex = target;
    } else {
        m_nIndex = target;
    }
    // Both neighbours belong to the old index until they are worked out again.
    GeneratePrevMp3Index();
    GenerateNextMp3Index();
    return true;
}

bool MusicPlayer::PlayNextMusic() { return StepTo(true); }
bool MusicPlayer::PlayPrevMusic() { return StepTo(false); }

void MusicPlayer::SetLooping(bool looping) {
    if (m_pPlayer) m_pPlayer->SetLooping(looping);
}

void MusicPlayer::SetMute(bool mute) {
    m_bMute = mute;
    if (m_pPlayer) m_pPlayer->SetMute(mute);
}

void MusicPlayer::SetPosition(long milliseconds) {
    if (m_pPlayer) m_pPlayer->SeekTo(milliseconds);
}

// ---------------------------------------------------------------- opening

bool MusicPlayer::OpenMusicFile(int index) {
    // Makes index the current one and starts opening its entry. True means that the opening or a
    // request has begun; whether it can be heard is reported later through the listeners.
    bool preview = m_eType == E_PLAYER_TYPE_PREVIEW;
    if (preview) {
        if (index < 0 || index >= m_previewPlaylist.GetCount()) {
            LOG(LOG_TYPE_ERROR, "Openmusicfile : index failed");
            return false;
        }
        m_nPreviewIndex = index;
    } else {
        bool validList = m_ePlaylistType != E_PLAYLIST_NONE &&
                         (m_ePlaylistType != E_PLAYLIST_MY_ALBUM || GetMyAlbum(m_nMyAlbumIndex));
        if (!validList || index < 0 || index >= GetMaxIndexNum()) {
            LOG(LOG_TYPE_ERROR, "openmusicfile : index failed");
            return false;
        }
        m_nIndex = index;
    }
    MP3Info* entry = EntryOfCurrentList(index, E_DIR_NOW);
    if (!entry) {
        LOG(LOG_TYPE_ERROR, "OpenMusicFile : mp3 info load failed");
        return false;
    }
    // A streamed entry has no file of its own and is heard through a downloaded preview, so its
    // progress starts at 0.
    if (entry->m_eType == E_MP3_TYPE_STREAMING) {
        m_nPreviewDownloadPercent = 0;
        return OpenPreview(index, *entry);
    }
    m_nPreviewDownloadPercent = 100;
    // The preview type plays streamed entries only; a local file is refused here.
    if (preview) {
        LOG(LOG_TYPE_ERROR, "Openmusicfile : player type error");
        return false;
    }
    if (!m_pPlayer) return false;
    // Success does not yet mean playing: OnPlayerOpened starts the clip.
    result r = m_pPlayer->OpenFile(entry->m_strPathOrUrl, true);
    if (r != E_SUCCESS) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        MP3Info* now = GetNowMP3Info();
        ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, r); });
        LOG(LOG_TYPE_ERROR, "(AudioPlayerOpen) pPlayer->OpenFile has failed: %s", GetErrorMessage(r));
        return false;
    }
    return true;
}

// Passed through several times for one track. Without a URL it requests one, and
// OnRequestCompleted stores it and comes back here through OpenMusicFile. With a URL it opens a
// file already on the device or starts the download, whose completion opens the file.
bool MusicPlayer::OpenPreview(int index, MP3Info& entry) {
    auto fail = [&](unsigned long code) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        MP3Info* now = GetNowMP3Info();
        ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, code); });
    };
    // Must come before the id is used as part of a file path.
    if (!IsPlainTrackId(entry.m_strTrackId)) {
        LOG(LOG_TYPE_ERROR, "Preview failed : track id is not a plain id");
        fail(kPreviewNetworkResult);
        return false;
    }
    if (entry.m_strPathOrUrl.IsEmpty()) {
        if (RequestManager::ms_this) RequestManager::ms_this->RequestPreview(entry.m_strTrackId);
        ChangePlayState(E_PLAYER_STATE_URL_REQUESTING);
        return true;
    }
    String name = entry.m_strTrackId + String(u".mp3");
    // Both folders are searched, since an earlier download may have gone to either one.
    for (const String* folder : {&InternalPreviewFolder(), &CardPreviewFolder()}) {
        String path = *folder + name;
        if (Qel::Io::File::IsFileExist(path)) return OpenPreviewFile(index, path);
    }
    for (const String* folder : {&InternalPreviewFolder(), &CardPreviewFolder()})
        if (!Qel::Io::File::IsFileExist(*folder)) Qel::Io::Directory::Create(*folder, false);
    // Older previews go before the room is read, so the space they held counts as free.
    DeletePreviewFiles();
    long long free = 0;
    const String* target = nullptr;
    // Internal storage is preferred; the card is tried when internal storage has less than
    // kPreviewRoom or cannot be read.
    if (ReadRoom(u"AvailableInternalStorage", free) && free >= kPreviewRoom) target = &InternalPreviewFolder();
    else if (ReadRoom(u"AvailableExternalStorage", free) && free >= kPreviewRoom) target = &CardPreviewFolder();
    if (!target) {
        // With the URL emptied, the next attempt begins again by requesting one.
        SetUrl(index, String());
        fail(kPreviewStorageResult);
        return true;
    }
    if (RequestManager::ms_this)
        RequestManager::ms_this->RequestPreviewDownload(entry.m_strTrackId, entry.m_strPathOrUrl, *target + name,
                                                        target == &InternalPreviewFolder());
    ChangePlayState(E_PLAYER_STATE_DOWNLOADING);
    return true;
}

bool MusicPlayer::OpenPreviewFile(int index, const String& path) {
    m_nPreviewDownloadPercent = 100;
    if (Qel::Content::AudioMetadata* meta = Qel::Content::ContentManagerUtil::GetAudioMetaN(path)) {
        // A length of 0 is not stored, so GetDuration keeps its 30000 ms for the entry.
        if (meta->GetDuration() != 0) SetDuration(index, meta->GetDuration());
        delete meta;
    }
    if (!m_pPlayer) return false;
    result r = m_pPlayer->OpenFile(path, true);
    if (r == E_SUCCESS) return true;
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    MP3Info* now = GetNowMP3Info();
    ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, r); });
    // The file has to go: OpenPreview would find it on the next attempt and open it again instead
    // of downloading a new one.
    DeletePreviewFiles();
    LOG(LOG_TYPE_ERROR, "(AudioPlayerOpen) pPlayer->OpenFile has failed: %s", GetErrorMessage(r));
    return false;
}

bool MusicPlayer::SetUrl(int index, const String& url) {
    MP3Info* entry = EntryOfCurrentList(index, E_DIR_NOW);
    if (!entry) {
        LOG(LOG_TYPE_ERROR, "SetUrl : index failed.");
        return false;
    }
    // In a local entry the same field holds the file path, which a URL must not overwrite.
    if (entry->m_eType != E_MP3_TYPE_STREAMING) {
        LOG(LOG_TYPE_ERROR, "SetUrl failed.");
        return false;
    }
    entry->m_strPathOrUrl = url;
    return true;
}

bool MusicPlayer::SetDuration(int index, long milliseconds) {
    MP3Info* entry = EntryOfCurrentList(index, E_DIR_NOW);
    if (!entry) {
        LOG(LOG_TYPE_ERROR, "SetDuration : index failed.");
        return false;
    }
    // The length is replaced for streamed entries only, once their preview file can be read.
    if (entry->m_eType != E_MP3_TYPE_STREAMING) {
        LOG(LOG_TYPE_ERROR, "SetDuration failed.");
        return false;
    }
    entry->m_nDuration = static_cast<int>(milliseconds);
    return true;
}

// Empties both folders, whichever track the files belong to.
void MusicPlayer::DeletePreviewFiles() {
    Util::DeleteAllFiles(InternalPreviewFolder());
    Util::DeleteAllFiles(CardPreviewFolder());
}

// ---------------------------------------------------------------- life log, notification, timers

void MusicPlayer::SetMp3LogInfo(const MP3Info* info) {
    if (!info) return;
    if (info->m_eType == E_MP3_TYPE_LOCAL) m_mp3LogInfo.m_strPath = info->m_strPathOrUrl;
    m_mp3LogInfo.m_strTitle = info->m_strTitle;
    m_mp3LogInfo.m_strAlbum = info->m_strAlbum;
    m_mp3LogInfo.m_strArtist = info->m_strArtist;
    // Milliseconds to whole seconds, rounded down: 245900 becomes 245. WriteLifeLog replaces it
    // with the length the player reports.
    m_mp3LogInfo.m_nDuration = info->m_nDuration / 1000;
    m_bLogPending = true;
}

// One record per track heard: only a track opened since the last record is written.
void MusicPlayer::WriteLifeLog(bool endOfClip) {
    if (!m_bLogPending || !m_pPlayer) return;
    // Cleared before writing, so a record is tried once, and a second call for the same track,
    // such as the Stop after an end of clip, does nothing.
    m_bLogPending = false;
    int duration = static_cast<int>(m_pPlayer->GetDuration() / 1000);
    m_mp3LogInfo.m_nDuration = duration;
    // At the end of the clip the play time is the whole length. A track of 200500 ms stopped at
    // 61900 ms is recorded with 200 and 61 seconds.
    m_mp3LogInfo.m_nPlayTime = endOfClip ? duration : static_cast<int>(m_pPlayer->GetPosition() / 1000);
    Qel::Social::Lifelogger logger;
    if (logger.Construct() != E_SUCCESS) return;
    logger.WriteMusicLog(m_mp3LogInfo.m_strPath, m_mp3LogInfo.m_strTitle, m_mp3LogInfo.m_nDuration,
                         m_mp3LogInfo.m_nPlayTime, &m_mp3LogInfo.m_strArtist, &m_mp3LogInfo.m_strAlbum, nullptr,
                         nullptr);
}

void MusicPlayer::RemoveOngoingNotification() {
    Qel::App::NotificationManager manager;
    if (manager.Construct() == E_SUCCESS) manager.RemoveOngoingActivityNotification();
}

void MusicPlayer::PostOngoingNotification(const MP3Info& info) {
    Qel::App::NotificationManager manager;
    if (manager.Construct() != E_SUCCESS) return;
    String format = StringTable::ms_this ? StringTable::ms_this->GetString(String(u"STR_IS_NOW_PLAYING")) : String();
    String message;
    // Without a format text the message is the title alone.
    if (format.IsEmpty()) message = info.m_strTitle;
    else message.Format(256, format.GetPointer(), info.m_strTitle.GetPointer());
    // The title alone has no limit of its own, so it is cut here; 256 characters still pass whole.
    if (message.GetLength() > 256) message.SetLength(256);
    manager.NotifyOngoingActivity(message, String(u"Player"));
}

// Replaces a running timer, so the time counts from the latest call. If the start fails the
// pointer is null again and nothing will expire.
void MusicPlayer::StartTimer(Qel::Base::Runtime::Timer*& timer, int milliseconds) {
    StopTimer(timer);
    timer = new Qel::Base::Runtime::Timer();
    if (timer->Construct(*this) != E_SUCCESS || timer->Start(milliseconds) != E_SUCCESS) StopTimer(timer);
}

void MusicPlayer::StopTimer(Qel::Base::Runtime::Timer*& timer) {
    if (!timer) return;
    timer->Cancel();
    delete timer;
    // The null makes a second call harmless and keeps OnTimerExpired from matching a deleted
    // timer.
    timer = nullptr;
}

void MusicPlayer::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer == m_pLoadTimer) return ReadPlaylistPart();
    if (&timer != m_pPauseTimer) return;
    if (m_pPlayer) {
        // The position has to be read before the clip is closed. Closing also means that the next
        // Play opens the file anew instead of resuming it.
        WriteLifeLog(false);
        m_pPlayer->Stop();
        m_pPlayer->Close();
    }
    bool preview = m_eType == E_PLAYER_TYPE_PREVIEW;
    // The timer is started for basic tracks only, so the stop is reported with the basic type and
    // entry, and the type is put back afterwards.
    if (preview) m_eType = E_PLAYER_TYPE_BASIC;
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    if (preview) m_eType = E_PLAYER_TYPE_PREVIEW;
}

// ---------------------------------------------------------------- platform callbacks

void MusicPlayer::OnPlayerOpened(result r) {
    if (m_pPlayer && r == E_SUCCESS) {
        // Pause was called while the file was opening. The clip stays open without starting, and a
        // later Play starts it directly.
        if (m_bPausePending) {
            m_bPausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else {
            result played = m_pPlayer->Play();
            if (played != E_SUCCESS) {
                LOG(LOG_TYPE_ERROR, "Play() failed : %s", GetErrorMessage(played));
                ChangePlayState(E_PLAYER_STATE_STOPPED);
                return;
            }
            ChangePlayState(E_PLAYER_STATE_PLAYING);
            MP3Info* now = GetNowMP3Info();
            // Only basic tracks get a notification and a life-log record; previews leave no trace
            // in either.
            if (m_eType == E_PLAYER_TYPE_BASIC && now) {
                PostOngoingNotification(*now);
                SetMp3LogInfo(now);
            }
        }
    }
    MP3Info* now = GetNowMP3Info();
    // Sent after the state change, and for a failed open too, so listeners must look at r.
    ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerOpened(m_eType, now, r); });
}

// Tells the listeners first, then records the track and either stops or moves on; the ready
// callback comes last, when the next track has been chosen.
void MusicPlayer::OnPlayerEndOfClip() {
    int n = GetMaxIndexNum();
    if (MP3Info* now = GetNowMP3Info()) {
        ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerEndOfClip(m_eType, now); });
        if (GetNowMp3Index() == n - 1) {
            PlaylistType list = m_ePlaylistType;
            ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerEndOfPlaylist(m_eType, list); });
        }
    }
    if (m_eType == E_PLAYER_TYPE_BASIC) {
        RemoveOngoingNotification();
        // Must come before PlayNextMusic, whose Stop would otherwise record the track as broken
        // off.
        WriteLifeLog(true);
        // A basic list ends only at its last entry with shuffle off and no repeat all: index 4 of
        // 5 stops, index 3 goes on. With shuffle on, the list has no end.
        if (m_nIndex == n - 1 && m_eRepeatState != E_REPEAT_ALL && m_eShuffleState == E_SHUFFLE_OFF)
            ChangePlayState(E_PLAYER_STATE_STOPPED);
        else
            PlayNextMusic();
    } else if (m_nPreviewIndex == n - 1) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
    } else {
        PlayNextMusic();
    }
    ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerReadyToPlayNext(); });
}

void MusicPlayer::OnPlayerBuffering(int percent) { LOG(LOG_TYPE_DEBUG, "OnPlayerBuffering : %d", percent); }

// The platform's reason goes to the log only; the listeners get kPlayerErrorResult whatever it
// was.
void MusicPlayer::OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason r) {
    LOG(LOG_TYPE_ERROR, "OnPlayerErrorOccurred : %d", static_cast<int>(r));
    Stop();
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    MP3Info* now = GetNowMP3Info();
    ForEachListener(
        [&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, kPlayerErrorResult); });
}

void MusicPlayer::OnPlayerInterrupted() {
    // Changes only the reported state. The platform player is left as it is, and OnPlayerReleased
    // looks at it when the interruption is over.
    if (m_pPlayer) ChangePlayState(E_PLAYER_STATE_STOPPED);
}

void MusicPlayer::OnPlayerReleased() {
    // Goes on only if the platform player still holds a paused clip; a closed one must not be
    // opened by the end of an interruption.
    if (!m_pPlayer || m_pPlayer->GetState() != Qel::Media::PLAYER_STATE_PAUSED) return;
    // A Pause during the interruption found the state not playing and left this flag, so the track
    // stays silent.
    if (m_bPausePending) {
        m_bPausePending = false;
        ChangePlayState(E_PLAYER_STATE_PAUSED);
    } else {
        Play();
    }
}

void MusicPlayer::OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode code) {
    LOG(LOG_TYPE_DEBUG, "OnKeyPressed : %d", static_cast<int>(code));
}
void MusicPlayer::OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode code) {
    LOG(LOG_TYPE_DEBUG, "OnKeyReleased : %d", static_cast<int>(code));
}
void MusicPlayer::OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode code) {
    LOG(LOG_TYPE_DEBUG, "OnKeyLongPressed : %d", static_cast<int>(code));
}

// ---------------------------------------------------------------- preview requests

void MusicPlayer::OnRequestHeaderCompleted(RequestType, RequestData*) {}

void MusicPlayer::OnRequestProgress(RequestType type, long received, long total, RequestData*) {
    if (type != REQUEST_TYPE_PREVIEW_DOWNLOAD) {
        LOG(LOG_TYPE_DEBUG, "OnRequestProgress : type %d", static_cast<int>(type));
        return;
    }
    // Calculated in float, so received times 100 cannot overflow a 32-bit long: 512 of 2048 gives
    // 25. An unknown total gives 0.
    m_nPreviewDownloadPercent = total > 0 ? static_cast<int>(static_cast<float>(received) * 100.0f / total) : 0;
    // A local copy, so each listener of this round gets the same number even if one of them starts
    // another track.
    int percent = m_nPreviewDownloadPercent;
    MP3Info* now = GetNowMP3Info();
    ForEachListener([&](IMusicPlayerEventListener& l) {
        l.OnPlayerPreviewDownloadProgress(m_eType, now, percent, received, total);
    });
}

void MusicPlayer::OnRequestCompleted(RequestType type, RequestData* data) {
    // The answer is applied to the current entry, which is why Stop removes the open requests
    // before StepTo moves the index.
    int index = GetNowMp3Index();
    if (type == REQUEST_TYPE_PREVIEW) {
        if (!data) return;
        // For this request type key2 is the preview's URL; for the download below it is the path
        // of the finished file.
        SetUrl(index, data->key2);
        if (m_bPausePending) {
            // The URL is kept but nothing is opened; a later Play goes on from there.
            m_bPausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else {
            OpenMusicFile(index);
        }
        return;
    }
    if (type != REQUEST_TYPE_PREVIEW_DOWNLOAD) return;
    m_nPreviewDownloadPercent = 100;
    if (data && m_pPlayer) {
        String path = data->key2;
        if (Qel::Content::AudioMetadata* meta = Qel::Content::ContentManagerUtil::GetAudioMetaN(path)) {
            if (meta->GetDuration() != 0) SetDuration(index, meta->GetDuration());
            delete meta;
        }
        if (m_bPausePending) {
            // The file stays on the device, where OpenPreview finds it at the next Play without a
            // new download.
            m_bPausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else {
            result r = m_pPlayer->OpenFile(path, true);
            if (r != E_SUCCESS) {
                ChangePlayState(E_PLAYER_STATE_STOPPED);
                MP3Info* now = GetNowMP3Info();
                ForEachListener(
                    [&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, r); });
                // A file that will not open must not be found again by the next attempt.
                DeletePreviewFiles();
            }
        }
    }
    MP3Info* now = GetNowMP3Info();
    // Reports the download only, so it is sent whether or not the file could be opened.
    ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerPreviewDownloadCompleted(m_eType, now); });
}

void MusicPlayer::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData*) {
    // Full internal memory and a full card are one result for the screens; all other errors count
    // as network errors.
    unsigned long code = (error == REQUEST_ERROR_INTERNAL_MEMORY_FULL || error == REQUEST_ERROR_CARD_MEMORY_FULL)
                             ? kPreviewStorageResult
                             : kPreviewNetworkResult;
    if (type == REQUEST_TYPE_PREVIEW) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        MP3Info* now = GetNowMP3Info();
        ForEachListener([&](IMusicPlayerEventListener& l) { l.OnPlayerOpenFileErrorOccurred(m_eType, now, code); });
    } else if (type == REQUEST_TYPE_PREVIEW_DOWNLOAD) {
        // The URL is dropped, so another attempt requests a new one instead of repeating the
        // failed download.
        SetUrl(GetNowMp3Index(), String());
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        MP3Info* now = GetNowMP3Info();
        // Each listener gets both callbacks in turn, the download error first, then the open
        // error.
        ForEachListener([&](IMusicPlayerEventListener& l) {
            l.OnPlayerPreviewDownloadErrorOccurred(m_eType, now, code);
            l.OnPlayerOpenFileErrorOccurred(m_eType, now, code);
        });
        // Removes what the broken download may have left; a partial file would pass for a finished
        // preview.
        DeletePreviewFiles();
    }
}
