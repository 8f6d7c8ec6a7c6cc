#include "oauth/OAuth.h"

#include <algorithm>
#include <forward_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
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

bool IsAsciiAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes an encoding keeps as they are: letters, digits and its own marks.
struct Kept {
    bool byte[256] = {};
    explicit Kept(const char* marks) {
        for (int c = 0; c < 256; ++c) byte[c] = IsAsciiAlnum(c);
        for (const char* m = marks; *m; ++m) byte[static_cast<unsigned char>(*m)] = true;
    }
};

const Kept& Unreserved() {
    static const Kept kept("-._~");
    return kept;
}

const Kept& Plain() {
    static const Kept kept("@./\\-_:");
    return kept;
}

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the bytes percent-encoded, but for the kept ones, at `out` (room
// for three times their count); returns the end.
char* EncodeTo(char* out, std::string_view in, const Kept& kept) {
    for (unsigned char c : in) {
        if (kept.byte[c]) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0x0F];
        }
    }
    return out;
}

// Appends the UTF-8 bytes percent-encoded, but for the kept ones: each run
// of kept bytes in one step.
void AppendEncoded(std::string& out, std::string_view in, const Kept& kept) {
    size_t run = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (kept.byte[c]) continue;
        const char escape[3] = {'%', kHex[c >> 4], kHex[c & 0x0F]};
        out.append(in.data() + run, i - run).append(escape, 3);
        run = i + 1;
    }
    out.append(in.data() + run, in.size() - run);
}

std::string Encoded(std::string_view in, const Kept& kept) {
    std::string out;
    out.reserve(in.size() * 3 / 2);
    AppendEncoded(out, in, kept);
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" escapes decoded, everything else kept.
std::string Decoded(std::string_view in) {
    std::string out;
    out.reserve(in.size());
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
    return out;
}

// Decoded bytes as text: what the platform string makes of them (it ends
// at a zero byte and mends broken sequences); plain ASCII stays as it is.
std::string AsText(std::string bytes) {
    for (unsigned char c : bytes)
        if (c == 0 || c >= 0x80) return Qel::Base::String::FromUtf8(bytes).ToUtf8();
    return bytes;
}

// Splits at the delimiter, dropping empty parts (the platform tokenizer's rule).
template <typename Each> void ForEachPart(std::string_view text, char delimiter, Each each) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) each(text.substr(start, end - start));
        start = end + 1;
    }
}

// A pair that splits at "=" into exactly a name and a value.
bool SplitPair(std::string_view pair, std::string_view& name, std::string_view& value) {
    int parts = 0;
    ForEachPart(pair, '=', [&](std::string_view part) {
        if (parts == 0) name = part;
        else if (parts == 1) value = part;
        ++parts;
    });
    return parts == 2;
}

// True when the value is already in the form its encoding would give: the
// kept bytes and "%XX" escapes (upper-case hex) of ASCII bytes the encoding
// does not keep, so that decoding and encoding it again changes nothing.
bool IsOwnEncoding(std::string_view value) {
    const Kept& kept = Unreserved();
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (kept.byte[c]) continue;
        if (c != '%' || i + 2 >= value.size()) return false;
        const char hi = value[i + 1], lo = value[i + 2];
        if (!((hi >= '0' && hi <= '7') && ((lo >= '0' && lo <= '9') || (lo >= 'A' && lo <= 'F')))) return false;
        const int b = HexValue(hi) * 16 + HexValue(lo);
        if (b == 0 || kept.byte[b]) return false;
        i += 2;
    }
    return true;
}

// The parameters in signing order: pairs sorted by name (code points),
// the first of a name kept, pairs without name or value dropped, each value
// decoded to its raw text and encoded exactly once.
class SigningParameters {
public:
    SigningParameters() { pairs_.reserve(16); }

    // A "name=value" part of a query.
    void AddPart(std::string_view part) {
        std::string_view name, value;
        if (SplitPair(part, name, value)) Add(name, value);
    }

    // A pair without "&" or "=" in its name or value.
    void Add(std::string_view name, std::string_view value) {
        if (name.empty() || value.empty()) return;
        // A value in its own encoding is taken in place; the others are
        // made in `made_`, whose elements stay where they are.
        if (!IsOwnEncoding(value)) {
            made_.push_front(Encoded(AsText(Decoded(value)), Unreserved()));
            value = made_.front();
        }
        pairs_.emplace_back(name, value);
    }

    // Puts the pairs in signing order and drops the later ones of a name;
    // returns the bytes of their normalised text.
    size_t Sort() {
        // A stable insertion sort: a few pairs, and no buffer to allocate.
        for (size_t i = 1; i < pairs_.size(); ++i)
            for (size_t j = i; j > 0 && pairs_[j - 1].first > pairs_[j].first; --j) std::swap(pairs_[j - 1], pairs_[j]);
        size_t kept = 0, bytes = 0;
        for (size_t i = 0; i < pairs_.size(); ++i) {
            if (i > 0 && pairs_[i].first == pairs_[i - 1].first) continue;
            pairs_[kept++] = pairs_[i];
            bytes += pairs_[i].first.size() + pairs_[i].second.size() + 2;
        }
        pairs_.resize(kept);
        return bytes;
    }

    // After Sort, appends the normalised parameters (`bytes` at most) to
    // `out` and, when `encoded` is given, their own encoding to it: every
    // value byte is then kept or a "%", so only the names and the marks
    // between need the encoder.
    void AppendNormalised(size_t bytes, std::string& out, std::string* encoded) const {
        // Each text is sized once and written in place; the encoding at
        // most triples each byte.
        const size_t at = out.size();
        out.resize(at + bytes);
        char* const start = out.data() + at;
        char* p = start;
        for (const auto& [name, value] : pairs_) {
            if (p != start) *p++ = '&';
            p = std::copy(name.begin(), name.end(), p);
            *p++ = '=';
            p = std::copy(value.begin(), value.end(), p);
        }
        out.resize(at + static_cast<size_t>(p - start));
        if (!encoded) return;
        const size_t encodedAt = encoded->size();
        encoded->resize(encodedAt + 3 * bytes);
        char* const encodedStart = encoded->data() + encodedAt;
        char* q = encodedStart;
        for (const auto& [name, value] : pairs_) {
            if (q != encodedStart) q = std::copy_n("%26", 3, q);
            q = EncodeTo(q, name, Unreserved());
            q = std::copy_n("%3D", 3, q);
            for (char c : value) {
                *q++ = c;
                if (c == '%') q = std::copy_n("25", 2, q);
            }
        }
        encoded->resize(encodedAt + static_cast<size_t>(q - encodedStart));
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> pairs_;
    std::forward_list<std::string> made_;
};

std::string Normalised(std::string_view parameters) {
    SigningParameters pairs;
    ForEachPart(parameters, '&', [&](std::string_view part) { pairs.AddPart(part); });
    std::string out;
    pairs.AppendNormalised(pairs.Sort(), out, nullptr);
    return out;
}

// The percent-encoded Base64 of the HMAC-SHA1 of the base string under the
// key; empty when the digest cannot be made.
std::string Signature(const std::string& base, const std::string& key) {
    Qel::Base::ByteBuffer keyBytes;
    keyBytes.Construct(static_cast<int>(key.size()));
    keyBytes.SetArray(reinterpret_cast<const byte*>(key.data()), 0, static_cast<int>(key.size()));
    keyBytes.Flip();
    Qel::Security::SecretKey secretKey;
    if (secretKey.SetKey(keyBytes) != E_SUCCESS) return std::string();
    Qel::Security::Crypto::Sha1Hmac hmac;
    if (hmac.SetKey(secretKey) != E_SUCCESS) return std::string();
    Qel::Base::ByteBuffer input;
    input.Construct(static_cast<int>(base.size()) + 1);
    input.SetArray(reinterpret_cast<const byte*>(base.data()), 0, static_cast<int>(base.size()));
    input.Flip();
    std::unique_ptr<Qel::Base::ByteBuffer> digest(hmac.GetHmacN(input));
    if (!digest) return std::string();
    return Encoded(Qel::Base::Utility::Base64::Encode(digest->GetPointer(), digest->GetLimit()), Unreserved());
}

// The base string up to its parameters: the method and the encoded
// address, each followed by "&", with room for `more` bytes after.
std::string BaseStringHead(const std::string& method, std::string_view baseUrl, size_t more) {
    std::string base;
    base.reserve(method.size() + 3 * baseUrl.size() + 2 + more);
    base.append(method).append(1, '&');
    AppendEncoded(base, baseUrl, Unreserved());
    base += '&';
    return base;
}

// The signature base string of OAuth 1.0 (the method, the encoded address
// and the encoded normalised parameters) and its key (the consumer secret
// and the encoded token secret).
std::string BaseString(const std::string& method, std::string_view baseUrl, std::string_view normalised) {
    std::string base = BaseStringHead(method, baseUrl, normalised.size() * 2);
    AppendEncoded(base, normalised, Unreserved());
    return base;
}

std::string SigningKey(const std::string& consumerSecret, const std::string& tokenSecret) {
    std::string key;
    key.reserve(consumerSecret.size() + 1 + 3 * tokenSecret.size());
    key.append(consumerSecret).append(1, '&');
    AppendEncoded(key, tokenSecret, Unreserved());
    return key;
}

// Seeded once from the system's random source: generators seeded with the
// clock drew the same nonces on every device that first signed in within
// one second, and the catalogue refuses a nonce it has seen with that time.
std::mt19937& Generator() {
    static std::mt19937 generator = [] {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        return std::mt19937(seed);
    }();
    return generator;
}

// Seconds since 1970-01-01 00:00:00 UTC.
long long SecondsNow() {
    Qel::Base::DateTime now, epoch;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now);
    epoch.SetValue(1970, 1, 1);
    return (now.GetTicks() - epoch.GetTicks()) / 1000;
}

// Ten letters for the nonce.
std::string Nonce() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 51);
    std::string nonce(10, 'a');
    for (char& c : nonce) c = kLetters[pick(Generator())];
    return nonce;
}

}  // namespace

OAuth::~OAuth() = default;

String OAuth::UrlEncodeEx(const String& text) { return String::FromUtf8(Encoded(text.ToUtf8(), Unreserved())); }

String OAuth::UrlEncode(const String& text) { return String::FromUtf8(Encoded(text.ToUtf8(), Plain())); }

String OAuth::UrlDecode(const String& text) { return String::FromUtf8(Decoded(text.ToUtf8())); }

bool OAuth::ParsingPairs(String pair, String& name, String& value) {
    const std::string text = pair.ToUtf8();
    std::string_view n, v;
    if (!SplitPair(text, n, v)) return false;
    name = String::FromUtf8(std::string(n));
    value = String::FromUtf8(std::string(v));
    return true;
}

String OAuth::SortOAuthParameter(const String& parameters) { return String::FromUtf8(Normalised(parameters.ToUtf8())); }

String OAuth::MakeOAuthSignature(String baseUrl, String parameters, const String& consumerSecret,
                                 const String& tokenSecret, const String& method) {
    return String::FromUtf8(Signature(BaseString(method.ToUtf8(), baseUrl.ToUtf8(), parameters.ToUtf8()),
                                      SigningKey(consumerSecret.ToUtf8(), tokenSecret.ToUtf8())));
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
    String text;
    text.Append(SecondsNow());
    return text;
}

// The whole signing runs on the URL's UTF-8 bytes, turned into text once at
// the end; the pairs are views of the URL and of the protocol's values.
String OAuth::MakeOAuthSignitureURL(const String& method, const String& url, const String& token,
                                    const String& tokenSecret) {
    const std::string text = url.ToUtf8();
    const size_t mark = text.find('?');
    const std::string_view baseUrl = std::string_view(text).substr(0, mark);
    const std::string_view query = mark == std::string::npos ? std::string_view() : std::string_view(text).substr(mark + 1);
    if (baseUrl.empty()) return String();
    const std::string encodedToken = Encoded(token.ToUtf8(), Unreserved());
    const std::string consumerKey = Encoded(ServiceSettings::GetConsumerKey().ToUtf8(), Unreserved());
    const std::string nonce = Nonce();
    const std::string timestamp = std::to_string(SecondsNow());

    // The caller's pairs, its own "oauth_token=T_OAUTH_TOKEN" given the
    // token, then the protocol's pairs; a caller's value that holds a
    // placeholder word stays as given.
    SigningParameters pairs;
    ForEachPart(query, '&', [&](std::string_view pair) {
        if (pair == "oauth_token=T_OAUTH_TOKEN") pairs.Add("oauth_token", encodedToken);
        else pairs.AddPart(pair);
    });
    pairs.Add("oauth_consumer_key", consumerKey);
    pairs.Add("oauth_nonce", nonce);
    pairs.Add("oauth_signature_method", "HMAC-SHA1");
    pairs.Add("oauth_timestamp", timestamp);
    pairs.Add("oauth_token", encodedToken);
    pairs.Add("oauth_version", "1.0");

    // The signed URL and the base string get the normalised pairs together,
    // each text sized once (the signature is 28 Base64 bytes, each of them
    // at most three when encoded).
    const size_t bytes = pairs.Sort();
    std::string signedUrl;
    signedUrl.reserve(baseUrl.size() + bytes + 110);
    signedUrl.append(baseUrl).append(1, '?');
    std::string base = BaseStringHead(method.ToUtf8(), baseUrl, 3 * bytes);
    pairs.AppendNormalised(bytes, signedUrl, &base);
    const std::string signature =
        Signature(base, SigningKey(ServiceSettings::GetConsumerSecret().ToUtf8(), tokenSecret.ToUtf8()));
    if (signature.empty()) return String();
    signedUrl += "&oauth_signature=";
    signedUrl += signature;
    return String::FromUtf8(signedUrl);
}
