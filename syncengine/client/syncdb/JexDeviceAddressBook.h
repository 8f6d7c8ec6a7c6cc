#pragma once
// The engine's view of the phone's native address book: the operations the
// contacts database stores and reads an account's contacts through (the
// platform supplies them), the fan-out of native change events to the
// listeners, and which accounts own each native contact (the metadata
// store). Contacts are named by the platform's 64-bit record ids; groups
// travel as contacts marked as categories. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexContact.h"
#include "JexContactCapabilities.h"
#include "JexDeviceAddressBookMetaDataStore.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexObjectTestCondition.h"

class JexClientContext;

// Key of a contact record that marks a category.
constexpr int32_t JEX_KEY_CONT_IS_CATEGORY = 0x10202a;
// Content id of the contacts service.
constexpr uint16_t JEX_CONTACTS_SERVICE_ID = 0x102;

class JexDeviceAddressBookListener {
 public:
  virtual ~JexDeviceAddressBookListener() {}
  virtual void onContactAdded(int64_t id, const JexContact& contact) = 0;
  virtual void onContactUpdated(int64_t id, const JexContact& contact) = 0;
  virtual void onContactRemoved(int64_t id) = 0;
  virtual void onAllContactsUpdated() = 0;
  virtual void onAllContactsRemoved(uint8_t accountId, bool pruneItems) = 0;
};

class JexDeviceAddressBook {
 public:
  enum JexAddressBookChangeType : int32_t { kContactAdded = 0, kContactUpdated = 1, kContactRemoved = 2 };

  explicit JexDeviceAddressBook(JexClientContext* context) : m_context(context) {}
  virtual ~JexDeviceAddressBook() {}
  JexDeviceAddressBook(const JexDeviceAddressBook&) = delete;
  JexDeviceAddressBook& operator=(const JexDeviceAddressBook&) = delete;

  // The platform's address book of the local account, not yet
  // initialised; null when none can be made.
  static JexDeviceAddressBook* createAddressBook(JexClientContext* context);

  // Makes and opens the metadata store.
  virtual JexResult initialize();
  virtual JexContactCapabilities getContactsCapabilities() = 0;
  // None: a null record.
  virtual JexIntArrayMap getContactsUpSyncCapabilities() { return JexIntArrayMap(JexObject()); }
  virtual JexResult addContact(const JexContact& contact, uint8_t accountId, int64_t* newId) = 0;
  virtual JexResult updateContact(int64_t id, const JexContact& contact) = 0;
  virtual JexResult updateContact(int64_t id, const JexContact& contact, uint8_t) { return updateContact(id, contact); }
  // Drops the contact's metadata.
  virtual JexResult removeContact(int64_t id);
  virtual JexResult removeAllContacts(uint8_t) { return JEX_E_UNSUPPORTED; }
  virtual JexResult removeAllData(uint8_t accountId) { return removeAllContacts(accountId); }
  virtual bool hasContact(int64_t id) = 0;
  virtual JexResult getContact(int64_t id, const JexContact& fields, JexContact& out) = 0;
  virtual JexResult getUpdatedContact(int64_t id, const JexContact& fields, JexContact& out) {
    return getContact(id, fields, out);
  }
  // Takes out of the contact's tag map the accounts that no longer have an
  // active contacts service; a vanished contact loses its metadata.
  virtual JexResult touchContact(int64_t id);
  // Every contact id (64-bit values).
  virtual JexResult getContactsList(JexObjectList& ids) = 0;
  // The ids of the contacts that meet the conditions, sorted.
  virtual JexResult getContactsList(uint32_t sortKey, bool ascending, const JexCondition* conditions, uint32_t count,
                                    long start, JexObjectList& ids) = 0;
  virtual JexResult mapFields(JexContact&) { return JEX_S_OK; }
  // The contact as getContact reads it back once stored (the book's
  // conversions applied, nothing written).
  virtual JexResult asStored(const JexContact& contact, JexContact& out) {
    out = contact;
    return JEX_S_OK;
  }
  virtual JexResult getCategoryList(uint8_t, JexObjectList&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getCategory(int64_t, const JexContact&, JexContact&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult addCategory(const JexContact&, uint8_t, int64_t*) { return JEX_E_UNSUPPORTED; }
  virtual JexResult updateCategory(int64_t, const JexContact&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult removeCategory(int64_t) { return JEX_E_UNSUPPORTED; }
  virtual JexResult removeAllCategories(uint8_t) { return JEX_E_UNSUPPORTED; }
  virtual bool isCategory(int64_t) { return false; }
  virtual JexDeviceAddressBookMetaDataStore* createMetaDataStore();

  // The same listener may be added twice; removing takes every copy.
  void addAddressBookListener(JexDeviceAddressBookListener* listener) { m_listeners.push_back(listener); }
  void removeAddressBookListener(JexDeviceAddressBookListener* listener);
  // What the platform reports of native changes.
  void onContactChanged(int32_t type, int64_t id, const JexContact& contact);
  void onAllContactsUpdated();
  void onAllContactsRemoved(uint8_t accountId, bool pruneItems);

  JexDeviceAddressBookMetaDataStore* getMetaDataStore() const { return m_metaDataStore.get(); }
  JexClientContext* getContext() const { return m_context; }
  JexIntArrayMap& getPendingRemovals() { return m_pendingRemovals; }

 protected:
  JexClientContext* m_context;
  std::vector<JexDeviceAddressBookListener*> m_listeners;
  std::unique_ptr<JexDeviceAddressBookMetaDataStore> m_metaDataStore;
  JexIntArrayMap m_pendingRemovals;
};
