#pragma once
// Receives an answer that the loading listener chose to download
// (WEB_DECISION_DOWNLOAD): its bytes part by part, then completed, or
// failed (connection lost, too large, stopped). A failed download is never
// reported completed. Main thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Web/Controls/WebTypes.h"

namespace Qel { namespace Web { namespace Controls {

class IWebDownloadListener {
public:
    virtual ~IWebDownloadListener() = default;
    virtual void OnWebChunkedDataReceived(Base::ByteBuffer& chunk) = 0;
    virtual void OnWebDataDownloadCompleted() = 0;
    virtual void OnWebDownloadFailed(LoadingErrorType error) = 0;
};

}}}  // namespace Qel::Web::Controls
