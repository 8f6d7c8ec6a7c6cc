#pragma once
// Map of keys of K to values of V (copies; pointer values are held, not
// owned). Keys are hashed with a hash code provider and matched with a
// comparer (Compare giving 0); by default HashCodeProviderT and operator==,
// which serve ints, enumerations, pointers, String and the boxed numbers.
// Enumerates in insertion order. Owned by its creator; one thread at a time.

#include <concepts>

#include "Qel/Base/Collection/ArrayListT.h"
#include "Qel/Base/Collection/HashTableCore.h"
#include "Qel/Base/Collection/IHashCodeProviderT.h"
#include "Qel/Base/Collection/IMapT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename K, typename V>
class HashMapT : public IMapT<K, V> {
public:
    HashMapT() = default;
    ~HashMapT() override = default;
    HashMapT(const HashMapT&) = delete;
    HashMapT& operator=(const HashMapT&) = delete;

    // Initial bucket count and load factor; E_INVALID_ARG for a negative
    // capacity or a load factor that is not positive. The map also works
    // unconstructed, with 16 and 0.75.
    result Construct(int capacity = 16, float loadFactor = 0.75f) {
        if constexpr (!kHasDefaultHash) {
            return E_INVALID_ARG;  // this key type needs a provider and comparer
        }
        return table_.Configure(capacity, loadFactor);
    }

    // With a key hash and comparer of the caller's, which must outlive the
    // map; E_INVALID_STATE once the map holds entries (they are hashed already).
    result Construct(int capacity, float loadFactor, const IHashCodeProviderT<K>& provider,
                     const IComparerT<K>& comparer) {
        if (GetCount() > 0) {
            return E_INVALID_STATE;
        }
        result r = table_.Configure(capacity, loadFactor);
        if (r == E_SUCCESS) {
            table_.GetTraits().provider = &provider;
            table_.GetTraits().comparer = &comparer;
        }
        return r;
    }

    int GetCount() const override { return table_.GetCount(); }

    result Add(const K& key, const V& value) override { return table_.Insert(key, value); }

    result GetValue(const K& key, V& value) const override {
        const Node* node = table_.Find(key);
        if (!node) {
            return E_OBJ_NOT_FOUND;
        }
        value = node->value;
        return E_SUCCESS;
    }

    result SetValue(const K& key, const V& value) override {
        Node* node = table_.Find(key);
        if (!node) {
            return E_OBJ_NOT_FOUND;
        }
        table_.Replace(node, value);
        return E_SUCCESS;
    }

    result Remove(const K& key) override {
        K oldKey{};
        V oldValue{};
        return table_.Extract(key, oldKey, oldValue) ? E_SUCCESS : E_OBJ_NOT_FOUND;
    }

    void RemoveAll() override {
        table_.Clear([](K&, V&) {});
    }

    bool ContainsKey(const K& key) const override { return table_.Find(key) != nullptr; }

    result ContainsKey(const K& key, bool& found) const override {
        found = ContainsKey(key);
        return E_SUCCESS;
    }

    bool ContainsValue(const V& value) const {
        for (const Node* node = table_.First(); node; node = node->next) {
            if (node->value == value) {
                return true;
            }
        }
        return false;
    }

    ArrayListT<K>* GetKeysN() const override { return CollectN(&Node::key); }
    ArrayListT<V>* GetValuesN() const override { return CollectN(&Node::value); }

    IMapEnumeratorT<K, V>* GetMapEnumeratorN() const override {
        SetLastResult(E_SUCCESS);
        return new Enumerator(table_);
    }

private:
    static constexpr bool kHasDefaultHash = std::is_base_of_v<Object, K> || std::is_pointer_v<K> ||
                                            std::is_integral_v<K> || std::is_enum_v<K>;

    struct Traits {
        const IHashCodeProviderT<K>* provider = nullptr;
        const IComparerT<K>* comparer = nullptr;

        int Hash(const K& key) const {
            if (provider) {
                return provider->GetHashCode(key);
            }
            if constexpr (kHasDefaultHash) {
                return HashCodeProviderT<K>().GetHashCode(key);
            }
            return 0;
        }
        bool Equal(const K& stored, const K& key) const {
            if (comparer) {
                int cmp = 1;
                return comparer->Compare(stored, key, cmp) == E_SUCCESS && cmp == 0;
            }
            if constexpr (std::equality_comparable<K>) {
                return stored == key;
            }
            return false;
        }
    };
    using Table = detail::HashTableCore<K, V, Traits>;
    using Node = typename Table::Node;

    // A new list of the keys or the values, in order.
    template <typename P>
    ArrayListT<P>* CollectN(P Node::*part) const {
        auto* parts = new ArrayListT<P>();
        parts->Construct(GetCount());
        for (const Node* node = table_.First(); node; node = node->next) {
            parts->Add(node->*part);
        }
        SetLastResult(E_SUCCESS);
        return parts;
    }

    class Enumerator : public IMapEnumeratorT<K, V> {
    public:
        explicit Enumerator(const Table& table) : cursor_(table) {}
        result MoveNext() override { return cursor_.MoveNext(); }
        result Reset() override {
            cursor_.Reset();
            return E_SUCCESS;
        }
        result GetKey(K& key) const override {
            const Node* node = cursor_.Current();
            if (!node) {
                return E_INVALID_OPERATION;
            }
            key = node->key;
            return E_SUCCESS;
        }
        result GetValue(V& value) const override {
            const Node* node = cursor_.Current();
            if (!node) {
                return E_INVALID_OPERATION;
            }
            value = node->value;
            return E_SUCCESS;
        }

    private:
        typename Table::Cursor cursor_;
    };

    Table table_;
};

}}}  // namespace Qel::Base::Collection
