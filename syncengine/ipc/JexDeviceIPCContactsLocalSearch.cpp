// The Contacts adapter's local search: one store query per searched field
// (display name, first and last name, three e-mail keys), the hits merged
// into one list by each field's sort value, with the fields each hit
// matched ("f,e1"); a text of two words asks for first and last name
// together. Hits are told apart by their 64-bit ids.

#include <map>
#include <string>
#include <vector>

#include "JexClientService.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCContactsAdapter.h"
#include "JexNumbers.h"

namespace {
// handleLocalSearch unpacks the request and either answers a two-word text with one combined query
// or hands the text to localSearchOneWord. That method fills one hit list per field, builds a map
// from id to labels, and then walks the lists with one cursor each, taking the smallest sort value
// next. Labelling has to be complete before the walk, because it also removes entries and the walk
// reads the final label texts. The enum values index the field table, the hit lists and the
// cursors alike.
enum Field { kFirst, kLast, kDisplay, kEmail1, kEmail2, kEmail3, kFieldCount };

struct FieldDesc {
  uint32_t key;
  const char16_t* label;
};
// The rows must stand in the order of Field, which is used as the index: kFields[kEmail1] is row
// 3, label "e1".
const FieldDesc kFields[kFieldCount] = {
    {JEX_CONTACT_KEY_FIRST_NAME, u"f"}, {JEX_CONTACT_KEY_LAST_NAME, u"l"}, {JEX_CONTACT_KEY_FORMATTED_NAME, u"d"},
    {JEX_CONTACT_KEY_EMAIL, u"e1"},     {JEX_CONTACT_KEY_EMAIL2, u"e2"},   {JEX_CONTACT_KEY_EMAIL3, u"e3"},
};

// One field's hits: owned identifiers and the entries still listed.
struct HitList {
  JexSyncItemIdentifierList owned;
  std::vector<JexSyncItemIdentifier*> entries;
};

using MatchMap = std::map<int64_t, std::u16string>;

// Each query brings its own identifier objects, so the same contact can only be recognised across
// lists by this value, not by its pointer.
int64_t keyOf(JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// The operator ties this condition to the one after it in an array, so the last condition takes
// JEX_LOGICAL_NONE.
JexCondition matching(uint32_t key, const JexString& text, JexLogicalOperator next) {
  return JexCondition(JexKeyPath(key), JEX_COMPARE_LIKE, text, next);
}

HitList query(JexClientService* service, Field field, const JexString& text) {
  HitList hits;
  const JexCondition condition = matching(kFields[field].key, text, JEX_LOGICAL_NONE);
  // The field's key serves as filter and as sort key, since the later merge needs each list
  // ordered by its own field.
  hits.owned = JexContactsGetContactList(service, kFields[field].key, true, &condition, 0, -1);
  for (int32_t i = 0; i < hits.owned.getCount(); ++i) hits.entries.push_back(hits.owned.getAt(i));
  return hits;
}

// Labels a list walked from its end; known entries get the label appended
// and leave the list when drop is set.
void mergeLabels(HitList& list, Field field, bool drop, MatchMap& map) {
  // Going backwards, an erase shifts only entries already visited. An empty list ends at the first
  // test, before the unsigned index could wrap.
  for (size_t i = list.entries.size(); i-- > 0;) {
    const int64_t key = keyOf(list.entries[i]);
    auto found = map.find(key);
    if (found == map.end()) {
      // A contact seen for the first time stays listed even with drop set; otherwise it would
      // vanish from the answer.
      map[key] = kFields[field].label;
      continue;
    }
    // Labels follow the order of the merge calls: a contact under "f" that is then found by last
    // name and first e-mail ends as "f,l,e1".
    found->second += u",";
    found->second += kFields[field].label;
    if (drop) list.entries.erase(list.entries.begin() + static_cast<long>(i));
  }
}

JexString textOf(const JexObject& value) { return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u""); }

// The value a field's hit sorts by.
JexString sortValue(const JexContact& contact, Field field) {
  switch (field) {
    case kFirst:
    case kLast: {
      if (!contact.hasDefaultValue(JEX_VCARD_NAME)) return JexString(u"");
      const JexObject name = contact.getDefaultValue(JEX_VCARD_NAME);
      if (name.getType() != JEX_TYPE_INT_MAP) return JexString(u"");
      // Component 1 of the name map is the first name and component 0 the last name.
      return textOf(JexIntArrayMap(name).get(field == kFirst ? 1 : 0));
    }
    case kDisplay:
      return contact.hasDefaultValue(JEX_VCARD_FORMATTED_NAME) ? textOf(contact.getDefaultValue(JEX_VCARD_FORMATTED_NAME))
                                                                : JexString(u"");
    default:
      return contact.hasDefaultValue(JEX_VCARD_EMAIL) ? textOf(contact.getDefaultValue(JEX_VCARD_EMAIL)) : JexString(u"");
  }
}
}  // namespace

// Parameters are the source id, the text, the name order and the duplicates flag. Missing or
// wrongly typed ones after the first fall back to empty text, first name first and duplicates
// shown; only an unknown source id gives an error.
JexError JexDeviceIPCContactsAdapter::handleLocalSearch(const JexObjectList& params, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(params.getShortAt(0, 0));
  if (!service) return JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, JexString(u"bad source id"));
  const JexObject given = params.getSize() > 1 ? params.getAt(1) : JexObject();
  JexString text(given.getType() == JEX_TYPE_STRING ? JexString(given).c_str() : u"");
  // Outer blanks must go before the search for a space, or "Ann " would count as two words.
  if (!text.isEmpty()) text.trim();
  const JexObject order = params.getSize() > 2 ? params.getAt(2) : JexObject();
  const bool lastNameFirst = order.getType() == JEX_TYPE_SHORT && params.getShortAt(2, 0) == 1;
  const JexObject duplicates = params.getSize() > 3 ? params.getAt(3) : JexObject();
  const bool showDuplicates = duplicates.getType() != JEX_TYPE_BOOLEAN || params.getBooleanAt(3, true);

  // Only the first space splits: "Ann van Dyk" has split 3 and length 11, so the second part
  // starts at 4 with 11 - 3 - 1 = 7 characters, "van Dyk".
  const int32_t space = text.find(u' ');
  if (space < 0) return localSearchOneWord(service, text, lastNameFirst, showDuplicates, out);
  const uint32_t split = static_cast<uint32_t>(space);
  const JexString first = text.substring(0, split);
  const JexString second = text.substring(split + 1, text.getLength() - split - 1);
  const JexCondition both[] = {matching(JEX_CONTACT_KEY_FIRST_NAME, first, JEX_LOGICAL_AND),
                               matching(JEX_CONTACT_KEY_LAST_NAME, second, JEX_LOGICAL_NONE)};
  // The name order changes only the sorting here; the first word is matched against the first name
  // either way. The answer is a plain id list, not the pair of lists that a one-word search
  // returns.
  out = syncIdListToStringList(JexContactsGetContactList(service, lastNameFirst ? JEX_CONTACT_KEY_LAST_NAME : JEX_CONTACT_KEY_FIRST_NAME,
                                            true, both, 0, -1));
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::localSearchOneWord(JexClientService* service, const JexString& text,
                                                         bool lastNameFirst, bool showDuplicates, JexObject& out) {
  // The recent contacts service is not asked for first and last names. Those two lists stay empty
  // and the display name takes the leading role.
  const bool recent = service->getServiceId() == JEX_CONTACTS_RECENT_CONTACTS_SERVICE_ID;
  HitList lists[kFieldCount];
  for (Field field : {kDisplay, kFirst, kLast, kEmail1, kEmail2, kEmail3})
    if (!recent || (field != kFirst && field != kLast)) lists[field] = query(service, field, text);

  MatchMap map;
  const Field primary = recent ? kDisplay : lastNameFirst ? kLast : kFirst;
  // The primary list is entered first and never loses entries; the other lists are measured
  // against it.
  for (JexSyncItemIdentifier* id : lists[primary].entries) map[keyOf(id)] = kFields[primary].label;
  if (!recent) {
    const Field secondary = lastNameFirst ? kFirst : kLast;
    // Dropping is unconditional here, so a contact matching by both names is listed once, as "f,l"
    // or "l,f", even when duplicates are shown.
    mergeLabels(lists[secondary], secondary, true, map);
  }
  // With duplicates shown, a contact matching first name and first e-mail appears twice, both
  // times with "f,e1"; without them it appears once.
  for (Field field : {kEmail1, kEmail2, kEmail3}) mergeLabels(lists[field], field, !showDuplicates, map);
  // For recent contacts this list was the primary one, and merging it again would give "d,d".
  if (!recent) mergeLabels(lists[kDisplay], kDisplay, !showDuplicates, map);

  JexIntArrayMap selection;
  for (const FieldDesc& field : kFields) selection.put(static_cast<int32_t>(field.key), JexObject());
  struct Cursor {
    size_t position = 0;
    // Null means that the contact at position is not loaded yet; value is meaningful only while
    // this is set.
    JexContact current{JexObject()};
    JexString value;
  };
  Cursor cursors[kFieldCount];
  JexObjectList ids, matched;
  for (;;) {
    bool more = false;
    for (const HitList& list : lists) more = more || cursors[&list - lists].position < list.entries.size();
    if (!more) break;
    int selected = -1;
    for (int f = 0; f < kFieldCount; ++f) {
      Cursor& cursor = cursors[f];
      const HitList& list = lists[f];
      if (cursor.current.isNull() && cursor.position < list.entries.size()) {
        cursor.current = JexContactsGetContact(service, list.entries[cursor.position], selection);
        // A contact that cannot be loaded is passed over, and its field tries the next entry in
        // the next round.
        if (cursor.current.isNull()) {
          ++cursor.position;
          continue;
        }
        cursor.value = sortValue(cursor.current, static_cast<Field>(f));
      }
      if (cursor.current.isNull()) continue;
      // The strict comparison leaves ties with the lower Field value, so an equal first name goes
      // before an equal last name.
      if (selected < 0 || cursor.value.compareIgnoreCase(cursors[selected].value) < 0) selected = f;
    }
    // Entries may remain although nothing was loaded in this round. The failed cursors have moved
    // on, so repeating still comes to an end.
    if (selected < 0) continue;
    Cursor& cursor = cursors[selected];
    JexSyncItemIdentifier* id = lists[selected].entries[cursor.position];
    // Both lists grow together, so the labels at an index belong to the id at the same index.
    ids.add(syncIdToString(id));
    matched.add(JexString(map[keyOf(id)].c_str()));
    // Clearing the contact and advancing belong together: the null makes the next round load the
    // entry at the new position.
    cursor.current = JexContact(JexObject());
    ++cursor.position;
  }
  JexObjectList result;
  result.add(ids);
  result.add(matched);
  out = result;
  return JexError::ok();
}
