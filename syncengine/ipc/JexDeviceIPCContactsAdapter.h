#pragma once
// The "Contacts" adapter: the contacts and categories of an account's
// contacts service, of the phone's own address book (source -1) and of the
// recent contacts (source -2), their extra-feature settings, reloads and
// manual send/receive runs, the local search by name and e-mail, server
// directory searches of one or of all accounts (merged into one sorted
// result cache) and the fetching of remote contacts' details. Contact
// records travel in IPC keys (0x1020NN) and are kept in record keys (vCard
// property numbers); mapContactKeys translates. Main thread only.

#include <cstdint>
#include <memory>

#include "JexContact.h"
#include "JexDeviceIPCServerAdapter.h"
#include "JexIntArrayMap.h"
#include "JexSyncItemIdentifierList.h"

class JexClientService;
class JexDeviceIPCContactsRemoteContactDetailsMgr;
class JexDeviceIPCContactsRemoteSearchSearchTask;
class JexSyncItemIdentifier;

// Keys of the answers.
constexpr int32_t JEX_IPC_KEY_SYNC_ID = 0x100c01;
constexpr int32_t JEX_IPC_KEY_SEARCH_ID_LIST = 0x1020c8;
constexpr int32_t JEX_IPC_KEY_SEARCH_TOTAL_COUNT = 0x1020c9;
constexpr int32_t JEX_IPC_KEY_SEARCH_ERROR = 0x1020cb;
constexpr int32_t JEX_IPC_KEY_SEARCH_ACCOUNT = 0x1020cc;
constexpr int32_t JEX_IPC_KEY_SEARCH_ACCOUNT_STATUS = 0x1020cd;
constexpr int32_t JEX_IPC_KEY_SEARCH_CURRENT_COUNT = 0x1020ce;
constexpr int32_t JEX_IPC_KEY_SEARCH_STATUS = 0x1020cf;
constexpr int32_t JEX_IPC_KEY_SEARCH_INFO = 0x1020d0;
constexpr int32_t JEX_IPC_KEY_SEARCH_MATCHED_FIELDS = 0x1020d1;
constexpr int32_t JEX_IPC_KEY_SEARCH_CONTACTS = 0x1020d2;

// The source ids of the phone's own address book and of the recent
// contacts.
constexpr int16_t JEX_CONTACTS_SOURCE_LOCAL = -1;
constexpr int16_t JEX_CONTACTS_SOURCE_RECENT = -2;

class JexDeviceIPCContactsAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCContactsAdapter(JexClientContext* context);
  ~JexDeviceIPCContactsAdapter() override;

  bool isAdapterForContentId(uint16_t contentId) const override;
  // Search and details tasks are answered here; a reload's end, like
  // every other task, by the base.
  void handleTaskCompletion(JexClientTask* task) override;

  // -1 the phone's book, -2 the recent contacts, else the account's
  // contacts service even while its data is not yet initialised.
  JexClientService* getContactsServiceFromSourceId(int16_t sourceId) const;
  // A new record with each key moved to its partner in the other key space
  // (IPC keys to record keys when toRecordKeys); other keys stay. Values
  // are shared.
  static JexIntArrayMap mapContactKeys(const JexIntArrayMap& record, bool toRecordKeys);
  // The contact's values under the filter's keys, in the filter's order.
  static JexContact applyFilterToContact(const JexContact& contact, const JexIntArrayMap& filter);
  // Removes null and empty values (and properties left empty) of
  // properties 0 to 22.
  static void purgeEmptyFields(JexContact& contact);

  JexDeviceIPCContactsRemoteSearchSearchTask* getRemoteSearchTask() const { return m_remoteSearch.get(); }
  JexDeviceIPCContactsRemoteContactDetailsMgr* getRemoteContactDetailsMgr() const { return m_details.get(); }

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  using Handler = JexError (JexDeviceIPCContactsAdapter::*)(const JexObjectList& params, JexObject& out);
  struct Route {
    const char16_t* name;
    Handler handler;
  };
  static const Route kRoutes[];

  JexError handleReload(const JexObjectList& params, JexObject& out);
  JexError handleGetUpdates(const JexObjectList& params, JexObject& out);
  JexError handleCreateContact(const JexObjectList& params, JexObject& out);
  JexError handleDeleteContact(const JexObjectList& params, JexObject& out);
  JexError handleUpdateContact(const JexObjectList& params, JexObject& out);
  JexError handleGetContact(const JexObjectList& params, JexObject& out);
  JexError handleGetCapabilities(const JexObjectList& params, JexObject& out);
  JexError handleGetContactList(const JexObjectList& params, JexObject& out);
  JexError handleGetContactSummaries(const JexObjectList& params, JexObject& out);
  JexError handleLocalSearch(const JexObjectList& params, JexObject& out);
  JexError handleRemoteSearch(const JexObjectList& params, JexObject& out);
  JexError handleRemoteSearchAll(const JexObjectList& params, JexObject& out);
  JexError handleGetRemoteSearchAllContactSummaries(const JexObjectList& params, JexObject& out);
  JexError handleRefineRemoteSearchAllResults(const JexObjectList& params, JexObject& out);
  JexError handleCancelRemoteSearchAll(const JexObjectList& params, JexObject& out);
  JexError handleGetByPhoneNumber(const JexObjectList& params, JexObject& out);
  JexError handleGetRemoteContact(const JexObjectList& params, JexObject& out);
  JexError handleAddRemoteContact(const JexObjectList& params, JexObject& out);
  JexError handleGetCategoryList(const JexObjectList& params, JexObject& out);
  JexError handleGetCategory(const JexObjectList& params, JexObject& out);
  JexError handleGetCategorySummaries(const JexObjectList& params, JexObject& out);
  JexError handleCreateCategory(const JexObjectList& params, JexObject& out);
  JexError handleDeleteCategory(const JexObjectList& params, JexObject& out);
  JexError handleUpdateCategory(const JexObjectList& params, JexObject& out);
  JexError handleGetServerExtraFeatures(const JexObjectList& params, JexObject& out);
  JexError handleSetClientExtraFeatures(const JexObjectList& params, JexObject& out);

  // Shared steps of the handlers above.
  JexError createContact(int16_t source, const JexIntArrayMap& contact, const JexObject& checkDuplicate, JexObject& out);
  JexError readOne(const JexObjectList& params, bool category, JexObject& out);
  JexError updateOne(const JexObjectList& params, bool category);
  JexError deleteOne(const JexObjectList& params, bool category);
  JexError summaries(const JexObjectList& params, bool category, JexObject& out);

  // The local search's one-word merge.
  JexError localSearchOneWord(JexClientService* service, const JexString& text, bool lastNameFirst,
                              bool showDuplicates, JexObject& out);

  // Remote search: one account's search, the collection of the
  // all-accounts search and the single-account answer.
  bool startAccountSearch(const JexString& text, uint8_t accountId);
  void collectAllAccountsResult(JexClientTask* task);
  void handleRemoteContactSearchTaskCompletion(JexClientTask* task);
  // The old all-accounts search, stopped and answered as cancelled with
  // what it gathered when its request still waits.
  void discardRemoteSearch();
  // Remote details.
  JexError remoteContactResult(const JexContact& detailed, const JexObject& selection, JexObject& out);
  JexError fetchRemoteContact(const JexObjectList& params, int32_t mode, JexObject& out);
  void handleRemoteContactGetDetailsTaskCompletion(JexClientTask* task);

  // A new identifier of the service's store, or null when the value is no
  // text naming one.
  static JexSyncItemIdentifier* parseId(JexClientService* service, const JexObject& text);

  std::unique_ptr<JexDeviceIPCContactsRemoteSearchSearchTask> m_remoteSearch;
  std::unique_ptr<JexDeviceIPCContactsRemoteContactDetailsMgr> m_details;
};
