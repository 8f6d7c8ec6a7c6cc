// Feeds arbitrary text to the parsers of what servers put in headers: the
// "Date" of the token reply, a redirect's "Location", the store's error
// redirect code and a partial answer's "Content-Range".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/DateTime.h"
#include "download/FileDownloadRequest.h"
#include "oauth/OauthTokenRequests.h"
#include "request/BaseRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel::Base::DateTime date;
    ParseServerDate(text, date);
    std::string location;
    if (BaseRequest::ParseLocation(text, location) && location.find('\n') != std::string::npos) std::abort();
    Qel::Base::String code = FileDownloadRequest::GetErrorCodeFromURL(Qel::Base::String::FromUtf8(text));
    if (code.Contains(Qel::Base::String(u"&"))) std::abort();
    if (FileDownloadRequest::ParseContentRangeStart(text) < -1) std::abort();
    return 0;
}
