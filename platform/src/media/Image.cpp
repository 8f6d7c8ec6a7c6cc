#include "Qel/Media/Image.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

namespace Qel { namespace Media {

using Graphics::Bitmap;
using Graphics::BitmapPixelFormat;

namespace {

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
    if (stated != actual && stated != IMG_FORMAT_JPG) return E_INVALID_FORMAT;
    return DecodeImage(data, size, image, fitWidth, fitHeight);
}

std::atomic<long> g_nextRequestId{1};

}  // namespace

struct Image::UrlRequests {
    std::mutex lock;
    bool alive = true;
};

Image::Image() = default;

Image::~Image() {
    if (requests_ != nullptr) {
        std::lock_guard<std::mutex> guard(requests_->lock);
        requests_->alive = false;
    }
}

result Image::Construct() {
    if (requests_ == nullptr) requests_ = std::make_shared<UrlRequests>();
    return E_SUCCESS;
}

Bitmap* Image::DecodeN(const Base::String& path, BitmapPixelFormat format) const {
    return DecodeN(path, format, 0, 0);
}

Bitmap* Image::DecodeN(const Base::String& path, BitmapPixelFormat format, int destWidth, int destHeight) const {
    if (!ValidBitmapFormat(format)) return FailN<Bitmap>(E_INVALID_ARG);
    DecodedImage image;
    result r = DecodeFile(path, image, destWidth, destHeight);
    if (r != E_SUCCESS) return FailN<Bitmap>(r);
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
    if (!overwrite && ::stat(host.c_str(), &st) == 0) return Fail(E_FILE_ALREADY_EXIST);
    Base::ByteBuffer* encoded = EncodeToBufferN(bitmap, format);
    if (encoded == nullptr) return GetLastResult();
    // Written beside the target and renamed, so a failed write leaves no half file.
    std::string bytes(reinterpret_cast<const char*>(encoded->GetPointer()), static_cast<std::size_t>(encoded->GetLimit()));
    delete encoded;
    r = Io::Internal::ReplaceFileContent(host, bytes);
    if (r == E_SUCCESS) return E_SUCCESS;
    return Fail(r == E_FILE_NOT_FOUND || r == E_STORAGE_FULL || r == E_ILLEGAL_ACCESS ? r : E_IO);
}

ImageFormat Image::GetImageFormat(const Base::ByteBuffer& buffer) {
    return SniffImageFormat(buffer.GetPointer(), static_cast<std::size_t>(buffer.GetLimit()));
}

ImageFormat Image::GetImageFormat(const Base::String& path) {
    std::string host;
    if (Host::MapPath(path, host) != E_SUCCESS) return IMG_FORMAT_NONE;
    std::vector<std::uint8_t> bytes;
    if (ReadHostFile(host, bytes) != E_SUCCESS) return IMG_FORMAT_NONE;
    return SniffImageFormat(bytes.data(), bytes.size());
}

namespace {

constexpr std::size_t kMaxDownload = 32u * 1024 * 1024;

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    std::size_t n = size * count;
    if (body->size() + n > kMaxDownload) return 0;   // aborts the transfer
    body->insert(body->end(), data, data + n);
    return n;
}

// Owns a decoded bitmap until the listener takes it; frees it when the
// answer is never delivered (image deleted, loop gone).
struct BitmapHolder {
    Bitmap* bitmap = nullptr;
    ~BitmapHolder() { delete bitmap; }
    Bitmap* Release() {
        Bitmap* taken = bitmap;
        bitmap = nullptr;
        return taken;
    }
};

struct UrlOutcome {
    result r = E_SUCCESS;
    std::string errorCode;
    std::string errorMessage;
    std::vector<std::uint8_t> body;
};

UrlOutcome Download(const std::string& url, long timeoutMs) {
    UrlOutcome outcome;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        outcome.r = E_SYSTEM;
        return outcome;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &outcome.body);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        outcome.errorCode = std::to_string(static_cast<int>(code));
        outcome.errorMessage = curl_easy_strerror(code);
        switch (code) {
            case CURLE_OPERATION_TIMEDOUT: outcome.r = E_TIMEOUT; break;
            case CURLE_COULDNT_RESOLVE_HOST: outcome.r = E_DNS; break;
            case CURLE_WRITE_ERROR: outcome.r = E_MAX_EXCEEDED; break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT: outcome.r = E_INVALID_ARG; break;
            default: outcome.r = E_CONNECTION_FAILED; break;
        }
    } else if (status < 200 || status >= 300) {
        outcome.r = E_SERVER;
        outcome.errorCode = std::to_string(status);
        outcome.errorMessage = "HTTP status " + std::to_string(status);
    }
    return outcome;
}

// On the worker thread: the download decoded into holder. The body is
// released before the answer travels to the loop.
UrlOutcome FetchPicture(const std::string& url, long timeoutMs, BitmapPixelFormat format, int width, int height,
                        BitmapHolder& holder) {
    UrlOutcome outcome = Download(url, timeoutMs);
    if (outcome.r == E_SUCCESS) {
        DecodedImage image;
        outcome.r = DecodeImage(outcome.body.data(), outcome.body.size(), image, width, height);
        if (outcome.r == E_SUCCESS) {
            ScaleToFit(image, width, height);
            holder.bitmap = BitmapFromDecodedN(std::move(image), format, Graphics::BUFFER_SCALING_AUTO);
            if (holder.bitmap == nullptr) outcome.r = GetLastResult();
        } else {
            outcome.errorMessage = "the downloaded bytes are not a picture";
        }
    }
    std::vector<std::uint8_t>().swap(outcome.body);
    return outcome;
}

}  // namespace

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
        std::thread([=]() {
            auto holder = std::make_shared<BitmapHolder>();
            UrlOutcome outcome = FetchPicture(address, timeoutMs, format, width, height, *holder);
            // The thread is detached: release its TLS library state now, before the
            // answer can reach the loop, so nothing of it is left when the
            // process ends right after the answer.
            OPENSSL_thread_stop();
            std::shared_ptr<const void> alive = loopAlive.lock();
            if (alive == nullptr) return;
            loop->Post([state, target, id, holder, outcome]() {
                {
                    std::lock_guard<std::mutex> guard(state->lock);
                    if (!state->alive) return;
                }
                target->OnImageDecodeUrlReceived(id, holder->Release(), outcome.r,
                                                 Base::String(outcome.errorCode.c_str()),
                                                 Base::String(outcome.errorMessage.c_str()));
            });
        }).detach();
    } catch (const std::system_error&) {
        return Fail(E_SYSTEM);
    }
    reqId = id;
    return E_SUCCESS;
}

}}  // namespace Qel::Media
