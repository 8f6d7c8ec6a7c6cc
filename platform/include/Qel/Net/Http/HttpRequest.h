#pragma once
// The request of one transaction, owned by the transaction: method, URI,
// header and body. The URI is an absolute http or https URL, or a path
// ("/x?y") that the session's host address completes.
//
// Body: WriteBody appends; what was written before Submit is sent with a
// Content-Length computed by the platform (a "Content-Length" field the
// caller adds is replaced by the real length). With a "Transfer-Encoding:
// chunked" field the body is sent chunked; when the transaction also has
// ready-to-write enabled, the platform asks for each further part with
// OnTransactionReadyToWrite, and a callback that writes nothing ends the body.
//
// Repeats: a request that changes something on the server (every POST, PUT
// and DELETE, and a GET its caller marks with MarkChanging) goes on a
// connection of its own and is never sent twice by the platform; when its
// link fails after it went out, it ends E_CONNECTION_RESET and the caller
// decides whether to ask the server or send it again. A read whose
// signature or nonce may not be used twice is marked with ForbidRepeat: it
// may go on a kept-alive connection but is never sent twice either. Other
// requests are reads: one that meets a dead kept-alive connection is sent
// once more, on a fresh one, as HTTP allows, and no more.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpTypes.h"

namespace Qel { namespace Net { namespace Http {

class HttpTransaction;

class HttpRequest : public Base::Object {
public:
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // E_INVALID_ARG for an empty text, another scheme or a malformed URL;
    // E_INVALID_STATE once submitted.
    result SetUri(const Base::String& uri);
    Base::String GetUri() const;
    result SetMethod(NetHttpMethod method);
    NetHttpMethod GetMethod() const { return method_; }
    HttpHeader* GetHeader() { return &header_; }
    const HttpHeader* GetHeader() const { return &header_; }
    // Appends the buffer's remaining bytes (position to limit).
    result WriteBody(const Base::ByteBuffer& body);
    int GetBodyLength() const { return static_cast<int>(body_.size()); }
    // Marks the request as changing something (a GET that charges, sends or
    // writes): never sent twice. E_INVALID_STATE once submitted.
    result MarkChanging();
    // Marked, or changing by its method (POST, PUT, DELETE).
    bool IsChanging() const;
    // Forbids the platform (and libcurl below it) to send the request a
    // second time, for a read that carries a one-time signature or nonce:
    // a kept-alive link that dies before any answer byte ends it with
    // E_CONNECTION_RESET, and the caller sends a new one if it wants. Nor
    // does it follow a redirect of it: the redirect is its answer.
    // E_INVALID_STATE once submitted.
    result ForbidRepeat();
    // Forbidden, or changing (which is never sent twice either).
    bool IsRepeatForbidden() const { return once_ || IsChanging(); }

private:
    friend class HttpTransaction;
    friend class HttpTransfer;
    explicit HttpRequest(HttpTransaction& owner);

    HttpTransaction& owner_;
    std::string uri_;
    NetHttpMethod method_ = NET_HTTP_METHOD_GET;
    bool marked_ = false;
    bool once_ = false;
    HttpHeader header_;
    std::string body_;
};

}}}  // namespace Qel::Net::Http
