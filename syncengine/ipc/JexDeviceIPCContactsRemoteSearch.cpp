// The all-accounts directory search, its sorted result cache and the
// matched contacts in it.

#include "JexDeviceIPCContactsRemoteSearch.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCContactsAdapter.h"
#include "JexNumbers.h"

namespace {
using Contact = JexDeviceIPCContactsRemoteSearchMatchedContact;

// Notes on each contact where the search text was found, derives its sort text from those notes,
// keeps the contacts in a sorted cache and reports the state of each account's search.
// setMatchedFields must run before sorting, since getSortField fails without its record. A batch
// must be sorted before it goes to writeCachedContacts, which only merges. The search task holds
// one entry per added account and joins their states with the cached ids in formResultObject.
constexpr int32_t kNameProperty = JEX_VCARD_NAME;
constexpr int32_t kEmailProperty = JEX_VCARD_EMAIL;
constexpr int32_t kNicknameProperty = JEX_VCARD_NICKNAME;
// An account that is gone since the search began shows as being removed.
constexpr int32_t kAccountGoneStatus = 5;

// Where the text occurs in the value, case-sensitively; -1 when it does
// not or the value is no text.
int32_t matchedSubstr(const JexString& search, const JexObject& value) {
  if (value.getType() != JEX_TYPE_STRING || search.isNull()) return -1;
  return JexString(value).find(search.c_str(), 0, true);
}

// The record maps a property to a group, and the group maps a component or list position to the
// place of the match. The text "ann" in the name component "Joanna" gives 2 under that component.
void setMatchedField(JexIntArrayMap& record, int32_t property, int32_t key, int32_t position) {
  JexIntArrayMap group = record.getIntArrayMap(property);
  if (group.isNull()) {
    group = JexIntArrayMap();
    record.put(property, group);
  }
  group.putInt(key, position);
}

// Matches every entry of a value list, keyed by its position.
void matchList(const JexContactValueList& list, const JexString& search, int32_t property, JexIntArrayMap& record) {
  for (int32_t i = 0; i < list.getSize(); ++i) {
    const int32_t position = matchedSubstr(search, list.getValueAt(i));
    // An entry without a match leaves no key, so a group exists only if something in it matched.
    if (position >= 0) setMatchedField(record, property, i, position);
  }
}

bool allTexts(const JexContactValueList& list) {
  for (int32_t i = 0; i < list.getSize(); ++i)
    if (list.getValueAt(i).getType() != JEX_TYPE_STRING) return false;
  return true;
}

bool hasKey(const JexIntArrayMap& group, int32_t key) { return !group.isNull() && group.containsKey(key); }

bool presentText(const JexObject& value) {
  return value.getType() == JEX_TYPE_STRING && !JexString(value).isEmpty();
}
}  // namespace

void Contact::setAccountId(uint8_t id) { putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, id); }

// An absent id also reads as 0; hasAccountId tells the two apart.
uint8_t Contact::getAccountId() const { return static_cast<uint8_t>(getInt(JEX_IPC_KEY_SEARCH_ACCOUNT, 0) & 0xFF); }

bool Contact::hasAccountId() const { return containsKey(JEX_IPC_KEY_SEARCH_ACCOUNT); }

JexIntArrayMap Contact::getMatchedFields() const { return getIntArrayMap(JEX_IPC_KEY_SEARCH_MATCHED_FIELDS); }

void Contact::setMatchedFields(const JexString& search) {
  JexIntArrayMap record;
  if (hasDefaultValue(kNameProperty) && getDefaultValue(kNameProperty).getType() == JEX_TYPE_INT_MAP) {
    const JexIntArrayMap name(getDefaultValue(kNameProperty));
    for (int32_t component : {1, 2, 0}) {
      const int32_t position = matchedSubstr(search, name.get(component));
      if (position >= 0) setMatchedField(record, kNameProperty, component, position);
    }
  }
  if (hasValueList(kEmailProperty)) matchList(getValueList(kEmailProperty), search, kEmailProperty, record);
  // A single nickname that is no text turns off matching for all nicknames, whereas e-mails are
  // judged one by one.
  if (hasValueList(kNicknameProperty) && allTexts(getValueList(kNicknameProperty)))
    matchList(getValueList(kNicknameProperty), search, kNicknameProperty, record);
  // The record is stored even when empty. getSortField can thus tell a contact that matched
  // nowhere, which uses the fallback, from one never examined, which has no sort text.
  put(JEX_IPC_KEY_SEARCH_MATCHED_FIELDS, record);
}

// The result and the text speak separately. False means there is no name map or the component is
// stored as null; true with a null text means the component is absent or no text. getSortField
// uses its fallback only on false.
bool Contact::getMatchedNameFieldValue(int32_t component, JexString& out) const {
  if (!hasDefaultValue(kNameProperty) || getDefaultValue(kNameProperty).getType() != JEX_TYPE_INT_MAP) return false;
  const JexIntArrayMap name(getDefaultValue(kNameProperty));
  out = JexString();
  if (!name.containsKey(component)) return true;
  const JexObject value = name.get(component);
  if (value.isNull()) return false;
  if (value.getType() == JEX_TYPE_STRING) out = JexString(value);
  return true;
}

bool Contact::getMatchedEmailFieldValue(int32_t position, JexString& out) const {
  // The position is a key from the matched record, so it has to exist in the contact's current
  // list too.
  if (!hasValueList(kEmailProperty) || !getValueList(kEmailProperty).hasAt(position)) return false;
  const JexObject value = getValueAt(kEmailProperty, position);
  out = value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString();
  return true;
}

// Takes the first non-empty text among name component 1, component 0 and the e-mails in list
// order, whatever the name order is. When it returns false, out is left untouched.
bool Contact::getFallBackSortField(JexString& out) const {
  if (hasDefaultValue(kNameProperty) && getDefaultValue(kNameProperty).getType() == JEX_TYPE_INT_MAP) {
    const JexIntArrayMap name(getDefaultValue(kNameProperty));
    for (int32_t component : {1, 0})
      if (presentText(name.get(component))) {
        out = JexString(name.get(component));
        return true;
      }
  }
  const JexContactValueList emails = getValueList(kEmailProperty);
  for (int32_t i = 0; hasValueList(kEmailProperty) && i < emails.getSize(); ++i)
    if (presentText(emails.getValueAt(i))) {
      out = JexString(emails.getValueAt(i));
      return true;
    }
  return false;
}

bool Contact::getSortField(int16_t nameOrder, JexString& out) const {
  const JexIntArrayMap matched = getMatchedFields();
  if (matched.isNull()) return false;
  const JexIntArrayMap names = matched.getIntArrayMap(kNameProperty);
  // Name order 1 puts component 0 ahead of component 1; other values do the reverse.
  const int32_t first = nameOrder == 1 ? 0 : 1;
  const int32_t second = nameOrder == 1 ? 1 : 0;
  const JexIntArrayMap emails = matched.getIntArrayMap(kEmailProperty);
  bool taken = false;
  bool ok = false;
  for (int32_t component : {first, second}) {
    // The first matched component settles the choice. If its value cannot be read, the fallback
    // follows, not the other component. With order 1 and a match only in component 1, component 1
    // is the sort text.
    if (taken || !hasKey(names, component)) continue;
    taken = true;
    ok = getMatchedNameFieldValue(component, out);
  }
  // E-mails count only if neither name component matched. The group's key is the list position, so
  // {2: 0} leads to the e-mail at position 2. Matches in nicknames or name component 2 are not
  // considered and end in the fallback.
  if (!taken && !emails.isNull() && emails.getSize() > 0) {
    taken = true;
    ok = getMatchedEmailFieldValue(emails.getKeyAt(0), out);
  }
  if (taken && ok) return true;
  return getFallBackSortField(out);
}

// The cache.

bool JexDeviceIPCContactsRemoteSearchSearchResultCache::less(const Contact& a, const Contact& b) const {
  JexString left, right;
  // A contact without a sort text is never less than another, and no other is less than it.
  if (!a.getSortField(m_nameOrder, left) || left.isNull()) return false;
  if (!b.getSortField(m_nameOrder, right) || right.isNull()) return false;
  return left.compareIgnoreCase(right) < 0;
}

void JexDeviceIPCContactsRemoteSearchSearchResultCache::quicksort(std::vector<std::unique_ptr<Contact>>& array,
                                                                  int32_t l, int32_t r) const {
  // The left part is sorted by recursion and the right part by the next pass of this loop. Ranges
  // of one or no element end at once, so an empty array may be passed as 0 and -1.
  while (r > l) {
    // The pivot stays at r until the partition is done, and swaps move only the owning pointers,
    // so this pointer remains valid.
    const Contact* pivot = array[r].get();
    int32_t i = l - 1;
    int32_t j = r;
    for (;;) {
      // This scan needs no bound, because the pivot is not less than itself and stops it at r. The
      // scan from the right has no such stop and checks l.
      do ++i;
      while (less(*array[i], *pivot));
      do --j;
      while (less(*pivot, *array[j]) && j > l);
      if (i >= j) break;
      std::swap(array[i], array[j]);
    }
    // Puts the pivot between the two parts, which then both leave it out. For C, A, B the pivot is
    // B: C and A are swapped, the scans cross at i = 1, and this swap gives A, B, C.
    std::swap(array[i], array[r]);
    quicksort(array, l, i - 1);
    l = i + 1;
  }
}

void JexDeviceIPCContactsRemoteSearchSearchResultCache::writeCachedContacts(std::vector<std::unique_ptr<Contact>>& batch) {
  if (m_contacts.empty()) {
    // The first batch is taken over as it is, so its order becomes the cache's order. In both
    // branches the contacts now belong to the cache and the batch ends empty.
    m_contacts = std::move(batch);
    batch.clear();
    return;
  }
  mergeContactArrays(batch);
}

void JexDeviceIPCContactsRemoteSearchSearchResultCache::mergeContactArrays(std::vector<std::unique_ptr<Contact>>& batch) {
  std::vector<std::unique_ptr<Contact>> merged;
  merged.reserve(m_contacts.size() + batch.size());
  size_t i = 0, j = 0;
  while (i < m_contacts.size() && j < batch.size()) {
    // On a tie the new contact goes ahead of the cached one. Cached Ann and Eve with a batch of
    // Bob give Ann, Bob, Eve.
    if (less(*m_contacts[i], *batch[j])) merged.push_back(std::move(m_contacts[i++]));
    else merged.push_back(std::move(batch[j++]));
  }
  while (i < m_contacts.size()) merged.push_back(std::move(m_contacts[i++]));
  while (j < batch.size()) merged.push_back(std::move(batch[j++]));
  m_contacts = std::move(merged);
  batch.clear();
}

// The returned pointer is still owned by the cache. Merging moves only the owning pointers, so it
// survives later batches as long as the contact stays cached.
Contact* JexDeviceIPCContactsRemoteSearchSearchResultCache::getContactFromId(int32_t id) const {
  for (const auto& contact : m_contacts)
    if (contact->getSearchResultContactId() == id) return contact.get();
  return nullptr;
}

// The search.

JexDeviceIPCContactsRemoteSearchSearchTask::Account& JexDeviceIPCContactsRemoteSearchSearchTask::addSearchedAccount(
    uint8_t accountId) {
  m_accounts.emplace_back(accountId);
  return m_accounts.back();
}

JexDeviceIPCContactsRemoteSearchSearchTask::Account*
JexDeviceIPCContactsRemoteSearchSearchTask::getSearchedAccountDetailsById(uint8_t accountId) {
  for (Account& entry : m_accounts)
    if (entry.accountId == accountId) return &entry;
  return nullptr;
}

JexDeviceIPCContactsRemoteSearchSearchTask::Account*
JexDeviceIPCContactsRemoteSearchSearchTask::getSearchedAccountDetailsByTask(uint32_t taskId) {
  // An entry whose search has not started has no task yet, so its taskId must not be compared.
  for (Account& entry : m_accounts)
    if (entry.taskStatus != JEX_SEARCH_NOT_STARTED && entry.taskId == taskId) return &entry;
  return nullptr;
}

void JexDeviceIPCContactsRemoteSearchSearchTask::stopSearch() {
  // With nothing running the stop flag is left as it was.
  if (m_runningTasks == 0) return;
  m_stopped = true;
  // Every entry is marked first: a cancelled task may report back at once.
  std::vector<uint32_t> cancelled;
  for (Account& entry : m_accounts) {
    // Accounts that have already finished keep their own outcome; only running ones turn to
    // failed, each lowering the task count once.
    if (entry.taskStatus != JEX_SEARCH_RUNNING) continue;
    entry.taskStatus = JEX_SEARCH_FAILED;
    decrementRefCountForTasks();
    cancelled.push_back(entry.taskId);
  }
  // The loop uses the copied ids, so a task reporting back during its cancellation cannot disturb
  // it by touching the entries.
  for (uint32_t id : cancelled)
    if (m_context) JexCancelTask(m_context, id);
}

JexIntArrayMap JexDeviceIPCContactsRemoteSearchSearchTask::statusRecord(const Account& entry) const {
  // Looked up anew for every report, because the entry holds only the id and the account may have
  // been removed meanwhile.
  JexClientAccount* account = m_context ? m_context->getAccountById(entry.accountId, false) : nullptr;
  JexIntArrayMap record;
  record.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, entry.accountId);
  record.putInt(JEX_IPC_KEY_SEARCH_STATUS, entry.taskStatus);
  record.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT_STATUS, account ? account->getAccountStatus() : kAccountGoneStatus);
  record.putInt(JEX_IPC_KEY_SEARCH_ERROR, entry.accountSearchError);
  record.putInt(JEX_IPC_KEY_SEARCH_CURRENT_COUNT, entry.resultSize);
  record.putInt(JEX_IPC_KEY_SEARCH_TOTAL_COUNT, entry.totalResultSize);
  return record;
}

// Lists account states in the order the accounts were added, finished or not, and ids in the
// cache's sort order, so it can also describe a search still under way. The cache must be set.
JexIntArrayMap JexDeviceIPCContactsRemoteSearchSearchTask::formResultObject() const {
  JexObjectList info;
  for (const Account& entry : m_accounts) info.add(statusRecord(entry));
  JexObjectList ids;
  for (uint32_t i = 0; i < m_cache->getNumCachedContacts(); ++i) {
    JexString id(u"");
    // Ids travel as decimal text, 12 as "12"; the same number finds the contact again through
    // getContactFromId.
    id.format(u"%d", m_cache->getContactAt(i)->getSearchResultContactId());
    ids.add(id);
  }
  JexIntArrayMap record;
  record.put(JEX_IPC_KEY_SEARCH_INFO, info);
  record.put(JEX_IPC_KEY_SEARCH_ID_LIST, ids);
  return record;
}
