#include "Form/Common/DisclaimerText.h"

#include <memory>

#include <tinyxml.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/StringUtil.h"
#include "util/UtilFile.h"
#include "util/UtilXml.h"

using Qel::Base::String;
using Qel::Base::Utility::StringUtil;

namespace DisclaimerText {

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// TinyXML's white-space rule is global: line breaks of the text must stay.
class KeepWhiteSpace {
public:
    KeepWhiteSpace() : saved_(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    ~KeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(saved_); }

private:
    bool saved_;
};

}  // namespace

bool Parse(const std::string& bytes, const String& lang, String& text, String& usedLanguage) {
    String decoded;
    // Only well-formed UTF-8 is read (the round trip checks it); a NUL ends the text as in a C string.
    if (StringUtil::Utf8ToString(bytes.c_str(), decoded) != E_SUCCESS) return false;
    std::unique_ptr<Qel::Base::ByteBuffer> utf8(StringUtil::StringToUtf8N(decoded));
    if (!utf8) return false;
    std::string back(reinterpret_cast<const char*>(utf8->GetPointer()));
    if (back != std::string(bytes.c_str())) return false;   // bytes that are not UTF-8 do not come back as they were
    std::string xml = Replaced(back, "&", "&amp;");
    KeepWhiteSpace keep;
    TiXmlDocument document;
    if (!Util::ParseXml(document, xml, TIXML_ENCODING_UTF8)) return false;
    const TiXmlElement* root = document.FirstChildElement("disclaimer");
    if (!root) return false;
    const std::string code = lang.ToUtf8();
    const TiXmlElement* chosen = code.empty() ? nullptr : root->FirstChildElement(code.c_str());
    usedLanguage = lang;
    if (!chosen) {
        chosen = root->FirstChildElement("en");
        usedLanguage = String(u"en");
    }
    if (!chosen) return false;
    const char* content = chosen->GetText();
    text = String(Replaced(content ? content : "", "\\n", "\n").c_str());
    return true;
}

bool Load(const String& path, const String& lang, String& text, String& usedLanguage) {
    std::string all;
    return Util::ReadWholeFile(path, all) && !all.empty() && Parse(all, lang, text, usedLanguage);
}

}  // namespace DisclaimerText
