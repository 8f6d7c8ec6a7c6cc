// Feeds arbitrary push texts to the payload parser and the push record's
// reader: the map holds String members only, and the message read from it
// carries line feeds where the payload had "|".
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "InBoxBean.h"
#include "PushHandler.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel::Base::Collection::HashMap* map = PushHandler::ParsePushMessage(Qel::Base::String::FromUtf8(text));
    std::unique_ptr<Qel::Base::Collection::IMapEnumerator> entries(map->GetMapEnumeratorN());
    while (entries && entries->MoveNext() == E_SUCCESS) {
        if (dynamic_cast<Qel::Base::String*>(entries->GetKey()) == nullptr ||
            dynamic_cast<Qel::Base::String*>(entries->GetValue()) == nullptr)
            std::abort();
    }
    entries.reset();
    std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance("push"));
    record->parse(map);   // takes the map
    if (record->__msg.ToUtf8().find('|') != std::string::npos) std::abort();
    return 0;
}
