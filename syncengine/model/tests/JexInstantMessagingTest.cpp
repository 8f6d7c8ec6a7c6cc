// Instant-messaging records: enumerations cut to 8 bits, flags and hashes,
// the key shared by a message's server time and an avatar path, the wire
// form and the log texts.

#include <gtest/gtest.h>

#include <string>

#include "JexInstantMessaging.h"
#include "JexMemoryStreams.h"

namespace {
// A null string comes out as "<null>", so a comparison can tell it from an empty one.
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }
}  // namespace

TEST(InstantMessaging, RecordsAndTexts) {
  JexRosterEntry entry;
  // The getter keeps the low 8 bits: 0x1234 goes in and 0x34 comes back.
  entry.putInt(0x107409, 0x1234);
  EXPECT_EQ(entry.getPresenceType(), 0x34);
  EXPECT_FALSE(entry.isDeleteRequest());
  // An empty hash still counts as present; a string made from a null object takes it away.
  entry.setAvatarHash(JexString(u""));
  EXPECT_TRUE(entry.hasAvatarHash());
  entry.setAvatarHash(JexString(JexObject()));
  EXPECT_FALSE(entry.hasAvatarHash());
  entry.put(0x10742C, JexString(u"/avatars/ann.png"));  // the stored entry's avatar path
  JexInstantMessage message;
  message.setServerTimestamp(JexDateTime(1300000000000));
  message.setBody(JexString(u"hi"));
  message.setInstantMessageType(1);
  // Both objects use key 0x10742C, but each holds its own value, so setting the time does not
  // disturb the path.
  EXPECT_EQ(message.getServerTimestamp().getValue(), 1300000000000);
  EXPECT_EQ(text(JexRosterEntry(entry).getString(0x10742C)), u"/avatars/ann.png");
  JexGatewayStatusNotification status;
  EXPECT_EQ(status.getGatewayStatus(), 0);
  JexRosterUpdateRequest roster;
  JexObjectList list;
  list.add(entry);
  roster.setRoster(list);
  roster.setComplete(true);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(roster.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  // Starting from a failure code means the check after parsing passes only if the parser itself
  // reported success.
  JexResult r = JEX_E_FAILED;
  JexRosterUpdateRequest back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(back.isComplete());
  EXPECT_EQ(JexRosterEntry(back.getRoster().getAt(0)).getPresenceType(), 0x34);
  JexIMResponse response;
  EXPECT_FALSE(response.hasError());
  EXPECT_EQ(text(JexGatewayStatusText(3)), u"overtaken (3)");
  EXPECT_EQ(text(JexGatewayStatusText(5)), u"unrecognized status (5)");
  EXPECT_EQ(text(JexIMOperationModeText(2)), u"online (2)");
  // This text has no blank before the number, while the fallback for unknown reasons has one.
  EXPECT_EQ(text(JexOperationModeChangeReasonText(1)), u"gateway overtaken(1)");
  EXPECT_EQ(text(JexOperationModeChangeReasonText(40)), u"unrecognized reason (40)");
}
