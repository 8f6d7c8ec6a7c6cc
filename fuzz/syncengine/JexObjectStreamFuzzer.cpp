// Reads one value from arbitrary bytes, both from a stream that knows its
// length (read with a cursor over memory) and from one that does not (read
// through the stream's calls): both must accept or refuse it alike and give
// the same value. A value that was read is written again; when that form
// reads back (strings holding non-characters do not), it must write the very
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "JexMemory.h"
#include "JexMemoryStreams.h"
#include "JexObject.h"
#include "JexString.h"

namespace {
// Hides the remaining length, so the reader cannot bound counts up front.
class UnsizedStream : public JexInputStream {
 public:
  UnsizedStream(const uint8_t* data, size_t size) : m_inner(data, static_cast<uint32_t>(size)) {}
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    return m_inner.read(buffer, count > 7 ? 7 : count, got);
  }
  JexResult skip(uint32_t count, uint32_t* skipped) override { return m_inner.skip(count, skipped); }
  uint32_t getAvailableBytes() override { return 0; }
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  JexMemoryBufferInputStream m_inner;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One block held for the whole run, as the engine's root logger holds its
  // own: otherwise the allocator would be released (with its usage report)
  // after every input.
  static void* keepAllocator = jex_allocate(8);
  (void)keepAllocator;
  JexMemoryBufferInputStream sized(data, static_cast<uint32_t>(size));
  JexResult result = JEX_S_OK;
  JexObject value = JexObject::createFromStream(&sized, &result);
  if (!JexFailed(result)) {
    JexDynamicBufferOutputStream out;
    if (!JexFailed(value.serializeAll(&out))) {
      JexMemoryBufferInputStream again(out.getBuffer(), out.getCount());
      JexResult second = JEX_S_OK;
      JexObject back = JexObject::createFromStream(&again, &second);
      if (!JexFailed(second)) {
        JexDynamicBufferOutputStream rewritten;
        back.serializeAll(&rewritten);
        if (rewritten.getCount() != out.getCount() ||
            memcmp(rewritten.getBuffer(), out.getBuffer(), out.getCount()) != 0)
          abort();
      }
    }
    value.toString();
  }
  UnsizedStream unsized(data, size);
  JexResult otherResult = JEX_S_OK;
  JexObject other = JexObject::createFromStream(&unsized, &otherResult);
  if (JexFailed(otherResult) != JexFailed(result)) abort();
  if (!JexFailed(result)) {
    JexDynamicBufferOutputStream mine, theirs;
    value.serializeAll(&mine);
    other.serializeAll(&theirs);
    if (mine.getCount() != theirs.getCount() || memcmp(mine.getBuffer(), theirs.getBuffer(), mine.getCount()) != 0)
      abort();
  }
  return 0;
}
