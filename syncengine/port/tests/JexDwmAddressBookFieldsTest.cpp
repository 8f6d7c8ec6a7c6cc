// Contacts written through the bridge and read back: every mapped property
// and multi-property with the type table, the padding of what is read, the
// limits of what is written, photos and mapFields.

#include <memory>

#include "JexDwmAddressBookTestSupport.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexNumbers.h"
#include "Qel/Social/Addressbook.h"

using abtest::addEntry;
using abtest::AddressBookTest;
using abtest::describe;
using abtest::jex;
using namespace Qel::Social;

namespace {
// A 1x1 picture.
const char16_t kPngBase64[] =
    u"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";

// Each call adds a new contact, so values from an earlier one cannot show up in the result.
// Failures are reported with EXPECT, because ASSERT cannot be used in a function that returns a
// value.
JexContact readBack(JexDwmAddressBook& book, const JexContact& written) {
  int64_t id = -1;
  EXPECT_EQ(book.addContact(written, 0, &id), JEX_S_OK);
  JexContact out;
  EXPECT_EQ(book.getContact(id, JexContact(), out), JEX_S_OK);
  return out;
}

// Only parts 2, 3 and 5 are filled. The book gives back all parts from 0 to 6, the missing ones as
// empty strings.
JexIntArrayMap address(const char* street, const char* city, const char* code) {
  JexIntArrayMap map;
  map.put(2, jex(street));
  map.put(3, jex(city));
  map.put(5, jex(code));
  return map;
}
}  // namespace

TEST_F(AddressBookTest, MultiValuedPropertiesRoundTripThroughTheTypeTable) {
  struct Case {
    const char* name;
    int32_t property;
    // Entries without a value are skipped and take up no place. Of the six e-mails the first two
    // are empty, so the other four fill the limit of four; if empty ones counted, only two would
    // be left.
    std::vector<std::pair<std::string, std::string>> written;  // types, value
    // The text describe gives: types in brackets, then the value, with "; " between entries. A ";
    // " at the end therefore stands for an empty entry that pads the list: four numbers and one
    // blank make the five phones.
    std::string read;
  } cases[] = {
      {"phones of every native type", JEX_VCARD_TEL,
       {{"VOICE,HOME", "1"}, {"VOICE,WORK", "2"}, {"CELL", "3"}, {"FAX,HOME", "4"}, {"FAX,WORK", "5"}},
       "[VOICE,HOME]1; [VOICE,WORK]2; [CELL]3; [FAX,HOME]4; [FAX,WORK]5"},
      {"pager, other, mobile typed work, unknown type, plain fax", JEX_VCARD_TEL,
       {{"PAGER", "6"}, {"VOICE", "7"}, {"CELL,WORK", "8"}, {"X-CUSTOM", "9"}, {"FAX", "10"}},
       "[PAGER]6; [VOICE]7; [CELL]8; [FAX,WORK]10; "},
      {"mobile typed home is kept as mobile; five numbers at most", JEX_VCARD_TEL,
       {{"CELL,HOME", "1"}, {"", ""}, {"HOME", "2"}, {"WORK", "3"}, {"VOICE", "4"}, {"PAGER", "5"}, {"CELL", "6"}},
       "[CELL]1; [VOICE,HOME]2; [VOICE,WORK]3; [VOICE]4; [PAGER]5"},
      {"e-mail types", JEX_VCARD_EMAIL,
       {{"HOME", "a@x.test"}, {"WORK", "b@x.test"}, {"OTHER", "c@x.test"}, {"PRIVATE", "d@x.test"}},
       "[HOME]a@x.test; [WORK]b@x.test; [OTHER]c@x.test; [OTHER]d@x.test"},
      {"six e-mails, the first two empty", JEX_VCARD_EMAIL,
       {{"HOME", ""}, {"HOME", ""}, {"HOME", "3@x"}, {"WORK", "4@x"}, {"HOME", "5@x"}, {"WORK", "6@x"}},
       "[HOME]3@x; [WORK]4@x; [HOME]5@x; [WORK]6@x"},
      {"URL types", JEX_VCARD_URL, {{"PRIVATE", "p.test"}, {"BUSINESS", "w.test"}, {"HOME", "x.test"}},
       "[PRIVATE]p.test; [BUSINESS]w.test"},
      {"an unknown URL type is other", JEX_VCARD_URL, {{"HOME", "x.test"}}, "[OTHER]x.test; "},
      {"IM services; lower-case words are refused and not counted", JEX_VCARD_IM,
       {{"Skype", "s1"}, {"SKYPE", "s2"}, {"GTALK", "g"}, {"", "none"}, {"ICQ", "i"}, {"MSN", "m"}},
       "[SKYPE]s2; [GTALK]g; [ICQ]i"},
      {"every IM service", JEX_VCARD_IM, {{"AIM", "a"}, {"YAHOO", "y"}, {"QQ", "q"}}, "[AIM]a; [YAHOO]y; [QQ]q"},
      {"no IM address reads as three empty ones", JEX_VCARD_IM, {}, "; ; "},
      {"another IM service", JEX_VCARD_IM, {{"JABBER", "j"}}, "[JABBER]j; ; "},
  };
  WithContext([&](clientcore::TestContext& context) {
    // One book serves all the cases, as every case reads back only the contact it has just added.
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    for (const Case& c : cases) {
      // The trace puts the case's name into a failure message, which would otherwise show only the
      // two texts.
      SCOPED_TRACE(c.name);
      JexContact contact;
      for (const auto& entry : c.written) addEntry(contact, c.property, entry.first, jex(entry.second));
      // Only the case's own property is compared, since the contact read back also holds padding
      // for the others.
      EXPECT_EQ(describe(readBack(*book, contact).getValueList(c.property)), c.read);
    }
  });
}

TEST_F(AddressBookTest, SingleValuesAddressesAndPaddingRoundTrip) {
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    JexContact contact;
    JexIntArrayMap name;
    name.put(0, jex("Family"));
    // Sixty letters go in and fifty come back: a name part is cut to its limit and not refused.
    name.put(1, jex(std::string(60, 'g')));
    name.put(2, jex("Middle"));
    addEntry(contact, JEX_VCARD_NAME, "", name);
    addEntry(contact, JEX_VCARD_NICKNAME, "", jex("Nick"));
    addEntry(contact, JEX_VCARD_TITLE, "", jex("Engineer"));
    JexIntArrayMap org;
    org.put(0, jex("Company"));
    addEntry(contact, JEX_VCARD_ORG, "", org);
    // Notes have a limit of their own: 120 letters are cut to 100.
    addEntry(contact, JEX_VCARD_NOTE, "", jex(std::string(120, 'n')));
    // Midnight at the start of the day in UTC, in milliseconds. The same number has to come back,
    // so a shift by a time zone on the way would show.
    const JexDateTime birthday(static_cast<int64_t>(946684800000LL));  // 2000-01-01
    addEntry(contact, JEX_VCARD_BIRTHDAY, "", birthday);
    addEntry(contact, JEX_VCARD_ADDRESS, "WORK", address("Main Street 1", "Town", "1234567890123456789012345"));
    const JexContact out = readBack(*book, contact);

    // The parts are listed in the order 1, 2, 0 and not in the order they were put in, so the
    // expected text depends on the order in which the map is filled on reading.
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_NAME)), "{1:" + std::string(50, 'g') + ",2:Middle,0:Family}");
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_NICKNAME)), "Nick");
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_TITLE)), "Engineer");
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_ORG)), "{0:Company}");
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_NOTE)), std::string(100, 'n'));
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_BIRTHDAY)), "t946684800000");
    // A date that was not given reads as one null entry and not as an empty list.
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_ANNIVERSARY)), "null");
    // One work address and a null entry; the postal code cut to 20.
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_ADDRESS)),
              "[WORK]{0:,1:,2:Main Street 1,3:Town,4:,5:12345678901234567890,6:}; null");
    // Nothing given: five empty phones, four empty e-mails, two URLs,
    // three empty addresses typed home, work and postal.
    const JexContact bare = readBack(*book, JexContact());
    // Four separators mean five empty entries. The padding gives the lists a fixed least length
    // even for a contact with nothing in it.
    EXPECT_EQ(describe(bare.getValueList(JEX_VCARD_TEL)), "; ; ; ; ");
    EXPECT_EQ(describe(bare.getValueList(JEX_VCARD_EMAIL)), "; ; ; ");
    EXPECT_EQ(describe(bare.getValueList(JEX_VCARD_URL)), "; ");
    const std::string empty = "{0:,1:,2:,3:,4:,5:,6:}";
    EXPECT_EQ(describe(bare.getValueList(JEX_VCARD_ADDRESS)),
              "[HOME]" + empty + "; [WORK]" + empty + "; [POSTAL]" + empty);
    // With no categories in the book the list is missing altogether. Once there are some, a
    // contact that belongs to none reads as an empty list, as the rewriting test shows.
    EXPECT_FALSE(bare.hasValueList(JEX_VCARD_CATEGORIES));  // the book has no categories yet
    EXPECT_EQ(bare.getValueList(JEX_VCARD_PHOTO).getSize(), 0);

    // Seven numbers stored natively read back as seven entries; a birthday
    // in 1899 reads as null.
    Contact native;
    // Going past the bridge gets round its limit of five numbers on writing. Reading does not cut:
    // it pads short lists and gives all seven here.
    for (int i = 0; i < 7; ++i) native.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, Qel::Base::String("555")));
    Qel::Base::DateTime old;
    old.SetValue(1899, 12, 30);
    native.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, old);
    ASSERT_EQ(book->getNativeBook().AddContact(native), E_SUCCESS);
    JexContact seven;
    // The native add has put the new record id into the object, and the contact is read through
    // the bridge by that id.
    ASSERT_EQ(book->getContact(native.GetRecordId(), JexContact(), seven), JEX_S_OK);
    EXPECT_EQ(seven.getNumValues(JEX_VCARD_TEL), 7);
    EXPECT_EQ(describe(seven.getValueList(JEX_VCARD_BIRTHDAY)), "null");
  });
}

TEST_F(AddressBookTest, RewritingAContactReplacesItsValuesAndCategories) {
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    // A category is handed over as a contact whose formatted name is the category's name. Contacts
    // refer to categories by that name.
    JexContact family;
    family.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, jex("Family"));
    int64_t familyId = 0, workId = 0;
    ASSERT_EQ(book->addCategory(family, 0, &familyId), JEX_S_OK);
    JexContact work;
    work.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, jex("Work"));
    ASSERT_EQ(book->addCategory(work, 0, &workId), JEX_S_OK);

    JexContact first;
    addEntry(first, JEX_VCARD_TEL, "CELL", jex("0101"));
    addEntry(first, JEX_VCARD_EMAIL, "HOME", jex("old@x.test"));
    addEntry(first, JEX_VCARD_URL, "PRIVATE", jex("old.test"));
    addEntry(first, JEX_VCARD_IM, "MSN", jex("old-im"));
    addEntry(first, JEX_VCARD_ADDRESS, "HOME", address("Old Road", "Old Town", "1"));
    JexObjectList names;
    names.add(jex("Family"));
    // No category has this name. It is dropped without failing the add and without making a new
    // category, so only "(Family)" is read back.
    names.add(jex("Unknown"));
    addEntry(first, JEX_VCARD_CATEGORIES, "", names);
    int64_t id = -1;
    ASSERT_EQ(book->addContact(first, 0, &id), JEX_S_OK);
    JexContact out;
    ASSERT_EQ(book->getContact(id, JexContact(), out), JEX_S_OK);
    EXPECT_EQ(describe(out.getValueList(JEX_VCARD_CATEGORIES)), "(Family)");

    // The second version has just a phone and a category. An update replaces the whole contact, so
    // the e-mail, URL, IM and address of the first must vanish and not be merged.
    JexContact second;
    addEntry(second, JEX_VCARD_TEL, "WORK", jex("0202"));
    JexObjectList workOnly;
    workOnly.add(jex("Work"));
    addEntry(second, JEX_VCARD_CATEGORIES, "", workOnly);
    ASSERT_EQ(book->updateContact(id, second), JEX_S_OK);
    JexContact again;
    ASSERT_EQ(book->getContact(id, JexContact(), again), JEX_S_OK);
    EXPECT_EQ(describe(again.getValueList(JEX_VCARD_TEL)), "[VOICE,WORK]0202; ; ; ; ");
    EXPECT_EQ(describe(again.getValueList(JEX_VCARD_EMAIL)), "; ; ; ");
    EXPECT_EQ(describe(again.getValueList(JEX_VCARD_URL)), "; ");
    EXPECT_EQ(describe(again.getValueList(JEX_VCARD_IM)), "; ; ");
    // Only the count is checked: three is the padding of blank addresses that a contact without
    // any gets.
    EXPECT_EQ(again.getValueList(JEX_VCARD_ADDRESS).getSize(), 3);
    // Membership is replaced like the other values: the contact joins Work and leaves Family.
    EXPECT_EQ(describe(again.getValueList(JEX_VCARD_CATEGORIES)), "(Work)");
    // No category list: the contact leaves every category.
    ASSERT_EQ(book->updateContact(id, JexContact()), JEX_S_OK);
    JexContact left;
    ASSERT_EQ(book->getContact(id, JexContact(), left), JEX_S_OK);
    EXPECT_EQ(describe(left.getValueList(JEX_VCARD_CATEGORIES)), "()");
    // A missing contact.
    EXPECT_NE(book->updateContact(id + 1000, second), JEX_S_OK);
    EXPECT_NE(book->getContact(id + 1000, JexContact(), out), JEX_S_OK);
  });
}

TEST_F(AddressBookTest, PhotosAreWrittenByTypeAndReadAsJpeg) {
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    const auto photo = [](const char* mime) {
      JexContact contact;
      JexIntArrayMap value;
      // Without a type the map still carries the picture under 1 and only lacks entry 0, so the
      // last update below tests the missing type and not a missing picture.
      if (mime) value.put(0, jex(mime));
      value.put(1, JexBlob::createFromBase64(JexString(kPngBase64)));
      addEntry(contact, JEX_VCARD_PHOTO, "", value);
      return contact;
    };
    int64_t id = -1;
    ASSERT_EQ(book->addContact(photo("IMAGE/PNG"), 0, &id), JEX_S_OK);
    // GetContactN hands over an object that the caller owns, hence the unique_ptr.
    std::unique_ptr<Contact> stored(book->getNativeBook().GetContactN(id));
    ASSERT_TRUE(stored && stored->HasThumbnail());
    JexContact out;
    ASSERT_EQ(book->getContact(id, JexContact(), out), JEX_S_OK);
    const JexIntArrayMap read(out.getDefaultValue(JEX_VCARD_PHOTO));
    // The picture was written as PNG; reading gives JPEG whatever type was stored.
    EXPECT_EQ(describe(read.get(0)), "image/jpeg");
    const JexBlob jpeg = read.getBlob(1);
    // The size is checked with ASSERT because the next lines index into the data.
    ASSERT_GT(jpeg.getSize(), 2u);
    // FF D8 opens every JPEG stream, so the bytes themselves were converted and not just the type
    // name.
    EXPECT_EQ(jpeg.getData()[0], 0xFF);
    EXPECT_EQ(jpeg.getData()[1], 0xD8);
    // The picture file went with the add.
    std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(u"/Home/contactImage"));
    std::unique_ptr<JexAbstractFile> child(folder->getFirstChildFile());
    EXPECT_EQ(child, nullptr);

    // A type outside the table leaves the thumbnail; no type clears it.
    ASSERT_EQ(book->updateContact(id, photo("image/tiff")), JEX_S_OK);
    // The contact fetched earlier is a snapshot from before the update, so it has to be fetched
    // again to see the thumbnail as it is now.
    stored.reset(book->getNativeBook().GetContactN(id));
    EXPECT_TRUE(stored->HasThumbnail());
    // Picture bytes without a type count as no photo: the update succeeds and takes the old
    // thumbnail away, unlike the unknown type before it.
    ASSERT_EQ(book->updateContact(id, photo(nullptr)), JEX_S_OK);
    stored.reset(book->getNativeBook().GetContactN(id));
    EXPECT_FALSE(stored->HasThumbnail());
  });
}

TEST(JexDwmAddressBookStatics, LimitsExtensionsAndMapFields) {
  EXPECT_EQ(describe(JexDwmAddressBook::applyMaximumLength(jex("abcdef"), 3)), "abc");
  // A text exactly as long as the limit is left whole.
  EXPECT_EQ(describe(JexDwmAddressBook::applyMaximumLength(jex("abc"), 3)), "abc");
  // A null string stays null and does not turn into an empty one, so a missing value can still be
  // told from a blank one.
  EXPECT_TRUE(JexDwmAddressBook::applyMaximumLength(JexString(JexObject()), 3).isNull());
  const struct {
    const char* mime;
    const char* extension;
  } types[] = {{"image/jpeg", "jpg"}, {"IMAGE/PNG", "png"}, {"image/gif", "gif"}, {"image/bmp", "bmp"},
               {"image/vnd.wap.wbmp", "wbmp"}, {"", ""}, {"image/tiff", "null"}};
  // The case of the type does not matter. An empty type gives an empty extension and an unknown
  // one gives null, which describe prints as "null"; the two outcomes are kept apart.
  for (const auto& t : types) {
    JexString mime = jex(t.mime);
    EXPECT_EQ(describe(JexDwmAddressBook::getImageFileExtension(mime)), t.extension) << t.mime;
  }
  JexIntArrayMap blank;
  // A part that is there but holds an empty string does not make an address filled, and a null map
  // counts as empty too. One part with text, the region below, is enough.
  blank.put(3, jex(""));
  EXPECT_TRUE(JexDwmAddressBook::isAddressEmpty(blank));
  EXPECT_TRUE(JexDwmAddressBook::isAddressEmpty(JexIntArrayMap(JexObject())));
  blank.put(4, jex("Region"));
  EXPECT_FALSE(JexDwmAddressBook::isAddressEmpty(blank));

  // mapFields works on the contact it is given, so this book can do without a context and an
  // account.
  JexDwmAddressBook book(nullptr, nullptr);
  JexContact contact;
  addEntry(contact, JEX_VCARD_EMAIL, "PRIVATE", jex("a"));
  // A list of types that starts with a known one is kept whole, with VOICE still in it. The
  // unknown type before it and the missing one after it both become OTHER.
  addEntry(contact, JEX_VCARD_EMAIL, "WORK,VOICE", jex("b"));
  addEntry(contact, JEX_VCARD_EMAIL, "", jex("c"));
  // HOME is a known type for e-mails but not for URLs, so the same word turns into OTHER here:
  // each property has its own set of types.
  addEntry(contact, JEX_VCARD_URL, "HOME", jex("u"));
  addEntry(contact, JEX_VCARD_URL, "BUSINESS", jex("v"));
  EXPECT_EQ(book.mapFields(contact), JEX_S_OK);
  // The contact is changed in place, and the values and their order stay as they were; only the
  // types are rewritten.
  EXPECT_EQ(describe(contact.getValueList(JEX_VCARD_EMAIL)), "[OTHER]a; [WORK,VOICE]b; [OTHER]c");
  EXPECT_EQ(describe(contact.getValueList(JEX_VCARD_URL)), "[OTHER]u; [BUSINESS]v");
}
