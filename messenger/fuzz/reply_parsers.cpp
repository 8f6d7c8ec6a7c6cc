// Feeds arbitrary bytes as XML and as JSON replies into every kind of bean
// that reads them, including the address-lookup reply: nothing may crash
// or leak, whatever the shape of the parsed map.
#include <cstdint>
#include <memory>

#include "ContactBeans.h"
#include "ContentBeans.h"
#include "SJsonParser.h"
#include "SXmlParser.h"
#include "SessionBeans.h"

namespace {
template <typename... Beans>
void Offer(Qel::Base::ByteBuffer& reply) {
    (
        [&] {
            Beans xml, json;
            SXmlParser().deserialize(&xml, &reply);
            SJsonParser().deserialize(&json, &reply);
        }(),
        ...);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Base::ByteBuffer reply;
    reply.Construct(static_cast<int>(size));
    if (size > 0) reply.SetArray(data, 0, static_cast<int>(size));
    reply.Flip();
    Offer<ServerAddressBean, GetBuddyListBean, GetAllBuddyBean, GetBlockBuddyListBean, AddBuddyBean,
          GetUnReadMessageBean, GetInteractionHideListBean, GetVersionBean, GetVersionInfoBean, RegistrationBean,
          GetUserPrivacyBean, TranslateBean, HttpCodeBean>(reply);
    return 0;
}
