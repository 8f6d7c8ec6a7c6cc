#include "SXmlCreate.h"

#include <memory>
#include <string>
#include <vector>

#include <libxml/xmlwriter.h>

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Base/String.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {
using Names = std::vector<std::string>;

const Names* FixedKeys(const std::string& type) {
    static const Names registration{"msisdn", "imei", "regid", "pushtype", "osversion", "imsi", "model", "name"};
    static const Names privacy{"privacy", "value"};
    static const Names profile{"name", "status", "birthday", "email", "norwendemail"};
    if (type == "GETREGISTER") return &registration;
    if (type == "SetUserPrivacy") return &privacy;
    if (type == "UpdateUserProfile") return &profile;
    return nullptr;
}

// The attribute keys of a record type, in writing order; for other types
// every key but the content key, in the record's order.
Names AttributeKeys(const std::string& type, HashMap& record) {
    if (type == "address") return {"name", "group"};
    if (type == "buddyid") return {"hide"};
    if (type == "relation") return {"buddyid", "type", "send", "recv"};
    Names keys;
    std::unique_ptr<IMapEnumerator> entries(record.GetMapEnumeratorN());
    while (entries && entries->MoveNext() == E_SUCCESS) {
        if (auto* key = dynamic_cast<String*>(entries->GetKey()); key && key->ToUtf8() != type) keys.push_back(key->ToUtf8());
    }
    return keys;
}

bool Text(HashMap& map, const std::string& key, std::string& out) {
    auto* value = dynamic_cast<String*>(map.GetValue(String::FromUtf8(key)));
    if (value == nullptr) return false;
    out = value->ToUtf8();
    return true;
}

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Writes text as CDATA; "]]>" inside it ends one section and starts the next.
bool WriteCData(xmlTextWriterPtr writer, const std::string& text) {
    size_t start = 0;
    for (size_t cut; (cut = text.find("]]>", start)) != std::string::npos; start = cut + 2) {
        if (xmlTextWriterWriteCDATA(writer, X(text.substr(start, cut + 2 - start))) < 0) return false;
    }
    return xmlTextWriterWriteCDATA(writer, X(text.substr(start))) >= 0;
}

bool WriteFixed(xmlTextWriterPtr writer, const Names& keys, HashMap& map) {
    for (const std::string& key : keys) {
        std::string value;
        if (Text(map, key, value) && xmlTextWriterWriteElement(writer, X(key), X(value)) < 0) return false;
    }
    return true;
}

bool WriteRecord(xmlTextWriterPtr writer, const std::string& type, HashMap& record) {
    if (xmlTextWriterStartElement(writer, X(type)) < 0) return false;
    for (const std::string& key : AttributeKeys(type, record)) {
        std::string value;
        if (Text(record, key, value) && xmlTextWriterWriteAttribute(writer, X(key), X(value)) < 0) return false;
    }
    std::string content;
    if (Text(record, type, content) && !WriteCData(writer, content)) return false;
    return xmlTextWriterEndElement(writer) >= 0;
}

bool WriteBody(xmlTextWriterPtr writer, IList& list, const std::string& type) {
    if (xmlTextWriterStartElement(writer, X("param")) < 0) return false;
    if (const Names* keys = FixedKeys(type)) {
        auto* map = dynamic_cast<HashMap*>(list.GetAt(1));
        if (map == nullptr || !WriteFixed(writer, *keys, *map)) return false;
    } else {
        for (int i = 1; i < list.GetCount(); ++i) {
            auto* record = dynamic_cast<HashMap*>(list.GetAt(i));
            if (record == nullptr || !WriteRecord(writer, type, *record)) return false;
        }
    }
    return xmlTextWriterEndElement(writer) >= 0 && xmlTextWriterEndDocument(writer) >= 0;
}
}  // namespace

ByteBuffer* SXmlCreate::Compose(IList* list) {
    auto* typeText = list ? dynamic_cast<String*>(list->GetAt(0)) : nullptr;
    if (typeText == nullptr) return nullptr;
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer) return nullptr;
    xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer.get(), 0);
    if (writer == nullptr) return nullptr;
    bool written = WriteBody(writer, *list, typeText->ToUtf8());
    xmlFreeTextWriter(writer);   // flushes into the buffer
    if (!written) return nullptr;
    int length = xmlBufferLength(buffer.get());
    auto* body = new ByteBuffer();
    if (body->Construct(length) != E_SUCCESS) {
        delete body;
        return nullptr;
    }
    body->SetArray(xmlBufferContent(buffer.get()), 0, length);
    body->Flip();
    return body;
}
