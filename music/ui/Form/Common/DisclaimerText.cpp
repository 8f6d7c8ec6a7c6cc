/*
 * Turns the bytes of the disclaimer file into the text for one language. Load reads the file and
 * passes it to Parse, which escapes the ampersands, parses the XML with its white space kept,
 * picks the element for the language or the English one, and last turns written line-break marks
 * into real ones. text is assigned only on success, while usedLanguage may change even when Parse
 * fails.
 */
#include "Form/Common/DisclaimerText.h"

#include <tinyxml.h>

#include "util/UtilFile.h"
#include "util/UtilXml.h"

using Qel::Base::String;

namespace DisclaimerText {

namespace {

// The search resumes behind the inserted text, because "&amp;" itself contains "&" and would
// otherwise be replaced without end: "a&b" becomes "a&amp;b" and the search goes on at "b". from
// must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// TinyXML's white-space rule is global: line breaks of the text must stay.
class KeepWhiteSpace {
public:
    KeepWhiteSpace() : saved_(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    // Puts the earlier setting back on every way out of Parse, early returns included.
    ~KeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(saved_); }

private:
    bool saved_;
};

}  // namespace

bool Parse(const std::string& bytes, const String& lang, String& text, String& usedLanguage) {
    // A NUL ends the text as in a C string; only well-formed UTF-8 is read (ParseXml checks it).
    std::string xml = Replaced(std::string(bytes.c_str()), "&", "&amp;");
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
