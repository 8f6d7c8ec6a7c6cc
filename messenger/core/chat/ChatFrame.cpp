/*
 * Turns a protobuf message into one encrypted frame for the chat socket, and a received payload
 * back into serialised bytes. Both ways copy the raw bytes into a platform buffer, hand that to
 * the cipher and take the limit of the result as its length. A null from the cipher ends either
 * way: Build returns its default status NO_KEY, Decrypt returns false. Nothing is kept between
 * calls.
 */
#include "ChatFrame.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

#include <cstring>
#include <memory>

#include "AesDecoder.h"
#include "AesHexEncoder.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"

namespace {

std::unique_ptr<Qel::Base::ByteBuffer> ToBuffer(const void* data, std::size_t length) {
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    buffer->Construct(static_cast<int>(length));
    if (length > 0) buffer->SetArray(static_cast<const byte*>(data), 0, static_cast<int>(length));
    buffer->Flip();
    return buffer;
}

}  // namespace

ChatFrame::Built ChatFrame::Build(int type, const google::protobuf::MessageLite& message,
                                  const Qel::Base::String& uid) {
    Built built;
    std::string plain(message.ByteSizeLong(), '\0');
    google::protobuf::io::ArrayOutputStream out(plain.data(), static_cast<int>(plain.size()));
    message.SerializeToZeroCopyStream(&out);
    std::unique_ptr<Qel::Base::ByteBuffer> input = ToBuffer(plain.data(), plain.size());
    std::unique_ptr<Qel::Base::ByteBuffer> cipher(AesHexEncoder().Aes128_CBC_PKCS7(input.get()));
    if (!cipher) return built;
    if (cipher->GetLimit() > MAX_PAYLOAD) {
        built.status = TOO_LARGE;
        return built;
    }
    built.status = BUILT;
    built.payloadLength = cipher->GetLimit();
    built.bytes.assign(HEADER + built.payloadLength, 0);
    std::string id = uid.ToUtf8();
    std::memcpy(built.bytes.data(), id.data(), id.size() < UID_BYTES ? id.size() : UID_BYTES);
    built.bytes[37] = static_cast<uint8_t>(type);
    // High byte first: a payload of 300 bytes (0x012C) is written as 1 and 44, which PayloadLength
    // reads back as 1 * 256 + 44. Byte 36, the flags, stays zero from the assign above, which
    // marks the payload as encrypted.
    built.bytes[38] = static_cast<uint8_t>(built.payloadLength >> 8);
    built.bytes[39] = static_cast<uint8_t>(built.payloadLength & 0xFF);
    if (built.payloadLength > 0) std::memcpy(built.bytes.data() + HEADER, cipher->GetPointer(), built.payloadLength);
    return built;
}

bool ChatFrame::Decrypt(const uint8_t* payload, std::size_t length, std::string& plain) {
    std::unique_ptr<Qel::Base::ByteBuffer> cipher = ToBuffer(payload, length);
    std::unique_ptr<Qel::Base::ByteBuffer> out(AesDecoder().Decode(cipher.get()));
    if (!out) return false;
    plain.assign(reinterpret_cast<const char*>(out->GetPointer()), out->GetLimit());
    return true;
}
