/*
 * Finds the size and Exif orientation of a JPEG without decoding its pixels. Both ReadN overloads
 * end in FromBytes, which sniffs the format, has ReadJpeg walk the marker segments, and builds the
 * result from the JpegFacts gathered on the way. ReadJpeg passes an Exif segment on to ReadExif,
 * which reads the TIFF block inside it. Failures give null and set the last result.
 */
#include "Qel/Media/ImageMetadata.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/HostEnvironment.h"
#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

// Orientation stays 1, the upright one, unless a valid tag replaces it.
struct JpegFacts {
    int width = 0;
    int height = 0;
    bool hasExif = false;
    int orientation = 1;
};

std::uint32_t Read16(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? (std::uint32_t(p[0]) << 8) | p[1] : (std::uint32_t(p[1]) << 8) | p[0];
}

std::uint32_t Read32(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? (Read16(p, true) << 16) | Read16(p + 2, true) : (Read16(p + 2, false) << 16) | Read16(p, false);
}

// The orientation tag (0x0112) of the first IFD of a TIFF block.
void ReadExif(const std::uint8_t* tiff, std::size_t size, JpegFacts& facts) {
    if (size < 8) return;
    bool big;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        big = true;
    } else if (tiff[0] == 'I' && tiff[1] == 'I') {
        big = false;
    } else {
        return;
    }
    if (Read16(tiff + 2, big) != 42) return;
    // Set as soon as the TIFF header is good, so a block without an orientation tag still counts
    // as Exif.
    facts.hasExif = true;
    std::uint32_t ifd = Read32(tiff + 4, big);
    // Leaves room for the two-byte entry count; size is at least 8 here, so the subtraction cannot
    // wrap.
    if (ifd > size - 2) return;
    std::uint32_t count = Read16(tiff + ifd, big);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the two-byte count: with the IFD at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        std::size_t entry = ifd + 2 + static_cast<std::size_t>(i) * 12;
        if (entry + 12 > size) return;
        // Type 3 is a 16-bit value, held in the first two bytes of the value field at offset 8 in
        // either byte order.
        if (Read16(tiff + entry, big) == 0x0112 && Read16(tiff + entry + 2, big) == 3) {
            std::uint32_t value = Read16(tiff + entry + 8, big);
            if (value >= 1 && value <= 8) facts.orientation = static_cast<int>(value);
            return;
        }
    }
}

// Walks the JPEG markers up to the start of the scan.
bool ReadJpeg(const std::uint8_t* data, std::size_t size, JpegFacts& facts) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;   // fill byte
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: 16 means a 14-byte body and a
        // step of 18.
        std::size_t length = Read16(data + at + 2, true);
        if (length < 2 || at + 2 + length > size) return false;
        const std::uint8_t* body = data + at + 4;
        std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::equal(body, body + 6, "Exif\0\0")) {
            ReadExif(body + 6, bodySize - 6, facts);
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (bodySize < 5) return false;
            facts.height = static_cast<int>(Read16(body + 1, true));
            facts.width = static_cast<int>(Read16(body + 3, true));
        } else if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        at += 2 + length;
    }
    return facts.width > 0 && facts.height > 0;
}

ImageMetadata* FromBytes(const std::uint8_t* data, std::size_t size) {
    ImageFormat format = SniffImageFormat(data, size);
    if (format == IMG_FORMAT_NONE) {
        SetLastResult(E_INVALID_FORMAT);
        return nullptr;
    }
    JpegFacts facts;
    // A damaged JPEG is an invalid format, while another known format simply has no metadata to
    // find.
    if (format != IMG_FORMAT_JPG || !ReadJpeg(data, size, facts)) {
        SetLastResult(format == IMG_FORMAT_JPG ? E_INVALID_FORMAT : E_OBJ_NOT_FOUND);
        return nullptr;
    }
    if (!facts.hasExif) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    ImageMetadata* meta = new (std::nothrow) ImageMetadata(facts.width, facts.height, facts.orientation);
    SetLastResult(meta != nullptr ? E_SUCCESS : E_OUT_OF_MEMORY);
    return meta;
}

}  // namespace

ImageMetadata* ImageMetadata::ReadN(const Base::String& path) {
    std::string host;
    result r = Host::MapPath(path, host);
    std::vector<std::uint8_t> bytes;
    if (r == E_SUCCESS) r = ReadHostFile(host, bytes);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    return FromBytes(bytes.data(), bytes.size());
}

ImageMetadata* ImageMetadata::ReadN(const Base::ByteBuffer& buffer) {
    return FromBytes(buffer.GetPointer(), static_cast<std::size_t>(buffer.GetLimit()));
}

}}  // namespace Qel::Media
