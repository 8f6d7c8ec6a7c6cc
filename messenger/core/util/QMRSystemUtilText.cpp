// Conversions between platform strings and 8-bit text, splitting and
// recognising texts.
#include <cstring>
#include <mutex>
#include <string>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"

char QMRSystemUtil::__buff[QMRSystemUtil::STRING_BUFFER_SIZE];

const char* QMRSystemUtil::GetString(const Qel::Base::String& text) {
    std::string utf8 = text.ToUtf8();
    size_t length = utf8.size();
    if (length > STRING_BUFFER_SIZE - 1) {
        length = STRING_BUFFER_SIZE - 1;
        // Never cut inside a UTF-8 sequence.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(__buff, utf8.data(), length);
    __buff[length] = '\0';
    return __buff;
}

Qel::Base::String QMRSystemUtil::GetString(const char* text) {
    return Qel::Base::String::FromUtf8(text ? std::string(text) : std::string());
}

int QMRSystemUtil::GetTextByToken(const Qel::Base::String& text, const Qel::Base::String& delimiters,
                                  Qel::Base::Collection::IList* list) {
    if (!list) return 0;
    std::u16string piece;
    std::u16string source = text.ToStdString();
    std::u16string separators = delimiters.ToStdString();
    auto flush = [&] {
        if (!piece.empty()) list->Add(new Qel::Base::String(piece.c_str()));
        piece.clear();
    };
    for (char16_t c : source) {
        if (separators.find(c) != std::u16string::npos) flush();
        else piece += c;
    }
    flush();
    return list->GetCount();
}

Qel::Base::String QMRSystemUtil::GetTextByToken_ImageName(const Qel::Base::String& path) {
    std::u16string source = path.ToStdString();
    size_t end = source.find_last_not_of(u'/');
    if (end == std::u16string::npos) return Qel::Base::String("");
    size_t start = source.find_last_of(u'/', end);
    start = start == std::u16string::npos ? 0 : start + 1;
    return Qel::Base::String(source.substr(start, end - start + 1).c_str());
}

bool QMRSystemUtil::IsIPAddress(const Qel::Base::String& text) {
    Qel::Base::Collection::ArrayList parts(Qel::Base::Collection::ElementOwnership::Owned);
    parts.Construct(4);
    if (GetTextByToken(text, Qel::Base::String("."), &parts) < 2) return false;
    const auto* first = dynamic_cast<const Qel::Base::String*>(parts.GetAt(0));
    std::string digits = first ? first->ToUtf8() : std::string();
    if (digits.empty() || digits.size() > 3) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    int value = std::stoi(digits);
    return value >= 1 && value <= 255;
}

Qel::Base::String QMRSystemUtil::MakeMSISDN(const Qel::Base::String& countryCode, const Qel::Base::String& number) {
    int code = 0;
    // A code that is not a number keeps the leading 0 of the number, like
    // the codes whose numbers start with it.
    bool parsed = Qel::Base::Integer::Parse(countryCode, code) == E_SUCCESS;
    Qel::Base::String national = number;
    if (parsed && code != 39 && code != 225 && national.StartsWith(Qel::Base::String("0"))) national.Remove(0, 1);
    Qel::Base::String full = countryCode;
    full.Append(national);
    return full;
}
