// The Contacts adapter's server directory requests: searches of one or of
// all accounts with their result cache, and remote contact details.

#include <memory>
#include <vector>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientTask.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceContactSearchAPI.h"
#include "JexDeviceIPCContactsAdapter.h"
#include "JexDeviceIPCContactsRemoteContactDetailsMgr.h"
#include "JexDeviceIPCContactsRemoteSearch.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDirectorySearch.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
// The service id under which the single-account search, the all-accounts search and the details
// fetch look up an account's directory service. An account without this service cannot be
// searched.
constexpr uint16_t kContactSearchService = 261;
// Both search completions turn this task error code into JEX_SEARCH_ERROR_NO_CONNECTION. Other
// task error codes leave the search error as it was.
constexpr int32_t kNoConnectionTaskError = 107;
// Inclusive upper bound of the purge loop. The answer keys in the 0x1020NN range lie far above it,
// so purging cannot remove an account id or other search data from a contact.
constexpr int32_t kLastPurgedProperty = 22;

JexLogger* adapterLog() { return JexLogger::getLogger("IPC.Contacts"); }

JexError error(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

// Writes a search result id as text for the answers. leadingNumber reads such a text back when the
// ids return in a summaries request.
JexString decimal(int32_t value) {
  JexString text(u"");
  return text.format(u"%d", value);
}

JexError noPreviousSearch() {
  return error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"no previous search to get summaries from");
}

// The common answer for a search that was cancelled, stopped or replaced by a newer one. Its
// callers still send the gathered or status record along with it.
JexError cancelledSearch() { return error(0, JEX_E_CANCELED, u"search cancelled"); }

// The account is reached through the service that processed the task. The result is null when the
// processor is no JexClientService, so callers must check it.
JexClientAccount* accountOfTask(const JexClientTask* task) {
  auto* service = dynamic_cast<JexClientService*>(task->getProcessor());
  return service ? service->getAccount() : nullptr;
}

// Answers a waiting request. Callers take the id off the pending list first, so that one request
// is not answered twice. Without a manager the answer is dropped.
void completePending(JexDeviceIPCServerManager* manager, uint32_t id, const JexError& answer, const JexObject& data) {
  if (manager) manager->updatePendingResponsePacket(id, answer, data);
}

// The leading decimal digits of the text, after an optional minus sign.
int32_t leadingNumber(const JexString& text) {
  // "12ab" gives 12, "-7" gives -7, and a null, empty or non-numeric text gives 0. Leading blanks
  // or a plus sign are not skipped, so " 5" gives 0 as well.
  const char16_t* c = text.c_str();
  if (!c) return 0;
  bool negative = false;
  if (*c == u'-') {
    negative = true;
    ++c;
  }
  int64_t value = 0;
  // The bound is tested before each multiplication, so the 64-bit value stays below about 21.5
  // billion and cannot overflow. For "2147483648" the loop ends with a value one above the limit,
  // and the next line clamps it to 2147483647.
  for (; *c >= u'0' && *c <= u'9' && value <= 0x7FFFFFFF; ++c) value = value * 10 + (*c - u'0');
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  return static_cast<int32_t>(negative ? -value : value);
}

// Removes null and empty entries of a value list, and empty components of
// structured values; true when entries remain.
bool purgeList(JexContactValueList& list) {
  // The index moves on only when an entry is kept. After a removal the next entry has slid into
  // the same position and must be looked at too.
  for (int32_t i = 0; i < list.getSize();) {
    const JexObject value = list.getValueAt(i);
    // Values that are neither null, text nor a structured record are kept unchecked.
    bool keep = true;
    if (value.isNull()) {
      keep = false;
    } else if (value.getType() == JEX_TYPE_STRING) {
      keep = !JexString(value).isEmpty();
    } else if (value.getType() == JEX_TYPE_INT_MAP) {
      // Components are removed even when the value as a whole survives: a name record with an
      // empty first part and "Ann" as second part keeps only the second. A record left without
      // components is dropped from the list.
      JexIntArrayMap parts(value);
      for (int32_t p = 0; p < parts.getSize();) {
        const JexObject part = parts.getAt(p);
        if (part.isNull() || (part.getType() == JEX_TYPE_STRING && JexString(part).isEmpty())) parts.removeAt(p);
        else ++p;
      }
      keep = parts.getSize() > 0;
    }
    if (keep) ++i;
    else list.removeAt(i);
  }
  // False tells purgeEmptyFields to remove the whole property, so that no property with an empty
  // list stays behind.
  return list.getSize() > 0;
}
}  // namespace

// Works on record keys only, so it must run before mapContactKeys turns the contact into IPC keys.
// It changes the contact it is given.
void JexDeviceIPCContactsAdapter::purgeEmptyFields(JexContact& contact) {
  if (contact.isNull()) return;
  for (int32_t property = 0; property <= kLastPurgedProperty; ++property) {
    if (!contact.containsKey(property)) continue;
    const JexObject value = contact.get(property);
    // A value outside a list is dropped only when it is null.
    if (value.getType() != JEX_TYPE_LIST) {
      if (value.isNull()) contact.remove(property);
      continue;
    }
    // The list is edited through this wrapper and not put back into the contact, so the code
    // relies on the wrapper sharing the stored list.
    JexContactValueList list(value);
    if (!purgeList(list)) contact.remove(property);
  }
}

// One account.

JexError JexDeviceIPCContactsAdapter::handleRemoteSearch(const JexObjectList& params, JexObject& out) {
  // Starts the directory search of one account and leaves the request pending under the task's id.
  // handleRemoteContactSearchTaskCompletion answers it when the task ends.
  const int16_t accountId = params.getShortAt(0, 0);
  JexClientAccount* account = m_context ? m_context->getAccountById(static_cast<uint8_t>(accountId), false) : nullptr;
  if (!account) return error(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  JexClientService* service = nullptr;
  JexError ready = isServiceReady(service, accountId, kContactSearchService);
  // A null service is the sign of failure here, and the error from isServiceReady then becomes the
  // answer.
  if (!service) return ready;
  switch (account->getAccountStatus()) {
    case JEX_ACCOUNT_STATUS_ACTIVE: {
      const uint32_t id = JexContactSearchFindContact(service, JexString(params.getAt(1)), JexContact(), JexIntArrayMap());
      return createPendingTaskResponse(id, JexObject(), out);
    }
    case JEX_ACCOUNT_STATUS_RELOGIN_NEEDED:
      return error(JEX_IPC_ERR_IPC, JEX_E_PASSWORD_IS_REQUIRED, u"password error.");
    default:
      return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_STATE, u"invalid account.");
  }
}

// Fills the status record with the values of a failed search first and improves them only where
// the task proves better, so each early way out still sends a complete record. A server error does
// not make the request fail: the answer stays ok and the status and error keys tell what happened.
// Only a cancelled task changes the answer itself.
void JexDeviceIPCContactsAdapter::handleRemoteContactSearchTaskCompletion(JexClientTask* task) {
  const uint32_t id = task->getTaskId();
  JexClientAccount* account = accountOfTask(task);
  if (!hasPendingTaskId(id) || !account) return;
  removePendingTaskId(id);
  JexIntArrayMap status;
  status.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, account->getAccountId());
  status.putInt(JEX_IPC_KEY_SEARCH_STATUS, JEX_SEARCH_FAILED);
  status.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT_STATUS, account->getAccountStatus());
  status.putInt(JEX_IPC_KEY_SEARCH_ERROR, JEX_SEARCH_ERROR_NOT_DONE);
  status.putInt(JEX_IPC_KEY_SEARCH_CURRENT_COUNT, 0);
  status.putInt(JEX_IPC_KEY_SEARCH_TOTAL_COUNT, 0);
  JexObjectList contacts;
  JexError answer = JexError::ok();
  JexLogger* log = adapterLog();
  // The task's own failure and an error inside a delivered response are separate cases. This
  // branch covers the first, and the response's error is examined further down.
  if (task->getTaskState() != JEX_TASK_STATE_SUCCEEDED || !task->getError().isNull()) {
    if (log) log->warning("Search Task Error");
    if (task->getErrorCode() == kNoConnectionTaskError) status.putInt(JEX_IPC_KEY_SEARCH_ERROR, JEX_SEARCH_ERROR_NO_CONNECTION);
    // A cancelled search is told as cancelled, with its status record.
    if (task->getTaskState() == JEX_TASK_STATE_CANCELLED) answer = cancelledSearch();
  } else if (!task->getTaskResponseData().isNull()) {
    const JexGALResponse response(task->getTaskResponseData());
    if (response.getType() != JEX_TYPE_INT_MAP) {
      // Not a record: answered as found nothing.
    } else if (!response.getError().isNull()) {
      if (log) log->warning("remote contact search failed for account: %d", account->getAccountId());
      // A password error is told only while the account still counts as active. Otherwise the
      // account status already in the record shows the account's state.
      if (response.getError().getResult() == JEX_E_PASSWORD_IS_REQUIRED &&
          account->getAccountStatus() == JEX_ACCOUNT_STATUS_ACTIVE)
        status.putInt(JEX_IPC_KEY_SEARCH_ERROR, JEX_SEARCH_ERROR_PASSWORD);
    } else {
      status.putInt(JEX_IPC_KEY_SEARCH_STATUS, JEX_SEARCH_FINISHED);
      status.putInt(JEX_IPC_KEY_SEARCH_ERROR, JEX_SEARCH_ERROR_NONE);
      const JexObject results = response.get(JEX_IPC_KEY_SEARCH_ID_LIST);
      if (results.getType() == JEX_TYPE_LIST && JexObjectList(results).getSize() > 0) {
        const JexObjectList list(results);
        status.putInt(JEX_IPC_KEY_SEARCH_CURRENT_COUNT, static_cast<int32_t>(list.getSize()));
        for (uint32_t i = 0; i < list.getSize(); ++i) {
          JexContactEx contact(list.getAt(i));
          if (contact.getType() != JEX_TYPE_INT_MAP) continue;
          // The purge has to come before the mapping below, because it looks for the record keys 0
          // to 22.
          purgeEmptyFields(contact);
          contact.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, account->getAccountId());
          contacts.add(mapContactKeys(contact, false));
        }
      }
      // The total is the number of matches the server reports and may exceed the contacts
      // delivered, for example 20 contacts out of 150 matches.
      if (response.hasResultCount()) status.putInt(JEX_IPC_KEY_SEARCH_TOTAL_COUNT, response.getResultCount());
    }
  }
  JexIntArrayMap record;
  record.put(JEX_IPC_KEY_SEARCH_INFO, status);
  record.put(JEX_IPC_KEY_SEARCH_CONTACTS, contacts);
  completePending(getServerManager(), id, answer, record);
}

// Every account.

void JexDeviceIPCContactsAdapter::discardRemoteSearch() {
  // The member is emptied before the old search is stopped, so the adapter has no current search
  // from then on. The local pointer keeps the old one alive until its gathered results have been
  // sent.
  if (!m_remoteSearch) return;
  std::unique_ptr<JexDeviceIPCContactsRemoteSearchSearchTask> old = std::move(m_remoteSearch);
  const uint32_t pending = old->getPendingId();
  old->stopSearch();
  // The replaced request still waits: it is answered as cancelled with
  // what it gathered.
  if (pending && hasPendingTaskId(pending)) {
    removePendingTaskId(pending);
    completePending(getServerManager(), pending, cancelledSearch(), old->formResultObject());
  }
}

JexError JexDeviceIPCContactsAdapter::handleRemoteSearchAll(const JexObjectList& params, JexObject& out) {
  // Only one all-accounts search exists at a time. Starting a new one ends the old one, its cache
  // included, so ids from earlier answers no longer refer to anything.
  discardRemoteSearch();
  m_remoteSearch = std::make_unique<JexDeviceIPCContactsRemoteSearchSearchTask>(m_context);
  JexDeviceIPCContactsRemoteSearchSearchResultCache* cache = m_remoteSearch->getCache();
  if (!cache) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"failed to start search task");
  const JexObject order = params.getSize() > 1 ? params.getAt(1) : JexObject();
  // Only a short with the value 1 selects order 1. A missing parameter, another type or another
  // number gives order 0.
  cache->setNameOrder(order.getType() == JEX_TYPE_SHORT && params.getShortAt(1, 0) == 1 ? 1 : 0);
  JexString text(params.getAt(0).getType() == JEX_TYPE_STRING ? JexString(params.getAt(0)).c_str() : u"");
  text.trim();
  // Name order and search text must be in the cache before results arrive, because
  // collectAllAccountsResult matches and sorts each batch with the cache's settings.
  cache->setSearchString(text);
  bool started = false;
  // The ordinary accounts; the local account has no directory.
  const uint16_t count = m_context ? JexAccountGetCount(m_context) : 0;
  for (uint16_t index = 0; index < count; ++index) {
    JexClientAccount* account = JexAccountGetByIndex(m_context, index, false);
    if (account && startAccountSearch(text, account->getAccountId())) started = true;
  }
  const JexIntArrayMap record = m_remoteSearch->formResultObject();
  // With no search under way no completion would ever answer the request, so the record with the
  // accounts' states is returned at once.
  if (!started) {
    out = record;
    return JexError::ok();
  }
  // This id stands for the request as a whole and belongs to none of the account tasks.
  // collectAllAccountsResult answers under it after the last account has reported. The context
  // cannot be null here, since without it no account search would have started.
  const uint32_t pending = m_context->getNextTaskId();
  m_remoteSearch->setPendingId(pending);
  return createPendingTaskResponse(pending, record, out);
}

// Returns true only when a task is running for the account. The entry is added before the checks,
// so accounts that cannot be searched are recorded too. Some refusals mark the entry as failed,
// while others, such as an account without a search service, leave the status the entry was
// created with.
bool JexDeviceIPCContactsAdapter::startAccountSearch(const JexString& text, uint8_t accountId) {
  JexLogger* log = adapterLog();
  if (log) log->debug("RemoteContactsSearch: ContactSearch: Searching account with id: %d", accountId);
  JexClientAccount* account = m_context ? JexAccountGetById(m_context, accountId, false) : nullptr;
  JexDeviceIPCContactsRemoteSearchSearchTask::Account& entry = m_remoteSearch->addSearchedAccount(accountId);
  if (!account) return false;
  switch (account->getAccountStatus()) {
    case JEX_ACCOUNT_STATUS_ACTIVE:
      break;
    case JEX_ACCOUNT_STATUS_RELOGIN_NEEDED:
      if (log) log->info("RemoteContactsSearch:ContactSearch: Requires re-login: account:%d", accountId);
      entry.taskStatus = JEX_SEARCH_FAILED;
      return false;
    case JEX_ACCOUNT_STATUS_BEING_REMOVED:
    case JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED:
      if (log) log->info("RemoteContactsSearch:ContactSearch: Account has expired or is in the process of being removed");
      entry.taskStatus = JEX_SEARCH_FAILED;
      return false;
    default:
      if (log)
        log->info("RemoteContactsSearch:ContactSearch: Failed to initiate search for account id: %d Account Status:%d ",
                  accountId, account->getAccountStatus());
      return false;
  }
  JexClientService* service = JexServiceGetActiveById(account, kContactSearchService);
  if (!service) {
    if (log) log->info("Contact search not supported for account: %d", accountId);
    return false;
  }
  const uint32_t id = JexContactSearchFindContact(service, text, JexContact(), JexIntArrayMap());
  // An id below JEX_TASK_FIRST_ID means that no search was started, so the entry gets neither a
  // task id nor a running status.
  if (id < JEX_TASK_FIRST_ID) {
    if (log) log->warning("RemoteContactsSearch:ContactSearch: Failed to initiate search for account id: %d", accountId);
    if (m_context) JexCancelTask(m_context, id);
    entry.taskStatus = JEX_SEARCH_FAILED;
    return false;
  }
  // The task id lets the completion find this entry again. Running status and counter belong
  // together: each running entry is counted once and is counted off when it finishes or is
  // stopped.
  entry.taskId = id;
  entry.taskStatus = JEX_SEARCH_RUNNING;
  m_remoteSearch->incrementRefCountForTasks();
  return true;
}

// Takes the result of one account's task into the shared cache and answers the waiting request
// when no account is left running. It may be called only with a task of the current search, since
// the search and the task's entry are used without a check.
void JexDeviceIPCContactsAdapter::collectAllAccountsResult(JexClientTask* task) {
  JexDeviceIPCContactsRemoteSearchSearchTask* search = m_remoteSearch.get();
  JexDeviceIPCContactsRemoteSearchSearchTask::Account* entry = search->getSearchedAccountDetailsByTask(task->getTaskId());
  // A stopped entry was counted off when it was stopped.
  if (entry->taskStatus == JEX_SEARCH_RUNNING) {
    // Finished is provisional at this point. The steps below turn it into failed when the task,
    // its response or the password was no good.
    entry->taskStatus = JEX_SEARCH_FINISHED;
    search->decrementRefCountForTasks();
  }
  JexLogger* log = adapterLog();
  JexClientAccount* account = accountOfTask(task);
  JexDeviceIPCContactsRemoteSearchSearchResultCache* cache = search->getCache();
  if (!account || !cache) {
    if (log) log->info("handleTaskCompletion: No results - this cache was discarded");
    return;
  }
  const bool completed = task->getTaskState() == JEX_TASK_STATE_SUCCEEDED && task->getError().isNull();
  // An entry that was stopped earlier does not have the finished status, so it becomes failed here
  // and its late results stay out of the cache, even if the task itself succeeded.
  if (!completed || entry->taskStatus != JEX_SEARCH_FINISHED) {
    entry->taskStatus = JEX_SEARCH_FAILED;
    if (task->getErrorCode() == kNoConnectionTaskError) entry->accountSearchError = JEX_SEARCH_ERROR_NO_CONNECTION;
    if (log) log->warning("Failed to search account:%d - error code:%d", entry->accountId, task->getErrorCode());
  } else if (task->getTaskResponseData().isNull()) {
    entry->taskStatus = JEX_SEARCH_FAILED;
    if (log) log->warning("Failed to search account:%d", entry->accountId);
  } else if (task->getTaskResponseData().getType() == JEX_TYPE_INT_MAP) {
    const JexGALResponse response(task->getTaskResponseData());
    if (!response.getError().isNull()) {
      if (response.getError().getResult() == JEX_E_PASSWORD_IS_REQUIRED) {
        if (log) log->warning("password expired: account:%d", entry->accountId);
        entry->taskStatus = JEX_SEARCH_FAILED;
        if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_ACTIVE) entry->accountSearchError = JEX_SEARCH_ERROR_PASSWORD;
      } else if (log) {
        log->warning("Failed to search account:%d reason: %ws", entry->accountId,
                     response.getError().getDescription().c_str());
      }
    } else {
      const JexObject results = response.get(JEX_IPC_KEY_SEARCH_ID_LIST);
      const bool some = results.getType() == JEX_TYPE_LIST && JexObjectList(results).getSize() > 0;
      entry->resultSize = some ? static_cast<int32_t>(JexObjectList(results).getSize()) : 0;
      // The server's own count wins: 20 contacts with a reported count of 150 give a size of 20
      // and a total of 150. Without a count the total is 0 for an empty result, and otherwise the
      // entry keeps the value it had.
      entry->totalResultSize = response.hasResultCount() ? response.getResultCount() : (some ? entry->totalResultSize : 0);
      if (some) {
        const JexObjectList list(results);
        std::vector<std::unique_ptr<JexDeviceIPCContactsRemoteSearchMatchedContact>> batch;
        for (uint32_t i = 0; i < list.getSize(); ++i) {
          if (list.getAt(i).getType() != JEX_TYPE_INT_MAP) continue;
          auto contact = std::make_unique<JexDeviceIPCContactsRemoteSearchMatchedContact>(list.getAt(i));
          purgeEmptyFields(*contact);
          // Ids are given out in the order of arrival, before sorting. An id therefore says
          // nothing about a contact's position in the cache, and clients must look contacts up by
          // id.
          contact->setSearchResultContactId(static_cast<int32_t>(cache->getNextId()));
          contact->setAccountId(entry->accountId);
          contact->setMatchedFields(cache->getSearchString());
          batch.push_back(std::move(contact));
        }
        // The bounds are inclusive, so a single contact gives 0 to 0. An empty batch is left out
        // because its upper bound would be -1. Each account's batch is sorted by itself before it
        // goes to the cache.
        if (!batch.empty()) cache->quicksort(batch, 0, static_cast<int32_t>(batch.size()) - 1);
        cache->writeCachedContacts(batch);
      }
    }
  }
  // The waiting request is answered once the last account has reported.
  const uint32_t pending = search->getPendingId();
  // Nothing is sent while another account is running, when no request was left pending, or when
  // the request has already been answered, as discardRemoteSearch does for a replaced search.
  if (search->isSearchRunning() || !pending || !hasPendingTaskId(pending)) return;
  removePendingTaskId(pending);
  completePending(getServerManager(), pending, search->wasStopped() ? cancelledSearch() : JexError::ok(),
                  search->formResultObject());
}

JexError JexDeviceIPCContactsAdapter::handleCancelRemoteSearchAll(const JexObjectList&, JexObject&) {
  // The search object and its cache stay in place, so contacts gathered so far can still be listed
  // and refined. A waiting request is not answered here: collectAllAccountsResult reports it as
  // cancelled once wasStopped is true.
  if (m_remoteSearch) m_remoteSearch->stopSearch();
  return JexError::ok();
}

// Lists contacts from the cache without asking a server. Without ids the whole cache is returned
// in its own order. With ids the answer follows the order of the request, and an id named twice
// appears twice.
JexError JexDeviceIPCContactsAdapter::handleGetRemoteSearchAllContactSummaries(const JexObjectList& params,
                                                                               JexObject& out) {
  if (!m_remoteSearch) return noPreviousSearch();
  JexDeviceIPCContactsRemoteSearchSearchResultCache* cache = m_remoteSearch->getCache();
  if (!cache) {
    out = JexObjectList();
    return JexError::ok();
  }
  const JexObject selection = params.getSize() > 0 ? params.getAt(0) : JexObject();
  // The client names fields by IPC keys while cached contacts hold record keys, so the filter is
  // translated first. A null filter means the whole contact.
  const JexIntArrayMap filter = selection.isNull() ? JexIntArrayMap(JexObject())
                                                   : mapContactKeys(JexIntArrayMap(selection), true);
  std::vector<JexDeviceIPCContactsRemoteSearchMatchedContact*> picked;
  const JexObject ids = params.getSize() > 1 ? params.getAt(1) : JexObject();
  if (ids.isNull()) {
    for (uint32_t i = 0; i < cache->getNumCachedContacts(); ++i) picked.push_back(cache->getContactAt(i));
  } else {
    const JexObjectList list(ids);
    for (uint32_t p = 0; p < list.getSize(); ++p) {
      JexString text(u"");
      if (list.getAt(p).getType() != JEX_TYPE_STRING)
        return JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, text.format(u"id %d is not a string", static_cast<int>(p)));
      JexDeviceIPCContactsRemoteSearchMatchedContact* contact = cache->getContactFromId(leadingNumber(JexString(list.getAt(p))));
      // One bad id fails the whole request. The number in the message is the position in the
      // request, counted from 0, not the id itself: "id 2 not found" refers to the third id.
      if (!contact) return JexError(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, text.format(u"id %d not found", static_cast<int>(p)));
      picked.push_back(contact);
    }
  }
  JexObjectList answer;
  for (JexDeviceIPCContactsRemoteSearchMatchedContact* contact : picked) {
    // The copy is needed because the sync id and the account are added below. Without it they
    // would be written into the cached contact.
    JexContact entry = filter.isNull() ? JexContact(contact->clone()) : applyFilterToContact(*contact, filter);
    // These keys are added after filtering, so that the client can identify the contact whatever
    // fields it selected.
    entry.put(JEX_IPC_KEY_SYNC_ID, decimal(contact->getSearchResultContactId()));
    if (contact->hasAccountId()) entry.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, contact->getAccountId());
    answer.add(mapContactKeys(entry, false));
  }
  out = answer;
  return JexError::ok();
}

// Matches the cached contacts against a new text without a server request and returns the ids of
// those with at least one matching field, in cache order. Each call goes through the whole cache,
// so a shorter text can bring back contacts that an earlier refinement left out. The matched
// fields stored in the contacts are overwritten on the way.
JexError JexDeviceIPCContactsAdapter::handleRefineRemoteSearchAllResults(const JexObjectList& params, JexObject& out) {
  JexDeviceIPCContactsRemoteSearchSearchResultCache* cache = m_remoteSearch ? m_remoteSearch->getCache() : nullptr;
  if (!cache) return noPreviousSearch();
  JexString text(JexString(params.getAt(0)).c_str());
  text.trim();
  const JexString remembered = cache->getSearchString();
  JexObjectList ids;
  for (uint32_t i = 0; i < cache->getNumCachedContacts(); ++i) {
    JexDeviceIPCContactsRemoteSearchMatchedContact* contact = cache->getContactAt(i);
    contact->setMatchedFields(text);
    if (contact->getMatchedFields().getSize() == 0) continue;
    ids.add(decimal(contact->getSearchResultContactId()));
  }
  // The cache must keep the text of the server search and not the refined one, because accounts
  // that are still running have their results matched against it.
  cache->setSearchString(remembered);
  out = ids;
  return JexError::ok();
}

// Remote contact details.

JexError JexDeviceIPCContactsAdapter::handleGetRemoteContact(const JexObjectList& params, JexObject& out) {
  return fetchRemoteContact(params, JEX_DETAILS_MODE_GET, out);
}

JexError JexDeviceIPCContactsAdapter::handleAddRemoteContact(const JexObjectList& params, JexObject& out) {
  return fetchRemoteContact(params, JEX_DETAILS_MODE_ADD, out);
}

// Serves both getting and adding a remote contact. Details fetched earlier are answered from the
// cache at once. Otherwise a task is started and the request waits for
// handleRemoteContactGetDetailsTaskCompletion. The third parameter depends on the mode: a field
// selection for get, the duplicate check for add.
JexError JexDeviceIPCContactsAdapter::fetchRemoteContact(const JexObjectList& params, int32_t mode, JexObject& out) {
  JexClientAccount* account =
      m_context ? m_context->getAccountById(static_cast<uint8_t>(params.getShortAt(0, 0)), false) : nullptr;
  JexClientService* service = account ? account->getActiveServiceById(kContactSearchService) : nullptr;
  if (!service) return error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"Service or account is not found.");
  const JexString text(params.getAt(1));
  if (text.isEmpty()) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"contact id is empty.");
  const JexBlob id = JexBlob::createFromBase64(text);
  const JexObject parameter = params.getSize() > 2 ? params.getAt(2) : JexObject();
  const JexContact cached = m_details->getContactDetail(id);
  if (!cached.isNull()) {
    if (mode == JEX_DETAILS_MODE_GET) return remoteContactResult(cached, parameter, out);
    return createContact(JEX_CONTACTS_SOURCE_LOCAL, cached, parameter, out);
  }
  JexObjectList ids;
  ids.add(id);
  const uint32_t task = JexContactSearchGetDetails(service, ids);
  if (task == 0) return error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"can't create task.");
  // The completion receives only the task, so mode and parameter are stored under the task id to
  // let it finish the request as it was asked.
  JexIntArrayMap pending;
  pending.putInt(JEX_DETAILS_PENDING_MODE, mode);
  if (!parameter.isNull()) pending.put(JEX_DETAILS_PENDING_PARAMETER, parameter);
  const JexError answer = createPendingTaskResponse(task, JexObject(), out);
  // The data is stored only when the request really became pending.
  if (hasPendingTaskId(task)) m_details->addPendingData(task, pending);
  return answer;
}

JexError JexDeviceIPCContactsAdapter::remoteContactResult(const JexContact& detailed, const JexObject& selection,
                                                          JexObject& out) {
  // The contact may come from the details cache, so it is copied or filtered before anything is
  // added to it.
  JexContact result = selection.isNull() ? JexContact(detailed.clone())
                                         : applyFilterToContact(detailed, mapContactKeys(JexIntArrayMap(selection), true));
  // Filtering keeps only the selected fields, so the account is copied over again and reaches the
  // client even when it was not selected.
  if (detailed.containsKey(JEX_IPC_KEY_SEARCH_ACCOUNT))
    result.put(JEX_IPC_KEY_SEARCH_ACCOUNT, detailed.get(JEX_IPC_KEY_SEARCH_ACCOUNT));
  out = mapContactKeys(result, false);
  return JexError::ok();
}

void JexDeviceIPCContactsAdapter::handleRemoteContactGetDetailsTaskCompletion(JexClientTask* task) {
  const uint32_t id = task->getTaskId();
  // Mode and parameter are fetched before the outcome is examined, so this step is taken for
  // failed tasks as well.
  const JexIntArrayMap pending = m_details->getTaskPendingData(id, true);
  removePendingTaskId(id);
  JexObject result;
  JexError answer;
  if (task->getTaskState() != JEX_TASK_STATE_SUCCEEDED) {
    // A failed fetch is answered with its error, never as success.
    answer = taskCompletionError(task);
    // taskCompletionError can return a null error even though the task did not succeed. The
    // general error keeps such a task from being answered as a success.
    if (answer.isNull()) answer = error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"task encountered an unknown error");
  } else {
    // Starts as null, so a response of the wrong type, an empty list or a first entry that is no
    // record all end in "Contact was not found". Only the first entry is read, because
    // fetchRemoteContact asks for one id at a time.
    JexContact detailed(JexObject{});
    const JexContactDetailsResponse response(task->getTaskResponseData());
    if (response.getType() == JEX_TYPE_INT_MAP) {
      const JexObject list = response.get(0x102191);
      if (list.getType() == JEX_TYPE_LIST && JexObjectList(list).getSize() > 0 &&
          JexObjectList(list).getAt(0).getType() == JEX_TYPE_INT_MAP)
        detailed = JexContact(JexObjectList(list).getAt(0));
    }
    if (!detailed.isNull()) {
      // The account is written before the contact goes into the cache, so a later request answered
      // from the cache carries it too.
      if (JexClientAccount* account = accountOfTask(task)) detailed.putInt(JEX_IPC_KEY_SEARCH_ACCOUNT, account->getAccountId());
      m_details->addContactDetail(detailed);
    }
    // Without pending data the mode becomes 65535. A mode that is neither get nor add ends in the
    // last error below, though the fetched details have been cached by then.
    const int32_t mode = pending.isNull() ? 65535 : pending.getInt(JEX_DETAILS_PENDING_MODE, 65535);
    const JexObject parameter = pending.isNull() ? JexObject() : pending.get(JEX_DETAILS_PENDING_PARAMETER);
    if (detailed.isNull()) answer = error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"Contact was not found");
    else if (mode == JEX_DETAILS_MODE_GET) answer = remoteContactResult(detailed, parameter, result);
    else if (mode == JEX_DETAILS_MODE_ADD) answer = createContact(JEX_CONTACTS_SOURCE_LOCAL, detailed, parameter, result);
    else answer = error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"Unkown reason for get remote contact details");
  }
  // On the error paths above, result is still null, so only the error reaches the client.
  completePending(getServerManager(), id, answer, result);
}
