/*
 * Keeps cookies in memory and mirrors them to a file in a private folder. Store parses one
 * Set-Cookie value against the URL it came from, replaces or removes the matching entry and saves
 * the jar. HeaderFor picks the cookies that fit a request by host, path, scheme and age. Load and
 * Save share a line format of six tab-separated fields, so the two must change together. SplitUrl
 * supplies the lower-case scheme and host on which the comparisons depend.
 */
#include "web/CookieJar.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"

namespace Qel { namespace Web {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Tabs and line breaks separate fields and records in the cookie file, so a value holding one
// would corrupt it.
bool Clean(const std::string& s) { return s.find_first_of("\t\r\n") == std::string::npos; }

bool DomainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    // The character before the suffix must be a dot: for domain "x.org", "a.x.org" has one at
    // index 7 - 5 - 1 = 1, while "ax.org" has "a" at 0 and is refused.
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool PathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    // The match must end at a segment border: cookie path "/a" covers "/a" and "/a/b" but not
    // "/ab".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

std::string CookieFile() {
    std::string folder = CookieJar::PrivateFolder("Cookie");
    return folder.empty() ? folder : folder + "/cookies";
}

}  // namespace

UrlParts SplitUrl(const std::string& url) {
    UrlParts parts;
    std::size_t colon = url.find("://");
    // Without "://" the parts stay empty, and Store takes the empty host as a reason to ignore the
    // cookie.
    if (colon == std::string::npos) return parts;
    parts.scheme = Lower(url.substr(0, colon));
    std::size_t hostStart = colon + 3;
    std::size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    std::size_t portColon = authority.rfind(':');
    // An IPv6 literal has colons of its own, so an authority containing "]" is not split here.
    if (portColon != std::string::npos && authority.find(']') == std::string::npos) {
        parts.port = std::atoi(authority.c_str() + portColon + 1);
        authority.erase(portColon);
    }
    parts.host = Lower(authority);
    std::string rest = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
    std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(hash);
    std::size_t q = rest.find('?');
    parts.path = rest.substr(0, q);
    if (q != std::string::npos) parts.query = rest.substr(q + 1);
    if (parts.path.empty()) parts.path = "/";
    return parts;
}

std::string UrlForLog(const std::string& url) {
    // Query and fragment go first, so an "@" inside them is not mistaken for the end of
    // credentials.
    std::size_t cut = url.find_first_of("?#");
    std::string shown = cut == std::string::npos ? url : url.substr(0, cut);
    // Credentials in the authority stay out too.
    std::size_t scheme = shown.find("://");
    std::size_t at = shown.find('@');
    std::size_t slash = scheme == std::string::npos ? std::string::npos : shown.find('/', scheme + 3);
    if (scheme != std::string::npos && at != std::string::npos && (slash == std::string::npos || at < slash)) {
        shown.erase(scheme + 3, at - scheme - 2);
    }
    return shown;
}

std::string CookieJar::PrivateFolder(const char* name) {
    std::string folder;
    // An empty result means there is no folder to write to, and the callers then skip the file.
    // mkdir leaves the mode of an existing folder alone, so chmod follows it to restrict access to
    // the owner.
    if (Host::MapPathForWrite(Base::String("/Home/_WebPrivateData"), folder) != E_SUCCESS) return std::string();
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    folder += "/";
    folder += name;
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

void CookieJar::Load() {
    cookies_.clear();
    std::string file = CookieFile();
    if (file.empty()) return;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream split(line);
        std::string part;
        while (std::getline(split, part, '\t')) f.push_back(part);
        // getline reports no field after a final tab, so a cookie with an empty value arrives as
        // five fields.
        if (f.size() == 5) f.push_back("");
        if (f.size() != 6) continue;
        Cookie c;
        c.host = f[0];
        c.path = f[1];
        c.secure = f[2] == "1";
        c.expires = std::atoll(f[3].c_str());
        c.name = f[4];
        c.value = f[5];
        cookies_.push_back(c);
    }
    DropExpired();
}

void CookieJar::DropExpired() {
    // An expiry of 0 means that no max-age was given; such cookies are kept, here and across a
    // save and load.
    long long now = static_cast<long long>(std::time(nullptr));
    std::vector<Cookie> kept;
    for (const Cookie& c : cookies_)
        if (c.expires == 0 || c.expires > now) kept.push_back(c);
    cookies_.swap(kept);
}

void CookieJar::Store(const std::string& url, const std::string& setCookie) {
    UrlParts at = SplitUrl(url);
    if (at.host.empty()) return;
    std::stringstream split(setCookie);
    std::string pair;
    if (!std::getline(split, pair, ';')) return;
    std::size_t eq = pair.find('=');
    if (eq == std::string::npos) return;
    Cookie c;
    c.name = Trim(pair.substr(0, eq));
    c.value = Trim(pair.substr(eq + 1));
    c.host = at.host;
    std::size_t lastSlash = at.path.rfind('/');
    // The default path is the folder of the request: "/a/b" gives "/a", while "/a" gives "/".
    c.path = lastSlash == 0 || lastSlash == std::string::npos ? "/" : at.path.substr(0, lastSlash);
    bool remove = false;
    std::string attribute;
    while (std::getline(split, attribute, ';')) {
        std::size_t aeq = attribute.find('=');
        // Without "=", aeq is npos and substr takes the whole attribute, which is how "secure" is
        // recognised.
        std::string key = Lower(Trim(attribute.substr(0, aeq)));
        std::string value = aeq == std::string::npos ? std::string() : Trim(attribute.substr(aeq + 1));
        if (key == "domain" && !value.empty()) {
            if (value[0] == '.') value.erase(0, 1);
            value = Lower(value);
            if (!DomainMatches(at.host, value)) return;   // a cookie for somebody else's site
            c.host = value;
        } else if (key == "path" && !value.empty() && value[0] == '/') {
            c.path = value;
        } else if (key == "secure") {
            c.secure = true;
        } else if (key == "max-age") {
            long long seconds = std::atoll(value.c_str());
            // A max-age of zero or less is the server's way to delete a cookie.
            if (seconds <= 0) remove = true;
            else c.expires = static_cast<long long>(std::time(nullptr)) + seconds;
        }
    }
    if (c.name.empty() || !Clean(c.name) || !Clean(c.value) || !Clean(c.path)) return;
    // Host, path and name together identify a cookie. The old entry is left out in either case, so
    // replacing and deleting share this pass, and a replaced cookie moves to the end.
    std::vector<Cookie> kept;
    for (const Cookie& old : cookies_)
        if (!(old.host == c.host && old.path == c.path && old.name == c.name)) kept.push_back(old);
    if (!remove) kept.push_back(c);
    cookies_.swap(kept);
    Save();
}

std::string CookieJar::HeaderFor(const std::string& url) const {
    UrlParts at = SplitUrl(url);
    long long now = static_cast<long long>(std::time(nullptr));
    std::string header;
    for (const Cookie& c : cookies_) {
        if (!DomainMatches(at.host, c.host) || !PathMatches(at.path, c.path)) continue;
        if (c.secure && at.scheme != "https") continue;
        // Cookies can expire after loading, and this const method cannot drop them, so they are
        // passed over.
        if (c.expires != 0 && c.expires <= now) continue;
        if (!header.empty()) header += "; ";
        header += c.name + "=" + c.value;
    }
    return header;
}

void CookieJar::Clear() {
    cookies_.clear();
    std::string file = CookieFile();
    // The file goes as well, otherwise the next Load would bring the cookies back.
    if (!file.empty()) std::remove(file.c_str());
}

void CookieJar::Save() const {
    std::string file = CookieFile();
    if (file.empty()) return;
    // The whole jar is built in memory first, so the file is replaced by complete content in one
    // step.
    std::ostringstream out;
    for (const Cookie& c : cookies_) {
        out << c.host << '\t' << c.path << '\t' << (c.secure ? "1" : "0") << '\t' << c.expires << '\t' << c.name
            << '\t' << c.value << '\n';
    }
    // A failed write keeps the old jar whole.
    Io::Internal::ReplaceFileContent(file, out.str());
}

}}  // namespace Qel::Web
