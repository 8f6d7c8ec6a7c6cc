// Feeds arbitrary bytes to each encoding's decoder. A decoder either
// refuses the bytes or gives text whose encoding is the same bytes again
// (the strict encodings lose nothing and invent nothing).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Text/Encoding.h"

using namespace Qel::Base;
using namespace Qel::Text;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"UTF-8", "US-ASCII", "ISO-8859-1", "UCS-2", "ISO-8859-2", "EUC-KR"};
    ByteBuffer input;
    if (input.Construct(static_cast<int>(size)) != E_SUCCESS) return 0;
    if (size > 0) input.SetArray(data, 0, static_cast<int>(size));
    input.Flip();
    for (const char* name : kNames) {
        std::unique_ptr<Encoding> encoding(Encoding::GetEncodingN(String(name)));
        Check(encoding != nullptr);
        String text;
        if (encoding->GetString(input, text) != E_SUCCESS) continue;
        std::unique_ptr<ByteBuffer> again(encoding->GetBytesN(text));
        Check(again != nullptr);
        std::string expected(reinterpret_cast<const char*>(data), size);
        std::string actual(reinterpret_cast<const char*>(again->GetPointer()), again->GetRemaining());
        // UCS-2 drops a leading byte-order mark; EUC-KR may have other spellings of a character.
        if (std::string(name) == "UCS-2" && size >= 2 && data[0] == 0xFF && data[1] == 0xFE) expected.erase(0, 2);
        if (std::string(name) != "EUC-KR") Check(actual == expected);
    }
    return 0;
}
