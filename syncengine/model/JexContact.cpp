#include "JexContact.h"

#include <vector>

#include "JexConfidential.h"
#include "JexLogger.h"
#include "JexSyncItemIdentifier.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("appcommon.contact"); }

const int32_t kCheckedProperties[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 20, 21, 22};
const int32_t kUpdatedProperties[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};

// The value type each checked property demands (JEX_TYPE_ENTRY: a nested
// contact, checked as such).
JexObjectType valueTypeOf(int32_t property) {
  switch (property) {
    case 1: case 7: case 8: return JEX_TYPE_INT_MAP;
    case 10: case 11: case 20: return JEX_TYPE_ENTRY;
    case 12: case 17: return JEX_TYPE_LIST;
    case 14: case 15: return JEX_TYPE_DATE_TIME;
    default: return JEX_TYPE_STRING;
  }
}

bool isBlank(const JexString& text) {
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    char16_t c = text.c_str()[i];
    if (c != 13 && c != 32 && c != 9 && c != 10) return false;
  }
  return true;
}

// Whether an entry's value carries no data (a map value is cleaned first).
bool isEmptyValue(int32_t property, JexObject value) {
  if (value.isNull()) return true;
  switch (value.getType()) {
    case JEX_TYPE_STRING: return isBlank(JexString(value));
    case JEX_TYPE_LIST: return JexObjectList(value).isEmpty();
    case JEX_TYPE_INT_MAP: {
      JexIntArrayMap map(value);
      if (property == 10 || property == 11 || property == 20) {
        JexContact nested(value);
        nested.trimFields();
        return nested.getSize() == 0;
      }
      if (property == 1 || property == 7 || property == 8) {
        bool any = false;
        for (int32_t i = 0; i < map.getSize(); ++i) {
          JexObject part = map.getAt(i);
          if (!part.isNull() && part.getType() == JEX_TYPE_STRING && JexString(part).getLength() == 0) {
            map.putAt(i, JexObject());
            continue;
          }
          any |= !part.isNull();
        }
        return !any;
      }
      return map.getSize() == 0;
    }
    default: return false;
  }
}
}  // namespace

JexResult JexContact::setValueList(int32_t property, const JexContactValueList& list) {
  put(property, list);
  return JEX_S_OK;
}

JexContactValueList JexContact::accessValueList(int32_t property) {
  JexObject stored = get(property);
  if (stored.isNull() || stored.getType() != JEX_TYPE_LIST) {
    JexContactValueList list;
    put(property, list);
    return list;
  }
  return JexContactValueList(stored);
}

bool JexContact::isValidObject() const {
  if (!JexSyncItemData::isValidObject()) return false;
  for (int32_t property : kCheckedProperties) {
    if (!containsKey(property)) continue;
    JexObject stored = get(property);
    if (stored.isNull()) continue;
    if (stored.getType() != JEX_TYPE_LIST) {
      logger()->error("The object '%s' is invalid type", "valueList");
      return false;
    }
    JexContactValueList list(stored);
    if (!list.isValidObject()) return false;
    JexObjectType type = valueTypeOf(property);
    for (int32_t i = 0; i < list.getSize(); ++i) {
      JexObject value = list.getValueAt(i);
      if (type == JEX_TYPE_ENTRY) {
        if (value.isNull() || value.getType() != JEX_TYPE_INT_MAP || !JexContact(value).isValidObject()) return false;
        continue;
      }
      if (!value.isNull() && value.getType() != type) {
        logger()->error("The object '%s' is invalid type", "valueList.getValueAt( i )");
        return false;
      }
    }
  }
  return true;
}

JexString JexContact::toShortString() const {
  if (!containsKey(JEX_VCARD_FORMATTED_NAME)) return JexString(u"<null>");
  auto masked = [](const JexObject& value) {
    if (value.isNull() || value.getType() != JEX_TYPE_STRING || JexString(value).isEmpty()) return JexString(u"<no name>");
    return JexgetConfidentialContactName(JexString(value), 3);
  };
  JexContactValueList names = getValueList(JEX_VCARD_FORMATTED_NAME);
  if (names.hasDefault()) return masked(names.getDefaultValue());
  JexObject org = getValueList(JEX_VCARD_ORG).getDefaultValue();
  if (org.isNull() || org.getType() != JEX_TYPE_INT_MAP) return JexString(u"<no name>");
  return masked(JexIntArrayMap(org).get(0));
}

JexString JexContact::toShortString(const JexSyncItem& item) {
  if (item.isNull() || item.getDataType() != JEX_SYNC_DATA_TYPE_ITEM) return JexString(JexObject());
  JexContact contact(item.getItemData());
  return contact.isNull() ? JexString(u"<null>") : contact.toShortString();
}

JexResult JexContact::trimFields() {
  for (int32_t position = 0; position < getSize();) {
    JexObject stored = getAt(position);
    if (stored.isNull() || stored.getType() != JEX_TYPE_LIST) {
      removeAt(position);
      continue;
    }
    int32_t property = getKeyAt(position);
    JexContactValueList list(stored);
    for (int32_t i = 0; i < list.getSize();) {
      if (isEmptyValue(property, list.getValueAt(i)))
        list.removeAt(i);
      else
        ++i;
    }
    if (list.getSize() == 0)
      removeAt(position);
    else
      ++position;
  }
  return JEX_S_OK;
}

JexResult JexContact::applyUpdates(const JexSyncItemData& data, bool skipEmptyStrings) {
  logger()->fineTrace("Entering JexContact::applyUpdates()");
  JexContact update(data);
  if (update.isNull() || isNull()) return JEX_S_OK;
  for (int32_t property : kUpdatedProperties) {
    JexObject incoming = update.get(property);
    if (incoming.isNull() || incoming.getType() != JEX_TYPE_LIST) continue;
    JexContactValueList changes(incoming);
    // Per parameter map: the local index from which its next search starts.
    std::vector<std::pair<JexContactParameterMap, int32_t>> counters;
    auto counterFor = [&](const JexContactParameterMap& map) -> int32_t* {
      for (auto& c : counters)
        if (c.first.matches(map)) return &c.second;
      return nullptr;
    };
    for (int32_t i = 0; i < changes.getSize(); ++i) {
      JexContactParameterMap map = changes.getParameterMapAt(i);
      JexObject value = changes.getValueAt(i);
      if (!value.isNull()) {
        if (skipEmptyStrings && value.getType() == JEX_TYPE_STRING && JexString(value).isEmpty()) continue;
        int32_t* counter = counterFor(map);
        if (!counter) {
          counters.emplace_back(map, 0);
          counter = &counters.back().second;
        }
        JexContactValueList local = accessValueList(property);
        int32_t target = *counter == -1 ? -1 : local.indexOf(map, *counter);
        *counter = target == -1 ? -1 : target + 1;
        JexResult r = local.setParameterMapAt(target, map);
        if (JexFailed(r)) {
          logger()->warning("JexContact::applyUpdates: setting new parameter map failed, result: 0x%x", r);
          return r;
        }
        r = local.setValueAt(target == -1 ? local.getSize() - 1 : target, value);
        if (JexFailed(r)) {
          logger()->warning("JexContact::applyUpdates: setting new value failed, result: 0x%x", r);
          return r;
        }
        continue;
      }
      logger()->fineTrace("the value is null, just remove this field");
      if (!hasValueList(property)) continue;
      JexContactValueList local = getValueList(property);
      int32_t* counter = counterFor(map);
      // Local entries of this map used up: nothing left to delete.
      if (counter && *counter == -1) continue;
      int32_t found = local.indexOf(map, counter ? *counter : 0);
      if (found < 0) continue;
      local.removeAt(found);
      for (auto& c : counters)
        if (c.second > found) --c.second;
    }
  }
  return JEX_S_OK;
}

JexSyncItem JexContactMerger::doMerge(const JexSyncItem& earlier, const JexSyncItem& later) {
  return !later.isNull() && !later.getItemData().isNull() ? later : earlier;
}
