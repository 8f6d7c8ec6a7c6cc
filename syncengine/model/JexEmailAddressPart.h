#pragma once
// A lexical scanner over a piece of a typed list of mail addresses: cuts
// entries at top-level ";" or ",", cuts an entry into sections (display-name
// words, an address, an address in angle brackets), tells an address by its
// "@" and cleans a section of quotes, comments or angle brackets. A backslash
// escapes the next character; double quotes enclose a quoted string; "(" and
// ")" nest comments. The part points into text it does not own, which must
// stay alive and end with a NUL while the part is used.

#include <cstdint>

class JexEmailAddressPart {
 public:
  explicit JexEmailAddressPart(const char16_t* text);
  JexEmailAddressPart(const char16_t* begin, const char16_t* end) : m_begin(begin), m_end(end) {}

  // The next entry, up to the first top-level ";" or ","; this part keeps
  // what follows the delimiter (nothing when there is none).
  JexEmailAddressPart splitAtDelimeter();
  // The next section of an entry, without its leading whitespace; this part
  // keeps what follows the break and the whitespace after it.
  JexEmailAddressPart splitAtSectionBreak();
  // Exactly one "@" at top level.
  bool isValidEmailAddress() const;
  // A bare address: dot-separated words of letters, digits, "_" and "-"
  // (each starting with a letter or digit), "@", and at least two labels.
  bool isValidEmailAddressWithoutDisplayName() const;
  // A new NUL-terminated copy, cleaned as the flags say (array delete); null
  // when memory runs out.
  char16_t* newSanitizedString(bool removeQuotes, bool removeComments, bool removeAngleBrackets) const;

  static bool isWhitespace(char16_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }
  bool isEmpty() const { return m_begin == m_end; }
  const char16_t* begin() const { return m_begin; }
  const char16_t* end() const { return m_end; }

 private:
  const char16_t* m_begin;
  const char16_t* m_end;
};

bool IsAlphabeticalChar(char16_t c);
