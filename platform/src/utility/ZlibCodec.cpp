/*
 * Wraps zlib for whole blocks of memory. Deflate compresses in one call, while Inflate expands
 * chunk by chunk because the final size is unknown, trying a second format when the first does not
 * fit. Both work in a local string and swap it into out on success, so a failure leaves out
 * untouched.
 */
#include "utility/ZlibCodec.h"

#include <zlib.h>


namespace Qel { namespace Base { namespace Utility { namespace Zlib {

namespace {

constexpr std::size_t kChunk = 16384;

// Runs inflate with the given window bits over the whole input.
result InflateWith(int windowBits, const byte* input, int length, int maxOutput, std::string& out) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return E_OUT_OF_MEMORY;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(length);
    unsigned char chunk[kChunk];
    int status = Z_OK;
    result r = E_SUCCESS;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {   // corrupt, or input ended early (Z_BUF_ERROR)
            r = status == Z_MEM_ERROR ? E_OUT_OF_MEMORY : E_INVALID_ARG;
            break;
        }
        std::size_t produced = kChunk - stream.avail_out;
        // Tested before appending, so the output never grows past maxOutput, however far a small
        // input would expand.
        if (out.size() + produced > static_cast<std::size_t>(maxOutput)) {
            r = E_MAX_EXCEEDED;
            break;
        }
        out.append(reinterpret_cast<const char*>(chunk), produced);
        if (status == Z_OK && stream.avail_in == 0 && produced == 0) {
            r = E_INVALID_ARG;   // truncated: no input left, stream not finished
            break;
        }
    }
    // Every way out of the loop comes through here, so the stream's memory is released on errors
    // too.
    inflateEnd(&stream);
    return r;
}

}  // namespace

result Deflate(const byte* input, int length, int level, std::string& out) {
    if ((input == nullptr && length > 0) || length < 0 || level < -1 || level > 9) return E_INVALID_ARG;
    // compressBound gives the worst-case size; compress2 then overwrites bound with the size
    // really used, to which the string is cut.
    uLongf bound = compressBound(static_cast<uLong>(length));
    std::string compressed(bound, '\0');
    // Gives zlib a valid address when there is no input, as input may then be null.
    static const Bytef kEmpty = 0;
    int status = compress2(reinterpret_cast<Bytef*>(compressed.data()), &bound, length > 0 ? input : &kEmpty,
                           static_cast<uLong>(length), level);
    if (status != Z_OK) return status == Z_MEM_ERROR ? E_OUT_OF_MEMORY : E_SYSTEM;
    compressed.resize(bound);
    out.swap(compressed);
    return E_SUCCESS;
}

result Inflate(const byte* input, int length, int maxOutput, std::string& out) {
    if (input == nullptr || length <= 0 || maxOutput < 0) return E_INVALID_ARG;
    std::string inflated;
    // Adding 32 to the largest window size, 15, makes zlib detect the zlib or gzip header by
    // itself.
    result r = InflateWith(15 + 32, input, length, maxOutput, inflated);   // zlib or gzip header
    // Raw data has no header, so the first try fails before keeping output. An exceeded limit or
    // lack of memory is not retried.
    if (r == E_INVALID_ARG && inflated.empty()) {
        inflated.clear();
        r = InflateWith(-15, input, length, maxOutput, inflated);   // raw deflate, as some servers send
    }
    if (IsFailed(r)) return r;
    out.swap(inflated);
    return E_SUCCESS;
}

}}}}  // namespace Qel::Base::Utility::Zlib
