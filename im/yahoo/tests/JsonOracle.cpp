#include "JsonOracle.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "runtime/IMValues.h"

namespace yahootest {
namespace {

const char* kScript = R"(
import json, sys
def norm(v):
    if isinstance(v, dict):
        return {k: norm(x) for k, x in v.items() if x is not None}
    if isinstance(v, list):
        return [norm(x) for x in v]
    return v
for line in open(sys.argv[1]):
    try:
        v = json.loads(bytes.fromhex(line.strip()).decode('utf-8'))
        print(json.dumps(norm(v), sort_keys=True, separators=(',', ':'), ensure_ascii=True))
    except Exception:
        print('ERROR')
)";

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string QuoteAscii(const std::u16string& text)
{
    std::string out = "\"";
    char buf[8];
    for (char16_t c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string> PythonCanonical(const std::vector<std::string>& texts)
{
    char input[] = "/tmp/json_oracle_XXXXXX";
    int fd = mkstemp(input);
    {
        std::ofstream file(input);
        for (const std::string& text : texts) file << Hex(text) << "\n";
    }
    close(fd);
    std::string scriptPath = std::string(input) + ".py";
    std::ofstream(scriptPath) << kScript;
    std::string command = "/usr/bin/python3 " + scriptPath + " " + input;
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            std::string line(buffer);
            while (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
    }
    unlink(input);
    unlink(scriptPath.c_str());
    return lines;
}

std::string Canonical(const Qel::Base::Object* value)
{
    if (value == nullptr) return "null";
    auto* object = const_cast<Qel::Base::Object*>(value);
    if (auto* text = dynamic_cast<IMString*>(object)) return QuoteAscii(text->ToStdString());
    if (auto* flag = dynamic_cast<IMBoolean*>(object)) return flag->ToBool() ? "true" : "false";
    if (auto* number = dynamic_cast<Qel::Base::Number*>(object)) return std::to_string(number->ToLongLong());
    if (auto* array = dynamic_cast<JSONArray*>(object)) {
        std::string out = "[";
        for (int i = 0; i < array->length(); ++i) out += (i ? "," : "") + Canonical(array->opt(i));
        return out + "]";
    }
    if (auto* json = dynamic_cast<JSONObject*>(object)) {
        std::map<std::u16string, std::string> members;
        IMHashMapEnumerator* keys = json->keys();
        while (keys->moveToNextElement()) {
            IMString* key = keys->getCurrentKey();
            members[key->ToStdString()] = Canonical(json->opt(key));
        }
        delete keys;
        std::string out = "{";
        bool first = true;
        for (auto& [key, member] : members) {
            out += (first ? "" : ",") + QuoteAscii(key) + ":" + member;
            first = false;
        }
        return out + "}";
    }
    return "?";
}

}  // namespace yahootest
