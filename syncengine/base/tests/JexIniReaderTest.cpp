// INI files read whole and indexed, on real files: the syntax table of both
// readers, typed lookups, line ends, byte-order mark and repeated sections.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "JexIniReader.h"
#include "JexMemoryStreams.h"
#include "JexTestSupport.h"
#include "qeltest/QelTest.h"

namespace {

const char kSettings[] =
    "\xEF\xBB\xBF"
    "early=before any header\r\n"
    "[General]\r\n"
    "task_diagnostics=true\r\n"
    "spaced key = value \r\n"
    "two=a=b\n"
    "empty=\n"
    "quoted=\"q\"\n"
    "noequals\n"
    "# comment=x\n"
    "; other=y\r"
    "dup=first\n"
    "dup=second\n"
    "number=-42abc\n"
    "[general]\n"
    "later=joined\n"
    "[ Log ]\n"
    "\tlevel\t=\tDEBUG\t\n";

std::string value(const char16_t* v) { return v ? narrow(std::u16string(v)) : "<null>"; }

TEST(JexIniReaderTest, WholeFileSyntax) {
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(kSettings), sizeof kSettings - 1);
  JexIniReader reader(&in, false, false);
  EXPECT_EQ(value(reader.get(u"general", u"TASK_DIAGNOSTICS")), "true");
  EXPECT_EQ(value(reader.get(u"General", u"spaced key ")), "value");
  EXPECT_EQ(value(reader.get(u"General", u"spaced key")), "<null>");
  EXPECT_EQ(value(reader.get(u"General", u"two")), "a=b");
  EXPECT_EQ(value(reader.get(u"General", u"empty")), "");
  EXPECT_EQ(value(reader.get(u"General", u"quoted")), "\"q\"");
  EXPECT_EQ(value(reader.get(u"General", u"noequals")), "<null>");
  EXPECT_EQ(value(reader.get(u"General", u"# comment")), "<null>");
  EXPECT_EQ(value(reader.get(u"General", u"dup")), "first");
  EXPECT_EQ(value(reader.get(u"General", u"later")), "joined");
  EXPECT_EQ(value(reader.get(u" Log ", u"level\t")), "\tDEBUG\t");  // a leading tab is skipped as a control byte
  EXPECT_EQ(value(reader.get(u"", u"early")), "<null>");
  JexMemoryBufferInputStream again(reinterpret_cast<const uint8_t*>(kSettings), sizeof kSettings - 1);
  JexIniReader unnamed(&again, false, true);
  EXPECT_EQ(value(unnamed.get(u"", u"early")), "before any header");
  JexIterator<char16_t*>* keys = unnamed.getKeyNames(u"GENERAL");
  ASSERT_NE(keys, nullptr);
  int count = 0;
  char16_t* key;
  while (keys->getNext(&key)) ++count;
  keys->release();
  EXPECT_EQ(count, 8);
  EXPECT_EQ(unnamed.getKeyNames(u"missing"), nullptr);
}

class IniFileTest : public qeltest::HostRootTest {
 protected:
  void write(const std::string& text) { std::ofstream(HostPath("Home/settings.ini"), std::ios::binary) << text; }
};

TEST_F(IniFileTest, TypedLookups) {
  write(std::string(kSettings, sizeof kSettings - 1) + "[Flags]\nyes=1\nTrue=True\nzero=0\n");
  JexIniFile file(u"/Home/settings.ini");
  bool flag = false;
  EXPECT_TRUE(file.getBool(u"general", u"task_diagnostics", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(file.getBool(u"Flags", u"yes", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(file.getBool(u"Flags", u"True", flag));
  EXPECT_FALSE(flag);
  int32_t number = 0;
  EXPECT_TRUE(file.getInt(u"General", u"number", number));
  EXPECT_EQ(number, -42);
  EXPECT_TRUE(file.getInt(u"General", u"two", number));
  EXPECT_EQ(number, 0);
  JexString text;
  EXPECT_TRUE(file.getString(u"", u"early", text));
  EXPECT_FALSE(file.getString(u"General", u"nothing", text));
  JexIniFile missing(u"/Home/none.ini");
  EXPECT_FALSE(missing.getString(u"General", u"two", text));
}

TEST_F(IniFileTest, IndexedReader) {
  std::string text = std::string(kSettings, sizeof kSettings - 1) + "[Strings]\n";
  for (int i = 99; i >= 0; --i) text += "IDS_TEXT_" + std::to_string(i) + " = Text number " + std::to_string(i) + "\r\n";
  write(text);
  std::unique_ptr<JexDynamicIniReader> reader(JexDynamicIniReader::createIniReader(JexString(u"/Home/settings.ini")));
  ASSERT_NE(reader, nullptr);
  for (int i = 0; i < 100; ++i) {
    std::string key = "ids_text_" + std::to_string(i);
    EXPECT_EQ(narrow(reader->getValue(u"STRINGS", std::u16string(key.begin(), key.end()).c_str())), "Text number " + std::to_string(i));
  }
  EXPECT_EQ(narrow(reader->getValue(u"General", u"spaced key")), "value");
  // CR alone ends no line here: the comment swallows "dup=first".
  EXPECT_EQ(narrow(reader->getValue(u"General", u"dup")), "second");
  EXPECT_EQ(narrow(reader->getValue(u"Log", u"level")), "DEBUG");
  EXPECT_EQ(narrow(reader->getValue(u"", u"early")), "before any header");
  EXPECT_TRUE(reader->getValue(u"General", u"absent").isNull());
  EXPECT_TRUE(reader->getValue(u"Nowhere", u"x").isNull());
  EXPECT_EQ(JexDynamicIniReader::createIniReader(JexString(u"/Home/none.ini")), nullptr);
}

}  // namespace
