#pragma once
// Fetches one bought track with a GET and appends the body to the data's
// temporary file (key1) as it arrives, continuing from the data's pageNo
// with an open-ended "Range" when that is above 0. A 206 answer counts only
// when its "Content-Range" starts at the asked offset; any other partial
// answer, or a 200, starts the file again from its first byte. The store's
// error redirects become error 3 (no downloads left, errorCode 2002) or 0;
// a full storage while writing gives 4 and removes the file. The download
// completes only with every announced byte written; otherwise the file
// stays for a later resume.

#include <memory>

#include "Qel/Io/File.h"
#include "request/BaseRequest.h"

class FileDownloadRequest : public BaseRequest {
public:
    FileDownloadRequest(const RequestData& data, BaseRequestManager* manager);
    ~FileDownloadRequest() override;
    bool Request() override;

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;

    // The value of the query parameter "errorCode" (any letter case), or empty.
    static Qel::Base::String GetErrorCodeFromURL(const Qel::Base::String& url);
    // The first byte of a "Content-Range: bytes N-M/T" value, or -1.
    static long long ParseContentRangeStart(const std::string& value);

protected:
    bool RequestGet() override;
    bool RequestHeaderCompleted() override;
    bool RequestProgress(Qel::Base::ByteBuffer* part) override;
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;

private:
    bool Append(const Qel::Base::ByteBuffer* part);
    void RemoveTarget();
    void RestartWhole();
    std::unique_ptr<Qel::Io::File> file_;
    long long written_ = 0;   // bytes in the file: the resumed part and what was appended
};
