// The IPC port's direct XML reader against the element tree path it
// stands for (JexXMLParser as the port used it, then JexXMLSerializer):
// every NUL-delimited document is accepted or refused by both alike, and
// an accepted one gives the same value, compared in the binary encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "JexDeviceIPCXMLReader.h"
#include "JexKeyNames.h"
#include "JexMemoryStreams.h"
#include "JexStringEncoding.h"
#include "JexXMLParser.h"
#include "JexXMLSerializer.h"

namespace {
class Names : public JexKeyNameLookupInterface {
 public:
  Names() { JexFillKeyNameTable(m_table); }
  const char16_t* getKeyName(uint32_t key) override { return JexGetKeyName(key); }
  uint32_t getKeyValue(const char16_t* name) override { return JexGetKeyValue(name, m_table); }

 private:
  JexKeyNameTable m_table;
};

std::string encoded(bool parsed, const JexObject& value) {
  if (!parsed) return "refused";
  JexDynamicBufferOutputStream out;
  value.serializeAll(&out);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

void compare(const uint8_t* bytes, uint32_t length, Names& names, JexStringEncoding* utf8) {
  JexMemoryBufferInputStream in(bytes, length);
  JexXMLParser parser(&in, utf8, false, false, false, true);
  JexXMLSerializer serializer(false);
  serializer.setKeyNameLookupInterface(&names);
  const bool treeParsed = parser.getRootElement() && !parser.failed();
  const std::string tree = encoded(treeParsed, treeParsed ? serializer.xmlElementToJexObject(parser.getRootElement()) : JexObject());
  JexDeviceIPCXMLReader reader(false, &names);
  JexObject value;
  const bool parsed = reader.readDocument(bytes, length, value);
  if (encoded(parsed, value) != tree) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static Names names;
  static std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(JexStringEncoding::UTF8));
  for (size_t at = 0; at < size;) {
    const uint8_t* end = static_cast<const uint8_t*>(memchr(data + at, 0, size - at));
    const size_t length = (end ? static_cast<size_t>(end - data) : size) - at;
    compare(data + at, static_cast<uint32_t>(length), names, utf8.get());
    at += length + 1;
  }
  return 0;
}
