// The search fold over ICU's NFC normaliser and full case folding.

#include "Qel/Host/TextFold.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdint>

namespace Qel { namespace Host {

namespace {

bool IsAscii(const std::string& text) {
    for (unsigned char ch : text)
        if (ch >= 0x80) return false;
    return true;
}

// What an ICU transform of UTF-16 writes: run once into a guess of its
// length, again into the length it asked for; the text itself when ICU
// fails (it does not for well-formed UTF-16).
template <typename Transform>
std::u16string Transformed(const std::u16string& text, Transform transform) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(text.size() + 8, u'\0');
    int32_t length = transform(text, out, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<std::size_t>(length), u'\0');
        length = transform(text, out, status);
    }
    if (U_FAILURE(status)) return text;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u16string Nfc(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return text;
    return Transformed(text, [nfc](const std::u16string& in, std::u16string& out, UErrorCode& error) {
        return unorm2_normalize(nfc, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                static_cast<int32_t>(out.size()), &error);
    });
}

std::u16string FoldCase(const std::u16string& text) {
    return Transformed(text, [](const std::u16string& in, std::u16string& out, UErrorCode& error) {
        return u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), in.data(), static_cast<int32_t>(in.size()),
                             U_FOLD_CASE_DEFAULT, &error);
    });
}

std::u16string Fold(const std::u16string& text) { return Nfc(FoldCase(Nfc(text))); }

}  // namespace

std::string FoldForSearch(const std::string& utf8) {
    if (IsAscii(utf8)) {
        // Folding and normalising leave ASCII as it is but for A-Z.
        std::string folded = utf8;
        for (char& ch : folded) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + ('a' - 'A')) : ch;
        return folded;
    }
    return FoldForSearch(Base::String::FromUtf8(utf8)).ToUtf8();
}

Base::String FoldForSearch(const Base::String& text) {
    std::u16string units(text.GetPointer(), static_cast<std::size_t>(text.GetLength()));
    std::u16string folded = Fold(units);
    Base::String out(static_cast<int>(folded.size()));
    for (char16_t unit : folded) out.Append(static_cast<mchar>(unit));
    return out;
}

}}  // namespace Qel::Host
