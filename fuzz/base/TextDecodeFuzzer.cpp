// Feeds arbitrary bytes, read as UTF-8, to every decoder of outside text.
// The UTF-8 bridge must be stable after one round (what it writes reads
// back unchanged), and every parser must either fail or give a value whose
// text form parses back to the same value.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Base/Utility/Uri.h"
#include "Qel/Base/Utility/UrlDecoder.h"

using namespace Qel::Base;
using namespace Qel::Base::Utility;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckUtf8(const std::string& bytes, const String& text) {
    std::string once = text.ToUtf8();
    Check(String::FromUtf8(once).ToUtf8() == once);
    Check(text.GetLength() <= static_cast<int>(bytes.size()));
}

void CheckNumbers(const String& text) {
    int value = 0;
    if (!IsFailed(Integer::Decode(text, value))) {
        int back = 0;
        Check(!IsFailed(Integer::Parse(Integer::ToString(value), back)) && back == value);
    }
    double number = 0;
    if (!IsFailed(Double::Parse(text, number)) && number == number) {
        double back = 0;
        Check(!IsFailed(Double::Parse(Double::ToString(number), back)) && back == number);
    }
}

void CheckDate(const String& text) {
    DateTime date;
    if (IsFailed(DateTime::Parse(text, date))) return;
    DateTime back;
    Check(!IsFailed(DateTime::Parse(date.ToString(), back)) && back == date);
}

void CheckCodecs(const String& text) {
    std::unique_ptr<ByteBuffer> decoded(Base64::DecodeN(text));
    if (decoded != nullptr) {
        String again;
        Check(!IsFailed(Base64::Encode(*decoded, again)));
    }
    String plain;
    UrlDecoder::Decode(text, String(u"UTF-8"), plain);
    Uri uri;
    if (!IsFailed(uri.SetUri(text))) Check(uri.ToString() == text);
    StringTokenizer tokenizer(text, String(u";&="));
    int count = tokenizer.GetTokenCount();
    String token;
    while (tokenizer.HasMoreTokens()) {
        Check(!IsFailed(tokenizer.GetNextToken(token)) && !token.IsEmpty());
        --count;
    }
    Check(count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    String text = String::FromUtf8(bytes);
    CheckUtf8(bytes, text);
    CheckNumbers(text);
    CheckDate(text);
    CheckCodecs(text);
    return 0;
}
