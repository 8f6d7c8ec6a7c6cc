#include "JexDeviceIPCPacket.h"

#include "JexNumbers.h"

uint8_t JexDeviceIPCPacket::getPacketType() const {
  const JexObject value = get(JEX_IPC_KEY_TYPE);
  if (value.getType() != JEX_TYPE_INT) return 0;
  return static_cast<uint8_t>(JexInteger(value).getValue() & 0xFF);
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
