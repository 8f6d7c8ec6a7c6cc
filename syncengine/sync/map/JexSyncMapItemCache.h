#pragma once
// The sync map's two in-memory caches of entries, each found by native id,
// sync id and record position. ItemCache pins entries that have pending
// changes; ItemLRUCache holds at most its capacity of recently used entries
// (in full rewrite mode, the whole map), dropping the least recently used.

#include <cstdint>
#include <unordered_map>

#include "JexResult.h"

class JexSyncItemIdentifier;
class JexSyncMapItem;
class JexWriter;

// Hash and equality of native ids by value (getHashCode, equals).
struct JexSyncItemIdentifierHash {
  size_t operator()(JexSyncItemIdentifier* id) const;
};
struct JexSyncItemIdentifierEqual {
  bool operator()(JexSyncItemIdentifier* a, JexSyncItemIdentifier* b) const;
};

class ItemCache {
 public:
  struct JexSyncMapItemLinkedItem {
    JexSyncMapItem* item;            // one reference
    JexSyncItemIdentifier* nativeId;  // the key; one reference when not null
    uint32_t position;
    uint32_t size;
    JexSyncMapItemLinkedItem* next = nullptr;  // towards the tail
    JexSyncMapItemLinkedItem* previous = nullptr;
    ~JexSyncMapItemLinkedItem();
  };

  virtual ~ItemCache();
  virtual bool addItem(JexSyncMapItem* item, unsigned long position, unsigned long size);
  virtual bool removeItem(JexSyncMapItem* item);
  virtual void clear();
  virtual void dumpItems(JexWriter& writer, const char16_t* prefix) const;

  // Each output optional; *item gets a reference. 0xC0010005 when not cached.
  JexResult getItem(JexSyncItemIdentifier* id, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId,
                    unsigned long* size, unsigned long* position) const;
  JexResult getItem(long syncId, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId, unsigned long* size,
                    unsigned long* position) const;
  JexResult getItemAt(unsigned long filePosition, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId,
                      unsigned long* size, unsigned long* position) const;
  JexResult getItem(const JexSyncMapItem* entry, JexSyncItemIdentifier** nativeId, unsigned long* size,
                    unsigned long* position) const;
  bool containsItem(const JexSyncMapItem* item) const;
  JexSyncMapItemLinkedItem* getLinkedItemForItem(const JexSyncMapItem* item) const;
  void repositionItem(JexSyncMapItem* item, unsigned long position, unsigned long size);
  void remapItemByNativeId(JexSyncMapItem* item);
  uint32_t getCount() const { return static_cast<uint32_t>(m_bySyncId.size()); }

 protected:
  JexSyncMapItemLinkedItem* link(JexSyncMapItem* item, unsigned long position, unsigned long size);
  // Takes the linked item out of the three tables (not out of any list).
  void unlink(JexSyncMapItemLinkedItem* linked);
  static JexResult answer(const JexSyncMapItemLinkedItem* linked, JexSyncMapItem** item,
                          JexSyncItemIdentifier** nativeId, unsigned long* size, unsigned long* position);

  std::unordered_map<JexSyncItemIdentifier*, JexSyncMapItemLinkedItem*, JexSyncItemIdentifierHash,
                     JexSyncItemIdentifierEqual>
      m_byNativeId;
  std::unordered_map<int32_t, JexSyncMapItemLinkedItem*> m_bySyncId;
  std::unordered_map<uint32_t, JexSyncMapItemLinkedItem*> m_byPosition;
};

class ItemLRUCache : public ItemCache {
 public:
  explicit ItemLRUCache(unsigned long capacity) : m_capacity(capacity < 2 ? 2 : static_cast<uint32_t>(capacity)) {}
  ~ItemLRUCache() override { clear(); }

  // Entries enter only through moveItemToHead.
  bool addItem(JexSyncMapItem*, unsigned long, unsigned long) override { return false; }
  bool removeItem(JexSyncMapItem* item) override;
  void clear() override;
  // A cached entry becomes the most recent (position and size kept); a new
  // one is added at the head, the tail going first when the cache is full.
  void moveItemToHead(JexSyncMapItem* item, unsigned long position, unsigned long size);
  uint32_t getCapacity() const { return m_capacity; }
  // A new capacity; the least recent entries past it go.
  void setCapacity(unsigned long capacity);

  // Enumeration from the most recent entry; no references for the caller.
  class iterator {
   public:
    JexSyncMapItem* getNext(unsigned long& position);

   private:
    friend class ItemLRUCache;
    explicit iterator(JexSyncMapItemLinkedItem* at) : m_at(at) {}
    JexSyncMapItemLinkedItem* m_at;
  };
  iterator iterateItems() const { return iterator(m_head); }

 private:
  void removeTail();
  void detach(JexSyncMapItemLinkedItem* linked);

  JexSyncMapItemLinkedItem* m_head = nullptr;
  JexSyncMapItemLinkedItem* m_tail = nullptr;
  uint32_t m_capacity;
};
