// Replies of the content service: the first byte picks the reply kind and
// whether the Content-Length covers the body, a shorter one or none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/ServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const kRoots[] = {"tokenRes", "uploadRes", "contentRes"};
    const char* root = kRoots[data[0] % 3];
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string length;
    switch ((data[0] / 3) % 3) {
    case 0: length = std::to_string(body.size()); break;
    case 1: length = std::to_string(body.size() / 2); break;
    default: break;
    }
    ServiceReply reply = ServiceReply::FromParts(200, body, length, root);
    reply.TokenReplyEvents();
    reply.CountChildren("succeededUserList");
    ServiceReply::Content content = reply.ReadContent();
    ServiceReply::IsValidContent(content);
    return 0;
}
