#pragma once
// The two growth policies of the engine's plain strings. The memory-optimized
// allocator keeps a buffer exactly as large as the text; the speed-optimized
// one keeps spare room (at least 50 characters) and grows by doubling, giving
// memory back only when the need falls below a quarter of the capacity.
// Embedded by value in each JexNonRefStringT; one thread.

#include "JexBlockCache.h"
#include "JexMemory.h"
#include "JexTypes.h"

namespace JexStringAllocatorDetail {
// Reallocates to count characters; on failure frees the old block and
// leaves null, so a failed string is simply empty from then on.
template <typename T>
inline void resize(T** buffer, uint32_t count) {
  uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
  void* grown = bytes > 0xFFFFFFFFu ? nullptr : JexBlockCache::reallocate(*buffer, static_cast<uint32_t>(bytes));
  if (!grown && *buffer) JexBlockCache::release(*buffer);
  *buffer = static_cast<T*>(grown);
  if (*buffer && count > 0) (*buffer)[count - 1] = 0;
}
}  // namespace JexStringAllocatorDetail

template <typename T>
class JexMemOptimizedStringAllocator {
 public:
  virtual ~JexMemOptimizedStringAllocator() {}
  // Exactly needed characters, the last one set to 0.
  virtual void ensureCapacity(uint32_t needed, T** buffer) { JexStringAllocatorDetail::resize(buffer, needed); }
  virtual void release(T** buffer) {
    if (*buffer) JexBlockCache::release(*buffer);
    *buffer = nullptr;
  }
};

template <typename T>
class JexSpeedOptimizedStringAllocator {
 public:
  JexSpeedOptimizedStringAllocator() : m_capacity(0xFFFFFFFFu), m_minimumCapacity(50) {}
  JexSpeedOptimizedStringAllocator(const JexSpeedOptimizedStringAllocator&) : JexSpeedOptimizedStringAllocator() {}
  JexSpeedOptimizedStringAllocator& operator=(const JexSpeedOptimizedStringAllocator&) { return *this; }
  virtual ~JexSpeedOptimizedStringAllocator() {}

  virtual void ensureCapacity(uint32_t needed, T** buffer) {
    if (m_capacity != 0xFFFFFFFFu && *buffer && m_capacity >= needed) {
      if (needed >= m_capacity / 4 || 2ull * needed <= m_minimumCapacity) return;
      m_capacity = 2 * needed;
    } else {
      uint64_t doubled = 2ull * needed;
      m_capacity = doubled > 0x7FFFFFFFu ? needed : static_cast<uint32_t>(doubled);
      if (m_capacity < m_minimumCapacity) m_capacity = m_minimumCapacity;
    }
    JexStringAllocatorDetail::resize(buffer, m_capacity);
    if (!*buffer) m_capacity = 0xFFFFFFFFu;
  }
  virtual void release(T** buffer) {
    if (*buffer) JexBlockCache::release(*buffer);
    *buffer = nullptr;
    m_capacity = 0xFFFFFFFFu;
  }
  uint32_t getCapacity() const { return m_capacity; }

 private:
  uint32_t m_capacity;
  uint32_t m_minimumCapacity;
};
