/*
 * Converts values to trees of XML elements and back, in two forms: one names each element after
 * the type of its value, with long or compact names; the other takes the name from the caller and
 * keeps the type number in a "type" attribute. The number from typeOf drives both writers, which
 * recurse through lists, maps and nested errors. Both forms share setScalarContent and
 * scalarFromText, so a scalar has the same text in either. The name tables behind the typed form
 * are also offered as ready-made byte strings.
 */
#include "JexXMLSerializer.h"

#include <new>

#include "JexArrayMap.h"
#include "JexBase64Streams.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexMemory.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexPortStrings.h"
#include "JexStringUtils.h"
#include "JexTimeZone.h"

namespace {

// The first fourteen entries stand at their type number (0 null to 13 time zone), because the
// writer takes m_names[type] and the reader turns a matching index back into the type. The last
// six name map entries and attributes. Reordering them changes the type a document is read as.
const char16_t* const kLongNames[] = {u"jex-null", u"jex-bool", u"jex-short", u"jex-int", u"jex-long", u"jex-string", u"jex-date-time",
                                      u"jex-blob", u"jex-buffer", u"jex-list", u"jex-map", u"jex-int-map", u"jex-err", u"jex-time-zone",
                                      u"jex-entry", u"key", u"key-name", u"code", u"result", u"desc"};
// Parallel to kLongNames, index by index: type 9 is "jex-list" there and "li" here. A serializer
// recognises only the form it was constructed with, so reader and writer must agree on
// compactNames.
const char16_t* const kShortNames[] = {u"nu", u"b", u"sh", u"int", u"lo", u"s", u"dt", u"bl", u"bu", u"li",
                                       u"m", u"im", u"e", u"tz", u"ent", u"k", u"kn", u"c", u"r", u"d"};
// Time-zone field names of the two forms, in the field order of the zone.
const char16_t* const kZoneAttributes[] = {u"sb", u"ssmo", u"ssd", u"ssdow", u"ssh", u"ssm", u"db", u"dsmo", u"dsd", u"dsdow", u"dsh", u"dsm"};
// Differs from the attribute names at indexes 5 and 11 only, "ssmin" and "dsmin" instead of "ssm"
// and "dsm".
const char16_t* const kZoneChildren[] = {u"sb", u"ssmo", u"ssd", u"ssdow", u"ssh", u"ssmin", u"db", u"dsmo", u"dsd", u"dsdow", u"dsh", u"dsmin"};

// A number in decimal, as "%d" and "%I64d" write it.
JexString decimal(int64_t value) {
  // The longest result is 20 units, a minus sign and 19 digits. No terminator is stored, since the
  // string is built from a pointer and a length.
  char16_t digits[24];
  char16_t* at = digits + sizeof digits / sizeof digits[0];
  // The magnitude is taken in unsigned arithmetic because the smallest int64_t has no positive
  // counterpart; it becomes 9223372036854775808 here without signed overflow.
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Digits come lowest first, so the array is filled from its end: -305 stores 5, 0, 3 and then
  // the sign. Testing after the first digit makes zero come out as "0".
  do {
    *--at = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--at = u'-';
  return JexString(at, static_cast<int32_t>(digits + sizeof digits / sizeof digits[0] - at));
}

}  // namespace

// No key lookup is set at first, so int-map keys are handled as plain numbers until one is. The
// names are made into strings once here and reused for every element.
JexXMLSerializer::JexXMLSerializer(bool compactNames) : m_lookup(nullptr) {
  for (uint32_t i = 0; i < kNameCount; ++i) m_names[i] = JexString(typedName(i, compactNames));
}

// Null for an index past the table; otherwise a pointer to static text that the caller must not
// free.
const char16_t* JexXMLSerializer::typedName(uint32_t name, bool compactNames) {
  if (name >= kNameCount) return nullptr;
  return compactNames ? kShortNames[name] : kLongNames[name];
}

// Indexes follow the field order that zoneFields fills in; null from 12 on.
const char16_t* JexXMLSerializer::zoneAttribute(uint32_t field) { return field < 12 ? kZoneAttributes[field] : nullptr; }

// Both forms are built on the first call, whichever is asked for, and the static locals make that
// happen once even when threads race. For "li" the stored texts are "<li", "<li>", "<li/>" and
// "</li>".
const JexXMLSerializer::NameBytes& JexXMLSerializer::nameBytes(bool compactNames) {
  auto make = [](bool compact) {
    auto narrow = [](const char16_t* text, std::string& out) {
      // Keeps only the low byte of each unit, which loses nothing as long as the table names stay
      // ASCII.
      for (; *text; ++text) out.push_back(static_cast<char>(*text));
    };
    // Never deleted: readers and writers of any thread read it until the
    // process ends.
    NameBytes* bytes = new NameBytes();
    for (uint32_t i = 0; i < kNameCount; ++i) {
      narrow(typedName(i, compact), bytes->names[i]);
      // Left without its closing bracket, so that attributes can still follow the name.
      bytes->startTags[i] = "<" + bytes->names[i];
      bytes->openTags[i] = bytes->startTags[i] + ">";
      bytes->emptyTags[i] = bytes->startTags[i] + "/>";
      bytes->endTags[i] = "</" + bytes->names[i] + ">";
    }
    for (uint32_t i = 0; i < 12; ++i) narrow(kZoneAttributes[i], bytes->zoneAttributes[i]);
    return bytes;
  };
  static const NameBytes* const compact = make(true);
  static const NameBytes* const full = make(false);
  return compactNames ? *compact : *full;
}

// Flattens a zone into twelve signed slots. Fields 1, 2, 7 and 8 are unsigned in the zone and pass
// through locals; the casts keep their 16 bits, so 65535 is held as -1 and zoneOf turns it back
// into 65535.
void JexXMLSerializer::zoneFields(const JexTimeZone& zone, int16_t f[12]) {
  uint16_t ssmo, ssd, dsmo, dsd;
  zone.getTimeZoneInformation(&f[0], &ssmo, &ssd, &f[3], &f[4], &f[5], &f[6], &dsmo, &dsd, &f[9], &f[10], &f[11]);
  f[1] = static_cast<int16_t>(ssmo);
  f[2] = static_cast<int16_t>(ssd);
  f[7] = static_cast<int16_t>(dsmo);
  f[8] = static_cast<int16_t>(dsd);
}

JexTimeZone JexXMLSerializer::zoneOf(const int16_t f[12]) {
  return JexTimeZone(f[0], static_cast<uint16_t>(f[1]), static_cast<uint16_t>(f[2]), f[3], f[4], f[5], f[6], static_cast<uint16_t>(f[7]),
                     static_cast<uint16_t>(f[8]), f[9], f[10], f[11]);
}

// A value without data counts as type 0 and getType is not asked. Both writers refuse numbers
// above 13.
uint32_t JexXMLSerializer::typeOf(const JexObject& value) {
  if (!value.getData()) return 0;
  return static_cast<uint32_t>(value.getType());
}

// False comes only from a failed buffer allocation, and the callers then delete the element. Type
// 0 falls to the default and leaves the element without text.
bool JexXMLSerializer::setScalarContent(JexXMLElement* element, const JexObject& value, uint32_t type) {
  switch (type) {
    case 1: element->setText(JexString(JexBoolean(value).getValue() ? u"true" : u"false")); return true;
    case 2: element->setText(decimal(JexShort(value).getValue())); return true;
    case 3: element->setText(decimal(JexInteger(value).getValue())); return true;
    case 4: element->setText(decimal(static_cast<long long>(JexLong(value).getValue()))); return true;
    case 5: {
      JexString text(value);
      element->setText(JexString(text.c_str(), static_cast<int32_t>(text.getLength())));
      return true;
    }
    // A date-time is written as its raw 64-bit number, not as calendar text.
    case 6: element->setText(decimal(static_cast<long long>(JexDateTime(value).getValue()))); return true;
    case 7:
    case 8: {
      JexBlob blob(value);
      // An empty blob or buffer leaves the element without text and needs no working buffer.
      if (blob.getSize() == 0) return true;
      uint32_t capacity = JexBase64OutputStream::getEncodedSize(blob.getSize(), 0) + 4;
      uint8_t* buffer = static_cast<uint8_t*>(jex_allocate(capacity));
      if (!buffer) return false;
      for (uint32_t i = 0; i < capacity; ++i) buffer[i] = 0;
      JexMemoryBufferOutputStream out(buffer, capacity);
      JexBase64OutputStream encoder(&out, 0);
      encoder.write(blob.getData(), blob.getSize());
      // Must run before m_written is read: Base64 turns three bytes into four characters, so a
      // last group of one or two bytes can be completed only once the input is known to have
      // ended.
      encoder.finish();
      // The length is the count the stream has written, so the spare zero bytes at the end of the
      // buffer stay out of the text.
      element->setText(JexString(reinterpret_cast<const char*>(buffer), static_cast<int32_t>(out.m_written), JexStringEncoding::Type(4)));
      jex_free(buffer);
      return true;
    }
    default: return true;
  }
}

JexObject JexXMLSerializer::scalarFromText(const JexString& content, uint32_t type) {
  switch (type) {
    // Content that does not equal "true" reads as false, empty text included; no error is
    // reported.
    case 1: return JexBoolean(content.equals(JexString(u"true")));
    case 2:
    case 3:
    case 4:
    case 6: return numberValue(numberFromText(content.c_str(), type), type);
    case 5: return content;
    case 7: return JexBlob::createFromBase64(content);
    case 8: {
      JexBlob blob = JexBlob::createFromBase64(content);
      return JexBuffer(blob.getData(), blob.getSize());
    }
    default: return JexObject();
  }
}

// Shorts and ints share one reading and are narrowed later by numberValue; longs and date-times
// are read in 64 bits.
int64_t JexXMLSerializer::numberFromText(const char16_t* text, uint32_t type) {
  return type == 2 || type == 3 ? dwm_wtoi(text) : jexttoi<char16_t, int64_t>(text);
}

// Works on counted bytes without a terminator. "-12a" gives -12; no bytes, a lone "-" or a leading
// space gives 0, and a plus sign is not accepted.
int64_t JexXMLSerializer::numberFromAscii(const uint8_t* text, uint32_t count, uint32_t type) {
  // An optional minus sign and the digits up to the first other byte; the
  // arithmetic wraps as the type's reading does (32 bits for a short or an
  // int, 64 for a long or a date-time).
  uint32_t i = 0;
  const bool negative = count > 0 && text[0] == '-';
  if (negative) ++i;
  uint64_t value = 0;
  for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint64_t>(text[i] - '0');
  // Negating the unsigned value wraps instead of overflowing: 5 becomes 2^64 - 5, which the final
  // cast turns into -5.
  if (negative) value = 0u - value;
  // Keeps the low 32 bits, so 4294967297 reads as 1.
  if (type == 2 || type == 3) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int64_t>(value);
}

JexObject JexXMLSerializer::numberValue(int64_t number, uint32_t type) {
  switch (type) {
    // Keeps the low 16 bits, so 70000 becomes 4464.
    case 2: return JexShort(static_cast<int16_t>(static_cast<int32_t>(number)));
    case 3: return JexInteger(static_cast<int32_t>(number));
    case 4: return JexLong(number);
    case 6: return JexDateTime(number);
    default: return JexObject();
  }
}

// ---- typed-name form ----

JexXMLElement* JexXMLSerializer::jexobjectToXMLElement(const JexObject& value) {
  uint32_t type = typeOf(value);
  // Null means an unsupported type or a failed allocation; otherwise the caller owns the returned
  // tree. Containers simply leave out a child that comes back null.
  if (type > 13) return nullptr;
  JexXMLElement* element = new (std::nothrow) JexXMLElement(m_names[type]);
  if (!element) return nullptr;
  switch (type) {
    case 9: {
      JexObjectList list(value);
      for (uint32_t i = 0; i < list.getSize(); ++i) {
        JexXMLElement* child = jexobjectToXMLElement(list.getAt(i));
        // The parent owns the child once addChild accepts it; a refused child still belongs to
        // this method and has to be deleted.
        if (child && !element->addChild(child)) delete child;
      }
      break;
    }
    case 10: {
      JexArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexXMLElement* entry = element->addChild(m_names[kEntry]);
        if (!entry) continue;
        // The key must be added before the value, because the reader tells them apart by position.
        // An entry that ends up with fewer than two children is skipped on reading.
        JexXMLElement* key = jexobjectToXMLElement(map.getKeyAt(i));
        if (key && !entry->addChild(key)) delete key;
        JexXMLElement* item = jexobjectToXMLElement(map.getAt(i));
        if (item && !entry->addChild(item)) delete item;
      }
      break;
    }
    case 11: {
      JexIntArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexXMLElement* entry = element->addChild(m_names[kEntry]);
        if (!entry) continue;
        int32_t key = map.getKeyAt(i);
        // The integer key is an attribute, which leaves the value as the only child of the entry.
        entry->addAttribute(m_names[kKey], decimal(key), false, false);
        // The writer escapes attribute values; the name is stored as it is.
        const char16_t* keyName = m_lookup ? m_lookup->getKeyName(static_cast<uint32_t>(key)) : nullptr;
        if (keyName) entry->addAttribute(m_names[kKeyName], JexString(keyName), false, false);
        JexXMLElement* item = jexobjectToXMLElement(map.getAt(i));
        if (item && !entry->addChild(item)) delete item;
      }
      break;
    }
    case 12: {
      JexError error(value);
      element->addAttribute(m_names[kCode], decimal(error.getCode()), false, false);
      element->addAttribute(m_names[kResult], decimal(static_cast<int32_t>(error.getResult())), false, false);
      JexString description = error.getDescription();
      // A null description gets no attribute and reads back as an empty string.
      if (!description.isNull()) element->addAttribute(m_names[kDesc], description, false, false);
      JexError nested = error.getNestedError();
      // The recursion over nested errors ends at the first null one.
      if (!nested.isNull()) {
        JexXMLElement* child = jexobjectToXMLElement(nested);
        if (child && !element->addChild(child)) delete child;
      }
      break;
    }
    case 13: {
      int16_t f[12];
      zoneFields(JexTimeZone(value), f);
      // Unsigned fields are cast back before printing, so a slot holding -1 is written as 65535.
      // The reader's cast to int16_t restores the same bits.
      for (int i = 0; i < 12; ++i)
        element->addAttribute(JexString(kZoneAttributes[i]), isZoneFieldUnsigned(i) ? decimal(static_cast<uint16_t>(f[i])) : decimal(f[i]),
                              false, false);
      break;
    }
    default:
      if (!setScalarContent(element, value, type)) {
        delete element;
        return nullptr;
      }
  }
  return element;
}

JexObject JexXMLSerializer::xmlElementToJexObject(JexXMLElement* element) {
  if (!element) return JexObject();
  // Means that no name matched. It is no case of the switch and lies above 8, so an unknown
  // element yields a null object.
  uint32_t type = kNameCount;
  for (uint32_t i = 0; i <= 13; ++i)
    if (element->getName().equals(m_names[i])) {
      type = i;
      break;
    }
  switch (type) {
    case 0: return JexObject();
    case 9: {
      JexObjectList list;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) list.add(xmlElementToJexObject(element->getChild(i)));
      return list;
    }
    case 10: {
      JexArrayMap map;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) {
        JexXMLElement* entry = element->getChild(i);
        // Children past the second are ignored.
        if (entry->getChildCount() >= 2) map.put(xmlElementToJexObject(entry->getChild(0)), xmlElementToJexObject(entry->getChild(1)));
      }
      return map;
    }
    case 11: {
      JexIntArrayMap map;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) {
        JexXMLElement* entry = element->getChild(i);
        if (entry->getChildCount() < 1) continue;
        int32_t key = entry->getAttributeInt(m_names[kKey].c_str());
        const char16_t* keyText = entry->getAttribute(m_names[kKey].c_str());
        // A key that reads as 0 or -1 may be a name instead of a number, so its text goes to the
        // lookup. "17" stays 17, and without a lookup or with empty text the number stands.
        if ((key == 0 || key == -1) && m_lookup && keyText && *keyText) key = static_cast<int32_t>(m_lookup->getKeyValue(keyText));
        map.put(key, xmlElementToJexObject(entry->getChild(0)));
      }
      return map;
    }
    case 12: {
      // Absent attributes fall back to 0, or to an empty description, so a bare error element
      // still produces an error object.
      int32_t code = element->hasAttribute(m_names[kCode].c_str()) ? element->getAttributeInt(m_names[kCode].c_str()) : 0;
      int32_t result = element->hasAttribute(m_names[kResult].c_str()) ? element->getAttributeInt(m_names[kResult].c_str()) : 0;
      JexString description = element->hasAttribute(m_names[kDesc].c_str()) ? element->getAttributeString(m_names[kDesc].c_str()) : JexString(u"");
      JexXMLElement* nestedElement = element->getChild(m_names[kError].c_str(), false);
      JexError nested = nestedElement ? JexError(xmlElementToJexObject(nestedElement)) : JexError(JexObject());
      return JexError(code, static_cast<JexResult>(result), description, nested);
    }
    case 13: {
      int16_t f[12];
      for (int i = 0; i < 12; ++i) f[i] = static_cast<int16_t>(element->getAttributeInt(kZoneAttributes[i]));
      return zoneOf(f);
    }
    default:
      if (type <= 8) return scalarFromText(element->getContent(), type);
      return JexObject();
  }
}

// ---- type-attribute form ----

JexXMLElement* JexXMLSerializer::objectToXMLElement(const char16_t* name, const JexObject& value) {
  uint32_t type = typeOf(value);
  // A null or empty name is refused before anything is allocated. A null value is not: it becomes
  // an element with type 0, which reads back as a null object.
  if (type > 13 || !name || !*name) return nullptr;
  JexXMLElement* element = new (std::nothrow) JexXMLElement(JexString(name));
  if (!element) return nullptr;
  element->addAttribute(JexString(u"type"), decimal(type), false, false);
  auto addChild = [element](JexXMLElement* child) {
    if (child && !element->addChild(child)) delete child;
  };
  switch (type) {
    case 9: {
      JexObjectList list(value);
      // The reader takes list items by position and does not check the name "li".
      for (uint32_t i = 0; i < list.getSize(); ++i) addChild(objectToXMLElement(u"li", list.getAt(i)));
      break;
    }
    case 10: {
      JexArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexXMLElement* item = element->addChild(JexString(u"mi"));
        if (!item) continue;
        // Key and value are found by name in this form, so their order does not matter, but a pair
        // lacking either one is dropped on reading.
        JexXMLElement* key = objectToXMLElement(u"key", map.getKeyAt(i));
        if (key && !item->addChild(key)) delete key;
        JexXMLElement* v = objectToXMLElement(u"value", map.getAt(i));
        if (v && !item->addChild(v)) delete v;
      }
      break;
    }
    case 11: {
      JexIntArrayMap map(value);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        uint32_t key = static_cast<uint32_t>(map.getKeyAt(i));
        // The key becomes the child's name, low byte first whatever the machine's byte order: 258
        // gives the bytes 2, 1, 0, 0 and the name "x02010000". The leading x is needed because an
        // XML name cannot start with a digit. Ten units hold the x, eight digits and the
        // terminator.
        uint8_t bytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
        char16_t childName[10] = {u'x'};
        JexBinaryToHex(bytes, 4, childName + 1, 9);
        addChild(objectToXMLElement(childName, map.getAt(i)));
      }
      break;
    }
    case 12: {
      JexError error(value);
      addChild(objectToXMLElement(u"err", JexInteger(error.getCode())));
      addChild(objectToXMLElement(u"res", JexInteger(static_cast<int32_t>(error.getResult()))));
      addChild(objectToXMLElement(u"desc", error.getDescription()));
      // A null nested error is written as a child of type 0, which ends the recursion and reads
      // back as no nested error.
      addChild(objectToXMLElement(u"nested", error.getNestedError()));
      break;
    }
    case 13: {
      int16_t f[12];
      zoneFields(JexTimeZone(value), f);
      // Every field is written as a signed short here, so 65535 appears as -1; zoneOf restores it
      // through its unsigned casts.
      for (int i = 0; i < 12; ++i) addChild(objectToXMLElement(kZoneChildren[i], JexShort(f[i])));
      break;
    }
    default:
      if (!setScalarContent(element, value, type)) {
        delete element;
        return nullptr;
      }
  }
  return element;
}

JexObject JexXMLSerializer::xmlElementToObject(JexXMLElement* element) {
  if (!element) return JexObject();
  const char16_t* typeText = element->getAttribute(u"type");
  // An element without a type attribute is plain text and comes back as a string.
  if (!typeText) return element->getContent();
  int32_t type = dwm_wtoi(typeText);
  switch (type) {
    case 9: {
      JexObjectList list;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) list.add(xmlElementToObject(element->getChild(i)));
      return list;
    }
    case 10: {
      JexArrayMap map;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) {
        JexXMLElement* item = element->getChild(i);
        JexXMLElement* key = item->getChild(u"key", false);
        JexXMLElement* v = item->getChild(u"value", false);
        if (key && v) map.put(xmlElementToObject(key), xmlElementToObject(v));
      }
      return map;
    }
    case 11: {
      JexIntArrayMap map;
      for (uint32_t i = 0; i < element->getChildCount(); ++i) {
        JexXMLElement* child = element->getChild(i);
        // Zeroed first, so a name of one character gives key 0.
        uint8_t bytes[4] = {};
        if (child->getName().getLength() > 1) JexHexToBinary(child->getName().c_str() + 1, bytes, 4);
        // Reverses the writer's byte order: 2, 1, 0, 0 gives 2 + 256 = 258.
        int32_t key = static_cast<int32_t>(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24));
        map.put(key, xmlElementToObject(child));
      }
      return map;
    }
    case 12: {
      // A missing or mistyped field takes its default.
      auto child = [this, element](const char16_t* name) { return xmlElementToObject(element->getChild(name, false)); };
      // An absent child arrives as a null element and becomes a null object, so the type checks
      // below cover missing and mistyped fields alike.
      JexObject code = child(u"err"), result = child(u"res"), description = child(u"desc"), nested = child(u"nested");
      return JexError(code.getType() == JEX_TYPE_INT ? JexInteger(code).getValue() : 0,
                      static_cast<JexResult>(result.getType() == JEX_TYPE_INT ? JexInteger(result).getValue() : 0),
                      description.getType() == JEX_TYPE_STRING ? JexString(description) : JexString(u""),
                      nested.getType() == JEX_TYPE_ERROR ? JexError(nested) : JexError(JexObject()));
    }
    case 13: {
      int16_t f[12];
      for (int i = 0; i < 12; ++i) {
        JexObject field = xmlElementToObject(element->getChild(kZoneChildren[i], false));
        // Only a field typed as a short counts; a field typed as an int is taken as 0 even if its
        // number would fit.
        f[i] = field.getType() == JEX_TYPE_SHORT ? JexShort(field).getValue() : 0;
      }
      return zoneOf(f);
    }
    default:
      // The number comes from the document and may be negative, so the lower bound is checked
      // before the cast to unsigned.
      if (type >= 1 && type <= 8) return scalarFromText(element->getContent(), static_cast<uint32_t>(type));
      return JexObject();
  }
}
