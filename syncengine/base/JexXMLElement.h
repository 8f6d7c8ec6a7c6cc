#pragma once
// The engine's small XML tree: an element has a name, attributes in
// insertion order, text or CDATA content and owned child elements; a
// document owns one root element. Built by JexXMLParser or by hand, written
// by JexXMLStreamWriter. One owner; one thread.

#include <type_traits>

#include "JexDynamicArray.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexPooled.h"

class JexOutputStream;
class JexStringEncoding;

// Decimal text with an optional leading minus sign; no overflow check (a
// longer number wraps around).
template <typename T, typename R>
R jexttoi(const T* text) {
  if (!text) return 0;
  bool negative = *text == T('-');
  if (negative) ++text;
  using Unsigned = std::make_unsigned_t<R>;
  Unsigned value = 0;
  for (; *text; ++text) {
    if (*text < T('0') || *text > T('9')) break;  // anything else ends the number
    value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(*text - T('0')));
  }
  return static_cast<R>(negative ? static_cast<Unsigned>(0u - value) : value);
}

class JexXMLElement {
 public:
  JEX_POOLED_ALLOCATION
  explicit JexXMLElement(const JexString& name);
  virtual ~JexXMLElement();
  JexXMLElement(const JexXMLElement&) = delete;
  JexXMLElement& operator=(const JexXMLElement&) = delete;

  const JexString& getName() const { return m_name; }
  void setName(const JexString& name) { m_name = name; }
  const JexString& getContent() const;
  bool isCDATA() const { return m_isCDATA; }
  void setText(const JexString& text);
  void setCDATA(const JexString& text);

  // Refuses null children and children without a name.
  bool addChild(JexXMLElement* child);
  JexXMLElement* addChild(const JexString& name);
  uint32_t getChildCount() const { return static_cast<uint32_t>(m_children.getSize()); }
  JexXMLElement* getParent() const { return m_parent; }
  JexXMLElement* getChild(uint32_t index) const;
  JexXMLElement* getChild(const char16_t* name, bool ignoreCase) const;
  JexXMLElement* getChildWithAttribute(const char16_t* attributeName, const char16_t* value, bool ignoreCase) const;
  bool removeChild(JexXMLElement* child);
  bool remove();
  void removeAllChildren();

  const JexObjectList& getAttributeNames() const;
  uint32_t getAttributeCount() const { return hasAttributeLists() ? m_attributeNames.getSize() : 0; }
  JexString getAttributeName(uint32_t index) const;
  JexString getAttributeValue(uint32_t index) const;
  // Null when absent.
  JexString getAttributeString(const char16_t* name) const;
  const char16_t* getAttribute(const char16_t* name) const;
  bool hasAttribute(const char16_t* name) const;
  bool getAttributeBool(const char16_t* name) const;
  int32_t getAttributeInt(const char16_t* name) const;
  int64_t getAttributeLong(const char16_t* name) const;
  bool addAttribute(const JexString& name, const JexString& value, bool escape, bool replace);
  bool addAttributeBool(const JexString& name, bool value, bool replace);
  bool addAttributeUint(const JexString& name, uint32_t value, bool replace);
  bool addAttributeLong(const JexString& name, int64_t value, bool replace);
  bool addAttributeInt(const JexString& name, int32_t value, bool replace);

  // LF and CR as "&#10;" and "&#13;", TAB as "&#9;" when asked (else
  // dropped with the other units below 0x20), and the five markup
  // characters as their entities.
  static JexString escapeString(const JexString& text, bool tabReference = false);
  // Nothing in the text to escape or drop.
  static bool isClean(const char16_t* text, uint32_t length);
  // The escaped text in pieces, each handed to append(units, count).
  template <typename Append>
  static void escapeInto(const char16_t* text, uint32_t length, bool tabReference, Append&& append);

  // A deep copy; the attribute lists share their data with this element's.
  JexXMLElement* clone() const;

  // tabReferences keeps TABs of values and text as "&#9;".
  JexResult writeDataToStream(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent, uint32_t indentStep, bool pretty,
                              bool tabReferences = false) const;
  JexString toJexString(JexResult* result, uint32_t indent, uint32_t indentStep, bool pretty) const;

 private:
  int32_t findAttribute(const char16_t* name) const;
  bool hasAttributeLists() const { return m_attributeNames.getData() != nullptr; }
  // Makes both lists; false when out of memory.
  bool makeAttributeLists() const;

  JexString m_name;
  // Most elements of a parsed tree have no attributes or no text of their
  // own, so the two lists and the empty content are made on first use: a
  // list keeps 16 handles inline and would otherwise cost two blocks per
  // element. Null handles until then.
  mutable JexObjectList m_attributeNames;
  mutable JexObjectList m_attributeValues;
  mutable JexString m_content;
  bool m_isCDATA;
  JexDynamicArray<JexXMLElement*> m_children;
  JexXMLElement* m_parent;
};

class JexXMLDocument {
 public:
  JEX_POOLED_ALLOCATION
  explicit JexXMLDocument(const JexString& rootName);
  virtual ~JexXMLDocument();
  JexXMLDocument(const JexXMLDocument&) = delete;
  JexXMLDocument& operator=(const JexXMLDocument&) = delete;

  virtual JexXMLElement* createElement(const JexString& name);
  JexXMLElement* getRootElement() const { return m_root; }
  void setRootElement(JexXMLElement* root);
  // tabReferences keeps TABs of values and text as "&#9;".
  JexResult writeDataToStream(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent, uint32_t indentStep, bool pretty,
                              bool tabReferences = false) const;

 private:
  JexXMLElement* m_root;
};

template <typename Append>
void JexXMLElement::escapeInto(const char16_t* text, uint32_t length, bool tabReference, Append&& append) {
  uint32_t run = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    const char16_t* entity = nullptr;
    switch (c) {
      case u'\t': entity = tabReference ? u"&#9;" : u""; break;
      case u'\n': entity = u"&#10;"; break;
      case u'\r': entity = u"&#13;"; break;
      case u'\'': entity = u"&apos;"; break;
      case u'<': entity = u"&lt;"; break;
      case u'"': entity = u"&quot;"; break;
      case u'&': entity = u"&amp;"; break;
      case u'>': entity = u"&gt;"; break;
      default:
        if (c < 0x20) entity = u"";
    }
    if (!entity) continue;
    if (i > run) append(text + run, i - run);
    uint32_t n = 0;
    while (entity[n]) ++n;
    if (n > 0) append(entity, n);
    run = i + 1;
  }
  if (length > run) append(text + run, length - run);
}
