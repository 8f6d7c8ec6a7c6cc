// Helpers of the address book bridge tests.

#include "JexDwmAddressBookTestSupport.h"

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexNumbers.h"

namespace abtest {

// Widens one char at a time without decoding, so the text must be plain ASCII.
JexString jex(const std::string& text) {
  std::u16string wide(text.begin(), text.end());
  return JexString(wide.c_str());
}

void addEntry(JexContact& contact, int32_t property, const std::string& types, const JexObject& value) {
  // The list works on the contact's own entries: nothing is written back afterwards, and adding to
  // it is what changes the contact.
  JexContactValueList list = contact.accessValueList(property);
  if (types.empty()) {
    list.add(JexContactParameterMap(), value);
    return;
  }
  JexContactParameter parameter;
  size_t start = 0;
  // For "HOME,WORK" the words are cut at 0 to 4 and 5 to 9, then start becomes 10 and the loop
  // ends. Because of the <=, a trailing comma adds one empty word.
  while (start <= types.size()) {
    const size_t comma = types.find(',', start);
    const size_t end = comma == std::string::npos ? types.size() : comma;
    parameter.add(jex(types.substr(start, end - start)));
    start = end + 1;
  }
  JexContactParameterMap map;
  map.setParameter(JEX_CONTACT_PARAMETER_TYPE, parameter);
  list.add(map, value);
}

// Turns a value into text for comparison, calling itself for the elements of lists and maps. Blobs
// show only their size, so equal texts do not prove equal bytes.
std::string describe(const JexObject& value) {
  switch (value.getType()) {
    case JEX_TYPE_NULL: return "null";
    case JEX_TYPE_STRING: {
      const JexString text(value);
      std::string out;
      // Keeps the low byte of each character, which is exact for the ASCII texts made by jex.
      for (uint32_t i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.c_str()[i]);
      return out;
    }
    case JEX_TYPE_LONG: return std::to_string(JexLong(value).getValue());
    case JEX_TYPE_BOOLEAN: return JexBoolean(value).getValue() ? "true" : "false";
    case JEX_TYPE_DATE_TIME: return "t" + std::to_string(JexDateTime(value).getValue());
    case JEX_TYPE_BLOB: case JEX_TYPE_BUFFER: return "blob" + std::to_string(JexBlob(value).getSize());
    case JEX_TYPE_LIST: {
      const JexObjectList list(value);
      std::string out = "(";
      for (uint32_t i = 0; i < list.getSize(); ++i) out += (i ? "," : "") + describe(list.getAt(i));
      return out + ")";
    }
    case JEX_TYPE_INT_MAP: {
      const JexIntArrayMap map(value);
      std::string out = "{";
      for (int32_t i = 0; i < map.getSize(); ++i)
        out += (i ? "," : "") + std::to_string(map.getKeyAt(i)) + ":" + describe(map.getAt(i));
      return out + "}";
    }
    // Types without a case above all become "?" and cannot be told apart.
    default: return "?";
  }
}

std::string describe(const JexContactValueList& list) {
  std::string out;
  for (int32_t i = 0; i < list.getSize(); ++i) {
    if (i) out += "; ";
    const JexContactParameterMap map = list.getParameterMapAt(i);
    // An entry's parameters may not be a map at all; a null parameter then stands in, and the
    // entry is written without brackets.
    const JexContactParameter types = map.getType() == JEX_TYPE_INT_MAP
                                          ? map.getParameter(JEX_CONTACT_PARAMETER_TYPE)
                                          : JexContactParameter(JexObject());
    if (!types.isNull()) {
      out += "[";
      for (uint32_t t = 0; t < types.JexObjectList::getSize(); ++t) out += (t ? "," : "") + describe(types.getAt(t));
      out += "]";
    }
    out += describe(list.getValueAt(i));
  }
  return out;
}

}  // namespace abtest
