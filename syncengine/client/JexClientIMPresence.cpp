// The owner's presence, presence notifications and the avatar fetches
// with their retries and files.

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientSettings.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexStringUtils.h"

namespace {
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }
// This and the next constant are keys inside a retry record, which also holds the user id and the
// avatar hash.
constexpr int32_t kRetryCount = 3;
constexpr int32_t kRetryTask = 4;
constexpr int32_t kMaxRetries = 5;
// The wait grows by one step per try: 60000 ms before the first retry, 120000 before the second,
// up to 300000 before the fifth.
constexpr uint32_t kRetryStepMs = 60000;
constexpr uint32_t kMsnAvatarSetting = 31;
}  // namespace

// All four values are kept and persisted first, whatever the mode. Only the active type and text
// are sent from here; the inactive pair is just stored.
void JexClientInstantMessagingService::updatePresence(uint8_t type, const JexString& text, uint8_t inactiveType,
                                                      const JexString& inactiveText) {
  m_presenceType = type;
  m_statusText = text;
  writeInfo(JEX_IM_CLIENT_INFO_PRESENCE_TYPE, JexInteger(type));
  writeInfo(JEX_IM_CLIENT_INFO_STATUS_TEXT, text);
  m_inactivePresenceType = inactiveType;
  m_inactiveStatusText = inactiveText;
  writeInfo(JEX_IM_CLIENT_INFO_INACTIVE_PRESENCE_TYPE, JexInteger(inactiveType));
  writeInfo(JEX_IM_CLIENT_INFO_INACTIVE_STATUS_TEXT, inactiveText);
  // While offline the next mode change sends the presence that fits.
  if (m_operationMode == JEX_IM_MODE_OFFLINE) return;
  JexPresenceUpdateRequest request;
  request.setPresenceType(type);
  // A null text leaves the field out of the request.
  if (!text.isNull()) request.setStatusText(text);
  // The context is a fixed number cast to a pointer, not an address to follow.
  sendRequest(JEX_IM_PRESENCE_UPDATE_REQUEST, request, reinterpret_cast<void*>(JEX_IM_PRESENCE_CONTEXT), false);
}

// Earlier tasks are not cancelled, unlike with the mode and status notifications, because each
// list may speak of other buddies.
void JexClientInstantMessagingService::emitPresenceChangeNotification(const JexObjectList& entries) {
  addLocalAsyncTask(JEX_TASK_IM_PRESENCE_CHANGED, entries, 0, false);
}

// Starts the fetch of a buddy's new picture. The roster keeps its old hash meanwhile;
// handleAvatarResponse stores the new one when the image has arrived.
void JexClientInstantMessagingService::avatarHashChanged(const JexString& userId, const JexString& hash) {
  JexLogger* log = imLog();
  if (userId.isNull() || hash.isNull()) {
    if (log) log->debug("unexpected null userId: %ws, new hash: %ws", userId.c_str(), hash.c_str());
    return;
  }
  if (isMsnAccount()) {
    const JexClientContext* context = getContext();
    JexClientSettings* settings = context ? context->getSettings() : nullptr;
    const JexObject value =
        settings ? settings->getInfo(0, JexInteger(kMsnAvatarSetting), nullptr, JEX_SETTINGS_EXTERNAL) : JexObject();
    // Only a stored boolean false stops the fetch. No settings, no value or a value of another
    // type all count as enabled.
    if (!value.isNull() && value.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(value).getValue()) {
      if (log) log->debug("MSN avatar is disabled by setting JEX_CLIENT_SETTING_MSN_AVATAR_ENABLED, skip fetch");
      return;
    }
  }
  if (log) log->debug("Avatar hash changed. userId: %ws, new hash: %ws", userId.c_str(), hash.c_str());
  // One request per hash is enough, and presence and roster updates may both report the same
  // change.
  if (isAvatarRequestPending(hash)) {
    if (log) log->debug("Avatar hash changed. Already pending, nothing to do.");
    return;
  }
  // The pair's own hash string is the request's identity.
  const JexString pairHash(hash.c_str(), static_cast<int32_t>(hash.getLength()));
  if (!appendToPendingAvatarRequests(pairHash, userId)) {
    if (log) log->warning("Avatar hash changed. Failed to add to pending requests. Nothing to do,");
    return;
  }
  // Ends a retry for a different picture of this user. A record with the same hash stays, so its
  // count carries on over repeated fetches.
  retryAvatarRequestCheck(userId, hash);
  if (log) log->debug("Avatar hash changed. Sending avatar data request.");
  JexAvatarDataRequest request;
  request.setUserId(userId);
  // The address of the list's own string serves as the request context. The pending list has to
  // hold that string until the response, a failure or a timeout brings the address back.
  void* context = pairHash.getData();
  if (JexFailed(sendRequest(JEX_IM_AVATAR_DATA_REQUEST, request, context, false))) {
    // Nothing will come back for a request that was not accepted. Were the pair left in the list,
    // isAvatarRequestPending would block later fetches of this hash.
    removeFromPendingAvatarRequests(context, nullptr);
    removeRetryTarget(userId, hash);
  }
}

// The list is flat: the hash at an even index, its user id right after it. The other methods step
// by two and depend on this order.
bool JexClientInstantMessagingService::appendToPendingAvatarRequests(const JexString& hash, const JexString& userId) {
  if (JexFailed(m_pendingAvatarRequests.add(hash))) return false;
  return JexSucceeded(m_pendingAvatarRequests.add(userId));
}

bool JexClientInstantMessagingService::isAvatarRequestPending(const JexString& hash) const {
  // Steps over the user ids, so an id that happens to equal the hash is not taken for one.
  for (uint32_t i = 0; i < m_pendingAvatarRequests.getSize(); i += 2)
    if (JexString(m_pendingAvatarRequests.getAt(i)).equals(hash)) return true;
  return false;
}

// Finds the pair by the address of the hash string, not by its text, and never follows the
// context. Without a match it returns a null string and leaves userIdOut untouched.
JexString JexClientInstantMessagingService::removeFromPendingAvatarRequests(void* context, JexString* userIdOut) {
  for (uint32_t i = 0; i + 1 < m_pendingAvatarRequests.getSize(); i += 2) {
    const JexObject hash = m_pendingAvatarRequests.getAt(i);
    if (static_cast<void*>(hash.getData()) != context) continue;
    // The user id goes first; removing the hash first would move the id down to index i.
    const JexString userId(m_pendingAvatarRequests.removeAt(i + 1));
    m_pendingAvatarRequests.removeAt(i);
    if (userIdOut) *userIdOut = userId;
    return JexString(hash);
  }
  return JexIMNullString();
}

JexIntArrayMap JexClientInstantMessagingService::getRetryTarget(const JexString& userId) const {
  for (uint32_t i = 0; i < m_avatarRetries.getSize(); ++i) {
    const JexIntArrayMap target(m_avatarRetries.getAt(i));
    if (target.getString(JEX_KEY_IM_USER_ID).equals(userId)) return target;
  }
  // A null map, not an empty one, so that callers can test isNull.
  return JexIntArrayMap(JexObject());
}

// A user id, when given, decides alone. The hash is used only when the id is null, as after a
// failed send, where just the hash is known.
void JexClientInstantMessagingService::removeRetryTarget(const JexString& userId, const JexString& hash) {
  for (uint32_t i = 0; i < m_avatarRetries.getSize(); ++i) {
    const JexIntArrayMap target(m_avatarRetries.getAt(i));
    const bool match = !userId.isNull() ? target.getString(JEX_KEY_IM_USER_ID).equals(userId)
                                        : !hash.isNull() && target.getString(JEX_KEY_IM_AVATAR_HASH).equals(hash);
    if (!match) continue;
    m_avatarRetries.removeAt(i);
    return;
  }
}

void JexClientInstantMessagingService::retryAvatarRequestCheck(const JexString& userId, const JexString& hash) {
  const JexIntArrayMap target = getRetryTarget(userId);
  // With no record or the same picture there is nothing to end.
  if (target.isNull() || target.getString(JEX_KEY_IM_AVATAR_HASH).equals(hash)) return;
  // The buddy changed the picture meanwhile: the old retry ends.
  if (target.containsKey(kRetryTask))
    if (JexClientTask* task = getLocalAsyncTask(static_cast<uint32_t>(target.getInt(kRetryTask, 0))))
      taskFinished(task, true);
  // Comes last because the task id had to be read from the record.
  removeRetryTarget(userId, JexIMNullString());
}

// Called when the server answered an avatar request with an error. It returns false only when the
// user id or hash is null or empty, as for a context that was no longer pending; giving up still
// returns true.
bool JexClientInstantMessagingService::triggerNextAvatarFetch(const JexString& userId, const JexString& hash) {
  if (userId.isNull() || userId.isEmpty() || hash.isNull() || hash.isEmpty()) return false;
  JexIntArrayMap target = getRetryTarget(userId);
  if (target.isNull()) {
    target = JexIntArrayMap();
    target.put(JEX_KEY_IM_USER_ID, userId);
    target.put(JEX_KEY_IM_AVATAR_HASH, hash);
    target.putInt(kRetryCount, 0);
    m_avatarRetries.add(target);
  }
  // A new record starts at 0, so its first failure gives 1 and a wait of one minute. After five
  // retries the next failure gives 6 and ends the record. A record without a count defaults to 5
  // and ends the same way.
  const int32_t n = target.getInt(kRetryCount, kMaxRetries) + 1;
  JexLogger* log = imLog();
  if (n <= kMaxRetries) {
    if (log) log->debug("Start %d time(s) avatar fetch try for user %ws", (int)n, userId.c_str());
    target.putInt(kRetryCount, n);
    const uint32_t id = addLocalAsyncTask(JEX_TASK_IM_RETRY_AVATAR_FETCH, target, n * kRetryStepMs, false);
    // The id exists only after the task was added, so it is put into the record afterwards. This
    // relies on target and the list entry being the same map.
    target.putInt(kRetryTask, static_cast<int32_t>(id));
  } else {
    if (log) log->debug("Fail to retrieve avatar for %ws 5 times, giving up", userId.c_str());
    removeRetryTarget(userId, JexIMNullString());
  }
  return true;
}

void JexClientInstantMessagingService::cleanRetryAvatarQueue() {
  for (uint32_t i = 0; i < m_avatarRetries.getSize(); ++i) {
    const JexIntArrayMap target(m_avatarRetries.getAt(i));
    if (!target.containsKey(kRetryTask)) continue;
    const uint32_t id = static_cast<uint32_t>(target.getInt(kRetryTask, 0));
    // A record keeps its task id after the retry has run, so the task may be gone already.
    if (getLocalAsyncTask(id)) cancelTask(id);
  }
  m_avatarRetries.clear();
}

// Builds the name from prefix, name and extension: "owner" with image/png gives
// "avatar_owner.png". A null or unknown type is logged and gives a name without extension. The
// result is null when there is no context.
JexString JexClientInstantMessagingService::getAvatarFilePath(const JexString& name, const JexString& contentType) {
  JexString file(u"avatar_");
  file.append(name);
  JexLogger* log = imLog();
  if (contentType.isNull()) {
    if (log) log->error(" receive avatar reponse without content type");
  } else if (contentType.equals(JexString(u"image/jpeg"))) {
    file.append(u".jpg");
  } else if (contentType.equals(JexString(u"image/png"))) {
    file.append(u".png");
  } else if (contentType.equals(JexString(u"image/gif"))) {
    file.append(u".gif");
  } else if (log) {
    log->error(" receive avatar reponse with UNKNOWN type '%ws'", contentType.c_str());
  }
  // The name may be a hash from the server, which can hold characters a file name can't. It runs
  // last so that it covers the whole name.
  JexmakeLegalFileName(file);
  JexClientContext* context = getContext();
  return context ? context->getDataFilePath(getAccount(), file) : JexIMNullString();
}

// The entry is passed by value, yet the removed key is gone for the caller too, as both refer to
// the same map.
void JexClientInstantMessagingService::removeAvatarFileAndPath(JexClientRosterEntry entry) {
  const JexString path = entry.getAvatarFilePath();
  if (path.isNull()) return;
  m_files->remove(path);
  entry.remove(JEX_KEY_IM_AVATAR_PATH);
}

// On a failed write the entry gets no path, so nobody is pointed to a broken file.
void JexClientInstantMessagingService::storeAvatar(JexClientRosterEntry entry, const JexString& path,
                                                   const JexBlob& data) {
  // The path is recorded only once the image is whole on disk.
  if (JexSucceeded(m_files->writePlain(path, data.getData(), data.getSize())))
    entry.setAvatarFilePath(path);
  else if (JexLogger* log = imLog())
    log->error("Failed to write the avatar of '%ws'", entry.getUserId().c_str());
}
