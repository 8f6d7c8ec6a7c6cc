// Any text as a message body and a key: ParseValue finds a value that is a
// piece of the body after the key and holds no separator; the number and
// boolean readers never fail. The same bytes as a provisioning reply.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "commands/SignInCmd.h"
#include "message/Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 20000) return 0;
    size_t keyLength = data[0] % 8;
    if (keyLength + 1 > size) return 0;
    std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    std::string body(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
    Qel::Base::String text = Qel::Base::String::FromUtf8(body);
    Qel::Base::String k = Qel::Base::String::FromUtf8(key + "=");
    Qel::Base::String value = Util::ParseValue(text, 0, k);
    for (int i = 0; i < value.GetLength(); ++i)
        if (value[i] == 0x01 || value[i] == 0x02) std::abort();
    if (value.GetLength() > 0 && !text.Contains(value)) std::abort();
    Util::ParseIntValue(text, 0, k, 7);
    Util::ParseBoolValue(text, 0, k, false);

    Qel::Base::ByteBuffer reply;
    reply.Construct(static_cast<int>(size));
    reply.SetArray(data, 0, static_cast<int>(size));
    reply.Flip();
    SignInCmd::ProvisionReply parsed;
    SignInCmd::ParseProvisionReply(reply, parsed);
    return 0;
}
