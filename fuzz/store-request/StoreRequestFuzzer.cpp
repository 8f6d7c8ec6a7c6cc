// Builds a store request from arbitrary bytes (function id, parameter names
// from the table, values as raw UTF-16 units, a device model for the root
// element), encodes it and parses the file with libxml2: the document must
// be well-formed and every name and value must read back as given, except
// the units XML cannot carry, which read back as U+FFFD.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlBase.h"
#include "protocol/CMirelXmlRequestEncoder.h"
#include "util/CMirelUtil.h"

#include "Qel/Host/HostEnvironment.h"

using Qel::Base::String;

namespace {

// A request whose parameters are whatever the input says.
class FuzzRequest : public CMirelReqXmlBase {
public:
    // Kept in input order, and a name may occur more than once.
    std::vector<std::pair<EMirelXmlReqAttrType, String>> params;
    // Starts from the base class's map and adds the fuzzed pairs to it, so the encoder meets them
    // the way it meets the parameters of any other request.
    Qel::Base::Collection::HashMap* GetParamMapN() override {
        Qel::Base::Collection::HashMap* map = CMirelReqXmlBase::GetParamMapN();
        for (const auto& p : params) AddValueToMap(*map, p.first, p.second);
        return map;
    }
};

std::string g_root;

// An empty g_root marks the first call. The settings file has to be written before the first
// GetInstance; the temporary stream closes at the end of its own statement, so the text is on disk
// by then.
void SetUpOnce() {
    if (!g_root.empty()) return;
    char pattern[] = "/tmp/qel-fuzz-request-XXXXXX";
    g_root = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp/qel-fuzz-request";
    Qel::Host::SetHostRoot(g_root);
    Qel::Host::SetAppId(String("fuzzapp"));
    std::ofstream(g_root + "/Res/MirelConfig.ini") << "[MirelConfigSection]\nMirelC7=/Home/\nMirelC32=0\n";
    if (CMirelUtil::GetInstance() == nullptr) std::abort();
}

// A string of exactly these units (embedded NULs included).
String FromUnits(const std::u16string& units) {
    String text;
    for (char16_t ch : units) text.Append(static_cast<mchar>(ch));
    return text;
}

// Surrogates pass this test, so ReadBack has to sort them out before it relies on the answer.
bool Representable(char16_t ch) {
    return !(ch < 0x20 && ch != 0x09 && ch != 0x0A && ch != 0x0D) && ch != 0xFFFE && ch != 0xFFFF;
}

// What a parser must read back for `units`.
std::string ReadBack(const std::u16string& units) {
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t ch = units[i];
        bool high = ch >= 0xD800 && ch <= 0xDBFF;
        bool low = ch >= 0xDC00 && ch <= 0xDFFF;
        // Only a high unit directly followed by a low one survives, and both are consumed
        // together. D83D DE00 stays as it is, while D83D 0041 becomes FFFD 0041.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out += ch;
            out += units[++i];
        } else if (high || low || !Representable(ch)) {
            out += char16_t(0xFFFD);
        } else {
            out += ch;
        }
    }
    // libxml2 hands out UTF-8, so the expected text is converted to match.
    return FromUnits(out).ToUtf8();
}

// Joins bytes into little-endian units and drops an odd last byte: 41 00 42 gives the single unit
// 0x0041.
std::u16string Units(const uint8_t* data, size_t size) {
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units += char16_t(data[i] | (data[i + 1] << 8));
    return units;
}

std::string Attr(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "<missing>";
    // xmlGetProp returns an allocated copy, which is released once out holds the text.
    xmlFree(value);
    return out;
}

// Skips text and comment nodes, starting with the given node itself; returns null at the end of
// the siblings.
xmlNode* NextElement(xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 2) return 0;
    FuzzRequest request;
    request.SetFunctionId(static_cast<EMirelXmlFunctionId>(data[0] % 82));
    std::map<std::string, std::string> expected;
    // The map sorts by name, so the order in which names first appear is kept separately for the
    // comparison at the end.
    std::vector<std::string> order;

    // Segments separated by 0xFF 0xFF: the first is the device model, then
    // (name byte, value units) pairs.
    std::vector<std::pair<size_t, size_t>> segments;
    size_t start = 1;
    // Segments are stored as (offset, length). For 07 41 00 FF FF 05 42 00 they are (1, 2) and (5,
    // 3). The extra ++i steps over the second separator byte, so it cannot begin another
    // separator.
    for (size_t i = 1; i + 1 < size; ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xFF) {
            segments.emplace_back(start, i - start);
            start = i + 2;
            ++i;
        }
    }
    // The last segment is added even when empty, so segments[0] always exists.
    segments.emplace_back(start, size > start ? size - start : 0);

    std::u16string model = Units(data + segments[0].first, segments[0].second);
    CMirelConfiguration* config = CMirelUtil::GetInstance()->Config();
    // The configuration is shared between runs, so the model is set every time, even to an empty
    // text; otherwise the previous run's model would remain.
    config->SetFakeModel(FromUnits(model), false);
    for (size_t s = 1; s < segments.size() && s < 40; ++s) {
        // An empty segment has no name byte to read.
        if (segments[s].second == 0) continue;
        auto name = static_cast<EMirelXmlReqAttrType>(data[segments[s].first] % 116);
        std::u16string value = Units(data + segments[s].first + 1, segments[s].second - 1);
        request.params.emplace_back(name, FromUnits(value));
        std::string key = CMirelXmlAttrPicker::GetXmlParamText(name);
        // An empty value is not expected in the document. For a repeated name, emplace keeps the
        // first value and reports false, so the name enters order once, although request.params
        // holds both.
        if (!value.empty() && expected.emplace(key, ReadBack(value)).second) order.push_back(key);
    }

    CMirelXmlRequestEncoder encoder;
    String path("/Home/request_fuzz.xml");
    if (encoder.MakeXmlDocument(path, request) != E_SUCCESS) std::abort();
    std::ifstream in(g_root + "/Home/request_fuzz.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string document = bytes.str();

    // The flags silence libxml2's messages and forbid network access; a document that is not
    // well-formed shows up as a null result.
    xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "r.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) std::abort();
    xmlNode* root = xmlDocGetRootElement(doc);
    // A model shorter than two units is not compared.
    std::string modelText = model.size() >= 2 ? ReadBack(model) : "";
    if (!modelText.empty() && Attr(root, "deviceModel") != modelText) std::abort();
    xmlNode* req = NextElement(root->children);
    if (req == nullptr || Attr(req, "numParam") != std::to_string(order.size())) std::abort();
    size_t index = 0;
    for (xmlNode* p = NextElement(req->children); p != nullptr; p = NextElement(p->next), ++index) {
        xmlChar* text = xmlNodeGetContent(p);
        std::string name = Attr(p, "name");
        std::string value = reinterpret_cast<const char*>(text);
        xmlFree(text);
        // The index test comes first because order[index] must not be read past its end when the
        // document has too many parameters.
        if (index >= order.size() || name != order[index] || value != expected[name]) std::abort();
    }
    // Catches a document with fewer parameter elements than its numParam attribute announced.
    if (index != order.size()) std::abort();
    xmlFreeDoc(doc);
    return 0;
}
