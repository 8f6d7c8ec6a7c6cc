#pragma once
// A fixed-capacity buffer of bytes with a position and a limit, the
// platform's carrier of binary data (request and reply bodies, keys, file
// contents). Relative Get/Set operations work at the position and advance
// it; absolute ones take an index and leave the position alone. Reads stop
// at the limit, writes too (E_OUT_OF_RANGE, nothing changes).
// Multi-byte values are little-endian. Long is the handset's 32-bit long
// (4 bytes), LongLong 8 bytes, Short and Mchar 2 bytes.
// Equals and GetHashCode compare the remaining bytes (position to limit).
// Not thread-safe; one owner at a time.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base {

class ByteBuffer : public Object {
public:
    ByteBuffer();
    ~ByteBuffer() override;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Capacity bytes, all zero; position 0, limit = capacity.
    result Construct(int capacity);
    // An independent copy with the same bytes, capacity, limit and position.
    result Construct(const ByteBuffer& buffer);
    // Releases the bytes; the buffer becomes unconstructed.
    void Dispose();

    int GetCapacity() const { return capacity_; }
    int GetLimit() const { return limit_; }
    int GetPosition() const { return position_; }
    int GetRemaining() const { return limit_ - position_; }
    bool HasRemaining() const { return position_ < limit_; }
    result SetLimit(int limit);        // position moves back to a lower limit
    result SetPosition(int position);  // 0..limit
    void Clear();    // position 0, limit = capacity
    void Flip();     // limit = position, position 0
    void Rewind();   // position 0
    // Size of one element in bytes.
    int GetTypeSize() const { return 1; }
    // The first byte of the storage (null when unconstructed).
    const byte* GetPointer() const { return bytes_.get(); }

    // Copies the source's remaining bytes to this buffer's position; both
    // positions advance. Fails without change when they do not fit.
    result CopyFrom(ByteBuffer& source);
    // Reads length bytes at the position into array[index..].
    result GetArray(byte* array, int index, int length);
    // Writes length bytes from array[index..] at the position.
    result SetArray(const byte* array, int index, int length);

    result GetByte(byte& value);
    result GetByte(int index, byte& value) const;
    result SetByte(byte value);
    result SetByte(int index, byte value);
    result GetShort(short& value);
    result GetShort(int index, short& value) const;
    result SetShort(short value);
    result SetShort(int index, short value);
    result GetInt(int& value);
    result GetInt(int index, int& value) const;
    result SetInt(int value);
    result SetInt(int index, int value);
    result GetLong(long& value);
    result GetLong(int index, long& value) const;
    result SetLong(long value);   // the low 32 bits
    result SetLong(int index, long value);
    result GetLongLong(long long& value);
    result GetLongLong(int index, long long& value) const;
    result SetLongLong(long long value);
    result SetLongLong(int index, long long value);
    result GetMchar(mchar& value);
    result GetMchar(int index, mchar& value) const;
    result SetMchar(mchar value);
    result SetMchar(int index, mchar value);

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    bool Fits(int index, int size) const;
    result Read(int index, int size, unsigned long long& value) const;
    result Write(int index, int size, unsigned long long value);
    result ReadRelative(int size, unsigned long long& value);
    result WriteRelative(int size, unsigned long long value);

    std::unique_ptr<byte[]> bytes_;
    int capacity_ = 0;
    int limit_ = 0;
    int position_ = 0;
};

}}  // namespace Qel::Base
