#include "util/CMirelSecretMask.h"

#include <algorithm>
#include <cctype>

const char* const CMirelSecretMask::MASK = "****";

namespace {

std::string Lower(const std::string& text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.';
}

}  // namespace

bool CMirelSecretMask::IsSecretName(const std::string& name)
{
    // Names of the store protocol whose values are passwords, card data or
    // national identity numbers.
    static const char* const names[] = {
        "password", "repassword", "newpassword", "cardpassword", "cashpw", "cvc", "cvv",
        "authnid", "authpin", "ssn", "cardnumber", "cardnum", "cardno",
    };
    std::string lower = Lower(name);
    if (lower.find("password") != std::string::npos) return true;
    for (const char* secret : names)
        if (lower == secret) return true;
    return false;
}

bool CMirelSecretMask::IsSecretName(const MIString& name)
{
    std::string narrow;
    for (int i = 0; i < name.GetLength(); ++i) {
        mchar c = name[i];
        narrow += c < 128 ? static_cast<char>(c) : '?';
    }
    return IsSecretName(narrow);
}

MIString CMirelSecretMask::MaskValue(const MIString& name, const MIString& value)
{
    return IsSecretName(name) ? MIString(MASK) : value;
}

std::string CMirelSecretMask::MaskXmlText(const std::string& xml)
{
    std::string out;
    out.reserve(xml.size());
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            out += xml[i++];
            continue;
        }
        // A tag: copy it, masking secret attribute values; note whether the
        // element (or its "name" attribute) names a secret.
        std::size_t j = i + 1;
        bool endTag = j < xml.size() && (xml[j] == '/' || xml[j] == '?' || xml[j] == '!');
        while (j < xml.size() && (xml[j] == '/' || xml[j] == '?' || xml[j] == '!')) ++j;
        std::size_t nameStart = j;
        while (j < xml.size() && IsNameChar(xml[j])) ++j;
        bool secretElement = !endTag && IsSecretName(xml.substr(nameStart, j - nameStart));
        out.append(xml, i, j - i);

        bool selfClosing = false;
        while (j < xml.size() && xml[j] != '>') {
            if (!IsNameChar(xml[j])) {
                if (xml[j] == '/') selfClosing = true;
                out += xml[j++];
                continue;
            }
            selfClosing = false;
            std::size_t attrStart = j;
            while (j < xml.size() && IsNameChar(xml[j])) ++j;
            std::string attrName = xml.substr(attrStart, j - attrStart);
            out.append(attrName);
            while (j < xml.size() && (xml[j] == ' ' || xml[j] == '\t' || xml[j] == '\r' || xml[j] == '\n' || xml[j] == '='))
                out += xml[j++];
            if (j < xml.size() && (xml[j] == '"' || xml[j] == '\'')) {
                char quote = xml[j];
                std::size_t close = xml.find(quote, j + 1);
                if (close == std::string::npos) close = xml.size();
                std::string value = xml.substr(j + 1, close - j - 1);
                if (Lower(attrName) == "name" && IsSecretName(value)) secretElement = !endTag;
                out += quote;
                out += IsSecretName(attrName) ? std::string(MASK) : value;
                if (close < xml.size()) out += quote;
                j = close < xml.size() ? close + 1 : close;
            }
        }
        if (j < xml.size()) out += xml[j++];   // '>'
        i = j;

        if (secretElement && !selfClosing) {
            // The text up to the next tag, CDATA sections included.
            bool any = false;
            for (;;) {
                std::size_t textEnd = xml.find('<', i);
                if (textEnd == std::string::npos) textEnd = xml.size();
                any = any || textEnd > i;
                i = textEnd;
                if (xml.compare(i, 9, "<![CDATA[") != 0) break;
                std::size_t close = xml.find("]]>", i + 9);
                i = close == std::string::npos ? xml.size() : close + 3;
                any = true;
            }
            if (any) out += MASK;
        }
    }
    return out;
}
