// Account service messages and their values: the wire form read back by an
// independent byte layout, repeated settings, merging, splitting, refused
// versions and masked value texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexAccountServiceMessage.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"

namespace {
std::vector<uint8_t> bytesOf(const JexAccountServiceMessage& message) {
  JexDynamicBufferOutputStream out;
  // A failed serialize is reported, but the test goes on with whatever bytes were written.
  EXPECT_EQ(message.serialize(&out), JEX_S_OK);
  return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount());
}
}  // namespace

TEST(AccountServiceMessage, WireFormAndRepeatedEntries) {
  JexAccountServiceMessage empty(false);
  // One byte for the version, then a two-byte count for each of the four lists.
  EXPECT_EQ(bytesOf(empty), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  JexAccountServiceMessage message(false);
  message.addServiceState(256, JEX_SERVICE_ENABLED);
  // A second state for the same service replaces the first, as does a second value for the same
  // setting below: the bytes hold only state 4 and value 30.
  message.addServiceState(256, JEX_SERVICE_PAUSED);
  JexSetting interval(257, 0, 7);
  message.addSettingValue(interval, JexInteger(15), 0);
  message.addSettingValue(interval, JexInteger(30), JEX_SETTING_PASSED);
  EXPECT_EQ(message.getServiceStateCount(), 1u);
  EXPECT_EQ(message.getSettingValueCount(), 1u);
  // version, no advertised, one state (256, 4), no limits, one value.
  EXPECT_EQ(bytesOf(message), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 4, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                                                    7, 4, 0, 0, 0, 30, 0, 0x40}));
  std::vector<uint8_t> wire = bytesOf(message);
  JexMemoryBufferInputStream in(wire.data(), static_cast<uint32_t>(wire.size()));
  // Built with the opposite flag, yet it must serialize to the same bytes, since the flag has no
  // place in the wire form.
  JexAccountServiceMessage back(true);
  ASSERT_EQ(back.deserialize(&in), JEX_S_OK);
  EXPECT_EQ(bytesOf(back), wire);
  ASSERT_NE(back.getSettingValue(interval), nullptr);
  EXPECT_EQ(back.getSettingValue(interval)->flags, JEX_SETTING_PASSED);
  // Byte 0 is the version, so the message is refused although the rest is unchanged.
  wire[0] = 1;
  JexMemoryBufferInputStream wrongVersion(wire.data(), static_cast<uint32_t>(wire.size()));
  EXPECT_EQ(back.deserialize(&wrongVersion), JEX_E_DESERIALIZE_FAILURE);
  // A cut-short message keeps what was read whole.
  std::vector<uint8_t> cut = bytesOf(message);
  // Of 29 bytes, the last 3 are the low byte of the integer 30 and the two flag bytes. The value
  // is therefore incomplete, while the state before it is whole.
  cut.resize(cut.size() - 3);
  JexMemoryBufferInputStream shortIn(cut.data(), static_cast<uint32_t>(cut.size()));
  JexAccountServiceMessage partial(true);
  EXPECT_TRUE(JexFailed(partial.deserialize(&shortIn)));
  EXPECT_EQ(partial.getServiceStateCount(), 1u);
  EXPECT_EQ(partial.getSettingValueCount(), 0u);
}

TEST(AccountServiceMessage, MergeSplitAndValueTexts) {
  JexAccountServiceMessage enabling(false), disabling(false), alsoEnabling(false);
  enabling.addServiceState(256, JEX_SERVICE_ENABLED);
  disabling.addServiceState(256, JEX_SERVICE_DISABLED);
  alsoEnabling.addServiceState(256, JEX_SERVICE_ENABLED);
  alsoEnabling.addSettingValue(JexSetting(256, 0, 1), JexString(u"x"), 0);
  std::vector<uint8_t> before = bytesOf(enabling);
  // Opposite states for one service do not merge, and a refused merge must leave the message byte
  // for byte as it was.
  EXPECT_FALSE(enabling.merge(disabling));
  EXPECT_EQ(bytesOf(enabling), before);
  // Equal states do not conflict, so the other message's setting value is taken over.
  EXPECT_TRUE(enabling.merge(alsoEnabling));
  EXPECT_EQ(enabling.getSettingValueCount(), 1u);
  JexAccountServiceMessage five(false);
  for (uint32_t p = 1; p <= 5; ++p) five.addSettingValue(JexSetting(256, 0, p), JexInteger(static_cast<int32_t>(p)), 0);
  // Five values split into 2 and 3: properties 1 and 2 stay, and 3 to 5 move to the new message,
  // which is still a request.
  std::unique_ptr<JexAccountServiceMessage> rest = five.split();
  EXPECT_EQ(five.getSettingValueCount(), 2u);
  ASSERT_EQ(rest->getSettingValueCount(), 3u);
  EXPECT_EQ(rest->getSettingValue(uint16_t{0})->property, 3u);
  EXPECT_FALSE(rest->isResponse());
  JexSettingValue secret(JexSetting(255, 0, 9), JexString(u"hunter2"), JEX_SETTING_CONFIDENTIAL);
  // The confidential flag puts a fixed text in place of the value.
  EXPECT_EQ(std::u16string(secret.getValueString().c_str()), u"<confidential>");
  JexSettingValue number(JexSetting(255, 0, 9), JexInteger(42), 0);
  EXPECT_EQ(std::u16string(number.getValueString().c_str()), u"42");
  EXPECT_EQ(std::u16string(JexServiceState(256, 9).toString().c_str()), u"Service state is unknown.");
  // A null entry compares as greater, so it sorts behind a real one.
  EXPECT_EQ(JexSetting::compareFunction(nullptr, &number), 1);
  EXPECT_EQ(JexSetting::hashCodeFunction(&number), 9u);
}
