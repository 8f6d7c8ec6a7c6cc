#pragma once
// What one address book supports of contacts: per property the parameter
// combinations it accepts (a combination holding "ANY" stands for all), how
// many values of each it keeps (-1: no limit) and the empty value a missing
// one is filled with. Two descriptions can be intersected, and a contact
// completed to hold every supported value slot (JexContact).

#include <cstdint>
#include <initializer_list>

#include "JexContact.h"
#include "JexContactValues.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"

class JexContactCapabilities : public JexIntArrayMap {
 public:
  JexContactCapabilities() {}
  explicit JexContactCapabilities(const JexObject& other) : JexIntArrayMap(other) {}

  static JexIntArrayMap constructDefaultNameValue(const JexString& a, const JexString& b, const JexString& c,
                                                  const JexString& d, const JexString& e);
  static JexIntArrayMap constructDefaultCompanyValue(const JexString& unit, const JexString& name);
  static JexIntArrayMap constructDefaultAddressValue(const JexString& a, const JexString& b, const JexString& c,
                                                     const JexString& d, const JexString& e, const JexString& f,
                                                     const JexString& g);
  static JexContact constructDefaultContactValue(const JexString& name);

  // Declares a combination; declaring it again replaces default and maximum.
  void addSupportedField(int32_t field, const JexObject& defaultValue, int32_t maxCount,
                         const JexContactParameter& parameter);
  void addSupportedField(int32_t field, const JexObject& defaultValue, int32_t maxCount,
                         std::initializer_list<const char16_t*> values);
  JexObjectList getSupportedFields() const;
  JexObjectList getSupportedParameterCombinations(int32_t field) const;
  // The first combination of the field that is a wildcard or equivalent.
  bool getFieldDefaultValue(int32_t field, JexObject& value, int32_t& maxCount,
                            const JexContactParameter& parameter) const;
  bool getFieldDefaultValue(int32_t field, JexObject& value, int32_t& maxCount,
                            std::initializer_list<const char16_t*> values) const;
  // What both support; defaults from the side whose combination is taken.
  static JexContactCapabilities combine(const JexContactCapabilities& source, const JexContactCapabilities& destination);
};
