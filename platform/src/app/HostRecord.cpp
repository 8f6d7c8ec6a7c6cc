/*
 * Builds one JSON object as text and appends it as a line to a file under the host root. The
 * constructor opens the object with its kind, the chained calls each add a field with its leading
 * comma, and AppendTo closes the brace only in the text it writes.
 */
#include "app/HostRecord.h"

#include <cstdio>
#include <mutex>

#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"

namespace Qel { namespace App {

HostRecord::HostRecord(const char* kind) { line_ = "{\"kind\":" + Quote(kind); }

std::string HostRecord::Quote(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::vector<std::string> HostRecord::SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        // Empty fields are kept: "a||b" gives "a", "" and "b", and an empty line gives one empty
        // field.
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

HostRecord& HostRecord::Text(const char* key, const std::string& utf8) {
    line_ += "," + Quote(key) + ":" + Quote(utf8);
    return *this;
}

HostRecord& HostRecord::Number(const char* key, long long value) {
    line_ += "," + Quote(key) + ":" + std::to_string(value);
    return *this;
}

HostRecord& HostRecord::Texts(const char* key, const std::vector<Base::String>& texts) {
    line_ += "," + Quote(key) + ":[";
    for (std::size_t i = 0; i < texts.size(); ++i) line_ += (i ? "," : "") + Quote(texts[i].ToUtf8());
    line_ += "]";
    return *this;
}

void HostRecord::AppendTo(const char* fileName) const {
    const std::string& root = Host::GetHostRoot();
    if (root.empty()) return;
    // One lock for all records and file names, so lines appended from several threads go out one
    // after another.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    Io::Internal::AppendToFile(root + "/" + fileName, line_ + "}\n");
}

}}  // namespace Qel::App
