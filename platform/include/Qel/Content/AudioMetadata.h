#pragma once
// What an audio (or video) file says about itself: its tags, its length and
// bit rate, and its embedded picture. Filled by ContentManagerUtil::
// GetAudioMetaN from the file; a plain value, any thread. Numbers the file
// does not carry are 0 and texts empty.

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

namespace Qel { namespace Content {

class AudioMetadata : public Base::Object {
public:
    AudioMetadata() = default;

    const Base::String& GetTitle() const { return title_; }
    const Base::String& GetArtist() const { return artist_; }
    const Base::String& GetAlbumName() const { return album_; }
    const Base::String& GetGenre() const { return genre_; }
    const Base::String& GetComposer() const { return composer_; }
    int GetTrack() const { return track_; }
    int GetYear() const { return year_; }
    int GetBitrate() const { return bitrate_; }       // bits per second
    long GetDuration() const { return duration_; }    // milliseconds
    int GetFrequency() const { return frequency_; }   // samples per second
    int GetChannelCount() const { return channels_; }
    // The embedded picture, decoded: within 96 x 96 (thumbnail) or at its
    // own size (album art); null with E_OBJ_NOT_FOUND when there is none.
    Graphics::Bitmap* GetThumbnailN() const;
    Graphics::Bitmap* GetAlbumArtN() const;

    // ---- Filled by the probe ----
    void SetTags(const Base::String& title, const Base::String& artist, const Base::String& album,
                 const Base::String& genre, const Base::String& composer, int track, int year);
    void SetProperties(long durationMs, int bitrate, int frequency, int channels);
    void SetPicture(std::string bytes) { picture_ = std::move(bytes); }

private:
    Base::String title_, artist_, album_, genre_, composer_;
    int track_ = 0;
    int year_ = 0;
    int bitrate_ = 0;
    long duration_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::string picture_;   // encoded bytes of the embedded picture
};

}}  // namespace Qel::Content
