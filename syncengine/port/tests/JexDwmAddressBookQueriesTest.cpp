// Condition queries over the native contacts (names, e-mails and phone
// numbers with AND/OR chains, sorting, paging through 25 contacts) and the
// categories of the native book.

#include <memory>

#include "JexDwmAddressBookTestSupport.h"
#include "JexNumbers.h"
#include "JexObjectTestCondition.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Social/Addressbook.h"

using abtest::AddressBookTest;
using abtest::describe;
using abtest::jex;
using namespace Qel::Social;

namespace {
// Contact i: first name "First<i>", last name "Last<24-i>", e-mail
// "user<i>@a.test" (none for multiples of 5), phone "0105550<i>".
std::vector<int64_t> seed(JexDwmAddressBook& book) {
  // Positions in this vector are the contact numbers and the values are the record ids, so a test
  // can turn a query result back into contact numbers.
  std::vector<int64_t> ids;
  for (int i = 0; i < 25; ++i) {
    char two[3] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0};
    char back[3] = {static_cast<char>('0' + (24 - i) / 10), static_cast<char>('0' + (24 - i) % 10), 0};
    Contact contact;
    contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, Qel::Base::String((std::string("First") + two).c_str()));
    contact.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, Qel::Base::String((std::string("Last") + back).c_str()));
    if (i % 5 != 0)
      contact.AddEmail(Email(EMAIL_TYPE_WORK, Qel::Base::String((std::string("user") + two + "@a.test").c_str())));
    contact.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, Qel::Base::String((std::string("0105550") + two).c_str())));
    EXPECT_EQ(book.getNativeBook().AddContact(contact), E_SUCCESS);
    // The id has to be read after AddContact, which writes the new record id into the contact.
    ids.push_back(contact.GetRecordId());
  }
  return ids;
}

// The next operator joins this condition to the one after it: 1 is AND, 2 is OR and 0 ends the
// chain. The query receives a bare pointer without a length, so the last condition must carry 0.
JexCondition condition(std::vector<uint32_t> keys, JexComparisonOperatorType op, const char* value,
                       JexLogicalOperator next) {
  return JexCondition(JexKeyPath(static_cast<uint32_t>(keys.size()), keys.data()), op,
                      value ? JexObject(jex(value)) : JexObject(), next);
}
}  // namespace

// Runs every chain of the table against one seeded book and compares the result as a text of
// contact numbers, so that both the selection and the order are checked at once.
TEST_F(AddressBookTest, QueriesChainConditionsAndSort) {
  using C = std::vector<JexCondition>;
  // Results follow from the seed. Last03 is contact 21, because 24 - 21 = 3. "First0" gives
  // contacts 0 to 9, and the AND with an e-mail drops 0 and 5, which have none. In the OR of phone
  // and name, contact 24 has Last00 and contact 2 has Last22, so sorting by last name puts 24
  // first.
  const struct {
    const char* name;
    C chain;
    unsigned long sortField;
    std::string indexes;  // seed indexes of the result, in order
  } cases[] = {
      {"first name begins with", C{condition({0x102001}, JEX_COMPARE_LIKE, "first1", 0)}, 0x102001,
       "10 11 12 13 14 15 16 17 18 19"},
      {"last name by the family-name path", C{condition({1, 1, 0}, JEX_COMPARE_EQUAL, "LAST03", 0)}, 1, "21"},
      {"the same e-mail twice by OR comes once", C{condition({5}, JEX_COMPARE_EQUAL, "user03@a.test", 2),
                                                  condition({5}, JEX_COMPARE_EQUAL, "user03@a.test", 0)},
       5, "3"},
      {"name AND e-mail", C{condition({0x102013}, JEX_COMPARE_LIKE, "First0", 1),
                            condition({0x102005}, JEX_COMPARE_LIKE, "user0", 0)},
       0x102001, "1 2 3 4 6 7 8 9"},
      {"phone OR name, sorted by last name", C{condition({4}, JEX_COMPARE_EQUAL, "010555002", 2),
                                               condition({0x102014}, JEX_COMPARE_EQUAL, "Last00", 0)},
       0x102014, "24 2"},
      {"a chain is read left to right: (A OR B) AND C",
       C{condition({4}, JEX_COMPARE_EQUAL, "010555004", 2), condition({4}, JEX_COMPARE_EQUAL, "010555005", 1),
         condition({5}, JEX_COMPARE_LIKE, "user", 0)},
       4, "4"},
      {"sorted by e-mail: contacts without e-mail first", C{condition({4}, JEX_COMPARE_LIKE, "01055501", 0)}, 5,
       "10 15 11 12 13 14 16 17 18 19"},
      {"a key outside the table matches nothing", C{condition({77}, JEX_COMPARE_EQUAL, "First01", 0)}, 1, ""},
      {"key 0 contributes nothing", C{condition({0}, JEX_COMPARE_EQUAL, "x", 2),
                                      condition({0x102001}, JEX_COMPARE_EQUAL, "First07", 0)},
       1, "7"},
      {"a search that finds nothing", C{condition({5}, JEX_COMPARE_EQUAL, "nobody", 0)}, 1, ""},
      {"an unsupported sort field keeps the found order", C{condition({0x102001}, JEX_COMPARE_LIKE, "First2", 0)}, 9,
       "20 21 22 23 24"},
  };
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    const std::vector<int64_t> ids = seed(*book);
    // Looks each listed id up in the seed. A record listed twice shows up twice in the text, which
    // is how the OR case proves that duplicates are merged; an id outside the seed adds nothing.
    const auto indexesOf = [&](const JexObjectList& list) {
      std::string out;
      for (uint32_t i = 0; i < list.getSize(); ++i) {
        const int64_t id = list.getLongAt(i);
        for (size_t k = 0; k < ids.size(); ++k)
          if (ids[k] == id) out += (out.empty() ? "" : " ") + std::to_string(k);
      }
      return out;
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The table is const, so each case hands the query its own mutable copy of the chain.
      C chain = c.chain;
      JexObjectList list;
      // With 0 and -1 the whole result is returned, not a page of it; the check of all 25 contacts
      // below depends on this too.
      ASSERT_EQ(book->getContactsList(c.sortField, true, chain.data(), 0, -1, list), JEX_S_OK);
      EXPECT_EQ(indexesOf(list), c.indexes);
    }
    // No conditions: every contact once, read in pages of one size, sorted
    // by last name (the reverse of the seed order).
    JexObjectList all;
    ASSERT_EQ(book->getContactsList(1, true, nullptr, 0, -1, all), JEX_S_OK);
    // Contact 24 has Last00 and contact 0 has Last24, so ascending last names read "24 23 ... 0".
    std::string reversed;
    for (int i = 24; i >= 0; --i) reversed += (i == 24 ? "" : " ") + std::to_string(i);
    EXPECT_EQ(indexesOf(all), reversed);
    // The caller owns the returned list, hence the unique_ptr.
    std::unique_ptr<Qel::Base::Collection::IList> pages(book->getAllContacts());
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->GetCount(), 25);
    // Unlike the sorted query, this list comes in the order the contacts were added.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(static_cast<const Contact*>(pages->GetAt(i))->GetRecordId(), ids[i]);
    // Must run while the unique_ptr still holds the list, and after the last use of the elements.
    pages->RemoveAll(true);
  });
}

// Takes categories through add, list, find, read, rename and remove, using a book that holds no
// ordinary contacts.
TEST_F(AddressBookTest, CategoriesAreContactsMarkedAsCategories) {
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, syncingAccount(context, u"brand", u"a@x.test"));
    JexObjectList none;
    ASSERT_EQ(book->getCategoryList(0, none), JEX_S_OK);
    EXPECT_EQ(none.getSize(), 0u);
    JexObjectList noContacts;
    ASSERT_EQ(book->getContactsList(1, true, nullptr, 0, -1, noContacts), JEX_S_OK);
    EXPECT_EQ(noContacts.getSize(), 0u);

    JexContact category;
    // The name is longer than what is kept: 120 characters go in and 100 are read back further
    // down.
    category.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, jex(std::string(120, 'c')));
    int64_t first = 0, second = 0;
    ASSERT_EQ(book->addCategory(category, 0, &first), JEX_S_OK);
    ASSERT_EQ(book->addCategory(category, 0, &second), JEX_S_OK);  // a duplicate name is added all the same
    EXPECT_NE(first, second);
    // The id output is optional; the category is still added, which makes the count below three.
    ASSERT_EQ(book->addCategory(category, 0, nullptr), JEX_S_OK);
    JexObjectList listed;
    ASSERT_EQ(book->getCategoryList(0, listed), JEX_S_OK);
    ASSERT_EQ(listed.getSize(), 3u);
    EXPECT_EQ(listed.getLongAt(0), first);
    int64_t found = 0;
    // The 150 characters find a name that reads back as 100, so a lookup has to allow for the
    // shortening as well. Of the three equal names the one added first is returned.
    EXPECT_TRUE(book->getCategoryByName(jex(std::string(150, 'c')), found));
    EXPECT_EQ(found, first);

    JexContact read;
    ASSERT_EQ(book->getCategory(first, JexContact(), read), JEX_S_OK);
    EXPECT_TRUE(read.getBoolean(JEX_KEY_CONT_IS_CATEGORY, false));
    EXPECT_EQ(describe(read.getDefaultValue(JEX_VCARD_FORMATTED_NAME)), std::string(100, 'c'));
    JexContact renamed;
    renamed.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, jex("Renamed"));
    ASSERT_EQ(book->updateCategory(first, renamed), JEX_S_OK);
    ASSERT_EQ(book->getCategory(first, JexContact(), read), JEX_S_OK);
    EXPECT_EQ(describe(read.getDefaultValue(JEX_VCARD_FORMATTED_NAME)), "Renamed");
    EXPECT_TRUE(book->isCategory(first));
    // An id this far beyond the first one belongs to no record, so the lookup and the update below
    // both have to fail.
    EXPECT_FALSE(book->isCategory(first + 1000));
    EXPECT_NE(book->updateCategory(first + 1000, renamed), JEX_S_OK);

    ASSERT_EQ(book->removeCategory(first), JEX_S_OK);
    EXPECT_FALSE(book->isCategory(first));
    // Removing is not repeatable: the second call finds no category and reports failure.
    EXPECT_NE(book->removeCategory(first), JEX_S_OK);
    // A missing category leaves the output as it was.
    JexContact untouched;
    // The value under key 1 is a marker that would be lost if the failed read cleared or replaced
    // its output.
    untouched.putBoolean(1, true);
    EXPECT_NE(book->getCategory(first, JexContact(), untouched), JEX_S_OK);
    EXPECT_TRUE(untouched.getBoolean(1, false));
    ASSERT_EQ(book->removeAllCategories(0), JEX_S_OK);
    // Two categories are left at this point. The loop has to run until the native count reaches 0,
    // because the OK above does not promise that they are already gone.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return book->getNativeBook().GetCategoryCount() == 0; }));
  });
}
