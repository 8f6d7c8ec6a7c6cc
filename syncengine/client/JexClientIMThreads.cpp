// Conversation threads: one encrypted file per buddy holding its messages
// back to back; reading with time and size bounds, pruning, clearing,
// unread counts, alerts and sending.

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"

namespace {
// Keeps each conversation in two places that have to agree: the thread file behind m_files and the
// roster entry with its last message, unread count and save flag. Reading, writing and clearing
// find the file through getMessageThreadFilename, and a null path from it means that no file is
// touched. sendMessage appends to a thread once the request has gone out, while
// pruneMessageThreads reads a thread within its bounds and rewrites it only if something was
// dropped. Pruning, clearing and sending then pass clones of the changed entries to the clients
// and have the roster saved.
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }

// Building a std::string from a null pointer is undefined, so an error without text becomes an
// empty string.
std::string errorText(JexResult r) {
  const JexNarrowString text = getJexErrorString(r);
  return text.c_str() ? std::string(text.c_str()) : std::string();
}

// "_" is not plain because it opens an escape: if it were, the ids "a_0020b" and "a b" would share
// a file name.
bool isPlainNameUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'@' || c == u'-';
}

// Gives a null date for a null or undated message, so callers test isNull before they compare.
JexDateTime timestampOf(const JexInstantMessage& message) {
  if (message.isNull() || !message.containsKey(JEX_KEY_IM_TIMESTAMP)) return JexDateTime();
  return message.getDateTime(JEX_KEY_IM_TIMESTAMP);
}

// Strictly later: a message stamped exactly at the cutoff is dropped, and equal stamps keep their
// order.
bool after(const JexDateTime& a, const JexDateTime& b) { return a.getValue() > b.getValue(); }
}  // namespace

JexString JexClientInstantMessagingService::getMessageThreadFilename(const JexString& userId) {
  if (userId.isNull() || userId.isEmpty()) return JexIMNullString();
  // One file per buddy whatever the case of its id: the lower-cased id,
  // each unit outside [a-z0-9.@-] (and "_") written as "_" and four hex
  // digits, so different ids never share a file and no id leaves the
  // account's folder.
  JexString lower(userId.c_str(), static_cast<int32_t>(userId.getLength()));
  lower.toLowerCase();
  JexString name(u"im_thread_");
  for (uint32_t i = 0; i < lower.getLength(); ++i) {
    const char16_t c = lower.c_str()[i];
    // A dot is escaped at the start or after another dot, so ".." cannot appear: ".a..b" becomes
    // "_002ea._002eb".
    if (isPlainNameUnit(c) && !(c == u'.' && (i == 0 || lower.c_str()[i - 1] == u'.'))) {
      name.append(c);
    } else {
      JexString escaped(u"");
      // A unit has 16 bits, so four digits always suffice and each escape has the same length:
      // "bob_1" becomes "bob_005f1".
      escaped.format(u"_%04x", static_cast<unsigned>(c));
      name.append(escaped);
    }
  }
  name.append(u".bin");
  JexClientContext* context = getContext();
  return context ? context->getDataFilePath(getAccount(), name) : JexIMNullString();
}

// Serialises the whole list into memory before the store is called, so a message that cannot be
// serialised leaves the file untouched. With append false the list replaces the thread.
void JexClientInstantMessagingService::writeMessagesToThreadFile(const JexObjectList& messages,
                                                                 const JexString& userId, bool append) {
  JexLogger* log = imLog();
  const JexString path = getMessageThreadFilename(userId);
  if (path.isNull()) {
    if (log) log->error("writeMessagesToThreadFile - Failed to find thread file with user id '%ws'", userId.c_str());
    return;
  }
  if (messages.isNull() || messages.isEmpty()) {
    // An empty thread has no file.
    if (!append) m_files->remove(path);
    return;
  }
  JexDynamicBufferOutputStream out(1024);
  JexResult r = JEX_S_OK;
  for (uint32_t i = 0; i < messages.getSize() && JexSucceeded(r); ++i) {
    const JexObject message = messages.getAt(i);
    if (!message.isNull()) r = message.serializeAll(&out);
  }
  const std::string bytes(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
  if (JexSucceeded(r)) r = append ? m_files->append(path, bytes) : m_files->write(path, bytes);
  // A failed write leaves the thread as it was.
  if (JexFailed(r) && log)
    log->error("Failed to %s thread file '%ws' with error '%s'.", append ? "'append'" : "'write'", userId.c_str(),
               errorText(r).c_str());
}

JexResult JexClientInstantMessagingService::readThreadBytes(const JexString& userId, std::string& bytes) {
  const JexString path = getMessageThreadFilename(userId);
  if (path.isNull()) {
    if (JexLogger* log = imLog())
      log->error("readThreadFromFile - Failed to find thread file with user id '%ws'", userId.c_str());
    // Reported as a missing file, so readThreadFromFile takes it for a thread that does not exist
    // and sets nothing aside.
    return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  }
  return m_files->read(path, bytes);
}

// A failure gives a null list, not the messages read so far. complete becomes false only if the
// read succeeded and left something out, which tells pruneMessageThreads to rewrite the file.
JexObjectList JexClientInstantMessagingService::readThreadFromFile(const JexString& userId, const JexDateTime* since,
                                                                   const int32_t* maxBytes, bool* complete) {
  bool whole = true;
  std::string bytes;
  JexResult r = readThreadBytes(userId, bytes);
  JexObjectList result;
  if (JexSucceeded(r)) {
    JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    while (in.getAvailableBytes() > 0 && JexSucceeded(r)) {
      // Taken before the message is read, so it counts this message and all that follow: the size
      // bound keeps the end of the file. With three messages of 400 bytes and a bound of 1000,
      // remaining is 1200, 800 and 400, so the first is dropped and the others stay.
      const uint32_t remaining = in.getAvailableBytes();
      const JexInstantMessage message(JexObject::createFromStream(&in, &r));
      if (JexFailed(r)) break;
      const JexDateTime stamp = timestampOf(message);
      // An undated message passes the time bound but still has to meet the size bound.
      const bool keep = (!maxBytes || remaining < static_cast<uint32_t>(*maxBytes)) && !message.isNull() &&
                        (!since || since->isNull() || stamp.isNull() || after(stamp, *since));
      if (!keep) {
        whole = false;
        continue;
      }
      // By time: after the last message not later than this one; equal
      // times keep their file order.
      uint32_t at = result.getSize();
      if (!stamp.isNull()) {
        while (at > 0) {
          const JexDateTime other = timestampOf(JexInstantMessage(result.getAt(at - 1)));
          // An undated neighbour stops the search, so nothing is moved ahead of it. Stamps 10, 30,
          // 20 come out as 10, 20, 30.
          if (other.isNull() || !after(other, stamp)) break;
          --at;
        }
      }
      result.insertAt(at, message);
    }
  }
  if (JexFailed(r) && r != JEX_E_FILE_OR_DIRECTORY_NOT_FOUND) {
    // Kept aside, never deleted.
    if (JexLogger* log = imLog())
      log->error("Failed to load thread file '%ws' file with error '%s', setting the file aside.", userId.c_str(),
                 errorText(r).c_str());
    const JexString path = getMessageThreadFilename(userId);
    if (!path.isNull()) m_files->setAside(path);
  }
  // A failed read counts as complete; otherwise pruneMessageThreads would go on with the null list
  // and treat the conversation as emptied.
  if (complete) *complete = JexFailed(r) ? true : whole;
  return JexFailed(r) ? JexObjectList(JexObject()) : result;
}

void JexClientInstantMessagingService::pruneMessageThreads(const JexDateTime& cutoff, int32_t maxBytes) {
  JexObjectList changed;
  // Runs backwards because removeAt shifts only entries that have been visited by then.
  for (uint32_t i = m_roster.getSize(); i-- > 0;) {
    JexClientRosterEntry entry(m_roster.getAt(i));
    bool complete = false;
    const JexObjectList kept = readThreadFromFile(entry.getUserId(), &cutoff, &maxBytes, &complete);
    if (complete) continue;
    writeMessagesToThreadFile(kept, entry.getUserId(), false);
    const int32_t n = kept.isNull() ? 0 : static_cast<int32_t>(kept.getSize());
    const int32_t unread = entry.getUnreadMessageCount();
    // Unread messages cannot outnumber the messages left: with 5 unread and 3 kept, the count
    // becomes 3.
    if (unread > n) entry.setUnreadMessageCount(n);
    if (n == 0 && !entry.getLastMessage().isNull()) {
      entry.setLastMessage(JexInstantMessage(JexObject()));
      if (entry.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE) {
        // Only a conversation partner: gone with its conversation.
        entry.setDeleteRequest(true);
        m_roster.removeAt(i);
      }
      changed.add(entry.cloneForIPC());
    } else if (unread > n) {
      changed.add(entry.cloneForIPC());
    }
  }
  if (changed.isEmpty()) return;
  sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
}

// The prune task schedules itself again after each run and so stays unfinished; without the
// cancel, a second call would leave two cycles running.
uint32_t JexClientInstantMessagingService::restartPruneTask(uint32_t delayMs) {
  if (JexClientTask* task = unfinishedTaskOfType(JEX_TASK_IM_PRUNE_THREADS, false)) cancelTask(task->getTaskId());
  return addLocalAsyncTask(JEX_TASK_IM_PRUNE_THREADS, JexObject(), delayMs, false);
}

// The file goes even if the roster has no entry for the buddy.
void JexClientInstantMessagingService::clearThread(const JexString& userId) {
  const JexString path = getMessageThreadFilename(userId);
  if (!path.isNull())
    m_files->remove(path);
  else if (JexLogger* log = imLog())
    log->error(" clearThread - Failed to find thread file with user id '%ws'", userId.c_str());
  JexClientRosterEntry entry = getRosterEntry(userId, false);
  if (entry.isNull()) return;
  if (entry.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE) {
    entry.setDeleteRequest(true);
    for (uint32_t i = 0; i < m_roster.getSize(); ++i) {
      // Ids are compared without case, just as the file name is built from the lower-cased id.
      if (!JexClientRosterEntry(m_roster.getAt(i)).getUserId().equalsIgnoreCase(userId)) continue;
      m_roster.removeAt(i);
      break;
    }
  }
  entry.setUnreadMessageCount(0);
  entry.setLastMessage(JexInstantMessage(JexObject()));
  entry.setSaveThreadFlag(false);
  JexObjectList changed;
  // The entry is held in a local, so it can still be reported, delete request included, after it
  // has left the roster.
  changed.add(entry.cloneForIPC());
  sendRosterUpdateNotification(changed);
  saveRosterNow();
}

// Drops the threads whose save flag is off and, if asked, the presence of all entries. An entry
// changed by both is reported once.
void JexClientInstantMessagingService::clearUnsavedThreads(bool clearPresence) {
  JexObjectList changed;
  for (uint32_t i = m_roster.getSize(); i-- > 0;) {
    JexClientRosterEntry entry(m_roster.getAt(i));
    bool touched = false;
    if (!entry.getSaveThreadFlag()) {
      const JexString path = getMessageThreadFilename(entry.getUserId());
      if (!path.isNull())
        m_files->remove(path);
      else if (JexLogger* log = imLog())
        log->error("clearUnsavedThreads - Failed to find thread file with user id '%ws'", entry.getUserId().c_str());
      entry.setUnreadMessageCount(0);
      entry.setLastMessage(JexInstantMessage(JexObject()));
      if (entry.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE) {
        entry.setDeleteRequest(true);
        m_roster.removeAt(i);
      }
      touched = true;
    }
    if (clearPresence && entry.clearPresence()) touched = true;
    if (touched) changed.add(entry.cloneForIPC());
  }
  if (!changed.isEmpty()) sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
}

bool JexClientInstantMessagingService::getSaveThreadFlag(const JexString& userId) {
  const JexClientRosterEntry entry = getRosterEntry(userId, true);
  return !entry.isNull() && entry.getSaveThreadFlag();
}

void JexClientInstantMessagingService::setSaveThreadFlag(const JexString& userId, bool flag) {
  JexClientRosterEntry entry = getRosterEntry(userId, true);
  if (!entry.isNull()) entry.setSaveThreadFlag(flag);
}

int32_t JexClientInstantMessagingService::getUnreadMessageCount() const {
  int32_t total = 0;
  for (uint32_t i = 0; i < m_roster.getSize(); ++i) {
    const int32_t count = JexClientRosterEntry(m_roster.getAt(i)).getUnreadMessageCount();
    // A negative count is passed over, so it cannot reduce the total: 2, -1 and 3 give 5.
    if (count > 0) total += count;
  }
  return total;
}

void JexClientInstantMessagingService::resetUnreadMessageCount(const JexString& userId) {
  JexClientRosterEntry entry = getRosterEntry(userId, false);
  if (entry.isNull()) return;
  entry.setUnreadMessageCount(0);
  JexObjectList changed;
  changed.add(entry.cloneForIPC());
  sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
}

// The two alerts are independent: in inactive mode with both flags set, both tasks are added. A
// flag that was never stored reads as false.
void JexClientInstantMessagingService::notifyIfNeeded() {
  if (readInfoFlag(JEX_IM_CLIENT_INFO_MESSAGE_ALERT, nullptr))
    addLocalAsyncTask(JEX_TASK_IM_MESSAGE_ALERT, JexObject(), 0, true);
  if (readInfoFlag(JEX_IM_CLIENT_INFO_INACTIVE_MESSAGE_ALERT, nullptr) && m_operationMode == JEX_IM_MODE_INACTIVE)
    addLocalAsyncTask(JEX_TASK_IM_INACTIVE_MESSAGE_ALERT, JexObject(), 0, true);
}

JexResult JexClientInstantMessagingService::sendMessage(JexClientTask* task) {
  JexInstantMessage message(task->getTaskRequestData());
  if (message.isNull() || message.getType() != JEX_TYPE_INT_MAP) return JEX_E_INVALID_DATA;
  JexLogger* log = imLog();
  // Nothing is stored before this succeeds: awaitAnswer may schedule the task again after a lost
  // link, and a message appended earlier would then stand in the thread twice.
  const JexResult r = sendRequest(JEX_IM_INSTANT_MESSAGE_REQUEST, message, task->getDeliveryToken(), false);
  if (JexFailed(r)) {
    if (log) log->error("Failed to send instant message, result 0x%x", (unsigned)r);
    if (r == JEX_E_INVALID_STATE)
      task->setError(JexError(106, JEX_E_INVALID_STATE,
                              JexString(u"the message was not sent: the account or its IM service is offline")));
    return r;
  }
  if (log) {
    log->debug("instant message sent");
    log->debug("save last message to roster (roster save scheduled to occur later)");
  }
  JexClientRosterEntry entry = getRosterEntry(message.getToUserId(), true);
  if (!entry.isNull()) entry.setLastMessage(message);
  if (log) log->debug("persist new instant message");
  JexObjectList one;
  one.add(message);
  // Goes to the end of the file whatever its timestamp; readThreadFromFile restores the order by
  // time.
  writeMessagesToThreadFile(one, message.getToUserId(), true);
  addLocalAsyncTask(JEX_TASK_IM_NEW_MESSAGE, message, 0, false);
  JexObjectList changed;
  if (!entry.isNull()) changed.add(entry.cloneForIPC());
  sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
  return JEX_S_OK;
}
