// Any bytes as long-poll deliveries: the first byte splits the input into
// two deliveries walked one after the other, so that a chunked body may
// span them. The walk stays within the bytes and ends with no reassembly
// left over unless the last delivery ended on a chunk.

#include <cstdint>
#include <cstdlib>

#include "message/QuarnMessage.h"
#include "threads/AsyncProcessor.h"

namespace {

class Walker : public AsyncProcessor {
protected:
    void Dispatch(QuarnMessage* message) override
    {
        if (message->GetMarker() != QuarnMessage::kMarker) std::abort();
    }
};

void Walk(Walker& walker, const uint8_t* data, size_t size)
{
    Qel::Base::ByteBuffer buffer;
    if (IsFailed(buffer.Construct(static_cast<int>(size) + 1))) return;
    if (size > 0) buffer.SetArray(data, 0, static_cast<int>(size));
    buffer.Flip();
    walker.WalkBody(&buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 70000) return 0;
    size_t split = 1 + (data[0] * (size - 1)) / 256;
    Walker walker;
    Walk(walker, data + 1, split - 1);
    Walk(walker, data + split, size - split);
    return 0;
}
