// Meeting mails: organizer look-up, the attendee comparison, recipients and
// subjects of invitations, answers and notices as they land in the mail
// service's outbox, the global meeting identifier, and the mails that follow
// an update of a meeting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexClientSyncServiceFixture.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceMailAPI.h"

using namespace clientcore;

namespace {
std::string text(const JexString& s) {
  std::string out;
  for (uint32_t i = 0; !s.isNull() && i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

JexMeetingParticipant person(const char16_t* address, uint8_t role, uint8_t status = 0) {
  JexMeetingParticipant p;
  p.setEmailAddress(JexString(address));
  p.setDisplayName(JexString(u"n"));
  p.setRole(role);
  p.setStatus(status);
  return p;
}

JexObjectList listOf(std::initializer_list<JexMeetingParticipant> people) {
  JexObjectList list;
  for (const auto& p : people) list.add(p);
  return list;
}

// Addresses of a list, or of a mail's To recipients, joined by spaces.
std::string addresses(const JexObjectList& list) {
  std::string out;
  for (uint32_t i = 0; i < list.getSize(); ++i)
    out += (out.empty() ? "" : " ") + text(JexMeetingParticipant(list.getAt(i)).getEmailAddress());
  return out;
}

std::string recipients(const JexMail& mail) {
  std::string out;
  for (uint32_t i = 0; i < mail.getRecipientCount(0); ++i)
    out += (out.empty() ? "" : " ") + text(mail.getRecipient(0, i).getAddress());
  return out;
}

class MeetingMailTest : public SyncServiceTest {
 protected:
  // The account (me@x.test) with its mail service and a calendar service.
  JexClientService* setUpAccount(SyncContext& context) {
    mail = startService(context, 256);
    mailbox = context.lastStore;
    account->setEmail(JexString(u"me@x.test"));
    account->setUsername(JexString(u"Me"));
    calendar = new JexClientService(account, 257);
    account->addService(calendar);
    return calendar;
  }
  // The mails in the outbox, oldest first.
  std::vector<JexMail> sent() const {
    std::vector<JexMail> out;
    for (const auto& entry : mailbox->items) out.emplace_back(entry.second);
    return out;
  }
  JexAppointment meeting(std::initializer_list<JexMeetingParticipant> attendees, uint8_t status = 0) {
    JexAppointment a;
    a.setSummary(JexString(u"Plan"));
    a.setDescription(JexString(u"Agenda"));
    a.setAttendees(listOf(attendees));
    a.setMeetingStatus(status);
    return a;
  }
  TestSyncService* mail = nullptr;
  MemoryDatabase* mailbox = nullptr;
  JexClientService* calendar = nullptr;
};
}  // namespace

TEST_F(MeetingMailTest, OrganizerIsStoredFirstAttendeeOfRoleZeroOrTheAccount) {
  SyncContext context;
  JexClientService* service = setUpAccount(context);
  JexAppointment a = meeting({person(u"a@x.test", 1), person(u"boss@x.test", 0)});
  EXPECT_EQ(text(JexCalendarGetMeetingOrganizer(service, a).getEmailAddress()), "boss@x.test");
  a.setOrganizer(person(u"chief@x.test", 0));
  EXPECT_EQ(text(JexCalendarGetMeetingOrganizer(service, a).getEmailAddress()), "chief@x.test");
  a.setOrganizer(JexMeetingParticipant());  // empty: not an organizer
  const JexAppointment none = meeting({person(u"a@x.test", 1)});
  const JexMeetingParticipant own = JexCalendarGetMeetingOrganizer(service, none);
  EXPECT_EQ(text(own.getEmailAddress()), "me@x.test");
  EXPECT_EQ(text(own.getDisplayName()), "Me");
  EXPECT_EQ(own.getRole(), 0);
  EXPECT_TRUE(JexCalendarIsMeetingOrganizer(service, none));
  EXPECT_FALSE(JexCalendarIsMeetingOrganizer(service, meeting({person(u"ME@x.test", 0)})));
  EXPECT_FALSE(none.hasOrganizer());
}

TEST_F(MeetingMailTest, AttendeeDiffMatchesAddressesIgnoringCase) {
  struct Case {
    std::vector<const char16_t*> before, after;
    std::string added, removed, kept;
  };
  const std::vector<Case> cases = {
      {{}, {u"a@x"}, "a@x", "", ""},
      {{u"a@x"}, {}, "", "a@x", ""},
      {{u"a@x", u"b@x"}, {u"B@X", u"c@x"}, "c@x", "a@x", "B@X"},
      {{u"a@x", u""}, {u"", u"a@x"}, "", "", "a@x"},  // entries without address drop out
  };
  for (const Case& c : cases) {
    JexObjectList before, after, added, removed, kept;
    for (auto* a : c.before) before.add(person(a, 1));
    for (auto* a : c.after) after.add(person(a, 1));
    JexCalendarDiffAttendees(before, after, added, removed, kept);
    EXPECT_EQ(addresses(added), c.added);
    EXPECT_EQ(addresses(removed), c.removed);
    EXPECT_EQ(addresses(kept), c.kept);
    EXPECT_EQ(before.getSize(), c.before.size());  // the inputs stay
  }
}

TEST_F(MeetingMailTest, InvitationsAndNoticesReachTheOutbox) {
  SyncContext context;
  JexClientService* service = setUpAccount(context);
  // Invitation: summary alone, attendees but the organizer, once each.
  JexAppointment a = meeting({person(u"boss@x.test", 0), person(u"a@x.test", 1), person(u"b@x.test", 2)}, 2);
  ASSERT_EQ(JexCalendarSendMeetingInvitation(service, a, JexMail(JexObject())), JEX_S_OK);
  // Answers go to the organizer with the status's prefix.
  a.setMeetingStatus(4);
  ASSERT_EQ(JexCalendarSendMeetingUpdateNotice(service, a, JexMail(JexObject())), JEX_S_OK);
  // A template's subject and body stay; the template is not changed.
  JexMail templ;
  templ.setSubject(JexString(u"Mine"));
  templ.setBody(JexString(u"Hello. "));
  templ.addRecipient(0, JexMailAddress(0, JexString(u"a@x.test"), JexString(u"A"), 0));
  a.setMeetingStatus(6);
  ASSERT_EQ(JexCalendarSendMeetingUpdateNotice(service, a, templ), JEX_S_OK);
  EXPECT_EQ(templ.getRecipientCount(0), 1u);
  EXPECT_EQ(text(templ.getBody()), "Hello. ");

  const std::vector<JexMail> mails = sent();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(text(mails[0].getSubject()), "Plan");
  EXPECT_EQ(recipients(mails[0]), "a@x.test b@x.test");
  EXPECT_EQ(text(mails[0].getBody()), "Agenda");
  EXPECT_EQ(mails[0].getMessageType(), 1);
  EXPECT_EQ(text(mails[0].getSender().getAddress()), "me@x.test");
  EXPECT_EQ(text(mails[0].getSender().getDisplayName()), "Me");
  EXPECT_TRUE(mails[0].hasDeliveryTime());
  EXPECT_TRUE(JexSyncItemData(mails[0]).isCompleteObject());
  EXPECT_EQ(text(mails[0].getMeetingData().getSummary()), "Plan");
  EXPECT_EQ(text(mails[1].getSubject()), "Declined: Plan");
  EXPECT_EQ(recipients(mails[1]), "boss@x.test");
  EXPECT_EQ(text(mails[2].getSubject()), "Mine");
  EXPECT_EQ(text(mails[2].getBody()), "Hello. Agenda");
  EXPECT_EQ(recipients(mails[2]), "a@x.test b@x.test");
}

TEST_F(MeetingMailTest, SubjectPrefixesAndNoRecipientAndNoMailService) {
  SyncContext context;
  JexClientService* service = setUpAccount(context);
  const std::vector<std::pair<uint8_t, std::string>> prefixes = {
      {0, "Plan"}, {1, "Updated: Plan"}, {2, "Updated: Plan"}, {6, "Cancelled: Plan"}, {9, "Plan"}};
  for (const auto& [status, subject] : prefixes) {
    mailbox->items.clear();
    ASSERT_EQ(JexCalendarSendMeetingUpdateNotice(service, meeting({person(u"a@x.test", 1)}, status),
                                                 JexMail(JexObject())),
              JEX_S_OK);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(text(sent()[0].getSubject()), subject) << int(status);
  }
  // An answer without organizer goes to the account's own address.
  mailbox->items.clear();
  JexAppointment bare;
  bare.setMeetingStatus(3);
  ASSERT_EQ(JexCalendarSendMeetingUpdateNotice(service, bare, JexMail(JexObject())), JEX_S_OK);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(text(sent()[0].getSubject()), "Accepted: ");
  EXPECT_EQ(recipients(sent()[0]), "me@x.test");
  // Nobody to tell: no mail.
  mailbox->items.clear();
  EXPECT_EQ(JexCalendarSendMeetingInvitation(service, meeting({person(u"boss@x.test", 0)}), JexMail(JexObject())),
            JEX_S_OK);
  EXPECT_TRUE(sent().empty());
  // Without the mail service.
  account->destroyService(mail, false);
  EXPECT_EQ(JexCalendarSendMeetingInvitation(service, meeting({person(u"a@x.test", 1)}), JexMail(JexObject())),
            JEX_E_UNSUPPORTED);
}

TEST_F(MeetingMailTest, GlobalIdIsNinetyOneBytesWithFixedHead) {
  const JexBlob a = JexCalendarGenerateMAPIGlobalId();
  const JexBlob b = JexCalendarGenerateMAPIGlobalId();
  ASSERT_EQ(a.getSize(), 91u);
  const uint8_t head[] = {0x04, 0x00, 0x00, 0x00, 0x82, 0x00, 0xE0, 0x00, 0x74, 0xC5, 0xB7, 0x10,
                          0x1A, 0x82, 0xE0, 0x08, 0, 0, 0, 0, 'j', 'e', 'x', ':', 'p', 'a', 'm'};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.getData()), 27),
            std::string(reinterpret_cast<const char*>(head), 27));
  EXPECT_NE(std::string(reinterpret_cast<const char*>(a.getData()) + 27, 64),
            std::string(reinterpret_cast<const char*>(b.getData()) + 27, 64));
}

TEST_F(MeetingMailTest, MailsAfterAnUpdate) {
  struct Case {
    JexMeetingNoticeRecipientType type;
    std::vector<const char16_t*> before, after;
    std::vector<std::string> mails;  // "subject -> recipients"
    uint8_t status = 0;
  };
  const std::vector<Case> cases = {
      {JEX_MEETING_NOTICE_NONE, {u"a@x.test"}, {u"b@x.test"}, {}},
      {JEX_MEETING_NOTICE_CHANGED_ATTENDEES, {u"a@x.test"}, {u"A@x.test"}, {}},
      {JEX_MEETING_NOTICE_ALL_ATTENDEES, {u"a@x.test"}, {u"a@x.test"}, {"Updated: Plan -> a@x.test"}},
      {JEX_MEETING_NOTICE_CHANGED_ATTENDEES,
       {u"a@x.test", u"b@x.test"},
       {u"b@x.test", u"c@x.test", u"me@x.test"},
       {"Plan -> c@x.test", "Cancelled: Plan -> a@x.test"}},
      // An answer goes to the organizer (here the account itself).
      {JEX_MEETING_NOTICE_ORGANIZER, {u"a@x.test"}, {u"a@x.test"}, {"Accepted: Plan -> me@x.test"}, 3},
  };
  for (const Case& c : cases) {
    SyncContext context;
    JexClientService* service = setUpAccount(context);
    JexAppointment before = meeting({});
    JexAppointment after = meeting({}, c.status);
    JexObjectList b, a;
    for (auto* x : c.before) b.add(person(x, 1));
    for (auto* x : c.after) a.add(person(x, 1));
    before.setAttendees(b);
    after.setAttendees(a);
    ASSERT_EQ(JexGenerateCalendarMeetingResponse(service, before, after, c.type, JexMail(JexObject())), JEX_S_OK);
    std::vector<std::string> got;
    for (const JexMail& m : sent()) got.push_back(text(m.getSubject()) + " -> " + recipients(m));
    EXPECT_EQ(got, c.mails) << int(c.type);
    EXPECT_EQ(after.hasGlobalMeetingId(), c.type != JEX_MEETING_NOTICE_NONE);
  }
  SyncContext context;
  JexClientService* service = setUpAccount(context);
  EXPECT_EQ(JexGenerateCalendarMeetingResponse(service, meeting({person(u"a@x.test", 1)}), JexAppointment(JexObject()),
                                               JEX_MEETING_NOTICE_ALL_ATTENDEES, JexMail(JexObject())),
            JEX_E_OUT_OF_MEMORY);
}
