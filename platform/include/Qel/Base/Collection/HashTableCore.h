#pragma once
// The hash table behind HashMap and HashMapT: chained buckets for lookup
// plus a doubly linked order of insertion, which is the (stable) order in
// which the maps enumerate. The table grows by doubling once the count
// would pass buckets x load factor. Traits supplies Hash(key) and
// Equal(a, b). The core copies keys and values (pointers for HashMap) and
// never deletes what they point to; that is the owning map's decision.
// Every change moves a stamp forward for the enumerators' Cursor.

#include <cstddef>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection { namespace detail {

template <typename K, typename V, typename Traits>
class HashTableCore {
public:
    struct Node {
        K key;
        V value;
        int hash;
        Node* chain = nullptr;  // next in the same bucket
        Node* prev = nullptr;   // insertion order
        Node* next = nullptr;
    };

    // A position in the insertion order that notices changes of the table.
    class Cursor {
    public:
        explicit Cursor(const HashTableCore& table) : table_(table), seen_(table.stamp_) {}
        result MoveNext() {
            if (seen_ != table_.stamp_) {
                return E_INVALID_OPERATION;
            }
            if (atEnd_) {
                return E_OUT_OF_RANGE;
            }
            node_ = started_ ? node_->next : table_.head_;
            started_ = true;
            atEnd_ = (node_ == nullptr);
            return atEnd_ ? E_OUT_OF_RANGE : E_SUCCESS;
        }
        // The entry under the cursor, or null (before the start, past the
        // end, or after a change of the table).
        const Node* Current() const { return seen_ == table_.stamp_ ? node_ : nullptr; }
        void Reset() {
            seen_ = table_.stamp_;
            node_ = nullptr;
            started_ = atEnd_ = false;
        }

    private:
        const HashTableCore& table_;
        unsigned seen_;
        const Node* node_ = nullptr;
        bool started_ = false;
        bool atEnd_ = false;
    };

    HashTableCore() : buckets_(16, nullptr) {}
    ~HashTableCore() { Clear([](K&, V&) {}); }
    HashTableCore(const HashTableCore&) = delete;
    HashTableCore& operator=(const HashTableCore&) = delete;

    Traits& GetTraits() { return traits_; }

    result Configure(int capacity, float loadFactor) {
        if (capacity < 0 || !(loadFactor > 0.0f)) {
            return E_INVALID_ARG;
        }
        loadFactor_ = loadFactor;
        Rehash(capacity > 0 ? static_cast<std::size_t>(capacity) : 1);
        return E_SUCCESS;
    }

    int GetCount() const { return count_; }
    const Node* First() const { return head_; }

    Node* Find(const K& key) const {
        int hash = traits_.Hash(key);
        for (Node* node = buckets_[Slot(hash, buckets_.size())]; node; node = node->chain) {
            if (node->hash == hash && traits_.Equal(node->key, key)) {
                return node;
            }
        }
        return nullptr;
    }

    result Insert(const K& key, const V& value) {
        if (Find(key)) {
            return E_OBJ_ALREADY_EXIST;
        }
        if (static_cast<double>(count_ + 1) > static_cast<double>(buckets_.size()) * loadFactor_) {
            Rehash(buckets_.size() * 2);
        }
        Node* node = new Node{key, value, traits_.Hash(key)};
        std::size_t slot = Slot(node->hash, buckets_.size());
        node->chain = buckets_[slot];
        buckets_[slot] = node;
        node->prev = tail_;
        (tail_ ? tail_->next : head_) = node;
        tail_ = node;
        ++count_;
        ++stamp_;
        return E_SUCCESS;
    }

    // Replaces the value in place; the entry keeps its key and position.
    void Replace(Node* node, const V& value) {
        node->value = value;
        ++stamp_;
    }

    // Takes the entry out and hands over its key and value; false when absent.
    bool Extract(const K& key, K& oldKey, V& oldValue) {
        Node* node = Find(key);
        if (!node) {
            return false;
        }
        for (Node** link = &buckets_[Slot(node->hash, buckets_.size())]; *link; link = &(*link)->chain) {
            if (*link == node) {
                *link = node->chain;
                break;
            }
        }
        (node->prev ? node->prev->next : head_) = node->next;
        (node->next ? node->next->prev : tail_) = node->prev;
        oldKey = node->key;
        oldValue = node->value;
        delete node;
        --count_;
        ++stamp_;
        return true;
    }

    // Empties the table first, then calls onEntry(key, value) for every
    // former entry in order, so that deleting there cannot reach the table.
    template <typename F>
    void Clear(F onEntry) {
        Node* node = head_;
        head_ = tail_ = nullptr;
        for (Node*& bucket : buckets_) {
            bucket = nullptr;
        }
        count_ = 0;
        ++stamp_;
        while (node) {
            Node* next = node->next;
            onEntry(node->key, node->value);
            delete node;
            node = next;
        }
    }

private:
    static std::size_t Slot(int hash, std::size_t bucketCount) {
        // Spread the bits: many hash codes (small integers, addresses) differ
        // only in a few of them.
        auto h = static_cast<unsigned>(hash);
        h ^= h >> 16;
        h *= 0x45d9f3bu;
        h ^= h >> 16;
        return h % bucketCount;
    }

    void Rehash(std::size_t bucketCount) {
        std::vector<Node*> buckets(bucketCount, nullptr);
        for (Node* node = head_; node; node = node->next) {
            std::size_t slot = Slot(node->hash, bucketCount);
            node->chain = buckets[slot];
            buckets[slot] = node;
        }
        buckets_.swap(buckets);
    }

    Traits traits_;
    std::vector<Node*> buckets_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    float loadFactor_ = 0.75f;
    unsigned stamp_ = 0;
};

}}}}  // namespace Qel::Base::Collection::detail
