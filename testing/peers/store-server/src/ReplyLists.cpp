#include "QelPeer/ReplyLists.h"

#include <cstdlib>
#include <cstring>

namespace QelPeer::ReplyLists {

namespace {

const char* const kClose = "</list>";

void ReplaceAttribute(std::string& document, std::size_t from, const std::string& name, const std::string& value)
{
    const std::string key = " " + name + "=\"";
    std::size_t at = document.find(key, from);
    const std::size_t tagEnd = document.find('>', from);
    if (at == std::string::npos || at > tagEnd) return;
    at += key.size();
    const std::size_t end = document.find('"', at);
    if (end != std::string::npos) document.replace(at, end - at, value);
}

std::string Open(const std::string& name) { return "<value name=\"" + name + "\">"; }

int CountValues(const std::string& list)
{
    int count = 0;
    for (std::size_t at = list.find("<value "); at != std::string::npos; at = list.find("<value ", at + 1)) ++count;
    return count;
}

}  // namespace

std::string Unescaped(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.compare(i, std::strlen(entity), entity) == 0) {
                out += c;
                i += std::strlen(entity) - 1;
                replaced = true;
                break;
            }
        }
        // A character reference of the ASCII range ("&#10;", "&#x9;").
        const std::size_t end = text.find(';', i);
        if (!replaced && text.compare(i, 2, "&#") == 0 && end != std::string::npos && end - i <= 7) {
            const bool hex = text[i + 2] == 'x';
            char* stop = nullptr;
            const std::string digits = text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
            const long code = std::strtol(digits.c_str(), &stop, hex ? 16 : 10);
            if (!digits.empty() && *stop == '\0' && code > 0 && code < 128) {
                out += static_cast<char>(code);
                i = end;
                replaced = true;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<std::string> Lists(const std::string& document)
{
    std::vector<std::string> lists;
    for (std::size_t start = document.find("<list"); start != std::string::npos;
         start = document.find("<list", start)) {
        const std::size_t end = document.find(kClose, start);
        if (end == std::string::npos) break;
        lists.push_back(document.substr(start, end + 7 - start));
        start = end + 7;
    }
    return lists;
}

std::string Value(const std::string& list, const std::string& name)
{
    const std::string open = Open(name);
    std::size_t at = list.find(open);
    if (at == std::string::npos) return "";
    at += open.size();
    const std::size_t end = list.find("</value>", at);
    return end == std::string::npos ? "" : list.substr(at, end - at);
}

std::string WithValue(const std::string& list, const std::string& name, const std::string& text)
{
    std::string out = list;
    const std::string open = Open(name);
    std::size_t at = out.find(open);
    if (at != std::string::npos) {
        at += open.size();
        out.replace(at, out.find("</value>", at) - at, text);
        return out;
    }
    // A new value follows the last one, on a line of its own as it stands.
    const std::size_t last = out.rfind("<value ");
    std::string indent;
    const std::size_t lineEnd = last == std::string::npos ? std::string::npos : out.rfind('\n', last);
    if (lineEnd != std::string::npos) indent = out.substr(lineEnd, last - lineEnd);
    const std::size_t valuesEnd = last == std::string::npos ? out.find('>') + 1 : out.find("</value>", last) + 8;
    out.insert(valuesEnd, indent + open + text + "</value>");
    ReplaceAttribute(out, 0, "numValue", std::to_string(CountValues(out)));
    return out;
}

std::string WithLists(const std::string& document, const std::vector<std::string>& lists)
{
    const std::size_t response = document.find("<response");
    if (response == std::string::npos) return document;
    const std::size_t bodyStart = document.find('>', response) + 1;
    const std::size_t bodyEnd = document.find("</response>", bodyStart);
    if (bodyEnd == std::string::npos) return document;
    const std::size_t first = document.find("<list", bodyStart);
    std::string indent = "\t\t";
    if (first != std::string::npos && first < bodyEnd) {
        const std::size_t lineStart = document.rfind('\n', first) + 1;
        indent = document.substr(lineStart, first - lineStart);
    }
    std::string body = "\n";
    for (const std::string& list : lists) body += indent + list + "\n";
    const std::size_t closeLine = document.rfind('\n', bodyEnd);
    const std::size_t tail = closeLine != std::string::npos && closeLine >= bodyStart ? closeLine + 1 : bodyEnd;
    std::string out = document.substr(0, bodyStart) + body + document.substr(tail);
    ReplaceAttribute(out, response, "endNum", std::to_string(lists.size()));
    ReplaceAttribute(out, response, "totalCount", std::to_string(lists.size()));
    return out;
}

}  // namespace QelPeer::ReplyLists
