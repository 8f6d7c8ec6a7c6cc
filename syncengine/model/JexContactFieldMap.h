#pragma once
// Per contact and per native address-book field, the type parameter a
// value had before it was stored in a native field that knows fewer kinds,
// so that it can be given back when the value is read: an item per contact
// (native field -> parameter) and the map of all contacts of a sync service
// (native id -> item), with their stream form.

#include <cstdint>

#include "JexContactValues.h"
#include "JexHashTable.h"
#include "JexString.h"

class JexInputStream;
class JexOutputStream;
class JexSyncItemIdentifier;
class JexSyncServiceInfo;

class JexContactFieldMapItem {
 public:
  JexContactFieldMapItem();
  ~JexContactFieldMapItem();
  JexContactFieldMapItem(const JexContactFieldMapItem&) = delete;
  JexContactFieldMapItem& operator=(const JexContactFieldMapItem&) = delete;

  bool hasMapping(uint32_t field) const { return m_fields.containsKey(field); }
  // The output keeps its value when nothing is remembered.
  void getFieldParameters(uint32_t field, JexContactParameter& parameter) const;
  // Remembers the parameter unless it is the same as the reference (null
  // and empty count as the same); then the field's mapping is removed.
  void mapFieldParameters(uint32_t field, const JexContactParameter& parameter, const JexContactParameter& reference);
  bool unmapFieldParameters(uint32_t field);
  void clearAllMappings();
  JexResult serialize(JexOutputStream* out) const;
  JexResult deserialize(JexInputStream* in);
  JexString toString() const;

 private:
  mutable JexHashTable<uint32_t, JexContactParameter*> m_fields;
};

class JexContactFieldMap {
 public:
  explicit JexContactFieldMap(JexSyncServiceInfo* serviceInfo);
  virtual ~JexContactFieldMap();
  JexContactFieldMap(const JexContactFieldMap&) = delete;
  JexContactFieldMap& operator=(const JexContactFieldMap&) = delete;

  // Borrowed; null when absent and not to be created.
  JexContactFieldMapItem* getContactItem(JexSyncItemIdentifier* id, bool create);
  // Takes a reference on the id and owns the item. A replaced item or id is
  // handed back through the outputs when given, else deleted or released.
  bool put(JexSyncItemIdentifier* id, JexContactFieldMapItem* item, JexContactFieldMapItem** oldItem = nullptr,
           JexSyncItemIdentifier** oldId = nullptr);
  bool remove(JexSyncItemIdentifier* id, JexContactFieldMapItem** item = nullptr, JexSyncItemIdentifier** key = nullptr);
  void clear();
  int32_t getSize() const { return m_items.getSize(); }
  JexResult serialize(JexOutputStream* out) const;
  // Version 1 only ("Invalid parameter" otherwise); ids are read back
  // through the service information.
  JexResult deserialize(JexInputStream* in);

 private:
  JexSyncServiceInfo* m_serviceInfo;
  mutable JexHashTable<JexSyncItemIdentifier*, JexContactFieldMapItem*> m_items;
};
