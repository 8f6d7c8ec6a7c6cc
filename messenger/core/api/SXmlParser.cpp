#include "SXmlParser.h"

#include <memory>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {
// The text of the element's first child when it is text or CDATA with
// something other than white space; false otherwise. The text stays the
// tree's.
bool FirstChildText(xmlNode* element, std::string_view& text) {
    xmlNode* child = element->children;
    if (child == nullptr || (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)) return false;
    text = child->content ? reinterpret_cast<const char*>(child->content) : "";
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

String Utf8(std::string_view text) { return String::FromUtf8(text.data(), text.size()); }
String Utf8(const xmlChar* text) { return Utf8(std::string_view(text ? reinterpret_cast<const char*>(text) : "")); }

// An attribute's value: its one text as it is, or its pieces joined.
String AttributeValue(xmlNode* element, xmlAttr* attr) {
    xmlNode* only = attr->children;
    if (only == nullptr) return String();
    if (only->next == nullptr && only->type == XML_TEXT_NODE) return Utf8(only->content);
    xmlChar* value = xmlNodeListGetString(element->doc, only, 1);
    String text = Utf8(value);
    xmlFree(value);
    return text;
}

// Adds name -> text; a present string becomes a list of both, a list grows.
void AddText(HashMap& map, const String& name, const String& text) {
    Object* present = map.GetValue(name);
    if (present == nullptr) {
        map.Add(new String(name), new String(text));
    } else if (auto* list = dynamic_cast<ArrayList*>(present)) {
        list->Add(new String(text));
    } else if (auto* first = dynamic_cast<String*>(present)) {
        auto* list = new ArrayList();
        list->Add(new String(*first));
        list->Add(new String(text));
        map.SetValue(name, list, true);
    }
}
}  // namespace

// A reply's records repeat a few names; more than this are converted each time.
constexpr std::size_t kKeptNames = 32;

const String& SXmlParser::Name(const xmlChar* name) {
    for (auto& [kept, text] : names_)
        if (kept == name) return text;
    if (names_.size() == kKeptNames) {
        unkept_ = Utf8(name);
        return unkept_;
    }
    names_.emplace_back(name, Utf8(name));
    return names_.back().second;
}

HashMap* SXmlParser::parsingN(ByteBuffer* reply) {
    auto* map = new HashMap();
    map->Construct(16, 0.75f);
    QMRSystemUtil::WriteLog("XML parsingN");
    whole_ = true;
    if (reply == nullptr || reply->GetPointer() == nullptr || reply->GetLimit() <= 0) return map;
    xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(reply->GetPointer()), reply->GetLimit(), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        whole_ = false;
        return map;
    }
    records_ = 0;
    // A name is kept by its place in this document only.
    names_.clear();
    names_.reserve(kKeptNames);
    if (xmlNode* root = xmlDocGetRootElement(doc)) Walk(root, *map);
    names_.clear();
    xmlFreeDoc(doc);
    return map;
}

void SXmlParser::Walk(void* start, HashMap& map) {
    for (auto* node = static_cast<xmlNode*>(start); node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        std::string_view text;
        bool hasText = FirstChildText(node, text);
        if (node->properties != nullptr) {
            auto* record = new HashMap();
            record->Construct(16, 0.75f);
            record->Add(new String(Name(node->name)), new String(hasText ? Utf8(text) : String("0")));
            for (xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
                auto* key = new String(Name(attr->name));
                auto* content = new String(AttributeValue(node, attr));
                if (record->Add(key, content) != E_SUCCESS) {
                    delete key;
                    delete content;
                }
            }
            map.Add(new String(std::to_string(records_++).c_str()), record);
        } else if (hasText) {
            AddText(map, Name(node->name), Utf8(text));
        }
        Walk(node->children, map);
    }
}

void SXmlParser::deserialize(ResultBean* bean, ByteBuffer* reply) {
    std::unique_ptr<HashMap> map(parsingN(reply));
    if (bean != nullptr && !whole_) bean->unparsed = true;
    if (bean != nullptr && map->GetCount() > 0) {
        bean->SetDataList(map.get());
    } else {
        QMRSystemUtil::WriteLog("Parsing is Wrong!!");
    }
    QMRSystemUtil::RemoveAll(map.get());
}
