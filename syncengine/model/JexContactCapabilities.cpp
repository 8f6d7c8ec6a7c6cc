/*
 * Keeps, per field, a list of declared combinations, each a small map with the parameter at key 0,
 * the default value at key 1 and the maximum count at key 2. Lookup takes the first entry that
 * fits, so the order of declaration decides between a wildcard and a named combination. Merging
 * two descriptions looks each combination up on both sides, and completing a contact then looks up
 * the merged ones to find how many entries a field needs and what to fill them with.
 */
#include "JexContactCapabilities.h"

#include <algorithm>

#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
const JexString kAny(u"ANY");

JexContactParameter parameterOf(std::initializer_list<const char16_t*> values) {
  JexContactParameter parameter;
  for (const char16_t* value : values) parameter.ensureValueExists(JexString(value));
  return parameter;
}

// A stored value that is null or not a list gives a null list, not an empty one. Readers test for
// that before asking the size, and addSupportedField takes it as the sign to create the list.
JexObjectList combinationsOf(const JexIntArrayMap& caps, int32_t field) {
  JexObject value = caps.get(field);
  return value.isNull() || value.getType() != JEX_TYPE_LIST ? JexObjectList(JexObject()) : JexObjectList(value);
}

// Keys follow the argument order from 0, so five name parts get keys 0 to 4 and seven address
// parts 0 to 6.
JexIntArrayMap partsMap(std::initializer_list<JexString> parts) {
  JexIntArrayMap map;
  int32_t key = 0;
  for (const JexString& part : parts) map.put(key++, part);
  return map;
}

// The tests for -1 come first because "no limit" is numerically the smallest value: (-1, 3) gives
// 3, (2, 5) gives 2, and only (-1, -1) stays -1.
int32_t combinedMaximum(int32_t a, int32_t b) { return a == -1 ? b : b == -1 ? a : std::min(a, b); }
}  // namespace

JexIntArrayMap JexContactCapabilities::constructDefaultNameValue(const JexString& a, const JexString& b,
                                                                 const JexString& c, const JexString& d,
                                                                 const JexString& e) {
  return partsMap({a, b, c, d, e});
}

// The name sits at key 0 and the unit at key 1, the reverse of the argument order.
JexIntArrayMap JexContactCapabilities::constructDefaultCompanyValue(const JexString& unit, const JexString& name) {
  JexIntArrayMap map;
  map.put(1, unit);
  map.put(0, name);
  return map;
}

JexIntArrayMap JexContactCapabilities::constructDefaultAddressValue(const JexString& a, const JexString& b,
                                                                    const JexString& c, const JexString& d,
                                                                    const JexString& e, const JexString& f,
                                                                    const JexString& g) {
  return partsMap({a, b, c, d, e, f, g});
}

JexContact JexContactCapabilities::constructDefaultContactValue(const JexString& name) {
  JexContact contact;
  contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, name);
  return contact;
}

// Entries are found by equivalence, so HOME,VOICE and VOICE,HOME share one. Declaring a
// combination again keeps its place in the list and with it its rank in lookups.
void JexContactCapabilities::addSupportedField(int32_t field, const JexObject& defaultValue, int32_t maxCount,
                                               const JexContactParameter& parameter) {
  JexObjectList list = combinationsOf(*this, field);
  // The new list is put into the map while still empty and filled later through the local handle,
  // which relies on both referring to the same list.
  if (list.isNull()) {
    list = JexObjectList();
    put(field, list);
  }
  // Starts as null to mean "not found yet"; the loop stops as soon as it is set.
  JexIntArrayMap combination(JexObject{});
  for (uint32_t i = 0; i < list.getSize() && combination.isNull(); ++i) {
    JexIntArrayMap candidate(list.getAt(i));
    if (!candidate.isNull() && JexContactParameter(candidate.get(0)).equivalent(parameter)) combination = candidate;
  }
  if (combination.isNull()) {
    combination = JexIntArrayMap();
    combination.put(0, parameter);
    list.add(combination);
  }
  // Reached for new and found combinations alike. The entry is already in the list, so these
  // writes must go through a handle that shares its content.
  combination.putInt(2, maxCount);
  combination.put(1, defaultValue);
}

void JexContactCapabilities::addSupportedField(int32_t field, const JexObject& defaultValue, int32_t maxCount,
                                               std::initializer_list<const char16_t*> values) {
  addSupportedField(field, defaultValue, maxCount, parameterOf(values));
}

JexObjectList JexContactCapabilities::getSupportedFields() const {
  JexObjectList fields;
  for (int32_t i = 0; i < getSize(); ++i) fields.add(JexInteger(getKeyAt(i)));
  return fields;
}

// Wildcard entries are returned too, in declared order. Looking up a returned parameter can still
// end at an earlier wildcard.
JexObjectList JexContactCapabilities::getSupportedParameterCombinations(int32_t field) const {
  JexObjectList out;
  JexObjectList list = combinationsOf(*this, field);
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) out.add(JexIntArrayMap(list.getAt(i)).get(0));
  return out;
}

// When nothing fits, both outputs keep what the caller put in. With ANY (maximum 5) declared
// before HOME (maximum 1), a lookup of HOME yields 5; declared the other way round it yields 1.
bool JexContactCapabilities::getFieldDefaultValue(int32_t field, JexObject& value, int32_t& maxCount,
                                                  const JexContactParameter& parameter) const {
  JexObjectList list = combinationsOf(*this, field);
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexIntArrayMap combination(list.getAt(i));
    if (combination.isNull()) continue;
    JexContactParameter declared(combination.get(0));
    // A declared parameter without values is no wildcard: it is equivalent only to another one
    // without values.
    if (declared.hasValue(kAny) || declared.equivalent(parameter)) {
      value = combination.get(1);
      maxCount = combination.getInt(2, 0);
      return true;
    }
  }
  return false;
}

bool JexContactCapabilities::getFieldDefaultValue(int32_t field, JexObject& value, int32_t& maxCount,
                                                  std::initializer_list<const char16_t*> values) const {
  return getFieldDefaultValue(field, value, maxCount, parameterOf(values));
}

// Two passes are needed because one side may name a combination that the other covers only by ANY.
// With HOME (maximum 2) in the source and ANY (no limit) in the destination, the first pass adds
// HOME with maximum 2 and the source's default; with the roles swapped, the second pass adds it
// with the destination's default.
JexContactCapabilities JexContactCapabilities::combine(const JexContactCapabilities& source,
                                                       const JexContactCapabilities& destination) {
  JexLogger::getLogger("appcommon.contact")
      ->fineTrace("Entering JexContactCapabilities::combine(). source=%lls, destination=%lls", source.toString().c_str(),
                  destination.toString().c_str());
  JexContactCapabilities combined;
  auto take = [&](const JexContactCapabilities& from, const JexContactCapabilities& other, bool skipKnown) {
    for (int32_t f = 0; f < from.getSize(); ++f) {
      int32_t field = from.getKeyAt(f);
      JexObjectList list = combinationsOf(from, field);
      for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        JexContactParameter parameter(JexIntArrayMap(list.getAt(i)).get(0));
        // A wildcard names no concrete combination to add. A field that both sides declare only
        // with ANY is therefore absent from the result.
        if (parameter.hasValue(kAny)) continue;
        JexObject value, ignored;
        int32_t own = 0, theirs = 0;
        // Keeps the second pass from replacing defaults taken from the source. The count written
        // here is overwritten by the next lookup.
        if (skipKnown && combined.getFieldDefaultValue(field, ignored, own, parameter)) continue;
        // Asks by parameter instead of reading the entry at hand, so an earlier wildcard on the
        // same side supplies the default and maximum here as in any other lookup.
        if (!from.getFieldDefaultValue(field, value, own, parameter)) continue;
        if (!other.getFieldDefaultValue(field, ignored, theirs, parameter)) continue;
        combined.addSupportedField(field, value, combinedMaximum(own, theirs), parameter);
      }
    }
  };
  take(source, destination, false);
  take(destination, source, true);
  JexLogger::getLogger("appcommon.contact")
      ->fineTrace("Leaving JexContactCapabilities::combine(). combinedCaps=%lls", combined.toString().c_str());
  return combined;
}

JexResult JexContact::completeBasedOnCapabilities(const JexContactCapabilities& caps) {
  for (int32_t f = 0; f < caps.getSize(); ++f) {
    int32_t field = caps.getKeyAt(f);
    JexObjectList combinations = caps.getSupportedParameterCombinations(field);
    for (uint32_t i = 0; i < combinations.getSize(); ++i) {
      JexContactParameter parameter(combinations.getAt(i));
      JexObject fallback;
      int32_t maximum = 0;
      // Without a limit there is no number of slots to fill up to, so such combinations are left
      // alone.
      if (!caps.getFieldDefaultValue(field, fallback, maximum, parameter) || maximum == -1) continue;
      JexContactParameterMap map;
      // With no type values the map stays empty and then matches only entries whose own map has no
      // keys.
      if (!parameter.isNull() && !parameter.isEmpty()) map.setParameter(JEX_CONTACT_PARAMETER_TYPE, parameter);
      JexContactValueList list = accessValueList(field);
      int32_t count = 0;
      JexObject firstValue;
      for (int32_t e = 0; e < list.getSize(); ++e) {
        // Matching needs equal value sets: an entry typed HOME,VOICE does not count towards a HOME
        // combination.
        if (!list.getParameterMapAt(e).matches(map)) continue;
        if (count++ == 0) firstValue = list.getValueAt(e);
      }
      // Only tops up: with one match and a maximum of 3, two fallback entries are appended; with
      // more matches than the maximum, nothing is removed.
      for (int32_t n = count; n < maximum; ++n) list.add(map, fallback);
      // A lone structured value receives the parts it lacks. With defaults at keys 0, 1 and 2 and
      // an existing value holding only key 0, keys 1 and 2 are added and key 0 is kept. The count
      // excludes entries appended above, so a fresh fallback does not come here.
      if (count == 1 && maximum == 1 && !fallback.isNull() && fallback.getType() == JEX_TYPE_INT_MAP &&
          !firstValue.isNull() && firstValue.getType() == JEX_TYPE_INT_MAP) {
        JexIntArrayMap defaults(fallback), existing(firstValue);
        for (int32_t p = 0; p < defaults.getSize(); ++p)
          if (!existing.containsKey(defaults.getKeyAt(p))) existing.put(defaults.getKeyAt(p), defaults.getAt(p));
      }
    }
  }
  return JEX_S_OK;
}

// The order of arguments matters: where both describe a combination, the default comes from the
// first.
JexResult JexContact::completeBasedOnCapabilities(const JexContactCapabilities& first,
                                                  const JexContactCapabilities& second) {
  return completeBasedOnCapabilities(JexContactCapabilities::combine(first, second));
}
