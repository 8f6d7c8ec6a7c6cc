// Byte streams: the base contract, memory, buffered, limiting and chunked
// buffers, and the payload serializers.

#include <gtest/gtest.h>

#include "JexBufferedStreams.h"
#include "JexDynamicByteBuffer.h"
#include "JexMemoryStreams.h"
#include "JexSerializable.h"
#include "JexNumbers.h"
#include "JexTestSupport.h"
#include "JexTransportAddress.h"

namespace {
// Returns a copy of the bytes, so the result does not depend on the stream's buffer after later
// writes.
Bytes written(const JexDynamicBufferOutputStream& out) { return Bytes(out.getBuffer(), out.getBuffer() + out.getCount()); }

// Delivers one byte per read.
class OneByteStream : public JexMemoryBufferInputStream {
 public:
  using JexMemoryBufferInputStream::JexMemoryBufferInputStream;
  // Cuts a request down to one byte but leaves a request for zero at zero, so an empty read stays
  // empty. Code that needs several bytes has to call again until it has them.
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    return JexMemoryBufferInputStream::read(buffer, count ? 1 : 0, got);
  }
  using JexMemoryBufferInputStream::read;
};
}  // namespace

TEST(JexByteStreams, BigEndianTypedReadsAndWrites) {
  // The first four bytes make 1 * 256 + 2 = 258. The pair FF FE comes twice on purpose: signed it
  // reads as 65534 - 65536 = -2, unsigned as 65534.
  const uint8_t data[] = {0, 0, 1, 2, 0xFF, 0xFE, 0xFF, 0xFE};
  JexMemoryBufferInputStream in(data, sizeof data);
  int32_t i = 0;
  ASSERT_EQ(in.readInt(&i), JEX_S_OK);
  EXPECT_EQ(i, 258);
  int16_t s = 0;
  uint16_t u = 0;
  in.readShort(&s);
  in.readShort(&u);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(u, 65534);
  JexDynamicBufferOutputStream out;
  out.writeLong(static_cast<int64_t>(0x0102030405060708LL));
  out.writeString(u"AB");
  out.writeString("xy");
  // The long goes out highest byte first, but each UTF-16 unit goes out low byte first ('A' is
  // 0x41, 0). No length or terminator is written for either string, so the total is 8 + 4 + 2 = 14
  // bytes.
  EXPECT_EQ(written(out), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x41, 0, 0x42, 0, 'x', 'y'}));
}

TEST(JexByteStreams, ExactLengthAndEndOfStream) {
  const uint8_t three[] = {1, 2, 3};
  uint8_t buffer[8];
  JexMemoryBufferInputStream short1(three, 3);
  // Asking for four bytes of three fails, yet the three are used up, as the count of available
  // bytes shows. A caller cannot simply retry with a smaller size.
  EXPECT_EQ(short1.readAll(buffer, 4), JEX_E_NOT_ENOUGH_DATA);
  EXPECT_EQ(short1.getAvailableBytes(), 0u);
  JexMemoryBufferInputStream short2(three, 3);
  uint32_t got = 0;
  // Unlike readAll, a plain read succeeds with fewer bytes than asked for. The end is reported
  // only by the following call, which delivers nothing.
  EXPECT_EQ(short2.read(buffer, 4, &got), JEX_S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(short2.read(buffer, 4, &got), JEX_S_END_OF_STREAM);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(short2.readAll(buffer, 0), JEX_S_OK);
  const uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  OneByteStream trickle(eight, 8);
  int64_t v = 0;
  // A long needs eight bytes and this stream gives one per call, so the value is right only if the
  // typed read loops over short reads.
  EXPECT_EQ(trickle.readLong(&v), JEX_S_OK);
  EXPECT_EQ(v, 0x0102030405060708LL);
  JexMemoryBufferInputStream empty(three, 0);
  EXPECT_EQ(empty.read(buffer, 1, &got), JEX_S_END_OF_STREAM);
  // A request for zero bytes succeeds even on an empty stream; the end of stream is reported only
  // when at least one byte was wanted.
  EXPECT_EQ(empty.read(buffer, 0, &got), JEX_S_OK);
}

TEST(JexByteStreams, BaseMarksAreUnsupported) {
  // Leaves the three mark methods alone, so the checks below reach the base class's own answers.
  class NoMarks : public JexInputStream {
   public:
    JexResult read(uint8_t*, uint32_t, uint32_t* got) override {
      *got = 0;
      return JEX_S_END_OF_STREAM;
    }
    JexResult skip(uint32_t, uint32_t* s) override {
      *s = 0;
      return JEX_S_END_OF_STREAM;
    }
    uint32_t getAvailableBytes() override { return 0; }
    bool supportsAccurateAvailableBytes() override { return true; }
  } plain;
  EXPECT_FALSE(plain.mark(10));
  EXPECT_FALSE(plain.resetToMark());
  EXPECT_FALSE(plain.supportsMark());
}

TEST(JexMemoryStreams, FixedAndDynamicBuffers) {
  uint8_t target[4];
  JexMemoryBufferOutputStream fixed(target, 4);
  const uint8_t five[] = {1, 2, 3, 4, 5};
  // A write that does not fit is refused whole: m_written stays 0, and the next write still finds
  // room for all four bytes.
  EXPECT_EQ(fixed.write(five, 5), JEX_E_BUFFER_FULL);
  EXPECT_EQ(fixed.m_written, 0u);
  EXPECT_EQ(fixed.write(five, 4), JEX_S_OK);
  JexDynamicBufferOutputStream grow;
  Bytes seventeen(17, 7);
  grow.write(seventeen.data(), 17);
  // Growth is not a plain rounding up to a power of two: 17 bytes get a capacity of 32, while 100
  // bytes below get exactly 100 and not 128.
  EXPECT_EQ(grow.getCapacity(), 32u);
  JexDynamicBufferOutputStream hundred;
  Bytes big(100, 1);
  hundred.write(big.data(), 100);
  EXPECT_EQ(hundred.getCapacity(), 100u);
  Bytes source(5000, 9);
  JexMemoryBufferInputStream in(source.data(), 5000);
  JexDynamicBufferOutputStream all;
  uint32_t total = 0;
  // Reads the input until its end and reports the sum of all bytes moved, here 5000.
  EXPECT_EQ(all.writeAll(&in, &total), JEX_S_OK);
  EXPECT_EQ(total, 5000u);
  EXPECT_EQ(all.getCount(), 5000u);
}

TEST(JexBufferedStreams, BufferedReadGoesAroundTheBuffer) {
  const uint8_t letters[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  JexMemoryBufferInputStream source(letters, 10);
  JexBufferedInputStream buffered(&source, false, 4);
  uint8_t out[10];
  uint32_t got = 0;
  ASSERT_EQ(buffered.read(out, 3, &got), JEX_S_OK);
  EXPECT_EQ(Bytes(out, out + got), Bytes({'a', 'b', 'c'}));
  // At most 'd' can be left in the four-byte buffer after the first read. The request for six
  // therefore has to join what is buffered with bytes taken from the source, in order and in one
  // call.
  ASSERT_EQ(buffered.read(out, 6, &got), JEX_S_OK);
  EXPECT_EQ(Bytes(out, out + got), Bytes({'d', 'e', 'f', 'g', 'h', 'i'}));
  // Counts what the caller received, 3 + 6 = 9, although the source holds ten bytes.
  EXPECT_EQ(buffered.getNumberOfProcessedBytes(), 9u);
}

TEST(JexBufferedStreams, BufferedWriteFlushesWhenFull) {
  JexDynamicBufferOutputStream target;
  JexBufferedOutputStream buffered(&target, 4);
  const uint8_t six[] = {1, 2, 3, 4, 5, 6};
  // Four of the six bytes reach the target when the buffer fills; 5 and 6 stay behind until flush,
  // so a writer that leaves out the flush would miss them in the target.
  EXPECT_EQ(buffered.write(six, 6), JEX_S_OK);
  EXPECT_EQ(target.getCount(), 4u);
  EXPECT_EQ(buffered.flush(), JEX_S_OK);
  EXPECT_EQ(written(target), Bytes({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(buffered.flushBuffers(), JEX_S_NOTHING_TO_DO);
}

TEST(JexBufferedStreams, LimitingStream) {
  Bytes ten(10, 5);
  JexMemoryBufferInputStream source(ten.data(), 10);
  JexLimitingInputStream limited(&source, 3);
  int32_t v = 0;
  // An int needs four bytes and the limit allows three. The read is refused before anything is
  // taken, so the three bytes are still there for the plain read below.
  EXPECT_EQ(limited.readInt(&v), JEX_E_NOT_ENOUGH_DATA);
  EXPECT_EQ(limited.getBytesRead(), 0u);
  uint8_t out[10];
  uint32_t got = 0;
  EXPECT_EQ(limited.read(out, 10, &got), JEX_S_OK);
  EXPECT_EQ(got, 3u);
  // The end is that of the limit: the source itself still has seven bytes.
  EXPECT_EQ(limited.read(out, 10, &got), JEX_S_END_OF_STREAM);
  EXPECT_EQ(got, 0u);
}

TEST(JexDynamicByteBuffer, ChunksLimitsAndRevocation) {
  // Chunks of 4 bytes, at most 3 of them. Twelve bytes fill all three, more than the guaranteed
  // capacity of 8, and the thirteenth is refused.
  JexDynamicByteBuffer ring(4, 2, 3);
  EXPECT_EQ(ring.getGuaranteedCapacity(), 8);
  Bytes twelve(12, 1);
  EXPECT_EQ(ring.writeData(twelve.data(), 12), JEX_S_OK);
  EXPECT_EQ(ring.getChunkCount(), 3u);
  EXPECT_EQ(ring.writeData(twelve.data(), 1), JEX_E_BUFFER_FULL);
  // Taking back more than is held fails and leaves all 12 bytes in place.
  EXPECT_EQ(ring.revokeData(13), JEX_E_NOT_ENOUGH_DATA);
  EXPECT_EQ(ring.getHeldBytes(), 12u);

  JexDynamicByteBuffer chunks(4, 2, 0);
  const uint8_t six[] = {1, 2, 3, 4, 5, 6};
  chunks.writeData(six, 6);
  const uint8_t* p = nullptr;
  // readData gives a pointer into a chunk, and a run ends where the chunk ends: asked for 10, it
  // yields 4 bytes and then the 2 in the next chunk.
  EXPECT_EQ(chunks.readData(&p, 10), 4u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(chunks.readData(&p, 10), 2u);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(chunks.readData(&p, 10), 0u);
  // Reading only moves a read position. The bytes stay held until consumeReadData, so a reset
  // starts again at the first byte.
  chunks.resetReadData();
  EXPECT_EQ(chunks.readData(&p, 3), 3u);
  // Drops just the three bytes read since the reset, which leaves 4, 5 and 6. Revoking works from
  // the other end: it removes the newest two, 5 and 6, and 4 remains.
  chunks.consumeReadData();
  EXPECT_EQ(chunks.getHeldBytes(), 3u);
  EXPECT_EQ(chunks.revokeData(2), JEX_S_OK);
  EXPECT_EQ(chunks.readData(&p, 10), 1u);
  EXPECT_EQ(p[0], 4);
  chunks.clear();
  EXPECT_EQ(chunks.getHeldBytes(), 0u);
  EXPECT_EQ(chunks.getGuaranteedCapacity(), -1);
}

TEST(JexDynamicByteBuffer, LongTrafficThroughAFewChunks) {
  JexDynamicByteBuffer ring(8, 2, 0);
  uint32_t nextIn = 0, nextOut = 0;
  for (int round = 0; round < 500; ++round) {
    uint8_t block[13];
    // The counters run to 500 * 13 = 6500, so both sides compare only the low byte, which wraps at
    // 256.
    for (uint8_t& b : block) b = static_cast<uint8_t>(nextIn++);
    ASSERT_EQ(ring.writeData(block, 13), JEX_S_OK);
    const uint8_t* p = nullptr;
    uint32_t n;
    while ((n = ring.readData(&p, 5)) > 0)
      for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(p[i], static_cast<uint8_t>(nextOut++));
    ring.consumeReadData();
  }
  EXPECT_EQ(nextIn, nextOut);
  // Shows that emptied chunks are used again: 6500 bytes laid end to end would take 813 chunks of
  // eight.
  EXPECT_LE(ring.getChunkCount(), 4u);
}

TEST(JexDynamicByteBuffer, AWriteToAnEmptyRingLiesInOneRun) {
  // Traffic of 13-byte blocks leaves the ring's places anywhere in a chunk;
  // each block written once the ring is empty is read back at once whole.
  JexDynamicByteBuffer ring(16, 2, 0);
  uint8_t nextIn = 0, nextOut = 0;
  for (int round = 0; round < 50; ++round) {
    uint8_t block[13];
    for (uint8_t& b : block) b = nextIn++;
    ASSERT_EQ(ring.writeData(block, 13), JEX_S_OK);
    const uint8_t* p = nullptr;
    // Without a fresh start for an empty ring, a block beginning at place 13 of a 16-byte chunk
    // would come back as 3 bytes and then 10.
    ASSERT_EQ(ring.readData(&p, 16), 13u) << "round " << round;
    for (uint32_t i = 0; i < 13; ++i) ASSERT_EQ(p[i], nextOut++);
    ring.consumeReadData();
    ASSERT_EQ(ring.getHeldBytes(), 0u);
  }
  // While bytes are held, the next write follows them across the chunk's end.
  const uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ring.writeData(ten, 10);
  ring.writeData(ten, 10);
  const uint8_t* p = nullptr;
  // The first run is the full chunk: the first ten bytes and 0 to 5 of the second ten, so p[10] is
  // 0. The other four start at 6 in the second chunk.
  EXPECT_EQ(ring.readData(&p, 20), 16u);
  EXPECT_EQ(p[10], 0);
  EXPECT_EQ(ring.readData(&p, 20), 4u);
  EXPECT_EQ(p[0], 6);
  EXPECT_EQ(ring.getChunkCount(), 2u);
}

TEST(JexSerializers, ObjectsAndStoredPayloads) {
  JexObjectSerializer value(JexInteger(1));
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(value.serialize(&out), JEX_S_OK);
  // A leading byte 4 comes before the value, which takes four bytes, highest first. The transport
  // address below is written without such a leading byte.
  EXPECT_EQ(written(out), Bytes({4, 0, 0, 0, 1}));
  Bytes stored(3000);
  // The values repeat every 256 bytes, so lost or shifted data in the copy shows up in the
  // comparison.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i);
  JexMemoryBufferInputStream in(stored.data(), 3000);
  JexInputStreamSerializer copy(&in);
  JexDynamicBufferOutputStream copied;
  EXPECT_EQ(copy.serialize(&copied), JEX_S_OK);
  EXPECT_EQ(written(copied), stored);
  JexDynamicBufferOutputStream address;
  EXPECT_EQ(JexTransportAddress(0x01020304, 0x0A0B0C0D).serialize(&address), JEX_S_OK);
  EXPECT_EQ(written(address), Bytes({1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}));
}
