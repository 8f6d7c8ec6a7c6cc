#pragma once
// Progress of a transaction's upload and download, on the session's thread.
// Totals are 0 when unknown.

namespace Qel { namespace Net { namespace Http {

class HttpSession;
class HttpTransaction;

class IHttpProgressEventListener {
public:
    virtual ~IHttpProgressEventListener() = default;
    virtual void OnHttpUploadInProgress(HttpSession& httpSession, HttpTransaction& httpTransaction, long long currentLength, long long totalLength) = 0;
    virtual void OnHttpDownloadInProgress(HttpSession& httpSession, HttpTransaction& httpTransaction, long long currentLength, long long totalLength) = 0;
};

}}}  // namespace Qel::Net::Http
