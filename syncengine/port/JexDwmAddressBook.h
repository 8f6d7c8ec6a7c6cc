#pragma once
// The device address book over one native address book of the handset: an
// account's book, kept by the platform's address-book manager under the
// pair (account brand id, account e-mail) and created on first use, or the
// phone's own default book (account id 254, opened without a listener, so
// its changes are not reported). It converts contacts between the native
// and the engine form, keeps categories and answers condition queries, tags
// contacts added on the phone with the account that owns them, reports
// native record events as address-book changes, and clears an account's
// contacts asynchronously (the caller polls removeAllContacts).
//
// Destroying the instance only closes the native book; deleteNativeBook
// (also reached through removeAllData when the account's data goes) deletes
// an account's book with everything in it, never the phone's own book.
// Texts are cut to the lengths the native book keeps. Main thread only.

#include "JexDeviceAddressBook.h"
#include "JexDeviceAddressBookMetaDataStore.h"
#include "JexDwmRecordEventListener.h"
#include "Qel/Base/Collection/IComparer.h"
#include "Qel/Social/Addressbook.h"

#include <cstdint>
#include <unordered_set>

// The account id of the phone's own address book and of contacts that name
// no account.
constexpr uint8_t JEX_LOCAL_ACCOUNT_ID = JexDeviceAddressBookMetaDataStore::kLocalAccountId;

class JexArrayMap;
class JexClientAccount;
class JexCondition;
class JexDwmAddressBook;

namespace Qel { namespace Social { class Address; class ImAddress; } }

// The account tags of the address book's contacts; a contact without tags
// is tagged, on first request, with the account its service-provider
// fields name.
class JexDwmDeviceAddressBookMetaDataStore : public JexDeviceAddressBookMetaDataStore {
 public:
  // Kept in the data folder of the book's account.
  JexDwmDeviceAddressBookMetaDataStore(JexDwmAddressBook* addressBook, JexClientContext* context);

  JexResult setAccountTagMap(int64_t id, const JexContactAccountTagMap& map) override {
    return setAccountTagMap(id, map, false);
  }
  // The flag has no effect.
  JexResult setAccountTagMap(int64_t id, const JexContactAccountTagMap& map, bool);
  JexContactAccountTagMap getAccountTagMap(int64_t id);
  // The id of the account that owns the native contact: 254 when its
  // service-provider fields are empty, 0 when they name no account with an
  // active contacts service.
  uint8_t getContactAccountId(Qel::Social::Contact* contact);

 private:
  JexDwmAddressBook* m_addressBook;
};

// Sorts native contacts by one field (names, smallest e-mail address or
// phone number); other fields leave every pair equal.
class QelContactComparer : public Qel::Base::Collection::IComparer {
 public:
  explicit QelContactComparer(uint32_t sortField) : m_sortField(sortField) {}
  result Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const override;

 private:
  uint32_t m_sortField;
};

class JexDwmAddressBook : public JexDeviceAddressBook,
                          public JexDwmRecordEventListenerManager,
                          public JexDwmRecordsClearedNotifier {
 public:
  // A null account stands for the phone's own book.
  JexDwmAddressBook(JexClientContext* context, JexClientAccount* account);
  ~JexDwmAddressBook() override;

  JexResult initialize() override;
  JexContactCapabilities getContactsCapabilities() override { return JexContactCapabilities(JexObject()); }
  // The account id is not used: the native book belongs to the account.
  JexResult addContact(const JexContact& contact, uint8_t accountId, int64_t* newId) override;
  JexResult updateContact(int64_t id, const JexContact& contact) override;
  using JexDeviceAddressBook::updateContact;
  JexResult removeContact(int64_t id) override;
  // 0x00010002 (not finished) while the clear runs, 0 once after it ended.
  JexResult removeAllContacts(uint8_t accountId) override;
  // Deletes an account's native book when that account's data goes.
  JexResult removeAllData(uint8_t accountId) override;
  bool hasContact(int64_t id) override;
  JexResult getContact(int64_t id, const JexContact& fields, JexContact& out) override;
  JexResult getContactsList(JexObjectList& list) override;
  // The matching contacts' ids in ascending order of the sort field; the
  // whole result (the flag and the two numbers are not used).
  JexResult getContactsList(uint32_t sortField, bool ascending, const JexCondition* conditions, uint32_t count,
                            long start, JexObjectList& list) override;
  JexResult mapFields(JexContact& contact) override;
  // Converted to the native contact and back.
  JexResult asStored(const JexContact& contact, JexContact& out) override;
  JexResult getCategoryList(uint8_t accountId, JexObjectList& list) override;
  JexResult getCategory(int64_t id, const JexContact& fields, JexContact& out) override;
  JexResult addCategory(const JexContact& category, uint8_t accountId, int64_t* newId) override;
  JexResult updateCategory(int64_t id, const JexContact& category) override;
  JexResult removeCategory(int64_t id) override;
  JexResult removeAllCategories(uint8_t accountId) override;
  bool isCategory(int64_t id) override;
  JexDeviceAddressBookMetaDataStore* createMetaDataStore() override;

  void OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                        Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                        Qel::Base::Collection::IList* pList2) override;
  void OnVolumeChanged() const override;
  void notifyAllRecordsCleared(uint8_t accountId, unsigned short contentId) override;

  // The native book id of the account's (brand id, e-mail) pair; -1 when
  // the manager cannot be made or holds none; 0xC0010002 for no account.
  static int64_t getAddressBookId(JexClientAccount* account);
  // Deletes the account's native book with its contacts and categories;
  // the phone's own book is never deleted (0xC0010003).
  JexResult deleteNativeBook();

  uint8_t getAccountId() const { return m_accountId; }
  // The account whose book this is; null for the phone's own.
  JexClientAccount* getAccount() const { return m_account; }
  Qel::Social::Addressbook& getNativeBook() { return m_addressBook; }

  // Conversions between native and engine contacts.
  JexResult qelContactToJexContact(const Qel::Social::Contact& native, JexContact& out);
  JexResult jexContactToQelContact(const JexContact& contact, Qel::Social::Contact& native);
  JexResult jexAddressToQelAddress(const JexIntArrayMap& address, Qel::Social::Address& native);
  bool qelImAddressToJexImAddress(Qel::Social::ImAddress& native, JexString& address, JexString& service);
  bool jexImAddressToQelImAddress(const JexString& address, const JexString& service,
                                  Qel::Social::ImAddress& native);
  JexResult cleanQelContact(Qel::Social::Contact& native);
  static bool isAddressEmpty(const JexIntArrayMap& address);
  static JexString applyMaximumLength(const JexString& text, int max);
  static JexString getImageFileExtension(JexString& mimeType);

  // Steps of a query; the lists belong to the query. seen: the record ids
  // an earlier step of the query matched (a set: a search that matches the
  // whole book takes one look per contact).
  Qel::Base::Collection::IList* getMatchedContactsList(const JexCondition* condition,
                                                       std::unordered_set<int64_t>& seen);
  void applyQueryCondition(Qel::Base::Collection::IList* contacts, const JexCondition* condition);
  // Every contact, read in pages of one size; null when there is none.
  Qel::Base::Collection::IList* getAllContacts();
  bool getCategoryByName(const JexString& name, int64_t& id);

 private:
  friend class JexDwmDeviceAddressBookMetaDataStore;
  JexDwmDeviceAddressBookMetaDataStore* dwmMetaDataStore() const {
    return static_cast<JexDwmDeviceAddressBookMetaDataStore*>(m_metaDataStore.get());
  }
  JexResult openAccountBook();
  void addTagForNewContact(int64_t id, Qel::Social::Record& record);
  JexObjectList getAllContactIds();
  void updateCategoriesForContact(const JexContact& contact, int64_t id);
  static bool contactHasCategory(const JexContact& contact, const JexString& name);
  void cleanTmpImageFile();
  void addNativeCategories(const Qel::Social::Contact& native, JexContact& out);
  void addNativePhoto(const Qel::Social::Contact& native, JexContact& out);
  void writePhoto(const JexContact& contact, Qel::Social::Contact& native);
  JexResult writeNames(const JexContact& contact, Qel::Social::Contact& native);
  JexResult writeMultiValues(const JexContact& contact, Qel::Social::Contact& native);

  Qel::Social::Addressbook m_addressBook;
  uint8_t m_accountId;
  JexClientAccount* m_account;
};
