#pragma once
// The frame format of the chat connection: 36 bytes of the sender's user id
// (padded with zero bytes or cut), a flag byte, the message type code, the
// payload length big-endian, then the payload: the serialised message,
// AES-128-CBC/PKCS#7 under the session key unless flag 0x01 says it is
// plain. The payload length field is 16 bits wide, so a message whose
// ciphertext would not fit is refused, never cut.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace google { namespace protobuf { class MessageLite; } }
namespace Qel { namespace Base { class String; } }

class ChatFrame {
public:
    static constexpr int HEADER = 40, UID_BYTES = 36, MAX_PAYLOAD = 0xFFFF;
    static constexpr int FLAG_PLAIN = 0x01, FLAG_KEY_ERROR = 0x02;

    enum BuildStatus { BUILT, NO_KEY, TOO_LARGE };
    struct Built {
        BuildStatus status = NO_KEY;
        std::vector<uint8_t> bytes;   // the whole frame when BUILT
        int payloadLength = 0;
    };

    ChatFrame() = delete;
    // Serialises, encrypts and frames the message under the session key.
    static Built Build(int type, const google::protobuf::MessageLite& message, const Qel::Base::String& uid);
    // The serialised message of a received payload; false when it does not
    // decipher (or no session key is known).
    static bool Decrypt(const uint8_t* payload, std::size_t length, std::string& plain);
    // The payload length of a complete header.
    static int PayloadLength(const uint8_t* header) { return (header[38] << 8) | header[39]; }
};
