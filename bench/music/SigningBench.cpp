// Ten thousand locker URLs signed end to end (parameters added, normalised,
// encoded, HMAC-SHA1, Base64) against OpenSSL HMAC-SHA1 alone over the same
// base strings: the ratio is the cost of the signer around the digest.
#include <benchmark/benchmark.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "oauth/OAuth.h"

using Qel::Base::String;

namespace {

constexpr int kUrls = 10000;

std::vector<String> Urls() {
    std::vector<String> urls;
    for (int i = 0; i < kUrls; ++i) {
        std::string url = "https://api.example.test/1.2/user/locker?pagesize=10&page=" + std::to_string(i % 50 + 1) +
                          "&sort=purchaseDate%20desc";
        urls.emplace_back(url.c_str());
    }
    return urls;
}

// The base strings the signer builds for the same URLs (nonce and time fixed).
std::vector<std::string> BaseStrings() {
    std::vector<std::string> bases;
    for (const String& url : Urls()) {
        std::string u = url.ToUtf8();
        std::string query = u.substr(u.find('?') + 1) +
                            "&oauth_consumer_key=qorvith&oauth_nonce=AbCdEfGhIj&oauth_signature_method=HMAC-SHA1"
                            "&oauth_timestamp=1798000000&oauth_token=0123456789abcdef&oauth_version=1.0";
        String normalised = OAuth::SortOAuthParameter(String(query.c_str()));
        bases.push_back("GET&" + OAuth::UrlEncodeEx(String(u.substr(0, u.find('?')).c_str())).ToUtf8() + "&" +
                        OAuth::UrlEncodeEx(normalised).ToUtf8());
    }
    return bases;
}

void BM_SignUrls(benchmark::State& state) {
    std::vector<String> urls = Urls();
    for (auto _ : state) {
        for (const String& url : urls) {
            benchmark::DoNotOptimize(OAuth::MakeOAuthSignitureURL(String(u"GET"), url, String(u"0123456789abcdef"),
                                                                  String(u"fedcba9876543210")));
        }
    }
    state.SetItemsProcessed(state.iterations() * kUrls);
}
BENCHMARK(BM_SignUrls)->Unit(benchmark::kMillisecond);

void BM_OpensslHmacSha1(benchmark::State& state) {
    std::vector<std::string> bases = BaseStrings();
    const std::string key = "5e0c9a7b21f4d836&fedcba9876543210";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        for (const std::string& base : bases) {
            HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
                 reinterpret_cast<const unsigned char*>(base.data()), base.size(), digest, &length);
            benchmark::DoNotOptimize(digest);
        }
    }
    state.SetItemsProcessed(state.iterations() * kUrls);
}
BENCHMARK(BM_OpensslHmacSha1)->Unit(benchmark::kMillisecond);

}  // namespace
