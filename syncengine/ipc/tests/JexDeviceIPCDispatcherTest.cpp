// The dispatcher's routing of "Group.Function" commands: each packet
// reaches its adapter with its own function name, whatever came before it
// and whatever an adapter did with the name it was given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexDeviceIPCDispatcher.h"

namespace {

// Records the function of every event; "Change" changes a copy of the name
// it was given in place.
class RecordingAdapter : public JexDeviceIPCAdapter {
 public:
  RecordingAdapter() : JexDeviceIPCAdapter(JexString(u"Group")) {}
  void handleEvent(const JexString& function, const JexObject&) override {
    seen.emplace_back(function.c_str());
    if (seen.back() != u"Change") return;
    JexString copy = function;
    copy.append(u"d");
  }
  std::vector<std::u16string> seen;
};

JexDeviceIPCPacket event(const char16_t* command) {
  JexDeviceIPCPacket packet;
  packet.put(JEX_IPC_KEY_CMD, JexString(command));
  packet.putInt(JEX_IPC_KEY_TYPE, JEX_IPC_PACKET_EVENT);
  return packet;
}

TEST(JexDeviceIPCDispatcher, EveryCommandReachesItsFunctionInAnyOrder) {
  JexDeviceIPCDispatcher dispatcher;
  auto* adapter = new RecordingAdapter();
  dispatcher.addAdapter(adapter);
  const struct {
    const char16_t* command;
    const char16_t* function;
  } cases[] = {
      {u"Group.A", u"A"},           {u"Group.A", u"A"},           {u"Group.B", u"B"},
      {u"Group.A", u"A"},           {u"Group", u""},              {u"Group.", u""},
      {u"Group.A.B", u"A.B"},       {u"Group.Change", u"Change"}, {u"Group.Change", u"Change"},
      {u"Group.Change", u"Change"}, {u"Group.A", u"A"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    JexDeviceIPCPacket packet = event(cases[i].command);
    JexObject out;
    EXPECT_EQ(dispatcher.dispatchIPCPacket(packet, out).getResult(), JEX_S_OK) << i;
    ASSERT_EQ(adapter->seen.size(), i + 1);
    EXPECT_EQ(adapter->seen.back(), cases[i].function) << i;
  }
}

}  // namespace
