#pragma once
// The application's one audio player. It owns the platform player, keeps
// every list that can be played (all tracks of the user play lists, the
// recently played list, one user play list, the device's music, the
// downloaded purchases and the catalogue previews), plays, pauses, stops and
// steps under the repeat and shuffle modes, fetches a catalogue track's
// preview file through the request manager, writes the music life log and
// the ongoing-activity notification, and reports every change to its
// listeners. It also edits the play lists and keeps them in
// "/Home/playlist.xml". Singleton (ms_this), main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Player/AllTracksMap.h"
#include "Player/IMusicPlayerEventListener.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Media/Player.h"
#include "Qel/Ui/Listeners.h"
#include "request/IRequestEventListener.h"
#include "resource/Mp3BitmapIdTarget.h"

class MusicPlayer : public Qel::Media::IPlayerEventListener,
                    public Qel::Ui::IKeyEventListener,
                    public IRequestEventListener,
                    public Qel::Base::Runtime::ITimerEventListener,
                    public Mp3BitmapIdTarget {
public:
    using String = Qel::Base::String;
    static MusicPlayer* ms_this;
    static bool Create();
    static void Destroy();
    ~MusicPlayer() override;

    static const String& InternalPreviewFolder();   // "/Home/preview/"
    static const String& CardPreviewFolder();       // "/Storagecard/Media/Sounds/preview/"
    static const String& PlaylistFilePath();        // "/Home/playlist.xml"

    bool AddMusicPlayerEventListener(const IMusicPlayerEventListener& listener);
    void RemoveMusicPlayerEventListener(const IMusicPlayerEventListener& listener);

    // Playback.
    bool Play();
    bool Pause();
    bool Stop();
    void PlayAllTracks(int group, int index);
    bool PlayRecentTracks(int index);
    bool PlayMyAlbum(int myAlbumIndex, int index);
    void PlayLocalMusic(int index);
    void PlayDownloadMusic(int index);
    void PlayPreview();
    bool StopPreview();
    bool PlayNextMusic();
    bool PlayPrevMusic();
    int GenerateNextMp3Index();
    int GeneratePrevMp3Index();
    void SetRepeatState(RepeatState state) { m_eRepeatState = state; }
    void SetShuffleState(ShuffleState state) { m_eShuffleState = state; }
    void SetLooping(bool looping);
    void SetMute(bool mute);
    void SetPosition(long milliseconds);

    // The current entry.
    MusicPlayerState GetPlayerState() const { return m_eState; }
    int GetMaxIndexNum();
    int GetMaxIndexNum(PlaylistType type, int myAlbumIndex);
    int GetNowMp3Index() const;
    MP3Info* GetNowMP3Info();
    MP3Info* GetMP3Info(PrevNextDir dir);
    Mp3Type GetNowMp3Type();
    String GetNowMp3Title();
    String GetNowMp3ArtistName();
    String GetNowMp3AlbumTitle();
    Qel::Graphics::Bitmap* GetNowMp3Bitmap(ImageType type);
    Qel::Graphics::Bitmap* GetMp3Bitmap(ImageType type, PrevNextDir dir);
    long GetDuration();
    long GetPosition() const;
    bool CheckInternalMemorySpace(long long bytes) const;

    // Play lists.
    AllTracksMap* GetAllTrackMap() {
        NeedPlaylists();
        return &m_allTracksMap;
    }
    Playlist* GetRecentPlaylist() {
        NeedPlaylists();
        return &m_recentPlaylist;
    }
    Playlist* GetLocalPlaylist() { return &m_localPlaylist; }
    Playlist* GetDownloadPlaylist() { return &m_downloadPlaylist; }
    Playlist* GetPreviewPlaylist() { return &m_previewPlaylist; }
    Playlist* GetMyAlbum(int index) const;
    int GetMyAlbumCount() const {
        NeedPlaylists();
        return static_cast<int>(m_myAlbumList.size());
    }
    int GetMyAlbumMp3Count() const;
    MP3Info* GetMyAlbumMP3Info(int myAlbumIndex, int index) const;
    String GetNewMyAlbumName() const;
    bool HasSameName(const String& name) const;
    bool CreateMyAlbum(const String& name);
    bool RenameMyAlbum(int index, const String& name);
    bool DeleteMyAlbum(int myAlbumIndex);
    void RemoveAllMyAlbum();
    // 0 added, 1 failed, 2 already there, 3 all play lists full.
    int AddStreamingMp3InfoToMyAlbum(int myAlbumIndex, const StreamingMp3AddInfo& info, int position);
    int AddLocalMp3InfoToMyAlbum(int myAlbumIndex, const String& path, int position);
    bool DeleteMp3InMyAlbum(int myAlbumIndex, int index);
    bool ReorderMp3InMyAlbum(int myAlbumIndex, int from, int to);
    bool FindMp3InMyAlbum(int myAlbumIndex, const String& trackId, const String& path) const;
    int AddMp3InfoToRecentPlaylist(PrevNextDir dir);
    bool AddStreamingMp3InfoToRecentPlaylist(const StreamingMp3AddInfo& info, int position);
    bool AddLocalMp3InfoToRecentPlaylist(const String& path, int position);
    void RemoveAllRecentPlaylist();
    bool AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position);
    void RemoveAllPreviewPlaylist();
    void AddMp3ToAllTracksMap(int myAlbumIndex, int index, const String& title, const String& trackId,
                              const String& path);
    bool DeleteMp3FromAllTracksMap(int myAlbumIndex, int index, const String& title, const String& trackId,
                                   const String& path);
    void DeleteAllTracksMapMyAlbumIndex(int myAlbumIndex) {
        NeedPlaylists();
        m_allTracksMap.DecreaseMyAlbumIndex(myAlbumIndex);
    }
    void RemoveAllTracksMap() {
        NeedPlaylists();
        m_allTracksMap.RemoveAll();
    }
    bool UpdateAllTracksMap();
    bool SetMp3BitmapID(ImageType type, const String& trackId, const String& imageId) override;
    Qel::Graphics::Bitmap* GetMp3Bitmap(ImageType type, const String& trackId) const;

    // Play-list file and the device and downloaded lists. A save refuses
    // play lists that would make a file larger than LoadPlaylist reads
    // (IsPlaylistTooLarge then says so) and keeps the file as it was.
    bool SavePlaylist();
    bool IsPlaylistTooLarge() const { return m_bPlaylistTooLarge; }
    // Reads the file whole (the start reads an existing file a part at a
    // time instead, see StartPlaylistLoad).
    bool LoadPlaylist();
    // Whether the play lists of the file are all in (false while the start
    // still reads them; anything that needs them reads the rest at once).
    bool IsPlaylistLoaded() const { return !m_pPendingLoad; }
    bool LoadLocalMp3Info(const String& sortColumn, int pageSize);
    bool AddLocalMp3Info(int page, const String& sortColumn, int pageSize);
    void RemoveAllLocalPlaylist();
    bool LoadDownloadMp3Info(const String& sortColumn, int pageSize);
    bool AddDownloadMp3Info(int page, const String& sortColumn, int pageSize);
    void RemoveAllDownloadPlaylist();
    MP3Info* CreateLocalMp3InfoFromPath(String path);
    MP3Info CreateLocalMp3InfoFromIndex(int index);

    // Platform player callbacks.
    void OnPlayerOpened(result r) override;
    void OnPlayerEndOfClip() override;
    void OnPlayerBuffering(int percent) override;
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason r) override;
    void OnPlayerInterrupted() override;
    void OnPlayerReleased() override;
    // Request callbacks (types 24 and 25).
    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnKeyPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnKeyLongPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // Read by the screens.
    MusicPlayerType m_eType = E_PLAYER_TYPE_BASIC;
    RepeatState m_eRepeatState = E_REPEAT_OFF;
    ShuffleState m_eShuffleState = E_SHUFFLE_OFF;
    int m_nPreviewDownloadPercent = 0;
    bool m_bMute = false;
    bool m_bPausePending = false;
    PlaylistType m_ePlaylistType = E_PLAYLIST_NONE;
    PlaylistType m_eSavedPlaylistType = E_PLAYLIST_NONE;
    MusicPlayerState m_eState = E_PLAYER_STATE_STOPPED;
    int m_nSelectedMyAlbumIndex = 0;
    int m_nMyAlbumIndex = 0;
    int m_nLocalPage = 1, m_nLocalPageCount = 1, m_nLocalCount = 0, m_nLocalPageSize = 20;
    String m_strLocalSortColumn = String(u"Title");
    int m_nDownloadPage = 1, m_nDownloadPageCount = 1, m_nDownloadCount = 0, m_nDownloadPageSize = 20;
    String m_strDownloadSortColumn = String(u"Title");
    int m_nIndex = -1, m_nPrevIndex = -1, m_nNextIndex = -1;
    int m_nPreviewIndex = -1, m_nPreviewPrevIndex = -1, m_nPreviewNextIndex = -1;

    // The largest play-list file that is read; a larger one fails to load,
    // and a save that would make one is refused. An entry takes about 460
    // bytes (up to some 800 with a catalogue track's pictures and price),
    // so tens of thousands of entries fit.
    static constexpr long long kMaxPlaylistFileSize = 32 * 1024 * 1024;

private:
    MusicPlayer();
    void CreatePlayer();
    bool m_bPlaylistTooLarge = false;   // the last save was refused for its size
    bool OpenMusicFile(int index);
    bool OpenPreview(int index, MP3Info& entry);
    bool OpenPreviewFile(int index, const String& path);
    void ChangePlayState(MusicPlayerState state);
    int GenerateRandomIndex(int count, int exclude) const;
    bool SetUrl(int index, const String& url);
    bool SetDuration(int index, long milliseconds);
    void SetMp3LogInfo(const MP3Info* info);
    void WriteLifeLog(bool endOfClip);
    void StartTimer(Qel::Base::Runtime::Timer*& timer, int milliseconds);
    void StopTimer(Qel::Base::Runtime::Timer*& timer);
    void DeletePreviewFiles();
    void RemoveOngoingNotification();
    void PostOngoingNotification(const MP3Info& info);
    bool IsLocalList() const { return m_ePlaylistType == E_PLAYLIST_LOCAL || m_ePlaylistType == E_PLAYLIST_DOWNLOAD; }
    // The entry at an index of the current list (the working record for the
    // device and downloaded lists); null when there is none.
    MP3Info* EntryOfCurrentList(int index, PrevNextDir dir);
    void UpdateNeighbour(PrevNextDir dir, int index);
    bool StepTo(bool next);
    template <typename F> void ForEachListener(F call);
    // The play lists read from the file or a text in its form; the
    // player's lists take them only when the whole text read.
    class PlaylistLoad;
    bool LoadPlaylistFrom(const Qel::Base::String& path);
    bool LoadPlaylistText(const std::string& text);
    // An existing file is read from the loop's turns after the start, a part
    // a turn, so that the first screen does not wait for tens of thousands
    // of entries; a missing or unusable one is dealt with at once.
    void StartPlaylistLoad();
    void ReadPlaylistPart();
    bool EndPlaylistLoad(bool whole);
    // Reads what is left of the file now: the play lists are about to be used.
    void NeedPlaylists() const {
        if (m_pPendingLoad) const_cast<MusicPlayer*>(this)->ReadRestOfPlaylists();
    }
    bool ReadRestOfPlaylists();
    struct PlaylistLoadDeleter {
        void operator()(PlaylistLoad* load) const;
    };
    std::unique_ptr<PlaylistLoad, PlaylistLoadDeleter> m_pPendingLoad;
    Qel::Base::Runtime::Timer* m_pLoadTimer = nullptr;

    std::vector<IMusicPlayerEventListener*> m_listeners;
    Qel::Media::Player* m_pPlayer = nullptr;
    Qel::Base::Runtime::Timer* m_pPauseTimer = nullptr;
    AllTracksMap m_allTracksMap;
    Playlist m_recentPlaylist;
    Playlist m_localPlaylist;
    Playlist m_downloadPlaylist;
    std::vector<std::unique_ptr<Playlist>> m_myAlbumList;
    MP3Info m_nowMp3Info, m_prevMp3Info, m_nextMp3Info;
    Playlist m_previewPlaylist;
    Mp3LogInfo m_mp3LogInfo;
    bool m_bLogPending = false;   // a track was opened since the last life-log record
};
