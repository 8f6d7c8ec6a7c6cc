#pragma once
// The web control's cookies, kept in "/Home/_WebPrivateData/Cookie/cookies"
// (folder and file readable by the owner only), one cookie a line:
// host, path, secure flag, expiry (seconds since 1970, 0 for the session),
// name, value, separated by tabs. Written whole to a temporary file and
// renamed over the old one, so a kill leaves the old or the new set.
// Set-Cookie is read with its Domain (only the host itself or a parent of
// it), Path, Secure, Max-Age and Expires (as a number of seconds from now
// only when Max-Age is given; Expires alone keeps the cookie for the
// session). Values never reach the log.

#include <string>
#include <vector>

namespace Qel { namespace Web {

class CookieJar {
public:
    // Reads the stored cookies (none when there is no host root or file).
    void Load();
    // Takes one Set-Cookie value received from url; saves when it changed.
    void Store(const std::string& url, const std::string& setCookie);
    // The Cookie header value for a request to url ("" for none).
    std::string HeaderFor(const std::string& url) const;
    // Forgets and deletes every cookie.
    void Clear();
    std::size_t Count() const { return cookies_.size(); }

    // "/Home/_WebPrivateData/<name>" on the host, created owner-only ("" without a root).
    static std::string PrivateFolder(const char* name);

private:
    struct Cookie {
        std::string host, path;
        bool secure = false;
        long long expires = 0;
        std::string name, value;
    };
    void Save() const;
    void DropExpired();
    std::vector<Cookie> cookies_;
};

// Parts of an absolute URL ("" when absent).
struct UrlParts {
    std::string scheme, host, path, query;
    int port = 0;
};
UrlParts SplitUrl(const std::string& url);
// The URL without its query and fragment, for logs.
std::string UrlForLog(const std::string& url);

}}  // namespace Qel::Web
