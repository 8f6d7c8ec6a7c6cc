#pragma once
// The words bitmaps, canvases and decoded pictures keep their pixels in. A
// word made without a value is left as the memory holds it (a decoder or a
// scaler writes every word, so clearing the room first would be a wasted
// pass over it); a word made with a value, a copy and a fill work as in any
// vector.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Qel { namespace Graphics {

template <typename T>
class UnclearedAllocator : public std::allocator<T> {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };

    UnclearedAllocator() noexcept = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

template <typename T, typename U>
bool operator==(const UnclearedAllocator<T>&, const UnclearedAllocator<U>&) noexcept {
    return true;
}

using PixelWords = std::vector<std::uint32_t, UnclearedAllocator<std::uint32_t>>;

}}  // namespace Qel::Graphics
