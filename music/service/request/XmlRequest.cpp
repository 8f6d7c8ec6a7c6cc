/*
 * Checks an XML reply in two steps and passes the hooks' events on to the listeners. ParseRoot
 * turns a missing body or a failed parse into a request error, and ParseReply builds on it with
 * the status test. The root they return lives inside the caller's document, so that document must
 * outlast each use of it. The xmlreply readers accept a null element, which lets lookups be nested
 * without a check at every level.
 */
#include "request/XmlRequest.h"

#include <string>

#include "util/Log.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "XmlRequest", __VA_ARGS__)

XmlRequest::XmlRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : BaseRequest(data, manager, true, false) {
    requestType_ = type;
}

bool XmlRequest::RequestHeaderCompleted() {
    LOG(LOG_TYPE_DETAIL, "RequestHeaderCompleted !!");
    return ReportHeader();
}

bool XmlRequest::RequestProgress(ByteBuffer*) {
    LOG(LOG_TYPE_DETAIL, "RequestProgress !!");
    return ReportProgress();
}

void XmlRequest::RequestErrorOccurred() {
    LOG(LOG_TYPE_DETAIL, "RequestErrorOccurred !!");
    if (cacheOn_) RemoveCacheFile(GetCacheKey());
    ReportError();
}

const TiXmlElement* XmlRequest::ParseRoot(const ByteBuffer* body, TiXmlDocument& document) {
    LOG(LOG_TYPE_DETAIL, "RequestCompleted !!");
    if (!body || !body->GetPointer()) {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return nullptr;
    }
    const TiXmlElement* root = ParseWhole(body, document);
    if (!root) requestError_ = REQUEST_ERROR_BAD_REPLY;
    return root;
}

const TiXmlElement* XmlRequest::ParseReply(const ByteBuffer* body, TiXmlDocument& document) {
    const TiXmlElement* root = ParseRoot(body, document);
    if (!root) return nullptr;
    const char* status = root->Attribute("status");
    if (!status || std::string(status) != "ok") {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return nullptr;
    }
    return root;
}

bool XmlRequest::Send(const String& url, const char* what) {
    std::string text = url.ToUtf8();
    // Without a '?' the find gives npos and substr keeps the whole text, so a plain address is
    // logged complete.
    LOG(LOG_TYPE_DEBUG, "%s : %s", what, text.substr(0, text.find('?')).c_str());
    return BaseRequest::Request(url);
}

namespace xmlreply {

String Own(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return String::FromUtf8(text ? text : "");
}

String Text(const TiXmlElement* parent, const char* child) {
    return Own(parent ? parent->FirstChildElement(child) : nullptr);
}

String Attr(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return String::FromUtf8(value ? value : "");
}

bool Has(const TiXmlElement* parent, const char* child) { return parent && parent->FirstChildElement(child); }

int Int(const TiXmlElement* parent, const char* child, int missing) {
    if (!Has(parent, child)) return missing;
    std::string text = Text(parent, child).ToUtf8();
    try {
        size_t used = 0;
        long value = std::stol(text, &used);
        // stol stops at the first character it cannot use, and used tells how far it came: "12"
        // gives 12, while "12a" leaves used at 2 of 3 and gives 0. A value outside 32 bits gives 0
        // too. Empty text, or a number too big for long, throws and ends in the catch.
        return used == text.size() && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace xmlreply
