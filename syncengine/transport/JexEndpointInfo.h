#pragma once
// What the engine knows of one endpoint: its profile, codec chain, current
// key, public key and the key before the last renewal (kept until traffic
// proves the new one). Blobs and lists share their data with copies.

#include <new>

#include "JexBlob.h"
#include "JexObjectList.h"
#include "JexTransportProfile.h"

class JexEndpointInfo {
 public:
  JexEndpointInfo(const JexTransportProfile& profile, const JexObjectList& codecChain, const JexBlob& key,
                  const JexBlob& publicKey, const JexBlob& previousKey)
      : m_profile(profile), m_codecChain(codecChain), m_key(key), m_publicKey(publicKey), m_previousKey(previousKey) {}
  virtual ~JexEndpointInfo() {}
  virtual void release() { delete this; }
  JexEndpointInfo* clone() const { return new (std::nothrow) JexEndpointInfo(*this); }

  const JexTransportProfile& getProfile() const { return m_profile; }
  const JexObjectList& getCodecChain() const { return m_codecChain; }
  JexBlob getKey() const { return m_key; }
  JexBlob getPublicKey() const { return m_publicKey; }
  JexBlob getPreviousKey() const { return m_previousKey; }
  void setKey(const JexBlob& key) { m_key = key; }
  void setPreviousKey(const JexBlob& key) { m_previousKey = key; }
  void setCodecChain(const JexObjectList& chain) { m_codecChain = chain; }

  static bool hasBytes(const JexBlob& blob) { return !blob.isNull() && blob.getSize() > 0; }

 private:
  JexTransportProfile m_profile;
  JexObjectList m_codecChain;
  JexBlob m_key;
  JexBlob m_publicKey;
  JexBlob m_previousKey;
};
