// The IM roster: its encrypted file, look-ups, the phone's own roster
// changes and their confirmation, the owner's entry, roster events and the
// login record.

#include "JexBufferedStreams.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"

namespace {
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }
constexpr uint32_t kRosterSaveDelayMs = 30000;

std::string errorText(JexResult r) {
  const JexNarrowString text = getJexErrorString(r);
  return text.c_str() ? std::string(text.c_str()) : std::string();
}

// A deep copy of a string (strings share their text).
JexString copyOf(const JexString& text) {
  return text.isNull() ? JexIMNullString() : JexString(text.c_str(), static_cast<int32_t>(text.getLength()));
}
}  // namespace

JexString JexClientInstantMessagingService::getRosterFilename() {
  JexClientContext* context = getContext();
  return context ? context->getDataFilePath(getAccount(), JexString(u"im_roster.bin")) : JexIMNullString();
}

void JexClientInstantMessagingService::loadRoster() {
  const JexString path = getRosterFilename();
  if (path.isNull()) return;
  std::string bytes;
  JexResult r = m_files->read(path, bytes);
  if (r == JEX_E_FILE_OR_DIRECTORY_NOT_FOUND) return;
  if (JexSucceeded(r)) {
    JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    const JexObject value = JexObject::createFromStream(&in, &r);
    if (JexSucceeded(r) && (value.isNull() || value.getType() != JEX_TYPE_LIST || in.getAvailableBytes() != 0))
      r = JEX_E_INVALID_DATA;
    if (JexSucceeded(r)) {
      m_roster = JexObjectList(value);
      return;
    }
  }
  // Kept aside for inspection, never deleted; the roster starts empty.
  if (JexLogger* log = imLog())
    log->error("Failed to load roster from file with error '%s', setting the file aside.", errorText(r).c_str());
  m_files->setAside(path);
}

void JexClientInstantMessagingService::performSaveRoster() {
  if (JexLogger* log = imLog()) log->debug("Persisting roster");
  const JexString path = getRosterFilename();
  if (path.isNull()) return;
  JexDynamicBufferOutputStream out(1024);
  JexResult r = m_roster.serializeAll(&out);
  if (JexSucceeded(r)) r = m_files->write(path, std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount()));
  // A failed write leaves the previous file whole; memory is unchanged.
  if (JexFailed(r))
    if (JexLogger* log = imLog()) log->error("Failed to save roster to file with error '%s'.", errorText(r).c_str());
}

void JexClientInstantMessagingService::scheduleSaveRoster() {
  if (JexClientTask* pending = unfinishedTaskOfType(JEX_TASK_IM_SAVE_ROSTER, false))
    cancelTask(pending->getTaskId());
  else
    writeInfo(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING, JexBoolean(true));
  addLocalAsyncTask(JEX_TASK_IM_SAVE_ROSTER, JexObject(), kRosterSaveDelayMs, true);
}

void JexClientInstantMessagingService::saveRosterNow() {
  performSaveRoster();
  if (JexClientTask* save = unfinishedTaskOfType(JEX_TASK_IM_SAVE_ROSTER, false)) cancelTask(save->getTaskId());
  writeInfo(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING, JexBoolean(false));
}

JexClientRosterEntry JexClientInstantMessagingService::getRosterEntry(JexString userId, bool create) {
  if (userId.isNull()) {
    if (JexLogger* log = imLog()) log->debug("getRosterEntry for !NULL! userId");
    return JexClientRosterEntry(JexObject());
  }
  for (uint32_t i = 0; i < m_roster.getSize(); ++i) {
    JexClientRosterEntry entry(m_roster.getAt(i));
    if (!entry.isNull() && entry.getUserId().equalsIgnoreCase(userId)) return entry;
  }
  if (!create) return JexClientRosterEntry(JexObject());
  // The caller's string (and the record it came from) carries the
  // lower-cased id from now on.
  userId.toLowerCase();
  JexClientRosterEntry entry;
  entry.setUserId(userId);
  entry.setFromSubscriptionStatus(JEX_IM_SUBSCRIPTION_NONE);
  m_roster.add(entry);
  return entry;
}

JexObjectList JexClientInstantMessagingService::getRoster() const {
  JexObjectList out;
  for (uint32_t i = 0; i < m_roster.getSize(); ++i) out.add(JexClientRosterEntry(m_roster.getAt(i)).cloneForIPC());
  return out;
}

JexClientRosterEntry JexClientInstantMessagingService::getPendingRosterEntry(const JexString& userId) const {
  for (uint32_t i = 0; i < m_pendingRosterEntries.getSize(); ++i) {
    JexClientRosterEntry entry(m_pendingRosterEntries.getAt(i));
    if (entry.getUserId().equalsIgnoreCase(userId)) return entry;
  }
  return JexClientRosterEntry(JexObject());
}

JexClientRosterEntry JexClientInstantMessagingService::deletePendingRosterEntry(const JexString& userId) {
  for (uint32_t i = 0; i < m_pendingRosterEntries.getSize(); ++i) {
    JexClientRosterEntry entry(m_pendingRosterEntries.getAt(i));
    if (!entry.getUserId().equalsIgnoreCase(userId)) continue;
    m_pendingRosterEntries.removeAt(i);
    return entry;
  }
  return JexClientRosterEntry(JexObject());
}

JexResult JexClientInstantMessagingService::sendRosterUpdateRequest(JexClientTask* task) {
  JexRosterEntry requested(JexIntArrayMap(task->getTaskRequestData()).get(0));
  const JexClientRosterEntry existing = getRosterEntry(requested.getUserId(), false);
  if (!existing.isNull()) {
    if (existing.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_BLOCKED &&
        requested.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_SUBSCRIBED) {
      requested.setToSubscriptionStatus(existing.getToSubscriptionStatus());
    } else if (existing.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_INVITED &&
               requested.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_SUBSCRIBED &&
               existing.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE) {
      requested.setToSubscriptionStatus(JEX_IM_SUBSCRIPTION_INVITED);
    }
    if (isYahooAccount() && requested.isDeleteRequest() && existing.hasGroups())
      requested.setGroups(existing.getGroups());
  }
  JexRosterUpdateRequest request;
  request.setComplete(false);
  JexObjectList roster;
  roster.add(requested);
  request.setRoster(roster);
  if (JexLogger* log = imLog()) log->debug(" Update roster request '%ws'", request.toString().c_str());
  const JexResult r = sendRequest(JEX_IM_ROSTER_UPDATE_REQUEST, request, task->getDeliveryToken(), false);
  if (r == JEX_E_INVALID_STATE)
    task->setError(JexError(106, JEX_E_INVALID_STATE, JexString(u"Account or service is offline")));
  return r;
}

void JexClientInstantMessagingService::modifyRosterEntry(const JexRosterEntry& requested) {
  if (requested.isNull() || requested.getUserId().isNull()) return;
  JexObjectList changed;
  if (!requested.isDeleteRequest()) {
    JexClientRosterEntry entry = getRosterEntry(requested.getUserId(), true);
    if (entry.isNull()) return;
    for (int32_t i = 0; i < requested.getSize(); ++i) {
      const JexObject value = requested.getAt(i);
      if (value.isNull())
        entry.remove(requested.getKeyAt(i));
      else
        entry.put(requested.getKeyAt(i), value);
    }
    changed.add(entry.cloneForIPC());
  } else {
    const JexString thread = getMessageThreadFilename(requested.getUserId());
    if (!thread.isNull())
      m_files->remove(thread);
    else if (JexLogger* log = imLog())
      log->error(" modifyRosterEntry - Failed to find thread file with user id '%ws'", requested.getUserId().c_str());
    for (uint32_t i = 0; i < m_roster.getSize(); ++i) {
      JexClientRosterEntry entry(m_roster.getAt(i));
      if (!entry.getUserId().equalsIgnoreCase(requested.getUserId())) continue;
      removeAvatarFileAndPath(entry);
      m_roster.removeAt(i);
      changed.add(requested);
      break;
    }
  }
  sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
}

JexResult JexClientInstantMessagingService::updateOwnerRoster(JexRosterEntry owner, JexClientTask* task) {
  if (owner.isNull() || owner.getType() != JEX_TYPE_INT_MAP) return JEX_E_INVALID_PARAMETER;
  m_ownerNickname = owner.getNickname();
  writeInfo(JEX_IM_CLIENT_INFO_OWNER_NICKNAME, m_ownerNickname);
  const JexString user = getAccount() ? copyOf(getAccount()->getUsername()) : JexIMNullString();
  if (!user.isNull()) {
    const int32_t at = user.find(u'@');
    owner.setUserId(at >= 0 ? user.substring(0, static_cast<uint32_t>(at)) : user);
  }
  JexPersonalInfoUpdateRequest request;
  request.setOwnerRoster(owner);
  return sendRequest(JEX_IM_PERSONAL_INFO_UPDATE, request, task->getDeliveryToken(), false);
}

JexResult JexClientInstantMessagingService::sendRosterUpdateNotification(const JexObjectList& entries) {
  emitPresenceChangeNotification(entries);
  JexClientContext* context = getContext();
  if (!context || !getAccount()) return JEX_S_OK;
  JexIntArrayMap event;
  event.putShort(0x107018, static_cast<int16_t>(getAccount()->getAccountId()));
  event.put(0x10701E, entries);
  return context->broadcastIPCEvent(JexString(u"IMRosterUpdated"), event);
}

void JexClientInstantMessagingService::emitOwnerInfoChangeNotification(const JexRosterEntry& owner) {
  addLocalAsyncTask(JEX_TASK_IM_OWNER_INFO_CHANGED, owner, 0, false);
}

void JexClientInstantMessagingService::removePendingInvitations() {
  JexObjectList changed;
  for (uint32_t i = 0; i < m_roster.getSize();) {
    JexClientRosterEntry entry(m_roster.getAt(i));
    if (entry.getFromSubscriptionStatus() != JEX_IM_SUBSCRIPTION_INVITED) {
      ++i;
      continue;
    }
    m_roster.removeAt(i);
    entry.setDeleteRequest(true);
    changed.add(entry.cloneForIPC());
  }
  if (!changed.isEmpty()) sendRosterUpdateNotification(changed);
}

JexIMLoginInfo JexClientInstantMessagingService::getLoginInfo() {
  JexIMLoginInfo info;
  info.setAutoLoginFlag(readInfoFlag(JEX_IM_CLIENT_INFO_AUTO_LOGIN, nullptr));
  info.setSavePasswordFlag(readInfoFlag(JEX_IM_CLIENT_INFO_SAVE_PASSWORD, nullptr));
  // The password is kept sealed under the store key.
  const JexObject sealed = readInfo(JEX_IM_CLIENT_INFO_PASSWORD);
  JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  JexSecurityUtils* security = manager ? manager->getSecurityUtils() : nullptr;
  const JexClientTransportSettings* settings = manager ? manager->getTransportSettings() : nullptr;
  if (sealed.isNull() || sealed.getType() != JEX_TYPE_BLOB || !security || !settings || !settings->hasStoreKey())
    return info;
  const JexBlob plain = security->decryptAES(settings->getStoreKey(), JexBlob(sealed));
  if (!plain.isNull())
    info.setPassword(JexString(reinterpret_cast<const char*>(plain.getData()), static_cast<int32_t>(plain.getSize()),
                               JexStringEncoding::UTF8));
  return info;
}

void JexClientInstantMessagingService::setLoginInfo(const JexIMLoginInfo& info) {
  if (info.hasAutoLoginFlag()) writeInfo(JEX_IM_CLIENT_INFO_AUTO_LOGIN, JexBoolean(info.getAutoLoginFlag()));
  if (info.hasSavePasswordFlag()) writeInfo(JEX_IM_CLIENT_INFO_SAVE_PASSWORD, JexBoolean(info.getSavePasswordFlag()));
  const JexString password = info.hasPassword() ? info.getPassword() : JexIMNullString();
  if (password.isNull()) {
    writeInfo(JEX_IM_CLIENT_INFO_PASSWORD, JexObject());
    return;
  }
  // Never stored in the clear: sealed under the store key, or not kept.
  JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  JexSecurityUtils* security = manager ? manager->getSecurityUtils() : nullptr;
  const JexClientTransportSettings* settings = manager ? manager->getTransportSettings() : nullptr;
  JexBlob sealed;
  if (security && settings && settings->hasStoreKey()) {
    JexResult ignored;
    const JexNarrowString utf8 = password.getNonUnicodeChars(JexStringEncoding::UTF8, &ignored);
    JexBlob plain(utf8.c_str() ? static_cast<uint32_t>(utf8.getLength()) : 0);
    if (plain.getSize()) memcpy(plain.getData(), utf8.c_str(), plain.getSize());
    sealed = security->encryptAES(settings->getStoreKey(), plain);
  }
  if (sealed.isNull()) {
    if (JexLogger* log = imLog()) log->warning("No store key: the IM password is not kept");
    writeInfo(JEX_IM_CLIENT_INFO_PASSWORD, JexObject());
    return;
  }
  writeInfo(JEX_IM_CLIENT_INFO_PASSWORD, sealed);
}

bool JexClientInstantMessagingService::isYahooAccount() const {
  const JexClientAccount* account = getAccount();
  if (!account || account->getUsername().isNull()) return false;
  const JexString brand = account->getAccountBrandId();
  return !brand.isNull() && brand.equals(JexString(u"yahoo"));
}

bool JexClientInstantMessagingService::isGtalkAccount() const {
  const JexClientAccount* account = getAccount();
  if (!account || account->getUsername().isNull()) return false;
  const JexString brand = account->getAccountBrandId();
  return !brand.isNull() && brand.equalsIgnoreCase(JexString(u"gmail"));
}

bool JexClientInstantMessagingService::isMsnAccount() const {
  const JexClientAccount* account = getAccount();
  if (!account || account->getUsername().isNull()) return false;
  const JexString brand = account->getAccountBrandId();
  return !brand.isNull() && brand.equalsIgnoreCase(JexString(u"msn"));
}
