/*
 * Turns a service reply into BuddyX objects in two stages: GetBuddyXList checks and parses the
 * text and selects the nodes, and GetBuddyX builds one user from one node. A fault in the document
 * as a whole ends the call with an error text and an empty list, while an entry with a bad index
 * is merely skipped. The libxml2 objects sit in unique_ptrs declared in order of dependence, so
 * they are released in reverse and the document outlives the XPath context and result that point
 * into it.
 */
#include "buddy/BuddyListXmlPageParser.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/ServiceReply.h"

using Qel::Base::String;

namespace {

// Replies larger than the content service's cap are not read.
constexpr size_t kMaxReply = ServiceReply::kMaxBody;

// Accepts what strtol reads to the very end of the text: "-3" and " 7" pass, "7a" does not. The
// range check matters where long has 64 bits: 3000000000 sets no errno there but does not fit an
// int. value is written on success only.
bool IsDecimal(const std::string& text, int& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

BuddyListXmlPageParser::BuddyListXmlPageParser() { ServiceReply::EnsureParserReady(); }

bool BuddyListXmlPageParser::GetBuddyXList(const String& replyText, UserSource source,
                                           std::vector<std::unique_ptr<BuddyX>>& result, String& errorText)
{
    errorText.Clear();
    result.clear();
    std::string bytes = replyText.ToUtf8();
    auto fail = [&](const wchar_t* text) {
        errorText = String(text);
        result.clear();
        return false;
    };
    // Tested before the xmlReadMemory call, which narrows the size to int.
    if (bytes.size() > kMaxReply) return fail(L"Failed to parse xml doc!");
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "buddylist.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc || doc->intSubset != nullptr || doc->extSubset != nullptr) return fail(L"Failed to parse xml doc!");
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(doc.get()),
                                                                          xmlXPathFreeContext);
    if (!context) return fail(L"Error: unable to create new XPath context");
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//buddyListRes/buddyList/buddyInfo"), context.get()),
        xmlXPathFreeObject);
    if (!found) return fail(L"Error: unable to evaluate XPath expression");
    if (found->nodesetval == nullptr) return fail(L"Error: unable to retrieve XPath nodeset");
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        std::unique_ptr<BuddyX> user(GetBuddyX(found->nodesetval->nodeTab[i], source));
        if (user && user->IsAppUser()) result.push_back(std::move(user));
    }
    return true;
}

BuddyX* BuddyListXmlPageParser::GetBuddyX(xmlNodePtr node, UserSource source)
{
    std::string userId, isAppUser, name, index, loginId;
    bool hasAppUser = false;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        std::string field = reinterpret_cast<const char*>(child->name);
        std::string text = ServiceReply::Text(child).ToUtf8();
        // Text is appended, so a field given twice as "12" and "34" becomes "1234".
        if (field == "userID") userId += text;
        else if (field == "isAppUser") isAppUser += text, hasAppUser = true;
        else if (field == "userName") name += text;
        else if (field == "index") index += text;
        else if (field == "loginID") loginId += text;
    }
    int number = 0;
    // A missing or empty index keeps the entry with number 0; "12x" drops it.
    if (!index.empty() && !IsDecimal(index, number)) return nullptr;
    // A user without an isAppUser element counts as using the application, as does one with a
    // value other than "n" or "N".
    bool appUser = !hasAppUser || !(isAppUser == "n" || isAppUser == "N");
    auto* user = new BuddyX(String::FromUtf8(userId), String::FromUtf8(name), source, appUser);
    user->SetIndex(number);
    user->SetLoginID(String::FromUtf8(loginId));
    return user;
}
