/*
 * Holds the tags, stream properties and cover picture of an audio file. The picture stays in its
 * encoded bytes, and both getters decode it afresh through DecodePicture, so no bitmap is cached
 * between calls.
 */
#include "Qel/Content/AudioMetadata.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"

namespace Qel { namespace Content {

namespace {

constexpr int kThumbnailSide = 96;

// A side above 0 asks for a square of that many pixels; 0 decodes without a requested size. No
// picture gives null with E_OBJ_NOT_FOUND, a buffer that cannot be constructed null with
// E_OUT_OF_MEMORY.
Graphics::Bitmap* DecodePicture(const std::string& bytes, int side) {
    if (bytes.empty()) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    Base::ByteBuffer buffer;
    if (buffer.Construct(static_cast<int>(bytes.size())) != E_SUCCESS) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    // Filled first, then flipped, so that reading starts at the first byte.
    buffer.Flip();
    Media::Image image;
    image.Construct();
    // The decoder reads the format from the bytes and keeps within its size limits.
    if (side > 0) return image.DecodeN(buffer, Media::IMG_FORMAT_JPG, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, side, side);
    return image.DecodeN(buffer, Media::IMG_FORMAT_JPG, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

}  // namespace

Graphics::Bitmap* AudioMetadata::GetThumbnailN() const { return DecodePicture(picture_, kThumbnailSide); }
Graphics::Bitmap* AudioMetadata::GetAlbumArtN() const { return DecodePicture(picture_, 0); }

// Replaces all seven tags at once, so a caller must pass the old value of a tag it wants kept.
void AudioMetadata::SetTags(const Base::String& title, const Base::String& artist, const Base::String& album,
                            const Base::String& genre, const Base::String& composer, int track, int year) {
    title_ = title;
    artist_ = artist;
    album_ = album;
    genre_ = genre;
    composer_ = composer;
    track_ = track;
    year_ = year;
}

void AudioMetadata::SetProperties(long durationMs, int bitrate, int frequency, int channels) {
    duration_ = durationMs;
    bitrate_ = bitrate;
    frequency_ = frequency;
    channels_ = channels;
}

}}  // namespace Qel::Content
