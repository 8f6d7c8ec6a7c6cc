/*
 * Masks the values of certain query arguments in a URI and leaves the path, the other arguments
 * and their order as they are.
 */
#include "UriLog.h"

namespace UriLog {

// For example, "/a?key=12&x=3" becomes "/a?key=***&x=3".
std::string Mask(const Qel::Base::String& uri) {
    std::string text = uri.ToUtf8();
    size_t query = text.find('?');
    if (query == std::string::npos) return text;
    std::string out = text.substr(0, query + 1);
    size_t start = query + 1;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(start, end - start);
        // Without "=" find gives npos, and the whole pair is the name.
        std::string name = pair.substr(0, pair.find('='));
        if (name == "key" || name == "authnum" || name == "param") pair = name + "=***";
        out += pair;
        if (end < text.size()) out += '&';
        start = end + 1;
    }
    return out;
}

}  // namespace UriLog
