#pragma once
// Memory for the timer queue's entries and index nodes (a pool for each).
// Nodes are carved from blocks of growing size (16 nodes, doubling up to
// 1024) and recycled through a free list, so that adding an entry costs no
// heap allocation of its own and the nodes of a queue lie close together.
// When the queue empties the pool gives back every block but the first: a
// queue that keeps a few entries never touches the heap again, one that
// once held thousands does not keep their memory. Owned by its queue; one
// thread. JexTimerNodeAllocator hands the pool to the queue's std::map.

#include <cstddef>
#include <new>

class JexTimerNodePool {
 public:
  JexTimerNodePool() = default;
  ~JexTimerNodePool();
  JexTimerNodePool(const JexTimerNodePool&) = delete;
  JexTimerNodePool& operator=(const JexTimerNodePool&) = delete;

  // A node of size bytes; every node of a pool has the size of its first.
  // Throws std::bad_alloc when memory runs out, as the tree expects.
  void* take(std::size_t size);
  void give(void* node);
  // Whether the pool serves nodes of this size (nodes of other sizes come
  // from the heap).
  bool serves(std::size_t size) const { return m_servedSize == 0 || size == m_servedSize; }
  // Keeps the first block only, every node in it free again; called when no
  // node is in use.
  void trim();

 private:
  struct Block {
    Block* next;
    std::size_t nodes;
  };
  struct FreeNode {
    FreeNode* next;
  };

  bool grow();
  void release(Block* block);
  static unsigned char* nodesOf(Block* block);

  // The size asked for and the distance between nodes (rounded up for
  // alignment).
  std::size_t m_servedSize = 0;
  std::size_t m_nodeSize = 0;
  // Blocks newest first; the first block made is the last of the chain.
  Block* m_blocks = nullptr;
  FreeNode* m_free = nullptr;
  // The untouched rest of the newest block.
  unsigned char* m_next = nullptr;
  unsigned char* m_end = nullptr;
};

template <typename T>
class JexTimerNodeAllocator {
 public:
  using value_type = T;

  explicit JexTimerNodeAllocator(JexTimerNodePool* pool) : m_pool(pool) {}
  template <typename U>
  JexTimerNodeAllocator(const JexTimerNodeAllocator<U>& other) : m_pool(other.pool()) {}

  T* allocate(std::size_t n) {
    if (n == 1 && alignof(T) <= alignof(std::max_align_t) && m_pool->serves(sizeof(T)))
      return static_cast<T*>(m_pool->take(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1 && alignof(T) <= alignof(std::max_align_t) && m_pool->serves(sizeof(T))) m_pool->give(p);
    else ::operator delete(p);
  }

  JexTimerNodePool* pool() const { return m_pool; }
  template <typename U>
  bool operator==(const JexTimerNodeAllocator<U>& other) const {
    return m_pool == other.pool();
  }
  template <typename U>
  bool operator!=(const JexTimerNodeAllocator<U>& other) const {
    return m_pool != other.pool();
  }

 private:
  JexTimerNodePool* m_pool;
};
