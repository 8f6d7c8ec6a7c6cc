#pragma once
// Hands a reply that is neither XML nor JSON to the bean as raw bytes with
// its "Content-Length" and "Content-Type" header values.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "ResultBean.h"

class SHttpParser {
public:
    void deserialize(ResultBean* bean, Qel::Base::ByteBuffer* reply, Qel::Net::Http::HttpHeader* header);
};
