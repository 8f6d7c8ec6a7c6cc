#pragma once
// The text view parsers: one pass over UTF-16 text that cuts it into
// display objects (JexTextViewObjects.h). The plain parser knows line breaks
// and tabs; the rich parser adds a small inline markup (<b>, <i>, <u>, <hr>,
// <c=#RRGGBB>, <img=#n>, <a=#...>) and finds e-mail addresses, web addresses
// and telephone numbers by itself. The parser owns its objects; they point
// into the caller's text, which must outlive them.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexObjectList.h"
#include "JexString.h"
#include "JexTextViewObjects.h"

class JexXMLElement;

struct JexTextViewToken {
  char16_t character;
  uint32_t position;
};

class JexTextViewParser {
 public:
  virtual ~JexTextViewParser() {}
  virtual void reset();
  // Parses length characters of text (no terminator needed) and appends
  // the objects. Always 1.
  virtual int tokenize(const char16_t* text, uint32_t length);

  uint32_t getObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
  const JexTextViewObject* getObject(uint32_t index) const {
    return index < m_objects.size() ? m_objects[index].get() : nullptr;
  }
  static bool isTokenCharacter(char16_t c);

 protected:
  virtual void processToken(const JexTextViewToken& token);
  virtual void processChar(char16_t, uint32_t) {}
  virtual void finalizeTextBlock(uint32_t end);
  // The plain rules for a token.
  void processPlainToken(const JexTextViewToken& token);
  uint32_t addObject(JexTextViewObject* object);
  char16_t at(uint32_t position) const { return position < m_length ? m_text[position] : 0; }

  std::vector<std::unique_ptr<JexTextViewObject>> m_objects;
  std::vector<JexTextViewToken> m_tokens;
  const char16_t* m_text = nullptr;
  uint32_t m_length = 0;
  uint32_t m_blockStart = 0;
  bool m_hasLastToken = false;
  char16_t m_lastTokenChar = 0;
  uint32_t m_lastTokenPos = 0;
};

class JexRichTextViewParser : public JexTextViewParser {
 public:
  enum LinkState : uint8_t { NONE = 0, EMAIL = 1, URL = 2, AFTER_TAG = 3, PHONE = 4 };

  void reset() override;
  // Bit 0 URLs, bit 1 e-mail addresses, bit 2 telephone numbers.
  uint32_t recognizerMask = 15;
  bool enabled = true;
  const std::vector<uint32_t>& getLinks() const { return m_links; }

 protected:
  void processToken(const JexTextViewToken& token) override;
  void processChar(char16_t c, uint32_t position) override;
  void finalizeTextBlock(uint32_t end) override;
  void finalizeTag(uint32_t end);
  void finalizeEmailOrUrl(uint32_t end);
  void finalizePhoneNumber(uint32_t end);

 private:
  void urlStartTest(const JexTextViewToken& token);
  void addText(uint32_t from, uint32_t to);
  void addLink(JexTextViewObject* link);
  // The quoted form "Name" <address>: true when it made or widened a link.
  bool finalizeQuoted(size_t lessThan, uint32_t linkEnd);

  uint8_t m_linkState = NONE;
  uint8_t m_flags = 0;
  uint32_t m_colour = 0;
  std::vector<uint32_t> m_colours;
  uint32_t m_digitRun = 0;
  std::vector<uint32_t> m_links;
};

// For each link of the text, a list of start, length and 2 (e-mail
// address), 4 (URL) or 6 (telephone number), appended to result.
void metaDataGetLinksInfo(JexObjectList& result, const JexString& text);
// One child element per formatted run ("t", "e", "u" or "p", attributes
// "o" start and "l" length, a "u" also "s" = "1" and "d" its characters; the
// run's characters as text) and an "nl" element per line break.
JexXMLElement* metaDataFilter(JexXMLElement* element, const JexString& text);
// One line per formatted run ("t", "e", "u" or "p" ^ start less the CR LF
// pairs before it ^ length ^ characters) and "nl" lines for line breaks,
// with the XML entities.
JexString metaDataFilterAsStr(const JexString& text);
// Characters outside ASCII that the handset cannot show, replaced.
void substExtendedChars(JexString& result, const JexString& source);
// The five XML entities.
void encodeStringBuf(JexString& result, const JexString& source);
