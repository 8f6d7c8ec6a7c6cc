#pragma once
// The records the music player keeps and hands to the screens: one play-list
// entry (MP3Info), a catalogue track described by a screen
// (StreamingMp3AddInfo), a named list of entries (Playlist), one entry of the
// all-tracks index (IndexedMp3Info) and what the life log records of the
// track being played (Mp3LogInfo). Plain data, main thread only.

#include <cstdint>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

enum Mp3Type : std::uint8_t {
    E_MP3_TYPE_NONE = 0,
    E_MP3_TYPE_STREAMING = 1,   // a catalogue track, heard through its preview file
    E_MP3_TYPE_LOCAL = 2,       // an audio file on the device
};

class StreamingMp3AddInfo : public Qel::Base::Object {
public:
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strArtist;
    Qel::Base::String m_strAlbum;
    Qel::Base::String m_strTrackId;
    Qel::Base::String m_strAlbumId;
    Qel::Base::String m_strImageUrl;
    Qel::Base::String m_strMiddleImageUrl;
    Qel::Base::String m_strLargeImageUrl;
    Qel::Base::String m_strPriceUnit;
    Qel::Base::String m_strFormattedPrice;
    float m_fPrice = 0;
};

class MP3Info : public Qel::Base::Object {
public:
    MP3Info() = default;
    MP3Info(const MP3Info& other) = default;
    MP3Info& operator=(const MP3Info& other) = default;
    ~MP3Info() override = default;
    // A streamed entry of a catalogue track: URL, duration and image ids empty.
    explicit MP3Info(const StreamingMp3AddInfo& info);
    // The catalogue fields of a streamed entry, for the recent list.
    StreamingMp3AddInfo ToStreamingInfo() const;

    Mp3Type m_eType = E_MP3_TYPE_NONE;
    Qel::Base::String m_strPathOrUrl;   // local: file path; streamed: preview URL once known
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strArtist;
    Qel::Base::String m_strAlbum;
    Qel::Base::String m_strTrackId;
    Qel::Base::String m_strAlbumId;
    Qel::Base::String m_strImageUrl;
    Qel::Base::String m_strMiddleImageUrl;
    Qel::Base::String m_strLargeImageUrl;
    Qel::Base::String m_strPriceUnit;
    Qel::Base::String m_strFormattedPrice;
    float m_fPrice = 0;
    int m_nDuration = 0;   // milliseconds; 0 unknown
    Qel::Base::String m_strImageId;
    Qel::Base::String m_strMiddleImageId;
    Qel::Base::String m_strLargeImageId;
};

class Playlist : public Qel::Base::Object {
public:
    Playlist();
    ~Playlist() override;
    Playlist(const Playlist&) = delete;
    // Copies the name and a copy of every entry of the source.
    Playlist& operator=(const Playlist& other);

    int GetCount() const { return m_mp3List.GetCount(); }
    MP3Info* GetAt(int index) const;

    Qel::Base::String m_strName;
    Qel::Base::Collection::ArrayList m_mp3List;   // owns its MP3Info entries
};

class IndexedMp3Info : public Qel::Base::Object {
public:
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strTrackId;
    Qel::Base::String m_strPath;
    int m_nMyAlbumIndex = -1;
    int m_nTrackIndex = -1;
};

class Mp3LogInfo : public Qel::Base::Object {
public:
    Qel::Base::String m_strPath;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strAlbum;
    Qel::Base::String m_strArtist;
    int m_nPlayTime = 0;   // seconds
    int m_nDuration = 0;   // seconds
};
