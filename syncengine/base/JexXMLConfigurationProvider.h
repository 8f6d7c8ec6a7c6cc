#pragma once
// A logging configuration tree ("log4k") read from XML: each provider stands
// for one element and owns the providers of its children. The element tree
// must outlive the providers. One thread.

#include "JexDynamicArray.h"
#include "JexLogger.h"
#include "JexXMLElement.h"

class JexXMLConfigurationProvider : public JexConfigurationProvider {
 public:
  explicit JexXMLConfigurationProvider(const JexXMLElement* element);
  ~JexXMLConfigurationProvider() override;
  JexXMLConfigurationProvider(const JexXMLConfigurationProvider&) = delete;
  JexXMLConfigurationProvider& operator=(const JexXMLConfigurationProvider&) = delete;

  const char16_t* getName() override { return m_element->getName().c_str(); }
  const char16_t* getAttribute(const char16_t* name) override { return m_element->getAttribute(name); }
  int32_t getAttributeAsLong(const char16_t* name) override;
  // True for "1" and "true".
  bool getAttributeAsBool(const char16_t* name) override { return m_element->getAttributeBool(name); }
  JexDynamicArray<JexConfigurationProvider*>* getChildrenN(const char16_t* name) override;

 private:
  const JexXMLElement* m_element;
  JexDynamicArray<JexXMLConfigurationProvider*> m_children;
};
