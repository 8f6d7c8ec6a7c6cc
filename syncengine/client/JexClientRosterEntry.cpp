#include "JexClientRosterEntry.h"

#include <initializer_list>

#include "JexDateTime.h"

namespace {
// Away-like types count below the other signed-in ones.
bool isLowPresence(int32_t type) { return type == 2 || type == 5; }

bool timestampBefore(const JexIntArrayMap& a, const JexIntArrayMap& b) {
  if (!a.containsKey(JEX_KEY_IM_TIMESTAMP) || !b.containsKey(JEX_KEY_IM_TIMESTAMP)) return false;
  const JexDateTime ta = a.getDateTime(JEX_KEY_IM_TIMESTAMP), tb = b.getDateTime(JEX_KEY_IM_TIMESTAMP);
  return !ta.isNull() && !tb.isNull() && ta.getValue() < tb.getValue();
}
}  // namespace

JexClientRosterEntry JexClientRosterEntry::cloneForIPC() const {
  JexClientRosterEntry copy;
  for (int32_t i = 0; i < getSize(); ++i) {
    const int32_t key = getKeyAt(i);
    if (key != JEX_KEY_IM_PRESENCE_MAP && key != JEX_KEY_IM_AVATAR_HASH) copy.put(key, getAt(i));
  }
  return copy;
}

void JexClientRosterEntry::updatePresence(JexPresenceUpdateRequest report) {
  if (!report.containsKey(JEX_KEY_IM_TIMESTAMP)) report.put(JEX_KEY_IM_TIMESTAMP, JexDateTime::now(false));
  const JexString resource = report.getResource();
  if (resource.isNull() || resource.isEmpty()) {
    remove(JEX_KEY_IM_PRESENCE_MAP);
    putAll(report.mapData());
    return;
  }
  JexArrayMap map(get(JEX_KEY_IM_PRESENCE_MAP));
  if (report.getPresenceType() == JEX_IM_PRESENCE_OFFLINE) {
    if (!map.isNull()) map.remove(resource);
  } else {
    if (map.isNull()) {
      map = JexArrayMap();
      put(JEX_KEY_IM_PRESENCE_MAP, map);
    }
    map.put(resource, report);
  }
  if (!map.isNull() && map.getSize() > 0) {
    choosePresence();
  } else {
    remove(JEX_KEY_IM_PRESENCE_MAP);
    putAll(report.mapData());
  }
}

void JexClientRosterEntry::choosePresence() {
  const JexArrayMap map(get(JEX_KEY_IM_PRESENCE_MAP));
  if (map.isNull() || map.getSize() == 0) return;
  JexIntArrayMap best(map.getAt(0));
  for (int32_t i = 1; i < map.getSize(); ++i) {
    const JexIntArrayMap candidate(map.getAt(i));
    const bool bestLow = isLowPresence(best.getInt(JEX_KEY_IM_PRESENCE_TYPE, 0));
    const bool candidateLow = isLowPresence(candidate.getInt(JEX_KEY_IM_PRESENCE_TYPE, 0));
    if (bestLow && !candidateLow) {
      best = candidate;
    } else if (bestLow == candidateLow && timestampBefore(best, candidate)) {
      best = candidate;
    }
  }
  put(JEX_KEY_IM_PRESENCE_TYPE, best.get(JEX_KEY_IM_PRESENCE_TYPE));
  put(JEX_KEY_IM_TIMESTAMP, best.get(JEX_KEY_IM_TIMESTAMP));
  put(JEX_KEY_IM_STATUS_TEXT, best.get(JEX_KEY_IM_STATUS_TEXT));
}

bool JexClientRosterEntry::clearPresence() {
  bool any = false;
  for (int32_t key : {JEX_KEY_IM_PRESENCE_MAP, JEX_KEY_IM_PRESENCE_TYPE, JEX_KEY_IM_STATUS_TEXT, JEX_KEY_IM_TIMESTAMP,
                      JEX_KEY_IM_RESOURCE})
    any = !remove(key).isNull() || any;
  return any;
}
