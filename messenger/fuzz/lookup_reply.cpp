// Applies arbitrary bytes, parsed as an address-lookup reply, to the server
// slots: every reply shape must leave the slots as texts, never crash, and
// a second application must not grow a slot beyond one scheme and port.
#include <cstdint>
#include <cstdlib>

#include "InitConst.h"
#include "SMSConst.h"
#include "SXmlParser.h"
#include "SessionBeans.h"
#include "ZKRParsing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Base::ByteBuffer reply;
    reply.Construct(static_cast<int>(size));
    if (size > 0) reply.SetArray(data, 0, static_cast<int>(size));
    reply.Flip();
    for (int mode = 0; mode < 2; ++mode) {
        SMSConst::CU_URL = Qel::Base::String();
        ServerAddressBean bean;
        SXmlParser().deserialize(&bean, &reply);
        ZKRParsing::CommonGetAddress(&bean, mode);
        int before = SMSConst::CU_URL.GetLength();
        ServerAddressBean empty;
        ZKRParsing::CommonGetAddress(&empty, mode);
        if (SMSConst::CU_URL.GetLength() != before) abort();
    }
    return 0;
}
