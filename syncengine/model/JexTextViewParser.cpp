/*
 * Cuts UTF-16 text into display objects in one forward pass and turns the result into link lists,
 * XML elements or an encoded string. tokenize hands ordinary characters to processChar and token
 * characters to processToken; finalizeTextBlock then makes objects of the pending text, which
 * starts at m_blockStart, once its end is known. In the rich parser m_linkState records that a
 * link was noticed in the pending text, and its start is found only at its end, by walking back
 * over m_tokens or the characters. The metaData functions each run a rich parser of their own.
 */
#include "JexTextViewParser.h"

#include <string>

#include "JexNumbers.h"
#include "JexXMLElement.h"

namespace {
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
int32_t hexValue(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // A character that is no hex digit counts as 0, so a colour tag holding one is still accepted:
  // "<c=#12G456>" gives 0x120456.
  return 0;
}
}  // namespace

// ---- plain ----

bool JexTextViewParser::isTokenCharacter(char16_t c) {
  // "-", "+", "=" and "#" are not token characters, so "<c=#FF8000>" has no token between its
  // brackets. The rich parser's test for a tag at ">" relies on that.
  switch (c) {
    case 9: case 10: case 13: case u' ': case u'"': case u'\'': case u'(': case u')': case u',': case u'.':
    case u'/': case u':': case u';': case u'<': case u'>': case u'@': case u'[': case u']': case u'{': case u'}':
      return true;
    default:
      return false;
  }
}

// Destroys the objects, so pointers obtained from getObject end here.
void JexTextViewParser::reset() {
  m_objects.clear();
  m_tokens.clear();
  m_hasLastToken = false;
}

// Objects of an earlier call stay and indexes run on. The recorded tokens stay too, with positions
// in the earlier text, so reset comes before an unrelated text.
int JexTextViewParser::tokenize(const char16_t* text, uint32_t length) {
  m_text = text;
  m_length = text ? length : 0;
  m_blockStart = 0;
  for (uint32_t i = 0; i < m_length; ++i) {
    char16_t c = text[i];
    if (!isTokenCharacter(c)) {
      processChar(c, i);
      continue;
    }
    JexTextViewToken token{c, i};
    // The token is handled before it is recorded: handlers see the previous token as the last one,
    // and a walk back over m_tokens starts before the token that ended the link.
    processToken(token);
    m_tokens.push_back(token);
    m_hasLastToken = true;
    m_lastTokenChar = c;
    m_lastTokenPos = i;
  }
  // The end of the text closes the last run or link just as a token would.
  finalizeTextBlock(m_length);
  return 1;
}

// Takes ownership. The index is the position in m_objects, and m_links stores such indexes, so
// removing a single object would make later ones wrong.
uint32_t JexTextViewParser::addObject(JexTextViewObject* object) {
  object->index = static_cast<uint32_t>(m_objects.size());
  m_objects.emplace_back(object);
  return object->index;
}

void JexTextViewParser::processToken(const JexTextViewToken& token) { processPlainToken(token); }

void JexTextViewParser::processPlainToken(const JexTextViewToken& token) {
  char16_t c = token.character;
  if (c != 9 && c != 10 && c != 13) return;
  // A CR LF pair is one line break.
  if (c == 10 && m_hasLastToken && m_lastTokenChar == 13 && m_lastTokenPos + 1 == token.position) {
    // The CR already made the break, so the LF is only stepped over: in "a\r\nb" the break starts
    // at 1 and the next text at 3.
    m_blockStart += 1;
    return;
  }
  // This brings m_blockStart up to the token, which is where the break object then starts.
  finalizeTextBlock(token.position);
  addObject(new JexTextViewFormatObject(m_blockStart, c == 9 ? 1 : 0));
  m_blockStart = token.position + 1;
}

void JexTextViewParser::finalizeTextBlock(uint32_t end) {
  if (end <= m_blockStart) return;
  addObject(new JexTextViewTextObject(m_text, m_blockStart, end - m_blockStart));
  m_blockStart = end;
}

// ---- rich ----

void JexRichTextViewParser::reset() {
  JexTextViewParser::reset();
  m_links.clear();
  m_flags = 0;
  m_colour = 0;
  m_linkState = NONE;
  m_digitRun = 0;
}

void JexRichTextViewParser::addText(uint32_t from, uint32_t to) {
  if (to > from) addObject(new JexRichTextViewTextObject(m_text, from, to - from, m_flags, m_colour));
}

void JexRichTextViewParser::addLink(JexTextViewObject* link) { m_links.push_back(addObject(link)); }

void JexRichTextViewParser::processChar(char16_t c, uint32_t) {
  // Digits are not counted while another link is pending, so those inside a web address do not
  // turn it into a telephone number.
  if (!enabled || !(recognizerMask & 4) || m_linkState != NONE) return;
  if (!isDigit(c)) {
    m_digitRun = 0;
  } else if (++m_digitRun > 3) {
    // Four digits in a row only raise the suspicion; finalizePhoneNumber decides. In "555-1234"
    // the "-" restarts the run and the last 4 sets the state.
    m_linkState = PHONE;
  }
}

void JexRichTextViewParser::urlStartTest(const JexTextViewToken& token) {
  uint32_t p = token.position;
  if ((recognizerMask & 1) && p >= 3 && m_hasLastToken && m_lastTokenChar == u'/' && m_lastTokenPos + 1 == p &&
      at(p - 2) == u':')
    m_linkState = URL;
}

void JexRichTextViewParser::processToken(const JexTextViewToken& token) {
  if (!enabled) return processPlainToken(token);
  m_digitRun = 0;
  const uint32_t p = token.position;
  auto endsLinkOrStartsUrl = [&]() {
    if (m_linkState == EMAIL || m_linkState == URL || m_linkState == PHONE)
      finalizeTextBlock(p);
    else
      urlStartTest(token);
  };
  switch (token.character) {
    case u' ': case u'"': case u'\'': case u',': case u';': case u'<': case u']': case u'}':
      endsLinkOrStartsUrl();
      break;
    case u'>':
      // A tag is recognised only when no token lies between its brackets, apart from the slash
      // straight after "<" in a closing tag.
      if (m_hasLastToken && (m_lastTokenChar == u'<' || (m_lastTokenChar == u'/' && m_lastTokenPos >= 1 &&
                                                         at(m_lastTokenPos - 1) == u'<')))
        finalizeTag(p);
      else
        endsLinkOrStartsUrl();
      break;
    case u'/': case u'[': case u'{':
      urlStartTest(token);
      break;
    case u'.':
      if (m_linkState != NONE && m_linkState != PHONE) break;
      if ((recognizerMask & 2) && m_hasLastToken && m_lastTokenChar == u'@') {
        // An address is noticed at the first "." after the "@", when no other token stands between
        // them; the part before "@" is found later, by the walk back.
        m_linkState = EMAIL;
      } else if ((recognizerMask & 1) && p >= 3 && lower(at(p - 3)) == u'w' && lower(at(p - 2)) == u'w' &&
                 lower(at(p - 1)) == u'w') {
        m_linkState = URL;
      }
      break;
    default:
      processPlainToken(token);
  }
}

void JexRichTextViewParser::finalizeTextBlock(uint32_t end) {
  if (!enabled) return JexTextViewParser::finalizeTextBlock(end);
  if (m_linkState == NONE) {
    if (end > m_blockStart) {
      addText(m_blockStart, end);
      m_blockStart = end;
    }
    return;
  }
  // Pending text with a link in it may give several objects: text before the link, the link, and
  // text after it.
  if (m_linkState == PHONE)
    finalizePhoneNumber(end);
  else
    finalizeEmailOrUrl(end);
  m_linkState = NONE;
}

void JexRichTextViewParser::finalizePhoneNumber(uint32_t end) {
  uint32_t first = end - 1, last = end, spaces = 0;
  // Walks back from the end, as only the end of the number is known. Closing parentheses, "-" and
  // "." are passed over without moving first, so they belong to the number only when a digit, "(",
  // "+" or accepted space precedes them.
  for (uint32_t p = end; p-- > m_blockStart;) {
    char16_t c = at(p);
    if (c == u'(' || c == u'+' || isDigit(c)) {
      first = p;
    } else if (c == u')' || c == u'-' || c == u'.') {
    } else if (c == u' ') {
      // Two spaces in a row separate the number from what stands before it.
      if (p > m_blockStart && at(p - 1) == u' ') {
        first = p + 1;
        break;
      }
      if (++spaces <= 3) first = p;
    } else if (p + 1 == last) {
      // Only characters directly at the end are cut off: in "5551234ab" last goes from 9 to 7.
      // Once a number character has been passed, any other character stops the walk.
      last = p;  // trails the number
    } else {
      break;
    }
  }
  // Cleared before the calls below, so that finalizeTextBlock makes plain text instead of coming
  // back here.
  m_linkState = NONE;
  // Seven to 30 characters make a link, spaces and punctuation included; "order 1234" stays text.
  // The block may also be empty, since digits inside a colour tag set PHONE too; then this branch
  // adds nothing.
  if (last < first || last - first < 7 || last - first > 30 || first < m_blockStart) {
    finalizeTextBlock(end);
    return;
  }
  if (first > m_blockStart) finalizeTextBlock(first);
  addLink(new JexRichTextViewPhoneObject(m_text, first, last - first, m_flags));
  if (last < end) addText(last, end);
  m_blockStart = end;
}

bool JexRichTextViewParser::finalizeQuoted(size_t lessThan, uint32_t linkEnd) {
  const uint32_t ltPos = m_tokens[lessThan].position;
  // The quoted form covers the closing ">": without one (the text ended
  // first) the address is an ordinary link.
  if (linkEnd >= m_length || m_text[linkEnd] != u'>') return false;
  // A quoted address already made a link that ends at the closing quote:
  // widen it over the name's quotes and the bracketed address.
  if (!m_links.empty() && m_links.back() > 0 && m_links.back() + 1 == m_objects.size()) {
    // Widening needs the link to be the last object, with a text before it that can give up its
    // opening quote, and exactly a closing quote and one character between the link and "<".
    auto* email = dynamic_cast<JexRichTextViewEmailObject*>(m_objects.back().get());
    auto* before = dynamic_cast<JexTextViewTextObject*>(m_objects[m_links.back() - 1].get());
    if (email && before && before->length > 0 && email->start >= 1 && email->start + email->length + 2 == ltPos &&
        linkEnd >= email->start) {
      uint32_t nameLength = email->length;
      email->start -= 1;
      email->text -= 1;
      email->length = linkEnd - email->start + 1;
      email->nameOffset = 1;
      email->nameLength = nameLength;
      email->addressOffset = nameLength + 4;
      email->addressLength = email->length > email->addressOffset + 1 ? email->length - 1 - email->addressOffset : 0;
      // The opening quote now belongs to the link. The text object may become empty but stays in
      // the list, so the link keeps its index.
      before->length -= 1;
      m_blockStart = linkEnd + 1;
      return true;
    }
  }
  // Look back from the third token before "<" for the opening quote.
  for (size_t i = lessThan - 3 + 1; i-- > 0;) {
    const JexTextViewToken& t = m_tokens[i];
    if (t.position < m_blockStart) break;
    if (t.character != u'"') continue;
    uint32_t start = t.position;
    // Keeps the unsigned subtractions below from wrapping; an empty name still passes.
    if (ltPos < start + 3 || linkEnd < ltPos) return false;
    uint32_t nameLength = ltPos - 2 - start - 1;
    uint32_t addressLength = linkEnd - ltPos - 1;
    addText(m_blockStart, start);
    auto* email = new JexRichTextViewEmailObject(m_text, start, linkEnd - start + 1, m_flags);
    email->nameOffset = 1;
    email->nameLength = nameLength;
    email->addressLength = addressLength;
    email->addressOffset = email->length - 1 - addressLength;
    addLink(email);
    m_blockStart = linkEnd + 1;
    return true;
  }
  return false;
}

void JexRichTextViewParser::finalizeEmailOrUrl(uint32_t end) {
  uint32_t linkEnd = end, linkStart = m_blockStart;
  bool closingParenthesis = false;
  for (size_t i = m_tokens.size(); i-- > 0;) {
    const JexTextViewToken& t = m_tokens[i];
    if (t.position < m_blockStart) break;
    char16_t c = t.character;
    if (c == u'.' || c == u'\'' || c == u'(' || c == u'@') continue;
    if (c == u')') {
      // Cuts the link before the parenthesis. With several, the leftmost one reached wins, as the
      // walk runs backwards.
      linkEnd = t.position;
      closingParenthesis = true;
      continue;
    }
    if ((c == u':' || c == u'/') && m_linkState == URL) continue;
    // Three earlier tokens leave room for the two quotes and the space of a quoted name, and
    // finalizeQuoted starts its search at the third token before this one.
    if (c == u'<' && i >= 3 && t.position >= 2 && at(t.position - 2) == u'"') {
      if (!closingParenthesis && finalizeQuoted(i, linkEnd)) return;
      linkStart = t.position + 1;
      break;
    }
    linkStart = t.position + 1;
    break;
  }
  if (at(linkStart) == u'\'' || at(linkStart) == u'(') ++linkStart;
  if (linkEnd < linkStart) linkEnd = linkStart;
  addText(m_blockStart, linkStart);
  if (linkEnd > linkStart) {
    if (m_linkState == EMAIL)
      addLink(new JexRichTextViewEmailObject(m_text, linkStart, linkEnd - linkStart, m_flags));
    else if (m_linkState == URL)
      addLink(new JexRichTextViewUrlObject(m_text, linkStart, linkEnd - linkStart, m_flags));
    else
      addText(linkStart, linkEnd);  // after a link tag: no object of its own
  }
  m_blockStart = linkEnd;
  if (closingParenthesis) {
    // With the state cleared, the call below emits the parenthesis and what follows as plain text.
    m_linkState = NONE;
    finalizeTextBlock(end);
  }
}

void JexRichTextViewParser::finalizeTag(uint32_t end) {
  // The last token is either the "<" itself or the "/" right behind it.
  uint32_t tagStart = m_lastTokenChar == u'<' ? m_lastTokenPos : m_lastTokenPos - 1;
  std::u16string tag(m_text + tagStart, end + 1 - tagStart);
  auto simple = [&](uint8_t set, uint8_t clear) {
    // The text before the tag must be emitted first, while the old flags still hold.
    finalizeTextBlock(tagStart);
    m_flags = static_cast<uint8_t>((m_flags | set) & ~clear);
    m_blockStart = end + 1;
  };
  if (tag == u"<b>") return simple(1, 0);
  if (tag == u"<i>") return simple(2, 0);
  if (tag == u"<u>") return simple(4, 0);
  if (tag == u"</b>") return simple(0, 1);
  if (tag == u"</i>") return simple(0, 3);
  if (tag == u"</u>") return simple(0, 7);
  if (tag == u"<hr>") {
    finalizeTextBlock(tagStart);
    addObject(new JexRichTextViewFormatObject(m_blockStart));
    m_blockStart = end + 1;
    return;
  }
  if (tag.size() == 11 && tag.compare(0, 4, u"<c=#") == 0) {
    finalizeTextBlock(tagStart);
    // The outer colour is kept so that the matching closing tag can bring it back; colour tags may
    // nest.
    m_colours.push_back(m_colour);
    uint32_t colour = 0;
    for (size_t i = 4; i < 10; ++i) colour = colour * 16 + static_cast<uint32_t>(hexValue(tag[i]));
    m_colour = colour;
    m_blockStart = end + 1;
    return;
  }
  if (tag == u"</c>") {
    finalizeTextBlock(tagStart);
    // A closing tag with no open colour is still removed from the text and leaves the colour
    // alone.
    if (!m_colours.empty()) {
      m_colour = m_colours.back();
      m_colours.pop_back();
    }
    m_blockStart = end + 1;
    return;
  }
  if (tag.size() > 7 && tag.compare(0, 6, u"<img=#") == 0) {
    uint64_t number = 0;
    for (size_t i = 6; i + 1 < tag.size(); ++i) {
      // The digits are checked before anything is emitted, so leaving here changes neither the
      // objects nor m_blockStart.
      if (!isDigit(tag[i])) return;  // not an image tag: stays text
      number = (number * 10 + static_cast<uint32_t>(tag[i] - u'0')) & 0xFFFFFFFFu;
    }
    finalizeTextBlock(tagStart);
    addObject(new JexRichTextViewImageObject(m_blockStart, end - tagStart, static_cast<uint32_t>(number)));
    m_blockStart = end + 1;
    return;
  }
  if (tag.size() > 4 && (tag.compare(0, 4, u"<a=#") == 0 || tag.compare(0, 4, u"<a=!") == 0)) {
    uint32_t length = end - tagStart;
    auto* url = new JexRichTextViewUrlObject(m_text, tagStart, length, m_flags);
    // The target starts at the "#" or "!" and ends before ">": "<a=#5>" has length 5 here, so the
    // target is the two characters "#5".
    url->targetOffset = 3;
    url->targetLength = length - 3;
    url->displayOffset = length + 1;
    url->displayLength = length;
    addLink(url);
    // Until the next finalizeTextBlock this state stops processChar and the "." rule from noticing
    // new links.
    m_linkState = AFTER_TAG;
  }
}

// ---- result shapes ----

void metaDataGetLinksInfo(JexObjectList& result, const JexString& text) {
  if (text.isNull()) return;
  JexRichTextViewParser parser;
  parser.tokenize(text.c_str(), text.getLength());
  for (uint32_t index : parser.getLinks()) {
    // The cast holds because addLink is given only e-mail, URL and telephone objects, which all
    // derive from the rich text object.
    const auto* link = static_cast<const JexRichTextViewTextObject*>(parser.getObject(index));
    JexObjectList entry;
    entry.add(JexInteger(static_cast<int32_t>(link->start)));
    entry.add(JexInteger(static_cast<int32_t>(link->length)));
    entry.add(JexInteger(link->linkKind == JEX_TEXT_VIEW_LINK_EMAIL ? 2 : link->linkKind == JEX_TEXT_VIEW_LINK_URL ? 4 : 6));
    result.add(entry);
  }
}

JexXMLElement* metaDataFilter(JexXMLElement* element, const JexString& text) {
  if (!element || text.isNull()) return element;
  JexRichTextViewParser parser;
  parser.tokenize(text.c_str(), text.getLength());
  for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
    const JexTextViewObject* object = parser.getObject(i);
    if (object->kind == JEX_TEXT_VIEW_FORMAT) {
      // Tabs give no element, and neither do rules and images, whose kinds are skipped below.
      if (static_cast<const JexTextViewFormatObject*>(object)->subtype == 0) element->addChild(JexString(u"nl"));
      continue;
    }
    if (object->kind != JEX_TEXT_VIEW_RICH_TEXT) continue;
    const auto* run = static_cast<const JexRichTextViewTextObject*>(object);
    const char16_t* name = run->linkKind == JEX_TEXT_VIEW_LINK_EMAIL ? u"e"
                           : run->linkKind == JEX_TEXT_VIEW_LINK_URL ? u"u"
                           : run->linkKind == JEX_TEXT_VIEW_LINK_PHONE ? u"p" : u"t";
    JexXMLElement* child = element->addChild(JexString(name));
    // Stops at the first child that cannot be added; the caller gets the element with the children
    // made so far.
    if (!child) return element;
    child->addAttributeInt(JexString(u"o"), static_cast<int32_t>(run->start), true);
    child->addAttributeInt(JexString(u"l"), static_cast<int32_t>(run->length), true);
    if (run->linkKind == JEX_TEXT_VIEW_LINK_URL) {
      child->addAttribute(JexString(u"s"), JexString(u"1"), true, true);
      child->addAttribute(JexString(u"d"), run->getText(), true, true);
    }
    child->setText(run->getText());
  }
  return element;
}

JexString metaDataFilterAsStr(const JexString& text) {
  JexString out(u"");
  if (text.isNull()) return out;
  const char16_t* chars = text.c_str();
  const uint32_t length = text.getLength();
  JexRichTextViewParser parser;
  parser.tokenize(chars, length);
  std::u16string lines;
  uint32_t pairs = 0, breaksInRow = 0;
  for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
    const JexTextViewObject* object = parser.getObject(i);
    if (object->kind == JEX_TEXT_VIEW_RICH_TEXT) {
      if (breaksInRow == 3) lines += u"nl\n";
      breaksInRow = 0;
      const auto* run = static_cast<const JexRichTextViewTextObject*>(object);
      const char16_t* letter = run->linkKind == JEX_TEXT_VIEW_LINK_EMAIL ? u"e"
                               : run->linkKind == JEX_TEXT_VIEW_LINK_URL ? u"u"
                               : run->linkKind == JEX_TEXT_VIEW_LINK_PHONE ? u"p" : u"t";
      // Starts count a CR LF pair as one character: in "a\r\nb" the "b" is at 3 but is written as
      // "t^2^1^b".
      std::string numbers = "^" + std::to_string(static_cast<int64_t>(run->start) - pairs) + "^" +
                            std::to_string(run->length) + "^";
      lines += letter;
      lines += std::u16string(numbers.begin(), numbers.end());
      lines.append(run->text, run->length);
      lines += u'\n';
    } else if (object->kind == JEX_TEXT_VIEW_FORMAT) {
      const auto* format = static_cast<const JexTextViewFormatObject*>(object);
      if (format->subtype == 0) {
        if (object->start + 1 < length && chars[object->start] == 13 && chars[object->start + 1] == 10) ++pairs;
        // At most three lines are written here for breaks in a row, while the count goes on.
        if (breaksInRow < 3) lines += u"nl\n";
        ++breaksInRow;
      } else {
        if (breaksInRow == 3) lines += u"nl\n";
        breaksInRow = 0;
      }
    }
  }
  // Encoding comes last, so the lengths count unencoded characters: "a&b" becomes "t^0^3^a&amp;b".
  // The "^" and line feed separators are not changed by it.
  encodeStringBuf(out, JexString(lines.c_str(), static_cast<int32_t>(lines.size())));
  return out;
}

void substExtendedChars(JexString& result, const JexString& source) {
  std::u16string out;
  // Stops at the first zero character, unlike encodeStringBuf, which goes by the length. Each
  // UTF-16 unit gives exactly one unit, so positions stay the same.
  for (const char16_t* p = source.isNull() ? u"" : source.c_str(); *p; ++p) {
    char16_t c = *p;
    switch (c) {
      // The continue skips the range test below, which would otherwise turn 0x2010 into a middle
      // dot.
      case 0x2010: case 0x2013: case 0x2014: out += u'-'; continue;
      case 0x00A6: out += u'|'; continue;
      case 0x00D7: out += u'x'; continue;
      case 0x0152: out += u'E'; continue;
      case 0x0153: out += u'e'; continue;
      case 0x0160: out += u'S'; continue;
      case 0x0161: out += u's'; continue;
      case 0x2032: out += u'\''; continue;
      case 0x2033: out += u'"'; continue;
      case 0x00A4: case 0x00A8: case 0x00AF: case 0x00B2: case 0x00B3: case 0x00B9: case 0x0192:
        out += char16_t{0x00B7};
        continue;
      default: break;
    }
    // Units from 0x2013 to 0x2122 without a case above pass unchanged. A surrogate pair becomes
    // two middle dots, one for each half.
    out += (c >= 0x02DD && c <= 0x2012) || c > 0x2122 ? char16_t{0x00B7} : c;
  }
  result = JexString(out.c_str(), static_cast<int32_t>(out.size()));
}

void encodeStringBuf(JexString& result, const JexString& source) {
  std::u16string out;
  const char16_t* p = source.isNull() ? u"" : source.c_str();
  for (uint32_t i = 0; !source.isNull() && i < source.getLength(); ++i) {
    switch (p[i]) {
      case u'\'': out += u"&apos;"; break;
      case u'"': out += u"&quot;"; break;
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += p[i];
    }
  }
  // Assigned only after the last read of source, so both may be the same string.
  result = JexString(out.c_str(), static_cast<int32_t>(out.size()));
}
