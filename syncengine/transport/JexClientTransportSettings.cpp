// Client transport settings and key storage.

#include "JexClientTransportSettings.h"

#include <memory>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTransportManager.h"
#include "JexDeviceInformation.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("qxapi"); }

template <typename... Args>
void logInfo(const char* format, Args... args) {
  if (JexLogger* l = log()) l->info(format, args...);
}

const JexTransportAddress kUnprovisioned(15, 0, 0);

// Record keys of stored endpoint information.
constexpr int32_t kRecordProfile = 0;
// These numbers are written into stored records; changing one makes the records already in the
// configuration unreadable under the new key.
constexpr int32_t kRecordCodecs = 1;
constexpr int32_t kRecordKey = 2;
constexpr int32_t kRecordPublicKey = 3;
constexpr int32_t kRecordPreviousKey = 4;

// A value of another type reads as an empty blob, so callers treat a missing and a mistyped entry
// alike.
JexBlob blobValue(const JexObject& value) { return value.getType() == JEX_TYPE_BLOB ? JexBlob(value) : JexBlob(); }
}  // namespace

JexClientTransportSettings::JexClientTransportSettings(JexClientTransportManager* manager)
    : m_manager(manager), m_localAddress(kUnprovisioned) {}

JexClientTransportSettings::~JexClientTransportSettings() {}

namespace {
// The profile key of the largest packet the endpoint accepts.
constexpr int32_t kProfileLargestPacket = 202;
}  // namespace

JexClientContext* JexClientTransportSettings::context() const { return m_manager ? m_manager->getContext() : nullptr; }

// Null without a manager, a context or a configuration; callers check for it and then work on the
// values in memory alone.
JexClientConfig* JexClientTransportSettings::config() const {
  JexClientContext* c = context();
  return c ? c->getConfig() : nullptr;
}

// A failed commit is only logged. The values in memory stay in use, and the caller isn't told.
void JexClientTransportSettings::commit(JexClientConfig* config) {
  JexResult r = config->commit();
  if (JexFailed(r))
    if (JexLogger* l = log()) l->error("failed to store the transport settings (0x%x)", r);
}

JexSecurityUtils* JexClientTransportSettings::getSecurityUtils() {
  return m_manager ? m_manager->getSecurityUtils() : nullptr;
}

JexTransportProfile JexClientTransportSettings::getProfile() {
  JexClientConfig* c = config();
  JexObject value = c ? c->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  JexTransportProfile profile(value.getType() == JEX_TYPE_INT_MAP ? value : JexObject());
  // The profile tells every peer the largest packet the device takes: the
  // link's receive buffer, whatever made or replaced the stored profile.
  const int32_t capacity = m_manager ? static_cast<int32_t>(m_manager->getReceiveCapacity()) : 0;
  // A missing profile stays null, and a capacity of 0 (no manager, or none reported) leaves the
  // recorded size as it is. The correction is made on each read and isn't committed here.
  if (!profile.isNull() && capacity > 0 && profile.getInt(kProfileLargestPacket, 0) != capacity)
    profile.putInt(kProfileLargestPacket, capacity);
  return profile;
}

// Derives the store key afresh. The old key is cleared first, so each early return leaves
// hasStoreKey() false, which the saving and loading methods test before they seal or open
// anything.
void JexClientTransportSettings::initializeStoreKey() {
  m_storeKey = JexBlob();
  JexClientContext* c = context();
  JexClientConnectionManager* connection = c ? c->getConnectionManager() : nullptr;
  JexDeviceInformation* device = connection ? connection->getDeviceInformation() : nullptr;
  JexSecurityUtils* security = getSecurityUtils();
  // Without the deployment's master key there is nothing secret to derive
  // from: no store key, so nothing secret is written.
  if (!device || !security || !EndpointHasBytes(security->getQUILLONKey())) return;
  JexString serial = device->getSerialNumber();
  if (serial.isNull() || serial.isEmpty()) return;
  // The master key's text form followed by the serial number, read as
  // Base64, through the key derivation.
  JexString material;
  // The order of the two parts and the Base64 reading are part of the key. A change to either
  // derives another key, and the values already stored under the old one no longer open.
  security->getQUILLONKey().appendDataToString(material);
  material.append(serial);
  m_storeKey = JexSecurityUtils::deriveAESKey(JexBlob::createFromBase64(material), JexBlob());
}

JexBlob JexClientTransportSettings::getPublicKey() {
  loadStoredKeys();
  return m_publicKey;
}

JexBlob JexClientTransportSettings::getPrivateKey() {
  loadStoredKeys();
  return m_privateKey;
}

// Fills the key pair from the configuration. It prefers the encrypted private key and falls back
// to the clear entry, which it then moves under the store key. It generates nothing; that is left
// to ensureKeys().
void JexClientTransportSettings::loadStoredKeys() {
  if (m_keysLoaded || (EndpointHasBytes(m_publicKey) && EndpointHasBytes(m_privateKey))) return;
  initializeStoreKey();
  JexClientConfig* c = config();
  JexSecurityUtils* security = getSecurityUtils();
  // Returning before the flag is set lets a later call try again once the configuration and the
  // security helper are there.
  if (!c || !security) return;
  // Set even if nothing is found below, so the getters don't read the configuration again on each
  // call. ensureKeys() and resetKeys() clear it to force a new read.
  m_keysLoaded = true;
  m_publicKey = blobValue(c->getValue(JEX_CFG_PUBLIC_KEY));
  JexBlob encrypted = blobValue(c->getValue(JEX_CFG_PRIVATE_KEY_ENCRYPTED));
  m_privateKey = JexBlob();
  if (EndpointHasBytes(encrypted)) {
    if (hasStoreKey()) {
      m_privateKey = security->decryptAES(m_storeKey, encrypted);
    } else {
      if (JexLogger* l = log()) l->error("ERROR - can't decrypt the private key due to IMEI removed.");
      // Without the store key this value can't be opened, so the entry is dropped and the private
      // half stays empty. ensureKeys() then takes the pair as missing and makes a new one.
      c->setValue(JEX_CFG_PRIVATE_KEY_ENCRYPTED, JexObject());
    }
  } else {
    m_privateKey = blobValue(c->getValue(JEX_CFG_PRIVATE_KEY));
    if (EndpointHasBytes(m_privateKey) && hasStoreKey()) {
      JexBlob protectedKey = security->encryptAES(m_storeKey, m_privateKey);
      // The clear entry is removed only once encryption has given bytes; otherwise a failed
      // encryption would lose the only stored copy of the private key. Both changes go into one
      // commit.
      if (EndpointHasBytes(protectedKey)) {
        c->setValue(JEX_CFG_PRIVATE_KEY, JexObject());
        c->setValue(JEX_CFG_PRIVATE_KEY_ENCRYPTED, protectedKey);
        commit(c);
      }
    }
  }
}

// Makes sure a key pair is in memory: first the one already held, then the stored one, and last a
// newly generated one. The store key is derived again even if the pair is already there, since
// other methods rely on it.
bool JexClientTransportSettings::ensureKeys() {
  initializeStoreKey();
  if (EndpointHasBytes(m_publicKey) && EndpointHasBytes(m_privateKey)) return true;
  JexClientConfig* c = config();
  JexSecurityUtils* security = getSecurityUtils();
  if (!c || !security) return true;
  // An earlier read may have found nothing and set the flag; without clearing it, loadStoredKeys()
  // would return at once and a pair stored since then would be replaced.
  m_keysLoaded = false;
  loadStoredKeys();
  // Half a pair counts as none: a public key whose private half is missing is replaced together
  // with it, so the two always come from the same generation.
  if (!EndpointHasBytes(m_publicKey) || !EndpointHasBytes(m_privateKey)) {
    logInfo("Generating public/private keypair");
    JexBlob keys[2];
    if (security->generateCurve25519KeyPair(keys)) {
      // The generator puts the private key at index 0 and the public key at index 1.
      m_privateKey = keys[0];
      m_publicKey = keys[1];
      c->setValue(JEX_CFG_PUBLIC_KEY, m_publicKey);
      // Without a store key only the public half is written, and the new private key lives in
      // memory. The next start then finds an incomplete pair, and ensureKeys() generates another.
      if (hasStoreKey()) {
        c->setValue(JEX_CFG_PRIVATE_KEY_ENCRYPTED, security->encryptAES(m_storeKey, m_privateKey));
        // A clear key from an older start is not left behind.
        c->setValue(JEX_CFG_PRIVATE_KEY, JexObject());
      }
    } else if (JexLogger* l = log()) {
      l->error("key pair generation failed");
    }
    // Runs after a failed generation too, so an entry dropped by loadStoredKeys() is also dropped
    // from the stored configuration.
    commit(c);
  }
  return true;
}

// Replaces the device's identity with a new pair. Both the members and the stored entries must be
// cleared before ensureKeys() runs, because it keeps a pair found in either place. Without a
// configuration the keys stay empty.
void JexClientTransportSettings::resetKeys() {
  m_privateKey = JexBlob();
  m_publicKey = JexBlob();
  m_keysLoaded = false;
  if (JexClientConfig* c = config()) {
    c->setValue(JEX_CFG_PUBLIC_KEY, JexObject());
    c->setValue(JEX_CFG_PRIVATE_KEY_ENCRYPTED, JexObject());
    c->setValue(JEX_CFG_PRIVATE_KEY, JexObject());
    commit(c);
  }
  ensureKeys();
}

// Profile and codecs are deep-cloned so that later changes to the info don't reach the record. The
// keys go in exactly as the info holds them, so a caller that stores the record must seal them
// first, as saveRelayInfo() and getProtectedEndpointInfoObject() do.
JexIntArrayMap JexClientTransportSettings::getEndpointInfoObject(const JexEndpointInfo* info) {
  if (!info) return JexIntArrayMap(JexObject());
  JexIntArrayMap record(5);
  record.put(kRecordProfile, info->getProfile().isNull() ? JexObject() : info->getProfile().deepClone());
  JexObjectList codecs = info->getCodecChain();
  record.put(kRecordCodecs, codecs.isNull() ? JexObject() : JexObject(codecs.deepClone()));
  record.putIfNotNull(kRecordKey, info->getKey());
  record.putIfNotNull(kRecordPublicKey, info->getPublicKey());
  record.putIfNotNull(kRecordPreviousKey, info->getPreviousKey());
  return record;
}

// The caller owns the result, which is null for a null record or when allocation fails. Keys are
// taken over as stored: from a sealed record they are still sealed, and the caller has to decrypt
// them before use.
JexEndpointInfo* JexClientTransportSettings::createEndpointInfoFromObject(const JexIntArrayMap& record) {
  if (record.isNull()) return nullptr;
  JexIntArrayMap profile = record.getIntArrayMap(kRecordProfile);
  JexObjectList codecs = record.getList(kRecordCodecs);
  return new (std::nothrow) JexEndpointInfo(
      JexTransportProfile(profile.isNull() ? JexObject() : JexObject(profile.deepClone())),
      codecs.isNull() ? JexObjectList() : JexObjectList(codecs.deepClone()), record.getBlob(kRecordKey),
      record.getBlob(kRecordPublicKey), record.getBlob(kRecordPreviousKey));
}

JexIntArrayMap JexClientTransportSettings::getProtectedEndpointInfoObject(const JexEndpointInfo* info) {
  JexSecurityUtils* security = getSecurityUtils();
  if (!hasStoreKey()) initializeStoreKey();
  if (!info || !security || !hasStoreKey()) return JexIntArrayMap(JexObject());
  JexIntArrayMap record = getEndpointInfoObject(info);
  // Only the endpoint's own key and the previous key are secret; the public key stays readable in
  // the record. A key that is absent is skipped, not sealed as an empty value.
  for (int32_t key : {kRecordKey, kRecordPreviousKey}) {
    const JexBlob clear = blobValue(record.get(key));
    if (!EndpointHasBytes(clear)) continue;
    const JexBlob sealed = security->encryptAES(m_storeKey, clear);
    // One failed encryption discards the whole record, since returning it would hand out a key in
    // clear under the protected form.
    if (!EndpointHasBytes(sealed)) return JexIntArrayMap(JexObject());
    record.put(key, sealed);
  }
  return record;
}

JexEndpointInfo* JexClientTransportSettings::createEndpointInfoFromProtectedObject(const JexIntArrayMap& record) {
  JexSecurityUtils* security = getSecurityUtils();
  if (!hasStoreKey()) initializeStoreKey();
  if (record.isNull() || !security || !hasStoreKey()) return nullptr;
  std::unique_ptr<JexEndpointInfo> info(createEndpointInfoFromObject(record));
  if (!info) return nullptr;
  if (EndpointHasBytes(info->getKey())) {
    const JexBlob key = security->decryptAES(m_storeKey, info->getKey());
    // A key that doesn't decrypt makes the whole result null, so no caller gets an info that still
    // carries sealed bytes as its key. The unique_ptr frees the half-opened info on this path.
    if (!EndpointHasBytes(key)) return nullptr;
    info->setKey(key);
  }
  if (EndpointHasBytes(info->getPreviousKey())) {
    const JexBlob previous = security->decryptAES(m_storeKey, info->getPreviousKey());
    if (!EndpointHasBytes(previous)) return nullptr;
    info->setPreviousKey(previous);
  }
  // Ownership passes to the caller here.
  return info.release();
}

// With no relay info in memory the record is null, so the call clears the stored relay entry
// instead of leaving an old one behind.
void JexClientTransportSettings::saveRelayInfo(JexClientConfig* c) {
  if (!c || !hasStoreKey()) return;
  JexIntArrayMap record = getEndpointInfoObject(m_relayInfo.get());
  if (!record.isNull() && m_relayInfo) {
    JexSecurityUtils* security = getSecurityUtils();
    JexBlob key = m_relayInfo->getKey();
    // Overwrites the clear key that getEndpointInfoObject() copied into the record; this must
    // happen before the record is handed to the configuration.
    if (security && EndpointHasBytes(key)) record.put(kRecordKey, security->encryptAES(m_storeKey, key));
  }
  c->setValue(JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED, record);
  // The unprotected entry is cleared with each save, which also completes the move from the old
  // form started in loadNetworkSettings().
  c->setValue(JEX_CFG_RELAY_ENDPOINT_INFO, JexObject());
}

void JexClientTransportSettings::setRelayInfo(const JexTransportAddress* address, const JexEndpointInfo* info) {
  JexClientConfig* c = config();
  if (address) {
    m_localAddress = *address;
    logInfo("Provisioned with relay, local address %06lx-%08lx-%02lx", static_cast<unsigned long>(address->getNOCId()),
            static_cast<unsigned long>(address->getHostId()), static_cast<unsigned long>(address->getInstanceId()));
    if (c) {
      // The NOC and instance part goes into the high 32 bits and the host id into the low 32: a
      // high part of 0x12 and host 7 give 0x0000001200000007. loadNetworkSettings() splits the
      // word the same way, so both must change together.
      const int64_t word = (static_cast<int64_t>(address->getNOCIdInstanceId()) << 32) | address->getHostId();
      c->setValue(JEX_CFG_LOCAL_ADDRESS, JexLong(word));
    }
  } else {
    m_localAddress = kUnprovisioned;
  }
  // A clone is kept, so the caller's info stays its own and may be freed after the call.
  m_relayInfo.reset(info ? info->clone() : nullptr);
  if (c) {
    // The key derivation needs the device's serial number at this moment.
    initializeStoreKey();
    saveRelayInfo(c);
    // One commit covers both the local address and the relay record.
    commit(c);
  }
  // Observers are told last, so one that calls back in sees the new address and relay info already
  // in place.
  if (JexClientContext* ctx = context())
    if (JexClientObserver* observer = ctx->getObserver())
      observer->handleClientNotification(JEX_NOTIFICATION_RELAY_INFO_CHANGED, JexObject());
}

void JexClientTransportSettings::loadNetworkSettings() {
  JexClientConfig* c = config();
  if (!c) return;
  JexObject stored = c->getValue(JEX_CFG_LOCAL_ADDRESS);
  // Without a stored address the device was not provisioned; the address and relay info in memory
  // stay as they are.
  if (stored.getType() != JEX_TYPE_LONG) return;
  // Read as unsigned so that the shift brings in zeros: 0x0000001200000007 gives back 0x12 and
  // host 7.
  const uint64_t word = static_cast<uint64_t>(JexLong(stored).getValue());
  m_localAddress = JexTransportAddress(static_cast<uint32_t>(word >> 32), static_cast<uint32_t>(word));
  m_relayInfo.reset();
  initializeStoreKey();
  JexObject record = c->getValue(JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED);
  // The type of the encrypted entry decides the path: an int map there means its key is sealed,
  // and anything else falls back to the unprotected entry.
  const bool wasProtected = record.getType() == JEX_TYPE_INT_MAP;
  if (!wasProtected) record = c->getValue(JEX_CFG_RELAY_ENDPOINT_INFO);
  JexIntArrayMap map(record.getType() == JEX_TYPE_INT_MAP ? record : JexObject());
  m_relayInfo.reset(createEndpointInfoFromObject(map));
  if (!wasProtected) {
    if (!map.isNull()) {
      // At this point m_relayInfo holds the clear key just read, and saveRelayInfo() seals it from
      // there, so the reset above has to come first.
      saveRelayInfo(c);
      commit(c);
    }
  } else if (m_relayInfo && hasStoreKey()) {
    JexSecurityUtils* security = getSecurityUtils();
    JexBlob key = m_relayInfo->getKey();
    // Only the copy in memory is opened; the stored record stays sealed.
    if (security && EndpointHasBytes(key)) m_relayInfo->setKey(security->decryptAES(m_storeKey, key));
  }
}

// The caller owns the returned clone. Null can also mean that the relay or the account has no
// endpoint info yet; the result is written only when the account itself is missing.
JexEndpointInfo* JexClientTransportSettings::getEndpointInfo(uint8_t instance, const JexTransportAddress* address,
                                                             JexResult* result) {
  const JexEndpointInfo* chosen = nullptr;
  const uint32_t host = address ? address->getHostId() : 0;
  // Hosts below 15 are served by the relay, except 4, 9 and 14, which belong to the account's
  // endpoint. So host 7 or a null address gives the relay's info, while host 9 or 20 gives the
  // account's.
  if (!address || (host < 15 && host != 4 && host != 9 && host != 14)) {
    chosen = m_relayInfo.get();
  } else {
    JexClientContext* c = context();
    JexClientAccount* account = c ? c->getAccountById(instance, true) : nullptr;
    if (!account) {
      if (result) *result = JEX_E_NOT_FOUND;
      return nullptr;
    }
    chosen = account->getEndpointInfo();
  }
  return chosen ? chosen->clone() : nullptr;
}

// With no account or no recorded address there is nothing to compare with, and the answer is true.
// Only a recorded address with a different base gives false.
bool JexClientTransportSettings::isKnownEndpointAddress(uint8_t instance, const JexTransportAddress* address) {
  JexClientContext* c = context();
  JexClientAccount* account = c ? c->getAccountById(instance, true) : nullptr;
  const JexTransportAddress* known = account ? account->getEndpointAddress() : nullptr;
  return !known || known->equalsBase(address);
}

JexResult JexClientTransportSettings::setEndpointInfo(uint8_t instance, const JexTransportAddress* address,
                                                      bool provisioned, JexEndpointInfo* info) {
  // The provisioned flag affects nothing but this message; the account is updated the same way in
  // both cases.
  logInfo(provisioned ? "provisioned with endpoint" : "received upated profile from endpoint");
  JexClientContext* c = context();
  JexClientAccount* account = c ? c->getAccountById(instance, false) : nullptr;
  if (account) {
    account->setEndpointAddress(address);
    account->setEndpointInfo(info);
  }
  return JEX_S_OK;
}

// The account is picked by the destination's instance id, with 0 standing in for a null
// destination. The removal itself is run by the manager; here it is only started.
void JexClientTransportSettings::logout(const JexTransportAddress*, const JexTransportAddress* destination) {
  const uint8_t instance = destination ? destination->getInstanceId() : 0;
  logInfo("Received logout command for account id: %ld, removing account", static_cast<long>(instance));
  JexClientContext* c = context();
  JexClientAccount* account = c ? c->getAccountById(instance, false) : nullptr;
  if (account && m_manager) m_manager->startRemoteAccountRemoval(account);
}

// Hints are kept by host id alone, so addresses that differ only in their other parts share one,
// and the latest call wins.
void JexClientTransportSettings::setRelayIdHint(const JexTransportAddress* address, uint8_t hint) {
  if (address) m_relayIdHints[address->getHostId()] = hint;
}

// 0 means no hint, so a hint stored as 0 can't be told from a missing one.
uint8_t JexClientTransportSettings::getRelayIdHint(const JexTransportAddress* address) {
  if (!address) return 0;
  auto it = m_relayIdHints.find(address->getHostId());
  return it == m_relayIdHints.end() ? 0 : it->second;
}
