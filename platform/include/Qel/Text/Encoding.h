#pragma once
// Conversion between the platform's UTF-16 text and byte text. Kinds:
// Utf8Encoding, AsciiEncoding, Latin1Encoding, UcsEncoding (UCS-2, little
// endian) and, through GetEncodingN, any character set the host's iconv
// knows ("ISO-8859-2", "EUC-KR", "SHIFT_JIS", ...). Conversion is strict:
// a character the encoding cannot hold, or bytes that are not valid in it,
// fail the call and produce nothing. Buffers are read from position to
// limit. Objects are immutable and may be shared between threads.
//
// Results: E_INVALID_ARG for text that cannot be converted either way;
// E_OUT_OF_RANGE when GetBytes does not fit the given buffer.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Text {

class Encoding : public Base::Object {
public:
    ~Encoding() override = default;

    // A new buffer with the bytes of text (no terminator; position 0,
    // limit = length); null with the last result set.
    Base::ByteBuffer* GetBytesN(const Base::String& text) const;
    // Writes the bytes at the position of an already constructed buffer
    // (advancing it), or constructs an unconstructed one to fit.
    result GetBytes(const Base::String& text, Base::ByteBuffer& bytes) const;
    result GetString(const Base::ByteBuffer& bytes, Base::String& text) const;
    result GetByteCount(const Base::String& text, int& byteCount) const;
    result GetCharCount(const Base::ByteBuffer& bytes, int& charCount) const;
    virtual int GetMaxByteCount(int charCount) const = 0;
    virtual int GetMaxCharCount(int byteCount) const = 0;
    // The name GetEncodingN takes for it ("UTF-8").
    virtual Base::String GetEncodingType() const = 0;

    // A new encoding for a name (case ignored; "UTF-8", "US-ASCII"/"ASCII",
    // "ISO-8859-1"/"LATIN1", "UCS-2", or an iconv name); null with
    // E_INVALID_ARG for a name the host does not know.
    static Encoding* GetEncodingN(const Base::String& encodingType);

protected:
    Encoding() = default;
    virtual result Encode(const std::u16string& text, std::string& bytes) const = 0;
    virtual result Decode(const std::string& bytes, std::u16string& text) const = 0;
};

}}  // namespace Qel::Text
