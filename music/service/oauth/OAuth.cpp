#include "oauth/OAuth.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Security/Crypto/IHmac.h"
#include "Qel/Security/SecretKey.h"
#include "Qel/System/SystemTime.h"
#include "request/ServiceSettings.h"

using Qel::Base::String;

namespace {

const char16_t kParameterTemplate[] =
    u"oauth_consumer_key=T_OAUTH_CONSUMER_KEY&oauth_nonce=T_OAUTH_NONCE&oauth_signature_method=T_OAUTH_SIGN_METHOD"
    u"&oauth_timestamp=T_OAUTH_TIMESTAMP&oauth_token=T_OAUTH_TOKEN&oauth_version=T_OAUTH_VER";

bool IsAsciiAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

String PercentEncode(const String& text, const char* kept) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text.ToUtf8()) {
        if (IsAsciiAlnum(c) || (c != 0 && std::strchr(kept, c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return String::FromUtf8(out);
}

// Splits at any of the delimiters, dropping empty parts (the platform
// tokenizer's rule).
std::vector<std::u16string> Split(const std::u16string& text, char16_t delimiter) {
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : text) {
        if (c == delimiter) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::mt19937& Generator() {
    static std::mt19937 generator(static_cast<unsigned>(std::time(nullptr)));
    return generator;
}

std::string Utf8Of(const String& text) { return text.ToUtf8(); }

}  // namespace

OAuth::~OAuth() = default;

String OAuth::UrlEncodeEx(const String& text) { return PercentEncode(text, "-._~"); }

String OAuth::UrlEncode(const String& text) { return PercentEncode(text, "@./\\-_:"); }

String OAuth::UrlDecode(const String& text) {
    const std::string in = text.ToUtf8();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size()) {
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return String::FromUtf8(out);
}

bool OAuth::ParsingPairs(String pair, String& name, String& value) {
    std::vector<std::u16string> parts = Split(pair.ToStdString(), u'=');
    if (parts.size() != 2) return false;
    name = String(parts[0].c_str());
    value = String(parts[1].c_str());
    return true;
}

String OAuth::SortOAuthParameter(const String& parameters) {
    std::map<std::u16string, std::u16string> pairs;  // ordered by character codes
    for (const std::u16string& part : Split(parameters.ToStdString(), u'&')) {
        String name, value;
        if (!ParsingPairs(String(part.c_str()), name, value)) continue;
        String encoded = UrlEncodeEx(UrlDecode(value));
        pairs.emplace(name.ToStdString(), encoded.ToStdString());  // the first of a name stays
    }
    std::u16string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += u'&';
        out += name + u'=' + value;
    }
    return String(out.c_str());
}

String OAuth::MakeOAuthSignature(String baseUrl, String parameters, const String& consumerSecret,
                                 const String& tokenSecret, const String& method) {
    const std::string base =
        Utf8Of(method) + "&" + Utf8Of(UrlEncodeEx(baseUrl)) + "&" + Utf8Of(UrlEncodeEx(parameters));
    const std::string key = Utf8Of(consumerSecret) + "&" + Utf8Of(UrlEncodeEx(tokenSecret));

    Qel::Base::ByteBuffer keyBytes;
    keyBytes.Construct(static_cast<int>(key.size()));
    keyBytes.SetArray(reinterpret_cast<const byte*>(key.data()), 0, static_cast<int>(key.size()));
    keyBytes.Flip();
    Qel::Security::SecretKey secretKey;
    if (secretKey.SetKey(keyBytes) != E_SUCCESS) return String();
    Qel::Security::Crypto::Sha1Hmac hmac;
    if (hmac.SetKey(secretKey) != E_SUCCESS) return String();

    Qel::Base::ByteBuffer input;
    input.Construct(static_cast<int>(base.size()) + 1);
    input.SetArray(reinterpret_cast<const byte*>(base.data()), 0, static_cast<int>(base.size()));
    input.Flip();
    std::unique_ptr<Qel::Base::ByteBuffer> digest(hmac.GetHmacN(input));
    if (!digest) return String();
    std::string encoded = Qel::Base::Utility::Base64::Encode(digest->GetPointer(), digest->GetLimit());
    return UrlEncodeEx(String::FromUtf8(encoded));
}

String OAuth::GetRandomString(int length, bool letters, bool digits, bool punctuation) {
    std::string alphabet;
    if (letters) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            alphabet += c;
            alphabet += static_cast<char>(c - 'A' + 'a');
        }
    }
    if (digits) alphabet += "0123456789";
    if (punctuation) {
        for (int c = 0x21; c <= 0x7E; ++c) {
            if (!IsAsciiAlnum(c)) alphabet += static_cast<char>(c);
        }
    }
    if (alphabet.empty() || length <= 0) return String();
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out;
    for (int i = 0; i < length; ++i) out += alphabet[pick(Generator())];
    return String::FromUtf8(out);
}

String OAuth::GetCurrentTimeStamp() {
    Qel::Base::DateTime now, epoch;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now);
    epoch.SetValue(1970, 1, 1);
    long long seconds = (now.GetTicks() - epoch.GetTicks()) / 1000;
    String text;
    text.Append(seconds);
    return text;
}

String OAuth::MakeOAuthSignitureURL(const String& method, const String& url, const String& token,
                                    const String& tokenSecret) {
    const std::u16string& text = url.ToStdString();
    size_t mark = text.find(u'?');
    String baseUrl(text.substr(0, mark).c_str());
    String query(mark == std::u16string::npos ? u"" : text.substr(mark + 1).c_str());
    if (baseUrl.IsEmpty()) return String();

    // The placeholders are filled in the parameter template only, so a
    // caller's value (a password, say) that holds a placeholder word stays
    // as given; the caller's own "oauth_token=T_OAUTH_TOKEN" gets the token.
    String oauth(kParameterTemplate);
    oauth.Replace(u"T_OAUTH_CONSUMER_KEY", UrlEncodeEx(ServiceSettings::GetConsumerKey()));
    oauth.Replace(u"T_OAUTH_SIGN_METHOD", u"HMAC-SHA1");
    oauth.Replace(u"T_OAUTH_VER", u"1.0");
    oauth.Replace(u"T_OAUTH_TOKEN", UrlEncodeEx(token));
    oauth.Replace(u"T_OAUTH_NONCE", GetRandomString(10, true, false, false));
    oauth.Replace(u"T_OAUTH_TIMESTAMP", GetCurrentTimeStamp());
    std::u16string pairs = u"&" + query.ToStdString() + u"&";
    const std::u16string own = u"&oauth_token=T_OAUTH_TOKEN&";
    for (size_t at = pairs.find(own); at != std::u16string::npos; at = pairs.find(own, at + 1))
        pairs.replace(at, own.size(), u"&oauth_token=" + UrlEncodeEx(token).ToStdString() + u"&");
    query = String(pairs.substr(1, pairs.size() - 2).c_str());
    if (!query.IsEmpty()) query.Append(u"&");
    query.Append(oauth);

    String normalised = SortOAuthParameter(query);
    String signature =
        MakeOAuthSignature(baseUrl, normalised, ServiceSettings::GetConsumerSecret(), tokenSecret, method);
    if (signature.IsEmpty()) return String();
    return baseUrl + String(u"?") + normalised + String(u"&oauth_signature=") + signature;
}
