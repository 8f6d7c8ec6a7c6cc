// Parses arbitrary bytes in both whitespace modes, with and without mixed
// content, and writes back whatever tree came out.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "JexMemoryStreams.h"
#include "JexStringEncoding.h"
#include "JexXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<JexStringEncoding> encoding(JexStringEncoding::getStringEncoding(data[0] & 1 ? 1 : 4));
  JexMemoryBufferInputStream in(data + 1, static_cast<uint32_t>(size - 1));
  JexXMLParser parser(&in, encoding.get(), (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0);
  if (JexXMLElement* root = parser.getRootElement()) {
    JexDynamicBufferOutputStream out;
    root->writeDataToStream(&out, encoding.get(), 0, 2, (data[0] & 16) != 0);
  }
  return 0;
}
