#pragma once
// A contact, a typed view of a sync item's data after the vCard model:
// property number -> value list (JexContactValues.h). The schema, a short
// log form, trimming of empty values and the rule by which a server change
// is written into a local contact. Beside it the contacts content
// description (content id 258) and the contacts change merger.

#include <cstdint>

#include "JexContactValues.h"
#include "JexLogChangeMerger.h"
#include "JexSyncItem.h"

class JexContactCapabilities;

// Property numbers (also the record keys inside a contact).
enum JexVCardValue : int32_t {
  JEX_VCARD_FORMATTED_NAME = 0,
  JEX_VCARD_NAME = 1,
  JEX_VCARD_NICKNAME = 3,
  JEX_VCARD_TEL = 4,
  JEX_VCARD_EMAIL = 5,
  JEX_VCARD_TITLE = 6,
  JEX_VCARD_ORG = 7,
  JEX_VCARD_ADDRESS = 8,
  JEX_VCARD_URL = 9,
  JEX_VCARD_AGENT = 10,
  JEX_VCARD_SPOUSE = 11,
  JEX_VCARD_CHILDREN = 12,
  JEX_VCARD_NOTE = 13,
  JEX_VCARD_BIRTHDAY = 14,
  JEX_VCARD_ANNIVERSARY = 15,
  JEX_VCARD_CATEGORIES = 17,
  JEX_VCARD_CLASS = 18,
  JEX_VCARD_19 = 19,
  JEX_VCARD_MANAGER = 20,
  JEX_VCARD_COMPANY_PHONE = 21,
  JEX_VCARD_IM = 22,
  JEX_VCARD_PHOTO = 23,
};

class JexContact : public JexSyncItemData {
 public:
  JexContact() {}
  explicit JexContact(const JexObject& other) : JexSyncItemData(other) {}

  JexResult setValueList(int32_t property, const JexContactValueList& list);
  JexContactValueList getValueList(int32_t property) const { return JexContactValueList(get(property)); }
  bool hasValueList(int32_t property) const { return containsKey(property); }
  JexContactValueList accessValueList(int32_t property);

  JexObject getDefaultValue(int32_t f) const { return getValueList(f).getDefaultValue(); }
  bool hasDefaultValue(int32_t f) const { return hasValueList(f) && getValueList(f).hasDefault(); }
  JexResult setDefaultValue(int32_t f, const JexObject& v) { return getValueList(f).setDefaultValue(v); }
  JexObject accessDefaultValue(int32_t f, const JexObject& d) { return accessValueList(f).accessDefaultValue(d); }
  JexResult forceDefaultValue(int32_t f, const JexObject& v) { return accessValueList(f).forceDefaultValue(v); }
  JexObject getValueAt(int32_t f, int32_t i) const { return getValueList(f).getValueAt(i); }
  bool hasValueAt(int32_t f, int32_t i) const { return getValueList(f).hasAt(i); }
  JexResult setValueAt(int32_t f, int32_t i, const JexObject& v) { return getValueList(f).setValueAt(i, v); }
  JexObject accessValueAt(int32_t f, int32_t i, const JexObject& d) { return accessValueList(f).accessValueAt(i, d); }
  JexResult forceValueAt(int32_t f, int32_t i, const JexObject& v) { return accessValueList(f).forceValueAt(i, v); }
  int32_t getNumValues(int32_t f) const { return getValueList(f).getSize(); }

  JexResult applyAdds(const JexSyncItemData&) override { return JEX_E_UNSUPPORTED; }
  JexResult applyUpdates(const JexSyncItemData& update) override { return applyUpdates(update, false); }
  // Writes the update's entries over the local entries with the same
  // parameter maps, in order; further ones are appended, null values delete.
  JexResult applyUpdates(const JexSyncItemData& update, bool skipEmptyStrings);
  JexResult applyDeletes(const JexSyncItemData&) override { return JEX_E_UNSUPPORTED; }
  // Removes entries and properties that carry no data.
  JexResult trimFields();
  // Adds entries (with the default values) until every supported value
  // slot exists; existing entries are kept, a lone structured value gets the
  // default's missing parts.
  JexResult completeBasedOnCapabilities(const JexContactCapabilities& capabilities);
  JexResult completeBasedOnCapabilities(const JexContactCapabilities& first, const JexContactCapabilities& second);
  // Logs the first failing property on "appcommon.contact".
  bool isValidObject() const override;
  // The name (or organisation), masked.
  JexString toShortString() const override;
  static JexString toShortString(const JexSyncItem& item);
};

class JexSyncServiceContactInfo : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 258; }
  JexString toShortString(JexSyncItemData data, uint16_t) const override { return JexContact(data).toShortString(); }
  bool isObjectValid(JexSyncItemData data, uint16_t) const override { return JexContact(data).isValidObject(); }
};

// The newer change of a contact replaces the pending one whole.
class JexContactMerger : public JexLogChangeMerger {
 public:
  JexSyncItem doMerge(const JexSyncItem& earlier, const JexSyncItem& later) override;
};
