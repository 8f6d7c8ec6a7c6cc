/*
 * Collects the answer while a transfer receives it and hands the body out in pieces. Each
 * ReadBodyN returns all bytes gathered since the last one in a buffer the caller owns.
 */
#include "Qel/Net/Http/HttpResponse.h"

namespace Qel { namespace Net { namespace Http {

HttpResponse::HttpResponse() = default;
HttpResponse::~HttpResponse() = default;

Base::String HttpResponse::GetStatusText() const { return Base::String::FromUtf8(statusText_); }

Base::ByteBuffer* HttpResponse::ReadBodyN() {
    if (body_.empty()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    auto* buffer = new Base::ByteBuffer();
    result r = buffer->Construct(static_cast<int>(body_.size()));
    if (r == E_SUCCESS) r = buffer->SetArray(reinterpret_cast<const byte*>(body_.data()), 0, static_cast<int>(body_.size()));
    if (r != E_SUCCESS) {
        delete buffer;
        SetLastResult(r);
        return nullptr;
    }
    buffer->Flip();
    // Emptied only after the copy succeeded, so a failed call loses no bytes.
    body_.clear();
    SetLastResult(E_SUCCESS);
    return buffer;
}

// Runs for each new status line, so nothing of an interim answer or redirect stays in the final
// one.
void HttpResponse::Reset(int status, std::string statusText) {
    status_ = static_cast<NetHttpStatusCode>(status);
    statusText_ = std::move(statusText);
    header_.RemoveAll();
    body_.clear();
}

}}}  // namespace Qel::Net::Http
