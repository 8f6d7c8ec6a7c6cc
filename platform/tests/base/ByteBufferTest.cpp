/*
 * Checks a byte buffer that tracks a position and a limit within a fixed capacity. Relative calls
 * work at the position and move it, while calls with an index leave it alone; both stop at the
 * limit. Writing is followed by Flip, which makes the bytes written so far the range to read. A
 * call that does not fit must fail without moving the position or storing part of its data.
 */
#include <gtest/gtest.h>

#include "Qel/Base/ByteBuffer.h"

using Qel::Base::ByteBuffer;

namespace {

// Gives each test a fresh buffer of 16 bytes, the size on which the offsets below are worked out.
// If Construct fails here, the fatal assertion keeps the test body from running.
class ByteBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(buffer.Construct(16), E_SUCCESS); }
    ByteBuffer buffer;
};

TEST_F(ByteBufferTest, StartsEmptyAtFullLimit) {
    EXPECT_EQ(buffer.GetCapacity(), 16);
    EXPECT_EQ(buffer.GetLimit(), 16);
    EXPECT_EQ(buffer.GetPosition(), 0);
    EXPECT_EQ(buffer.GetRemaining(), 16);
    // The last byte is read to show that new storage is zeroed to its end.
    EXPECT_EQ(buffer.GetPointer()[15], 0);
    EXPECT_EQ(buffer.Construct(4), E_INVALID_STATE);
}

TEST_F(ByteBufferTest, TypedValuesAreLittleEndianAndReadBack) {
    ASSERT_EQ(buffer.SetInt(0x11223344), E_SUCCESS);
    ASSERT_EQ(buffer.SetShort(static_cast<short>(-2)), E_SUCCESS);
    ASSERT_EQ(buffer.SetMchar(u'\u20AC'), E_SUCCESS);
    // A long takes four bytes in the buffer, whatever its size on the host. The total is therefore
    // 4 + 2 + 2 + 4 + 1 = 13.
    ASSERT_EQ(buffer.SetLong(-5L), E_SUCCESS);
    ASSERT_EQ(buffer.SetByte(0xAB), E_SUCCESS);
    EXPECT_EQ(buffer.GetPosition(), 13);
    // The lowest byte comes first: -2 becomes FE FF, the character 20AC becomes AC 20, and -5
    // becomes FB FF FF FF.
    const byte expected[] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xAC, 0x20, 0xFB, 0xFF, 0xFF, 0xFF, 0xAB};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(buffer.GetPointer()[i], expected[i]) << i;

    // The limit moves to 13 and the position to 0. The extra GetByte at the end thus fails at the
    // limit, although the capacity has three more bytes.
    buffer.Flip();
    int i = 0;
    short s = 0;
    mchar c = 0;
    long l = 0;
    byte b = 0;
    EXPECT_EQ(buffer.GetInt(i), E_SUCCESS);
    EXPECT_EQ(buffer.GetShort(s), E_SUCCESS);
    EXPECT_EQ(buffer.GetMchar(c), E_SUCCESS);
    EXPECT_EQ(buffer.GetLong(l), E_SUCCESS);
    EXPECT_EQ(buffer.GetByte(b), E_SUCCESS);
    EXPECT_EQ(i, 0x11223344);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(c, u'\u20AC');
    EXPECT_EQ(l, -5L);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(buffer.GetByte(b), E_OUT_OF_RANGE);   // at the limit
}

TEST_F(ByteBufferTest, AbsoluteAccessLeavesPosition) {
    // Eight bytes at index 8 end exactly at 16 and fit. Further down, four bytes at 13 and eight
    // bytes at 9 would both end at 17 and are refused.
    EXPECT_EQ(buffer.SetLongLong(8, -1234567890123LL), E_SUCCESS);
    EXPECT_EQ(buffer.SetInt(0, 999), E_SUCCESS);
    EXPECT_EQ(buffer.GetPosition(), 0);
    long long ll = 0;
    int i = 0;
    EXPECT_EQ(buffer.GetLongLong(8, ll), E_SUCCESS);
    EXPECT_EQ(buffer.GetInt(0, i), E_SUCCESS);
    EXPECT_EQ(ll, -1234567890123LL);
    EXPECT_EQ(i, 999);
    EXPECT_EQ(buffer.SetInt(13, 1), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.SetInt(-1, 1), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.GetLongLong(9, ll), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.SetLimit(10), E_SUCCESS);
    EXPECT_EQ(buffer.GetInt(8, i), E_OUT_OF_RANGE);   // past the limit, inside the capacity
}

TEST_F(ByteBufferTest, OverflowChangesNothing) {
    // Two bytes are left, so a four-byte int must fail as a whole, with byte 14 still zero.
    ASSERT_EQ(buffer.SetPosition(14), E_SUCCESS);
    EXPECT_EQ(buffer.SetInt(7), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.GetPosition(), 14);
    EXPECT_EQ(buffer.GetPointer()[14], 0);
    const byte data[] = {1, 2, 3};
    EXPECT_EQ(buffer.SetArray(data, 0, 3), E_OUT_OF_RANGE);
    // Takes two bytes from offset 1, the values 2 and 3, and they fill positions 14 and 15. This
    // works only if the refused calls before it left the position at 14.
    EXPECT_EQ(buffer.SetArray(data, 1, 2), E_SUCCESS);
    EXPECT_EQ(buffer.GetPointer()[15], 3);
    // A null array is refused even for a length of zero.
    EXPECT_EQ(buffer.SetArray(nullptr, 0, 0), E_INVALID_ARG);
}

TEST_F(ByteBufferTest, ArraysFlipAndCopy) {
    const byte data[] = {9, 8, 7, 6};
    ASSERT_EQ(buffer.SetArray(data, 0, 4), E_SUCCESS);
    buffer.Flip();
    EXPECT_EQ(buffer.GetLimit(), 4);
    ByteBuffer target;
    ASSERT_EQ(target.Construct(3), E_SUCCESS);
    // CopyFrom takes what lies between the source's position and limit. The refusal must not
    // consume any of it, as the check of the position shows.
    EXPECT_EQ(target.CopyFrom(buffer), E_OUT_OF_RANGE);   // four bytes do not fit in three
    EXPECT_EQ(buffer.GetPosition(), 0);
    byte first = 0;
    // Reading the 9 leaves 8, 7 and 6, which fit the target exactly.
    buffer.GetByte(first);
    EXPECT_EQ(target.CopyFrom(buffer), E_SUCCESS);
    EXPECT_EQ(buffer.GetRemaining(), 0);
    target.Flip();
    byte out[3] = {};
    EXPECT_EQ(target.GetArray(out, 0, 3), E_SUCCESS);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[2], 6);
    buffer.Rewind();
    EXPECT_EQ(buffer.GetPosition(), 0);
    // Four bytes lie below the limit, so five are refused. The refusal has to come before copying,
    // since out has room for three.
    EXPECT_EQ(buffer.GetArray(out, 0, 5), E_OUT_OF_RANGE);
}

TEST_F(ByteBufferTest, CopyConstructAndValueEquality) {
    buffer.SetInt(42);
    ByteBuffer copy;
    ASSERT_EQ(copy.Construct(buffer), E_SUCCESS);
    EXPECT_EQ(copy.GetPosition(), 4);
    EXPECT_EQ(copy.GetCapacity(), 16);
    EXPECT_TRUE(copy.Equals(buffer));
    EXPECT_EQ(copy.GetHashCode(), buffer.GetHashCode());
    copy.Rewind();
    // The bytes are still the same, but the positions are now 0 and 4, and equality takes the
    // position into account.
    EXPECT_FALSE(copy.Equals(buffer));
    copy.SetInt(0, 43);
    int value = 0;
    buffer.GetInt(0, value);
    EXPECT_EQ(value, 42);   // independent storage
}

// A buffer that has not been constructed acts as one of zero capacity, and a refused Construct
// leaves it free to be constructed later. Dispose drops the storage and allows a new Construct.
// Lowering the limit to 4 pulls the position back from 6 to 4; a limit of 9 exceeds the capacity
// of 8.
TEST(ByteBufferLimits, BadCapacityAndUnconstructedUse) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.Construct(-1), E_INVALID_ARG);
    int value = 0;
    EXPECT_EQ(buffer.GetInt(value), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.SetPosition(1), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.Construct(0), E_SUCCESS);
    EXPECT_EQ(buffer.GetRemaining(), 0);
    buffer.Dispose();
    EXPECT_EQ(buffer.GetPointer(), nullptr);
    EXPECT_EQ(buffer.Construct(8), E_SUCCESS);
    EXPECT_EQ(buffer.SetPosition(6), E_SUCCESS);
    EXPECT_EQ(buffer.SetLimit(4), E_SUCCESS);
    EXPECT_EQ(buffer.GetPosition(), 4);
    EXPECT_EQ(buffer.SetLimit(9), E_OUT_OF_RANGE);
}

}  // namespace
