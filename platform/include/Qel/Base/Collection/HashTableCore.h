#pragma once
// The hash table behind HashMap and HashMapT: chained buckets for lookup
// plus a doubly linked order of insertion, which is the (stable) order in
// which the maps enumerate. The table grows by doubling once the count
// would pass buckets x load factor. Traits supplies Hash(key) and
// Equal(a, b). The core copies keys and values (pointers for HashMap) and
// never deletes what they point to; that is the owning map's decision.
// Every change moves a stamp forward for the enumerators' Cursor.
//
// A small table allocates nothing: its first nodes (as many as fit in
// kInlineBytes, at most 8) and up to 8 buckets live inside the table itself.
// Past them nodes come from blocks the table keeps (8 nodes first, then
// doubling) and more buckets from the heap. A removed node's room goes back
// to a free list and serves the next insert, so filling a map costs a few
// allocations rather than one per entry. The table is neither copied nor
// moved (its buckets may point into itself).

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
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

    HashTableCore() = default;
    ~HashTableCore() { Clear([](K&, V&) {}); }
    HashTableCore(const HashTableCore&) = delete;
    HashTableCore& operator=(const HashTableCore&) = delete;

    Traits& GetTraits() { return traits_; }

    result Configure(int capacity, float loadFactor) {
        if (capacity < 0 || !(loadFactor > 0.0f)) {
            return E_INVALID_ARG;
        }
        loadFactor_ = loadFactor;
        bucketTarget_ = capacity > 0 ? static_cast<std::size_t>(capacity) : 1;
        if (bucketCount_ != 0) {
            Rehash(bucketTarget_);
        }
        return E_SUCCESS;
    }

    int GetCount() const { return count_; }
    const Node* First() const { return head_; }

    Node* Find(const K& key) const { return Find(key, traits_.Hash(key)); }

    result Insert(const K& key, const V& value) {
        int hash = traits_.Hash(key);
        if (Find(key, hash)) {
            return E_OBJ_ALREADY_EXIST;
        }
        if (bucketCount_ == 0) {
            Rehash(bucketTarget_);
        }
        if (static_cast<double>(count_ + 1) > static_cast<double>(bucketCount_) * loadFactor_) {
            Rehash(bucketCount_ * 2);
        }
        Node* node = new (TakeRoom()) Node{key, value, hash};
        std::size_t slot = Slot(node->hash, bucketCount_);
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
        for (Node** link = &buckets_[Slot(node->hash, bucketCount_)]; *link; link = &(*link)->chain) {
            if (*link == node) {
                *link = node->chain;
                break;
            }
        }
        (node->prev ? node->prev->next : head_) = node->next;
        (node->next ? node->next->prev : tail_) = node->prev;
        oldKey = node->key;
        oldValue = node->value;
        FreeNode(node);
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
        std::fill(buckets_, buckets_ + bucketCount_, nullptr);
        count_ = 0;
        ++stamp_;
        while (node) {
            Node* next = node->next;
            onEntry(node->key, node->value);
            FreeNode(node);
            node = next;
        }
        if (count_ == 0) {
            // Every node is gone: give the blocks back.
            freeRooms_ = nullptr;
            inlineUsed_ = 0;
            blocks_.clear();
            blockSize_ = 0;
        }
    }

private:
    // Room for one node that no entry uses.
    union NodeRoom {
        NodeRoom* nextFree;
        alignas(Node) unsigned char bytes[sizeof(Node)];
    };

    void* TakeRoom() {
        if (freeRooms_ == nullptr && inlineUsed_ < kInlineNodes) {
            return inline_[inlineUsed_++].bytes;
        }
        if (freeRooms_ == nullptr) {
            std::size_t size = blocks_.empty() ? 8 : blockSize_ * 2;
            blocks_.push_back(std::make_unique<NodeRoom[]>(size));
            blockSize_ = size;
            NodeRoom* block = blocks_.back().get();
            for (std::size_t i = size; i-- > 0;) {
                block[i].nextFree = freeRooms_;
                freeRooms_ = &block[i];
            }
        }
        NodeRoom* room = freeRooms_;
        freeRooms_ = room->nextFree;
        return room->bytes;
    }

    void FreeNode(Node* node) {
        node->~Node();
        auto* room = reinterpret_cast<NodeRoom*>(node);
        room->nextFree = freeRooms_;
        freeRooms_ = room;
    }

    Node* Find(const K& key, int hash) const {
        if (bucketCount_ == 0) {
            return nullptr;
        }
        for (Node* node = buckets_[Slot(hash, bucketCount_)]; node; node = node->chain) {
            if (node->hash == hash && traits_.Equal(node->key, key)) {
                return node;
            }
        }
        return nullptr;
    }

    static std::size_t Slot(int hash, std::size_t bucketCount) {
        // Spread the bits: many hash codes (small integers, addresses) differ
        // only in a few of them.
        auto h = static_cast<unsigned>(hash);
        h ^= h >> 16;
        h *= 0x45d9f3bu;
        h ^= h >> 16;
        return h % bucketCount;
    }

    // Rebuilds the chains over bucketCount buckets from the insertion order
    // (the old chains are not read), inside the table when they fit.
    void Rehash(std::size_t bucketCount) {
        if (bucketCount <= kInlineBuckets) {
            std::vector<Node*>().swap(heapBuckets_);
            buckets_ = inlineBuckets_.data();
        } else {
            std::vector<Node*>(bucketCount).swap(heapBuckets_);
            buckets_ = heapBuckets_.data();
        }
        bucketCount_ = bucketCount;
        std::fill(buckets_, buckets_ + bucketCount_, nullptr);
        for (Node* node = head_; node; node = node->next) {
            std::size_t slot = Slot(node->hash, bucketCount_);
            node->chain = buckets_[slot];
            buckets_[slot] = node;
        }
    }

    static constexpr std::size_t kInlineBytes = 384;
    static constexpr std::size_t kInlineNodes = std::min<std::size_t>(8, kInlineBytes / sizeof(NodeRoom));
    static constexpr std::size_t kInlineBuckets = 8;

    Traits traits_;
    std::array<NodeRoom, kInlineNodes> inline_;   // the first rooms, handed out in order
    std::size_t inlineUsed_ = 0;
    std::array<Node*, kInlineBuckets> inlineBuckets_;
    std::vector<Node*> heapBuckets_;   // the buckets when more than fit inside
    Node** buckets_ = nullptr;         // one of the two; none until the first insert
    std::size_t bucketCount_ = 0;
    std::size_t bucketTarget_ = 16;
    std::vector<std::unique_ptr<NodeRoom[]>> blocks_;
    std::size_t blockSize_ = 0;
    NodeRoom* freeRooms_ = nullptr;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    float loadFactor_ = 0.75f;
    unsigned stamp_ = 0;
};

}}}}  // namespace Qel::Base::Collection::detail
