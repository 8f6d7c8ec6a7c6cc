/*
 * Decodes pictures from paths, buffers and URLs into bitmaps or raw pixel buffers, and encodes
 * bitmaps into memory or files. The local decoders read and decode first, scale where a size was
 * given, and convert to the wanted pixel format last. DecodeUrl does the same on a detached thread
 * and posts the answer to the event loop that was current for the caller. That thread shares a
 * UrlRequests object with the Image, through which it learns that the Image was deleted. Construct
 * has to run before DecodeUrl; the other operations do not depend on it.
 */
#include "Qel/Media/Image.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"
#include "media/ImageCodec.h"
#include "media/ImageConvert.h"
#include "net/http/PlatformFetch.h"

namespace Qel { namespace Media {

using Graphics::Bitmap;
using Graphics::BitmapPixelFormat;

namespace {

// The counterpart of Fail for functions that return a pointer. T cannot be deduced from the
// argument, so callers name it.
template <typename T>
T* FailN(result r) {
    SetLastResult(r);
    return nullptr;
}

result Fail(result r) {
    SetLastResult(r);
    return r;
}

// Reads and decodes a virtual path (fitWidth, fitHeight: see DecodeImage).
result DecodeFile(const Base::String& path, DecodedImage& image, int fitWidth = 0, int fitHeight = 0) {
    std::string host;
    result r = Host::MapPath(path, host);
    if (r != E_SUCCESS) return r;
    std::vector<std::uint8_t> bytes;
    r = ReadHostFile(host, bytes);
    if (r != E_SUCCESS) return r;
    return DecodeImage(bytes.data(), bytes.size(), image, fitWidth, fitHeight);
}

// Decodes a buffer (from position 0 to its limit). The stated format must
// agree with the bytes, except that JPEG (format 0, the callers' default)
// accepts any format the bytes turn out to be.
result DecodeBytes(const Base::ByteBuffer& buffer, ImageFormat stated, DecodedImage& image, int fitWidth = 0,
                   int fitHeight = 0) {
    const std::uint8_t* data = buffer.GetPointer();
    std::size_t size = static_cast<std::size_t>(buffer.GetLimit());
    ImageFormat actual = SniffImageFormat(data, size);
    if (actual == IMG_FORMAT_NONE) return E_INVALID_FORMAT;
    // With PNG stated and JPEG bytes this fails; with JPEG stated and PNG bytes the PNG is
    // decoded.
    if (stated != actual && stated != IMG_FORMAT_JPG) return E_INVALID_FORMAT;
    return DecodeImage(data, size, image, fitWidth, fitHeight);
}

// Shared by all Image objects and atomic, so requests started from different threads get different
// ids.
std::atomic<long> g_nextRequestId{1};

}  // namespace

// Held by shared_ptr from the Image, its worker threads and their posted answers, so the lock
// outlives the Image. alive goes from true to false once and never back.
struct Image::UrlRequests {
    std::mutex lock;
    bool alive = true;
};

Image::Image() = default;

// Does not wait for running downloads. Clearing alive makes their wanted check fail and makes
// answers still queued on the loop return without calling the listener.
Image::~Image() {
    if (requests_ != nullptr) {
        std::lock_guard<std::mutex> guard(requests_->lock);
        requests_->alive = false;
    }
}

result Image::Construct() {
    // A repeated call keeps the existing state, so requests already running stay tied to this
    // Image.
    if (requests_ == nullptr) requests_ = std::make_shared<UrlRequests>();
    return E_SUCCESS;
}

Bitmap* Image::DecodeN(const Base::String& path, BitmapPixelFormat format) const {
    return DecodeN(path, format, 0, 0);
}

Bitmap* Image::DecodeN(const Base::String& path, BitmapPixelFormat format, int destWidth, int destHeight) const {
    // Checked before the file is read, so a bad format costs no input or decoding.
    if (!ValidBitmapFormat(format)) return FailN<Bitmap>(E_INVALID_ARG);
    DecodedImage image;
    result r = DecodeFile(path, image, destWidth, destHeight);
    if (r != E_SUCCESS) return FailN<Bitmap>(r);
    // The destination size is used twice: the decoder may already have made a JPEG smaller, and
    // ScaleToFit then works from whatever size came out.
    ScaleToFit(image, destWidth, destHeight);
    return BitmapFromDecodedN(std::move(image), format, Graphics::BUFFER_SCALING_AUTO);
}

Bitmap* Image::DecodeN(const Base::ByteBuffer& buffer, ImageFormat srcFormat, BitmapPixelFormat format) const {
    return DecodeN(buffer, srcFormat, format, 0, 0);
}

Bitmap* Image::DecodeN(const Base::ByteBuffer& buffer, ImageFormat srcFormat, BitmapPixelFormat format, int destWidth,
                       int destHeight) const {
    if (!ValidBitmapFormat(format)) return FailN<Bitmap>(E_INVALID_ARG);
    DecodedImage image;
    result r = DecodeBytes(buffer, srcFormat, image, destWidth, destHeight);
    if (r != E_SUCCESS) return FailN<Bitmap>(r);
    ScaleToFit(image, destWidth, destHeight);
    return BitmapFromDecodedN(std::move(image), format, Graphics::BUFFER_SCALING_AUTO);
}

Base::ByteBuffer* Image::DecodeToBufferN(const Base::String& path, BitmapPixelFormat format, int& width,
                                         int& height) const {
    if (!ValidBitmapFormat(format)) return FailN<Base::ByteBuffer>(E_INVALID_ARG);
    DecodedImage image;
    result r = DecodeFile(path, image);
    if (r != E_SUCCESS) return FailN<Base::ByteBuffer>(r);
    // The image is not moved here, unlike in DecodeN, because its width and height are read
    // afterwards. They reach the caller only when a buffer was made.
    Base::ByteBuffer* buffer = BufferFromDecodedN(image, format);
    if (buffer != nullptr) {
        width = image.width;
        height = image.height;
    }
    return buffer;
}

Base::ByteBuffer* Image::DecodeToBufferN(const Base::String& path, MediaPixelFormat format, int& width,
                                         int& height) const {
    BitmapPixelFormat same = BitmapFormatOf(format);
    // BITMAP_PIXEL_FORMAT_MIN is how BitmapFormatOf says that the media format has no bitmap
    // equivalent.
    if (same == Graphics::BITMAP_PIXEL_FORMAT_MIN) return FailN<Base::ByteBuffer>(E_INVALID_ARG);
    return DecodeToBufferN(path, same, width, height);
}

Base::ByteBuffer* Image::DecodeToBufferN(const Base::ByteBuffer& buffer, ImageFormat srcFormat,
                                         BitmapPixelFormat format, int& width, int& height) const {
    if (!ValidBitmapFormat(format)) return FailN<Base::ByteBuffer>(E_INVALID_ARG);
    DecodedImage image;
    result r = DecodeBytes(buffer, srcFormat, image);
    if (r != E_SUCCESS) return FailN<Base::ByteBuffer>(r);
    Base::ByteBuffer* out = BufferFromDecodedN(image, format);
    if (out != nullptr) {
        width = image.width;
        height = image.height;
    }
    return out;
}

Base::ByteBuffer* Image::EncodeToBufferN(const Bitmap& bitmap, ImageFormat format) const {
    if (bitmap.GetPixelData() == nullptr) return FailN<Base::ByteBuffer>(E_INVALID_ARG);
    std::vector<std::uint8_t> bytes;
    result r;
    if (format == IMG_FORMAT_JPG && bitmap.IsOpaque()) {
        // Opaque words are the same premultiplied or not: encoded where they lie.
        r = EncodeJpeg(bitmap.GetPixelData(), bitmap.GetWidth(), bitmap.GetHeight(), 90, bytes);
        if (r != E_SUCCESS) return FailN<Base::ByteBuffer>(r);
        return BufferFromBytesN(bytes);
    }
    // The encoders below take straight alpha, so all other cases go through a converted copy.
    // Formats that can be decoded but not written, such as GIF, end in E_UNSUPPORTED_OPERATION.
    DecodedImage image = DecodedFromBitmap(bitmap);
    switch (format) {
        case IMG_FORMAT_PNG: r = EncodePng(image, bytes); break;
        case IMG_FORMAT_JPG: r = EncodeJpeg(image, 90, bytes); break;
        case IMG_FORMAT_BMP: r = EncodeBmp(image, bytes); break;
        default: r = E_UNSUPPORTED_OPERATION; break;
    }
    if (r != E_SUCCESS) return FailN<Base::ByteBuffer>(r);
    return BufferFromBytesN(bytes);
}

result Image::EncodeToFile(const Bitmap& bitmap, ImageFormat format, const Base::String& path, bool overwrite) const {
    std::string host;
    result r = Host::MapPathForWrite(path, host);
    if (r != E_SUCCESS) return Fail(r);
    struct stat st {};
    // Tested before encoding, so a refused overwrite costs no encoding work. With overwrite set,
    // stat is not called at all.
    if (!overwrite && ::stat(host.c_str(), &st) == 0) return Fail(E_FILE_ALREADY_EXIST);
    Base::ByteBuffer* encoded = EncodeToBufferN(bitmap, format);
    if (encoded == nullptr) return GetLastResult();
    // Written beside the target and renamed, so a failed write leaves no half file.
    std::string bytes(reinterpret_cast<const char*>(encoded->GetPointer()), static_cast<std::size_t>(encoded->GetLimit()));
    // The bytes have been copied, so the buffer is freed before the write and no return below has
    // to care for it.
    delete encoded;
    r = Io::Internal::ReplaceFileContent(host, bytes);
    if (r == E_SUCCESS) return E_SUCCESS;
    // Three causes are passed on as they are; any other write failure is reported as E_IO.
    return Fail(r == E_FILE_NOT_FOUND || r == E_STORAGE_FULL || r == E_ILLEGAL_ACCESS ? r : E_IO);
}

ImageFormat Image::GetImageFormat(const Base::ByteBuffer& buffer) {
    return SniffImageFormat(buffer.GetPointer(), static_cast<std::size_t>(buffer.GetLimit()));
}

// Every failure to map or read gives IMG_FORMAT_NONE. The whole file is loaded, not just its
// start, because recognising WBMP depends on the total length.
ImageFormat Image::GetImageFormat(const Base::String& path) {
    std::string host;
    if (Host::MapPath(path, host) != E_SUCCESS) return IMG_FORMAT_NONE;
    std::vector<std::uint8_t> bytes;
    if (ReadHostFile(host, bytes) != E_SUCCESS) return IMG_FORMAT_NONE;
    return SniffImageFormat(bytes.data(), bytes.size());
}

namespace {

constexpr std::size_t kMaxDownload = 32u * 1024 * 1024;

// Owns a decoded bitmap until the listener takes it; frees it when the
// answer is never delivered (image deleted, loop gone).
struct BitmapHolder {
    Bitmap* bitmap = nullptr;
    ~BitmapHolder() { delete bitmap; }
    // Clears the member as it hands the pointer over, so the destructor then deletes null and the
    // bitmap has one owner.
    Bitmap* Release() {
        Bitmap* taken = bitmap;
        bitmap = nullptr;
        return taken;
    }
};

using Net::Http::FetchOutcome;

// On the worker thread: the download, through the HTTP layer (the
// certificates, endpoint map and network state of every fetch), decoded
// into holder. The body is released before the answer travels to the loop.
FetchOutcome FetchPicture(const std::string& url, long timeoutMs, BitmapPixelFormat format, int width, int height,
                          BitmapHolder& holder, const std::function<bool()>& wanted) {
    FetchOutcome outcome = Net::Http::PlatformFetch::Get(url, timeoutMs, kMaxDownload, wanted);
    if (outcome.r == E_SUCCESS) {
        DecodedImage image;
        outcome.r = DecodeImage(outcome.body.data(), outcome.body.size(), image, width, height);
        if (outcome.r == E_SUCCESS) {
            ScaleToFit(image, width, height);
            holder.bitmap = BitmapFromDecodedN(std::move(image), format, Graphics::BUFFER_SCALING_AUTO);
            // A failed bitmap sets only the result code, while undecodable bytes also fill
            // errorCode and errorMessage.
            if (holder.bitmap == nullptr) outcome.r = GetLastResult();
        } else {
            outcome.errorCode = GetErrorMessage(outcome.r);
            outcome.errorMessage = "the downloaded bytes are not a picture";
        }
    }
    // Swapping with an empty vector frees the memory, which clear() would keep. The outcome is
    // later copied into the posted function, and the body would be copied with it.
    std::vector<std::uint8_t>().swap(outcome.body);
    return outcome;
}

}  // namespace

// Bad arguments are reported by the return value; once the thread runs, the result comes through
// the listener. The listener is kept as a plain pointer and only the life of the Image is tracked,
// so it has to stay valid until the answer arrives or the Image is deleted.
result Image::DecodeUrl(const Base::String& url, BitmapPixelFormat format, int width, int height,
                        Base::RequestId& reqId, const IImageDecodeUrlEventListener& listener, long timeoutMs) {
    if (requests_ == nullptr) return Fail(E_INVALID_STATE);
    if (!ValidBitmapFormat(format)) return Fail(E_INVALID_ARG);
    std::string address = url.ToUtf8();
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return Fail(E_INVALID_ARG);
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return Fail(E_INVALID_STATE);
    std::weak_ptr<const void> loopAlive = loop->GetLifeToken();
    Base::RequestId id = g_nextRequestId.fetch_add(1);
    std::shared_ptr<UrlRequests> state = requests_;
    auto* target = const_cast<IImageDecodeUrlEventListener*>(&listener);
    try {
        // The lambda works on copies and does not use this, so the Image may be deleted while the
        // download runs.
        std::thread([=]() {
            // Shared because the posted function has to hold the bitmap too. If it is never posted
            // or returns early, the last reference frees the bitmap.
            auto holder = std::make_shared<BitmapHolder>();
            auto wanted = [&state] {
                std::lock_guard<std::mutex> guard(state->lock);
                return state->alive;
            };
            FetchOutcome outcome = FetchPicture(address, timeoutMs, format, width, height, *holder, wanted);
            // The thread is detached: release its TLS library state now, before the
            // answer can reach the loop, so nothing of it is left when the
            // process ends right after the answer.
            OPENSSL_thread_stop();
            // The loop pointer may be used only while its life token can still be locked; alive
            // then holds the token until Post has returned.
            std::shared_ptr<const void> alive = loopAlive.lock();
            if (alive == nullptr) return;
            loop->Post([state, target, id, holder, outcome]() {
                {
                    // The lock is released before the listener is called, so a listener that
                    // deletes the Image does not deadlock in ~Image.
                    std::lock_guard<std::mutex> guard(state->lock);
                    if (!state->alive) return;
                }
                target->OnImageDecodeUrlReceived(id, holder->Release(), outcome.r,
                                                 Base::String(outcome.errorCode.c_str()),
                                                 Base::String(outcome.errorMessage.c_str()));
            });
        }).detach();
    } catch (const std::system_error&) {
        // std::thread throws when no thread can be started. No answer will follow, and reqId is
        // left unchanged.
        return Fail(E_SYSTEM);
    }
    reqId = id;
    return E_SUCCESS;
}

}}  // namespace Qel::Media
