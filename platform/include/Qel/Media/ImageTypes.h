#pragma once
// Enumerations of the image codecs. The numbers are the ones the
// applications pass literally, so they must not change.

namespace Qel { namespace Media {

enum ImageFormat {
    IMG_FORMAT_NONE = -1,   // not an image this host can decode
    IMG_FORMAT_JPG = 0,
    IMG_FORMAT_PNG = 1,
    IMG_FORMAT_GIF = 2,
    IMG_FORMAT_BMP = 3,
    IMG_FORMAT_TIFF = 4,   // decoded only
    IMG_FORMAT_WBMP = 5
};

// Pixel layouts of raw pixel buffers.
enum MediaPixelFormat {
    MEDIA_PIXEL_FORMAT_NONE = 0,
    MEDIA_PIXEL_FORMAT_RGB565LE = 1,      // 16 bits, little-endian, opaque (bitmap format 1)
    MEDIA_PIXEL_FORMAT_BGRA8888 = 0x103,  // 32 bits, bytes B, G, R, A (one 0xAARRGGBB word, bitmap format 2)
    MEDIA_PIXEL_FORMAT_RGBA8888 = 0x104   // 32 bits, bytes R, G, B, A (bitmap format 3)
};

// Clockwise rotation of ImageUtil::Rotate.
enum ImageRotationType {
    IMAGE_ROTATION_0 = 0,
    IMAGE_ROTATION_90 = 1,
    IMAGE_ROTATION_180 = 2,
    IMAGE_ROTATION_270 = 3
};

}}  // namespace Qel::Media
