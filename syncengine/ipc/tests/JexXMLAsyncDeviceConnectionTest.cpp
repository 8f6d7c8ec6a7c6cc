// The command connection's cutting of its stream into NUL-terminated
// documents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexMemoryStreams.h"
#include "JexXMLAsyncDeviceConnection.h"

namespace {
// Takes what each document's stream gives, reading only part of the first.
class Commands : public JexXMLAsyncDeviceConnection {
 public:
  Commands() : JexXMLAsyncDeviceConnection(nullptr) {}
  std::vector<std::string> documents;
  uint32_t readAtMost = 1000;

 protected:
  JexResult OnCommandReceived(JexInputStream& document) override {
    std::string text;
    uint8_t byte = 0;
    while (text.size() < readAtMost && document.getAvailableBytes() > 0 && JexSucceeded(document.readByte(&byte)))
      text += static_cast<char>(byte);
    documents.push_back(text);
    return documents.size() == 2 ? JEX_E_INVALID_DATA : JEX_S_OK;
  }
  JexResult OnDocumentTooLong() override {
    documents.push_back("(too long)");
    return JEX_S_OK;
  }
};

TEST(JexXMLAsyncDeviceConnectionTest, EveryCompleteDocumentInOneCallNoPartialOne) {
  Commands commands;
  commands.readAtMost = 3;
  const std::string first = std::string("\0<a/>", 5) + std::string("\0\0", 2) + "<bb/>" + std::string("\0", 1) + "<c";
  JexMemoryBufferInputStream stream(reinterpret_cast<const uint8_t*>(first.data()), static_cast<uint32_t>(first.size()));
  // The last document handled decides the result.
  EXPECT_EQ(commands.readCommands(stream), JEX_E_INVALID_DATA);
  ASSERT_EQ(commands.documents.size(), 2u);
  EXPECT_EQ(commands.documents[0], "<a/");  // what it left unread is skipped
  EXPECT_EQ(commands.documents[1], "<bb");
  // Nothing complete: nothing to do.
  Commands none;
  JexMemoryBufferInputStream partial(reinterpret_cast<const uint8_t*>("<c"), 2);
  EXPECT_EQ(none.readCommands(partial), JEX_S_NOTHING_TO_DO);
  EXPECT_TRUE(none.documents.empty());
}

TEST(JexXMLAsyncDeviceConnectionTest, ADocumentPastTheLimitIsDroppedUpToItsEnd) {
  // Past the limit by one byte and by a megabyte (found before its end), at
  // the limit, each followed by one that fits.
  constexpr uint32_t kMax = JexXMLAsyncDeviceConnection::kMaxDocumentBytes;
  for (uint32_t length : {kMax + 1, 2 * kMax, kMax}) {
    const std::string all = std::string(length, 'x') + std::string("\0", 1) + "<a/>" + std::string("\0", 1);
    Commands commands;
    JexMemoryBufferInputStream stream(reinterpret_cast<const uint8_t*>(all.data()), static_cast<uint32_t>(all.size()));
    commands.readCommands(stream);
    ASSERT_EQ(commands.documents.size(), 2u) << length;
    EXPECT_EQ(commands.documents[0], length > kMax ? "(too long)" : std::string(1000, 'x')) << length;
    EXPECT_EQ(commands.documents[1], "<a/>") << length;
  }
}
}  // namespace
