#pragma once
// The engine's view of the phone's address book: the operations the
// contacts services call (contacts, categories, condition queries), their
// defaults, the dispatch of native changes to the registered listeners, and
// the account tags of each native contact kept by the metadata store. The
// platform derives its own address book from it and supplies the pure
// operations; createAddressBook is its factory for the phone's own book.
// Categories travel as contacts marked with cont_is_cat. Main thread only.

#include <cstdint>
#include <vector>

#include "JexContact.h"
#include "JexContactCapabilities.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"

class JexClientContext;
class JexCondition;
class JexDeviceAddressBookMetaDataStore;

// Record key of the category mark (cont_is_cat) and the contacts content id.
constexpr int32_t JEX_CONTACT_IS_CATEGORY_KEY = 0x10202A;
constexpr uint16_t JEX_CONTACTS_CONTENT_ID = 0x102;
// The account id of the phone's own address book and of contacts that name
// no account.
constexpr uint8_t JEX_LOCAL_ACCOUNT_ID = 254;

class JexDeviceAddressBookListener {
 public:
  virtual ~JexDeviceAddressBookListener() {}
  virtual void onContactAdded(long long id, const JexContact& contact) = 0;
  virtual void onContactUpdated(long long id, const JexContact& contact) = 0;
  virtual void onContactRemoved(long long id) = 0;
  virtual void onAllContactsUpdated() = 0;
  virtual void onAllContactsRemoved(unsigned char accountId, bool pruneItems) = 0;
};

class JexDeviceAddressBook {
 public:
  // 0 added, 1 updated, 2 removed; 3 (none) reaches nobody.
  typedef uint8_t JexAddressBookChangeType;

  explicit JexDeviceAddressBook(JexClientContext* context);
  virtual ~JexDeviceAddressBook();
  JexDeviceAddressBook(const JexDeviceAddressBook&) = delete;
  JexDeviceAddressBook& operator=(const JexDeviceAddressBook&) = delete;

  // The platform's address book of the phone's own contacts (account 254),
  // not yet initialised.
  static JexDeviceAddressBook* createAddressBook(JexClientContext* context);

  // Creates and opens the metadata store.
  virtual JexResult initialize();
  virtual JexContactCapabilities getContactsCapabilities() = 0;
  virtual JexIntArrayMap getContactsUpSyncCapabilities();
  virtual JexResult addContact(const JexContact& contact, unsigned char accountId, long long* newId) = 0;
  virtual JexResult updateContact(long long id, const JexContact& contact) = 0;
  virtual JexResult updateContact(long long id, const JexContact& contact, unsigned char accountId);
  virtual JexResult removeContact(long long id);
  virtual JexResult removeAllContacts(unsigned char accountId);
  virtual JexResult removeAllData(unsigned char accountId);
  virtual bool hasContact(long long id) = 0;
  virtual JexResult getContact(long long id, const JexContact& fields, JexContact& out) = 0;
  virtual JexResult getUpdatedContact(long long id, const JexContact& fields, JexContact& out);
  virtual JexResult touchContact(long long id);
  // All contact ids (JexLong).
  virtual JexResult getContactsList(JexObjectList& list) = 0;
  // The ids of the contacts that meet the chain of conditions (all without
  // conditions), sorted by the sort key.
  virtual JexResult getContactsList(unsigned long sortKey, bool ascending, JexCondition* conditions,
                                    unsigned long count, long start, JexObjectList& list) = 0;
  virtual JexResult mapFields(JexContact& contact);
  virtual JexResult getCategoryList(unsigned char accountId, JexObjectList& list);
  virtual JexResult getCategory(long long id, const JexContact& fields, JexContact& out);
  virtual JexResult addCategory(const JexContact& category, unsigned char accountId, long long* newId);
  virtual JexResult updateCategory(long long id, const JexContact& category);
  virtual JexResult removeCategory(long long id);
  virtual JexResult removeAllCategories(unsigned char accountId);
  virtual bool isCategory(long long id);
  virtual JexDeviceAddressBookMetaDataStore* createMetaDataStore();

  void addAddressBookListener(JexDeviceAddressBookListener* listener);
  // Removes every registration of the listener.
  void removeAddressBookListener(JexDeviceAddressBookListener* listener);
  size_t getListenerCount() const { return m_listeners.size(); }
  JexDeviceAddressBookMetaDataStore* getMetaDataStore() const { return m_metaDataStore; }
  JexClientContext* getContext() const { return m_context; }

  // What the platform reports: one native change, a change of the whole
  // book, a removal of all of an account's contacts.
  void onContactChanged(JexAddressBookChangeType type, long long id, const JexContact& contact);
  void onAllContactsUpdated();
  void onAllContactsRemoved(unsigned char accountId, bool pruneItems);

 protected:
  JexClientContext* m_context;
  std::vector<JexDeviceAddressBookListener*> m_listeners;
  JexDeviceAddressBookMetaDataStore* m_metaDataStore = nullptr;
  // Account id -> 1 while a removal of all its contacts runs, 0 once it
  // finished and was not yet reported.
  JexIntArrayMap m_pendingRemovals;
};
