/*
 * Keeps an XML tree in which a parent owns its children, and turns it back into text. Attributes
 * live in two parallel lists, names and values, where the same index belongs together; lookups go
 * through findAttribute, and addAttribute is the one place that changes the lists. Lists and empty
 * content start as null handles and are made when first needed, even from const methods. Adding a
 * child hands it over, and removing it deletes its whole subtree. Writing is left to
 * JexXMLStreamWriter.
 */
#include "JexXMLElement.h"

#include <new>

#include "JexMemoryStreams.h"
#include "JexPortStrings.h"
#include "JexStringEncoding.h"
#include "JexXMLStreamWriter.h"

namespace {
// A missing name equals nothing, not even another missing one.
bool sameName(const char16_t* a, const char16_t* b, bool ignoreCase) {
  if (!a || !b) return false;
  if (ignoreCase) return dwm_wcsicmp(a, b) == 0;
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so the units here are equal only
  // when both texts ended together: "ab" against "abc" compares 0 with 'c'.
  return *a == *b;
}
}  // namespace

JexXMLElement::JexXMLElement(const JexString& name)
    : m_name(name), m_attributeNames(static_cast<JexObjectListData*>(nullptr)), m_attributeValues(static_cast<JexObjectListData*>(nullptr)),
      m_content(static_cast<JexStringData*>(nullptr)), m_isCDATA(false), m_parent(nullptr) {}

const JexString& JexXMLElement::getContent() const {
  // The method returns a reference, so the empty text has to be stored in the member and not in a
  // local.
  if (!m_content.getData()) m_content = JexString(u"");
  return m_content;
}

// Both lists are made before either is assigned. That lets hasAttributeLists look at the names
// alone: either both lists exist or neither does.
bool JexXMLElement::makeAttributeLists() const {
  if (hasAttributeLists()) return true;
  JexObjectList names, values;
  if (!names.getData() || !values.getData()) return false;
  m_attributeNames = names;
  m_attributeValues = values;
  return true;
}

const JexObjectList& JexXMLElement::getAttributeNames() const {
  makeAttributeLists();
  return m_attributeNames;
}

JexXMLElement::~JexXMLElement() { removeAllChildren(); }

void JexXMLElement::setText(const JexString& text) {
  m_content = text;
  m_isCDATA = false;
}

void JexXMLElement::setCDATA(const JexString& text) {
  m_content = text;
  m_isCDATA = true;
}

// Ownership passes only when this returns true; after false the caller still has to delete the
// child.
bool JexXMLElement::addChild(JexXMLElement* child) {
  if (!child || child->m_name.isEmpty()) return false;
  if (!m_children.add(child)) return false;
  child->m_parent = this;
  return true;
}

JexXMLElement* JexXMLElement::addChild(const JexString& name) {
  if (name.isEmpty()) return nullptr;
  JexXMLElement* child = new (std::nothrow) JexXMLElement(name);
  if (child && !addChild(child)) {
    delete child;
    return nullptr;
  }
  return child;
}

JexXMLElement* JexXMLElement::getChild(uint32_t index) const {
  // The index is unsigned, so a negative number passed in turns into a large one and gives null.
  return index < getChildCount() ? m_children.get(static_cast<int32_t>(index)) : nullptr;
}

JexXMLElement* JexXMLElement::getChild(const char16_t* name, bool ignoreCase) const {
  if (!name || !*name) return nullptr;
  for (int32_t i = 0; i < m_children.getSize(); ++i)
    if (sameName(m_children.get(i)->m_name.c_str(), name, ignoreCase)) return m_children.get(i);
  return nullptr;
}

// A null value accepts the first child that has the attribute at all. ignoreCase applies to the
// value; the attribute name is matched exactly.
JexXMLElement* JexXMLElement::getChildWithAttribute(const char16_t* attributeName, const char16_t* value, bool ignoreCase) const {
  if (!attributeName) return nullptr;
  for (int32_t i = 0; i < m_children.getSize(); ++i) {
    JexXMLElement* child = m_children.get(i);
    if (!child->hasAttribute(attributeName)) continue;
    if (!value || sameName(child->getAttribute(attributeName), value, ignoreCase)) return child;
  }
  return nullptr;
}

// Compares addresses, not names, and deletes the child with its subtree when found.
bool JexXMLElement::removeChild(JexXMLElement* child) {
  for (int32_t i = 0; i < m_children.getSize(); ++i) {
    if (m_children.get(i) == child) {
      m_children.remove(i);
      delete child;
      return true;
    }
  }
  return false;
}

// When this returns true the element itself has been deleted and must not be used again. An
// element without a parent is left alone.
bool JexXMLElement::remove() { return m_parent ? m_parent->removeChild(this) : false; }

void JexXMLElement::removeAllChildren() {
  for (int32_t i = 0; i < m_children.getSize(); ++i) delete m_children.get(i);
  m_children.clear();
}

// The index found among the names is valid for the values as well, because addAttribute keeps both
// lists the same length.
int32_t JexXMLElement::findAttribute(const char16_t* name) const {
  if (!name || !*name || !hasAttributeLists()) return -1;
  for (uint32_t i = 0; i < m_attributeNames.getSize(); ++i)
    if (sameName(JexString(m_attributeNames.getAt(i)).c_str(), name, false)) return static_cast<int32_t>(i);
  return -1;
}

JexString JexXMLElement::getAttributeName(uint32_t index) const {
  return hasAttributeLists() ? JexString(m_attributeNames.getAt(index)) : JexString(static_cast<JexStringData*>(nullptr));
}
JexString JexXMLElement::getAttributeValue(uint32_t index) const {
  return hasAttributeLists() ? JexString(m_attributeValues.getAt(index)) : JexString(static_cast<JexStringData*>(nullptr));
}

JexString JexXMLElement::getAttributeString(const char16_t* name) const {
  int32_t index = findAttribute(name);
  // Absent: the null string (not an empty one).
  return index < 0 ? JexString(static_cast<JexStringData*>(nullptr)) : JexString(m_attributeValues.getAt(static_cast<uint32_t>(index)));
}

const char16_t* JexXMLElement::getAttribute(const char16_t* name) const {
  int32_t index = findAttribute(name);
  if (index < 0) return nullptr;
  // The list keeps the value alive; the pointer stays valid with the element.
  JexObject value = m_attributeValues.getAt(static_cast<uint32_t>(index));
  return JexString(value).c_str();
}

bool JexXMLElement::hasAttribute(const char16_t* name) const { return findAttribute(name) >= 0; }

bool JexXMLElement::getAttributeBool(const char16_t* name) const {
  const char16_t* value = getAttribute(name);
  return value && (sameName(value, u"1", false) || sameName(value, u"true", false));
}

int32_t JexXMLElement::getAttributeInt(const char16_t* name) const {
  const char16_t* value = getAttribute(name);
  // An empty value counts as absent here and gives -1, while getAttributeLong reads it as 0. Text
  // without leading digits, such as "abc", gives 0 in both.
  if (!value || !*value) return -1;
  return jexttoi<char16_t, int32_t>(value);
}

int64_t JexXMLElement::getAttributeLong(const char16_t* name) const {
  const char16_t* value = getAttribute(name);
  if (!value) return -1;
  return jexttoi<char16_t, int64_t>(value);
}

bool JexXMLElement::addAttribute(const JexString& name, const JexString& value, bool escape, bool replace) {
  if (name.isEmpty()) return false;
  int32_t index = findAttribute(name.c_str());
  if (index >= 0) {
    // Without replace an existing attribute wins and the call returns false; the parser relies on
    // this for repeated attributes.
    if (!replace) return false;
    // Removing and inserting at the same index keeps the attribute's place in the order, and its
    // name need not be touched.
    JexObject removed = m_attributeValues.removeAt(static_cast<uint32_t>(index));
    return JexSucceeded(m_attributeValues.insertAt(static_cast<uint32_t>(index), value));
  }
  if (!makeAttributeLists()) return false;
  if (JexFailed(m_attributeNames.add(name))) return false;
  if (JexFailed(m_attributeValues.add(escape ? escapeString(value) : value))) {
    // The name went in first; it is taken out again so that later names do not line up with the
    // wrong values.
    m_attributeNames.removeAt(m_attributeNames.getSize() - 1);
    return false;
  }
  return true;
}

bool JexXMLElement::addAttributeBool(const JexString& name, bool value, bool replace) {
  return addAttribute(name, JexString(value ? u"true" : u"false"), false, replace);
}

bool JexXMLElement::addAttributeUint(const JexString& name, uint32_t value, bool replace) {
  JexString text;
  text.format(u"%u", value);
  return addAttribute(name, text, false, replace);
}

bool JexXMLElement::addAttributeLong(const JexString& name, int64_t value, bool replace) {
  JexString text;
  // The cast makes the argument match %lld on platforms where int64_t is a long.
  text.format(u"%lld", static_cast<long long>(value));
  return addAttribute(name, text, false, replace);
}

bool JexXMLElement::addAttributeInt(const JexString& name, int32_t value, bool replace) {
  JexString text;
  text.format(u"%d", value);
  return addAttribute(name, text, false, replace);
}

// The units refused here are those that escapeInto replaces or drops, so the two must be changed
// together; a unit missing here would let escapeString return a text unescaped.
bool JexXMLElement::isClean(const char16_t* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c < 0x20 || c == u'\'' || c == u'<' || c == u'"' || c == u'&' || c == u'>') return false;
  }
  return true;
}

JexString JexXMLElement::escapeString(const JexString& text, bool tabReference) {
  const char16_t* p = text.c_str();
  // Most texts hold nothing to escape or drop: they are handed back as
  // they are.
  if (p && isClean(p, text.getLength())) return text;
  JexString out(u"");
  // Clean stretches are passed on whole: "a<b" arrives as the three pieces "a", "&lt;" and "b".
  escapeInto(p, text.getLength(), tabReference,
             [&out](const char16_t* units, uint32_t count) { out.append(units, static_cast<int32_t>(count)); });
  return out;
}

JexXMLElement* JexXMLElement::clone() const {
  JexXMLElement* copy = new (std::nothrow) JexXMLElement(m_name);
  if (!copy) return nullptr;
  copy->m_content = m_content;
  copy->m_isCDATA = m_isCDATA;
  // While this element has no attributes these are null handles, and the copy makes its own lists
  // when it needs them.
  copy->m_attributeNames = m_attributeNames;
  copy->m_attributeValues = m_attributeValues;
  for (int32_t i = 0; i < m_children.getSize(); ++i) {
    JexXMLElement* child = m_children.get(i)->clone();
    if (!child || !copy->addChild(child)) {
      // A child that was not attached is still owned here (deleting null does nothing); deleting
      // the copy frees the children attached before it.
      delete child;
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

JexResult JexXMLElement::writeDataToStream(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent, uint32_t indentStep,
                                           bool pretty, bool tabReferences) const {
  JexXMLStreamWriter writer;
  return writer.writeDataToStream(this, out, encoding, indent, indentStep, pretty, tabReferences);
}

// Writes the element as UTF-8 into memory and decodes the bytes back into a string. On failure the
// text is empty and the code goes to result, which may be null.
JexString JexXMLElement::toJexString(JexResult* result, uint32_t indent, uint32_t indentStep, bool pretty) const {
  if (result) *result = JEX_S_OK;
  JexStringEncoding* utf8 = JexStringEncoding::getStringEncoding(1);
  if (!utf8) {
    if (result) *result = JEX_E_OUT_OF_MEMORY;
    return JexString(u"");
  }
  JexDynamicBufferOutputStream out;
  JexResult r = writeDataToStream(&out, utf8, indent, indentStep, pretty);
  JexString text(u"");
  if (JexSucceeded(r)) {
    // Starts as null so that the delete[] below is harmless when decoding fails without making a
    // buffer.
    char16_t* units = nullptr;
    int32_t count = 0;
    r = utf8->decode(out.getBuffer(), static_cast<int32_t>(out.getCount()), &units, &count, true, nullptr);
    if (JexSucceeded(r)) text = JexString(units, count);
    delete[] units;
  }
  delete utf8;
  if (JexFailed(r)) {
    if (result) *result = r;
    return JexString(u"");
  }
  return text;
}

// ---- document ----

JexXMLDocument::JexXMLDocument(const JexString& rootName) : m_root(new (std::nothrow) JexXMLElement(rootName)) {}

JexXMLDocument::~JexXMLDocument() { delete m_root; }

// The new element belongs to the caller until it is added to a parent or made the root.
JexXMLElement* JexXMLDocument::createElement(const JexString& name) { return new (std::nothrow) JexXMLElement(name); }

void JexXMLDocument::setRootElement(JexXMLElement* root) {
  // Setting the current root again must do nothing, since the delete below would free the very
  // element that is kept.
  if (root == m_root) return;
  delete m_root;
  m_root = root;
}

JexResult JexXMLDocument::writeDataToStream(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent, uint32_t indentStep,
                                            bool pretty, bool tabReferences) const {
  // The root can be null after setRootElement(nullptr) or when the constructor ran out of memory.
  if (!m_root) return JEX_E_INVALID_STATE;
  return m_root->writeDataToStream(out, encoding, indent, indentStep, pretty, tabReferences);
}
