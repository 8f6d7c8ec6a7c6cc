/*
 * Turns a response into a checked XML tree and reads events or content fields from it. Read
 * collects status, body and header fields and leaves the decisions to FromParts, which stops at
 * the first check that fails and records the outcome. The tree is kept only for a Parsed reply, so
 * Root() is null otherwise and the readers then find no children. Copies of a reply share one
 * tree, freed with the last of them.
 */
#include "service/ServiceReply.h"

#include <libxml/parser.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpResponse.h"

using Qel::Base::String;

namespace {

constexpr long kPushRegistrationResponded = 7511;
constexpr long kFailureNotificationChange = 9964;
constexpr long kSuccessNotificationChange = 9965;

// Skips leading blanks and reads digits up to the first other character, so "24 x" gives 24 and an
// empty or non-numeric text gives 0.
long long ParseLength(const std::string& text)
{
    long long n = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // Stops the number from overflowing. The value left is over 16 times kMaxBody, more than a
        // body that passes the size check can hold, so such a reply ends as Short.
        if (n > static_cast<long long>(ServiceReply::kMaxBody) * 16) break;
    }
    return n;
}

std::string FirstValue(const Qel::Net::Http::HttpHeader& header, const char* name)
{
    for (const auto& field : header.Fields())
        if (strcasecmp(field.first.c_str(), name) == 0) return field.second;
    return std::string();
}

bool IsSecretField(const std::string& name)
{
    return strcasecmp(name.c_str(), "Set-Cookie") == 0 || strcasecmp(name.c_str(), "Cookie") == 0 ||
           strcasecmp(name.c_str(), "Authorization") == 0;
}

bool IsName(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

}  // namespace

// Threads that arrive together wait in call_once until the parser is initialised, so none of them
// parses before that.
void ServiceReply::EnsureParserReady()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        std::atexit(xmlCleanupParser);
    });
}

ServiceReply ServiceReply::Read(Qel::Net::Http::HttpResponse* response, const char* rootName)
{
    if (response == nullptr) return ServiceReply();
    const Qel::Net::Http::HttpHeader& header = *response->GetHeader();
    std::string body;
    if (static_cast<size_t>(response->GetAvailableBodyLength()) <= kMaxBody) {
        std::unique_ptr<Qel::Base::ByteBuffer> bytes(response->ReadBodyN());
        if (bytes) body.assign(reinterpret_cast<const char*>(bytes->GetPointer()), bytes->GetLimit());
    } else {
        // One byte over the limit is enough for FromParts to answer BadDocument; a status other
        // than 200 still comes first and gives NoReply.
        body.assign(kMaxBody + 1, ' ');   // refused below without reading it
    }
    ServiceReply reply = FromParts(response->GetHttpStatusCode(), body, FirstValue(header, "Content-Length"), rootName);
    // Filled in for each response whatever its outcome, so the header of a 404 can be read too.
    reply.header_.clear();
    for (const auto& field : header.Fields())
        if (!IsSecretField(field.first)) reply.header_ += field.first + ": " + field.second + "\r\n";
    return reply;
}

ServiceReply ServiceReply::FromParts(int status, const std::string& body, const std::string& contentLength,
                                     const char* rootName)
{
    ServiceReply reply;
    if (status != 200) return reply;
    reply.contentLength_ = ParseLength(contentLength);
    if (body.size() > kMaxBody) {
        reply.outcome_ = Outcome::BadDocument;
        return reply;
    }
    reply.body_ = body;
    // An empty body is Short even when the length is 0. A body that is there but has length 0
    // passes this test and ends as BadDocument below, without being parsed.
    if (body.empty() || static_cast<long long>(body.size()) < reply.contentLength_) {
        reply.outcome_ = Outcome::Short;
        return reply;
    }
    // Set ahead of the remaining checks, so each early return below already carries the right
    // outcome.
    reply.outcome_ = Outcome::BadDocument;
    if (reply.contentLength_ == 0) return reply;
    EnsureParserReady();
    // The checks above keep the length between 1 and kMaxBody, so it fits an int and does not run
    // past the body.
    xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(reply.contentLength_), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return reply;
    reply.doc_.reset(doc, xmlFreeDoc);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // A DOCTYPE in the document shows up as its internal subset. Dropping the tree here keeps
    // Root() null for a refused document.
    if (doc->intSubset != nullptr || doc->extSubset != nullptr || root == nullptr || !IsName(root, rootName)) {
        reply.doc_.reset();
        return reply;
    }
    reply.outcome_ = Outcome::Parsed;
    return reply;
}

std::vector<long> ServiceReply::TokenReplyEvents() const
{
    if (outcome_ == Outcome::Short) return {kPushRegistrationResponded, kFailureNotificationChange};
    if (outcome_ != Outcome::Parsed || Root()->children == nullptr) return {kFailureNotificationChange};
    // The first child may be a text node or an element: "new" and "<result>new</result>" give the
    // same word. The comparison is exact, so "New" counts as a failure.
    std::string word = Text(Root()->children).ToUtf8();
    if (word == "new" || word == "update" || word == "duplicate") return {kSuccessNotificationChange};
    return {kFailureNotificationChange};
}

int ServiceReply::CountChildren(const char* name) const
{
    int n = 0;
    for (xmlNodePtr child = Root() ? Root()->children : nullptr; child; child = child->next) n += IsName(child, name);
    return n;
}

// A reply that is not Parsed gives a Content with empty fields, which IsValidContent refuses.
ServiceReply::Content ServiceReply::ReadContent() const
{
    Content content;
    struct Field { const char* name; String Content::*member; };
    static const Field kFields[] = {{"contentID", &Content::id},   {"userName", &Content::sender},
                                    {"title", &Content::title},    {"mainURL", &Content::mainUrl},
                                    {"subURL", &Content::subUrl},  {"text", &Content::text}};
    for (xmlNodePtr child = Root() ? Root()->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        for (const Field& f : kFields)
            if (IsName(child, f.name)) content.*(f.member) = Text(child);
        if (IsName(child, "type")) {
            String letter = Text(child);
            static const wchar_t* const kLetters[] = {L"U", L"I", L"V", L"T", L"M", L"P"};
            for (const wchar_t* l : kLetters)
                if (letter == String(l)) content.type = letter;
        }
    }
    return content;
}

bool ServiceReply::IsValidContent(const Content& content)
{
    // An unknown letter leaves the type empty, so this also refuses content of an unknown type.
    // Sender, title, subUrl and text may be empty.
    return !content.id.IsEmpty() && !content.type.IsEmpty() && !content.mainUrl.IsEmpty();
}

String ServiceReply::Text(xmlNodePtr node)
{
    // libxml2 allocates this buffer for the caller, so it is converted first and then released
    // with xmlFree.
    xmlChar* text = xmlNodeGetContent(node);
    if (text == nullptr) return String();
    String out = String::FromUtf8(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return out;
}
