#pragma once
// A server directory search over every account: one entry per account
// tried (its task, status, result sizes and error), and the result cache
// that merges each account's answer, sorted once on arrival, into one
// sorted array of matched contacts numbered 1, 2, 3, ... in arrival order.
// A matched contact records where the search string occurs in its name
// components, e-mail addresses and nicknames; it sorts by the matched name
// component (given name first, or family name first in last-name order),
// else the matched e-mail address, else the first present name part or
// address. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexContact.h"
#include "JexDirectorySearch.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

class JexClientContext;

// Record key of a cached contact's result id.
constexpr int32_t JEX_SEARCH_KEY_RESULT_ID = 0x1001;

class JexDeviceIPCContactsRemoteSearchMatchedContact : public JexContactEx {
 public:
  explicit JexDeviceIPCContactsRemoteSearchMatchedContact(const JexObject& record) : JexContactEx(record) {}

  void setAccountId(uint8_t id);
  uint8_t getAccountId() const;
  bool hasAccountId() const;
  void setSearchResultContactId(int32_t id) { putInt(JEX_SEARCH_KEY_RESULT_ID, id); }
  int32_t getSearchResultContactId() const { return getInt(JEX_SEARCH_KEY_RESULT_ID, -1); }
  JexIntArrayMap getMatchedFields() const;

  // Recomputes where the text occurs (case-sensitive) and stores it.
  void setMatchedFields(const JexString& searchText);
  // The text this contact sorts by; false when it has none.
  bool getSortField(int16_t nameOrder, JexString& out) const;

 private:
  // The default structured name's component; false when there is no name
  // or the component is null; true with a null text when it is absent.
  bool getMatchedNameFieldValue(int32_t component, JexString& out) const;
  bool getMatchedEmailFieldValue(int32_t position, JexString& out) const;
  bool getFallBackSortField(JexString& out) const;
};

enum JexSearchTaskStatus : uint8_t {
  JEX_SEARCH_NOT_STARTED = 1,
  JEX_SEARCH_RUNNING = 2,
  JEX_SEARCH_FINISHED = 3,
  JEX_SEARCH_FAILED = 4,
};

enum JexContactSearchAccountErrorCode : uint8_t {
  JEX_SEARCH_ERROR_NONE = 0,
  JEX_SEARCH_ERROR_NOT_DONE = 1,
  JEX_SEARCH_ERROR_PASSWORD = 4,
  JEX_SEARCH_ERROR_NO_CONNECTION = 5,
};

struct JexDeviceIPCContactsRemoteSearchSearchedAccountDetails {
  explicit JexDeviceIPCContactsRemoteSearchSearchedAccountDetails(uint8_t account) : accountId(account) {}
  uint8_t accountSearchError = JEX_SEARCH_ERROR_NONE;
  uint32_t taskId = 2;
  uint8_t accountId;
  uint8_t taskStatus = JEX_SEARCH_NOT_STARTED;
  int32_t resultSize = -1;
  int32_t totalResultSize = -1;
};

class JexDeviceIPCContactsRemoteSearchSearchResultCache {
 public:
  using Contact = JexDeviceIPCContactsRemoteSearchMatchedContact;
  virtual ~JexDeviceIPCContactsRemoteSearchSearchResultCache() {}

  // Takes the sorted batch's contacts into the sorted cache.
  virtual void writeCachedContacts(std::vector<std::unique_ptr<Contact>>& batch);
  // The standard merge: on ties, and when either side has no sort text,
  // the batch's contact goes first.
  virtual void mergeContactArrays(std::vector<std::unique_ptr<Contact>>& batch);

  const JexString& getSearchString() const { return m_searchString; }
  void setSearchString(const JexString& text) { m_searchString = text; }
  int16_t getNameOrder() const { return m_nameOrder; }
  void setNameOrder(int16_t order) { m_nameOrder = order; }
  uint32_t getNextId() { return ++m_idCounter; }
  uint32_t getNumCachedContacts() const { return static_cast<uint32_t>(m_contacts.size()); }
  Contact* getContactAt(uint32_t index) const { return m_contacts[index].get(); }
  // A linear search by result id; null when none has it.
  Contact* getContactFromId(int32_t id) const;
  // The classic partition sort, the last element as pivot.
  void quicksort(std::vector<std::unique_ptr<Contact>>& array, int32_t l, int32_t r) const;
  // Whether a sorts before b: both have a sort text and a's is lower,
  // ignoring case.
  bool less(const Contact& a, const Contact& b) const;

 private:
  JexString m_searchString{u""};
  uint32_t m_idCounter = 0;
  int16_t m_nameOrder = 0;
  std::vector<std::unique_ptr<Contact>> m_contacts;
};

class JexDeviceIPCContactsRemoteSearchSearchTask {
 public:
  using Account = JexDeviceIPCContactsRemoteSearchSearchedAccountDetails;
  explicit JexDeviceIPCContactsRemoteSearchSearchTask(JexClientContext* context) : m_context(context) {}

  void incrementRefCountForTasks() { ++m_runningTasks; }
  void decrementRefCountForTasks() {
    if (m_runningTasks > 0) --m_runningTasks;
  }
  bool isSearchRunning() const { return m_runningTasks != 0; }
  uint32_t getRunningTaskCount() const { return m_runningTasks; }

  Account& addSearchedAccount(uint8_t accountId);
  // The first entry of the account, or null.
  Account* getSearchedAccountDetailsById(uint8_t accountId);
  // The entry whose task this is, or null.
  Account* getSearchedAccountDetailsByTask(uint32_t taskId);
  const std::vector<Account>& getSearchedAccounts() const { return m_accounts; }

  // Cancels the running tasks; each entry gets status 4. Its tasks'
  // completions still come.
  void stopSearch();
  bool wasStopped() const { return m_stopped; }

  JexDeviceIPCContactsRemoteSearchSearchResultCache* getCache() const { return m_cache.get(); }
  uint32_t getPendingId() const { return m_pendingId; }
  void setPendingId(uint32_t id) { m_pendingId = id; }

  // {search_info: a status record per entry, search_idList: the result
  // ids in sorted order}.
  JexIntArrayMap formResultObject() const;
  // One entry's status record, with the account's status as it is now.
  JexIntArrayMap statusRecord(const Account& entry) const;

 private:
  uint32_t m_runningTasks = 0;
  std::vector<Account> m_accounts;
  JexClientContext* m_context;
  std::unique_ptr<JexDeviceIPCContactsRemoteSearchSearchResultCache> m_cache =
      std::make_unique<JexDeviceIPCContactsRemoteSearchSearchResultCache>();
  uint32_t m_pendingId = 0;
  bool m_stopped = false;
};
