#pragma once
// Class-level allocation through the engine's allocator. A class that names
// JEX_POOLED_ALLOCATION in its public section (and every class derived from
// it) is created and destroyed through jex_allocate and jex_free, so that
// the engine's objects show in the allocator's usage and leak reports; the
// process-wide operator new and delete stay the host's, shared with the
// platform and the launcher. The plain forms throw std::bad_alloc as the
// global ones do; the nothrow forms give null. With the address sanitizer
// the allocator hands the blocks straight to the heap (JexMemory.h). The
// owner of a block is found by jex_free alone, whatever the class.

#include <cstddef>
#include <cstdint>
#include <new>

#include "JexMemory.h"

namespace JexPooledAllocation {

inline void* allocateNoThrow(std::size_t size) noexcept {
  return size > 0x7FFFFFFFu ? nullptr : jex_allocate(static_cast<uint32_t>(size));
}

inline void* allocate(std::size_t size) {
  void* block = allocateNoThrow(size);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace JexPooledAllocation

#define JEX_POOLED_ALLOCATION                                                                            \
  static void* operator new(std::size_t size) { return JexPooledAllocation::allocate(size); }             \
  static void* operator new[](std::size_t size) { return JexPooledAllocation::allocate(size); }           \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                           \
    return JexPooledAllocation::allocateNoThrow(size);                                                    \
  }                                                                                                       \
  static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {                         \
    return JexPooledAllocation::allocateNoThrow(size);                                                    \
  }                                                                                                       \
  static void* operator new(std::size_t, void* place) noexcept { return place; }                          \
  static void operator delete(void* block) noexcept { jex_free(block); }                                  \
  static void operator delete[](void* block) noexcept { jex_free(block); }                                \
  static void operator delete(void* block, const std::nothrow_t&) noexcept { jex_free(block); }           \
  static void operator delete[](void* block, const std::nothrow_t&) noexcept { jex_free(block); }         \
  static void operator delete(void*, void*) noexcept {}
