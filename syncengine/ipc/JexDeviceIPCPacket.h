#pragma once
// An IPC packet: the record a local application and the engine exchange, a
// request naming "Adapter.Function", the engine's response to it, or an
// event. A handle like every record: a packet made from a map shares it.

#include <cstdint>

#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexString.h"

constexpr int32_t JEX_IPC_KEY_CMD = 0x10700A;
constexpr int32_t JEX_IPC_KEY_TYPE = 0x10700B;
constexpr int32_t JEX_IPC_KEY_ID = 0x10700C;
constexpr int32_t JEX_IPC_KEY_TOKEN = 0x10700D;
constexpr int32_t JEX_IPC_KEY_DATA = 0x10700E;
constexpr int32_t JEX_IPC_KEY_RESULT = 0x10700F;
// A request's echo value comes back unchanged in its response.
constexpr int32_t JEX_IPC_KEY_ECHO = 0x107010;
// The receiving connection's handle, stamped into every request; never sent.
constexpr int32_t JEX_IPC_KEY_CONNECTION = 0x107011;

constexpr uint8_t JEX_IPC_PACKET_REQUEST = 0;
constexpr uint8_t JEX_IPC_PACKET_RESPONSE = 1;
constexpr uint8_t JEX_IPC_PACKET_EVENT = 2;

class JexDeviceIPCPacket : public JexIntArrayMap {
 public:
  JexDeviceIPCPacket() {}
  explicit JexDeviceIPCPacket(const JexObject& other) : JexIntArrayMap(other) {}
  JexDeviceIPCPacket(const JexDeviceIPCPacket& other) : JexIntArrayMap(other) {}
  JexDeviceIPCPacket& operator=(const JexDeviceIPCPacket& other) {
    JexIntArrayMap::operator=(other);
    return *this;
  }

  // The low byte of the Integer under ipc_type; 0 when missing or not an
  // Integer.
  uint8_t getPacketType() const;
  // The String under ipc_cmd; empty when missing or not a String.
  JexString getCommandName() const;
  void setPacketData(const JexObject& data) { put(JEX_IPC_KEY_DATA, data); }
  void setPacketResult(const JexError& error) { put(JEX_IPC_KEY_RESULT, error); }

  // A new event packet "Event.<name>" carrying the record.
  static JexDeviceIPCPacket makeEvent(const JexString& name, const JexObject& record);
};
