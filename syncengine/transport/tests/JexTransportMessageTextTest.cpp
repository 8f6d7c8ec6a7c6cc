// The one-line packet descriptions of the transport log.

#include <gtest/gtest.h>

#include "JexTransport.h"
#include "JexTransportDataPacket.h"
#include "JexTransportMessageText.h"
#include "JexTransportPacketHeader.h"

namespace {
std::string text(const JexString& s) {
  JexResult r = JEX_S_OK;
  return s.getNonUnicodeChars(JexStringEncoding::UTF8, &r).c_str();
}
class NoObserver : public JexTransportDeliveryObserver {
 public:
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override {}
  void sendTimedOut(const JexTransportAddress*, void*) override {}
};
}  // namespace

TEST(JexTransportMessageText, DescribesEachKindOfPacket) {
  const JexTransportAddress a(0xF, 0x1234, 2), b(0xC00001, 0x40000001, 0);
  NoObserver observer;
  void* const token = reinterpret_cast<void*>(0x10);
  struct Case {
    uint8_t opcode;
    bool sending;
    uint16_t content, command, flags;
    bool observed, plain;
    uint8_t priority, nack;
    std::string expected;
  } cases[] = {
      {JEX_OPCODE_DATA, true, 0, 0, JEX_DATA_REQUEST | JEX_DATA_ACK_REQUESTED, true, true, 2, 0,
       "---> Sending a data message request [f-1234-2->c00001-40000001-0:7] of 40 bytes to endpoint "
       "c00001-40000001-0 with high priority and without encryption . The message is requesting acknowledgement "
       ". The message is a request . A delivery observer is observing this message (token 0x0x10) . The message "
       "has a relay id hint 3."},
      {JEX_OPCODE_ACK, false, 0, 0, 0, false, false, 1, 0,
       "<--- Received an acknowledgment [c00001-40000001-0->f-1234-2:7] of (total) 40 bytes for packet id 7 from endpoint "
       "f-1234-2 . The message has a relay id hint 3."},
      {JEX_OPCODE_NACK, true, 0, 0, 0, false, false, 0, 0x40,
       "---> Sending a negative acknowledgment message [c00001-40000001-0->f-1234-2:7] of 40 bytes for packet id 7 to endpoint "
       "c00001-40000001-0 with low priority . "},
      {JEX_OPCODE_PING, false, 0, 0, JEX_PING_RESPONSE | JEX_PING_RELAY_RESPONDS, false, true, 1, 0,
       "<--- Received a ping [f-1234-2->c00001-40000001-0:7] of 40 bytes from endpoint f-1234-2 without encryption . "
       "The message is a response . The message should be responded by the relay . Token 0x0x10. The message has "
       "a relay id hint 3."},
      {JEX_OPCODE_STATUS, true, 0, 0, JEX_STATUS_PAUSE, false, false, 1, 0,
       "---> Sending a status packet message [f-1234-2->c00001-40000001-0:7] of 40 bytes to endpoint c00001-40000001-0 . "
       "This message communicates a pause . The message has a relay id hint 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    JexTransportPacketHeader header(1, c.opcode, 40, a, b, 3);
    std::string got = text(transportMessageToString(header, c.sending, c.content, c.command,
                                                    c.observed ? &observer : nullptr,
                                                    c.observed || c.opcode == JEX_OPCODE_PING ? token : nullptr,
                                                    c.plain, c.priority, c.flags, 7, c.nack));
    if (c.opcode == JEX_OPCODE_NACK) {
      EXPECT_EQ(got.rfind(c.expected, 0), 0u) << got;
      EXPECT_NE(got.find(" (0x40). The message has a relay id hint 3."), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
  // A data packet with a content id names its content and command.
  JexTransportPacketHeader data(1, JEX_OPCODE_DATA, 30, a, b, 0);
  std::string named = text(transportMessageToString(data, false, 4, 1, nullptr, nullptr, false, 1, JEX_DATA_RESPONSE,
                                                    9, 0));
  EXPECT_EQ(named.find("<--- Received a data message"), std::string::npos) << named;
  EXPECT_NE(named.find("response [f-1234-2->c00001-40000001-0:9] of 30 bytes from endpoint f-1234-2 . The message "
                       "is a response . The message has a relay id hint 0."),
            std::string::npos)
      << named;
}
