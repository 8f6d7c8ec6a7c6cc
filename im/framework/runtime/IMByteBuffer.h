#pragma once
// The framework's byte buffer: picture and body bytes between the bindings,
// the stores and the screens.

#include "Qel/Base/ByteBuffer.h"

class IMByteBuffer : public Qel::Base::ByteBuffer {
public:
    IMByteBuffer() = default;
    ~IMByteBuffer() override = default;
};
