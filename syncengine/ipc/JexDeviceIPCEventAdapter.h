#pragma once
// The "Event" adapter: turns the relay link's connection events and the
// engine's client notifications into "Event.Connect" and
// "Event.ClientNotification" events, and lets each client edit its own
// connection's event filter (SetFilter, GetFilter, ClearFilter, FilterAll).
// Main thread only.

#include "JexDeviceIPCServerAdapter.h"

constexpr int32_t JEX_IPC_KEY_CONN_EVT_CODE = 0x107014;
constexpr int32_t JEX_IPC_KEY_CONN_EVT_REASON = 0x107015;
constexpr int32_t JEX_IPC_KEY_NOTIF_EVT_TYPE = 0x107016;
constexpr int32_t JEX_IPC_KEY_NOTIF_EVT_DATA = 0x107017;

class JexDeviceIPCEventAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCEventAdapter(JexClientContext* context);

  void handleConnectionEvent(uint8_t state, uint8_t reason) override;
  void handleClientNotification(uint32_t id, const JexObject& data) override;

  // The filter commands of FilterAll, in order, null-terminated.
  static const char16_t* const kFilterAll[];

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  void broadcastNotification(uint32_t id, const JexObject& data);
};
