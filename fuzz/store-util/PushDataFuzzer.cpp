// Feeds arbitrary text to the push-data parser, as a push message or a
// push-started launch would carry it, and frees what it returns.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "util/CMirelUtil.h"

#include "Qel/Base/Collection/HashMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    MIString push(text.c_str());
    std::unique_ptr<Qel::Base::Collection::HashMap> map(CMirelUtil::GetParsedPushAppData(push));
    if (map) map->RemoveAll(true);
    return 0;
}
