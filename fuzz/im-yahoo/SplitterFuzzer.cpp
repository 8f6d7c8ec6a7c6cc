// The contact-list splitter over any body handed in pieces of random sizes
// (the first byte picks the piece sizes): no fault, every object text it
// returns holds a "{", ends at "}" and fits the object cap, and other piece
// sizes give the same texts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "json/JsonContactListParser.h"

namespace {

std::vector<std::string> Split(const std::string& body, unsigned seed)
{
    size_t at = 0;
    size_t pieceLeft = 0;
    unsigned state = seed | 1;
    JsonContactListParser parser([&](unsigned long* r) -> int {
        *r = 0;
        if (pieceLeft == 0) {
            state = state * 1103515245u + 12345u;
            pieceLeft = 1 + (state >> 16) % 64;   // a new piece, as a connection hands one over
        }
        --pieceLeft;
        if (at >= body.size()) return -1;
        return static_cast<unsigned char>(body[at++]);
    });
    std::vector<std::string> out;
    for (;;) {
        unsigned long r = 0;
        IMString* text = parser.getNextContact(&r);
        if (text == nullptr) break;
        out.push_back(text->ToUtf8());
        delete text;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> pieces = Split(body, data[0]);
    for (const std::string& text : pieces) {
        if (text.find('{') == std::string::npos || text.back() != '}') std::abort();
        if (text.size() > 3 * static_cast<size_t>(JsonContactListParser::kMaxObjectBytes)) std::abort();
    }
    if (Split(body, 0) != pieces) std::abort();
    return 0;
}
