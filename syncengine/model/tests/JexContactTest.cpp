// Contacts: parameters and value lists, the schema, the short form,
// trimming, server changes written entry by entry, the wire form, the
// content and the merger.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexContact.h"
#include "JexDateTime.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSyncItemIdentifier.h"

namespace {
JexContactParameterMap type(const char16_t* value) { return JexContactParameterMap(JEX_CONTACT_PARAMETER_TYPE, JexString(value)); }
std::u16string text(const JexObject& value) { return value.isNull() ? u"<null>" : std::u16string(JexString(value).c_str()); }

JexContact named(const char16_t* name) {
  JexContact contact;
  contact.accessValueList(JEX_VCARD_FORMATTED_NAME).add(JexContactParameterMap(), JexString(name));
  return contact;
}
}  // namespace

TEST(Contact, ParametersAndValueLists) {
  JexContactParameter home(JexString(u"HOME"));
  home.ensureValueExists(JexString(u"VOICE"));
  EXPECT_EQ(home.ensureValueExists(JexString(u"HOME")), JEX_S_OK);
  EXPECT_EQ(home.JexObjectList::getSize(), 2u);
  JexContactParameter reordered(JexString(u"VOICE"));
  reordered.add(JexString(u"HOME"));
  reordered.add(JexString(u"VOICE"));
  EXPECT_TRUE(home.equivalent(reordered));
  EXPECT_EQ(home.removeValue(JexString(u"CELL")), JEX_S_NOTHING_TO_DO);
  JexContactValueList list;
  list.add(type(u"WORK"), JexString(u"1"));
  list.add(type(u"HOME"), JexString(u"2"));
  EXPECT_EQ(list.getSize(), 2);
  EXPECT_EQ(list.indexOf(JEX_CONTACT_PARAMETER_TYPE, JexString(u"HOME"), 0), 1);
  EXPECT_EQ(list.indexOf(type(u"WORK"), 1), -1);
  EXPECT_EQ(list.setValueAt(5, JexString(u"x")), JEX_E_UTILITY_ERROR);
  EXPECT_EQ(list.removeAt(5), JEX_S_NOTHING_TO_DO);
  JexContactValueList one;
  one.add(JexContactParameterMap(), JexString(u"a"));
  ASSERT_EQ(one.forceValueAt(3, JexString(u"v")), JEX_S_OK);
  EXPECT_EQ(one.getSize(), 4);
  EXPECT_EQ(text(one.getValueAt(1)), u"v");
  EXPECT_EQ(text(one.getValueAt(3)), u"v");
  EXPECT_EQ(text(one.getValueAt(0)), u"a");
}

TEST(Contact, SchemaAndShortForm) {
  EXPECT_TRUE(named(u"Ann").isValidObject());
  JexContact odd;
  JexObjectList slots;
  slots.add(JexContactParameterMap());
  odd.put(JEX_VCARD_TEL, slots);
  EXPECT_FALSE(odd.isValidObject());
  JexContact stringMap;
  JexObjectList pair;
  pair.add(JexString(u"not a map"));
  pair.add(JexString(u"555"));
  stringMap.put(JEX_VCARD_TEL, pair);
  EXPECT_FALSE(stringMap.isValidObject());
  JexContact dated;
  dated.accessValueList(JEX_VCARD_TEL).add(type(u"WORK"), JexDateTime(1000));
  EXPECT_FALSE(dated.isValidObject());
  JexContact nullTel;
  nullTel.accessValueList(JEX_VCARD_TEL).add(type(u"WORK"), JexObject());
  EXPECT_TRUE(nullTel.isValidObject());
  JexContact agent;
  agent.accessValueList(JEX_VCARD_AGENT).add(JexContactParameterMap(), dated);
  EXPECT_FALSE(agent.isValidObject());
  JexContact unchecked;
  unchecked.put(19, JexInteger(1));
  unchecked.put(23, JexString(u"x"));
  EXPECT_TRUE(unchecked.isValidObject());
  // Short form: the name, else the organisation, masked.
  JexContact orgOnly;
  JexIntArrayMap org;
  org.put(0, JexString(u"Example Corporation"));
  orgOnly.accessValueList(JEX_VCARD_ORG).add(JexContactParameterMap(), org);
  EXPECT_EQ(std::u16string(orgOnly.toShortString().c_str()), u"<null>");
  orgOnly.accessValueList(JEX_VCARD_FORMATTED_NAME);
  EXPECT_NE(std::u16string(orgOnly.toShortString().c_str()), u"<no name>");
  EXPECT_NE(std::u16string(named(u"Annabelle Smith").toShortString().c_str()), u"<null>");
  EXPECT_EQ(std::u16string(named(u"").toShortString().c_str()), u"<no name>");
}

TEST(Contact, Trimming) {
  JexContact contact = named(u"Ann");
  JexIntArrayMap emptyName;
  for (int32_t i = 0; i < 5; ++i) emptyName.put(i, JexString(u""));
  contact.accessValueList(JEX_VCARD_NAME).add(JexContactParameterMap(), emptyName);
  JexIntArrayMap spaceName;
  spaceName.put(0, JexString(u" "));
  spaceName.put(1, JexString(u""));
  contact.accessValueList(JEX_VCARD_NAME).add(JexContactParameterMap(), spaceName);
  contact.accessValueList(JEX_VCARD_NOTE).add(JexContactParameterMap(), JexString(u" "));
  contact.put(JEX_VCARD_URL, JexInteger(3));
  ASSERT_EQ(contact.trimFields(), JEX_S_OK);
  EXPECT_FALSE(contact.hasValueList(JEX_VCARD_NOTE));
  EXPECT_FALSE(contact.hasValueList(JEX_VCARD_URL));
  ASSERT_EQ(contact.getNumValues(JEX_VCARD_NAME), 1);
  JexIntArrayMap kept(contact.getValueAt(JEX_VCARD_NAME, 0));
  EXPECT_EQ(text(kept.get(0)), u" ");
  EXPECT_TRUE(kept.containsKey(1));
  EXPECT_TRUE(kept.get(1).isNull());
}

TEST(Contact, ServerChangesEntryByEntry) {
  JexContact local = named(u"Ann");
  JexContactValueList tel = local.accessValueList(JEX_VCARD_TEL);  // shares the stored list
  tel.add(type(u"WORK"), JexString(u"111"));
  tel.add(type(u"HOME"), JexString(u"222"));
  tel.add(type(u"HOME"), JexString(u"333"));
  tel.add(type(u"HOME"), JexString(u"444"));
  JexContact update;
  JexContactValueList changes = update.accessValueList(JEX_VCARD_TEL);
  changes.add(type(u"WORK"), JexString(u"555"));
  changes.add(type(u"WORK"), JexString(u"666"));
  changes.add(type(u"HOME"), JexObject());
  changes.add(type(u"HOME"), JexObject());
  ASSERT_EQ(local.applyUpdates(update), JEX_S_OK);
  JexContactValueList after = local.getValueList(JEX_VCARD_TEL);
  ASSERT_EQ(after.getSize(), 3);
  EXPECT_EQ(text(after.getValueAt(0)), u"555");  // overwritten in place
  EXPECT_EQ(text(after.getValueAt(1)), u"444");  // two HOME entries deleted
  EXPECT_EQ(text(after.getValueAt(2)), u"666");  // appended
  EXPECT_EQ(text(local.getDefaultValue(JEX_VCARD_FORMATTED_NAME)), u"Ann");  // untouched
  EXPECT_EQ(local.applyAdds(update), JEX_E_UNSUPPORTED);
  EXPECT_EQ(local.applyDeletes(update), JEX_E_UNSUPPORTED);
  // Wire form, content and merger.
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(local.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_E_FAILED;
  JexContact back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_EQ(back.getNumValues(JEX_VCARD_TEL), 3);
  JexSyncServiceContactInfo content;
  EXPECT_EQ(content.getContentId(), 258);
  EXPECT_TRUE(content.isObjectValid(back, JEX_SYNC_DATA_TYPE_ITEM));
  JexContactMerger merger;
  JexSyncItem earlier(1, 2, 1, 1, JEX_SYNC_DATA_TYPE_ITEM), later(1, 2, 2, 1, JEX_SYNC_DATA_TYPE_ITEM);
  earlier.setItemData(local);
  EXPECT_EQ(merger.doMerge(earlier, later).getLocalChangeCount(), 1);  // later has no data
  later.setItemData(named(u"Bob"));
  EXPECT_EQ(merger.doMerge(earlier, later).getLocalChangeCount(), 2);
}
