#pragma once
// Byte and text helpers of the gateway binding: big-endian integers read and
// written at a byte buffer's position (which they advance), values picked
// out of a gateway message body, UTF-8 byte buffers and URI-component
// encoding. Only static operations; callable from any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class Util {
public:
    Util() {}
    ~Util() {}

    static result Write(Qel::Base::ByteBuffer* buffer, int value);
    static result Write(Qel::Base::ByteBuffer* buffer, unsigned char value);
    static result Write(Qel::Base::ByteBuffer* buffer, short value);
    // The output is cleared before the bytes are combined.
    static result Read(Qel::Base::ByteBuffer* buffer, int& value);
    static result Read(Qel::Base::ByteBuffer* buffer, short& value);
    static result Read(Qel::Base::ByteBuffer* buffer, unsigned char& value);

    // The value of key ("id=") in a body, searched from index from: a match
    // counts at index 0 or right after a 0x01 or 0x02 separator, so "id="
    // never matches inside "cid="; the value runs to the next 0x01 or 0x02
    // or the end. Empty when the key is absent.
    static Qel::Base::String ParseValue(Qel::Base::String& text, int from, const Qel::Base::String& key);
    // "true" in any letter case is true; the default when the value is empty.
    static bool ParseBoolValue(Qel::Base::String& text, int from, const Qel::Base::String& key, bool defaultValue);
    // A decimal integer; the default when the value is empty or no number.
    static int ParseIntValue(Qel::Base::String& text, int from, const Qel::Base::String& key, int defaultValue);

    // A new buffer (the caller's) with the text's UTF-8 bytes, no terminator.
    static Qel::Base::ByteBuffer* StringToByteBuffer(const Qel::Base::String& text);
    // Percent-encoded as a URI component.
    static Qel::Base::String UrlEncode(Qel::Base::String text);
};
