#include "JexEmailAddressPart.h"

#include <new>

namespace {
// The lexical state at each character: inside a quoted string, the comment
// depth and whether the character is escaped.
class Lexer {
 public:
  // Classifies c and moves the state past it; true when c is at top level.
  bool step(char16_t c) {
    if (m_escaped) {
      m_escaped = false;
      return false;
    }
    if (c == u'\\') {
      m_escaped = true;
      return false;
    }
    if (m_quoted) {
      if (c == u'"') m_quoted = false;
      return false;
    }
    if (c == u'"') {
      m_quoted = true;
      return false;
    }
    if (c == u'(') {
      ++m_depth;
      return false;
    }
    if (c == u')' && m_depth > 0) {
      --m_depth;
      return false;
    }
    return m_depth == 0;
  }

 private:
  bool m_escaped = false;
  bool m_quoted = false;
  int32_t m_depth = 0;
};

const char16_t* endOf(const char16_t* text) {
  while (*text) ++text;
  return text;
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

bool IsAlphabeticalChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

JexEmailAddressPart::JexEmailAddressPart(const char16_t* text) : m_begin(text), m_end(endOf(text)) {}

JexEmailAddressPart JexEmailAddressPart::splitAtDelimeter() {
  Lexer lexer;
  for (const char16_t* p = m_begin; p < m_end; ++p) {
    if (lexer.step(*p) && (*p == u';' || *p == u',')) {
      JexEmailAddressPart entry(m_begin, p);
      m_begin = p + 1;
      return entry;
    }
  }
  JexEmailAddressPart entry(m_begin, m_end);
  m_begin = m_end;
  return entry;
}

JexEmailAddressPart JexEmailAddressPart::splitAtSectionBreak() {
  while (m_begin < m_end && isWhitespace(*m_begin)) ++m_begin;
  Lexer lexer;
  for (const char16_t* p = m_begin; p < m_end; ++p) {
    bool top = lexer.step(*p);
    if (p == m_begin || !top) continue;
    const char16_t* sectionEnd = nullptr;
    if (*p == u'<' || isWhitespace(*p) || *p == u';' || *p == u',')
      sectionEnd = p;
    else if (*p == u'>')
      sectionEnd = p + 1;
    if (!sectionEnd) continue;
    JexEmailAddressPart section(m_begin, sectionEnd);
    // Past the break character (a ">" stays in the section, a "<" is
    // consumed) and the whitespace after it.
    const char16_t* next = p + 1;
    while (next < m_end && *next && isWhitespace(*next)) ++next;
    m_begin = next < m_end ? next : m_end;
    return section;
  }
  JexEmailAddressPart section(m_begin, m_end);
  m_begin = m_end;
  return section;
}

bool JexEmailAddressPart::isValidEmailAddress() const {
  Lexer lexer;
  int ats = 0;
  for (const char16_t* p = m_begin; p < m_end; ++p)
    if (lexer.step(*p) && *p == u'@' && ++ats > 1) return false;
  return ats == 1;
}

bool JexEmailAddressPart::isValidEmailAddressWithoutDisplayName() const {
  int state = 0;
  bool at = false, domainDot = false;
  for (const char16_t* p = m_begin; p < m_end; ++p) {
    char16_t c = *p;
    bool word = IsAlphabeticalChar(c) || isDigit(c);
    bool inner = word || c == u'_' || c == u'-';
    switch (state) {
      case 0:
      case 2:
        if (!word) return false;
        state += 1;
        break;
      case 1:
        if (c == u'.') {
          state = 0;
        } else if (c == u'@') {
          state = 2;
          at = true;
        } else if (!inner) {
          return false;
        }
        break;
      default:
        if (c == u'.') {
          state = 2;
          domainDot = true;
        } else if (!inner) {
          return false;
        }
        break;
    }
  }
  return at && domainDot && state == 3;
}

char16_t* JexEmailAddressPart::newSanitizedString(bool removeQuotes, bool removeComments,
                                                  bool removeAngleBrackets) const {
  char16_t* out = new (std::nothrow) char16_t[(m_end - m_begin) + 1];
  if (!out) return nullptr;
  char16_t* w = out;
  bool quoted = false;
  int32_t depth = 0;
  for (const char16_t* p = m_begin; p < m_end; ++p) {
    char16_t c = *p;
    bool dropQuote = removeQuotes || (removeComments && depth > 0);
    if (c == u'\\') {
      if (!removeQuotes) *w++ = c;
      if (p + 1 < m_end) *w++ = *++p;  // the escaped character is always kept
    } else if (quoted) {
      if (c == u'"') {
        quoted = false;
        if (!dropQuote) *w++ = c;
      } else if (!(removeComments && depth > 0)) {
        *w++ = c;
      }
    } else if (c == u'"') {
      quoted = true;
      if (!dropQuote) *w++ = c;
    } else if (c == u'(' || (c == u')' && depth > 0)) {
      depth += c == u'(' ? 1 : -1;
      if (!removeComments) *w++ = c;
    } else if (depth > 0) {
      if (!removeComments) *w++ = c;
    } else if (c == u'<' || c == u'>') {
      if (!removeAngleBrackets) *w++ = c;
    } else {
      *w++ = c;
    }
  }
  *w = 0;
  return out;
}
