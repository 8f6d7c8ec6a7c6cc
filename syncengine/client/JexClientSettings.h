#pragma once
// The values of the engine's settings: global, per-account and per-service
// settings of an account, each with 16-bit flags, in an internal and an
// external name space. It works on a transactional store that the platform
// context opens on "settings.bin" and "settings.tmp" in the engine-wide
// data folder. Every change is told at once to the observers registered for
// the account concerned. Owned by the client context; main thread only.

#include <cstdint>
#include <vector>

#include "JexArrayMap.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexStore.h"

class JexClientContext;

typedef uint8_t JexSettingsNameSpace;
constexpr JexSettingsNameSpace JEX_SETTINGS_EXTERNAL = 0;
constexpr JexSettingsNameSpace JEX_SETTINGS_INTERNAL = 1;

// Setting flags.
constexpr uint16_t JEX_SETTING_FLAG_FORCED = 0x01;
constexpr uint16_t JEX_SETTING_FLAG_DEFAULT = 0x40;
constexpr uint16_t JEX_SETTING_FLAG_MEDIATOR = 0x80;

class JexClientSettingsObserver {
 public:
  virtual ~JexClientSettingsObserver() {}
  virtual void settingsChanged(uint8_t account, const JexObject& key, const JexObject& value) = 0;
};

class JexClientSettings {
 public:
  // Works on the store (not owned); result is initFromStore's (always 0).
  JexClientSettings(IJexTransactionalStore* store, JexResult& result, JexClientContext* context);
  ~JexClientSettings();
  JexClientSettings(const JexClientSettings&) = delete;
  JexClientSettings& operator=(const JexClientSettings&) = delete;

  JexResult initFromStore();
  // Whether a name-space entry of the wrong type was replaced at start.
  bool hadDamagedEntry() const { return m_damagedEntry; }

  JexObject getInfo(uint8_t account, const JexObject& key, uint16_t* flags, JexSettingsNameSpace ns) const;
  JexObject getServiceInfo(uint8_t account, uint16_t service, const JexObject& key, uint16_t* flags,
                           JexSettingsNameSpace ns) const;
  // The account's settings alone (no service records, no flags).
  JexArrayMap getGlobalInfo(uint8_t account, uint16_t* flags, JexSettingsNameSpace ns) const;
  // The service's settings of the account alone (no flags).
  JexArrayMap getServiceSettings(uint8_t account, uint16_t service, JexSettingsNameSpace ns) const;
  JexResult setInfo(uint8_t account, const JexObject& key, const JexObject& value, uint16_t flags,
                    JexSettingsNameSpace ns, bool commit);
  JexResult setServiceInfo(uint8_t account, uint16_t service, const JexObject& key, const JexObject& value,
                           uint16_t flags, JexSettingsNameSpace ns, bool commit);
  JexResult commit();

  void addSettingsObserver(JexClientSettingsObserver* observer, uint8_t account);
  void removeSettingsObserver(JexClientSettingsObserver* observer, uint8_t account);
  void removeSettingsObserver(JexClientSettingsObserver* observer);

 private:
  struct ObserverItem {
    JexClientSettingsObserver* observer;
    uint8_t account;
  };
  JexArrayMap& space(JexSettingsNameSpace ns) { return ns == JEX_SETTINGS_INTERNAL ? m_internal : m_external; }
  const JexArrayMap& space(JexSettingsNameSpace ns) const {
    return ns == JEX_SETTINGS_INTERNAL ? m_internal : m_external;
  }
  // The key of the account's record: "global" for account 0, else its id.
  JexObject accountKey(uint8_t account) const;
  void markDirty(JexSettingsNameSpace ns);
  void tell(uint8_t account, const JexObject& key, const JexObject& value);

  IJexTransactionalStore* m_store;
  JexArrayMap m_internal;
  JexArrayMap m_external;
  // Made once: a settings read is on every client's call path.
  const JexObject m_globalKey;
  const JexObject m_flagsKey;
  bool m_internalDirty = false;
  bool m_externalDirty = false;
  bool m_damagedEntry = false;
  std::vector<ObserverItem> m_observers;
};
