#pragma once
// The music player's states and lists, and the callbacks through which it
// reports every change to the screens, synchronously and in registration
// order. Main thread only.

#include <cstdint>

#include "Player/Mp3Records.h"

enum MusicPlayerType : std::uint8_t { E_PLAYER_TYPE_BASIC = 0, E_PLAYER_TYPE_PREVIEW = 1 };

enum MusicPlayerState : std::uint8_t {
    E_PLAYER_STATE_STOPPED = 0,
    E_PLAYER_STATE_PLAYING = 1,
    E_PLAYER_STATE_PAUSED = 2,
    E_PLAYER_STATE_URL_REQUESTING = 3,   // the preview URL of a catalogue track was asked for
    E_PLAYER_STATE_DOWNLOADING = 4,      // its preview file is being downloaded
};

enum PlaylistType : std::uint8_t {
    E_PLAYLIST_NONE = 0,
    E_PLAYLIST_ALL_TRACKS = 1,
    E_PLAYLIST_RECENT = 2,
    E_PLAYLIST_MY_ALBUM = 3,
    E_PLAYLIST_LOCAL = 4,      // the device's music
    E_PLAYLIST_DOWNLOAD = 5,   // downloaded purchases
};

enum RepeatState : std::uint8_t { E_REPEAT_OFF = 0, E_REPEAT_ONE = 1, E_REPEAT_ALL = 2 };
enum ShuffleState : std::uint8_t { E_SHUFFLE_OFF = 0, E_SHUFFLE_ON = 1 };
enum PrevNextDir : std::uint8_t { E_DIR_NOW = 0, E_DIR_PREV = 1, E_DIR_NEXT = 2 };

// Results passed to the open and download error callbacks.
constexpr unsigned long kPlayerErrorResult = 0xA0000643;     // the platform player failed
constexpr unsigned long kPreviewNetworkResult = 0xA0000960;  // preview URL or download failed
constexpr unsigned long kPreviewStorageResult = 0xA00009C9;  // no room for the preview file

class IMusicPlayerEventListener {
public:
    virtual ~IMusicPlayerEventListener() = default;
    virtual void OnPlayerOpened(MusicPlayerType type, const MP3Info* info, unsigned long r) = 0;
    virtual void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) = 0;
    virtual void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, unsigned long r) = 0;
    virtual void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) = 0;
    virtual void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent,
                                                 long received, long total) = 0;
    virtual void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) = 0;
    virtual void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType type, const MP3Info* info,
                                                      unsigned long r) = 0;
    virtual void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist) = 0;
    virtual void OnPlayerReadyToPlayNext() = 0;
};
