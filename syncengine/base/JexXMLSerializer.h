#pragma once
// The engine's XML encoding of values, in two forms: the typed-name form
// (the element name tells the type; record keys, error and time-zone fields
// are attributes; long or short names) carried by the IPC server's XML port,
// and the type-attribute form (a "type" attribute with the type number,
// fixed item names). Stateless between calls; trees returned belong to the
// caller. One thread.

#include <string>

#include "JexObject.h"
#include "JexString.h"
#include "JexTimeZone.h"
#include "JexXMLElement.h"

// Names of record keys, supplied by the IPC classes.
class JexKeyNameLookupInterface {
 public:
  // Null when the key has no name.
  virtual const char16_t* getKeyName(uint32_t key) = 0;
  virtual uint32_t getKeyValue(const char16_t* name) = 0;
  // The table getKeyName reads when the name it gives for a key never
  // changes while the process runs, else null: what was made of a key's
  // name from such a table holds for that key from then on.
  virtual const void* fixedKeyNames() { return nullptr; }
};

class JexXMLSerializer {
 public:
  explicit JexXMLSerializer(bool compactNames);
  virtual ~JexXMLSerializer() {}

  void setKeyNameLookupInterface(JexKeyNameLookupInterface* lookup) { m_lookup = lookup; }

  // A null value for an element whose name is not in the table.
  virtual JexObject xmlElementToJexObject(JexXMLElement* element);
  // A new tree, or null for a value of another type.
  virtual JexXMLElement* jexobjectToXMLElement(const JexObject& value);
  virtual JexObject xmlElementToObject(JexXMLElement* element);
  virtual JexXMLElement* objectToXMLElement(const char16_t* name, const JexObject& value);

  // The names of the typed-name form: those of types 0 to 13 by type
  // number, then the entry, its attributes and the error's attributes.
  enum Name { kNull, kBool, kShort, kInt, kLong, kString, kDateTime, kBlob, kBuffer, kList, kMap, kIntMap, kError, kTimeZone,
              kEntry, kKey, kKeyName, kCode, kResult, kDesc, kNameCount };
  static const char16_t* typedName(uint32_t name, bool compactNames);
  // The attribute of each of a time zone's 12 fields, in field order;
  // fields 1, 2, 7 and 8 are unsigned.
  static const char16_t* zoneAttribute(uint32_t field);
  // The typed names and the zone attributes as bytes (they are ASCII), for
  // the readers and writers that work on bytes: one table of each name set
  // for the process, made on first use and only read after.
  struct NameBytes {
    std::string names[kNameCount];
    std::string zoneAttributes[12];
    // "<name", "<name>", "<name/>" and "</name>" of each name.
    std::string startTags[kNameCount];
    std::string openTags[kNameCount];
    std::string emptyTags[kNameCount];
    std::string endTags[kNameCount];
  };
  static const NameBytes& nameBytes(bool compactNames);
  static bool isZoneFieldUnsigned(uint32_t field) { return field == 1 || field == 2 || field == 7 || field == 8; }
  static void zoneFields(const JexTimeZone& zone, int16_t fields[12]);
  static JexTimeZone zoneOf(const int16_t fields[12]);
  // The value's type number; 0 for a null handle.
  static uint32_t typeOf(const JexObject& value);
  // The value of a scalar type (1 to 8) from an element's text.
  static JexObject scalarFromText(const JexString& content, uint32_t type);
  // Whether a type's value is a number read from its text (short, int,
  // long, date-time); the number as scalarFromText reads it from a
  // NUL-ended text, and the value of the type made of it.
  static bool isNumberType(uint32_t type) { return type == 2 || type == 3 || type == 4 || type == 6; }
  static int64_t numberFromText(const char16_t* text, uint32_t type);
  // The same number read from count ASCII bytes (the units they decode to).
  static int64_t numberFromAscii(const uint8_t* text, uint32_t count, uint32_t type);
  static JexObject numberValue(int64_t number, uint32_t type);

 private:
  // The scalar text of types 1 to 8 into an element; false when a blob's
  // Base64 buffer cannot be allocated.
  static bool setScalarContent(JexXMLElement* element, const JexObject& value, uint32_t type);

  JexString m_names[kNameCount];
  JexKeyNameLookupInterface* m_lookup;
};
