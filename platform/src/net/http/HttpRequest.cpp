/*
 * Holds what a transaction will send: address, method, body and the marks that steer repeating.
 * The setters refuse once the owning transaction is submitted, because the transfer reads these
 * fields when it starts. WriteBody is the exception: it goes on accepting data while a streaming
 * transfer runs, and wakes that transfer after each part.
 */
#include "Qel/Net/Http/HttpRequest.h"

#include <curl/curl.h>

#include "Qel/Net/Http/HttpTransaction.h"
#include "net/http/HttpTransfer.h"

namespace Qel { namespace Net { namespace Http {

namespace {

// An absolute http(s) URL with a host, or a path the session completes.
bool IsValidUri(const std::string& uri) {
    if (uri.empty()) return false;
    // Refuses controls, spaces and DEL before curl sees the text; this also covers the path form,
    // which returns before the parse.
    for (unsigned char c : uri)
        if (c <= 32 || c == 127) return false;
    if (uri[0] == '/') return true;
    CURLU* url = curl_url();
    bool ok = curl_url_set(url, CURLUPART_URL, uri.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    if (ok) ok = curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                 curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) ok = std::string(scheme) == "http" || std::string(scheme) == "https";
    // Both pointers are still null when the parse failed, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(url);
    return ok;
}

}  // namespace

HttpRequest::HttpRequest(HttpTransaction& owner) : owner_(owner) {}
HttpRequest::~HttpRequest() = default;

result HttpRequest::SetUri(const Base::String& uri) {
    if (owner_.IsSubmitted()) return E_INVALID_STATE;
    std::string text = uri.ToUtf8();
    if (!IsValidUri(text)) return E_INVALID_ARG;
    uri_ = text;
    return E_SUCCESS;
}

Base::String HttpRequest::GetUri() const { return Base::String::FromUtf8(uri_); }

result HttpRequest::SetMethod(NetHttpMethod method) {
    if (owner_.IsSubmitted()) return E_INVALID_STATE;
    // There is no default case: a number cast to the enum that matches no constant falls through
    // to E_INVALID_ARG and leaves method_ as it was.
    switch (method) {
        case NET_HTTP_METHOD_GET: case NET_HTTP_METHOD_OPTIONS: case NET_HTTP_METHOD_HEAD:
        case NET_HTTP_METHOD_DELETE: case NET_HTTP_METHOD_TRACE: case NET_HTTP_METHOD_POST:
        case NET_HTTP_METHOD_PUT: case NET_HTTP_METHOD_CONNECT:
            method_ = method;
            return E_SUCCESS;
    }
    return E_INVALID_ARG;
}

result HttpRequest::MarkChanging() {
    if (owner_.IsSubmitted()) return E_INVALID_STATE;
    marked_ = true;
    return E_SUCCESS;
}

// Stops the transfer from sending the request a second time after its link died, and from
// following redirects.
result HttpRequest::ForbidRepeat() {
    if (owner_.IsSubmitted()) return E_INVALID_STATE;
    once_ = true;
    return E_SUCCESS;
}

// For a changing request the transfer asks curl for a fresh connection, except on a redirect hop.
bool HttpRequest::IsChanging() const {
    return marked_ || method_ == NET_HTTP_METHOD_POST || method_ == NET_HTTP_METHOD_PUT ||
           method_ == NET_HTTP_METHOD_DELETE;
}

result HttpRequest::WriteBody(const Base::ByteBuffer& body) {
    bool streaming = owner_.IsSubmitted() && owner_.transfer_ && owner_.transfer_->IsStreaming() && !owner_.IsClosed();
    if (owner_.IsSubmitted() && !streaming) return E_INVALID_STATE;
    if (!body.GetPointer() && body.GetCapacity() > 0) return E_INVALID_ARG;
    // Appends from the buffer's position and leaves that position alone: position 2 with 8 bytes
    // remaining adds bytes 2 to 9. Earlier parts stay in body_, since a redirect or repeat may
    // send them all again.
    if (body.GetRemaining() > 0)
        body_.append(reinterpret_cast<const char*>(body.GetPointer()) + body.GetPosition(),
                     static_cast<std::size_t>(body.GetRemaining()));
    if (streaming) owner_.transfer_->OnBodyWritten();
    return E_SUCCESS;
}

}}}  // namespace Qel::Net::Http
