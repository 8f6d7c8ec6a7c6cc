#include "message/Util.h"

#include <string>

#include "Qel/Base/Integer.h"
#include "Qel/Base/Utility/Uri.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

bool IsSeparator(mchar ch)
{
    return ch == 0x01 || ch == 0x02;
}

// Writes the low bytes of value, most significant first, or nothing.
result WriteBigEndian(ByteBuffer* buffer, unsigned int value, int width)
{
    if (buffer == nullptr) return E_INVALID_ARG;
    if (buffer->GetRemaining() < width) return E_OUT_OF_RANGE;
    for (int i = width - 1; i >= 0; --i) buffer->SetByte(static_cast<byte>(value >> (8 * i)));
    return E_SUCCESS;
}

result ReadBigEndian(ByteBuffer* buffer, unsigned int& value, int width)
{
    value = 0;
    if (buffer == nullptr) return E_INVALID_ARG;
    if (buffer->GetRemaining() < width) return E_OUT_OF_RANGE;
    // The bytes are read where they lie, the position moved once.
    const int position = buffer->GetPosition();
    const byte* at = buffer->GetPointer() + position;
    for (int i = 0; i < width; ++i) value = (value << 8) | at[i];
    return buffer->SetPosition(position + width);
}

}  // namespace

result Util::Write(ByteBuffer* buffer, int value)
{
    return WriteBigEndian(buffer, static_cast<unsigned int>(value), 4);
}

result Util::Write(ByteBuffer* buffer, unsigned char value)
{
    return WriteBigEndian(buffer, value, 1);
}

result Util::Write(ByteBuffer* buffer, short value)
{
    return WriteBigEndian(buffer, static_cast<unsigned short>(value), 2);
}

result Util::Read(ByteBuffer* buffer, int& value)
{
    unsigned int v = 0;
    result r = ReadBigEndian(buffer, v, 4);
    value = static_cast<int>(v);
    return r;
}

result Util::Read(ByteBuffer* buffer, short& value)
{
    unsigned int v = 0;
    result r = ReadBigEndian(buffer, v, 2);
    value = static_cast<short>(static_cast<unsigned short>(v));
    return r;
}

result Util::Read(ByteBuffer* buffer, unsigned char& value)
{
    unsigned int v = 0;
    result r = ReadBigEndian(buffer, v, 1);
    value = static_cast<unsigned char>(v);
    return r;
}

String Util::ParseValue(String& text, int from, const String& key)
{
    const int length = text.GetLength();
    const int keyLength = key.GetLength();
    if (keyLength == 0 || from < 0) return String();
    int at = from;
    for (;;) {
        int found = -1;
        if (at > length - keyLength || IsFailed(text.IndexOf(key, at, found)) || found < 0) return String();
        if (found == 0 || IsSeparator(text[found - 1])) {
            int end = found + keyLength;
            while (end < length && !IsSeparator(text[end])) ++end;
            String value;
            text.SubString(found + keyLength, end - found - keyLength, value);
            return value;
        }
        at = found + 1;
    }
}

bool Util::ParseBoolValue(String& text, int from, const String& key, bool defaultValue)
{
    String value = ParseValue(text, from, key);
    if (value.GetLength() == 0) return defaultValue;
    return value.Equals(String("true"), false);
}

int Util::ParseIntValue(String& text, int from, const String& key, int defaultValue)
{
    String value = ParseValue(text, from, key);
    int number = 0;
    if (value.GetLength() == 0 || IsFailed(Qel::Base::Integer::Parse(value, number))) return defaultValue;
    return number;
}

ByteBuffer* Util::StringToByteBuffer(const String& text)
{
    const std::string bytes = text.ToUtf8();
    auto* buffer = new ByteBuffer();
    // A capacity of at least one byte: an empty text still gets a buffer,
    // with limit 0.
    if (IsFailed(buffer->Construct(bytes.empty() ? 1 : static_cast<int>(bytes.size())))) {
        delete buffer;
        return nullptr;
    }
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

String Util::UrlEncode(String text)
{
    return Qel::Base::Utility::Uri::EncodeComponent(text);
}
