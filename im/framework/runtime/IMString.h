#pragma once
// The framework's text type: a platform string with the few additions the
// bindings use. 8-bit text is read as UTF-8.

#include <utility>

#include "Qel/Base/String.h"

class IMByteBuffer;

class IMString : public Qel::Base::String {
public:
    IMString() = default;
    IMString(const Qel::Base::String& text) : Qel::Base::String(text) {}
    IMString(Qel::Base::String&& text) noexcept : Qel::Base::String(std::move(text)) {}
    IMString(const IMString& other) = default;
    IMString(IMString&& other) noexcept = default;
    IMString(const char* utf8) : Qel::Base::String(utf8) {}
    IMString(const wchar_t* text) : Qel::Base::String(text) {}
    // Room for `capacity` characters; the text stays empty.
    explicit IMString(int capacity) : Qel::Base::String(capacity) {}
    ~IMString() override = default;

    IMString& operator=(const IMString& other) = default;
    IMString& operator=(IMString&& other) noexcept = default;

    // Equality with 8-bit text; caseSensitive false ignores letter case.
    bool Equals(const char* utf8, bool caseSensitive) const;
    using Qel::Base::String::Equals;

    static IMString ConvertToIMString(Qel::Base::String& text) { return IMString(text); }
    // A new string of the buffer's bytes from 0 to its limit (a zero byte
    // ends the text); the buffer's position becomes 0. The caller owns it.
    static IMString* ByteBuffertoIMString(IMByteBuffer* buffer);
};
