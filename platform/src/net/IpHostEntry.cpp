/*
 * Bundles the addresses and the optional alias of a resolved host into two lists that own their
 * elements.
 */
#include "Qel/Net/IpHostEntry.h"

#include "Qel/Net/Ip4Address.h"

namespace Qel { namespace Net {

using Base::Collection::ElementOwnership;

IpHostEntry::IpHostEntry() : addresses_(ElementOwnership::Owned), aliases_(ElementOwnership::Owned) {
    addresses_.Construct();
    aliases_.Construct();
}

IpHostEntry::~IpHostEntry() = default;

IpHostEntry* IpHostEntry::CreateN(const std::vector<std::uint32_t>& addresses, const std::string& alias) {
    auto* entry = new IpHostEntry();
    // The lists were created as owning, so these new objects are freed with the entry.
    for (std::uint32_t a : addresses) entry->addresses_.Add(new Ip4Address(static_cast<unsigned long>(a)));
    // An empty alias adds nothing, leaving the alias list empty.
    if (!alias.empty()) entry->aliases_.Add(new Base::String(alias.c_str()));
    return entry;
}

}}  // namespace Qel::Net
