#pragma once
// The client's transport settings: the local transport address, the relay's
// endpoint information, the device's Curve25519 key pair, the store key
// that protects stored keys, relay-id hints per host, and the packet and
// sequence counters. The persistent parts live in the client configuration:
// the private key and the relay's key only ever encrypted with the store
// key, which is derived at run time from the master key and the device's
// serial number and never stored. Without a serial number nothing secret
// is written (the device registers again after a restart). Keys are never
// logged. Owned by the transport manager; main thread only; logs to "qxapi".

#include <map>
#include <memory>

#include "JexClientTransportPacketInfoManager.h"
#include "JexEndpointInfo.h"
#include "JexTransportSettings.h"

class JexClientConfig;
class JexClientContext;
class JexClientTransportManager;

// Client notification sent when the relay information changed.
constexpr uint32_t JEX_NOTIFICATION_RELAY_INFO_CHANGED = 24;

class JexClientTransportSettings : public JexTransportSettings {
 public:
  explicit JexClientTransportSettings(JexClientTransportManager* manager);
  ~JexClientTransportSettings() override;
  JexClientTransportSettings(const JexClientTransportSettings&) = delete;
  JexClientTransportSettings& operator=(const JexClientTransportSettings&) = delete;

  JexTransportAddress getLocalAddress() override { return m_localAddress; }
  void setRelayInfo(const JexTransportAddress* address, const JexEndpointInfo* info) override;
  JexResult setEndpointInfo(uint8_t instance, const JexTransportAddress* address, bool provisioned,
                            JexEndpointInfo* info) override;
  JexEndpointInfo* getEndpointInfo(uint8_t instance, const JexTransportAddress* address, JexResult* result) override;
  bool isKnownEndpointAddress(uint8_t instance, const JexTransportAddress* address) override;
  bool ensureKeys() override;
  void resetKeys() override;
  // The device's key pair, read from the configuration when first asked
  // for (a start that registers nothing anew still uses it).
  JexBlob getPublicKey() override;
  JexBlob getPrivateKey() override;
  JexTransportProfile getProfile() override;
  void logout(const JexTransportAddress* source, const JexTransportAddress* destination) override;
  void setRelayIdHint(const JexTransportAddress* address, uint8_t hint) override;
  uint8_t getRelayIdHint(const JexTransportAddress* address) override;
  JexSecurityUtils* getSecurityUtils() override;
  uint16_t getNextPacketId() override { return m_nextPacketId++; }
  uint16_t getNextSendSequenceNumber(uint8_t instance, const JexTransportAddress*, uint16_t contentId) override {
    return m_packetInfo.getNextSendSequenceNumber(instance, contentId);
  }
  void resetSendSequenceNumbers(uint8_t instance, const JexTransportAddress*, uint16_t contentId,
                                uint16_t value) override {
    m_packetInfo.resetSendSequenceNumbers(instance, contentId, value);
  }
  uint16_t getNextReceiveSequenceNumber(uint8_t instance, const JexTransportAddress*, uint16_t contentId) override {
    return m_packetInfo.getNextReceiveSequenceNumber(instance, contentId);
  }
  void resetReceiveSequenceNumbers(uint8_t instance, const JexTransportAddress*, uint16_t contentId,
                                   uint16_t value) override {
    m_packetInfo.resetReceiveSequenceNumbers(instance, contentId, value);
  }

  // At resume: the local address and the relay's information from the
  // configuration; a record stored unprotected is protected at once.
  void loadNetworkSettings();
  // Writes the relay record (its key encrypted); nothing without a store
  // key. The caller commits.
  void saveRelayInfo(JexClientConfig* config);
  // The stored form of endpoint information, and back.
  static JexIntArrayMap getEndpointInfoObject(const JexEndpointInfo* info);
  static JexEndpointInfo* createEndpointInfoFromObject(const JexIntArrayMap& record);
  // The stored form of an account's endpoint with its own and previous
  // keys sealed under the device's store key; null without a store key.
  JexIntArrayMap getProtectedEndpointInfoObject(const JexEndpointInfo* info);
  // Back from that form; null when a sealed key does not open.
  JexEndpointInfo* createEndpointInfoFromProtectedObject(const JexIntArrayMap& record);

  const JexEndpointInfo* getRelayInfo() const { return m_relayInfo.get(); }
  bool hasStoreKey() const { return EndpointHasBytes(m_storeKey); }
  // The device's key for values kept at rest (empty without a device id).
  const JexBlob& getStoreKey() const { return m_storeKey; }
  void setNextPacketId(uint16_t id) { m_nextPacketId = id; }

 private:
  static bool EndpointHasBytes(const JexBlob& blob) { return JexEndpointInfo::hasBytes(blob); }
  JexClientContext* context() const;
  JexClientConfig* config() const;
  void initializeStoreKey();
  // Reads the stored key pair (the private half decrypted, a clear one
  // moved under the store key), once; makes none.
  void loadStoredKeys();
  void commit(JexClientConfig* config);

  JexClientTransportManager* m_manager;
  uint16_t m_nextPacketId = 0;
  JexClientTransportPacketInfoManager m_packetInfo;
  JexTransportAddress m_localAddress;
  std::unique_ptr<JexEndpointInfo> m_relayInfo;
  std::map<uint32_t, uint8_t> m_relayIdHints;
  JexBlob m_privateKey, m_publicKey, m_storeKey;
  // The stored pair was read (there may have been none).
  bool m_keysLoaded = false;
};
