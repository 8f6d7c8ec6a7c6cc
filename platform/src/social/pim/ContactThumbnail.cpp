/*
 * Decides whether a contact's picture is kept byte for byte or replaced by a scaled or newly
 * encoded copy.
 */
#include "social/pim/ContactThumbnail.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "media/ImageCodec.h"
#include "media/ImageConvert.h"

namespace Qel { namespace Social {

namespace {

// Alpha sits in the top byte of a pixel: 0x80FF0000 shifted by 24 gives 0x80, so one such pixel is
// enough.
bool HasTransparency(const Media::DecodedImage& image) {
    return std::any_of(image.argb.begin(), image.argb.end(), [](std::uint32_t p) { return (p >> 24) != 0xFF; });
}

}  // namespace

result MakeThumbnail(std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (Media::SniffImageFormat(data, bytes.size()) == Media::IMG_FORMAT_NONE) return E_INVALID_ARG;
    // A JPEG comes out reduced already when it is large (down to 1/8).
    Media::DecodedImage picture;
    result r = Media::DecodeImage(data, bytes.size(), picture, kThumbnailSide, kThumbnailSide);
    if (r != E_SUCCESS) return r;
    bool small = picture.width <= kThumbnailSide && picture.height <= kThumbnailSide;
    if (small && bytes.size() <= kThumbnailKeptBytes) return E_SUCCESS;   // stored as it came
    if (!small) Media::ScaleToFit(picture, kThumbnailSide, kThumbnailSide);
    std::vector<std::uint8_t> reduced;
    r = HasTransparency(picture) ? Media::EncodePng(picture, reduced) : Media::EncodeJpeg(picture, 85, reduced);
    if (r != E_SUCCESS) return r;
    // The first write to bytes, made after the last step that can fail, so errors leave the
    // caller's data intact. It also ends the validity of data, which points into the old contents.
    bytes.assign(reduced.begin(), reduced.end());
    return E_SUCCESS;
}

}}  // namespace Qel::Social
