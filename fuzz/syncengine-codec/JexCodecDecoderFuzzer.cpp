// Feeds arbitrary bytes to the relay decoders: zlib alone, AES alone, HMAC
// alone, and the whole chain, under a fixed key; the first byte chooses.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "JexCodecStreams.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"

namespace {
JexSecurityUtils* context() {
  static JexSecurityUtils* utils = new JexSecurityUtils();
  return utils;
}

void drain(JexInputStream* in) {
  uint8_t buffer[97];
  for (int i = 0; i < 100000; ++i) {
    uint32_t got = 0;
    JexResult r = in->read(buffer, sizeof buffer, &got);
    if (JexFailed(r) || r == JEX_S_END_OF_STREAM) return;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
  JexBlob key(kKey, 16);
  JexMemoryBufferInputStream source(data + 1, static_cast<uint32_t>(size - 1));
  switch (data[0] % 4) {
    case 0: {
      JexZLIBDecompressionStream zlib(&source, 1u << 20);
      drain(&zlib);
      break;
    }
    case 1: {
      std::unique_ptr<JexInputStream> aes(JexAESEncryptionCodec::getDecoder(context(), key, &source));
      drain(aes.get());
      break;
    }
    case 2: {
      std::unique_ptr<JexInputStream> hmac(JexHMACCodec::getDecoder(context(), key, &source, 1 + data[0] / 4 % 2));
      drain(hmac.get());
      break;
    }
    default: {
      // The chain skips the trailer check so that the inner decoders see data.
      std::unique_ptr<JexInputStream> aes(JexAESEncryptionCodec::getDecoder(context(), key, &source));
      JexZLIBDecompressionStream zlib(aes.get(), 1u << 20);
      drain(&zlib);
      break;
    }
  }
  return 0;
}
