/*
 * Mirrors an XML element tree with one provider per element, built recursively by the constructor
 * and deleted the same way; lookups read straight from the elements.
 */
#include "JexXMLConfigurationProvider.h"

#include <new>

JexXMLConfigurationProvider::JexXMLConfigurationProvider(const JexXMLElement* element) : m_element(element) {
  for (uint32_t i = 0; i < element->getChildCount(); ++i) {
    JexXMLConfigurationProvider* child = new (std::nothrow) JexXMLConfigurationProvider(element->getChild(i));
    // A child that could not be stored has no other owner, so it is freed here.
    if (child && !m_children.add(child)) delete child;
  }
}

JexXMLConfigurationProvider::~JexXMLConfigurationProvider() {
  for (int32_t i = 0; i < m_children.getSize(); ++i) delete m_children.get(i);
}

int32_t JexXMLConfigurationProvider::getAttributeAsLong(const char16_t* name) {
  const char16_t* value = m_element->getAttribute(name);
  // An absent attribute gives 0 here, while the element's own getAttributeLong gives -1.
  return value ? jexttoi<char16_t, int32_t>(value) : 0;
}

// The list is new for each call, but the providers in it stay owned by this one.
JexDynamicArray<JexConfigurationProvider*>* JexXMLConfigurationProvider::getChildrenN(const char16_t* name) {
  JexDynamicArray<JexConfigurationProvider*>* list = new (std::nothrow) JexDynamicArray<JexConfigurationProvider*>();
  if (!list) return nullptr;
  JexString wanted(name ? name : u"");
  for (int32_t i = 0; i < m_children.getSize(); ++i)
    if (m_children.get(i)->m_element->getName().equals(wanted)) list->add(m_children.get(i));
  return list;
}
