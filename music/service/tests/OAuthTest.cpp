#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueEmulator.h"
#include "oauth/OAuth.h"
#include "qeltest/QelTest.h"
#include "request/ServiceSettings.h"

using Qel::Base::String;

namespace {

std::string U8(const String& s) { return s.ToUtf8(); }

// The value of a query parameter of a signed URL ("" when absent).
std::string Param(const std::string& url, const std::string& name) {
    size_t at = url.find("?");
    std::string query = "&" + url.substr(at == std::string::npos ? url.size() : at + 1) + "&";
    size_t p = query.find("&" + name + "=");
    if (p == std::string::npos) return "";
    p += name.size() + 2;
    return query.substr(p, query.find('&', p) - p);
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    return text.substr(a, text.find(close, a) - a);
}

}  // namespace

TEST(OAuthEncoding, PercentEncodingKeepsOnlyItsOwnBytes) {
    struct Case { const char* in; const char* ex; const char* plain; } cases[] = {
        {"", "", ""},
        {"Az09-._~", "Az09-._~", "Az09-._%7E"},
        {"a b&c=d", "a%20b%26c%3Dd", "a%20b%26c%3Dd"},
        {"me@host.com/x\\y:z", "me%40host.com%2Fx%5Cy%3Az", "me@host.com/x\\y:z"},
        {"\xC3\xA9+%", "%C3%A9%2B%25", "%C3%A9%2B%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(OAuth::UrlEncodeEx(String(c.in))), c.ex) << c.in;
        EXPECT_EQ(U8(OAuth::UrlEncode(String(c.in))), c.plain) << c.in;
    }
}

TEST(OAuthEncoding, NormalisationSortsKeepsFirstAndEncodesOnce) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"oauth_version=1.0&oauth_token=t&oauth_nonce=n&oauth_consumer_key=k&oauth_timestamp=1&oauth_signature_method=HMAC-SHA1",
         "oauth_consumer_key=k&oauth_nonce=n&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1&oauth_token=t&oauth_version=1.0"},
        {"b=2&B=1&a=3", "B=1&a=3&b=2"},                  // by character codes
        {"a=first&a=second", "a=first"},                  // the first of a name stays
        {"oauth_token=&x=1&&=v&y", "x=1"},                // pairs without name or value go
        {"q=a b", "q=a%20b"},                             // raw text encoded
        {"q=a%20b", "q=a%20b"},                           // wire form not encoded again
        {"q=%2541", "q=%2541"},                           // "%41" as raw text stays distinct from "A"
        {"q=50%", "q=50%25"},                             // a lone "%" is raw text
        {"q=%7e", "q=~"},
        {"q=%2a", "q=%2A"},                               // escapes written in upper case
        {"q=%41&r=~-._%2D", "q=A&r=~-._-"},               // kept bytes are not escaped
        {"q=%20%7E", "q=%20~"},
        {"q=%7F&r=%2B%2F%3D%26", "q=%7F&r=%2B%2F%3D%26"},  // escapes of reserved bytes stay
        {"q=%00x", "q=%00x"},
        {"q=%C3%A9&r=%c3%a9&s=\xC3\xA9", "q=%C3%A9&r=%C3%A9&s=%C3%A9"},  // UTF-8, escaped or not
        {"q=%FF", "q=%EF%BF%BD"},                         // a broken sequence is mended
        {"q=%zz&r=a%2&s=%", "q=%25zz&r=a%252&s=%25"},     // a "%" without two hex digits is raw
        {"a==b", "a=b"},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(OAuth::SortOAuthParameter(String(c.in))), c.out) << c.in;
}

TEST(OAuthEncoding, PairsSplitAtEquals) {
    String name, value;
    EXPECT_TRUE(OAuth::ParsingPairs(String("a=b"), name, value));
    EXPECT_EQ(U8(name), "a");
    EXPECT_EQ(U8(value), "b");
    EXPECT_FALSE(OAuth::ParsingPairs(String("a="), name, value));
    EXPECT_FALSE(OAuth::ParsingPairs(String("a=b=c"), name, value));
}

TEST(OAuthSigning, SignatureMatchesOpensslHmac) {
    struct Case { const char* url; const char* params; const char* secret; const char* method; } cases[] = {
        {"https://h/1.2/oauth/requesttoken", "oauth_consumer_key=qorvith&oauth_nonce=abcdefghij", "", "GET"},
        {"https://h/1.2/user/locker", "page=1&pagesize=10", "s3cr%t", "GET"},
        {"https://h/1.2/user/payment/card/add", "cardNumber=4111", "x", "POST"},
    };
    for (const Case& c : cases) {
        String sig = OAuth::MakeOAuthSignature(String(c.url), String(c.params), String("5e0c9a7b21f4d836"),
                                               String(c.secret), String(c.method));
        std::string base = std::string(c.method) + "&" + U8(OAuth::UrlEncodeEx(String(c.url))) + "&" +
                           U8(OAuth::UrlEncodeEx(String(c.params)));
        std::string key = "5e0c9a7b21f4d836&" + U8(OAuth::UrlEncodeEx(String(c.secret)));
        std::string oracle = qeltest::RunShell("printf '%s' '" + base + "' | openssl dgst -sha1 -hmac '" + key +
                                               "' -binary | base64");
        EXPECT_EQ(U8(OAuth::UrlDecode(sig)), oracle) << c.url;
        EXPECT_EQ(OAuth::UrlDecode(sig).GetLength(), 28);  // 20 bytes in Base64, percent-encoded
        EXPECT_TRUE(U8(sig).ends_with("%3D"));
    }
}

TEST(OAuthSigning, SignedUrlCarriesTheParameters) {
    std::string a = U8(OAuth::MakeOAuthSignitureURL(String("GET"), String("https://h/p"), String(), String()));
    std::string b = U8(OAuth::MakeOAuthSignitureURL(String("GET"), String("https://h/p?x=1"), String("tok"),
                                                    String("sec")));
    EXPECT_TRUE(a.starts_with("https://h/p?oauth_consumer_key=qorvith&oauth_nonce=")) << a;
    EXPECT_EQ(a.find("oauth_token"), std::string::npos);
    EXPECT_EQ(Param(b, "oauth_token"), "tok");
    EXPECT_TRUE(b.ends_with("&oauth_signature=" + Param(b, "oauth_signature")));
    EXPECT_EQ(Param(b, "x"), "1");
    std::string nonce = Param(a, "oauth_nonce");
    ASSERT_EQ(nonce.size(), 10u);
    for (char c : nonce) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
    EXPECT_NE(nonce, Param(b, "oauth_nonce"));
    EXPECT_EQ(Param(a, "oauth_signature_method"), "HMAC-SHA1");
    EXPECT_EQ(Param(a, "oauth_version"), "1.0");
    EXPECT_EQ(U8(OAuth::MakeOAuthSignitureURL(String("GET"), String("?x=1"), String(), String())), "");
}

// Percent-encoding as the signing rules define it, written apart from the signer.
std::string Escaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

// Each signed URL's signature is the HMAC of the base string made from the
// parameters it carries: reserved and non-ASCII characters, empty and long
// values, names that need encoding.
TEST(OAuthSigning, SignedUrlsCarryTheParametersTheySign) {
    const std::string longValue(700, 'v');
    struct Case { std::string url, token, secret; std::vector<std::pair<std::string, std::string>> params; } cases[] = {
        {"https://h/1.2/user/locker?pagesize=10&page=1&sort=purchaseDate%20desc", "tok", "sec",
         {{"page", "1"}, {"pagesize", "10"}, {"sort", "purchaseDate%20desc"}}},
        {"https://h/a?q=%2a%41&e=&=x&r=a%2B%2F%3D%26b&s=50%", "t k", "s&c",
         {{"q", "%2AA"}, {"r", "a%2B%2F%3D%26b"}, {"s", "50%25"}, {"oauth_token", "t%20k"}}},
        {"https://h/\xC3\xA9?n=J%C3%B6rg&m=\xC3\xA9&x%20y=1", "", "",
         {{"n", "J%C3%B6rg"}, {"m", "%C3%A9"}, {"x%20y", "1"}}},
        {"https://h/p?long=" + longValue + "&oauth_token=T_OAUTH_TOKEN", "T0", "",
         {{"long", longValue}, {"oauth_token", "T0"}}},
    };
    for (const Case& c : cases) {
        const std::string url = U8(OAuth::MakeOAuthSignitureURL(String("GET"), String::FromUtf8(c.url),
                                                                String(c.token.c_str()), String(c.secret.c_str())));
        const size_t mark = url.find('?'), sig = url.rfind("&oauth_signature=");
        ASSERT_NE(mark, std::string::npos) << c.url;
        ASSERT_NE(sig, std::string::npos) << c.url;
        EXPECT_EQ(url.substr(0, mark), c.url.substr(0, c.url.find('?')));
        for (const auto& [name, value] : c.params) EXPECT_EQ(Param(url, name), value) << c.url << " " << name;
        EXPECT_EQ(Param(url, "e"), "") << "an empty value is not signed";
        EXPECT_EQ(url.find("=x&"), std::string::npos) << "nor a value without a name";
        const std::string query = url.substr(mark + 1, sig - mark - 1);
        const std::string base = "GET&" + Escaped(url.substr(0, mark)) + "&" + Escaped(query);
        const std::string key = U8(ServiceSettings::GetConsumerSecret()) + "&" + Escaped(c.secret);
        const std::string oracle = qeltest::RunShell("printf '%s' '" + base + "' | openssl dgst -sha1 -hmac '" + key +
                                                     "' -binary | base64");
        EXPECT_EQ(U8(OAuth::UrlDecode(String(url.substr(sig + 17).c_str()))), oracle) << c.url;
    }
}

TEST(OAuthSigning, RandomStringsUseTheChosenGroups) {
    std::set<char> seen;
    for (int i = 0; i < 20; ++i) {
        for (char c : U8(OAuth::GetRandomString(50, false, true, true))) seen.insert(c);
    }
    for (char c : seen) EXPECT_TRUE(!std::isalpha(static_cast<unsigned char>(c)) && c > 0x20 && c < 0x7F) << c;
    EXPECT_EQ(OAuth::GetRandomString(7, true, true, false).GetLength(), 7);
}

class OAuthEmulatorTest : public qeltest::HostRootTest {};

// The three token steps and signed calls with the access token, each checked
// by the emulator with oauthlib; then the refusals.
TEST_F(OAuthEmulatorTest, EmulatorVerifiesEverySignedCall) {
    sonaratest::CatalogueEmulator emulator(Root() + "/tls");
    ASSERT_TRUE(emulator.Started());
    const std::string api = "https://" + emulator.HttpsHost();
    auto sign = [](const std::string& method, const std::string& url, const std::string& token,
                   const std::string& secret) {
        return U8(OAuth::MakeOAuthSignitureURL(String(method.c_str()), String(url.c_str()), String(token.c_str()),
                                               String(secret.c_str())));
    };

    sonaratest::HttpReply r = emulator.Fetch(sign("GET", api + "/1.2/oauth/requesttoken", "", ""));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.headers.find("Date: "), std::string::npos);
    std::string requestToken = Between(r.body, "<oauth_token>", "</oauth_token>");
    std::string requestSecret = Between(r.body, "<oauth_token_secret>", "</oauth_token_secret>");
    ASSERT_FALSE(requestToken.empty());

    // User name and password with characters that need encoding.
    std::string authorise = api + "/1.2/oauth/requestToken/authorise?oauth_token=T_OAUTH_TOKEN&password=" +
                            U8(OAuth::UrlEncode(String("pa ss&word"))) + "&token=" + requestToken +
                            "&username=" + U8(OAuth::UrlEncode(String("listener@example.com")));
    r = emulator.Fetch(sign("GET", authorise, requestToken, requestSecret));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.body.find("status=\"ok\""), std::string::npos) << r.body;

    r = emulator.Fetch(sign("GET", api + "/1.2/oauth/accesstoken", requestToken, requestSecret));
    ASSERT_EQ(r.status, 200) << r.body;
    std::string token = Between(r.body, "<oauth_token>", "</oauth_token>");
    std::string secret = Between(r.body, "<oauth_token_secret>", "</oauth_token_secret>");

    std::string locker = sign("GET", api + "/1.2/user/locker?pagesize=10&page=1&sort=purchaseDate%20desc", token,
                              secret);
    r = emulator.Fetch(locker);
    EXPECT_EQ(r.status, 200) << r.body;
    r = emulator.Fetch(locker);
    EXPECT_EQ(r.status, 401) << "a reused nonce is refused";

    std::string post = sign("POST", api + "/1.2/user/payment/card/add?cardNumber=4111%201111&name=J%C3%B6rg", token,
                            secret);
    std::string body = post.substr(post.find('?') + 1);
    r = emulator.Fetch(post.substr(0, post.find('?')), &body);
    EXPECT_EQ(r.status, 200) << r.body;

    std::string tampered = sign("GET", api + "/1.2/user/locker?page=1", token, secret);
    tampered.replace(tampered.find("page=1"), 6, "page=2");
    EXPECT_EQ(emulator.Fetch(tampered).status, 401);
    EXPECT_EQ(emulator.Fetch(sign("GET", api + "/1.2/user/locker?page=1", "unknown", secret)).status, 401);
    EXPECT_EQ(emulator.Fetch(sign("GET", api + "/1.2/user/locker?page=1", token, "wrong")).status, 401);
    EXPECT_EQ(emulator.Fetch(sign("GET", api + "/1.2/user/locker?page=1", "", "")).status, 401)
        << "account calls need the access token";
}
