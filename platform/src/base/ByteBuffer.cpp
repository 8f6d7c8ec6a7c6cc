#include "Qel/Base/ByteBuffer.h"

#include <cstring>
#include <new>

namespace Qel { namespace Base {

ByteBuffer::ByteBuffer() = default;
ByteBuffer::~ByteBuffer() = default;

result ByteBuffer::Construct(int capacity) {
    if (bytes_ != nullptr) return E_INVALID_STATE;
    if (capacity < 0) return E_INVALID_ARG;
    bytes_.reset(new (std::nothrow) byte[capacity > 0 ? capacity : 1]());
    if (bytes_ == nullptr) return E_OUT_OF_MEMORY;
    capacity_ = capacity;
    limit_ = capacity;
    position_ = 0;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const ByteBuffer& buffer) {
    if (&buffer == this) return E_INVALID_ARG;
    result r = Construct(buffer.capacity_);
    if (IsFailed(r)) return r;
    if (buffer.capacity_ > 0) std::memcpy(bytes_.get(), buffer.bytes_.get(), static_cast<std::size_t>(buffer.capacity_));
    limit_ = buffer.limit_;
    position_ = buffer.position_;
    return E_SUCCESS;
}

void ByteBuffer::Dispose() {
    bytes_.reset();
    capacity_ = limit_ = position_ = 0;
}

result ByteBuffer::SetLimit(int limit) {
    if (limit < 0 || limit > capacity_) return E_OUT_OF_RANGE;
    limit_ = limit;
    if (position_ > limit_) position_ = limit_;
    return E_SUCCESS;
}

result ByteBuffer::SetPosition(int position) {
    if (position < 0 || position > limit_) return E_OUT_OF_RANGE;
    position_ = position;
    return E_SUCCESS;
}

void ByteBuffer::Clear() {
    position_ = 0;
    limit_ = capacity_;
}

void ByteBuffer::Flip() {
    limit_ = position_;
    position_ = 0;
}

void ByteBuffer::Rewind() { position_ = 0; }

bool ByteBuffer::Fits(int index, int size) const { return index >= 0 && size >= 0 && index <= limit_ - size; }

result ByteBuffer::CopyFrom(ByteBuffer& source) {
    if (&source == this) return E_INVALID_ARG;
    int count = source.GetRemaining();
    if (count > GetRemaining()) return E_OUT_OF_RANGE;
    if (count > 0) std::memcpy(bytes_.get() + position_, source.bytes_.get() + source.position_, static_cast<std::size_t>(count));
    position_ += count;
    source.position_ += count;
    return E_SUCCESS;
}

result ByteBuffer::GetArray(byte* array, int index, int length) {
    if (array == nullptr || index < 0 || length < 0) return E_INVALID_ARG;
    if (!Fits(position_, length)) return E_OUT_OF_RANGE;
    if (length > 0) std::memcpy(array + index, bytes_.get() + position_, static_cast<std::size_t>(length));
    position_ += length;
    return E_SUCCESS;
}

result ByteBuffer::SetArray(const byte* array, int index, int length) {
    if (array == nullptr || index < 0 || length < 0) return E_INVALID_ARG;
    if (!Fits(position_, length)) return E_OUT_OF_RANGE;
    if (length > 0) std::memcpy(bytes_.get() + position_, array + index, static_cast<std::size_t>(length));
    position_ += length;
    return E_SUCCESS;
}

result ByteBuffer::Read(int index, int size, unsigned long long& value) const {
    if (!Fits(index, size)) return E_OUT_OF_RANGE;
    value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes_[static_cast<std::size_t>(index + i)];
    return E_SUCCESS;
}

result ByteBuffer::Write(int index, int size, unsigned long long value) {
    if (!Fits(index, size)) return E_OUT_OF_RANGE;
    for (int i = 0; i < size; ++i) {
        bytes_[static_cast<std::size_t>(index + i)] = static_cast<byte>(value & 0xFF);
        value >>= 8;
    }
    return E_SUCCESS;
}

result ByteBuffer::ReadRelative(int size, unsigned long long& value) {
    result r = Read(position_, size, value);
    if (!IsFailed(r)) position_ += size;
    return r;
}

result ByteBuffer::WriteRelative(int size, unsigned long long value) {
    result r = Write(position_, size, value);
    if (!IsFailed(r)) position_ += size;
    return r;
}

// The typed accessors: each reads or writes its little-endian image and
// narrows or sign-extends to the C++ type.
#define QEL_BYTEBUFFER_ACCESSORS(Name, Type, Size, Narrow)                                                \
    result ByteBuffer::Get##Name(Type& value) {                                                           \
        unsigned long long raw = 0;                                                                       \
        result r = ReadRelative(Size, raw);                                                               \
        if (!IsFailed(r)) value = static_cast<Type>(static_cast<Narrow>(raw));                            \
        return r;                                                                                         \
    }                                                                                                     \
    result ByteBuffer::Get##Name(int index, Type& value) const {                                          \
        unsigned long long raw = 0;                                                                       \
        result r = Read(index, Size, raw);                                                                \
        if (!IsFailed(r)) value = static_cast<Type>(static_cast<Narrow>(raw));                            \
        return r;                                                                                         \
    }                                                                                                     \
    result ByteBuffer::Set##Name(Type value) { return WriteRelative(Size, static_cast<unsigned long long>(value)); } \
    result ByteBuffer::Set##Name(int index, Type value) { return Write(index, Size, static_cast<unsigned long long>(value)); }

QEL_BYTEBUFFER_ACCESSORS(Byte, byte, 1, std::uint8_t)
QEL_BYTEBUFFER_ACCESSORS(Short, short, 2, std::int16_t)
QEL_BYTEBUFFER_ACCESSORS(Int, int, 4, std::int32_t)
QEL_BYTEBUFFER_ACCESSORS(Long, long, 4, std::int32_t)
QEL_BYTEBUFFER_ACCESSORS(LongLong, long long, 8, std::int64_t)
QEL_BYTEBUFFER_ACCESSORS(Mchar, mchar, 2, std::uint16_t)

#undef QEL_BYTEBUFFER_ACCESSORS

bool ByteBuffer::Equals(const Object& other) const {
    const auto* buffer = dynamic_cast<const ByteBuffer*>(&other);
    if (buffer == nullptr) return false;
    if (buffer == this) return true;
    int count = GetRemaining();
    if (count != buffer->GetRemaining()) return false;
    return count == 0 || std::memcmp(bytes_.get() + position_, buffer->bytes_.get() + buffer->position_, static_cast<std::size_t>(count)) == 0;
}

int ByteBuffer::GetHashCode() const {
    std::uint32_t hash = 0;
    for (int i = position_; i < limit_; ++i) hash = hash * 31u + bytes_[static_cast<std::size_t>(i)];
    return static_cast<int>(hash);
}

}}  // namespace Qel::Base
