#pragma once
// The records the music player keeps and hands to the screens: one play-list
// entry (MP3Info), a catalogue track described by a screen
// (StreamingMp3AddInfo), a named list of entries (Playlist), one entry of the
// all-tracks index (IndexedMp3Info) and what the life log records of the
// track being played (Mp3LogInfo). Plain data, main thread only.

#include <cstdint>
#include <memory>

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
    MP3Info(const MP3Info& other);
    MP3Info& operator=(const MP3Info& other);
    ~MP3Info() override;
    // A streamed entry of a catalogue track: URL, duration and image ids empty.
    explicit MP3Info(const StreamingMp3AddInfo& info);
    // The catalogue fields of a streamed entry, for the recent list.
    StreamingMp3AddInfo ToStreamingInfo() const;
    // What the all-tracks map knows the entry by besides its title: the
    // track id of a streamed entry, the path of a file of the device (the
    // other of the two empty).
    const Qel::Base::String& ListedTrackId() const;
    const Qel::Base::String& ListedPath() const;

    Mp3Type m_eType = E_MP3_TYPE_NONE;
    Qel::Base::String m_strPathOrUrl;   // local: file path; streamed: preview URL once known
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strArtist;
    Qel::Base::String m_strAlbum;
    Qel::Base::String m_strTrackId;
    Qel::Base::String m_strAlbumId;
    Qel::Base::String m_strFormattedPrice;
    float m_fPrice = 0;
    int m_nDuration = 0;   // milliseconds; 0 unknown

    // The addresses of a catalogue track's pictures, its price's currency
    // and the ids of the pictures loaded for the entry. Many entries of a
    // large library have none of them (an empty text each), so they are
    // kept apart and made when the first is set: a play list of tens of
    // thousands of entries holds 7 texts an entry less.
    const Qel::Base::String& ImageUrl() const { return Extra(&Extras::imageUrl); }
    const Qel::Base::String& MiddleImageUrl() const { return Extra(&Extras::middleImageUrl); }
    const Qel::Base::String& LargeImageUrl() const { return Extra(&Extras::largeImageUrl); }
    const Qel::Base::String& PriceUnit() const { return Extra(&Extras::priceUnit); }
    const Qel::Base::String& ImageId() const { return Extra(&Extras::imageId); }
    const Qel::Base::String& MiddleImageId() const { return Extra(&Extras::middleImageId); }
    const Qel::Base::String& LargeImageId() const { return Extra(&Extras::largeImageId); }
    void SetImageUrl(const Qel::Base::String& text) { SetExtra(&Extras::imageUrl, text); }
    void SetMiddleImageUrl(const Qel::Base::String& text) { SetExtra(&Extras::middleImageUrl, text); }
    void SetLargeImageUrl(const Qel::Base::String& text) { SetExtra(&Extras::largeImageUrl, text); }
    void SetPriceUnit(const Qel::Base::String& text) { SetExtra(&Extras::priceUnit, text); }
    void SetImageId(const Qel::Base::String& text) { SetExtra(&Extras::imageId, text); }
    void SetMiddleImageId(const Qel::Base::String& text) { SetExtra(&Extras::middleImageId, text); }
    void SetLargeImageId(const Qel::Base::String& text) { SetExtra(&Extras::largeImageId, text); }
    // The picture id of an image type (10 small, 11 middle, 12 large), or
    // none for another type.
    const Qel::Base::String& ImageIdOf(int type) const;
    void SetImageIdOf(int type, const Qel::Base::String& id);

private:
    struct Extras {
        Qel::Base::String imageUrl, middleImageUrl, largeImageUrl, priceUnit, imageId, middleImageId, largeImageId;
    };
    const Qel::Base::String& Extra(Qel::Base::String Extras::*text) const;
    void SetExtra(Qel::Base::String Extras::*text, const Qel::Base::String& value);
    std::unique_ptr<Extras> m_pExtras;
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
