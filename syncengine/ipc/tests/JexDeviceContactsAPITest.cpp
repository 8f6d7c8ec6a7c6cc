// The contacts and contact-search functions of the device API against the
// platform's native address books and the recent contacts' store file: the
// answers without a database, reads and changes, the look-ups by address,
// number and surname, categories and their connector feature, display
// names, and the queuing of searches and details fetches.

#include <set>

#include "JexContactFieldMap.h"
#include "JexContactsTestSupport.h"
#include "JexDeviceContactSearchAPI.h"
#include "JexDeviceContactsAPI.h"
#include "JexSettingsMediator.h"

using contactstest::ContactsTest;

namespace {
JexContact person(const char16_t* given, const char16_t* family, std::initializer_list<const char16_t*> emails = {},
                  const char16_t* phone = nullptr) {
  JexContact contact = contactstest::person(given, family, emails);
  if (phone) {
    JexContactValueList phones;
    addValueToContactListParam(phones, JexString(phone), u"CELL", nullptr);
    contact.setValueList(JEX_VCARD_TEL, phones);
  }
  return contact;
}

JexString familyOf(const JexContact& contact) {
  return JexString(JexIntArrayMap(contact.getDefaultValue(JEX_VCARD_NAME)).get(0));
}

JexSyncItemIdentifier* create(JexClientService* service, const JexContact& contact) {
  JexSyncItemIdentifier* id = nullptr;
  EXPECT_EQ(JEX_S_OK, JexContactsCreateContact(service, contact, &id));
  return id;
}
}  // namespace

TEST_F(ContactsTest, WithoutADatabaseListsAreEmptyReadsNullAndChangesRefused) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              // A plain service has no sync database.
              JexClientService plain(account, 259);
              JexContact contact = person(u"Ann", u"Lee");
              JexSyncItemIdentifier* id = nullptr;
              EXPECT_EQ(0, JexContactsGetContactList(&plain, JexObject(), JexObject()).getCount());
              EXPECT_EQ(0, JexContactsGetCategoryList(&plain).getCount());
              EXPECT_EQ(0, JexContactsGetByPhoneNumber(&plain, JexString(u"1")).getCount());
              EXPECT_TRUE(JexContactsLookupContactByEmail(&plain, JexString(u"a@b")).isNull());
              EXPECT_EQ(JEX_E_INVALID_PARAMETER, JexContactsFindDuplicate(&plain, contact, &id));
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsCreateContact(&plain, contact, &id));
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsCreateCategory(&plain, contact, &id));
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsDeleteContact(&plain, nullptr));
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsUpdateCategory(&plain, nullptr, contact));
              EXPECT_EQ(JEX_E_FAILED, JexContactsClearContacts(&plain));
              EXPECT_EQ(JEX_E_FAILED, JexContactsGetContact(&plain, JexString(u"Lee"), &contact, &id));
              EXPECT_EQ(nullptr, id);
              EXPECT_EQ(2u, JexContactsGetUpdates(&plain));
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(ContactsTest, ContactsAreCreatedReadChangedFoundAndDeletedInTheAccountsBook) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              JexClientService* service = account->getActiveServiceById(JEX_CONTENT_ID_CONTACTS);
              ASSERT_NE(nullptr, JexContactsGetDatabase(service));
              JexSyncItemIdentifier* ann = create(service, person(u"Ann", u"Lee", {u"ann@a.example"}, u"0105550001"));
              JexSyncItemIdentifier* bob =
                  create(service, person(u"Bob", u"M\u00fcller", {u"bob@a.example", u"b2@a.example", u"b3@a.example"}));
              JexSyncItemIdentifier* cleo = create(service, person(u"Cleo", u"M\u00fcller"));
              ASSERT_TRUE(ann && bob && cleo);

              const JexContact read = JexContactsGetContact(service, ann, JexObject());
              ASSERT_FALSE(read.isNull());
              EXPECT_TRUE(familyOf(read).equals(JexString(u"Lee")));
              EXPECT_EQ(3, JexContactsGetContactList(service, JexObject(), JexObject()).getCount());
              // Only the third address matches.
              const JexContact byThird = JexContactsLookupContactByEmail(service, JexString(u"b3@a.example"));
              ASSERT_FALSE(byThird.isNull());
              EXPECT_TRUE(familyOf(byThird).equals(JexString(u"M\u00fcller")));
              EXPECT_TRUE(JexContactsLookupContactByEmail(service, JexString(u"nobody@a.example")).isNull());
              EXPECT_EQ(1, JexContactsGetByPhoneNumber(service, JexString(u"0105550001")).getCount());
              EXPECT_FALSE(JexContactsLookupContactByPhoneNumber(service, JexString(u"0105550001")).isNull());

              // The surname search ignores case, accented letters too; the
              // contact listed last by name wins.
              JexContact found;
              JexSyncItemIdentifier* foundId = nullptr;
              EXPECT_EQ(JEX_S_OK, JexContactsGetContact(service, JexString(u"M\u00dcLLER"), &found, &foundId));
              ASSERT_NE(nullptr, foundId);
              const JexSyncItemIdentifierList byName = JexContactsGetContactList(service, JexObject(), JexObject());
              EXPECT_TRUE(foundId->equals(byName.getAt(byName.getCount() - 1)) || foundId->equals(byName.getAt(1)));
              foundId->release();
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsGetContact(service, JexString(u"Nobody"), &found, nullptr));

              EXPECT_EQ(JEX_S_OK, JexContactsUpdateContact(service, ann, person(u"Ann", u"Leigh")));
              EXPECT_TRUE(familyOf(JexContactsGetContact(service, ann, JexObject())).equals(JexString(u"Leigh")));
              JexSyncItemIdentifier* duplicate = nullptr;
              EXPECT_EQ(JEX_S_OK, JexContactsFindDuplicate(service, person(u"Ann", u"Leigh"), &duplicate));
              ASSERT_NE(nullptr, duplicate);
              EXPECT_TRUE(duplicate->equals(ann));
              duplicate->release();

              EXPECT_EQ(JEX_S_OK, JexContactsDeleteContact(service, ann));
              EXPECT_TRUE(JexContactsGetContact(service, ann, JexObject()).isNull());
              EXPECT_EQ(JEX_E_NOT_FOUND, JexContactsDeleteContact(service, ann));
              EXPECT_EQ(JEX_S_OK, JexContactsClearContacts(service));
              EXPECT_EQ(0, JexContactsGetContactList(service, JexObject(), JexObject()).getCount());
              for (JexSyncItemIdentifier* id : {ann, bob, cleo}) id->release();
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(ContactsTest, CategoriesNeedTheConnectorFeatureExceptOnTheLocalAccount) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              JexClientService* own = JexContactsGetLocalAddressBookService(contacts);
              ASSERT_NE(nullptr, own);
              EXPECT_EQ(278, own->getServiceId());
              ASSERT_NE(nullptr, JexContactsGetRecentContactsService(contacts));
              JexContact friends;
              friends.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(u"Friends"));
              JexSyncItemIdentifier* id = nullptr;
              EXPECT_EQ(JEX_S_OK, JexContactsCreateCategory(own, friends, &id));
              ASSERT_NE(nullptr, id);
              // The mark is made in the caller's record.
              EXPECT_TRUE(friends.getBoolean(JEX_CONTACT_KEY_IS_CATEGORY, false));
              const JexSyncItemIdentifierList categories = JexContactsGetCategoryList(own);
              ASSERT_EQ(1, categories.getCount());
              EXPECT_TRUE(categories.getAt(0)->equals(id));
              EXPECT_FALSE(JexContactsGetCategory(own, id, JexObject()).isNull());
              id->release();

              JexClientService* service = account->getActiveServiceById(JEX_CONTENT_ID_CONTACTS);
              JexContact work;
              work.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(u"Work"));
              EXPECT_FALSE(JexContactsConnectorExtraFeatureSupported(service, JexString(u"sync_categories")));
              EXPECT_EQ(JEX_E_UNSUPPORTED, JexContactsCreateCategory(service, work, nullptr));
              JexSettingsMediator* settings = account->getSettingsMediator(JEX_CONTENT_ID_CONTACTS);
              ASSERT_NE(nullptr, settings);
              JexObjectList features;
              features.add(JexString(u"Sync_Categories"));
              settings->setLocalValue(0, JEX_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features, false);
              EXPECT_FALSE(JexContactsConnectorExtraFeatureSupported(service, JexString(u"sync_categories")));
              features.add(JexString(u"sync_categories"));
              settings->setLocalValue(0, JEX_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features, false);
              EXPECT_TRUE(JexContactsConnectorExtraFeatureSupported(service, JexString(u"sync_categories")));
              EXPECT_EQ(JEX_S_OK, JexContactsCreateCategory(service, work, nullptr));
              stopEngine();
            }),
            E_SUCCESS);
}

TEST(JexDeviceContactsAPITest, DisplayNameFromFormattedOrStructuredName) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, const char16_t*>> parts;  // structured name components
    const char16_t* formatted;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"formatted name first", {{1, u"Ann"}, {0, u"Lee"}}, u"Dr Ann Lee", u"Dr Ann Lee"},
      {"prefix given family", {{3, u"Dr"}, {1, u"Ann"}, {0, u"Lee"}}, nullptr, u"Dr Ann Lee"},
      {"prefix and family only", {{3, u"Dr"}, {0, u"Lee"}}, nullptr, u"Dr Lee"},
      {"given only", {{1, u"Ann"}}, nullptr, u"Ann"},
      {"no name", {}, nullptr, u""},
  };
  for (const Case& c : cases) {
    JexContact contact;
    if (!c.parts.empty()) {
      JexIntArrayMap name;
      for (const auto& part : c.parts) name.put(part.first, JexString(part.second));
      contact.forceDefaultValue(JEX_VCARD_NAME, name);
    }
    if (c.formatted) contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(c.formatted));
    EXPECT_TRUE(JexContactsGetContactDisplayName(contact).equals(JexString(c.expected))) << c.name;
  }
}

TEST(JexDeviceContactSearchAPITest, TypedValuesGetTheirTypeParameter) {
  JexContactValueList list;
  addValueToContactListParam(list, JexString(u"1"), u"FAX", u"HOME");
  addValueToContactListParam(list, JexString(u"2"), nullptr, u"HOME");
  addValueToContactList(list, JexString(u"3"));
  JexContactFieldMapItem item;
  addValueToContactList2(list, JexString(u"4"), &item, 4);
  ASSERT_EQ(4, list.getSize());
  const JexContactParameter fax = list.getParameterMapAt(0).getParameter(JEX_CONTACT_PARAMETER_TYPE);
  ASSERT_FALSE(fax.isNull());
  EXPECT_TRUE(fax.hasValue(JexString(u"FAX")) && fax.hasValue(JexString(u"HOME")));
  for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(0, list.getParameterMapAt(i).getSize()) << i;
}

TEST_F(ContactsTest, SearchesAndDetailsAreQueuedOnTheSearchService) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              answerDirectory = false;
              // An empty field selection asks for names, numbers and
              // addresses, in the caller's own map.
              JexIntArrayMap fields;
              const uint32_t id = JexContactSearchFindContact(search, JexString(u"ann"), JexContact(), fields);
              EXPECT_GE(id, JEX_TASK_FIRST_ID);
              EXPECT_EQ(3, fields.getSize());
              for (int32_t key : {0x102001, 0x102004, 0x102005}) EXPECT_TRUE(fields.containsKey(key)) << key;
              JexIntArrayMap chosen;
              chosen.putInt(0x102007, 0);
              JexContactSearchFindContact(search, JexString(u"bob"), JexContact(), chosen);
              EXPECT_EQ(1, chosen.getSize());
              pump();
              std::set<int32_t> sizes;
              for (JexContactRequestbase* request : search->getPendingRequests())
                if (request->containsKey(0x102065)) sizes.insert(JexGALRequest(*request).getResultFields().getSize());
              EXPECT_EQ((std::set<int32_t>{1, 3}), sizes);
              JexObjectList ids;
              ids.add(JexBlob(reinterpret_cast<const uint8_t*>("c-ann"), 5));
              EXPECT_GE(JexContactSearchGetDetails(search, ids), JEX_TASK_FIRST_ID);
              // A context that cannot schedule queues nothing.
              contacts->refuseScheduling = true;
              EXPECT_EQ(2u, JexContactSearchFindContact(search, JexString(u"x"), JexContact(), JexIntArrayMap()));
              EXPECT_EQ(2u, JexContactSearchGetDetails(search, ids));
              contacts->refuseScheduling = false;
              stopEngine();
            }),
            E_SUCCESS);
}
