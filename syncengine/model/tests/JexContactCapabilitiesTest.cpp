// Contact capabilities: declaring combinations, wildcards, intersecting two
// descriptions and completing contacts from one.

#include <gtest/gtest.h>

#include <string>

#include "JexContactCapabilities.h"
#include "JexNumbers.h"

namespace {
std::u16string text(const JexObject& value) { return value.isNull() ? u"<null>" : std::u16string(JexString(value).c_str()); }
}  // namespace

TEST(ContactCapabilities, DeclaringAndLookingUp) {
  JexContactCapabilities caps;
  caps.addSupportedField(JEX_VCARD_TEL, JexString(u""), 1, {u"WORK"});
  caps.addSupportedField(JEX_VCARD_TEL, JexString(u"x"), 2, {u"WORK"});
  EXPECT_EQ(caps.getSupportedParameterCombinations(JEX_VCARD_TEL).getSize(), 1u);
  JexObject value;
  int32_t maximum = 0;
  ASSERT_TRUE(caps.getFieldDefaultValue(JEX_VCARD_TEL, value, maximum, {u"WORK"}));
  EXPECT_EQ(text(value), u"x");
  EXPECT_EQ(maximum, 2);
  EXPECT_FALSE(caps.getFieldDefaultValue(JEX_VCARD_TEL, value, maximum, {u"HOME"}));
  JexContactCapabilities wildcard;
  wildcard.addSupportedField(JEX_VCARD_TEL, JexString(u"any"), 5, {u"ANY"});
  wildcard.addSupportedField(JEX_VCARD_TEL, JexString(u"home"), 1, {u"HOME"});
  ASSERT_TRUE(wildcard.getFieldDefaultValue(JEX_VCARD_TEL, value, maximum, {u"HOME"}));
  EXPECT_EQ(text(value), u"any");
  EXPECT_EQ(maximum, 5);
  EXPECT_EQ(JexObjectList(caps.getSupportedFields()).getIntAt(0, -1), JEX_VCARD_TEL);
  JexIntArrayMap company = JexContactCapabilities::constructDefaultCompanyValue(JexString(u"unit"), JexString(u"org"));
  EXPECT_EQ(text(company.get(0)), u"org");
}

TEST(ContactCapabilities, Combining) {
  JexContactCapabilities a, bNoLimit, bOne, bWithout;
  a.addSupportedField(JEX_VCARD_EMAIL, JexString(u""), 3, {});
  bNoLimit.addSupportedField(JEX_VCARD_EMAIL, JexString(u""), -1, {});
  bOne.addSupportedField(JEX_VCARD_EMAIL, JexString(u""), 1, {});
  bWithout.addSupportedField(JEX_VCARD_NOTE, JexString(u""), 1, {});
  JexObject value;
  int32_t maximum = 0;
  ASSERT_TRUE(JexContactCapabilities::combine(a, bNoLimit).getFieldDefaultValue(JEX_VCARD_EMAIL, value, maximum, {}));
  EXPECT_EQ(maximum, 3);
  ASSERT_TRUE(JexContactCapabilities::combine(a, bOne).getFieldDefaultValue(JEX_VCARD_EMAIL, value, maximum, {}));
  EXPECT_EQ(maximum, 1);
  JexContactCapabilities none = JexContactCapabilities::combine(a, bWithout);
  EXPECT_FALSE(none.containsKey(JEX_VCARD_EMAIL));
  EXPECT_FALSE(none.containsKey(JEX_VCARD_NOTE));
  // A wildcard on one side lets the other side's combinations through.
  JexContactCapabilities any;
  any.addSupportedField(JEX_VCARD_TEL, JexString(u""), -1, {u"ANY"});
  JexContactCapabilities work;
  work.addSupportedField(JEX_VCARD_TEL, JexString(u"w"), 2, {u"WORK"});
  JexContactCapabilities both = JexContactCapabilities::combine(any, work);
  ASSERT_TRUE(both.getFieldDefaultValue(JEX_VCARD_TEL, value, maximum, {u"WORK"}));
  EXPECT_EQ(text(value), u"w");
  EXPECT_EQ(maximum, 2);
  EXPECT_EQ(both.getSupportedParameterCombinations(JEX_VCARD_TEL).getSize(), 1u);
}

TEST(ContactCapabilities, CompletingContacts) {
  JexContactCapabilities caps;
  caps.addSupportedField(JEX_VCARD_TEL, JexString(u""), 1, {u"WORK"});
  caps.addSupportedField(JEX_VCARD_TEL, JexString(u""), 1, {u"HOME"});
  caps.addSupportedField(JEX_VCARD_NOTE, JexString(u""), -1, {});
  caps.addSupportedField(JEX_VCARD_NAME,
                         JexContactCapabilities::constructDefaultNameValue(JexString(u""), JexString(u""), JexString(u""),
                                                                           JexString(u""), JexString(u"sfx")),
                         1, {});
  JexContact contact;
  JexIntArrayMap name;
  name.put(0, JexString(u"Doe"));
  contact.accessValueList(JEX_VCARD_NAME).add(JexContactParameterMap(), name);
  ASSERT_EQ(contact.completeBasedOnCapabilities(caps), JEX_S_OK);
  JexContactValueList tel = contact.getValueList(JEX_VCARD_TEL);
  ASSERT_EQ(tel.getSize(), 2);
  EXPECT_TRUE(tel.getParameterMapAt(0).hasParameterWithValue(JEX_CONTACT_PARAMETER_TYPE, JexString(u"WORK")));
  EXPECT_TRUE(tel.getParameterMapAt(1).hasParameterWithValue(JEX_CONTACT_PARAMETER_TYPE, JexString(u"HOME")));
  EXPECT_EQ(contact.getNumValues(JEX_VCARD_NOTE), 0);  // no limit: never filled
  JexIntArrayMap completed(contact.getDefaultValue(JEX_VCARD_NAME));
  EXPECT_EQ(text(completed.get(0)), u"Doe");
  EXPECT_EQ(text(completed.get(4)), u"sfx");
  // Completing again adds nothing.
  contact.completeBasedOnCapabilities(caps);
  EXPECT_EQ(contact.getNumValues(JEX_VCARD_TEL), 2);
}
