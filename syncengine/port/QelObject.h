#pragma once
// A platform object that the port allocates itself: the platform class with
// a virtual destructor, allocated from and freed to the engine's allocator,
// so that deleting it through any platform base pointer returns the memory
// where it came from.

#include <cstddef>
#include <new>
#include <utility>

#include "JexMemory.h"

template <class T>
class QelObject : public T {
 public:
  using T::T;
  QelObject() = default;
  virtual ~QelObject() {}

  static void* operator new(std::size_t size) {
    void* block = jex_allocate(static_cast<uint32_t>(size));
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return jex_allocate(static_cast<uint32_t>(size));
  }
  static void operator delete(void* block) noexcept { jex_free(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { jex_free(block); }
};
