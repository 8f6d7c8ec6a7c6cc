#include "response/CMirelRespFieldReader.h"

#include "Qel/Base/Double.h"

double CMirelRespFieldReader::ToDouble(const MIString& text) {
    double value = 0.0;
    if (Qel::Base::Double::Parse(text, value) != E_SUCCESS) {
        return 0.0;
    }
    return value;
}

bool CMirelRespFieldReader::ToBool(const CMirelReplyText& text) {
    // The white space the platform string's flag reading trims is ASCII, and
    // a flag is one ASCII letter or digit, so the bytes answer alike.
    std::string_view bytes = text.Utf8();
    auto isSpace = [](char ch) { return ch == ' ' || (ch >= 0x09 && ch <= 0x0D); };
    while (!bytes.empty() && isSpace(bytes.front())) {
        bytes.remove_prefix(1);
    }
    while (!bytes.empty() && isSpace(bytes.back())) {
        bytes.remove_suffix(1);
    }
    return bytes.size() == 1 && (bytes[0] == '1' || bytes[0] == 'Y' || bytes[0] == 'y');
}
