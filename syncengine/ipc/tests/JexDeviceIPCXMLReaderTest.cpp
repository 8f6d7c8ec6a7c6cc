// The IPC port's direct XML reader accepts and refuses the documents the
// XML parser does and makes of them the value the XML serializer makes of
// the parsed tree: written documents, white space, references, CDATA,
// declarations and comments, entries of every shape, damaged bytes and
// broken nesting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JexBlob.h"
#include "JexDeviceIPCXMLReader.h"
#include "JexDeviceIPCXMLWriter.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexStringEncoding.h"
#include "JexTimeZone.h"
#include "JexXMLParser.h"
#include "JexXMLSerializer.h"

namespace {

class Names : public JexKeyNameLookupInterface {
 public:
  const char16_t* getKeyName(uint32_t key) override { return key == 9 ? u"nine" : nullptr; }
  uint32_t getKeyValue(const char16_t* name) override { return std::u16string(name) == u"nine" ? 9 : 0; }
};

// The value in the binary encoding, "refused" for a document that does
// not parse.
std::string encoded(bool parsed, const JexObject& value) {
  if (!parsed) return "refused";
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(value.serializeAll(&out), JEX_S_OK);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

std::string throughTree(const std::string& document, JexKeyNameLookupInterface* names, bool compact = false) {
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(JexStringEncoding::UTF8));
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(document.data()), static_cast<uint32_t>(document.size()));
  JexXMLParser parser(&in, utf8.get(), false, false, false, true);
  JexXMLSerializer serializer(compact);
  serializer.setKeyNameLookupInterface(names);
  const bool parsed = parser.getRootElement() && !parser.failed();
  return encoded(parsed, parsed ? serializer.xmlElementToJexObject(parser.getRootElement()) : JexObject());
}

std::string direct(JexDeviceIPCXMLReader& reader, const std::string& document) {
  JexObject value;
  const bool parsed = reader.readDocument(reinterpret_cast<const uint8_t*>(document.data()), static_cast<uint32_t>(document.size()), value);
  return encoded(parsed, value);
}

TEST(JexDeviceIPCXMLReaderTest, ReadsWhatTheTreeReads) {
  const std::string deep = std::string(255 * 10, ' ');
  std::string nested256, nested257;
  for (int i = 0; i < 256; ++i) nested256 += "<jex-list>";
  nested256 += "<jex-int>1</jex-int>";
  for (int i = 0; i < 256; ++i) nested256 += "</jex-list>";
  nested257 = "<jex-list>" + nested256 + "</jex-list>";
  const char* const documents[] = {
      "<jex-int-map><jex-entry key=\"1\" key-name=\"x\"><jex-string>a&amp;b&lt;&#9;&#x1F600;&#10;</jex-string></jex-entry></jex-int-map>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c --> <jex-int-map/>",
      "<?a?><?b ?>  <jex-int-map>  </jex-int-map>trailing <garbage",
      "<!-- c --><?xml?><jex-int-map/>",
      "text<jex-int-map/>",
      "  ",
      "</jex-int-map>",
      "<jex-string>  </jex-string>",
      "<jex-string> <!-- c --> </jex-string>",
      "<jex-string><![CDATA[<x>&amp;]]>after</jex-string>",
      "<jex-string><![CDATA[]]>  </jex-string>",
      "<jex-string><![CDATA[a]]><![CDATA[b]]></jex-string>",
      "<jex-string>ab<![CDATA[c]]></jex-string>",
      "<jex-string>a<b/></jex-string>",
      "<jex-int><jex-int>5</jex-int>7</jex-int>",
      "<jex-int> <jex-int>5</jex-int> </jex-int>",
      "<jex-int>-12x</jex-int>",
      "<jex-long>-9223372036854775808</jex-long>",
      "<jex-short>70000</jex-short>",
      "<jex-int>4294967297</jex-int>",
      "<jex-int>-2147483649</jex-int>",
      "<jex-long>18446744073709551617</jex-long>",
      "<jex-date-time>-0012</jex-date-time>",
      "<jex-int>-</jex-int>",
      "<jex-short>-7</jex-short><jex-int>",
      "<jex-date-time>1700000000123</jex-date-time>",
      "<jex-int>12<!-- c --></jex-int>",
      "<jex-int>12<jex-int>3</jex-int></jex-int>",
      "<jex-int>12",
      "<jex-int>12<",
      "<jex-int>--5</jex-int>",
      "<jex-int></jex-int>",
      "<jex-int> 5</jex-int>",
      "<jex-int>5 </jex-int>",
      "<jex-int>1&#50;</jex-int>",
      "<jex-int>&#45;7</jex-int>",
      "<jex-int><![CDATA[42]]></jex-int>",
      "<jex-int>4<![CDATA[2]]></jex-int>",
      "<jex-int>\xC3\xA9</jex-int>",
      "<jex-int>9\xFF</jex-int>",
      "<jex-short>\xEF\xBC\x91</jex-short>",
      "<jex-bool>true</jex-bool>",
      "<jex-bool> true</jex-bool>",
      "<jex-blob>AAEC/w==</jex-blob>",
      "<jex-buffer>AAEC</jex-buffer>",
      "< jex-int >3</ jex-int >",
      "<jex-int>3</jex-int\n >",
      "<jex-int>3</jex-intx>",
      "<jex-int>3</jex-in>",
      "<jex-int>3</jex-int/>",
      "<jex-int>3</jex-int",
      "<jex-int>3</jex-int ",
      "<jex-list><jex-int>1</jex-int ><jex-int>2</jex-int><!-- c --></jex-list\t>",
      "<jex-list><jex-list/></jex-lis></jex-list>",
      "<jex-int/ >",
      "<jex-int/x>",
      "<jex-int>3</jex-long>",
      "<jex-list><jex-int>1</jex-int><unknown a='1'><jex-int>2</jex-int></unknown><jex-null/>x</jex-list>",
      "<jex-map><jex-entry><jex-string>k</jex-string></jex-entry><e><jex-int>1</jex-int><jex-int>2</jex-int><jex-int>3</jex-int></e></jex-map>",
      ("<jex-int-map><jex-entry key=\"nine\"><jex-int>1</jex-int><jex-int>2</jex-int></jex-entry><jex-entry key=''><jex-int>3</jex-int>"
       "</jex-entry><jex-entry><jex-int>4</jex-int></jex-entry><jex-entry key=\"5\" key=\"6\"><jex-int>5</jex-int></jex-entry>"
       "<jex-entry key=\"-0\"><jex-int>6</jex-int></jex-entry><jex-entry key=\"7\"/><x key=\"8\" novalue><jex-int>8</jex-int></x></jex-int-map>"),
      ("<jex-int-map><jex-entry key=\"&#x31;&#50;\"><jex-int>1</jex-int></jex-entry><jex-entry key=\"99999999999\"><jex-int>2</jex-int>"
       "</jex-entry></jex-int-map>"),
      "<jex-err code=\"3\" result=\"\" desc=\"a &quot;b&quot;\"><jex-int>1</jex-int><jex-err code=\"4\"/><jex-err code=\"5\"/></jex-err>",
      "<jex-err/>",
      "<jex-err code='3\"' result=\"'4\" desc='it\"s &amp; \xC3\xA9 &#39;'/>",
      "<jex-err desc=\"\xC3\xA9&#x1F600;\xE4\xB8\xAD\" code=\"-7&amp;\"/>",
      "<jex-list ><jex-int>1</jex-int> </jex-list>  \n\t ",
      "<jex-list><jex-int>1</jex-int></jex-list>x",
      "<jex-time-zone sb=\"-60\" ssmo=\"10\" ssm=\"\" dsh=\"2\" sb=\"5\"/>",
      "<jex-int-map><jex-entry key=\"1\"><jex-string>\xC3\xA9\xE4\xB8\xAD</jex-string></jex-entry></jex-int-map>",
      "<jex-string>\xC3</jex-string>",
      "<jex-string>\xED\xA0\x80</jex-string>",
      "<jex-string>&#x1FFFE;</jex-string>",
      "<jex-string>&#0;&#xD800;&#12;&#123456789;&unknown;</jex-string>",
      "<jex-string a=\"\xFF\">x</jex-string>",
      "<jex-string \xC3\xA9=\"1\">x</jex-string>",
      "<jex-\xC3\xA9>x</jex-\xC3\xA9>",
      "<jex-\xC3>x</jex-\xC3>",
      "<jex-string><![CDATA[\xFF]]></jex-string>",
      "<jex-string><![CDATA[open</jex-string>",
      "<jex-string><!-- open </jex-string>",
      "<jex-string><? open </jex-string>",
      "<jex-string>open",
      "<jex-string a=\"open>x</jex-string>",
      "<jex-string a=b>x</jex-string>",
      "<jex-string =\"1\">x</jex-string>",
      "<jex-list><!DOCTYPE x></jex-list>",
      "<jex-list><!-- c --><?p?></jex-list>",
      "<jex-list><?p?> <jex-int>1</jex-int></jex-list>",
      "<![CDATA[x]]>",
      "<",
      "<jex-list><",
      "<jex-list><![CD",
  };
  Names names;
  JexDeviceIPCXMLReader reader(false, &names);
  for (const char* document : documents) EXPECT_EQ(direct(reader, document), throughTree(document, &names)) << document;
  EXPECT_EQ(direct(reader, nested256), throughTree(nested256, &names));
  EXPECT_EQ(direct(reader, nested257), "refused");
  EXPECT_EQ(throughTree(nested257, &names), "refused");
  EXPECT_NE(direct(reader, "<jex-string>" + deep + "</jex-string>"), "refused");
}

// A record entry's start tag read before at the same place of a record is
// taken whole when the same bytes come again, and so is the "<name>" that
// opened its value: what they give is what the tree gives, for readers
// with and without names and of the other name set reading in turn on one
// thread, for tags that differ a little, keys given by name, broken
// entries and values after a kept tag, numbers a record holds in place
// or not, numbers read whole in records and lists, and records nested to
// the depth limit.
TEST(JexDeviceIPCXMLReaderTest, ReadsRepeatedEntryTagsAsTheTreeDoes) {
  const std::string entry = "<jex-entry key=\"1077258\" key-name=\"ipc_cmd\">";
  const std::string two = "<jex-entry key=\"2\"><jex-int>2</jex-int></jex-entry>";
  std::string deepest, tooDeep;
  for (int i = 0; i < 127; ++i) deepest += "<jex-int-map><jex-entry key=\"1\">";
  deepest += "<jex-int>1</jex-int>";
  for (int i = 0; i < 127; ++i) deepest += "</jex-entry></jex-int-map>";
  tooDeep = "<jex-int-map><jex-entry key=\"1\">" + deepest + "</jex-entry></jex-int-map>";
  // A number read whole after a kept tag, around the depth limit.
  const std::string second = "<jex-int-map><jex-entry key=\"7\"/><jex-entry key=\"6\"><jex-int>1</jex-int></jex-entry></jex-int-map>";
  std::vector<std::string> nearTheLimit;
  for (int depth = 124; depth <= 129; ++depth) {
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<jex-int-map><jex-entry key=\"5\">";
    document += second;
    for (int i = 0; i < depth; ++i) document += "</jex-entry></jex-int-map>";
    nearTheLimit.push_back(document);
  }
  std::vector<std::string> documents = {
      "<jex-int-map>" + entry + "<jex-string>a</jex-string></jex-entry>" + two + "</jex-int-map>",
      "<jex-int-map>" + two + entry + "<jex-int>4</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map><jex-entry key=\"10772580\"><jex-int>5</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-string >b</jex-string></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-string/></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-string a=\"1\">c</jex-string></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-stringx>d</jex-stringx></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-string>e</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-string>",
      "<jex-int-map>" + entry + "<jex-int-map>" + entry + "<jex-string>f</jex-string></jex-entry></jex-int-map></jex-entry></jex-int-map>",
      "<jex-int-map><jex-entry key=\"1077258\"  key-name=\"ipc_cmd\"><jex-int>6</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-int>7</jex-int></jex-entryx></jex-int-map>",
      "<jex-int-map>" + entry,
      "<jex-int-map>" + entry + "</jex-entry></jex-int-map>",
      "<jex-int-map>" + entry + "<jex-int>7</jex-int><jex-int>8</jex-int></jex-entry>" + entry + "<jex-null/></jex-entry></jex-int-map>",
      "<jex-int-map><jex-entry key=\"nine\"><jex-int>8</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map><jex-entry><jex-int>9</jex-int></jex-entry><jex-entry ><jex-int>10</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map><e key=\"3\"><jex-int>11</jex-int></e></jex-int-map>",
      "<jex-int-map><e key=\"3\"><jex-int>12</jex-int></jex-entry></jex-int-map>",
      "<jex-int-map><jex-entry key=\"4\"/><jex-entry key=\"4\"/></jex-int-map>",
      "<jex-list><jex-int-map>" + entry + "<jex-int-map>" + entry + "<jex-int>13</jex-int></jex-entry></jex-int-map></jex-entry></jex-int-map></jex-list>",
      "<jex-map><jex-entry><jex-int>1</jex-int><jex-int>2</jex-int></jex-entry></jex-map>",
      ("<jex-int-map><jex-entry key=\"1\"><jex-int>4294967297</jex-int></jex-entry><jex-entry key=\"2\"><jex-long>-9223372036854775808"
       "</jex-long></jex-entry><jex-entry key=\"3\"><jex-long>5</jex-long></jex-entry><jex-entry key=\"4\"><jex-short>-7</jex-short>"
       "</jex-entry><jex-entry key=\"5\"><jex-date-time>12</jex-date-time></jex-entry><jex-entry key=\"6\"><jex-int>1</jex-int><jex-int>2"
       "</jex-int></jex-entry><jex-entry key=\"7\"><jex-int></jex-int></jex-entry><jex-entry key=\"8\"><jex-long>1152921504606846976"
       "</jex-long></jex-entry><jex-entry key=\"9\"><jex-bool>true</jex-bool></jex-entry><jex-entry key=\"9\"><jex-int>-3</jex-int>"
       "</jex-entry></jex-int-map>"),
      deepest,
      tooDeep,
      "<jex-list><jex-short>0</jex-short><jex-short>-1</jex-short><jex-short></jex-short><jex-short>-</jex-short><jex-int>65537</jex-int>"
      "<jex-int>2</jex-int><jex-long>-9223372036854775808</jex-long><jex-long>18446744073709551617</jex-long><jex-date-time>5"
      "</jex-date-time><jex-date-time>6</jex-date-time></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>1 </jex-short></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short> 2</jex-short></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>3</jex-short ></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>4</jex-shortx></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>4</jex-int></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>&#49;</jex-short><jex-short>7<!-- c --></jex-short></jex-list>",
      "<jex-list><jex-short>1</jex-short><jex-short>7",
      "<jex-list><jex-short>1</jex-short><jex-short>7</jex-short",
      "<jex-list><jex-int>1</jex-int><jex-int>2</jex-int><jex-list><jex-int>3</jex-int></jex-list><jex-int>4</jex-int></jex-list>",
      second,
  };
  documents.insert(documents.end(), nearTheLimit.begin(), nearTheLimit.end());
  Names names;
  JexDeviceIPCXMLReader named(false, &names), unnamed(false, nullptr), compact(true, nullptr);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& document : documents) {
      for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(direct(named, document), throughTree(document, &names)) << document;
        EXPECT_EQ(direct(unnamed, document), throughTree(document, nullptr)) << document;
        EXPECT_EQ(direct(compact, document), throughTree(document, nullptr, true)) << document;
      }
    }
  }
  EXPECT_NE(direct(named, deepest), "refused");
  EXPECT_EQ(direct(named, tooDeep), "refused");
}

TEST(JexDeviceIPCXMLReaderTest, ReadsBackWhatTheWriterWrites) {
  Names names;
  JexIntArrayMap record;
  record.put(9, JexString(u"tab\t<&>\"' \u00e9\U0001F600\r\n"));
  JexObjectList list;
  list.add(JexBlob(reinterpret_cast<const uint8_t*>("\x00\x01\xFF"), 3));
  list.add(JexError(3, JEX_E_FAILED, JexString(u"why"), JexError(4, JEX_S_OK, JexString(u""))));
  list.add(JexTimeZone(-60, 10, 5, 0, 3, 0, -120, 3, 5, 0, 2, 0));
  list.add(JexLong(-5));
  list.add(JexObject());
  record.put(-2, list);
  for (bool compact : {false, true}) {
    JexDeviceIPCXMLWriter writer(compact, compact ? nullptr : &names);
    ASSERT_TRUE(writer.writeElement(record));
    JexDeviceIPCXMLReader reader(compact, compact ? nullptr : &names);
    EXPECT_EQ(direct(reader, std::string(writer.bytes())), encoded(true, record)) << writer.bytes();
  }
}

}  // namespace
