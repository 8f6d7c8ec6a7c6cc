// The contact fields, type combinations and value counts that the phone's
// address book holds.

#include "JexClientContext.h"
#include "JexContactCapabilities.h"

namespace {
// The telephone type combinations in the order they are declared: none,
// then each place alone and with each kind, then each kind alone.
const char16_t* const kPlaces[] = {u"WORK", u"HOME", u"CAR"};
const char16_t* const kKinds[] = {u"VOICE", u"FAX", u"CELL", u"VIDEO", u"PAGER", u"ISDN", u"RADIO"};
}  // namespace

JexContactCapabilities JexClientContext::getContactCapabilities() {
  JexContactCapabilities capabilities;
  const JexString empty(u"");
  capabilities.addSupportedField(0, empty, 1, {});
  capabilities.addSupportedField(1, JexContactCapabilities::constructDefaultNameValue(empty, empty, empty, empty, empty),
                                 1, {});
  capabilities.addSupportedField(4, empty, 1, {});
  for (const char16_t* place : kPlaces) {
    capabilities.addSupportedField(4, empty, 1, {place});
    for (const char16_t* kind : kKinds) capabilities.addSupportedField(4, empty, 1, {place, kind});
  }
  for (const char16_t* kind : kKinds) capabilities.addSupportedField(4, empty, 1, {kind});
  capabilities.addSupportedField(5, empty, 3, {});
  capabilities.addSupportedField(6, empty, 1, {});
  capabilities.addSupportedField(7, JexContactCapabilities::constructDefaultCompanyValue(empty, empty), 1, {});
  const JexIntArrayMap address =
      JexContactCapabilities::constructDefaultAddressValue(empty, empty, empty, empty, empty, empty, empty);
  for (const char16_t* type : {u"HOME", u"WORK", u"POSTAL"}) capabilities.addSupportedField(8, address, 1, {type});
  capabilities.addSupportedField(9, empty, 1, {});
  for (const char16_t* type : {u"OTHER", u"PRIVATE", u"BUSINESS"}) capabilities.addSupportedField(9, empty, 1, {type});
  JexContact related = JexContactCapabilities::constructDefaultContactValue(empty);
  related.forceDefaultValue(4, empty);
  capabilities.addSupportedField(10, related, 1, {});
  capabilities.addSupportedField(12, JexObjectList(), 1, {});
  capabilities.addSupportedField(13, empty, 1, {});
  capabilities.addSupportedField(14, JexDateTime(), 1, {});
  capabilities.addSupportedField(15, JexDateTime(), 1, {});
  capabilities.addSupportedField(17, JexObjectList(), 1, {});
  capabilities.addSupportedField(20, JexContactCapabilities::constructDefaultContactValue(empty), 1, {});
  capabilities.addSupportedField(3, empty, 1, {});
  capabilities.addSupportedField(21, empty, 1, {});
  capabilities.addSupportedField(22, empty, 3, {});
  return capabilities;
}
