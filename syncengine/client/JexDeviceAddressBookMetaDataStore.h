#pragma once
// Which engine accounts own each native contact: per native record id a tag
// map of account ids, kept as one object ("tag_map") in a transactional
// store beside the configuration (files "ab_meta.bin" and "ab_meta.tmp" in
// the engine-wide data folder). A map that is empty or names only the local
// account is not kept: storing it removes the contact's entry. Main thread
// only.

#include <cstdint>
#include <memory>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"

class IJexTransactionalStore;
class JexClientContext;

// Account ids, one byte each, in the order added, without repeats. Changes
// make a new blob: other handles keep the old bytes.
class JexContactAccountTagMap : public JexBlob {
 public:
  JexContactAccountTagMap() {}
  explicit JexContactAccountTagMap(const JexObject& other) : JexBlob(other) {}

  bool hasAnyAccount() const { return !isNull() && getSize() != 0; }
  int getNumAccounts() const { return isNull() ? 0 : static_cast<int>(getSize()); }
  unsigned char getAccountAt(int index) const { return getData()[index]; }
  bool hasAccount(unsigned char accountId) const;
  void addAccount(unsigned char accountId);
  void removeAccount(unsigned char accountId);
};

// The form of earlier versions: an integer-keyed record whose keys are the
// account ids. Only read and converted.
class JexOldContactAccountTagMap : public JexIntArrayMap {
 public:
  explicit JexOldContactAccountTagMap(const JexObject& other) : JexIntArrayMap(other) {}
};

class JexDeviceAddressBookMetaDataStore {
 public:
  explicit JexDeviceAddressBookMetaDataStore(JexClientContext* context);
  virtual ~JexDeviceAddressBookMetaDataStore();
  JexDeviceAddressBookMetaDataStore(const JexDeviceAddressBookMetaDataStore&) = delete;
  JexDeviceAddressBookMetaDataStore& operator=(const JexDeviceAddressBookMetaDataStore&) = delete;

  // Opens the file pair and loads the table (the name is spelled so).
  virtual JexResult intialize();
  // Stores and commits; an empty or local-only map removes the entry.
  virtual JexResult setAccountTagMap(long long id, const JexContactAccountTagMap& map);
  virtual JexResult removeContactMetaData(long long id);

  // The contact's map (an old-form one converted and stored), empty when none.
  JexContactAccountTagMap getAccountTagMap(long long id);
  // Appends (JexLong) the ids of the contacts the account owns.
  void getContactsForAccount(unsigned char accountId, JexObjectList& ids) const;
  // Removes the account from every map (dropping maps left empty), commits.
  JexResult removeAccountMetaData(unsigned char accountId);
  static JexContactAccountTagMap convertOldTagMap(const JexOldContactAccountTagMap& old);
  void dumpToLog() const;
  int getEntryCount() const { return m_tagMaps.getSize(); }

 protected:
  JexResult persist(const char* failureText);

  JexArrayMap m_tagMaps;
  JexClientContext* m_context;
  std::unique_ptr<IJexTransactionalStore> m_store;
};
