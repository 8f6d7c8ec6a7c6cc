// vCard and iCalendar out of the store (read back by python3-vobject and
// python3-icalendar), the pick stand-ins, and imports.
#include <gtest/gtest.h>

#include <memory>

#include "PimTestSupport.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Calendarbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

class ExchangeTest : public pimtest::PimTest {};

// Prints the fields in a fixed order, one per line, which the expected text below follows. A card
// without one of these properties makes the script fail, so a contact read with it has to fill
// them all. Phone and mail types are joined by commas in the order the card lists them.
const char* const kReadVCard = R"PY(
import sys, vobject
card = vobject.readOne(open(sys.argv[1], encoding="utf-8").read())
out = [card.n.value.family, card.n.value.given, card.n.value.additional, card.fn.value, card.org.value[0],
       card.note.value, card.bday.value, ",".join(card.categories.value)]
for tel in card.contents["tel"]:
    out.append("tel " + ",".join(tel.params["TYPE"]) + " " + tel.value)
for email in card.contents["email"]:
    out.append("email " + ",".join(email.params["TYPE"]) + " " + email.value)
for adr in card.contents["adr"]:
    out.append("adr " + adr.params["TYPE"][0] + " " + adr.value.street + "/" + adr.value.city + "/" + adr.value.code)
out.append("skype " + card.contents["x-skype"][0].value)
out.append("im " + card.contents["x-im"][0].params["X-SERVICE"][0] + " " + card.contents["x-im"][0].value)
print("\n".join(out))
)PY";

// icalendar hands out a property that occurs once as a bare value and a repeated one as a list,
// hence the two branches for EXDATE and ATTENDEE. Times are printed with their UTC offset, so a
// wrong zone shows even when the wall time is right. "-" stands for an absent TZID or
// RECURRENCE-ID.
const char* const kReadICalendar = R"PY(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
for ev in cal.walk("VEVENT"):
    rid = ev.get("RECURRENCE-ID")
    print(ev["SUMMARY"], ev["DTSTART"].dt.isoformat(), ev["DTSTART"].params.get("TZID", "-"),
          ev["DTEND"].dt.isoformat(), "rid=" + (rid.dt.isoformat() if rid else "-"))
    if "RRULE" in ev:
        print("rrule", ev["RRULE"].to_ical().decode())
    for ex in (ev.get("EXDATE") or []) if isinstance(ev.get("EXDATE"), list) else ([ev["EXDATE"]] if "EXDATE" in ev else []):
        print("exdate", ",".join(d.dt.isoformat() for d in ex.dts))
    for a in ([ev["ATTENDEE"]] if isinstance(ev.get("ATTENDEE"), str) else ev.get("ATTENDEE", [])):
        print("attendee", str(a), a.params.get("PARTSTAT"))
    if "ORGANIZER" in ev:
        print("organizer", str(ev["ORGANIZER"]), ev["ORGANIZER"].params.get("CN"))
    for alarm in ev.walk("VALARM"):
        print("alarm", alarm["TRIGGER"].dt)
print("zones", ",".join(tz["TZID"] for tz in cal.walk("VTIMEZONE")))
)PY";

Base::DateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    Base::DateTime t;
    t.SetValue(y, mo, d, h, mi);
    return t;
}

// Values are chosen to need escaping, quoting or folding, and are judged by a foreign reader first
// and by the own importer second.
TEST_F(ExchangeTest, ContactExportIsReadByVobject) {
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Contact c;
    c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String("Ann"));
    c.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, String("M"));
    c.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, String("Lee-Kim"));
    c.SetValue(CONTACT_PROPERTY_ID_COMPANY, String("Acme, Inc; Ltd"));
    // Has a line break to escape, and characters of three UTF-8 bytes each in a line too long to
    // stay unfolded.
    c.SetValue(CONTACT_PROPERTY_ID_NOTE, String("two\nlines \xEC\x95\x88\xEB\x85\x95 and a long tail to force folding of this line ....."));
    Base::DateTime birthday;
    birthday.SetValue(1990, 7, 14);
    c.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, birthday);
    c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String("+82 10 5555 0101")));
    // One stored type becomes two in the card: the reader prints WORK,FAX.
    c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_WORK_FAX, String("02-555-0102")));
    c.AddEmail(Email(EMAIL_TYPE_WORK, String("ann@acme.example")));
    Address work;
    work.SetType(ADDRESS_TYPE_WORK);
    work.SetStreet(String("1 Loop; Road"));
    work.SetCity(String("Seoul"));
    work.SetPostalCode(String("04524"));
    c.AddAddress(work);
    // Skype has a property of its own, X-SKYPE; other services share X-IM and are named in its
    // X-SERVICE parameter. A quoted parameter value cannot contain a double quote, so the service
    // Line "Chat" reads back as Line Chat.
    c.AddImAddress(ImAddress(String(IM_SKYPE), String("ann.lee")));
    c.AddImAddress(ImAddress(String("Line \"Chat\""), String("ann@line")));
    ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    Category group;
    group.SetName(String("Work, friends"));
    // Membership is by record id, so the contact has to be stored before the group.
    group.AddMember(c.GetRecordId());
    ASSERT_EQ(book.AddCategory(group), E_SUCCESS);

    std::string vcard;
    ASSERT_EQ(PimHost::ExportContact(c.GetRecordId(), vcard), E_SUCCESS);
    // Measures each line up to its CRLF in bytes, not characters. 75 is the length at which the
    // vCard format wants lines folded, with the line break not counted.
    for (std::size_t start = 0, end; (end = vcard.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 75u);
    }
    WriteFile("card.vcf", vcard);
    EXPECT_EQ(Python(kReadVCard, {HostPath("card.vcf")}),
              "Lee-Kim\nAnn\nM\nAnn M Lee-Kim\nAcme, Inc; Ltd\n"
              "two\nlines \xEC\x95\x88\xEB\x85\x95 and a long tail to force folding of this line .....\n"
              "1990-07-14\nWork, friends\n"
              "tel CELL +82 10 5555 0101\ntel WORK,FAX 02-555-0102\nemail INTERNET,WORK ann@acme.example\n"
              "adr WORK 1 Loop; Road/Seoul/04524\nskype ann.lee\nim Line Chat ann@line");

    // Imported back, the same values come out.
    int count = 0;
    // The flag picks the format: false reads vCards, true iCalendar. `count` is the number of
    // records taken in.
    ASSERT_EQ(PimHost::ImportText(vcard, false, count), E_SUCCESS);
    ASSERT_EQ(count, 1);
    // An import adds a record and doesn't merge it with an equal one, so the same contact is there
    // twice.
    EXPECT_EQ(Sql("SELECT group_concat(first_name || '|' || last_name || '|' || company || '|' || birthday, ';') FROM contacts"),
              "Ann|Lee-Kim|Acme, Inc; Ltd|1990-07-14 00:00:00.000;Ann|Lee-Kim|Acme, Inc; Ltd|1990-07-14 00:00:00.000");
    // Two numbers per contact make four rows, and just two distinct pairs of type and number show
    // that the copy kept both.
    EXPECT_EQ(Sql("SELECT count(*), count(DISTINCT type || number) FROM phone_numbers"), "4|2");
}

TEST_F(ExchangeTest, EventExportIsReadByIcalendar) {
    Calendarbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    CalEvent event;
    Locales::TimeZone berlin;
    ASSERT_EQ(Locales::TimeZone::GetTimeZone(String("Europe/Berlin"), berlin), E_SUCCESS);
    event.SetTimeZone(berlin);
    event.SetSubject(String("Stand-up; daily"));
    event.SetStartAndEndTime(At(2024, 3, 28, 8), At(2024, 3, 28, 8, 15));   // 09:00 CET
    Recurrence rule;
    Recurrence::FromRuleText(String("FREQ=DAILY;COUNT=4"), rule);
    event.SetRecurrence(&rule);
    // March 29 at 09:00 in Berlin, still winter time. The removed start still uses up one of the
    // four counted, so the series ends on March 31.
    event.RemoveRecurrenceException(At(2024, 3, 29, 8));
    // Summer time begins that morning, so the 09:00 occurrence is at 07:00 UTC, not 08:00 as on
    // the days before; looking for 08:00 would match no instance.
    std::unique_ptr<CalEvent> moved(event.GetInstanceN(At(2024, 3, 31, 7)));   // 09:00 CEST
    ASSERT_NE(moved, nullptr);
    moved->SetSubject(String("Stand-up (late)"));
    moved->SetStartAndEndTime(At(2024, 3, 31, 9), At(2024, 3, 31, 9, 15));
    ASSERT_EQ(event.AddRecurrenceException(*moved), E_SUCCESS);
    Attendee boss(String("boss@example.com"));
    boss.SetRole(ATTENDEE_ROLE_ORGANIZER);
    boss.SetName(String("Big Boss"));
    Attendee guest(String("guest@example.com"));
    guest.SetStatus(ATTENDEE_STATUS_TENTATIVE);
    event.AddAttendee(boss);
    event.AddAttendee(guest);
    Reminder reminder(10);
    event.SetReminder(&reminder);
    ASSERT_EQ(book.AddEvent(event), E_SUCCESS);

    std::string ics;
    ASSERT_EQ(PimHost::ExportEvent(event.GetRecordId(), ics), E_SUCCESS);
    WriteFile("event.ics", ics);
    // The changed instance is a second VEVENT whose rid is its original 09:00 start, though it now
    // begins at 11:00. The organizer is written as ORGANIZER and not among the attendees. The
    // alarm is ten minutes before the start, which python prints as minus one day plus 23:50. The
    // empty zones line means that the export names the zone without a VTIMEZONE block.
    EXPECT_EQ(Python(kReadICalendar, {HostPath("event.ics")}),
              "Stand-up; daily 2024-03-28T09:00:00+01:00 Europe/Berlin 2024-03-28T09:15:00+01:00 rid=-\n"
              "rrule FREQ=DAILY;COUNT=4\n"
              "exdate 2024-03-29T09:00:00+01:00\n"
              "attendee mailto:guest@example.com TENTATIVE\n"
              "organizer mailto:boss@example.com Big Boss\n"
              "alarm -1 day, 23:50:00\n"
              "Stand-up (late) 2024-03-31T11:00:00+02:00 Europe/Berlin 2024-03-31T11:15:00+02:00 "
              "rid=2024-03-31T09:00:00+02:00\n"
              "zones ");

    int count = 0;
    ASSERT_EQ(PimHost::ImportText(ics, true, count), E_SUCCESS);
    // Two VEVENTs but one event: the one with a RECURRENCE-ID belongs to its series.
    ASSERT_EQ(count, 1);
    std::unique_ptr<Base::Collection::IList> ids(book.GetEventIdsN());
    // The original and its import. Changed instances are rows in events too, but their ids are not
    // listed.
    ASSERT_EQ(ids->GetCount(), 2);
    ids->RemoveAll(true);
    // parent_id IS NULL leaves the series themselves. The stored rule has WKST=MO, which the
    // exported text did not spell out.
    EXPECT_EQ(Sql("SELECT subject, start_time, rrule, time_zone FROM events WHERE parent_id IS NULL ORDER BY id"),
              "Stand-up; daily|2024-03-28 08:00:00.000|FREQ=DAILY;COUNT=4;WKST=MO|Europe/Berlin\n"
              "Stand-up; daily|2024-03-28 08:00:00.000|FREQ=DAILY;COUNT=4;WKST=MO|Europe/Berlin");
    // One changed instance and one removed date for each of the two copies.
    EXPECT_EQ(Sql("SELECT count(*) FROM events WHERE parent_id IS NOT NULL"), "2");
    EXPECT_EQ(Sql("SELECT count(*) FROM event_removed_dates"), "2");
    // Each copy has an organizer (role 2) and a guest (role 0), so the roles add up to 4 only if
    // the import recognized the organizer again.
    EXPECT_EQ(Sql("SELECT count(*), sum(role) FROM attendees"), "4|4");
}

// An attendee's name ending in a backslash, quoted or not, is exported so
// that it and the address read back: the reader takes a backslash for an
// escape of what follows, and the name used to swallow the closing quote or
// the colon (the address was lost, or became part of the name).
TEST_F(ExchangeTest, AttendeeNamesEndingInABackslashReadBack) {
    Calendarbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    CalEvent event;
    event.SetSubject(String("s"));
    event.SetStartAndEndTime(At(2024, 3, 28, 8), At(2024, 3, 28, 9));
    const char* const names[] = {"Ann\\", "Lee, Ann\\\\", "Kim\\Bo", "\\"};
    for (int i = 0; i < 4; ++i) {
        Attendee a(String(("a" + std::to_string(i) + "@x.test").c_str()));
        a.SetName(String(names[i]));
        event.AddAttendee(a);
    }
    ASSERT_EQ(book.AddEvent(event), E_SUCCESS);
    std::string ics;
    ASSERT_EQ(PimHost::ExportEvent(event.GetRecordId(), ics), E_SUCCESS);
    int count = 0;
    ASSERT_EQ(PimHost::ImportText(ics, true, count), E_SUCCESS);
    ASSERT_EQ(count, 1);
    // Both copies are in the store; the imported one was added last and has the highest id.
    // Address and name are compared together, because a swallowed delimiter would damage either.
    EXPECT_EQ(Sql("SELECT group_concat(email || '=' || name, ' ') FROM (SELECT * FROM attendees "
                  "WHERE event_id = (SELECT max(id) FROM events) ORDER BY position)"),
              "a0@x.test=Ann\\ a1@x.test=Lee, Ann\\\\ a2@x.test=Kim\\Bo a3@x.test=\\")
        << ics;
}

// Copies the result texts during the callback, so nothing of the list is needed afterwards. `done`
// is set last, as the end of the wait in Pick(); a null list still completes, with no results.
class PickListener : public App::IAppControlEventListener {
public:
    void OnAppControlCompleted(const String& appControlId, const String& operationId,
                               const Base::Collection::IList* pResultList) override {
        for (int i = 0; pResultList != nullptr && i < pResultList->GetCount(); ++i) {
            results.push_back(static_cast<const String*>(pResultList->GetAt(i))->ToUtf8());
        }
        done = true;
    }
    std::vector<std::string> results;
    bool done = false;
};

// Runs one pick to its end and returns its result texts. The listener lives on this stack frame,
// so the function waits for the completion before returning. It returns a value, which rules out
// ASSERT, hence the explicit null check after the EXPECT.
std::vector<std::string> Pick(const wchar_t* control) {
    PickListener listener;
    std::unique_ptr<App::AppControl> pick(
        App::AppManager::GetInstance()->FindAppControlN(String(control), String(App::OPERATION_PICK)));
    EXPECT_NE(pick, nullptr);
    if (pick == nullptr) return {};
    EXPECT_EQ(pick->Start(nullptr, &listener), E_SUCCESS);
    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return listener.done; }));
    return listener.results;
}

TEST_F(ExchangeTest, PickStandInsExportTheChosenRecord) {
    // The picks and commands run on the main loop. A failing ASSERT inside the lambda leaves the
    // lambda only; the test then goes on after this statement.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // With no contact stored there is nothing to choose, and the pick still completes, with a
        // single "Failed".
        EXPECT_EQ(Pick(App::APPCONTROL_CONTACT), std::vector<std::string>{"Failed"});
        ASSERT_EQ(Host::ControlChannel::Dispatch("pim contact add first=First"), "ok 1");
        ASSERT_EQ(Host::ControlChannel::Dispatch("pim contact add first=Second"), "ok 2");
        // Without a choice the first contact is taken. The results are the outcome, the kind of
        // data and the path of the exported file, whose name carries the record id.
        EXPECT_EQ(Pick(App::APPCONTROL_CONTACT),
                  (std::vector<std::string>{"Succeeded", "vcard", "/Media/Others/Contact_1.vcf"}));
        PimHost::SetPickChoice(RECORD_TYPE_CONTACT, 2);
        EXPECT_EQ(Pick(App::APPCONTROL_CONTACT),
                  (std::vector<std::string>{"Succeeded", "vcard", "/Media/Others/Contact_2.vcf"}));
        // N lists the family name first, then the given name: this contact has no family name, so
        // the field starts with a semicolon.
        EXPECT_NE(ReadFile("Media/Others/Contact_2.vcf").find("N:;Second;;;"), std::string::npos);
        // Clears the choice made above.
        PimHost::SetPickChoice(RECORD_TYPE_CONTACT, INVALID_RECORD_ID);
        // The store's first event gets id 3: contacts and events draw their ids from one sequence.
        ASSERT_EQ(Host::ControlChannel::Dispatch("pim event add subject=Lunch \"start=2030-01-02 12:00:00\" "
                                                 "\"end=2030-01-02 13:00:00\""),
                  "ok 3");
        EXPECT_EQ(Pick(App::APPCONTROL_CALENDAR),
                  (std::vector<std::string>{"Succeeded", "event", "/Media/Others/Event_3.ics"}));
        EXPECT_NE(ReadFile("Media/Others/Event_3.ics").find("SUMMARY:Lunch"), std::string::npos);
    }), E_SUCCESS);
}

TEST_F(ExchangeTest, CommandsAndImportsFromFiles) {
    // Two dialects in one file: a 2.1 card with bare LF line ends and a bare CELL type, then a 3.0
    // card with CRLF and a folded note. Unfolding removes the line break and one blank, so of the
    // two blanks before "text" one stays and the note reads "folded text".
    WriteFile("Home/two.vcf",
              "BEGIN:VCARD\nVERSION:2.1\nN:Doe;Jane\nTEL;CELL:0105550001\nEND:VCARD\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Solo\r\nEMAIL;TYPE=HOME:solo@example.com\r\nNOTE:folded\r\n  text\r\nEND:VCARD\r\n");
    // Ends without END:VCARD.
    WriteFile("Home/broken.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Never\n");
    WriteFile("Home/x.txt", "BEGIN:VCARD\nEND:VCARD\n");
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim import /Home/two.vcf"), "ok 2");
    // Three different refusals: an unfinished card, a file whose name doesn't end in .vcf, and a
    // path under /etc. The count of 2 below shows that none of them left a contact behind.
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim import /Home/broken.vcf"), "error 0xa000077d");
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim import /Home/x.txt"), "error 0xa0000775");
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim import /etc/passwd.vcf"), "error 0xa000076c");
    EXPECT_EQ(Sql("SELECT count(*) FROM contacts"), "2");
    EXPECT_EQ(Sql("SELECT note FROM contacts WHERE display_name = 'Solo'"), "folded text");
    EXPECT_EQ(Sql("SELECT type, number FROM phone_numbers"), "2|0105550001");

    // An update changes the fields it names: the first name Jane stays. Phone numbers given here
    // replace the former set, so the imported 0105550001 is gone afterwards. The address follows
    // the vCard order, with the first two parts and the region left empty.
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim contact update 1 last=Roe phone=home:021 phone=work:022 "
                                             "\"address=home:;;1 St;Town;;123;KR\""),
              "ok");
    EXPECT_EQ(Sql("SELECT last_name, first_name FROM contacts WHERE id = 1"), "Roe|Jane");
    EXPECT_EQ(Sql("SELECT group_concat(type || ':' || number) FROM phone_numbers WHERE contact_id = 1"), "0:021,1:022");
    EXPECT_EQ(Sql("SELECT street, city, postal_code, country FROM addresses"), "1 St|Town|123|KR");
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim contact update 99 last=X"), "error 0xa00009c5");
    // "fax" is not a known kind of phone number here. The command is refused as a whole and uses
    // up no id: the event added next is number 3.
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim contact add phone=fax:1"), "error unknown or bad field: phone=fax:1");
    // The value of rrule contains "=" and ";" itself, so the field name ends at the first "=".
    // Arguments with blanks need the quotes around them.
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim event add subject=Run rrule=FREQ=WEEKLY;BYDAY=MO,TU "
                                             "\"start=2030-01-07 06:00:00\" \"end=2030-01-07 07:00:00\" tz=Asia/Seoul"),
              "ok 3");
    EXPECT_EQ(Sql("SELECT rrule, time_zone FROM events"), "FREQ=WEEKLY;BYDAY=MO,TU;WKST=MO|Asia/Seoul");
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim event update 3 rrule=FREQ=SECONDLY"), "error bad value: rrule=FREQ=SECONDLY");
    // Contacts come before events, and contact 1 shows the name as updated.
    EXPECT_EQ(Host::ControlChannel::Dispatch("pim list"),
              "ok contact 1 book 0 \"Jane Roe\"; contact 2 book 0 \"Solo\"; event 3 calendar 0 \"Run\"");
}

// A text value with blanks at its ends (a "\\t" escape makes a leading tab)
// exports to what it reads back as, so a second round trip changes nothing.
TEST(ICalendarTextTest, BlanksAtTheEndsOfATextSurviveARoundTrip) {
    for (const char* summary : {"\\tand-up", " lead", "trail \\t", "plain"}) {
        SCOPED_TRACE(summary);
        std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
                                       "DTSTART:20240328T090000Z\r\nDTEND:20240328T091500Z\r\nSUMMARY:") +
                           summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        int count = 0, again = 0;
        std::string exported, reexported;
        // Parses and exports without a store, which is why these are plain TESTs with no fixture.
        // The two exports are compared with each other, not with the input, since the exporter may
        // spell the same event differently.
        ASSERT_EQ(Social::PimHost::ParseText(text, true, count, &exported), E_SUCCESS);
        ASSERT_EQ(Social::PimHost::ParseText(exported, true, again, &reexported), E_SUCCESS);
        // Keeps the comparison honest: the second reading must find as many events as the first.
        EXPECT_EQ(again, count);
        EXPECT_EQ(reexported, exported);
    }
}

// A caret in an attendee's name is written doubled, as the reader takes
// "^^" for one, so the name reads back the same and a second round trip
// changes nothing.
TEST(ICalendarTextTest, CaretsInANameSurviveARoundTrip) {
    // Two carets stand for one, so the name is "Ann ^ Lee ^^". Written out undoubled, its last two
    // carets would read back as one, and each round trip could shorten the name further.
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
                             "DTSTART:20240328T090000Z\r\nDTEND:20240328T091500Z\r\nSUMMARY:s\r\n"
                             "ATTENDEE;CN=Ann ^^ Lee ^^^^:mailto:ann@x.test\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    int count = 0, again = 0;
    std::string exported, reexported;
    ASSERT_EQ(Social::PimHost::ParseText(text, true, count, &exported), E_SUCCESS);
    EXPECT_NE(exported.find("CN=Ann ^^ Lee ^^^^"), std::string::npos) << exported;
    ASSERT_EQ(Social::PimHost::ParseText(exported, true, again, &reexported), E_SUCCESS);
    EXPECT_EQ(again, count);
    EXPECT_EQ(reexported, exported);
}

// A card with a NUL byte anywhere is refused as a whole; the same card
// without it reads.
TEST(VCardTextTest, ANulByteMakesTheCardUnreadable) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;A;;;\r\nX-IM;X-SERVICE=\"Chat\":lee\r\nEND:VCARD\r\n";
    int count = 0;
    ASSERT_EQ(Social::PimHost::ParseText(card, false, count), E_SUCCESS);
    EXPECT_EQ(count, 1);
    std::string withNul = card;
    // Placed inside the quoted service name, right after "Chat". The string is built with a count
    // because a "\0" literal would be taken as an empty C string.
    withNul.insert(withNul.find("Chat") + 4, std::string(1, '\0'));
    EXPECT_EQ(Social::PimHost::ParseText(withNul, false, count), E_INVALID_FORMAT);
    // The count was 1 from the card read before, so a refused text resets it and doesn't leave the
    // old value.
    EXPECT_EQ(count, 0);
}

// An IM service made only of a quote pair and a stray CR has no name to
// write: the export leaves that address out, so it reads back as written.
TEST(VCardTextTest, AnImServiceWithNothingWritableIsLeftOutOfTheExport) {
    // Two IM addresses: the first has an empty quoted service followed by a lone CR, the second an
    // ordinary one that has to survive beside it.
    const std::string card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;A;;;\r\nX-IM;X-SERVICE=\"\"\r:lost\r\nX-IM;X-SERVICE=\"Chat\":lee\r\nEND:VCARD\r\n";
    int count = 0;
    std::string exported;
    ASSERT_EQ(Social::PimHost::ParseText(card, false, count, &exported), E_SUCCESS);
    EXPECT_EQ(exported.find("lost"), std::string::npos);
    EXPECT_NE(exported.find("X-SERVICE=\"Chat\":lee"), std::string::npos);
    int again = 0;
    std::string reexported;
    ASSERT_EQ(Social::PimHost::ParseText(exported, false, again, &reexported), E_SUCCESS);
    // Counts cards, not addresses, so it stays the same although one address was dropped. From the
    // first export on, nothing changes any more.
    EXPECT_EQ(again, count);
    EXPECT_EQ(reexported, exported);
}

}  // namespace
