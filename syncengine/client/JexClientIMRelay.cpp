// The IM service on the relay link: its own requests, the server's
// requests (presence, messages, roster, personal info) with their
// responses, the server's responses to the phone's requests and its two
// notifications.

#include <initializer_list>
#include <unordered_map>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSerializable.h"

namespace {
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }
// The window in which placeInRecentMessages can spot duplicates and order late messages.
constexpr int32_t kRecentMessageLimit = 20;
// The one error code that responseReceived reports as overtaken; others become a general gateway
// error.
constexpr int32_t kOvertakenErrorCode = 6020;
constexpr int32_t kOfflineRefusalCode = 6014;
constexpr uint8_t kNoNackReason = 0xFF;

std::string errorText(JexResult r) {
  const JexNarrowString text = getJexErrorString(r);
  return text.c_str() ? std::string(text.c_str()) : std::string();
}

// Copies first because toLowerCase works in place and the argument may be an id stored in the
// roster.
JexString lowerCopy(const JexString& text) {
  JexString out(text.c_str(), static_cast<int32_t>(text.getLength()));
  out.toLowerCase();
  return out;
}

// A record without the key gives a default date, which callers recognise with isNull.
JexDateTime stampOf(const JexIntArrayMap& record, int32_t key) {
  return record.containsKey(key) ? record.getDateTime(key) : JexDateTime();
}

const char16_t* descriptionOf(const JexError& error) {
  const JexString d = error.getDescription();
  return d.isNull() ? u"(no description)" : d.c_str();
}
}  // namespace

JexTransport* JexClientInstantMessagingService::relayTransport() const {
  const JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

// Every IM request goes out here. The context is handed back with the response, the failure or the
// timeout and tells those handlers what the request was for.
JexResult JexClientInstantMessagingService::sendRequest(uint16_t type, const JexObject& payload, void* context,
                                                        bool forceSend) {
  JexClientAccount* account = getAccount();
  if (JexLogger* log = imLog()) log->info("JexClientInstantMessagingService::sendRequest with forceSend = %d", forceSend);
  if (!account) return JEX_E_INVALID_STATE;
  // forceSend skips only this check of the service state. A transport and an endpoint address are
  // needed in either case.
  if (!forceSend && !account->isServiceStateValidForDataExchange(JEX_IM_CONTENT_ID)) {
    if (JexLogger* log = imLog())
      log->info("Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status 0x%04x, not "
                "scheduling send sync",
                (unsigned)account->getAccountId(), (unsigned)JEX_IM_CONTENT_ID,
                (unsigned)account->getServiceState(JEX_IM_CONTENT_ID), (unsigned)account->getAccountStatus());
    return JEX_E_INVALID_STATE;
  }
  JexTransport* transport = relayTransport();
  if (!transport || !account->getEndpointAddress()) return JEX_E_INVALID_STATE;
  JexObjectSerializer body(payload);
  return transport->sendRequest(account->getAccountId(), account->getEndpointAddress(), JEX_IM_CONTENT_ID, type,
                                &body, m_observer, context, false, 1, false, nullptr);
}

void JexClientInstantMessagingService::sendResponse(uint16_t type, const JexObject& response, void* token) {
  JexTransport* transport = relayTransport();
  JexClientAccount* account = getAccount();
  if (!transport || !account || !account->getEndpointAddress()) return;
  JexObjectSerializer body(response);
  transport->sendResponse(account->getAccountId(), account->getEndpointAddress(), JEX_IM_CONTENT_ID, type, &body,
                          token, false, 1, false, nullptr);
}

void JexClientInstantMessagingService::acknowledge(void* token) {
  JexTransport* transport = relayTransport();
  JexClientAccount* account = getAccount();
  if (transport && account && token)
    transport->acknowledge(account->getAccountId(), account->getEndpointAddress(), token, true, kNoNackReason);
}

// Each known type gets exactly one response, even when its body can't be read. Types not listed
// are accepted without a response.
JexResult JexClientInstantMessagingService::requestReceived(void* token, const JexTransportPacketHeader*, uint16_t,
                                                            uint16_t type, JexInputStream* body) {
  const char* failure = nullptr;
  uint16_t answer = 0;
  switch (type) {
    case JEX_IM_PRESENCE_UPDATE_REQUEST:
      failure = "Failed to deserialize presence update request: %s";
      answer = JEX_IM_PRESENCE_UPDATE_RESPONSE;
      break;
    case JEX_IM_INSTANT_MESSAGE_REQUEST:
      failure = "Failed to deserialize instant message request: %s";
      answer = JEX_IM_INSTANT_MESSAGE_RESPONSE;
      break;
    case JEX_IM_ROSTER_UPDATE_REQUEST:
      failure = "Failed to deserialize roster update request: %s";
      answer = JEX_IM_ROSTER_UPDATE_RESPONSE;
      break;
    case JEX_IM_PERSONAL_INFO_UPDATE:
      failure = "Failed to deserialize personal info update: %s";
      answer = JEX_IM_PERSONAL_INFO_RESPONSE;
      break;
    default:
      return JEX_S_OK;
  }
  JexIMResponse response;
  JexResult r = JEX_S_OK;
  const JexObject request = JexObject::createFromStream(body, &r);
  // All four requests are maps; anything else is treated like a broken body before a handler can
  // wrap it.
  if (JexSucceeded(r) && (request.isNull() || request.getType() != JEX_TYPE_INT_MAP)) r = JEX_E_INVALID_DATA;
  if (JexFailed(r)) {
    if (JexLogger* log = imLog()) log->error(failure, errorText(r).c_str());
    response.setError(JexError(101, r));
  } else if (type == JEX_IM_PRESENCE_UPDATE_REQUEST) {
    handlePresenceUpdate(JexPresenceUpdateRequest(request));
  } else if (type == JEX_IM_INSTANT_MESSAGE_REQUEST) {
    // The only handler that gets the response, because it may refuse the message while the client
    // is offline.
    handleInstantMessage(JexInstantMessage(request), response);
  } else if (type == JEX_IM_ROSTER_UPDATE_REQUEST) {
    handleRosterUpdate(JexRosterUpdateRequest(request));
  } else {
    handlePersonalInfoUpdate(JexPersonalInfoUpdateRequest(request));
  }
  // Sent after the handler, so the server hears of success only when the local changes have been
  // made.
  sendResponse(answer, response, token);
  return r;
}

void JexClientInstantMessagingService::handlePresenceUpdate(const JexPresenceUpdateRequest& presence) {
  JexClientRosterEntry entry = getRosterEntry(presence.getUserId(), true);
  if (entry.isNull()) return;
  JexLogger* log = imLog();
  // A presence from an invited buddy shows that the invitation was accepted. This comes before the
  // age check, so even an outdated report completes the subscription.
  if (entry.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_INVITED) {
    entry.setToSubscriptionStatus(JEX_IM_SUBSCRIPTION_SUBSCRIBED);
    JexObjectList changed;
    changed.add(entry.cloneForIPC());
    sendRosterUpdateNotification(changed);
    scheduleSaveRoster();
  }
  const int32_t before = entry.containsKey(JEX_KEY_IM_PRESENCE_TYPE) ? entry.getPresenceType() : 0;
  const JexDateTime known = stampOf(entry, JEX_KEY_IM_TIMESTAMP);
  const JexDateTime reported = stampOf(presence, JEX_KEY_IM_TIMESTAMP);
  // Needs both stamps. Equal stamps pass, and a report without a stamp is always applied.
  if (!known.isNull() && !reported.isNull() && known.getValue() > reported.getValue()) {
    if (log) log->info("Ignoring the presence update as it is older than the current info in roster");
    return;
  }
  // The hash is taken out of a copy, so the roster keeps the old hash until the new image is
  // there, while the original still has it for the check below.
  JexPresenceUpdateRequest report(presence.clone());
  report.remove(JEX_KEY_IM_AVATAR_HASH);
  entry.updatePresence(report);
  const int32_t now = entry.getPresenceType();
  // Types 1 to 6 count as signed in here. From 0 to 2 is a sign-in and raises both events; from 2
  // to 3 is not.
  if ((before < 1 || before > 6) && now >= 1 && now <= 6) {
    addLocalAsyncTask(JEX_TASK_IM_BUDDY_SIGNED_IN, presence.getUserId(), 0, true);
    notifyBuddySignedIn(presence.getUserId());
  }
  if (presence.hasAvatarHash()) {
    if (log) log->debug("Presence update has avatar hash");
    const JexString hash = presence.getAvatarHash();
    if (!hash.isNull() && !hash.isEmpty()) {
      if (!entry.hasAvatarHash() || !entry.getAvatarHash().equals(hash)) {
        if (log) log->debug("Hash has changed");
        avatarHashChanged(entry.getUserId(), hash);
      } else if (log) {
        log->debug("Hash hasn't changed");
      }
    } else if (entry.hasAvatarHash()) {
      // A present but empty hash means the buddy has no picture any more, so the file, its path
      // and the hash all go.
      removeAvatarFileAndPath(entry);
      entry.setAvatarHash(JexIMNullString());
    }
  }
  JexObjectList changed;
  // A snapshot is sent, so later changes to the entry don't reach into a notification on its way.
  changed.add(entry.cloneForIPC());
  addLocalAsyncTask(JEX_TASK_IM_ROSTER_CHANGED, changed, 0, false);
  scheduleSaveRoster();
}

void JexClientInstantMessagingService::handleInstantMessage(JexInstantMessage message, JexIMResponse& response) {
  JexLogger* log = imLog();
  // The refusal travels in the response, and the message is neither stored nor remembered for the
  // duplicate check.
  if (m_operationMode == JEX_IM_MODE_OFFLINE) {
    if (log) log->info("Skipping incoming instant message as operation mode is offline.");
    response.setError(JexError(kOfflineRefusalCode, JEX_E_INVALID_STATE));
    return;
  }
  for (int32_t key : {0x107414, 0x107416, 0x107419, 0x107417}) message.remove(key);
  // The server's time goes under its own key; the local time is now.
  const JexDateTime server = stampOf(message, JEX_KEY_IM_TIMESTAMP);
  // The server's stamp had to be read before this line overwrites it.
  message.put(JEX_KEY_IM_TIMESTAMP, JexDateTime::now(false));
  if (!server.isNull()) {
    message.put(0x10742C, server);
    // May also move the local time just set, so that a late message sorts between its neighbours.
    // A duplicate is dropped, but the response stays free of errors. Messages without a server
    // time skip this step and keep the current time.
    if (!placeInRecentMessages(message)) {
      if (log) log->info("Ignoring duplicate instant message");
      return;
    }
  }
  storeIncomingMessage(message);
}

// The list runs from oldest to newest server time and is searched from its end, since most
// messages belong there. Returns false for a duplicate; otherwise inserts a copy and adjusts the
// message's local time where needed.
bool JexClientInstantMessagingService::placeInRecentMessages(JexInstantMessage& message) {
  const JexDateTime server = stampOf(message, 0x10742C);
  JexDateTime newer;  // the local time of the oldest newer message seen
  uint32_t at = 0;
  for (uint32_t i = m_recentMessages.getSize(); i-- > 0;) {
    const JexInstantMessage recent(m_recentMessages.getAt(i));
    const JexDateTime stamp = stampOf(recent, 0x10742C);
    if (stamp.getValue() > server.getValue()) {
      newer = stampOf(recent, JEX_KEY_IM_TIMESTAMP);
      continue;
    }
    if (stamp.getValue() == server.getValue()) {
      // The same server time, sender and body make a duplicate. A different message of the same
      // moment shares its neighbour's local time and is placed after it.
      if (recent.getFromUserId().equals(message.getFromUserId()) && recent.getBody().equals(message.getBody()))
        return false;
      message.put(JEX_KEY_IM_TIMESTAMP, JexDateTime(stampOf(recent, JEX_KEY_IM_TIMESTAMP).getValue()));
    } else if (!newer.isNull()) {
      // Between its neighbours: the older one's local time plus the server
      // gap, kept before the newer one's local time.
      const int64_t older = stampOf(recent, JEX_KEY_IM_TIMESTAMP).getValue();
      int64_t local = older + (server.getValue() - stamp.getValue());
      // Take neighbours with server times 1000 and 3000 and local times 5000 and 7000. A message
      // with server time 2000 gets 5000 + 1000 = 6000, which fits. If the newer local time were
      // 5400, 6000 would lie past it, so the middle is used: 5400 - 400 / 2 = 5200.
      if (local >= newer.getValue() || local < older) local = newer.getValue() - (newer.getValue() - older) / 2;
      message.put(JEX_KEY_IM_TIMESTAMP, JexDateTime(local));
    }
    // Right behind the first entry from the end that is not newer. If the loop finds none, at
    // stays 0 and the message goes to the front.
    at = i + 1;
    break;
  }
  // Older than everything in a list that is not empty: it is put just before the oldest entry's
  // local time. With an empty list newer is null and the current time stays.
  if (at == 0 && !newer.isNull()) message.put(JEX_KEY_IM_TIMESTAMP, JexDateTime(newer.getValue() - 1000));
  m_recentMessages.insertAt(at, JexInstantMessage(message.clone()));
  // The oldest goes once there are 21. If the list was full and the new message was the oldest,
  // that is the one removed, and it still counts as new.
  if (m_recentMessages.getSize() > static_cast<uint32_t>(kRecentMessageLimit)) m_recentMessages.removeAt(0);
  return true;
}

// Updates the roster entry first, then the thread file, and only then tells the applications, so
// whoever reacts finds the message and the count in place. Without a roster entry nothing is
// stored or announced.
void JexClientInstantMessagingService::storeIncomingMessage(const JexInstantMessage& message) {
  const JexString sender = message.getFromUserId();
  JexClientRosterEntry entry = getRosterEntry(sender, true);
  if (entry.isNull()) return;
  entry.setLastMessage(message);
  entry.setUnreadMessageCount(entry.getUnreadMessageCount() + 1);
  JexObjectList one;
  one.add(message);
  writeMessagesToThreadFile(one, sender, true);
  addLocalAsyncTask(JEX_TASK_IM_NEW_MESSAGE, message, 0, false);
  JexObjectList changed;
  // Cloned after the count was raised, so the update carries the new number.
  changed.add(entry.cloneForIPC());
  sendRosterUpdateNotification(changed);
  notifyIfNeeded();
  notifyNewMessage(sender, message.getBody());
  // What a peer sent (its message and the unread count it raised) is kept
  // at once: a stop soon after loses none of it, nor resets the IM state.
  saveRosterNow();
}

namespace {
// Merges one server entry into the stored one; answers whether anything
// the applications see changed.
struct MergeOutcome {
  // Decides whether a partial update reports the entry. A new avatar hash doesn't set it, as that
  // change is reported when the image arrives.
  bool changed = false;
  // Set when the last presence in the map is gone; the caller then sets the type to offline.
  bool presenceCleared = false;
  // Set when the map was merged; unless it ended up empty, the caller has the entry choose its
  // presence again.
  bool presenceTouched = false;
};
}  // namespace

// A partial update changes, adds and removes single buddies in the stored roster. A complete one
// builds a new roster from the server's list and keeps local data of the buddies found in both.
// Both look buddies up in the index and merge with mergeKey.
void JexClientInstantMessagingService::handleRosterUpdate(const JexRosterUpdateRequest& request) {
  // The roster by lower-cased id; a later entry replaces an earlier one.
  std::unordered_map<std::u16string, uint32_t> index;
  for (uint32_t i = 0; i < m_roster.getSize(); ++i) {
    const JexString id = JexClientRosterEntry(m_roster.getAt(i)).getUserId();
    // The value is a position in m_roster, so entries must not be removed or moved while the index
    // is in use; adding at the end is fine.
    if (!id.isNull()) index[std::u16string(lowerCopy(id).c_str())] = i;
  }
  auto take = [&](const JexString& id, JexClientRosterEntry* found) {
    if (id.isNull()) return false;
    auto it = index.find(std::u16string(lowerCopy(id).c_str()));
    if (it == index.end()) return false;
    *found = JexClientRosterEntry(m_roster.getAt(it->second));
    // What has been matched leaves the index, so after a complete list the rest are the buddies
    // the server no longer has.
    index.erase(it);
    return true;
  };
  // The stored entry takes the server's keys; the avatar hash only when it
  // is unchanged (a new one is fetched first).
  auto mergeKey = [&](JexClientRosterEntry& stored, int32_t key, const JexObject& value, MergeOutcome& out) {
    const JexString userId = stored.getUserId();
    // The ids were matched without regard to case; the stored spelling stays.
    if (key == JEX_KEY_IM_USER_ID) return;
    // A key that is present with a null value means delete, whereas an absent key leaves the
    // stored value alone.
    if (value.isNull()) {
      if (stored.containsKey(key)) out.changed = true;
      if (key == JEX_KEY_IM_AVATAR_HASH) removeAvatarFileAndPath(stored);
      stored.remove(key);
      return;
    }
    if (key == JEX_KEY_IM_AVATAR_HASH) {
      const JexString hash(value);
      if (!stored.hasAvatarHash() || !stored.getAvatarHash().equals(hash)) {
        if (hash.isEmpty())
          removeAvatarFileAndPath(stored);
        else
          avatarHashChanged(userId, hash);
        // The new hash is not stored yet. With it in place, later updates would find it unchanged
        // although the image might never have come.
        return;
      }
      stored.put(key, value);
      return;
    }
    if (key == JEX_KEY_IM_PRESENCE_MAP) {
      const JexArrayMap incoming(value);
      // An empty map brings no news and must not count as a cleared presence.
      if (incoming.getSize() == 0) return;
      JexArrayMap map(stored.get(JEX_KEY_IM_PRESENCE_MAP));
      if (map.isNull()) {
        map = JexArrayMap();
        // Put into the entry before it is filled; the changes below reach the entry through the
        // shared map.
        stored.put(JEX_KEY_IM_PRESENCE_MAP, map);
      }
      for (int32_t i = 0; i < incoming.getSize(); ++i) {
        const JexPresenceUpdateRequest presence(incoming.getAt(i));
        // Each key of the map has its own presence. One that goes offline is taken out, so the
        // others still count and the buddy is offline only when none is left.
        if (presence.getPresenceType() == JEX_IM_PRESENCE_OFFLINE)
          map.remove(incoming.getKeyAt(i));
        else
          map.put(incoming.getKeyAt(i), presence);
      }
      if (map.getSize() == 0) {
        stored.remove(JEX_KEY_IM_PRESENCE_MAP);
        out.presenceCleared = true;
      }
      out.presenceTouched = out.changed = true;
      return;
    }
    if (key == JEX_KEY_IM_FROM_SUBSCRIPTION) {
      // Read before the put, since afterwards there would be nothing left to compare with.
      const JexObject old = stored.get(key);
      stored.put(key, value);
      if (old.isNull() || !old.equals(value)) out.changed = true;
      // When the buddy invites the owner, a leftover NONE for the other direction is dropped.
      if (stored.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE &&
          JexInteger(value).getValue() == JEX_IM_SUBSCRIPTION_INVITED)
        stored.remove(JEX_KEY_IM_TO_SUBSCRIPTION);
      return;
    }
    const JexObject old = stored.get(key);
    stored.put(key, value);
    if (!stored.containsKey(key) || old.isNull() || !old.equals(value)) out.changed = true;
  };
  // A new buddy enters the roster without a hash, and the fetch is started instead. The caller
  // adds the same entry afterwards and relies on the hash being gone from it.
  auto newEntry = [&](JexRosterEntry entry) {
    if (!entry.hasAvatarHash()) return;
    const JexString hash = entry.getAvatarHash();
    entry.remove(JEX_KEY_IM_AVATAR_HASH);
    avatarHashChanged(entry.getUserId(), hash);
  };

  JexObjectList changed;
  JexObjectList list = request.getRoster();
  if (list.isNull()) list = JexObjectList();
  if (!request.isComplete()) {
    for (uint32_t i = 0; i < list.getSize(); ++i) {
      JexRosterEntry entry(list.getAt(i));
      if (entry.isNull()) continue;
      const JexString userId = entry.getUserId();
      // A removal is either asked for outright or implied: a NONE towards the buddy with no word
      // on the other direction. If the entry also has a from status, it is merged like any other.
      const bool removal = entry.isDeleteRequest() ||
                           (entry.hasToSubscriptionStatus() &&
                            entry.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_NONE &&
                            !entry.hasFromSubscriptionStatus());
      JexClientRosterEntry stored;
      const bool found = take(userId, &stored);
      if (removal) {
        if (found) {
          // Must come before clear, which wipes the path needed to delete the file.
          removeAvatarFileAndPath(stored);
          // The entry is emptied but stays in m_roster, so the positions in the index remain
          // right. The loop at the end of this branch takes out entries without an id.
          stored.clear();
          // The server's entry is reported, because the stored one has just lost its id.
          changed.add(entry);
        }
        JexClientRosterEntry pending = getPendingRosterEntry(userId);
        if (!pending.isNull()) {
          pending.setDeleteRequest(true);
          // A buddy known only as pending is reported here; one found in the roster was reported
          // above and must not appear twice.
          if (!found) changed.add(entry);
        }
        continue;
      }
      if (!found) {
        newEntry(entry);
        // Follows newEntry, so that the stored entry no longer has the hash.
        m_roster.add(JexClientRosterEntry(entry));
        changed.add(JexClientRosterEntry(entry).cloneForIPC());
      } else {
        MergeOutcome out;
        for (int32_t k = 0; k < entry.getSize(); ++k) mergeKey(stored, entry.getKeyAt(k), entry.getAt(k), out);
        // Cleared is tested first, since it is set together with touched and the map is then
        // empty.
        if (out.presenceCleared)
          stored.setPresenceType(JEX_IM_PRESENCE_OFFLINE);
        else if (out.presenceTouched)
          stored.choosePresence();
        if (out.changed) changed.add(stored.cloneForIPC());
      }
      JexClientRosterEntry pending = getPendingRosterEntry(userId);
      // A pending entry takes the server's data as well, unless it is already marked for deletion.
      if (!pending.isNull() && !pending.isDeleteRequest()) pending.putAll(entry.mapData());
    }
    // The cleared entries leave the roster.
    for (uint32_t i = m_roster.getSize(); i-- > 0;)
      if (JexClientRosterEntry(m_roster.getAt(i)).getUserId().isNull()) m_roster.removeAt(i);
  } else {
    for (uint32_t i = 0; i < list.getSize(); ++i) {
      JexRosterEntry entry(list.getAt(i));
      if (entry.isNull()) continue;
      JexClientRosterEntry stored;
      if (!take(entry.getUserId(), &stored)) {
        // Stays in the list as the server sent it, apart from the hash, and becomes part of the
        // new roster below.
        newEntry(entry);
        continue;
      }
      // The complete list is the authority on subscriptions. Merging alone would keep an old
      // status that the server no longer sends.
      stored.remove(JEX_KEY_IM_FROM_SUBSCRIPTION);
      stored.remove(JEX_KEY_IM_TO_SUBSCRIPTION);
      MergeOutcome ignored;
      for (int32_t k = 0; k < entry.getSize(); ++k) mergeKey(stored, entry.getKeyAt(k), entry.getAt(k), ignored);
      // Comes after the merge, so it also applies to presence that the merge has just taken in.
      stored.clearPresence();
      // The merged entry takes the place of the server's one, which keeps local data such as the
      // last message and the server's order.
      list.setAt(i, stored);
    }
    // Buddies the server no longer lists.
    for (const auto& left : index) {
      // m_roster is still the old list here, as the index demands; it is replaced only after this
      // loop.
      JexClientRosterEntry gone(m_roster.getAt(left.second));
      // The applications get a minimal entry with just the id and the delete mark.
      JexClientRosterEntry removal;
      removal.setUserId(gone.getUserId());
      removal.setDeleteRequest(true);
      changed.add(removal);
      removeAvatarFileAndPath(gone);
    }
    JexObjectList roster;
    for (uint32_t i = 0; i < list.getSize(); ++i) {
      if (list.getAt(i).isNull()) continue;
      const JexClientRosterEntry entry(list.getAt(i));
      // After a complete list each buddy is reported, changed or not.
      changed.add(entry.cloneForIPC());
      roster.add(entry);
    }
    m_roster = roster;
  }
  sendRosterUpdateNotification(changed);
  scheduleSaveRoster();
}

// Takes over the owner's nickname, status text and picture. Fields that are absent or equal to the
// stored ones are left alone, so an echo of known values causes no notification.
void JexClientInstantMessagingService::handlePersonalInfoUpdate(const JexPersonalInfoUpdateRequest& request) {
  JexRosterEntry owner = request.getOwnerRoster();
  bool changed = false;
  if (!owner.isNull() && owner.hasNickname() &&
      (m_ownerNickname.isNull() || !owner.getNickname().equals(m_ownerNickname))) {
    m_ownerNickname = owner.getNickname();
    writeInfo(JEX_IM_CLIENT_INFO_OWNER_NICKNAME, m_ownerNickname);
    changed = true;
  }
  if (!owner.isNull() && owner.hasStatusText() &&
      (m_statusText.isNull() || !owner.getStatusText().equals(m_statusText))) {
    m_statusText = owner.getStatusText();
    writeInfo(JEX_IM_CLIENT_INFO_STATUS_TEXT, m_statusText);
    changed = true;
  }
  // The key's presence matters as well as its value: absent leaves the picture alone, null deletes
  // it, and data replaces it.
  if (request.containsKey(0x10742B)) {
    if (!m_ownerAvatarPath.isNull()) {
      // Deleted before the new file is written, because both can have the same name, such as
      // "avatar_owner.png"; the other way round would delete the new picture.
      m_files->remove(m_ownerAvatarPath);
      m_ownerAvatarPath = JexIMNullString();
    }
    const JexBlob data(request.get(0x10742B));
    if (!data.isNull()) {
      const JexString path = getAvatarFilePath(JexString(u"owner"), JexString(request.get(0x10742A)));
      // Recorded only once the image is whole on disk.
      if (!path.isNull() && JexSucceeded(m_files->writePlain(path, data.getData(), data.getSize()))) {
        m_ownerAvatarPath = path;
        if (!owner.isNull()) owner.put(JEX_KEY_IM_AVATAR_PATH, path);
        changed = true;
      }
    } else if (!owner.isNull()) {
      // A null path is put into the entry, so whoever reads it can tell that the picture was
      // removed.
      owner.put(JEX_KEY_IM_AVATAR_PATH, JexObject());
    }
    writeInfo(JEX_IM_CLIENT_INFO_OWNER_AVATAR_PATH, m_ownerAvatarPath);
  }
  if (changed) emitOwnerInfoChangeNotification(owner);
}

// Sorts responses by type first, then by whether a waiting task owns the request. An error that
// belongs to a task ends there; an error nobody waits for is taken as a problem of the gateway.
JexResult JexClientInstantMessagingService::responseReceived(void* context, const JexTransportPacketHeader*, uint16_t,
                                                             uint16_t type, JexInputStream* body) {
  if (JexLogger* log = imLog()) log->trace("Received response to IM request");
  JexResult r = JEX_S_OK;
  const JexObject decoded = JexObject::createFromStream(body, &r);
  if (JexSucceeded(r) && (decoded.isNull() || decoded.getType() != JEX_TYPE_INT_MAP)) r = JEX_E_INVALID_DATA;
  if (JexFailed(r)) return r;
  if (type == JEX_IM_AVATAR_DATA_RESPONSE) {
    handleAvatarResponse(context, JexAvatarDataResponse(decoded));
    return r;
  }
  const JexIMResponse response(decoded);
  if (type == JEX_IM_PERSONAL_INFO_RESPONSE) {
    completeWaitingTask(context, response, true);
    return r;
  }
  const JexError error = response.hasError() ? response.getError() : JexError();
  // A mode change is sent with a fixed number as its context, which must not be looked up as a
  // task token.
  const bool waiting = type != JEX_IM_OPERATION_MODE_CHANGE_RESPONSE && context;
  JexClientTask* task = waiting ? getTaskByToken(context) : nullptr;
  const bool ownTask =
      task && (task->getTaskType() == JEX_TASK_IM_SEND_MESSAGE || task->getTaskType() == JEX_TASK_IM_MODIFY_ROSTER);
  if (error.isNull()) {
    if (type == JEX_IM_OPERATION_MODE_CHANGE_RESPONSE)
      writeInfo(JEX_IM_CLIENT_INFO_STATE_RESET_PENDING, JexBoolean(false));
    else if (ownTask)
      completeWaitingTask(context, response, false);
    return r;
  }
  // A refused message or roster change fails only its own task; the mode and the gateway status
  // don't change.
  if (ownTask) {
    completeWaitingTask(context, response, false);
    return r;
  }
  if (JexLogger* log = imLog())
    log->warning("Received an error response to IM request: %d description: %ws", (int)error.getCode(),
                 descriptionOf(error));
  // Both statuses take the client offline through processGatewayStatus. Code 6020 gives OVERTAKEN,
  // any other code ERROR. An offline client has nothing to leave and ignores the error.
  if (m_operationMode != JEX_IM_MODE_OFFLINE)
    processGatewayStatus(error.getCode() == kOvertakenErrorCode ? JEX_IM_GATEWAY_OVERTAKEN : JEX_IM_GATEWAY_ERROR,
                         error);
  return r;
}

void JexClientInstantMessagingService::completeWaitingTask(void* context, const JexIMResponse& response, bool) {
  if (!context) return;
  JexClientTask* task = getTaskByToken(context);
  // A task that has already finished, for instance by being cancelled, must not be completed a
  // second time.
  if (!task || task->isDone()) return;
  const JexError error = response.hasError() ? response.getError() : JexError();
  if (error.isNull())
    task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
  else
    task->setError(error);
  // Runs after success and error alike, since the callback is how the waiting side learns of
  // either.
  if (JexClientContext* c = getContext()) c->scheduleCallback(task, 0);
}

// The response is matched to its request by the context, which leads to the hash that was asked
// for. An error schedules the next try; a success stores the image, then the roster is reported
// and saved.
void JexClientInstantMessagingService::handleAvatarResponse(void* context, const JexAvatarDataResponse& response) {
  JexLogger* log = imLog();
  const JexError error = response.hasError() ? response.getError() : JexError();
  if (!error.isNull()) {
    if (log)
      log->info("Received avatar data response with error: %d description: %ws", (int)error.getCode(),
                descriptionOf(error));
    JexString userId;
    // The pair must leave the pending list, or a repeated fetch of the same hash would be turned
    // away as already running.
    const JexString hash = removeFromPendingAvatarRequests(context, &userId);
    triggerNextAvatarFetch(userId, hash);
    return;
  }
  if (response.getUserId().isNull()) {
    if (log) log->debug("Received successful avatar data response for !NULL! userId");
    return;
  }
  JexClientRosterEntry entry = getRosterEntry(response.getUserId(), true);
  // Success ends the retries, so a later failure starts counting from one again.
  removeRetryTarget(response.getUserId(), JexIMNullString());
  if (log) log->debug("Received successful avatar data response for userId: %ws", response.getUserId().c_str());
  const JexString hash = removeFromPendingAvatarRequests(context, nullptr);
  // A null hash means that nobody waits for this image any more, for example because it had been
  // given up as timed out. The data is then ignored.
  if (hash.isNull() || entry.isNull()) return;
  entry.setAvatarHash(hash);
  // The old file goes before the new one is written. The name comes from the hash, so fetching the
  // same picture again gives the same path, and a later delete would hit the new file.
  removeAvatarFileAndPath(entry);
  const JexString path = getAvatarFilePath(hash, response.getImageType());
  const JexBlob data = response.getImageData();
  if (!data.isNull() && data.getSize() > 0 && !path.isNull())
    storeAvatar(entry, path, data);
  else if (log)
    log->error("Received avatar response but the data is NULL or 0 size");
  JexObjectList changed;
  // Cloned after the image was stored, so the applications get the new path with the new hash.
  changed.add(entry.cloneForIPC());
  addLocalAsyncTask(JEX_TASK_IM_ROSTER_CHANGED, changed, 0, false);
  scheduleSaveRoster();
}

// Handles two notifications: type 1 starts the recovery, the other brings a gateway status.
// Further types are neither handled nor acknowledged.
JexResult JexClientInstantMessagingService::dataReceived(void* token, const JexTransportPacketHeader*, uint16_t,
                                                         uint16_t type, JexInputStream* body) {
  JexLogger* log = imLog();
  if (type == 1) {
    attemptGatewayRecovery();
    acknowledge(token);
    return JEX_S_OK;
  }
  if (type != JEX_IM_GATEWAY_STATUS_NOTIFICATION) return JEX_S_OK;
  // Any gateway status shows that the server has answered, so the timer ends before the body is
  // even decoded.
  cancelOperationModeTimer();
  JexResult r = JEX_S_OK;
  const JexObject decoded = JexObject::createFromStream(body, &r);
  if (JexSucceeded(r) && (decoded.isNull() || decoded.getType() != JEX_TYPE_INT_MAP)) r = JEX_E_INVALID_DATA;
  if (JexFailed(r)) {
    if (log) log->error("Failed to deserialize gateway status notification: %s", errorText(r).c_str());
  } else {
    const JexGatewayStatusNotification notification(decoded);
    const uint8_t status = notification.getGatewayStatus();
    if (log) {
      JexResult ignored;
      log->info("Received gateway status notification for status '%s'",
                JexGatewayStatusText(status).getNonUnicodeChars(JexStringEncoding::UTF8, &ignored).c_str());
    }
    // A status that arrives late, after the user went offline, must not change what is shown.
    if (m_operationMode == JEX_IM_MODE_OFFLINE) {
      if (log) log->info("Skipping gateway status notification as operation mode is offline.");
    } else {
      processGatewayStatus(status, JexError());
    }
  }
  // Acknowledged even when the body could not be read; the failure is passed on only through the
  // return value.
  acknowledge(token);
  return r;
}
