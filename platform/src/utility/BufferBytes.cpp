/*
 * Carries a finished result and its bytes into a new buffer or array for the caller to own. A
 * failed r passes straight through to the last result and yields null, so callers need no check
 * between producing the bytes and converting them.
 */
#include "utility/BufferBytes.h"

#include <cstring>
#include <memory>
#include <new>

namespace Qel { namespace Base { namespace Utility {

const byte* RemainingBytes(const ByteBuffer& buffer) {
    return buffer.GetRemaining() > 0 ? buffer.GetPointer() + buffer.GetPosition() : nullptr;
}

ByteBuffer* BytesToBufferN(result r, std::string_view bytes) {
    auto buffer = std::make_unique<ByteBuffer>();
    if (!IsFailed(r)) r = buffer->Construct(static_cast<int>(bytes.size()));
    if (!IsFailed(r) && !bytes.empty()) {
        r = buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    }
    SetLastResult(r);
    if (IsFailed(r)) return nullptr;
    buffer->Flip();
    return buffer.release();
}

byte* BytesToArrayN(result r, const std::string& bytes, int& length) {
    byte* array = nullptr;
    if (!IsFailed(r)) {
        // Empty data still gets one byte, so null means failure alone; length then tells the
        // caller there is nothing to read.
        array = new (std::nothrow) byte[bytes.size() > 0 ? bytes.size() : 1];
        if (array == nullptr) r = E_OUT_OF_MEMORY;
    }
    SetLastResult(r);
    if (array == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(array, bytes.data(), bytes.size());
    length = static_cast<int>(bytes.size());
    return array;
}

}}}  // namespace Qel::Base::Utility
