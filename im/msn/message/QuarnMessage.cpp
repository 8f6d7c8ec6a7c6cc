#include "message/QuarnMessage.h"

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "message/Util.h"

#include "Qel/Text/Utf8Encoding.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

// A new buffer holding count bytes, position 0 and limit count; null when
// memory runs out.
std::unique_ptr<ByteBuffer> BufferOf(const char* bytes, int count)
{
    auto buffer = std::make_unique<ByteBuffer>();
    if (IsFailed(buffer->Construct(count > 0 ? count : 1))) return nullptr;
    buffer->SetArray(reinterpret_cast<const byte*>(bytes), 0, count);
    buffer->Flip();
    return buffer;
}

unsigned int BigEndian(const byte* at, int width)
{
    unsigned int value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | at[i];
    return value;
}

// Whether every byte is below 0x80, sixteen at a time where SSE2 is there.
bool IsAscii(const char* bytes, int length)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) != 0) return false;
    }
#endif
    for (; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace

QuarnMessage::QuarnMessage() = default;

QuarnMessage::~QuarnMessage() = default;

result QuarnMessage::Construct()
{
    sequence_ = 0;
    length_ = 0;
    marker_ = 0;
    version_ = kVersion;
    channel_ = 0;
    type_ = 0;
    reserved_ = 0;
    inverseFlag_ = 0;
    flags_ = 0;
    extensionLength_ = 0;
    extension_.reset();
    binary_.reset();
    totalLength_ = kHeaderLength;
    bodyLength_ = 0;
    bodyBytes_ = 0;
    body_.Clear();
    return E_SUCCESS;
}

QuarnMessage* QuarnMessage::CreateExtSvcHeader(int channel, int type, bool flag)
{
    channel_ = channel;
    marker_ = kMarker;
    type_ = type;
    inverseFlag_ = flag ? 0 : 1;
    return this;
}

void QuarnMessage::SetCommands(String& body)
{
    body_ = body;
    bodyBytes_ = static_cast<int>(body.ToUtf8().size());
    bodyLength_ = static_cast<short>(bodyBytes_ <= kMaxBodyLength ? bodyBytes_ : 0);
}

ByteBuffer* QuarnMessage::ToBytesN(int& length)
{
    length = 0;
    if (bodyBytes_ > kMaxBodyLength) return nullptr;
    const std::string body = bodyBytes_ > 0 ? body_.ToUtf8() : std::string();
    const int extension = extension_ ? extensionLength_ : 0;
    const int total = kHeaderLength + extension + 2 + static_cast<int>(body.size());
    auto buffer = std::make_unique<ByteBuffer>();
    if (IsFailed(buffer->Construct(total))) return nullptr;
    Util::Write(buffer.get(), sequence_);
    Util::Write(buffer.get(), length_);
    Util::Write(buffer.get(), marker_);
    Util::Write(buffer.get(), version_);
    Util::Write(buffer.get(), channel_);
    Util::Write(buffer.get(), type_);
    Util::Write(buffer.get(), reserved_);
    Util::Write(buffer.get(), inverseFlag_);
    Util::Write(buffer.get(), flags_);
    Util::Write(buffer.get(), static_cast<short>(extension));
    if (extension > 0) {
        extension_->Rewind();
        buffer->CopyFrom(*extension_);
    }
    // Without a body its two length bytes stay zero.
    if (!body.empty()) {
        Util::Write(buffer.get(), static_cast<short>(body.size()));
        buffer->SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
    }
    buffer->Rewind();
    totalLength_ = total;
    length = total;
    return buffer.release();
}

result QuarnMessage::ReadHeader(ByteBuffer* buffer, int start)
{
    if (buffer == nullptr || start < 0 || start > buffer->GetLimit()) return E_OUT_OF_RANGE;
    if (buffer->GetLimit() - start >= kHeaderLength) {
        // The whole header is there: its fields are read where they lie.
        const byte* at = buffer->GetPointer() + start;
        sequence_ = static_cast<int>(BigEndian(at, 4));
        length_ = static_cast<int>(BigEndian(at + 4, 4));
        marker_ = at[8];
        version_ = at[9];
        channel_ = static_cast<int>(BigEndian(at + 10, 4));
        type_ = static_cast<int>(BigEndian(at + 14, 4));
        reserved_ = at[18];
        inverseFlag_ = at[19];
        flags_ = at[20];
        extensionLength_ = static_cast<short>(static_cast<unsigned short>(BigEndian(at + 21, 2)));
        return buffer->SetPosition(start + kHeaderLength);
    }
    buffer->SetPosition(start);
    result r = E_SUCCESS;
    if (!IsFailed(r)) r = Util::Read(buffer, sequence_);
    if (!IsFailed(r)) r = Util::Read(buffer, length_);
    if (!IsFailed(r)) r = Util::Read(buffer, marker_);
    if (!IsFailed(r)) r = Util::Read(buffer, version_);
    if (!IsFailed(r)) r = Util::Read(buffer, channel_);
    if (!IsFailed(r)) r = Util::Read(buffer, type_);
    if (!IsFailed(r)) r = Util::Read(buffer, reserved_);
    if (!IsFailed(r)) r = Util::Read(buffer, inverseFlag_);
    if (!IsFailed(r)) r = Util::Read(buffer, flags_);
    if (!IsFailed(r)) r = Util::Read(buffer, extensionLength_);
    return r;
}

// Reads the body of length bytes at source's position: for an avatar-data
// message the text before the first 0x02 and the image bytes after it.
result QuarnMessage::ReadBody(ByteBuffer* source, int length)
{
    if (source->GetRemaining() < length) return E_OUT_OF_RANGE;
    const char* at = reinterpret_cast<const char*>(source->GetPointer()) + source->GetPosition();
    if (type_ != kTypeAvatarData && IsAscii(at, length)) {
        // ASCII is valid UTF-8 that decodes a byte to a unit: it is read in
        // place, straight from the buffer.
        body_ = String::FromUtf8(at, static_cast<size_t>(length));
        return source->SetPosition(source->GetPosition() + length);
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    source->GetArray(reinterpret_cast<byte*>(bytes.data()), 0, length);
    if (type_ == kTypeAvatarData) {
        const size_t end = bytes.find('\x02');
        if (end == std::string::npos) return E_FAILURE;
        binary_ = BufferOf(bytes.data() + end + 1, length - static_cast<int>(end) - 1);
        if (!binary_) return E_OUT_OF_MEMORY;
        bytes.resize(end);
    }
    std::unique_ptr<ByteBuffer> text = BufferOf(bytes.data(), static_cast<int>(bytes.size()));
    if (!text) return E_OUT_OF_MEMORY;
    return Qel::Text::Utf8Encoding().GetString(*text, body_);
}

result QuarnMessage::InternalizeExtSvcHeader(ByteBuffer* buffer, int start, ByteBuffer* reassembly)
{
    body_.Clear();
    binary_.reset();
    result r = ReadHeader(buffer, start);
    if (IsFailed(r)) return r;
    if (extensionLength_ < 0 || IsFailed(buffer->SetPosition(start + kHeaderLength + extensionLength_))) return E_OUT_OF_RANGE;
    r = Util::Read(buffer, bodyLength_);
    if (IsFailed(r)) return r;
    // The message's own bytes must all have arrived, a chunk's too.
    const int ownLength = bodyLength_ > 0 ? bodyLength_ : 0;
    if (buffer->GetRemaining() < ownLength) return E_OUT_OF_RANGE;
    totalLength_ = kHeaderLength + extensionLength_ + 2 + ownLength;
    ByteBuffer* source = buffer;
    int length = bodyLength_;
    if (flags_ & kFlagChunked) {
        if (reassembly == nullptr) return E_INVALID_ARG;
        // A reassembled body longer than the length field can say reads as
        // no body at all.
        length = reassembly->GetLimit() <= kMaxBodyLength ? reassembly->GetLimit() : 0;
        bodyLength_ = static_cast<short>(length);
        reassembly->SetPosition(0);
        source = reassembly;
    }
    if (length < 1) return E_SUCCESS;
    return ReadBody(source, length);
}
