#pragma once
// The response of one transaction, owned by the transaction; available from
// OnTransactionHeaderCompleted on. ReadBodyN hands out the body bytes that
// have arrived and were not read yet (each part once).

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpTypes.h"

namespace Qel { namespace Net { namespace Http {

class HttpResponse : public Base::Object {
public:
    HttpResponse();
    ~HttpResponse() override;
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    NetHttpStatusCode GetHttpStatusCode() const { return status_; }
    Base::String GetStatusText() const;
    HttpHeader* GetHeader() { return &header_; }
    const HttpHeader* GetHeader() const { return &header_; }
    // A new buffer (position 0, limit = its size) with the unread body
    // bytes; null with E_OUT_OF_RANGE when none are waiting.
    Base::ByteBuffer* ReadBodyN();
    int GetAvailableBodyLength() const { return static_cast<int>(body_.size()); }

    // Host side.
    void Reset(int status, std::string statusText);
    void AppendBody(const char* data, std::size_t size) { body_.append(data, size); }

private:
    NetHttpStatusCode status_ = NET_HTTP_STATUS_UNDEFINED;
    std::string statusText_;
    HttpHeader header_;
    std::string body_;
};

}}}  // namespace Qel::Net::Http
