#pragma once
// Hash of a template map's key. HashCodeProviderT serves the usual keys:
// platform objects by their GetHashCode (String, Integer by value), integers
// and enumerations by value, pointers by address.

#include <cstdint>
#include <type_traits>

#include "Qel/Base/Object.h"

namespace Qel { namespace Base { namespace Collection {

template <typename K>
class IHashCodeProviderT {
public:
    virtual ~IHashCodeProviderT() = default;
    virtual int GetHashCode(const K& key) const = 0;
};

template <typename K>
class HashCodeProviderT : public IHashCodeProviderT<K> {
public:
    int GetHashCode(const K& key) const override {
        if constexpr (std::is_base_of_v<Object, K>) {
            return key.GetHashCode();
        } else if constexpr (std::is_pointer_v<K>) {
            auto address = reinterpret_cast<std::uintptr_t>(key);
            return static_cast<int>(address ^ (address >> 32));
        } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
            auto value = static_cast<std::uint64_t>(key);
            return static_cast<int>(value ^ (value >> 32));
        } else {
            static_assert(std::is_base_of_v<Object, K>, "give HashMapT a hash code provider for this key type");
            return 0;
        }
    }
};

}}}  // namespace Qel::Base::Collection
