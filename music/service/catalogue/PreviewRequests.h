#pragma once
// The two steps of playing a preview clip: the clip's address for a track
// (written to the data's key2), then the clip itself downloaded into the
// target file (key2), with the free space of the chosen storage (flag1:
// phone memory, else the card) checked before each part is written.

#include "request/BaseRequest.h"
#include "request/XmlRequest.h"

class PreviewRequest : public XmlRequest {
public:
    PreviewRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

class PreviewDownloadRequest : public BaseRequest {
public:
    PreviewDownloadRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestHeaderCompleted() override;
    bool RequestProgress(Qel::Base::ByteBuffer* part) override;
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;

private:
    // False (error 7 or 8) when the storage has less room than needed.
    bool HasRoom(long long needed);
    bool Append(const Qel::Base::ByteBuffer* part);
};
