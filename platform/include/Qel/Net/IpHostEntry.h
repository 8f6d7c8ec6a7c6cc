#pragma once
// The answer of a name lookup: the addresses found (IpAddress objects, in
// the resolver's order) and the aliases (String objects). The entry owns
// both lists; the listener that receives it owns the entry.

#include <cstdint>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Object.h"

namespace Qel { namespace Net {

class IpHostEntry : public Base::Object {
public:
    IpHostEntry();
    ~IpHostEntry() override;
    IpHostEntry(const IpHostEntry&) = delete;
    IpHostEntry& operator=(const IpHostEntry&) = delete;

    const Base::Collection::IList* GetAddressList() const { return &addresses_; }
    const Base::Collection::IList* GetAliasList() const { return &aliases_; }

    // Host side: an entry of IPv4 addresses (host order) and an alias.
    static IpHostEntry* CreateN(const std::vector<std::uint32_t>& addresses, const std::string& alias);

private:
    Base::Collection::ArrayList addresses_;
    Base::Collection::ArrayList aliases_;
};

}}  // namespace Qel::Net
