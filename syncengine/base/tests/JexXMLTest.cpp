// The XML parser on a table of documents (entities, CDATA, comments,
// declarations, whitespace modes, error texts with line and char), the
// element model, the stream writer, and text written by the writer read back
// unchanged by the parser.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "JexMemoryStreams.h"
#include "JexStringEncoding.h"
#include "JexTestSupport.h"
#include "JexXMLElement.h"
#include "JexXMLParser.h"
#include "JexXMLStreamWriter.h"
#include "qeltest/QelTest.h"

namespace {

// Keeps a parser together with what it reads from. Members are destroyed in reverse order, so the
// parser goes first and its raw pointers to the stream and the encoding stay valid for its whole
// life.
struct Parsed {
  std::unique_ptr<JexStringEncoding> encoding{JexStringEncoding::getStringEncoding(1)};
  std::unique_ptr<JexMemoryBufferInputStream> in;
  std::unique_ptr<JexXMLParser> parser;
  Parsed(const std::string& text, bool collapse, bool mixed, bool document = false) {
    in.reset(new JexMemoryBufferInputStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
    // The parser takes document before collapse and mixed, whereas this constructor takes document
    // last so that it can default to false.
    parser.reset(new JexXMLParser(in.get(), encoding.get(), document, collapse, mixed));
  }
  JexXMLElement* root() const { return parser->getRootElement(); }
  std::string error() const { return narrow(std::u16string(parser->getErrorDescription())); }
};

// Narrowing turns a non-ASCII character into a question mark, which is why the accented row of the
// table below expects ?t?.
std::string content(const JexXMLElement* e) { return narrow(text(e->getContent())); }

TEST(JexXMLParserTest, Documents) {
  // Entities are decoded in one pass, so &amp;lt; gives the text &lt; and not a bare angle
  // bracket. Of the numeric ones, &#10;, &#010; and &#13; are decoded, while &#65; and &#x41; stay
  // as written. Text after a child is accepted without mixed mode; text before one needs it.
  const struct {
    const char* xml;
    bool collapse, mixed;
    const char* rootName;
    const char* content;
    uint32_t children;
  } cases[] = {
      {"<a>x</a>", false, false, "a", "x", 0},
      {"<a/>", false, false, "a", "", 0},
      {"<a />", false, false, "a", "", 0},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- note -->\n<a><b/><c></c></a>", false, false, "a", "", 2},
      {"<a>  x \n y  </a>", true, false, "a", "x y", 0},
      {"<a>  x \n y  </a>", false, false, "a", "  x \n y  ", 0},
      {"<a>   </a>", false, false, "a", "   ", 0},
      {"<a>&amp;lt;&#010;&#10;&#13;&quot;&apos;&gt;</a>", false, false, "a", "&lt;\n\n\r\"'>", 0},
      {"<a>&#x41;&#65;</a>", false, false, "a", "&#x41;&#65;", 0},
      {"<a><![CDATA[<b> & ]]]></a>", false, false, "a", "<b> & ]", 0},
      {"<a>one<b/>two</a>", false, true, "a", "onetwo", 1},
      {"<a><b/>tail</a>", false, false, "a", "tail", 1},
      {"<a>\xC3\xA9t\xC3\xA9</a>", false, false, "a", "?t?", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    Parsed p(c.xml, c.collapse, c.mixed);
    // These two are assertions because the checks after them dereference the root.
    ASSERT_EQ(p.error(), "");
    ASSERT_NE(p.root(), nullptr);
    EXPECT_EQ(narrow(text(p.root()->getName())), c.rootName);
    EXPECT_EQ(content(p.root()), c.content);
    EXPECT_EQ(p.root()->getChildCount(), c.children);
  }
}

TEST(JexXMLParserTest, ErrorTexts) {
  // At the end of input the position is one past the last character: three spaces give char 4. For
  // an unexpected character it is that character itself: in <a><!-- c -->text the 13 characters of
  // tag and comment put the t at char 14. A line feed starts a new line and the count begins again
  // at 1.
  const struct {
    const char* xml;
    bool mixed;
    const char* error;
  } cases[] = {
      {"   ", false, "Unexpected end of file (line 1, char 4)"},
      {" \n ", false, "Unexpected end of file (line 2, char 2)"},
      {"<!-- open", false, "Unexpected end of file (line 1, char 10) (no ending found for comment starting at line 1, char 1)"},
      {"<?xml open", false, "Unexpected end of file (line 1, char 11) (no ending found for declaration starting at line 1, char 1)"},
      {"<a><b></a>", false, "Line 1, char 11: Incorrectly nested tag </a>. Expected </b>"},
      {"</a>", false, "Unexpected tag </a> while stack was empty at line 1, char 5"},
      {"<a>x<b/></a>", false, "Missing terminating entity (line 1, char 5)"},
      {"<a><!-- c -->text</a>", false, "Unexpected character at line 1, char 14. Expected '<', found 't'"},
      {"<a b=c/>", false, "Unexpected character at line 1, char 6. Expected '\"', found 'c'"},
      {"<a><![CDATA[x", false, "Unexpected end of CDATA segment (line 1, char 14)"},
      {"<>", false, "Line 1, char 2: Expected element name, found '>'"},
      {"<a>\n  <b>\n</a>", false, "Line 3, char 5: Incorrectly nested tag </a>. Expected </b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    Parsed p(c.xml, false, c.mixed);
    EXPECT_EQ(p.error(), c.error);
    // No partial tree is handed out: the root is null even where elements had been opened before
    // the error.
    EXPECT_EQ(p.root(), nullptr);
  }
}

TEST(JexXMLParserTest, NestingIsBounded) {
  std::string deep;
  // One opening tag more than the limit and no closing tags, so the depth error has to be raised
  // before the end of the text is reached.
  for (uint32_t i = 0; i < JEX_XML_MAX_DEPTH + 1; ++i) deep += "<a>";
  Parsed p(deep, false, false);
  EXPECT_NE(p.error().find("nested deeper than 256 levels"), std::string::npos);
  EXPECT_EQ(p.root(), nullptr);
  std::string fine;
  for (uint32_t i = 0; i < 200; ++i) fine += "<a>";
  for (uint32_t i = 0; i < 200; ++i) fine += "</a>";
  // 200 levels, opened and closed again, stay below the limit and parse without error.
  EXPECT_EQ(Parsed(fine, false, false).error(), "");
}

TEST(JexXMLParserTest, AttributesAndBufferBoundaries) {
  std::string xml = "<r>";
  // 300 items make roughly 12 KB of text, so names, values and entities fall at many different
  // offsets of the input. The note value is in single quotes and may therefore contain double
  // quotes as they are.
  for (int i = 0; i < 300; ++i) xml += "<item id=\"" + std::to_string(i) + "\" flag note='a \"q\" &amp; b'/>";
  xml += "</r>";
  Parsed p(xml, false, false);
  ASSERT_EQ(p.error(), "");
  ASSERT_EQ(p.root()->getChildCount(), 300u);
  JexXMLElement* item = p.root()->getChild(299);
  EXPECT_EQ(item->getAttributeInt(u"id"), 299);
  // An attribute without a value counts as present and reads as the empty string, which
  // hasAttribute tells apart from a missing one.
  EXPECT_TRUE(item->hasAttribute(u"flag"));
  EXPECT_EQ(narrow(text(item->getAttributeString(u"flag"))), "");
  EXPECT_EQ(narrow(text(item->getAttributeString(u"note"))), "a \"q\" & b");
  // Compares pointers: the search returns the child held in the tree, not a copy.
  EXPECT_EQ(p.root()->getChildWithAttribute(u"id", u"42", false), p.root()->getChild(42));
}

// UTF-8 texts are decoded in place; any other encoding still decodes every
// name, value and text itself (ISO-8859-1 reads a backslash-u escape of
// four hex digits as one unit).
TEST(JexXMLParserTest, TextsGoThroughTheGivenEncoding) {
  // The doubled backslash puts the six characters of the escape into the XML itself, next to a
  // single 0xE9 byte, which is a whole character in ISO-8859-1.
  const std::string xml = "<a b=\"\\u0041\xE9\">x\\u0042 &amp; y</a>";
  std::unique_ptr<JexStringEncoding> latin1(JexStringEncoding::getStringEncoding(JexStringEncoding::ISO88591));
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<uint32_t>(xml.size()));
  JexXMLParser latin(&in, latin1.get(), false, false, false);
  ASSERT_NE(latin.getRootElement(), nullptr);
  EXPECT_EQ(text(latin.getRootElement()->getAttributeString(u"b")), u"A\u00E9");
  // Both steps apply to the same text: the encoding turns the escape into B, and the entity
  // becomes an ampersand.
  EXPECT_EQ(text(latin.getRootElement()->getContent()), u"xB & y");
  Parsed utf8(xml, false, false);
  EXPECT_NE(utf8.error(), "");  // a lone 0xE9 is not UTF-8
  Parsed plain("<a b=\"\\u0041\">\\u0042</a>", false, false);
  ASSERT_NE(plain.root(), nullptr);
  // In UTF-8 the same six characters are plain text and are left alone.
  EXPECT_EQ(text(plain.root()->getAttributeString(u"b")), u"\\u0041");
  EXPECT_EQ(text(plain.root()->getContent()), u"\\u0042");
}

// Names that repeat are decoded once and shared: more distinct names than
// are kept, names too long to keep, non-ASCII names and names an encoding
// turns into other units all read right every time, closing tags match,
// and giving one element a new name leaves the others with theirs.
TEST(JexXMLParserTest, RepeatedNamesReadTheSameEveryTime) {
  const std::string longName(60, 'n');
  std::string xml = "<root>";
  for (int round = 0; round < 3; ++round) {
    // A round has 80 element names but only 50 attribute names, since i % 50 wraps: e60 carries
    // a10. Later rounds repeat them all, so names are met both for the first time and again.
    for (int i = 0; i < 80; ++i) xml += "<e" + std::to_string(i) + " a" + std::to_string(i % 50) + "=\"v\"/>";
    xml += "<" + longName + " " + longName + "=\"1\"></" + longName + ">";
    xml += "<\xC3\xA9l \xC3\xA9=\"2\">t</\xC3\xA9l>";
  }
  xml += "</root>";
  Parsed p(xml, false, false);
  ASSERT_EQ(p.error(), "");
  // 80 numbered elements, one long and one accented make 82 children per round, 246 in all.
  ASSERT_EQ(p.root()->getChildCount(), 3u * 82u);
  for (uint32_t round = 0; round < 3; ++round) {
    for (uint32_t i = 0; i < 80; ++i) {
      // Child i of a round sits at round * 82 + i, so e5 of the last round is child 169.
      const JexXMLElement* e = p.root()->getChild(round * 82 + i);
      ASSERT_EQ(narrow(text(e->getName())), "e" + std::to_string(i));
      ASSERT_EQ(narrow(text(e->getAttributeName(0))), "a" + std::to_string(i % 50));
    }
    const JexXMLElement* longOne = p.root()->getChild(round * 82 + 80);
    EXPECT_EQ(narrow(text(longOne->getName())), longName);
    // The name is ASCII, so widening it character by character gives the UTF-16 key for the
    // lookup.
    EXPECT_EQ(longOne->getAttributeInt(std::u16string(longName.begin(), longName.end()).c_str()), 1);
    const JexXMLElement* accented = p.root()->getChild(round * 82 + 81);
    EXPECT_EQ(text(accented->getName()), u"\u00E9l");
    EXPECT_EQ(accented->getAttributeInt(u"\u00E9"), 2);
  }
  // Child 0 and child 82 are both e0, from the first and second rounds. Renaming one must not
  // reach the other through a shared name.
  p.root()->getChild(0)->setName(JexString(u"renamed"));
  EXPECT_EQ(narrow(text(p.root()->getChild(82)->getName())), "e0");
  // In ISO-8859-1 a backslash-u escape in a name gives another unit than
  // its bytes; such a name is decoded each time and closes its own tag.
  const std::string latin = "<r><n\\u0041 x=\"1\"/><n\\u0041 x=\"2\"></n\\u0041><nA/></r>";
  std::unique_ptr<JexStringEncoding> latin1(JexStringEncoding::getStringEncoding(JexStringEncoding::ISO88591));
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(latin.data()), static_cast<uint32_t>(latin.size()));
  JexXMLParser parser(&in, latin1.get(), false, false, false);
  ASSERT_EQ(std::u16string(parser.getErrorDescription()), u"");
  ASSERT_EQ(parser.getRootElement()->getChildCount(), 3u);
  // The escaped self-closing tag, the escaped pair and the plainly spelled nA must all end up with
  // the same name.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(text(parser.getRootElement()->getChild(i)->getName()), u"nA");
  EXPECT_EQ(parser.getRootElement()->getChild(1)->getAttributeInt(u"x"), 2);
}

// A source that hands out a few bytes per read and cannot tell how many
// are left, as a socket would.
class TrickleStream : public JexInputStream {
 public:
  explicit TrickleStream(const std::string& text) : m_text(text) {}
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    // Bytes not yet handed out. The result is then cut to 7 and to the size of the caller's
    // buffer, so a read may return less than asked for long before the end.
    uint32_t n = static_cast<uint32_t>(m_text.size() - m_at);
    if (n > 7) n = 7;
    if (n > count) n = count;
    memcpy(buffer, m_text.data() + m_at, n);
    m_at += n;
    *got = n;
    // The end is reported by a read that finds nothing left, not by the one that returns the last
    // bytes. A request for zero bytes is answered with OK even at the end.
    return n == 0 && count > 0 ? JEX_S_END_OF_STREAM : JEX_S_OK;
  }
  JexResult skip(uint32_t, uint32_t* skipped) override {
    *skipped = 0;
    return JEX_S_OK;
  }
  // Answers 1 while anything is left: enough to show there is more, but not an amount to size a
  // read by.
  uint32_t getAvailableBytes() override { return m_at < m_text.size() ? 1 : 0; }
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  std::string m_text;
  size_t m_at = 0;
};

TEST(JexXMLParserTest, SmallReadsFromAStream) {
  std::string xml = "<r>";
  // The opening marker of a CDATA section is 9 bytes, more than the 7 a read can return, so it is
  // split across reads every time.
  for (int i = 0; i < 200; ++i) xml += "<![CDATA[x" + std::to_string(i) + "]]>";
  xml += "<k a=\"1\"/></r>";
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  TrickleStream in(xml);
  JexXMLParser parser(&in, utf8.get(), false, false, false);
  EXPECT_EQ(narrow(std::u16string(parser.getErrorDescription())), "");
  ASSERT_NE(parser.getRootElement(), nullptr);
  // The sections are not joined: a later one replaces the text before it, leaving x199.
  EXPECT_EQ(content(parser.getRootElement()), "x199");
  EXPECT_EQ(parser.getRootElement()->getChildCount(), 1u);
}

class XMLFileTest : public qeltest::HostRootTest {};

TEST_F(XMLFileTest, FilesAndConstructionErrors) {
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before the parser opens it. The host path and /Home/packet.xml name the same file.
  std::ofstream(HostPath("Home/packet.xml"), std::ios::binary) << "<?xml version=\"1.0\"?>\n<p a=\"1\">  two  words </p>";
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(u"/Home/packet.xml"));
  JexXMLParser parser(file.get(), utf8.get(), true, false);
  ASSERT_EQ(narrow(std::u16string(parser.getErrorDescription())), "");
  EXPECT_EQ(content(parser.getRootElement()), "two words");  // files collapse whitespace
  EXPECT_NE(parser.getDocument(), nullptr);
  std::unique_ptr<JexAbstractFile> missing(JexAbstractFile::instantiate(u"/Home/none.xml"));
  // Construction does not throw for a bad source. A missing file, a null stream and a null
  // encoding each leave their own text in the error description, so callers have to check it.
  JexXMLParser noFile(missing.get(), utf8.get(), false, false);
  EXPECT_EQ(narrow(std::u16string(noFile.getErrorDescription())), "Invalid or non-existant file");
  JexXMLParser noStream(static_cast<JexInputStream*>(nullptr), utf8.get(), false, false, false);
  EXPECT_EQ(narrow(std::u16string(noStream.getErrorDescription())), "Invalid input stream");
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>("<a/>"), 4);
  JexXMLParser noEncoding(&in, nullptr, false, false, false);
  EXPECT_EQ(narrow(std::u16string(noEncoding.getErrorDescription())), "No file encoding specified");
}

TEST(JexXMLParserTest, DocumentTakesTheRoot) {
  // With document set, the root is reached through the document object.
  Parsed p("<top k=\"v\"/>", true, false, true);
  ASSERT_NE(p.parser->getDocument(), nullptr);
  EXPECT_EQ(narrow(text(p.parser->getDocument()->getRootElement()->getName())), "top");
}

TEST(JexXMLElementTest, AttributesAndChildren) {
  JexXMLElement e(JexString(u"e"));
  EXPECT_TRUE(e.addAttribute(JexString(u"n"), JexString(u"-12"), false, false));
  // With the last argument false an existing name is refused and its value kept, so n still reads
  // -12. With true the value is replaced by 3.
  EXPECT_FALSE(e.addAttribute(JexString(u"n"), JexString(u"3"), false, false));
  EXPECT_EQ(e.getAttributeInt(u"n"), -12);
  EXPECT_TRUE(e.addAttribute(JexString(u"n"), JexString(u"3"), false, true));
  EXPECT_EQ(e.getAttributeLong(u"n"), 3);
  EXPECT_EQ(e.getAttributeInt(u"missing"), -1);
  e.addAttribute(JexString(u"empty"), JexString(u""), false, false);
  // An empty value is not treated alike by the two readers: the int one gives -1, as for a missing
  // attribute, and the long one gives 0.
  EXPECT_EQ(e.getAttributeInt(u"empty"), -1);
  EXPECT_EQ(e.getAttributeLong(u"empty"), 0);
  e.addAttribute(JexString(u"b"), JexString(u"TRUE"), false, false);
  // The comparison is case-sensitive, so TRUE does not count as true.
  EXPECT_FALSE(e.getAttributeBool(u"b"));
  e.addAttributeBool(JexString(u"t"), true, false);
  EXPECT_TRUE(e.getAttributeBool(u"t"));
  EXPECT_FALSE(e.addAttribute(JexString(u""), JexString(u"x"), false, false));
  // The cast picks the overload taking an element, as addChild also accepts a name.
  EXPECT_FALSE(e.addChild(static_cast<JexXMLElement*>(nullptr)));
  EXPECT_EQ(e.addChild(JexString(u"")), nullptr);
  JexXMLElement* child = e.addChild(JexString(u"Kid"));
  // The second argument asks for case to be ignored: kid finds Kid with true and nothing with
  // false.
  EXPECT_EQ(e.getChild(u"kid", true), child);
  EXPECT_EQ(e.getChild(u"kid", false), nullptr);
  // The clone has children of its own, so removing the child from the source element leaves the
  // copy with one.
  std::unique_ptr<JexXMLElement> copy(e.clone());
  EXPECT_EQ(copy->getChildCount(), 1u);
  EXPECT_TRUE(child->remove());
  EXPECT_EQ(e.getChildCount(), 0u);
  EXPECT_EQ(copy->getChildCount(), 1u);
  // A tab is dropped, while a line feed becomes &#10;, an entity the parser decodes again.
  EXPECT_EQ(narrow(text(JexXMLElement::escapeString(JexString(u"a\tb\nc<&>'\"")))), "ab&#10;c&lt;&amp;&gt;&apos;&quot;");
}

// Writes the element as UTF-8 into memory. Indent is the number of spaces before the outermost
// tag, step what each level adds; the tests show both at work in pretty mode.
std::string written(const JexXMLElement& e, uint32_t indent, uint32_t step, bool pretty) {
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(e.writeDataToStream(&out, utf8.get(), indent, step, pretty), JEX_S_OK);
  // The length is passed explicitly, so the result does not depend on a terminating zero in the
  // buffer.
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

TEST(JexXMLStreamWriterTest, Forms) {
  JexXMLElement b(JexString(u"b"));
  EXPECT_EQ(written(b, 0, 4, false), "<b/>");
  EXPECT_EQ(written(b, 2, 4, true), "  <b/>\r\n");
  JexXMLElement parent(JexString(u"p"));
  parent.addChild(JexString(u"x"));
  parent.addChild(JexString(u"y"));
  // Pretty output ends its lines with CR LF, also after the last tag.
  EXPECT_EQ(written(parent, 0, 4, true), "<p>\r\n    <x/>\r\n    <y/>\r\n</p>\r\n");
  parent.setText(JexString(u"t"));
  // Mixed content is written whole: the text, then the children.
  EXPECT_EQ(written(parent, 0, 4, false), "<p>t<x/><y/></p>");
  // The text stays right behind the opening tag, but the line breaks and indents after it become
  // part of what a parser reads.
  EXPECT_EQ(written(parent, 0, 4, true), "<p>t\r\n    <x/>\r\n    <y/>\r\n</p>\r\n");
  JexXMLElement cdata(JexString(u"c"));
  cdata.setCDATA(JexString(u"a<b"));
  cdata.addAttribute(JexString(u"v"), JexString(u"l\ti\nne"), false, false);
  // CDATA text goes out unescaped, while the attribute value is escaped as usual and loses its
  // tab.
  EXPECT_EQ(written(cdata, 0, 0, false), "<c v=\"li&#10;ne\"><![CDATA[a<b]]></c>");
  // Starts as 1 so that the check after the call sees a result the call has set.
  JexResult r = 1;
  EXPECT_EQ(narrow(text(cdata.toJexString(&r, 0, 0, false))), "<c v=\"li&#10;ne\"><![CDATA[a<b]]></c>");
  EXPECT_EQ(r, JEX_S_OK);
}

// Refuses each write and counts the attempts, so a test can see whether the writer goes on after a
// failure.
class FailingStream : public JexOutputStream {
 public:
  int writes = 0;
  JexResult write(const uint8_t*, uint32_t) override {
    ++writes;
    return JEX_E_BUFFER_FULL;
  }
};

TEST(JexXMLStreamWriterTest, StopsAtTheFirstFailure) {
  JexXMLElement e(JexString(u"e"));
  e.addChild(JexString(u"k"));
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  FailingStream out;
  // Indent, child and pretty mode all give the writer more to send after the first write. The
  // stream's own error code must come back unchanged.
  EXPECT_EQ(e.writeDataToStream(&out, utf8.get(), 2, 4, true), JEX_E_BUFFER_FULL);
  EXPECT_EQ(out.writes, 1);
}

TEST(JexXMLRoundTripTest, WrittenTextReadsBackUnchanged) {
  // The third value already looks escaped. Its ampersands have to be escaped once more on writing
  // and decoded just once on reading, or it would come back as a bare angle bracket. The second
  // checks that CR LF returns as two characters.
  const char16_t* values[] = {u"quote \" apostrophe ' amp & lt < gt >", u"line\nfeed\r\nreturn", u"&lt; already escaped &amp;", u"\u00e9\u4e2d"};
  for (const char16_t* value : values) {
    JexXMLElement e(JexString(u"e"));
    e.addAttribute(JexString(u"v"), JexString(value), false, false);
    e.setText(JexString(value));
    std::string xml = written(e, 0, 0, false);
    // Collapsing is off, as it would alter the line breaks under test.
    Parsed p(xml, false, false);
    ASSERT_EQ(p.error(), "") << xml;
    EXPECT_EQ(text(p.root()->getAttributeString(u"v")), std::u16string(value)) << xml;
    EXPECT_EQ(text(p.root()->getContent()), std::u16string(value)) << xml;
  }
}

TEST(JexXMLRoundTripTest, MixedContentReadsBackUnchanged) {
  JexXMLElement e(JexString(u"note"));
  e.setText(JexString(u"call <Ann> & Bob"));
  JexXMLElement* when = e.addChild(JexString(u"when"));
  when->setText(JexString(u"9:00"));
  JexXMLElement* where = e.addChild(JexString(u"where"));
  where->setCDATA(JexString(u"room <2>"));
  where->addChild(JexString(u"floor"));
  // The same tree is written compactly and pretty, and both forms must read back with equal text
  // and children.
  for (bool pretty : {false, true}) {
    std::string xml = written(e, 0, 2, pretty);
    // Mixed mode is needed because text stands before the children. Collapsing removes the line
    // breaks and indents that pretty output adds, which would otherwise show up in the content.
    Parsed p(xml, true, true);
    ASSERT_EQ(p.error(), "") << xml;
    const JexXMLElement* root = p.root();
    EXPECT_EQ(content(root), "call <Ann> & Bob") << xml;
    ASSERT_EQ(root->getChildCount(), 2u) << xml;
    EXPECT_EQ(narrow(text(root->getChild(0)->getName())), "when");
    EXPECT_EQ(content(root->getChild(0)), "9:00");
    // The CDATA text comes back as ordinary content, its angle brackets intact, although a child
    // follows it.
    EXPECT_EQ(content(root->getChild(1)), "room <2>") << xml;
    ASSERT_EQ(root->getChild(1)->getChildCount(), 1u) << xml;
    EXPECT_EQ(narrow(text(root->getChild(1)->getChild(0)->getName())), "floor");
  }
}

}  // namespace
