// The XML object encoding in both forms and both name sets, written to text
// and parsed back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexStringEncoding.h"
#include "JexTestSupport.h"
#include "JexTimeZone.h"
#include "JexXMLParser.h"
#include "JexXMLSerializer.h"

namespace {

class Names : public JexKeyNameLookupInterface {
 public:
  const char16_t* getKeyName(uint32_t key) override { return key == 0x0010700A ? u"subject" : nullptr; }
  // Maps the text 0 to 77, a number that does not occur in the XML, so a value found under 77 must
  // have come through this call.
  uint32_t getKeyValue(const char16_t* name) override { return std::u16string(name) == u"0" ? 77 : 0; }
};

std::string xmlOf(JexXMLElement* element) {
  JexResult r;
  // Zero indent, zero step and no pretty printing give one unbroken line that can be compared
  // exactly.
  std::string text = narrow(element->toJexString(&r, 0, 0, false));
  EXPECT_EQ(r, JEX_S_OK);
  return text;
}

// Text back through the parser, as the IPC port reads it.
std::unique_ptr<JexXMLParser> parse(const std::string& xml, JexStringEncoding* utf8, JexMemoryBufferInputStream** keep) {
  *keep = new JexMemoryBufferInputStream(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<uint32_t>(xml.size()));
  // The parser gets raw pointers to the stream and the encoding. The caller has to take over the
  // stream left in keep, which the tests do with a unique_ptr.
  return std::unique_ptr<JexXMLParser>(new JexXMLParser(*keep, utf8, false, false, false));
}

// Writes the value to text, parses that text and converts the tree back, so a mistake in either
// direction shows up in the comparison. The optional text argument receives the XML in between.
JexObject roundTrip(JexXMLSerializer& serializer, const JexObject& value, std::string* text = nullptr) {
  std::unique_ptr<JexXMLElement> element(serializer.jexobjectToXMLElement(value));
  // A value the serializer gives no element for comes back as null, and text is left untouched.
  if (!element) return JexObject();
  std::string xml = xmlOf(element.get());
  if (text) *text = xml;
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  JexMemoryBufferInputStream* in = nullptr;
  std::unique_ptr<JexXMLParser> parser = parse(xml, utf8.get(), &in);
  std::unique_ptr<JexMemoryBufferInputStream> owner(in);
  EXPECT_STREQ(narrow(std::u16string(parser->getErrorDescription())).c_str(), "");
  // The tree goes away with the local parser on return, so the converted object has to stand on
  // its own.
  return serializer.xmlElementToJexObject(parser->getRootElement());
}

TEST(JexXMLSerializerTest, RecordWithKeyNames) {
  // False selects the long element names such as jex-int-map, true the short ones such as im.
  JexXMLSerializer serializer(false);
  Names names;
  serializer.setKeyNameLookupInterface(&names);
  JexIntArrayMap record;
  record.put(0x0010700A, JexString(u"Hello"));
  std::string xml;
  JexObject back = roundTrip(serializer, record, &xml);
  // The key is written in decimal, 0x0010700A being 1077258, and key-name holds what the lookup
  // returned for it.
  EXPECT_EQ(xml, "<jex-int-map><jex-entry key=\"1077258\" key-name=\"subject\"><jex-string>Hello</jex-string></jex-entry></jex-int-map>");
  EXPECT_TRUE(back.equals(record));

  JexXMLSerializer compact(true);
  std::unique_ptr<JexXMLElement> element(compact.jexobjectToXMLElement(record));
  // No lookup was set on this serializer, and the entry carries the number alone.
  EXPECT_EQ(xmlOf(element.get()), "<im><ent k=\"1077258\"><s>Hello</s></ent></im>");
  std::unique_ptr<JexXMLElement> longForm(serializer.jexobjectToXMLElement(record));
  // A serializer reads just its own name set: the long form gives null to the compact one.
  EXPECT_TRUE(compact.xmlElementToJexObject(longForm.get()).isNull());
}

TEST(JexXMLSerializerTest, ScalarsAndContainers) {
  JexXMLSerializer serializer(false);
  // Each row is compared as text and again after reading back. The blob row is base64, so the
  // three bytes of Man become TWFu, and an empty blob is an element without content.
  const struct {
    JexObject value;
    const char* xml;
  } cases[] = {
      {JexObject(), "<jex-null/>"},
      {JexBoolean(true), "<jex-bool>true</jex-bool>"},
      {JexShort(-5), "<jex-short>-5</jex-short>"},
      {JexInteger(123456), "<jex-int>123456</jex-int>"},
      {JexLong(-1), "<jex-long>-1</jex-long>"},
      {JexLong(int64_t(1) << 40), "<jex-long>1099511627776</jex-long>"},
      {JexDateTime(int64_t(0)), "<jex-date-time>0</jex-date-time>"},
      {JexBlob(reinterpret_cast<const uint8_t*>("Man"), 3), "<jex-blob>TWFu</jex-blob>"},
      {JexBlob(static_cast<const uint8_t*>(nullptr), 0), "<jex-blob/>"},
      {JexString(u"a<b & \"c\""), "<jex-string>a&lt;b &amp; &quot;c&quot;</jex-string>"},
  };
  for (const auto& c : cases) {
    std::string xml;
    JexObject back = roundTrip(serializer, c.value, &xml);
    EXPECT_EQ(xml, c.xml);
    // The second arm accepts the null row whatever equals answers for two null objects.
    EXPECT_TRUE(back.equals(c.value) || (back.isNull() && c.value.isNull())) << c.xml;
  }
  // Containers nest: a map inside a list has to survive along with the scalars before it.
  JexObjectList list;
  list.add(JexInteger(1));
  list.add(JexString(u"two"));
  JexArrayMap map;
  map.put(JexString(u"k"), JexBoolean(false));
  list.add(map);
  EXPECT_TRUE(roundTrip(serializer, list).equals(list));
}

TEST(JexXMLSerializerTest, ErrorsAndTimeZones) {
  JexXMLSerializer serializer(false);
  // The description holds markup characters and quotes, so it comes back intact only if it is
  // escaped on writing and unescaped on reading. The inner error must come back as well.
  JexError error(7, JEX_E_NOT_FOUND, JexString(u"missing <item> \"x\""), JexError(3, JEX_E_FAILED));
  std::string xml;
  JexError back(roundTrip(serializer, error, &xml));
  EXPECT_EQ(back.getCode(), 7);
  EXPECT_EQ(back.getResult(), JEX_E_NOT_FOUND);
  EXPECT_EQ(narrow(back.getDescription()), "missing <item> \"x\"");
  EXPECT_EQ(back.getNestedError().getCode(), 3);
  JexTimeZone zone(60);
  EXPECT_TRUE(roundTrip(serializer, zone).equals(zone));

  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  JexMemoryBufferInputStream* in = nullptr;
  // An element with no attributes at all, to show what the fields become when nothing is given.
  std::unique_ptr<JexXMLParser> parser = parse("<jex-time-zone/>", utf8.get(), &in);
  std::unique_ptr<JexMemoryBufferInputStream> owner(in);
  JexTimeZone empty(serializer.xmlElementToJexObject(parser->getRootElement()));
  int16_t sb, ssdow, ssh, ssm, db, dsdow, dsh, dsm;
  uint16_t ssmo, ssd, dsmo, dsd;
  empty.getTimeZoneInformation(&sb, &ssmo, &ssd, &ssdow, &ssh, &ssm, &db, &dsmo, &dsd, &dsdow, &dsh, &dsm);
  EXPECT_EQ(sb, -1);
  // A missing field reads as -1, which in an unsigned 16-bit variable is 65535.
  EXPECT_EQ(ssmo, 65535);
}

TEST(JexXMLSerializerTest, EntryKeysOnReading) {
  JexXMLSerializer serializer(false);
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  JexMemoryBufferInputStream* in = nullptr;
  std::unique_ptr<JexXMLParser> parser =
      parse("<jex-int-map><jex-entry><jex-int>1</jex-int></jex-entry><jex-entry key=\"0\"><jex-int>2</jex-int></jex-entry></jex-int-map>",
            utf8.get(), &in);
  std::unique_ptr<JexMemoryBufferInputStream> owner(in);
  JexIntArrayMap plain(serializer.xmlElementToJexObject(parser->getRootElement()));
  // The entry without a key attribute lands under -1, and key 0 is taken as the number it spells.
  EXPECT_EQ(plain.getInt(-1, 0), 1);
  EXPECT_EQ(plain.getInt(0, 0), 2);
  Names names;
  serializer.setKeyNameLookupInterface(&names);
  // Converting leaves the parsed tree unchanged, so the same root can be read a second time with
  // the lookup in place.
  JexIntArrayMap looked(serializer.xmlElementToJexObject(parser->getRootElement()));
  // With a lookup set, the key text goes through getKeyValue first, so 0 becomes 77.
  EXPECT_EQ(looked.getInt(77, 0), 2);
  // A bare entry is not a value by itself and gives null.
  EXPECT_TRUE(serializer.xmlElementToJexObject(parser->getRootElement()->getChild(0)).isNull());
}

TEST(JexXMLSerializerTest, TypeAttributeForm) {
  JexXMLSerializer serializer(false);
  JexIntArrayMap record;
  // In this form the key becomes the element name, its bytes in hex with the lowest first:
  // 0x0010700A is 0A 70 10 00, hence x0A701000.
  record.put(0x0010700A, JexLong(-9));
  JexObjectList list;
  list.add(JexString(u"s"));
  record.put(2, list);
  record.put(3, JexError(4, JexString(u"d")));
  record.put(4, JexBuffer(reinterpret_cast<const uint8_t*>("ab"), 2));
  std::unique_ptr<JexXMLElement> element(serializer.objectToXMLElement(u"packet", record));
  std::string xml = xmlOf(element.get());
  EXPECT_NE(xml.find("<x0A701000 type=\"4\">-9</x0A701000>"), std::string::npos) << xml;
  // List items share the name li, so the type attribute is what tells the reader how to convert
  // the text.
  EXPECT_NE(xml.find("<li type=\"5\">s</li>"), std::string::npos) << xml;
  JexObject back = serializer.xmlElementToObject(element.get());
  // Comparing the whole record also covers the nested error and the buffer, whose text is not
  // checked above.
  EXPECT_TRUE(back.equals(record));
  JexXMLElement plain(JexString(u"p"));
  plain.setText(JexString(u"text"));
  // An element without a type attribute is read as a string.
  EXPECT_EQ(narrow(JexString(serializer.xmlElementToObject(&plain))), "text");
}

}  // namespace
