/*
 * Drives the address book through its public classes and then checks the result twice: by raw SQL
 * against the store's tables, and by reading objects back through the same API. A test builds
 * contacts, categories or books, hands them to a constructed Addressbook or AddressbookManager,
 * and uses the record ids these assign in its later queries. Several tests also close the store
 * and change or swap the file behind the API's back. Lists and objects returned by the "N" calls
 * are held in unique_ptr by the tests, and list elements are released separately with
 * RemoveAll(true).
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "PimTestSupport.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/AddressbookManager.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;
using Base::Collection::IList;

namespace {

// Adds nothing to PimTest; TEST_F needs a class of this name, and googletest builds a fresh
// instance of it for each test.
class AddressbookTest : public pimtest::PimTest {};

// A contact with every property and every kind of value.
Contact FullContact() {
    Contact c;
    c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String("Ann"));
    c.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, String("Marie"));
    c.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, String("Lee"));
    c.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, String("Annie"));
    c.SetValue(CONTACT_PROPERTY_ID_NICK_NAME, String("al"));
    c.SetValue(CONTACT_PROPERTY_ID_RINGTONE, String("/Media/Sounds/r.mp3"));
    c.SetValue(CONTACT_PROPERTY_ID_JOB_TITLE, String("Engineer"));
    // The semicolon and quotes here, and the newline and comma in the note, are characters that
    // careless quoting or joining would damage; the storing test expects them back unchanged.
    c.SetValue(CONTACT_PROPERTY_ID_COMPANY, String("Acme; \"Ltd\""));
    c.SetValue(CONTACT_PROPERTY_ID_NOTE, String("line one\nline two, with comma"));
    Base::DateTime birthday, anniversary;
    // A leap day, valid because 1980 is a leap year. An error of one day or a rebuilt date would
    // show up as 28 February or 1 March.
    birthday.SetValue(1980, 2, 29);
    anniversary.SetValue(2005, 6, 1);
    c.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, birthday);
    c.SetValue(CONTACT_PROPERTY_ID_ANNIVERSARY, anniversary);
    // Relies on the phone types being consecutive values. They run from 0 to 6, so this adds seven
    // numbers, and each number ends in its own type: type 3 gets +82-10-555-0003. A swapped type
    // or order is then visible in the stored rows.
    for (int t = PHONENUMBER_TYPE_HOME; t <= PHONENUMBER_TYPE_OTHER; ++t) {
        c.AddPhoneNumber(PhoneNumber(static_cast<PhoneNumberType>(t), String("+82-10-555-000") + String(std::to_string(t).c_str())));
    }
    c.AddEmail(Email(EMAIL_TYPE_PERSONAL, String("ann@home.example")));
    c.AddEmail(Email(EMAIL_TYPE_WORK, String("ann@work.example")));
    c.AddEmail(Email(EMAIL_TYPE_OTHER, String("ann@other.example")));
    c.AddUrl(Url(URL_TYPE_PERSONAL, String("http://ann.example/")));
    c.AddUrl(Url(URL_TYPE_WORK, String("http://acme.example/ann")));
    Address home;
    home.SetType(ADDRESS_TYPE_HOME);
    home.SetPostOfficeBoxNumber(String("PO 1"));
    home.SetExtended(String("Flat 2"));
    home.SetStreet(String("3 Main St"));
    home.SetCity(String("Springfield"));
    home.SetState(String("State"));
    home.SetPostalCode(String("12345"));
    home.SetCountry(String("Nowhere"));
    c.AddAddress(home);
    // Only the city is filled in, so that unset parts are covered too: this address is expected in
    // the table as "2||||Shelbyville|||", with empty columns around the city.
    Address postal;
    postal.SetType(ADDRESS_TYPE_POSTAL);
    postal.SetCity(String("Shelbyville"));
    c.AddAddress(postal);
    c.AddImAddress(ImAddress(String(IM_SKYPE), String("ann.skype")));
    c.AddImAddress(ImAddress(String(IM_GTALK), String("ann@talk.example")));
    CustomField field(String("Parlo"), String("Move to Parlo"));
    field.SetAppControlInfo(String("qel.appcontrol.PARLO://ann"));
    c.AddCustomField(field);
    c.SetServiceProviderName(String("brand"));
    c.SetServiceProviderAccount(String("owner@example"));
    return c;
}

// Copies the values of one multi-value property out of the list. The copies are made before
// RemoveAll(true) empties the list, so the result does not depend on its elements. T must be the
// type that belongs to the id, since the cast from the list's element is unchecked, and the list
// must not be null.
template <typename T>
std::vector<T> Values(const Contact& c, ContactMultiPropertyId id) {
    std::unique_ptr<IList> list(c.GetValuesN(id));
    std::vector<T> out;
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(*static_cast<T*>(list->GetAt(i)));
    list->RemoveAll(true);
    return out;
}

// Reads a text property as a return value, for use inside an expectation. The result code of
// GetValue is dropped, so a caller that must tell a failed read from an empty text has to call
// GetValue itself.
String Text(const Contact& c, ContactPropertyId id) {
    String s;
    c.GetValue(id, s);
    return s;
}

// The strings are UTF-8 bytes, turned into String with FromUtf8 when the contact is built.
struct Person {
    const char *first, *last, *email;
};

// The people as contacts of the default book, names and e-mail as given.
void AddPeople(std::initializer_list<Person> people) {
    // The ASSERT macros return from the enclosing function, which is why this helper returns void
    // and why callers wrap it in ASSERT_NO_FATAL_FAILURE: without that, a failure here would not
    // stop the test. People are added in the order given, and the expected search results, listed
    // in id order, depend on it.
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    for (const Person& p : people) {
        Contact c;
        c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String::FromUtf8(p.first));
        c.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, String::FromUtf8(p.last));
        c.AddEmail(Email(EMAIL_TYPE_PERSONAL, String::FromUtf8(p.email)));
        ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    }
}

using SearchBy = IList* (Addressbook::*)(const String&) const;

// The property of each contact the search finds, in id order, joined by
// commas ("" when it finds none; "null" when it fails).
std::string Found(const Addressbook& book, SearchBy search, const char* text, ContactPropertyId shown) {
    // The search is a pointer to a member function, so one helper serves both the name and the
    // e-mail searches.
    std::unique_ptr<IList> found((book.*search)(String::FromUtf8(text)));
    // A failed search gets a text of its own, so a case that expects no matches ("") cannot pass
    // because the call failed.
    if (!found) return "null";
    std::string names;
    // The comma goes before every name but the first, so two matches give "Berg,Lind" with no
    // trailing comma.
    for (int i = 0; i < found->GetCount(); ++i)
        names += (i ? "," : "") + Text(*static_cast<Contact*>(found->GetAt(i)), shown).ToUtf8();
    found->RemoveAll(true);
    return names;
}

// Follows one full contact through its whole life: added, checked column by column, read back,
// rewritten with less in it, and removed. The later steps depend on the earlier ones, as all use
// the same record id.
TEST_F(AddressbookTest, EveryPropertyIsStoredInItsTableAndReadBack) {
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Contact c = FullContact();
    ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    // AddContact writes the new id into the contact passed to it; the queries below select by that
    // id.
    ASSERT_NE(c.GetRecordId(), INVALID_RECORD_ID);
    const std::string id = std::to_string(c.GetRecordId());

    // Sql returns columns joined by "|" and rows by a newline. The leading 0 is the book_id of a
    // contact added through a book constructed without an id. Dates are stored as text down to
    // milliseconds, with midnight for a date set without a time.
    EXPECT_EQ(Sql("SELECT book_id, first_name, middle_name, last_name, display_name, nickname, ringtone, job_title, "
                  "company, birthday, anniversary, service_provider_name, service_provider_account FROM contacts "
                  "WHERE id = " + id),
              "0|Ann|Marie|Lee|Annie|al|/Media/Sounds/r.mp3|Engineer|Acme; \"Ltd\"|1980-02-29 00:00:00.000|"
              "2005-06-01 00:00:00.000|brand|owner@example");
    // The note holds a newline, which is also the row separator in Sql's result, so it is checked
    // alone, where the whole result is the one value.
    EXPECT_EQ(Sql("SELECT note FROM contacts WHERE id = " + id), "line one\nline two, with comma");
    // The inner SELECT puts the rows in position order before they are joined, so the expected
    // text checks the order of the numbers as well as their types.
    EXPECT_EQ(Sql("SELECT group_concat(type || ':' || number, ',') FROM (SELECT * FROM phone_numbers WHERE contact_id = " +
                  id + " ORDER BY position)"),
              "0:+82-10-555-0000,1:+82-10-555-0001,2:+82-10-555-0002,3:+82-10-555-0003,4:+82-10-555-0004,"
              "5:+82-10-555-0005,6:+82-10-555-0006");
    EXPECT_EQ(Sql("SELECT group_concat(type || ':' || email, ',') FROM emails WHERE contact_id = " + id),
              "0:ann@home.example,1:ann@work.example,2:ann@other.example");
    EXPECT_EQ(Sql("SELECT group_concat(type || ':' || url, ',') FROM urls WHERE contact_id = " + id),
              "0:http://ann.example/,1:http://acme.example/ann");
    EXPECT_EQ(Sql("SELECT type, post_office_box, extended, street, city, state, postal_code, country FROM addresses "
                  "WHERE contact_id = " + id + " ORDER BY position"),
              "0|PO 1|Flat 2|3 Main St|Springfield|State|12345|Nowhere\n2||||Shelbyville|||");
    EXPECT_EQ(Sql("SELECT group_concat(service_provider || ':' || address, ',') FROM im_addresses WHERE contact_id = " + id),
              "Skype:ann.skype,Google Talk:ann@talk.example");
    EXPECT_EQ(Sql("SELECT title, description, app_control FROM custom_fields WHERE contact_id = " + id),
              "Parlo|Move to Parlo|qel.appcontrol.PARLO://ann");

    // The contact is rebuilt from the store as a separate object, so the comparisons with c below
    // check what was written and not what c still holds in memory.
    std::unique_ptr<Contact> back(book.GetContactN(c.GetRecordId()));
    ASSERT_NE(back, nullptr);
    for (ContactPropertyId p : {CONTACT_PROPERTY_ID_FIRST_NAME, CONTACT_PROPERTY_ID_MIDDLE_NAME, CONTACT_PROPERTY_ID_LAST_NAME,
                                CONTACT_PROPERTY_ID_DISPLAY_NAME, CONTACT_PROPERTY_ID_NICK_NAME, CONTACT_PROPERTY_ID_RINGTONE,
                                CONTACT_PROPERTY_ID_JOB_TITLE, CONTACT_PROPERTY_ID_COMPANY, CONTACT_PROPERTY_ID_NOTE}) {
        EXPECT_EQ(Text(*back, p), Text(c, p)) << p;
    }
    Base::DateTime date;
    back->GetValue(CONTACT_PROPERTY_ID_BIRTHDAY, date);
    // Packs the date into one number: 1980 * 10000 + 2 * 100 + 29 = 19800229, so year, month and
    // day are compared at once.
    EXPECT_EQ(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay(), 19800229);
    EXPECT_EQ(Values<PhoneNumber>(*back, CONTACT_MPROPERTY_ID_PHONE_NUMBERS).size(), 7u);
    auto addresses = Values<Address>(*back, CONTACT_MPROPERTY_ID_ADDRESSES);
    ASSERT_EQ(addresses.size(), 2u);
    // Index 0 is the home address in both contacts, because it was added first and the order is
    // kept through the store.
    EXPECT_TRUE(addresses[0].Equals(Values<Address>(c, CONTACT_MPROPERTY_ID_ADDRESSES)[0]));
    EXPECT_TRUE(Values<ImAddress>(*back, CONTACT_MPROPERTY_ID_IMADDRESSES)[1].Equals(ImAddress(String(IM_GTALK), String("ann@talk.example"))));
    EXPECT_EQ(back->GetServiceProviderAccount(), String("owner@example"));

    // Rewriting drops what the contact no longer holds.
    back->RemoveAt(CONTACT_MPROPERTY_ID_PHONE_NUMBERS, 0);
    // Indexes start at 0, so 2 is the last of the three e-mails. With one phone number and one
    // e-mail gone, the rewritten rows must number 6 and 2; a larger count would mean that old rows
    // survived the update.
    back->RemoveAt(CONTACT_MPROPERTY_ID_EMAILS, 2);
    // These changes touch only the object in memory until UpdateContact writes it.
    back->SetValue(CONTACT_PROPERTY_ID_NOTE, String());
    ASSERT_EQ(book.UpdateContact(*back), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT count(*) FROM phone_numbers WHERE contact_id = " + id), "6");
    EXPECT_EQ(Sql("SELECT count(*) FROM emails WHERE contact_id = " + id), "2");
    EXPECT_EQ(Sql("SELECT note FROM contacts WHERE id = " + id), "");

    ASSERT_EQ(book.RemoveContact(c.GetRecordId()), E_SUCCESS);
    // The counts are added up, so the sum is 0 only if each of the four tables is empty. It covers
    // whole tables without a WHERE, which works because this test stores a single contact.
    EXPECT_EQ(Sql("SELECT (SELECT count(*) FROM contacts) + (SELECT count(*) FROM phone_numbers) + "
                  "(SELECT count(*) FROM addresses) + (SELECT count(*) FROM custom_fields)"),
              "0");
    // A missing contact gives null, and the reason is in GetLastResult, which has to be read
    // before another call can replace it.
    EXPECT_EQ(book.GetContactN(c.GetRecordId()), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    EXPECT_EQ(book.RemoveContact(c.GetRecordId()), E_OBJ_NOT_FOUND);
}

// Checks the refusals made by the value classes themselves, before a book is involved, and then
// two rules that show only once the contact is stored.
TEST_F(AddressbookTest, ValuesOverTheirLimitsAndWrongKindsAreRefused) {
    Contact c;
    // One character over the limit must fail, while the note below is exactly at its limit and
    // must pass.
    EXPECT_EQ(c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(std::string(MAX_CONTACT_NAME_LENGTH + 1, 'x').c_str())),
              E_INVALID_ARG);
    // The birthday takes a DateTime, so a String is refused even though the property id is valid.
    EXPECT_EQ(c.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, String("x")), E_INVALID_ARG);
    EXPECT_EQ(c.SetValue(static_cast<ContactPropertyId>(11), String("x")), E_INVALID_ARG);
    EXPECT_EQ(c.SetValue(CONTACT_PROPERTY_ID_NOTE, String(std::string(MAX_NOTE_LENGTH, 'n').c_str())), E_SUCCESS);
    // An empty PhoneNumber can be constructed; it is AddPhoneNumber that turns it down.
    EXPECT_EQ(c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_HOME, String())), E_INVALID_ARG);
    // The contact has no e-mails, so even index 0 is out of range.
    EXPECT_EQ(c.RemoveAt(CONTACT_MPROPERTY_ID_EMAILS, 0), E_OUT_OF_RANGE);
    PhoneNumber p;
    EXPECT_EQ(p.SetPhoneNumber(String("call me")), E_INVALID_ARG);
    EXPECT_EQ(p.SetPhoneNumber(String(std::string(MAX_PHONE_NUMBER_LENGTH + 1, '1').c_str())), E_INVALID_ARG);
    // The display name falls back to the name parts.
    c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String("Bo"));
    c.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, String("Yu"));
    EXPECT_EQ(Text(c, CONTACT_PROPERTY_ID_DISPLAY_NAME), String("Bo Yu"));
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    EXPECT_EQ(book.AddContact(c), E_INVALID_ARG);   // stored already
    // The fallback "Bo Yu" is worked out on reading and is not written to the column. The query
    // has no WHERE, so it also shows that the refused second AddContact left no second row, which
    // would have added a newline.
    EXPECT_EQ(Sql("SELECT display_name FROM contacts"), "");
}

// Works on 25 contacts whose names, numbers and e-mails are built from the loop index, so that
// every expected count below can be worked out by hand.
TEST_F(AddressbookTest, PagesSearchesAndCounts) {
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    // Gives Name0 to Name24 and numbers ending in 1000 to 1024. Only indexes 0, 5, 10, 15 and 20
    // get an e-mail, hence the 5 matches expected for the e-mail search.
    for (int i = 0; i < 25; ++i) {
        Contact c;
        c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(("Name" + std::to_string(i)).c_str()));
        c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String(("010-1234-" + std::to_string(1000 + i)).c_str())));
        if (i % 5 == 0) c.AddEmail(Email(EMAIL_TYPE_WORK, String(("Worker" + std::to_string(i) + "@Acme.example").c_str())));
        ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    }
    EXPECT_EQ(book.GetContactCount(), 25);
    struct Page {
        int page, count, expected;
    };
    // Pages count from 1. With 10 to a page, 25 contacts fill pages 1 and 2 and leave 5 for page
    // 3.
    for (Page p : {Page{1, 10, 10}, Page{2, 10, 10}, Page{3, 10, 5}, Page{1, 25, 25}}) {
        std::unique_ptr<IList> list(book.GetContactsN(p.page, p.count));
        ASSERT_NE(list, nullptr) << p.page;
        EXPECT_EQ(list->GetCount(), p.expected);
        list->RemoveAll(true);
    }
    // Null has two meanings here, told apart only by GetLastResult: a page past the end is
    // E_SUCCESS, while page 0 is an invalid argument.
    EXPECT_EQ(book.GetContactsN(4, 10), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(book.GetContactsN(0, 10), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);

    struct Search {
        const char* what;
        IList* (Addressbook::*call)(const String&) const;
        int expected;
    };
    // Searches match part of a value. "name2" finds Name2 and Name20 to Name24, which makes 6,
    // whatever the case. "%" finds nothing, so it is taken as a plain character and not as an SQL
    // wildcard that would match all 25.
    for (Search s : {Search{"1234-1007", &Addressbook::SearchContactsByPhoneNumberN, 1},
                     Search{"010-1234", &Addressbook::SearchContactsByPhoneNumberN, 25},
                     Search{"%", &Addressbook::SearchContactsByPhoneNumberN, 0},
                     Search{"name2", &Addressbook::SearchContactsByNameN, 6},
                     Search{"acme.EXAMPLE", &Addressbook::SearchContactsByEmailN, 5},
                     Search{"nobody", &Addressbook::SearchContactsByEmailN, 0}}) {
        std::unique_ptr<IList> found((book.*s.call)(String(s.what)));
        // A search without matches returns an empty list, not null; null is kept for a refused
        // search such as the empty text below.
        ASSERT_NE(found, nullptr) << s.what;
        EXPECT_EQ(found->GetCount(), s.expected) << s.what;
        found->RemoveAll(true);
    }
    EXPECT_EQ(book.SearchContactsByPhoneNumberN(String()), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);

    std::unique_ptr<IList> ids(book.GetContactIdsN());
    ASSERT_EQ(ids->GetCount(), 25);
    Base::DateTime from, to;
    from.SetValue(2000, 1, 1);
    to.SetValue(9000, 1, 1);
    // The range is wide enough to hold the time at which the contacts were just added, whatever
    // the clock says within it. The second search, from and to the year 9000, must find none.
    std::unique_ptr<IList> revised(book.SearchContactsByLastRevisionN(from, to));
    EXPECT_EQ(revised->GetCount(), 25);
    revised->RemoveAll(true);
    std::unique_ptr<IList> none(book.SearchContactsByLastRevisionN(to, to));
    EXPECT_EQ(none->GetCount(), 0);
    ids->RemoveAll(true);
}

// Names and e-mails are found whatever the case of the asked or the
// stored text, accented capitals too; a name written into the store by
// another program is folded the same way.
TEST_F(AddressbookTest, NameAndEmailSearchesFoldAccentedCapitals) {
    // Ids follow the order of this list, so a search that matches Berg and Ångström must give them
    // in that order.
    ASSERT_NO_FATAL_FAILURE(AddPeople({{"\xC3\x85sa", "Berg", "asa.berg@exempel.se"},
                                       {"\xC3\x96rn", "Sveinsson", "orn@example.is"},
                                       {"Anders", "\xC3\x85ngstr\xC3\xB6m", "\xC3\x85NGSTR\xC3\x96M@EXEMPEL.SE"},
                                       {"ZO\xC3\x8B", "Lind", "zoe@example.com"},
                                       {"Eva", "Sand", "eva@example.com"}}));
    // The store is closed before the direct UPDATE, as if another program wrote to it while this
    // one was not running. The book constructed afterwards must fold a name that never passed
    // through AddContact.
    PimHost::CloseStore();
    Sql("UPDATE contacts SET first_name = '\xC3\x89VA' WHERE first_name = 'Eva'");
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    struct Search {
        const char* what;
        SearchBy call;
        std::string found;   // last names, in id order
    };
    const auto byName = &Addressbook::SearchContactsByNameN;
    const auto byEmail = &Addressbook::SearchContactsByEmailN;
    // Each name is asked for in several mixes of case. "EXEMPEL.SE" matches two addresses, one
    // stored in lower case and one in capitals, while "åsa@" matches none because Berg's address
    // is spelled with a plain a.
    for (Search s : {Search{"\xC3\x85sa", byName, "Berg"}, Search{"\xC3\xA5sa", byName, "Berg"},
                     Search{"\xC3\x85SA", byName, "Berg"}, Search{"\xC3\xB6rn", byName, "Sveinsson"},
                     Search{"\xC3\x96RN", byName, "Sveinsson"},
                     Search{"\xC3\x85ngstr\xC3\xB6m", byName, "\xC3\x85ngstr\xC3\xB6m"},
                     Search{"\xC3\xA5ngstr\xC3\xB6m", byName, "\xC3\x85ngstr\xC3\xB6m"},
                     Search{"\xC3\x85NGSTR\xC3\x96M", byName, "\xC3\x85ngstr\xC3\xB6m"},
                     // The angstrom sign is a capital whose lower case is the letter.
                     Search{"\xE2\x84\xABngstr\xC3\xB6m", byName, "\xC3\x85ngstr\xC3\xB6m"},
                     Search{"ZO\xC3\x8B", byName, "Lind"}, Search{"zo\xC3\xAB", byName, "Lind"},
                     Search{"Zo\xC3\xAB", byName, "Lind"},
                     Search{"\xC3\xA9va", byName, "Sand"}, Search{"\xC3\x89VA", byName, "Sand"},
                     // A letter with a ring or dots is a letter of its own, not its plain one.
                     Search{"asa", byName, ""}, Search{"zoe", byName, ""},
                     Search{"\xC3\xA5ngstr\xC3\xB6m@", byEmail, "\xC3\x85ngstr\xC3\xB6m"},
                     Search{"\xC3\x85NGSTR\xC3\x96M@exempel", byEmail, "\xC3\x85ngstr\xC3\xB6m"},
                     Search{"EXEMPEL.SE", byEmail, "Berg,\xC3\x85ngstr\xC3\xB6m"},
                     Search{"\xC3\xA5sa@", byEmail, ""}}) {
        EXPECT_EQ(Found(book, s.call, s.what, CONTACT_PROPERTY_ID_LAST_NAME), s.found) << s.what;
    }
}

// A name stored with its marks as combining characters (as another program
// may write it, or an older store holds it) and the same name typed
// composed find each other, either way; full case folding finds "Straße"
// by "STRASSE". Nothing stored changes.
TEST_F(AddressbookTest, NameSearchesMeetComposedDecomposedAndFullFolds) {
    // A hex escape in C++ takes in every hex digit that follows it. "\x9F" is therefore closed
    // before "er", since the e would otherwise become part of the escape.
    ASSERT_NO_FATAL_FAILURE(AddPeople({{"A\xCC\x8A" "sa", "Berg", "a\xCC\x8A" "sa@exempel.se"},
                                       {"\xC3\x85ke", "Lund", "ake@exempel.se"},
                                       {"Hans", "Stra\xC3\x9F" "er", "hans@STRASSER.example"}}));
    PimHost::CloseStore();
    // Written decomposed by another program.
    Sql("UPDATE contacts SET last_name = 'Lo' || char(776) || 'we' WHERE last_name = 'Lund'");
    // Taken after the outside change and kept as hex, because composed and decomposed names can
    // look the same when printed but differ in their bytes. The same query at the end must give
    // the same text.
    const std::string stored = Sql("SELECT group_concat(hex(last_name), ',') FROM contacts");
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    const auto byName = &Addressbook::SearchContactsByNameN;
    const auto byEmail = &Addressbook::SearchContactsByEmailN;
    struct Search {
        const char* what;
        SearchBy call;
        std::string found;   // first names, in id order
    } searches[] = {
        {"\xC3\x85sa", byName, "A\xCC\x8A" "sa"},        // stored decomposed, typed composed
        {"\xC3\xA5SA", byName, "A\xCC\x8A" "sa"},
        {"A\xCC\x8A" "sa", byName, "A\xCC\x8A" "sa"},    // and typed as stored
        {"a\xCC\x8A" "ke", byName, "\xC3\x85ke"},        // stored composed, typed decomposed
        {"l\xC3\xB6we", byName, "\xC3\x85ke"},           // changed outside, typed composed
        {"LO\xCC\x88WE", byName, "\xC3\x85ke"},
        {"STRASSER", byName, "Hans"},                      // full case folding
        {"stra\xC3\x9F", byName, "Hans"},
        {"\xC3\xA5sa@", byEmail, "A\xCC\x8A" "sa"},
        {"stra\xC3\x9F" "er.example", byEmail, "Hans"},
        {"asa", byName, ""},                               // a marked letter stays its own
        {"lowe", byName, ""},
    };
    for (const Search& s : searches)
        EXPECT_EQ(Found(book, s.call, s.what, CONTACT_PROPERTY_ID_FIRST_NAME), s.found) << s.what;
    EXPECT_EQ(Sql("SELECT group_concat(hex(last_name), ',') FROM contacts"), stored) << "the names stay as given";
}

// A book is identified by its name together with its owner, and its contacts belong to it alone;
// this runs from creating a book to deleting it.
TEST_F(AddressbookTest, BooksByNameAndOwner) {
    AddressbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    // An unknown book gives -1 and its own result code, which is pinned here as a number.
    EXPECT_EQ(manager.GetAddressbookId(String("Parlo"), String("user")), -1);
    EXPECT_EQ(GetLastResult(), 0xA00009C5u);
    AddressbookId id = manager.CreateAddressbook(String("Parlo"), String("user"));
    ASSERT_GE(id, 1);
    EXPECT_EQ(manager.GetAddressbookId(String("Parlo"), String("user")), id);
    // Unlike the contact searches, the lookup of a book by name minds the case.
    EXPECT_EQ(manager.GetAddressbookId(String("parlo"), String("user")), -1);
    EXPECT_EQ(manager.CreateAddressbook(String("Parlo"), String("user")), -1);
    EXPECT_EQ(GetLastResult(), E_OBJ_ALREADY_EXIST);
    EXPECT_EQ(manager.CreateAddressbook(String(), String("user")), -1);

    Addressbook own, phone;
    ASSERT_EQ(own.Construct(id, nullptr), E_SUCCESS);
    ASSERT_EQ(phone.Construct(), E_SUCCESS);
    Contact c;
    // A phone number alone is enough; a contact needs no name to be stored.
    c.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String("01055550000")));
    ASSERT_EQ(own.AddContact(c), E_SUCCESS);
    // Books do not see each other's contacts.
    EXPECT_EQ(phone.GetContactCount(), 0);
    EXPECT_EQ(phone.GetContactN(c.GetRecordId()), nullptr);
    // An id from another book is treated as not found, so the default book cannot remove the
    // contact and it is still there for the next step.
    EXPECT_EQ(phone.RemoveContact(c.GetRecordId()), E_OBJ_NOT_FOUND);

    EXPECT_EQ(manager.DeleteAddressbook(DEFAULT_ADDRESSBOOK_ID), E_INVALID_OPERATION);
    // Deleting the book takes its contacts with it, as the empty contacts table shows. The object
    // own still refers to the deleted book and must not be used after this.
    EXPECT_EQ(manager.DeleteAddressbook(id), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT count(*) FROM contacts"), "0");
    EXPECT_EQ(manager.DeleteAddressbook(id), E_OBJ_NOT_FOUND);
    Addressbook gone;
    EXPECT_EQ(gone.Construct(id, nullptr), E_OBJ_NOT_FOUND);
}

// Memberships are held in category_members as pairs of category and contact; the test changes them
// from both sides, by updating the category and by removing the contact.
TEST_F(AddressbookTest, CategoriesKeepTheirMembers) {
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    // Contacts without any property are accepted too; only their ids matter here.
    Contact a, b;
    ASSERT_EQ(book.AddContact(a), E_SUCCESS);
    ASSERT_EQ(book.AddContact(b), E_SUCCESS);
    Category friends;
    friends.SetName(String("Friends"));
    friends.AddMember(a.GetRecordId());
    ASSERT_EQ(book.AddCategory(friends), E_SUCCESS);
    // A category's id must differ from those of the contacts, though they are different kinds of
    // record.
    EXPECT_NE(friends.GetRecordId(), a.GetRecordId());
    EXPECT_NE(friends.GetRecordId(), b.GetRecordId());
    std::unique_ptr<Category> back(book.GetCategoryN(friends.GetRecordId()));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->HasMember(a.GetRecordId()));
    EXPECT_FALSE(back->HasMember(b.GetRecordId()));
    // Both edits stay in the object until UpdateCategory, which then replaces the stored members:
    // from a alone to b alone.
    back->AddMember(b.GetRecordId());
    back->RemoveMember(a.GetRecordId());
    ASSERT_EQ(book.UpdateCategory(*back), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT contact_id FROM category_members"), std::to_string(b.GetRecordId()));
    // A contact that does not exist cannot become a member.
    back->AddMember(9999);
    EXPECT_EQ(book.UpdateCategory(*back), E_OBJ_NOT_FOUND);
    // The refused update must change nothing: b's row is still there, and no row for 9999 was
    // added.
    EXPECT_EQ(Sql("SELECT count(*) FROM category_members"), "1");
    Category twin;
    twin.SetName(String("Friends"));
    ASSERT_EQ(book.AddCategory(twin), E_SUCCESS);   // the same name twice is allowed
    std::unique_ptr<IList> all(book.GetAllCategoriesN());
    EXPECT_EQ(all->GetCount(), 2);
    all->RemoveAll(true);
    // Removing a member contact drops its membership.
    ASSERT_EQ(book.RemoveContact(b.GetRecordId()), E_SUCCESS);
    // b was the only member of any category, so its removal empties the table. The category itself
    // stays, and is the one counted after twin is removed.
    EXPECT_EQ(Sql("SELECT count(*) FROM category_members"), "0");
    ASSERT_EQ(book.RemoveCategory(twin.GetRecordId()), E_SUCCESS);
    EXPECT_EQ(book.GetCategoryCount(), 1);
    EXPECT_EQ(book.GetCategoryN(twin.GetRecordId()), nullptr);
}

TEST_F(AddressbookTest, ThumbnailComesFromAPictureFile) {
    // A 1 x 1 PNG.
    const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                                 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
                                 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the picture contains zero bytes, at which a plain C
    // string would end. The file is written as "Home/..." but named "/Home/..." to SetThumbnail.
    WriteFile("Home/face.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
    WriteFile("Home/not.png", "plain text");
    Contact c;
    // Three separate refusals: no such file, a file whose content is not a picture despite its
    // .png name, and a path outside those a program may use.
    EXPECT_EQ(c.SetThumbnail(String("/Home/missing.png")), E_FILE_NOT_FOUND);
    EXPECT_EQ(c.SetThumbnail(String("/Home/not.png")), E_INVALID_ARG);
    EXPECT_EQ(c.SetThumbnail(String("/etc/passwd")), E_ILLEGAL_ACCESS);
    ASSERT_EQ(c.SetThumbnail(String("/Home/face.png")), E_SUCCESS);
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    // The stored length equals that of the file, byte for byte.
    EXPECT_EQ(Sql("SELECT length(thumbnail) FROM contacts"), std::to_string(sizeof(png)));
    std::unique_ptr<Contact> back(book.GetContactN(c.GetRecordId()));
    std::unique_ptr<Graphics::Bitmap> bitmap(back->GetThumbnailN());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 1);
    // Brief pages leave thumbnails out.
    std::unique_ptr<IList> brief(book.GetContactsInBriefN(1, 10));
    EXPECT_FALSE(static_cast<Contact*>(brief->GetAt(0))->HasThumbnail());
    brief->RemoveAll(true);
    // An empty path clears the thumbnail, and after the update the column is NULL rather than an
    // empty value.
    back->SetThumbnail(String());
    ASSERT_EQ(book.UpdateContact(*back), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT thumbnail IS NULL FROM contacts"), "1");
}

// Constructing a book creates the store file, so that must come before its mode is read. The
// second half points the store at a file of another kind and expects it to be refused and left as
// it was.
TEST_F(AddressbookTest, StoreIsOwnerOnlyAndAForeignFileIsNeverReplaced) {
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::stat(StorePath().c_str(), &st), 0);
    // The mask keeps only the permission bits, as st_mode also holds the file type; 0600 means
    // read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The open store is closed first, so that the next Construct opens the file at the new path.
    PimHost::CloseStore();
    const std::string other = Root() + "/other.db";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before anything tries to open the file.
    std::ofstream(other) << "this is not a database, but somebody's data";
    PimHost::SetStorePath(other);
    Addressbook refused;
    EXPECT_EQ(refused.Construct(), E_INVALID_STATE);
    AddressbookManager manager;
    EXPECT_EQ(manager.Construct(), E_INVALID_STATE);
    std::ifstream in(other);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "this is not a database, but somebody's data");
    // The path is held by PimHost and not by an object of this test, so it is set back by hand and
    // does not go on naming other.db.
    PimHost::SetStorePath(std::string());
}

}  // namespace
