// The client settings on their transactional store.

#include "JexClientSettings.h"

#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexString.h"

namespace {
JexLogger* settingsLog() { return JexLogger::getLogger("qxapi"); }

const char kEntryInternal[] = "internal";
const char kEntryExternal[] = "external";
constexpr int32_t kFlagsKey = 0x101020;

// The record under the key, created empty when missing.
JexArrayMap ensureRecord(JexArrayMap& parent, const JexObject& key) {
  JexObject found = parent.get(key);
  if (found.getType() == JEX_TYPE_MAP) return JexArrayMap(found);
  JexArrayMap created(4);
  parent.put(key, created);
  return created;
}

JexArrayMap recordOf(const JexArrayMap& parent, const JexObject& key) {
  JexObject found = parent.isNull() ? JexObject() : parent.get(key);
  return found.getType() == JEX_TYPE_MAP ? JexArrayMap(found) : JexArrayMap(JexObject());
}

uint16_t storedFlags(const JexArrayMap& record, const JexObject& flagsKey, const JexObject& key) {
  JexArrayMap flags = recordOf(record, flagsKey);
  if (flags.isNull()) return 0;
  JexObject value = flags.get(key);
  if (value.getType() == JEX_TYPE_INT) return static_cast<uint16_t>(JexInteger(value).getValue());
  if (value.getType() == JEX_TYPE_SHORT) return static_cast<uint16_t>(JexShort(value).getValue());
  return 0;
}

// Puts or removes the value and its flags (flags of 0 are not stored).
// The flags the key holds in the record (0 without).
uint16_t flagsOf(JexArrayMap& record, const JexObject& key) {
  const JexObject flags = ensureRecord(record, JexInteger(kFlagsKey)).get(key);
  if (flags.getType() == JEX_TYPE_SHORT) return static_cast<uint16_t>(JexShort(flags).getValue());
  if (flags.getType() == JEX_TYPE_INT) return static_cast<uint16_t>(JexInteger(flags).getValue());
  return 0;
}

void putValue(JexArrayMap& record, const JexObject& key, const JexObject& value, uint16_t flags, bool shortFlags) {
  if (value.isNull())
    record.remove(key);
  else
    record.put(key, value);
  JexArrayMap flagMap = ensureRecord(record, JexInteger(kFlagsKey));
  if (!value.isNull() && flags != 0) {
    if (shortFlags)
      flagMap.put(key, JexShort(static_cast<int16_t>(flags)));
    else
      flagMap.put(key, JexInteger(flags));
  } else {
    flagMap.remove(key);
  }
}
}  // namespace

JexClientSettings::JexClientSettings(IJexTransactionalStore* store, JexResult& result, JexClientContext*)
    : m_store(store), m_globalKey(JexString(u"global")), m_flagsKey(JexInteger(kFlagsKey)) {
  result = initFromStore();
}

JexClientSettings::~JexClientSettings() { m_observers.clear(); }

JexResult JexClientSettings::initFromStore() {
  for (JexSettingsNameSpace ns : {JEX_SETTINGS_INTERNAL, JEX_SETTINGS_EXTERNAL}) {
    const char* entry = ns == JEX_SETTINGS_INTERNAL ? kEntryInternal : kEntryExternal;
    JexObject stored = m_store ? m_store->get(entry) : JexObject();
    if (stored.getType() == JEX_TYPE_MAP) {
      space(ns) = JexArrayMap(stored);
      continue;
    }
    if (!stored.isNull()) {
      // The store file is kept aside by the context before the fresh
      // record overwrites it.
      m_damagedEntry = true;
      if (JexLogger* log = settingsLog())
        log->error("settings entry '%s' has the wrong type (%d); starting it empty", entry, (int)stored.getType());
    }
    JexArrayMap fresh(4);
    fresh.put(JexString(u"global"), JexArrayMap(4));
    space(ns) = fresh;
    if (m_store) m_store->put(entry, fresh);
  }
  return JEX_S_OK;
}

JexObject JexClientSettings::accountKey(uint8_t account) const {
  return account == 0 ? m_globalKey : static_cast<JexObject>(JexInteger(account));
}

JexObject JexClientSettings::getInfo(uint8_t account, const JexObject& key, uint16_t* flags,
                                     JexSettingsNameSpace ns) const {
  JexArrayMap record = recordOf(space(ns), accountKey(account));
  if (record.isNull()) return JexObject();
  if (flags) *flags = storedFlags(record, m_flagsKey, key);
  return record.get(key);
}

JexObject JexClientSettings::getServiceInfo(uint8_t account, uint16_t service, const JexObject& key, uint16_t* flags,
                                            JexSettingsNameSpace ns) const {
  JexArrayMap record = recordOf(recordOf(space(ns), JexInteger(account)), JexShort(static_cast<int16_t>(service)));
  if (flags) *flags = record.isNull() ? 0 : storedFlags(record, m_flagsKey, key);
  return record.isNull() ? JexObject() : record.get(key);
}

JexArrayMap JexClientSettings::getGlobalInfo(uint8_t account, uint16_t*, JexSettingsNameSpace ns) const {
  JexArrayMap result(4);
  JexArrayMap record = recordOf(space(ns), accountKey(account));
  for (int32_t i = 0; !record.isNull() && i < record.getSize(); ++i)
    if (record.getKeyAt(i).getType() == JEX_TYPE_LONG) result.put(record.getKeyAt(i), record.getAt(i));
  return result;
}

JexArrayMap JexClientSettings::getServiceSettings(uint8_t account, uint16_t service, JexSettingsNameSpace ns) const {
  JexArrayMap result(4);
  JexArrayMap record = recordOf(recordOf(space(ns), JexInteger(account)), JexShort(static_cast<int16_t>(service)));
  for (int32_t i = 0; !record.isNull() && i < record.getSize(); ++i)
    if (record.getKeyAt(i).getType() == JEX_TYPE_LONG) result.put(record.getKeyAt(i), record.getAt(i));
  return result;
}

JexResult JexClientSettings::setInfo(uint8_t account, const JexObject& key, const JexObject& value, uint16_t flags,
                                     JexSettingsNameSpace ns, bool commitNow) {
  JexArrayMap record = ensureRecord(space(ns), accountKey(account));
  const JexObject before = record.get(key);
  const uint16_t beforeFlags = flagsOf(record, key);
  putValue(record, key, value, flags, false);
  markDirty(ns);
  tell(account, key, value);
  const JexResult result = commitNow ? commit() : JEX_S_OK;
  if (JexFailed(result)) {
    // A change the storage refused is not made: the value is the stored one again.
    putValue(record, key, before, beforeFlags, false);
    tell(account, key, before);
  }
  return result;
}

JexResult JexClientSettings::setServiceInfo(uint8_t account, uint16_t service, const JexObject& key,
                                            const JexObject& value, uint16_t flags, JexSettingsNameSpace ns,
                                            bool commitNow) {
  JexArrayMap accountRecord = ensureRecord(space(ns), JexInteger(account));
  JexArrayMap record = ensureRecord(accountRecord, JexShort(static_cast<int16_t>(service)));
  const JexObject before = record.get(key);
  const uint16_t beforeFlags = flagsOf(record, key);
  putValue(record, key, value, flags, true);
  markDirty(ns);
  const JexResult result = commitNow ? commit() : JEX_S_OK;
  // A change the storage refused is not made: the value is the stored one again.
  if (JexFailed(result)) putValue(record, key, before, beforeFlags, true);
  // The observers see the service id in place of the setting's context.
  const int32_t property = key.getType() == JEX_TYPE_LONG ? static_cast<int32_t>(JexLong(key).getValue()) : 0;
  tell(account, JexLong(service, property), JexFailed(result) ? before : value);
  return result;
}

JexResult JexClientSettings::commit() {
  if (!m_store) return JEX_E_INVALID_STATE;
  if (m_internalDirty) m_store->put(kEntryInternal, m_internal);
  if (m_externalDirty) m_store->put(kEntryExternal, m_external);
  const JexResult result = m_store->commit();
  m_internalDirty = m_externalDirty = result != JEX_S_OK;
  if (result != JEX_S_OK)
    if (JexLogger* log = settingsLog()) log->error("settings commit failed (0x%x)", result);
  return result;
}

void JexClientSettings::markDirty(JexSettingsNameSpace ns) {
  if (ns == JEX_SETTINGS_INTERNAL)
    m_internalDirty = true;
  else
    m_externalDirty = true;
}

void JexClientSettings::tell(uint8_t account, const JexObject& key, const JexObject& value) {
  // An observer may add or remove observers while it is told: walk a copy.
  const std::vector<ObserverItem> items = m_observers;
  for (const ObserverItem& item : items)
    if (item.account == account && item.observer) item.observer->settingsChanged(account, key, value);
}

void JexClientSettings::addSettingsObserver(JexClientSettingsObserver* observer, uint8_t account) {
  if (observer) m_observers.push_back({observer, account});
}

void JexClientSettings::removeSettingsObserver(JexClientSettingsObserver* observer, uint8_t account) {
  for (auto it = m_observers.begin(); it != m_observers.end();)
    it = (it->observer == observer && it->account == account) ? m_observers.erase(it) : it + 1;
}

void JexClientSettings::removeSettingsObserver(JexClientSettingsObserver* observer) {
  for (auto it = m_observers.begin(); it != m_observers.end();)
    it = it->observer == observer ? m_observers.erase(it) : it + 1;
}
