// Result texts, error values and the scalar values' text forms.

#include <gtest/gtest.h>

#include "JexBlob.h"
#include "JexError.h"
#include "JexNumbers.h"
#include "JexTestSupport.h"

TEST(JexResultText, TableNackAndUnknown) {
  struct Case {
    JexResult result;
    const char* text;
  };
  std::vector<Case> cases = {
      {0, "OK (0x0)"},
      {0xC0010007, "Invalid state (0xc0010007)"},
      {0xC005FF07, "Transport NACK (0x7) (0xc005ff07)"},
      {0xC005FF00, "Transport nack code space (0xc005ff00)"},
      {0x12345678, "Unknown result (0x12345678)"},
      {0x00030001, "End of stream (0x30001)"},
      {0xC0010014, "File too large (0xc0010014)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(getJexErrorString(c.result).c_str(), c.text);
}

TEST(JexError, DefaultResultsAndTextForm) {
  EXPECT_EQ(JexError(5).getResult(), JEX_E_FAILED);
  EXPECT_EQ(JexError(0).getResult(), JEX_S_OK);
  EXPECT_EQ(JexError(3, JexError(2, JEX_E_NOT_ENOUGH_DATA)).getResult(), JEX_E_NOT_ENOUGH_DATA);
  EXPECT_EQ(narrow(JexError(1, JEX_E_INVALID_DATA, JexString(u"bad")).toString()),
            "{Error(code=1, result=0xc0010008, description='bad')}");
  EXPECT_EQ(narrow(JexError(1, JEX_E_INVALID_DATA).toString()), "{Error(code=1, result=0xc0010008)}");
  EXPECT_EQ(narrow(JexError(1, JEX_E_FAILED, JexError(2, JexResult(0))).toString()),
            "{Error(code=1, result=0xc0010004, nested='{Error(code=2, result=0x0)}')}");
  EXPECT_TRUE(JexError(4, JEX_E_FAILED).equals(JexError(4, JEX_E_TIMEOUT)));
  JexError made = JexError::create(7, JEX_E_TIMEOUT, u"after %d s", 30);
  EXPECT_EQ(text(made.getDescription()), u"after 30 s [Err = Timeout (0xc001000e)]");
  EXPECT_EQ(JexError::ok().getCode(), 0);
}

TEST(JexScalars, TextForms) {
  EXPECT_EQ(narrow(JexLong(1, 2).toString()), "0x0000000100000002");
  EXPECT_EQ(JexLong(1, 2).getValue(), (1LL << 32) + 2);
  EXPECT_EQ(narrow(JexLong(int64_t(-1)).toString()), "0xffffffffffffffff");
  EXPECT_EQ(narrow(JexShort(-5).toString()), "-5");
  EXPECT_EQ(narrow(JexInteger(2147483647).toString()), "2147483647");
  EXPECT_EQ(narrow(JexBoolean(true).toString()), "true");
  EXPECT_EQ(narrow(JexBlob(nullptr, 10).toString()), "<null>");
  const uint8_t bytes[] = {0x01, 0xAB};
  EXPECT_EQ(JexBlob(bytes, 0).getSize(), 0u);
  EXPECT_EQ(narrow(JexBlob(bytes, 2).toString()), "<len=2, data=01AB>");
}

TEST(JexScalars, BufferGrowthAndCompatibility) {
  JexBuffer buffer(100);
  const uint8_t three[] = {1, 2, 3};
  buffer.append(three, 3);
  EXPECT_EQ(buffer.getSize(), 3u);
  EXPECT_EQ(narrow(buffer.toString()), "<len=3, data=010203>");
  EXPECT_TRUE(buffer.equals(JexBlob(three, 3)));
  EXPECT_EQ(buffer.getHash(), JexBlob(three, 3).getHash());
  JexBuffer sixteen(16);
  Bytes ten(10, 1), forty(40, 2);
  sixteen.append(ten.data(), 10);
  sixteen.append(ten.data(), 10);
  EXPECT_EQ(static_cast<JexBufferData*>(static_cast<JexObject&>(sixteen).getData())->m_size, 32u);
  JexBuffer full(16);
  full.appendRepeatedBytes(0, 16);
  full.append(forty.data(), 40);
  EXPECT_EQ(static_cast<JexBufferData*>(static_cast<JexObject&>(full).getData())->m_size, 56u);
  EXPECT_EQ(full.append(nullptr, 5), JEX_S_OK);
  EXPECT_EQ(full.append(forty.data(), 0), JEX_S_OK);
  EXPECT_EQ(full.getSize(), 56u);
  JexBuffer none;
  EXPECT_EQ(none.append(three, 3), JEX_S_OK);
  EXPECT_EQ(none.getSize(), 3u);
}

TEST(JexScalars, BlobFromBase64) {
  JexBlob blob = JexBlob::createFromBase64(JexString(u"AQKr"));
  EXPECT_EQ(narrow(blob.toString()), "<len=3, data=0102AB>");
}
