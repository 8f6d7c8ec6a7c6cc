// The rich text view parser over a table of texts: the objects it makes
// (kind, start, length, format, colour, link kind), telephone numbers, tags,
// line breaks, the recognizer mask, the result shapes and the character
// substitutions; malformed and deeply nested markup included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexNumbers.h"
#include "JexTextViewParser.h"
#include "JexXMLElement.h"

namespace {
// One word per object: kind letter, start, length, then for formatted
// runs the flags (when not 0), the colour (when not 0) and the link.
std::string describe(const JexRichTextViewParser& parser) {
  std::string out;
  for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
    const JexTextViewObject* o = parser.getObject(i);
    const char* kind = o->kind == JEX_TEXT_VIEW_FORMAT ? "f" : o->kind == JEX_TEXT_VIEW_RULE ? "hr"
                       : o->kind == JEX_TEXT_VIEW_IMAGE ? "img" : "t";
    std::string word = std::string(kind) + std::to_string(o->start) + "," + std::to_string(o->length);
    // The cast below is right only for this kind; line breaks, rules and images are described by
    // position and length alone.
    if (o->kind == JEX_TEXT_VIEW_RICH_TEXT) {
      const auto* r = static_cast<const JexRichTextViewTextObject*>(o);
      // Indexed by link kind: 1, 2 and 4 have a name, while 0 and 3 add nothing to the word.
      static const char* kLinks[] = {"", "@email", "@url", "", "@phone"};
      // Flags and colour are left out for links, which get a look of their own: a telephone number
      // has flag 4 and blue even in unformatted text, and every such row would have to repeat it.
      if (r->linkKind == JEX_TEXT_VIEW_LINK_NONE && r->formatFlags) word += "/b" + std::to_string(r->formatFlags);
      if (r->linkKind == JEX_TEXT_VIEW_LINK_NONE && r->colour) word += "/c" + std::to_string(r->colour);
      if (r->linkKind < 5) word += kLinks[r->linkKind];
    }
    if (o->kind == JEX_TEXT_VIEW_IMAGE) word += "#" + std::to_string(static_cast<const JexRichTextViewImageObject*>(o)->imageNumber);
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// The mask is set before tokenize so that it applies to the whole text. The length is passed
// along, so the parser need not rely on a terminating zero.
std::string parse(const std::u16string& text, uint32_t mask = 15) {
  JexRichTextViewParser parser;
  parser.recognizerMask = mask;
  parser.tokenize(text.data(), static_cast<uint32_t>(text.size()));
  return describe(parser);
}
}  // namespace

// Positions count characters of the source, tags included: in "a<b>bold</b>c" the bold run starts
// at 4 and the last letter at 12. A dot after a web address belongs to the link (16 characters,
// not 15), a closing bracket does not. Seven digits make a telephone number; six, or sixteen
// spaced ones, stay text. Flag 1 is bold and 2 italic, so x in "<i><b>x</i>y" has 3 and y keeps 1.
// A line break and a rule have length 1 however many characters they take up.
TEST(TextViewParser, ObjectsOfTexts) {
  struct Case {
    std::u16string text;
    std::string objects;
    // Rows that leave the mask out run with 15; a mask of 4 finds telephone numbers only, and 0
    // leaves the whole text as one run.
    uint32_t mask = 15;
  } cases[] = {
      {u"Mail to: john@example.org today", "t0,9 t9,16@email t25,6"},
      {u"see www.example.org. now", "t0,4 t4,16@url t20,4"},
      {u"(www.example.org)", "t0,1 t1,15@url t16,1"},
      {u"go http://host.example/path/more", "t0,3 t3,29@url"},
      {u"name@host only", "t0,14"},
      {u"call 555 1234 now", "t0,4 t4,9@phone t13,4"},
      {u"+1 (555) 123-4567", "t0,17@phone"},
      {u"123456", "t0,6"},
      {u"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6", "t0,31"},
      {u"1234567abc def", "t0,7@phone t7,3 t10,4"},
      {u"call 555 1234 now, mail a@b.org", "t0,4 t4,9@phone t13,11 t24,7@email", 15},
      {u"call 555 1234 now, mail a@b.org", "t0,31", 0},
      {u"call 555 1234 now, mail a@b.org", "t0,4 t4,9@phone t13,18", 4},
      {u"a<b>bold</b>c", "t0,1 t4,4/b1 t12,1"},
      {u"<i><b>x</i>y", "t6,1/b3 t11,1"},
      {u"<c=#FF0000>red</c>k", "t11,3/c16711680 t18,1"},
      {u"ab<img=#12>cd", "t0,2 img2,8#12 t11,2"},
      {u"<hr>", "hr0,1"},
      {u"<x>", "t0,3"},
      {u"a\r\nb", "t0,1 f1,1 t3,1"},
      {u"a\tb\nc", "t0,1 f1,1 t2,1 f3,1 t4,1"},
      {u"\"John Doe\" <john@x.org>", "t0,23@email"},
      {u"\"john@x.org\" <john@x.org>", "t0,0 t0,25@email"},
      // Malformed markup stays text and never reads past the text.
      {u"<", "t0,1"},
      {u">", "t0,1"},
      {u"</", "t0,2"},
      {u"<c=#>x</c>", "t0,6"},
      {u"<img=#>", "t0,7"},
      {u"<img=#1a>", "t0,9"},
      {u"<a=#", "t0,4"},
      {u"@.", "t0,2@email"},
      {u"://", "t0,3"},
      {u"\"A\" <a@x.org", "t0,5 t5,7@email"},  // no closing ">": an ordinary address
  };
  for (const Case& c : cases) {
    // Names the failing row. Copying each char16_t into a char loses nothing, as the texts in the
    // table are all ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(parse(c.text, c.mask), c.objects);
  }
}

TEST(TextViewParser, LinksNumbersAndDeepNesting) {
  std::u16string text = u"call 555 1234 now";
  JexRichTextViewParser parser;
  parser.tokenize(text.data(), static_cast<uint32_t>(text.size()));
  // Must hold before the first link is used as an index into the objects.
  ASSERT_EQ(parser.getLinks().size(), 1u);
  const auto* phone = static_cast<const JexRichTextViewPhoneObject*>(parser.getObject(parser.getLinks()[0]));
  // With true only the digits come back; with false the text as matched, including the space
  // before it, which is why this link starts at 4 and not at 5.
  EXPECT_EQ(std::u16string(phone->getNumber(true).c_str()), u"5551234");
  EXPECT_EQ(std::u16string(phone->getNumber(false).c_str()), u" 555 1234");
  EXPECT_EQ(phone->formatFlags & 4, 4);
  EXPECT_EQ(phone->colour, 0x0000FFu);
  // A quoted name with a bracketed address is one e-mail link with both parts.
  std::u16string quoted = u"\"John Doe\" <john@x.org>";
  JexRichTextViewParser named;
  named.tokenize(quoted.data(), static_cast<uint32_t>(quoted.size()));
  const auto* email = static_cast<const JexRichTextViewEmailObject*>(named.getObject(named.getLinks().at(0)));
  // Both offsets count from the start of the link object, not of the text, so the start has to be
  // added. Here the link starts at 0, the name at 1 after the quote, and the address at 12 after
  // the bracket.
  EXPECT_EQ(quoted.substr(email->start + email->nameOffset, email->nameLength), u"John Doe");
  EXPECT_EQ(quoted.substr(email->start + email->addressOffset, email->addressLength), u"john@x.org");
  // Thousands of nested colour and format tags: flat state, no recursion.
  std::u16string nested;
  for (int i = 0; i < 5000; ++i) nested += u"<c=#00FF00><b><i>";
  nested += u"x";
  // The bold tags are never closed, so the text also ends with formats still open.
  for (int i = 0; i < 5000; ++i) nested += u"</i></c>";
  JexRichTextViewParser deep;
  deep.tokenize(nested.data(), static_cast<uint32_t>(nested.size()));
  ASSERT_GE(deep.getObjectCount(), 1u);
  // Tags make no objects themselves, so the single letter is object 0 despite the 15000 tags
  // before it.
  const auto* x = static_cast<const JexRichTextViewTextObject*>(deep.getObject(0));
  EXPECT_EQ(x->length, 1u);
  EXPECT_EQ(x->colour, 0x00FF00u);
}

TEST(TextViewParser, ResultShapes) {
  JexObjectList links;
  metaDataGetLinksInfo(links, JexString(u"mail a@b.org or www.x.org"));
  ASSERT_EQ(links.getSize(), 2u);
  // Each link is a list of start, length and kind. The kinds here are 2 for an e-mail and 4 for a
  // web address, not the 1 and 2 of the parser's own link kinds.
  JexObjectList first(links.getAt(0));
  EXPECT_EQ(first.getIntAt(0, -1), 5);
  EXPECT_EQ(first.getIntAt(1, -1), 7);
  EXPECT_EQ(first.getIntAt(2, -1), 2);
  EXPECT_EQ(JexObjectList(links.getAt(1)).getIntAt(2, -1), 4);
  // Positions here count a carriage return and line feed as one: a is at 0, the breaks at 1 and 2,
  // and b at 3, although b is at index 5 of the source.
  EXPECT_EQ(std::u16string(metaDataFilterAsStr(JexString(u"a\r\n\r\nb")).c_str()), u"t^0^1^a\nnl\nnl\nt^3^1^b\n");
  // The length stays 4, that of the unescaped text, although the escaped form is longer.
  EXPECT_EQ(std::u16string(metaDataFilterAsStr(JexString(u"<'&>")).c_str()), u"t^0^4^&lt;&apos;&amp;&gt;\n");
  JexXMLElement root(JexString(u"m"));
  metaDataFilter(&root, JexString(u"see www.x.org\nok"));
  // The children are the text before the link, the link, the line break and the text after it.
  ASSERT_EQ(root.getChildCount(), 4u);
  EXPECT_EQ(std::u16string(root.getChild(1)->getName().c_str()), u"u");
  EXPECT_EQ(root.getChild(1)->getAttributeInt(u"o"), 4);
  EXPECT_EQ(std::u16string(root.getChild(1)->getAttributeString(u"d").c_str()), u"www.x.org");
  EXPECT_EQ(std::u16string(root.getChild(2)->getName().c_str()), u"nl");
  EXPECT_EQ(std::u16string(root.getChild(3)->getContent().c_str()), u"ok");
  JexString replaced;
  // The dash, multiplication sign and double prime get plain look-alikes and the arrow becomes a
  // middle dot; the euro sign has no substitute and passes unchanged.
  substExtendedChars(replaced, JexString(u"a\u2013b\u00D7c\u2190\u2033\u20AC"));
  EXPECT_EQ(std::u16string(replaced.c_str()), u"a-bxc\u00B7\"\u20AC");
}
