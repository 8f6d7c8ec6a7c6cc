// Meeting participants: equality, updates, the mail address they make, the
// schema and the wire form.

#include <gtest/gtest.h>

#include <vector>

#include "JexMeetingParticipant.h"
#include "JexMemoryStreams.h"

TEST(MeetingParticipant, EqualityUpdatesAndMailAddress) {
  JexMeetingParticipant ann(JexString(u"Ann"), JexString(u"Ann@X.org"), 0, 1, 2, 3);
  // This one differs from ann in the case of the address and in the address type, 5 against 0.
  // Neither counts for equality, but the case of the display name does, as the next participant
  // shows.
  JexMeetingParticipant same(JexString(u"Ann"), JexString(u"ann@x.org"), 5, 1, 2, 3);
  JexMeetingParticipant otherCase(JexString(u"ANN"), JexString(u"ann@x.org"), 0, 1, 2, 3);
  EXPECT_TRUE(ann.equals(same));
  EXPECT_FALSE(ann.equals(otherCase));
  EXPECT_FALSE(ann.equals(JexObject()));
  // A participant around a null object equals another null, whereas a filled one does not.
  EXPECT_TRUE(JexMeetingParticipant(JexObject()).equals(JexObject()));
  JexMeetingParticipant defaults;
  JexMeetingParticipant explicitDefaults;
  // Missing fields compare as their defaults, role 3, type 4 and status 0, so leaving them out or
  // writing them makes no difference.
  explicitDefaults.setRole(3);
  explicitDefaults.setParticipantType(4);
  explicitDefaults.setStatus(0);
  EXPECT_TRUE(defaults.equals(explicitDefaults));
  // An update naming only a status drops the display name and keeps the rest.
  JexMeetingParticipant update;
  update.setStatus(9);
  ASSERT_EQ(ann.applyUpdates(update), JEX_S_OK);
  EXPECT_TRUE(ann.getDisplayName().isNull());
  EXPECT_EQ(ann.getStatus(), 9);
  EXPECT_EQ(ann.getRole(), 1);
  EXPECT_EQ(ann.getParticipantType(), 2);
  EXPECT_TRUE(ann.getEmailAddress().equals(JexString(u"Ann@X.org")));
  // The mail address is built from the updated participant, so its display name is null as well.
  // Its id is -1, as for an address without a number.
  JexMailAddress address = ann.getMailAddress();
  EXPECT_EQ(address.getAddressId(), -1);
  EXPECT_TRUE(address.getAddress().equals(JexString(u"Ann@X.org")));
  EXPECT_TRUE(address.getDisplayName().isNull());
  EXPECT_EQ(address.getAddressType(), 0);
}

TEST(MeetingParticipant, SchemaAndWireForm) {
  JexMeetingParticipant p(JexString(u"A"), JexString(u"a@x"), 1, 2, 3, 4);
  EXPECT_TRUE(p.isValidObject());
  JexMeetingParticipant badRole;
  badRole.put(JEX_KEY_CALENDAR_PART_ROLE, JexString(u"chair"));
  EXPECT_FALSE(badRole.isValidObject());
  // Unlike the role, the address type is not checked by the schema, so even a string passes.
  JexMeetingParticipant badAddressType;
  badAddressType.put(JEX_KEY_CALENDAR_PART_ADDRESS_TYPE, JexString(u"smtp"));
  EXPECT_TRUE(badAddressType.isValidObject());
  // Keys in construction order: name, address, address type, type, role, status.
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(p.serializeAll(&out), JEX_S_OK);
  // The constructor takes the role before the type but stores them the other way round, so with
  // arguments 1, 2, 3, 4 the values on the wire run 1, 3, 2, 4. Swapping the two puts would change
  // the wire form.
  const std::vector<uint8_t> expected = {0x0B, 0, 0, 0, 6,
                                         0, 0x10, 0x1C, 0xC8, 6, 1, 0, 0, 0, 1, 'A',
                                         0, 0x10, 0x1C, 0xC9, 6, 1, 0, 0, 0, 3, 'a', '@', 'x',
                                         0, 0x10, 0x1C, 0xCD, 4, 0, 0, 0, 1,
                                         0, 0x10, 0x1C, 0xCB, 4, 0, 0, 0, 3,
                                         0, 0x10, 0x1C, 0xCA, 4, 0, 0, 0, 2,
                                         0, 0x10, 0x1C, 0xCC, 4, 0, 0, 0, 4};
  EXPECT_EQ(std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()), expected);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_E_FAILED;
  JexMeetingParticipant back(JexObject::createFromStream(&in, &r));
  EXPECT_EQ(r, JEX_S_OK);
  // Equality ignores the address type, so the byte comparison above is what guards that field.
  EXPECT_TRUE(back.equals(p));
}
