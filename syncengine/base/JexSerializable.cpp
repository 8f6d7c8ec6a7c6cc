// Copying stored payload bytes to a stream.

#include "JexSerializable.h"

#include <new>

#include "JexInputStream.h"
#include "JexOutputStream.h"

// Only a failure leaves the loop as a result: end of stream and a read of zero bytes both mean the
// copy is complete and become JEX_S_OK. The source stays open for its owner.
JexResult JexInputStreamSerializer::serialize(JexOutputStream* out) const {
  constexpr uint32_t kStep = 1024;
  uint8_t* buffer = new (std::nothrow) uint8_t[kStep];
  if (!buffer) return JEX_E_OUT_OF_MEMORY;
  JexResult r = JEX_S_OK;
  for (;;) {
    uint32_t got = 0;
    r = m_source->read(buffer, kStep, &got);
    if (JexFailed(r) || r == JEX_S_END_OF_STREAM || got == 0) break;
    r = out->write(buffer, got);
    if (JexFailed(r)) break;
  }
  delete[] buffer;
  return JexFailed(r) ? r : JEX_S_OK;
}
