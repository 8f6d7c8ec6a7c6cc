#pragma once
// The frame shared by the request classes whose reply is an XML document
// with a root status: the header, progress and error hooks report to the
// listeners (a cached type first removes its cache file, since the base
// saved the reply before the parser judged it), and ParseReply applies the
// reply check (no body, a body that is not one whole XML document, no root
// element or a status other than "ok": request error 1). Small readers take
// texts and numbers from elements.

#include <tinyxml.h>

#include <memory>

#include "Qel/Base/String.h"
#include "request/BaseRequest.h"

class XmlRequest : public BaseRequest {
public:
    XmlRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);

protected:
    bool RequestHeaderCompleted() override;
    bool RequestProgress(Qel::Base::ByteBuffer* part) override;
    void RequestErrorOccurred() override;
    // The root of a usable reply, parsed into the document; null (request
    // error 1) otherwise.
    const TiXmlElement* ParseReply(const Qel::Base::ByteBuffer* body, TiXmlDocument& document);
    // The same without looking at the status.
    const TiXmlElement* ParseRoot(const Qel::Base::ByteBuffer* body, TiXmlDocument& document);
    // Sends the URL, logging it without its query (which may be signed).
    bool Send(const Qel::Base::String& url, const char* what);
};

namespace xmlreply {

// The text of a child element (empty when missing), and of an attribute.
Qel::Base::String Text(const TiXmlElement* parent, const char* child);
Qel::Base::String Attr(const TiXmlElement* element, const char* name);
// The element's own text.
Qel::Base::String Own(const TiXmlElement* element);
// The integer of a child's text: 0 when not numeric; absent gives missing.
int Int(const TiXmlElement* parent, const char* child, int missing);
bool Has(const TiXmlElement* parent, const char* child);

}  // namespace xmlreply
