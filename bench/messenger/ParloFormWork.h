#pragma once
// What the anchors of the messenger's starts share (TermsFormWork,
// BuddiesFormWork): a platform application that reads the string file of
// the system language into a map and opens the settings registry sealed
// with the application's key, as the messenger does, without its code.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "AppStartBench.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"
#include "Qel/Locales/LocaleManager.h"
#include "StoreKey.h"

namespace parlobench {

class ParloFormWork : public qelbench::BareApp {
protected:
    // The string file of the system language read and parsed into the map.
    void LoadStrings()
    {
        Qel::Locales::LocaleManager locales;
        if (locales.Construct() == E_SUCCESS) locales.GetSystemLocale();
        Qel::Io::File file;
        if (file.Construct(Qel::Base::String("/Res/String/values-en/strings.xml"), "r") != E_SUCCESS) return;
        std::string content;
        char chunk[8192];
        for (int got; (got = file.Read(chunk, sizeof chunk)) > 0;) content.append(chunk, static_cast<size_t>(got));
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(content.data(), static_cast<int>(content.size()), "strings.xml", "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            xmlFreeDoc);
        xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        for (xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || !child->properties || !child->children) continue;
            xmlChar* key = xmlNodeListGetString(doc.get(), child->properties->children, 1);
            xmlChar* text = xmlNodeGetContent(child->children);
            if (key && text)
                strings_.emplace(Qel::Base::String::FromUtf8(reinterpret_cast<char*>(key)),
                                 Qel::Base::String::FromUtf8(reinterpret_cast<char*>(text)));
            xmlFree(key);
            xmlFree(text);
        }
    }

    // The settings registry opened (made when missing) with the application's key.
    static bool OpenSettings(Qel::Io::Registry& registry)
    {
        Qel::Base::ByteBuffer key;
        if (StoreKey::Get(key) != E_SUCCESS) StoreKey::Legacy(key);
        const Qel::Base::String path("/Home/SettingRegistryFile.ini");
        return registry.Construct(path, Qel::Io::REG_OPEN_READ_WRITE, true, &key) == E_SUCCESS ||
               registry.Construct(path, Qel::Io::REG_OPEN_READ_WRITE_CREATE, true, &key) == E_SUCCESS;
    }

    Qel::Base::String Text(const char* id) const
    {
        auto found = strings_.find(Qel::Base::String(id));
        return found == strings_.end() ? Qel::Base::String() : found->second;
    }

private:
    struct Hash {
        size_t operator()(const Qel::Base::String& s) const { return std::hash<std::string>()(s.ToUtf8()); }
    };
    std::unordered_map<Qel::Base::String, Qel::Base::String, Hash> strings_;
};

}  // namespace parlobench
