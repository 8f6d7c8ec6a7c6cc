#pragma once
// Which engine accounts own each contact of the phone's one address book:
// per native contact id, its account tag map (the account ids, one byte
// each, in the order added). The table is kept whole as one object in the
// transactional file pair "ab_meta.bin" / "ab_meta.tmp" of the engine-wide
// data folder. A map that no account (or only the local account 254) holds
// is not stored: its entry goes. Owned by the device address book; main
// thread only.

#include <cstdint>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"

class IJexTransactionalStore;
class JexClientAccount;
class JexClientContext;

// A value: changing it makes new bytes, so other handles keep the old ones.
class JexContactAccountTagMap : public JexBlob {
 public:
  JexContactAccountTagMap() {}
  explicit JexContactAccountTagMap(const JexObject& other) : JexBlob(other) {}
  bool hasAnyAccount() const { return getData() && getSize() != 0; }
  int32_t getNumAccounts() const { return static_cast<int32_t>(getSize()); }
  uint8_t getAccountAt(int32_t index) const { return getData()[index]; }
  bool hasAccount(uint8_t accountId) const;
  void addAccount(uint8_t accountId);
  void removeAccount(uint8_t accountId);
  // Holds no account but the local one.
  bool isLocalOnly() const;
};

// The form earlier versions wrote: a record keyed by the account ids.
class JexOldContactAccountTagMap : public JexIntArrayMap {
 public:
  explicit JexOldContactAccountTagMap(const JexObject& other) : JexIntArrayMap(other) {}
};

class JexDeviceAddressBookMetaDataStore {
 public:
  static constexpr uint8_t kLocalAccountId = 254;

  // The tags of one book's contacts, kept in the data folder of the
  // account whose book it is (the context's for the phone's own book): each
  // book its own file, so that no book's writes undo another's and the
  // phone's book never drops the tags of contacts it does not hold.
  explicit JexDeviceAddressBookMetaDataStore(JexClientContext* context, const JexClientAccount* account = nullptr);
  virtual ~JexDeviceAddressBookMetaDataStore();
  JexDeviceAddressBookMetaDataStore(const JexDeviceAddressBookMetaDataStore&) = delete;
  JexDeviceAddressBookMetaDataStore& operator=(const JexDeviceAddressBookMetaDataStore&) = delete;

  // Opens the file pair and loads the table.
  virtual JexResult intialize();
  // Empty when the contact has none; an earlier-form entry is converted
  // and stored again in the current form.
  JexContactAccountTagMap getAccountTagMap(int64_t contactId);
  // Stores and commits; an empty or local-only map removes the entry.
  virtual JexResult setAccountTagMap(int64_t contactId, const JexContactAccountTagMap& map);
  virtual JexResult removeContactMetaData(int64_t contactId);
  // Appends the ids (64-bit values) of the contacts the account holds.
  void getContactsForAccount(uint8_t accountId, JexObjectList& contacts) const;
  // Takes the account out of every map (maps left empty or local-only go).
  void removeAccountMetaData(uint8_t accountId);
  static JexContactAccountTagMap convertOldTagMap(JexOldContactAccountTagMap& old);
  void dumpToLog() const;
  JexObject getMetaData(int64_t) const { return JexObject(); }
  JexResult setMetaData(int64_t, const JexObject&) { return JEX_S_OK; }
  int32_t getContactCount() const { return m_tagMaps.getSize(); }
  // Native contact id (a long) to its account tags.
  const JexArrayMap& getContactMap() const { return m_tagMaps; }

 private:
  // Puts the table and commits; the result of the first failing step.
  JexResult save();
  static bool isRemovable(const JexContactAccountTagMap& map) { return !map.hasAnyAccount() || map.isLocalOnly(); }

  JexArrayMap m_tagMaps;
  JexClientContext* m_context;
  const JexClientAccount* m_account;
  IJexTransactionalStore* m_store = nullptr;
};
