#pragma once
// One gateway message: a 23-byte header (sequence, length, the marker 'Y',
// version 4, channel, type, flags, extension length), an optional
// extension header, then a 16-bit body length and a UTF-8 body of key=value
// fields, all integers big-endian. A message occupies 25 + E + L bytes;
// several may follow one another in one HTTP body. The binary tail of an
// avatar-data message (type 4050) is kept apart from its text.
// One owner, one thread at a time.

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class QuarnMessage : public Qel::Base::Object {
public:
    static constexpr int kHeaderLength = 23;
    static constexpr unsigned char kMarker = 0x59;
    static constexpr unsigned char kVersion = 4;
    static constexpr int kChannelSession = 10;
    static constexpr int kChannelService = 121;
    static constexpr int kTypeAvatarData = 4050;
    // Flags bit 0: the body is one chunk of a larger body.
    static constexpr unsigned char kFlagChunked = 0x01;
    // The body length is a signed 16-bit field.
    static constexpr int kMaxBodyLength = 32767;

    QuarnMessage();
    ~QuarnMessage() override;
    QuarnMessage(const QuarnMessage&) = delete;
    QuarnMessage& operator=(const QuarnMessage&) = delete;

    // Zeroes every field but the version (4); total length 23, no body.
    result Construct();
    // Sets channel, type and marker; flag true (every client message) makes
    // the inverse flag 0, false makes it 1.
    QuarnMessage* CreateExtSvcHeader(int channel, int type, bool flag);
    void SetSequence(int sequence) { sequence_ = sequence; }
    // Stores the body; its length counts UTF-8 bytes.
    void SetCommands(Qel::Base::String& body);

    // A new buffer (the caller's) holding the message at its exact size,
    // position 0; length receives the size. Null, with length 0, when the
    // body is longer than the 16-bit length field can say.
    Qel::Base::ByteBuffer* ToBytesN(int& length);
    // Reads the whole message that starts at start in buffer. With the
    // chunked flag set, the body is the reassembled one in reassembly (from
    // its position 0 to its limit). E_OUT_OF_RANGE when the header or body
    // reaches beyond buffer's limit; E_FAILURE for an avatar-data body
    // without the 0x02 that ends its text; the UTF-8 decoder's failure for
    // an invalid body.
    result InternalizeExtSvcHeader(Qel::Base::ByteBuffer* buffer, int start, Qel::Base::ByteBuffer* reassembly);

    int GetSequence() const { return sequence_; }
    int GetLength() const { return length_; }
    unsigned char GetMarker() const { return marker_; }
    unsigned char GetVersion() const { return version_; }
    int GetChannel() const { return channel_; }
    int GetType() const { return type_; }
    unsigned char GetInverseFlag() const { return inverseFlag_; }
    unsigned char GetFlags() const { return flags_; }
    short GetExtensionLength() const { return extensionLength_; }
    int GetTotalLength() const { return totalLength_; }
    short GetBodyLength() const { return bodyLength_; }
    const Qel::Base::String& GetBody() const { return body_; }
    // The image bytes of an avatar-data message, or null.
    Qel::Base::ByteBuffer* GetBinaryPart() const { return binary_.get(); }

private:
    result ReadHeader(Qel::Base::ByteBuffer* buffer, int start);
    result ReadBody(Qel::Base::ByteBuffer* source, int length);

    int sequence_ = 0;
    int length_ = 0;
    unsigned char marker_ = 0;
    unsigned char version_ = kVersion;
    int channel_ = 0;
    int type_ = 0;
    unsigned char reserved_ = 0;
    unsigned char inverseFlag_ = 0;
    unsigned char flags_ = 0;
    short extensionLength_ = 0;
    std::unique_ptr<Qel::Base::ByteBuffer> extension_;
    std::unique_ptr<Qel::Base::ByteBuffer> binary_;
    int totalLength_ = kHeaderLength;
    short bodyLength_ = 0;
    int bodyBytes_ = 0;
    Qel::Base::String body_;
};
