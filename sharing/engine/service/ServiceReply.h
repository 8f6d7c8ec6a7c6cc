#pragma once
// One reply of the content service, read the way every exchange reads it:
// a status 200 response, a "Content-Length" (missing counts as 0), a body
// of at least that many bytes, and exactly those bytes parsed as one XML
// document whose root has the expected name; bytes beyond are ignored.
// libxml2 parses without network, entity substitution or DTDs (a document
// with one is refused), and bodies over kMaxBody are refused unread.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http { class HttpResponse; } } }

class ServiceReply {
public:
    using String = Qel::Base::String;
    enum class Outcome {
        Parsed,       // the document with the expected root
        NoReply,      // no response, or a status other than 200
        Short,        // no body, or fewer bytes than Content-Length
        BadDocument,  // not parsable, no root, another root, a DTD, too long
    };
    static constexpr size_t kMaxBody = 1 << 20;

    // The fields of a contentRes reply.
    struct Content {
        String id, sender, type, title, mainUrl, subUrl, text;
    };

    // `response` is null when the exchange ended without a reply.
    static ServiceReply Read(Qel::Net::Http::HttpResponse* response, const char* rootName);
    // From the parts of a reply; contentLength is the field's text (empty when missing).
    static ServiceReply FromParts(int status, const std::string& body, const std::string& contentLength,
                                  const char* rootName);
    // libxml2 is set up once per run and cleaned up at exit.
    static void EnsureParserReady();

    Outcome GetOutcome() const { return outcome_; }
    bool IsParsed() const { return outcome_ == Outcome::Parsed; }
    const std::string& Body() const { return body_; }
    // The raw response header, without cookies and Authorization.
    const std::string& Header() const { return header_; }
    long long ContentLength() const { return contentLength_; }
    xmlNodePtr Root() const { return doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr; }

    // The events a push-token registration reply leads to, in order: 9965
    // for "new", "update" or "duplicate" as the root's first child; 9964 for
    // everything else; a short body also tells the shown form (7511).
    std::vector<long> TokenReplyEvents() const;
    // Element children of the root with this name.
    int CountChildren(const char* name) const;
    // The contentRes fields; a later child of a name overwrites an earlier
    // one, a `type` child only when it holds one of the six letters.
    Content ReadContent() const;
    static bool IsValidContent(const Content& content);
    // The whole text content of a node (CDATA included).
    static String Text(xmlNodePtr node);

private:
    Outcome outcome_ = Outcome::NoReply;
    std::string body_;
    std::string header_;
    long long contentLength_ = 0;
    std::shared_ptr<xmlDoc> doc_;
};
