#pragma once
// Test helpers: byte strings into flipped buffers and back.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Qel/Base/ByteBuffer.h"

inline std::unique_ptr<Qel::Base::ByteBuffer> BufferOf(const std::string& bytes) {
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    EXPECT_EQ(buffer->Construct(static_cast<int>(bytes.size())), E_SUCCESS);
    if (!bytes.empty()) buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

// The bytes from the buffer's position to its limit.
inline std::string BytesOf(const Qel::Base::ByteBuffer& buffer) {
    if (buffer.GetRemaining() == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()) + buffer.GetPosition(),
                       static_cast<std::size_t>(buffer.GetRemaining()));
}
