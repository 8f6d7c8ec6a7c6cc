// Inflates arbitrary bytes with a small output bound: whatever inflates
// must stay within the bound, and its bytes must survive deflate and
// inflate again unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/Deflator.h"
#include "Qel/Base/Utility/Inflator.h"

using namespace Qel::Base;
using namespace Qel::Base::Utility;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kBound = 1 << 20;
    ByteBuffer input;
    if (IsFailed(input.Construct(static_cast<int>(size)))) return 0;
    if (size > 0) input.SetArray(data, 0, static_cast<int>(size));
    input.Flip();
    std::unique_ptr<ByteBuffer> inflated(Inflator::InflateN(input, kBound));
    if (inflated == nullptr) return 0;
    if (inflated->GetLimit() > kBound) std::abort();
    std::unique_ptr<ByteBuffer> packed(Deflator::DeflateN(*inflated, 2));
    if (packed == nullptr) std::abort();
    std::unique_ptr<ByteBuffer> back(Inflator::InflateN(*packed, kBound));
    if (back == nullptr || back->GetLimit() != inflated->GetLimit()) std::abort();
    if (back->GetLimit() > 0 && std::memcmp(back->GetPointer(), inflated->GetPointer(), static_cast<std::size_t>(back->GetLimit())) != 0) {
        std::abort();
    }
    return 0;
}
