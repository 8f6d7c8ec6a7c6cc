// Any bytes are walked as gateway messages without fault: each message read
// stays within the bytes, and a message read whole serialises back to a
// message of the same type and body.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "message/QuarnMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 70000) return 0;
    Qel::Base::ByteBuffer bytes;
    if (IsFailed(bytes.Construct(static_cast<int>(size)))) return 0;
    bytes.SetArray(data, 0, static_cast<int>(size));
    bytes.Flip();
    // The first byte's low bits pick the reassembled body: none, empty or
    // the input itself.
    Qel::Base::ByteBuffer reassembly;
    reassembly.Construct(static_cast<int>(size));
    reassembly.SetArray(data, 0, static_cast<int>(size));
    reassembly.SetLimit((data[0] & 1) ? static_cast<int>(size) : 0);
    int start = 0;
    while (start < static_cast<int>(size)) {
        QuarnMessage message;
        message.Construct();
        if (IsFailed(message.InternalizeExtSvcHeader(&bytes, start, &reassembly))) break;
        if (message.GetTotalLength() < 25 || start + message.GetTotalLength() > static_cast<int>(size)) std::abort();
        if (message.GetFlags() == 0 && message.GetType() != QuarnMessage::kTypeAvatarData) {
            QuarnMessage copy;
            copy.Construct();
            copy.CreateExtSvcHeader(message.GetChannel(), message.GetType(), true);
            Qel::Base::String body = message.GetBody();
            if (body.GetLength() > 0) copy.SetCommands(body);
            int length = 0;
            std::unique_ptr<Qel::Base::ByteBuffer> out(copy.ToBytesN(length));
            if (out) {
                QuarnMessage back;
                back.Construct();
                if (IsFailed(back.InternalizeExtSvcHeader(out.get(), 0, nullptr))) std::abort();
                if (back.GetType() != message.GetType() || !(back.GetBody() == message.GetBody())) std::abort();
            }
        }
        start += message.GetTotalLength();
    }
    return 0;
}
