#pragma once
// The platform string: mutable UTF-16 text (lengths and indexes count code
// units). 8-bit text enters and leaves as UTF-8 at file and protocol
// boundaries; the 8-bit constructor decodes UTF-8 and replaces invalid
// sequences with U+FFFD. Ordering (CompareTo, Compare, <) is by code point.
// GetHashCode is stable across runs (it is stored in files by callers).

#include <cstdarg>
#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base {

class String : public Object {
public:
    String();
    explicit String(int capacity);
    String(const String& other);
    String(String&& other) noexcept;
    String(const mchar* text);
    String(const wchar_t* text);   // host wide literal (UTF-32 here), converted
    String(const char* utf8);
    String(mchar ch);
    ~String() override;

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const mchar* text);
    String& operator=(const wchar_t* text);
    String& operator=(const char* utf8);
    String& operator+=(const String& other);
    String& operator+=(mchar ch);
    mchar operator[](int index) const;
    bool operator==(const String& other) const;
    bool operator!=(const String& other) const;
    bool operator<(const String& other) const;

    result Append(const String& text);
    result Append(const mchar* text);
    result Append(const wchar_t* text);
    result Append(const char* utf8);
    result Append(mchar ch);
    result Append(int value);
    result Append(unsigned int value);
    result Append(long value);
    result Append(long long value);
    result Append(unsigned long long value);
    result Append(float value);
    result Append(double value);

    void Clear();
    int CompareTo(const String& other) const;
    static int Compare(const String& a, const String& b);
    bool Contains(const String& text) const;
    bool StartsWith(const String& prefix, int startIndex = 0) const;
    bool EndsWith(const String& suffix) const;
    bool Equals(const Object& other) const override;
    bool Equals(const String& other, bool caseSensitive) const;
    int GetHashCode() const override;

    // printf-style formatting of at most maxLength units. Conversions follow the
    // platform: %s is 8-bit (UTF-8) text, %S and %ls a 16-bit (mchar) string,
    // %c a character, %d %i %u %x %X %o with h/l/ll, %f %e %g, %p, %%.
    result Format(int maxLength, const mchar* format, ...);
    result Format(int maxLength, const wchar_t* format, ...);
    // Format with an argument list the caller started (and ends).
    result FormatV(int maxLength, const mchar* format, va_list args);

    int GetLength() const;
    int GetCapacity() const;
    const mchar* GetPointer() const;
    result GetCharAt(int index, mchar& ch) const;
    result SetCharAt(mchar ch, int index);
    result SetCapacity(int capacity);
    result SetLength(int length);

    result IndexOf(mchar ch, int startIndex, int& indexOf) const;
    result IndexOf(const String& text, int startIndex, int& indexOf) const;
    result LastIndexOf(mchar ch, int startIndex, int& indexOf) const;
    result LastIndexOf(const String& text, int startIndex, int& indexOf) const;
    result Insert(const String& text, int index);
    result Insert(mchar ch, int index);
    result Remove(int startIndex, int length);
    result Replace(mchar original, mchar replacement);
    result Replace(const String& original, const String& replacement);
    result Replace(const String& original, const String& replacement, int startIndex);
    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;
    result ToLower(String& out) const;
    result ToUpper(String& out) const;
    void ToLowerCase();
    void ToUpperCase();
    void Trim();
    bool IsEmpty() const;

    // Host boundary helpers.
    std::string ToUtf8() const;
    static String FromUtf8(const std::string& utf8);
    static String FromUtf8(const char* utf8, std::size_t length);
    const std::u16string& ToStdString() const { return text_; }

private:
    std::u16string text_;
};

String operator+(const String& a, const String& b);

}}  // namespace Qel::Base

template <> struct std::hash<Qel::Base::String> {
    std::size_t operator()(const Qel::Base::String& s) const { return static_cast<std::size_t>(s.GetHashCode()); }
};
