#include "JexDeviceIPCPacket.h"

#include "JexNumbers.h"

uint8_t JexDeviceIPCPacket::getPacketType() const {
  // Read from its slot: the number is not made an object for the look.
  return static_cast<uint8_t>(getInt(JEX_IPC_KEY_TYPE, 0) & 0xFF);
}

JexString JexDeviceIPCPacket::getCommandName() const {
  const JexObject value = get(JEX_IPC_KEY_CMD);
  if (value.getType() != JEX_TYPE_STRING) return JexString(u"");
  return JexString(value);
}

JexDeviceIPCPacket JexDeviceIPCPacket::makeEvent(const JexString& name, const JexObject& record) {
  JexDeviceIPCPacket packet;
  JexString command(u"");
  command.format(u"%ws.%ws", u"Event", name.c_str());
  packet.put(JEX_IPC_KEY_CMD, command);
  packet.putInt(JEX_IPC_KEY_TYPE, JEX_IPC_PACKET_EVENT);
  packet.setPacketData(record);
  return packet;
}
