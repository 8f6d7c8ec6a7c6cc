#pragma once
// Shared by the address book bridge tests: a host root with a client
// context whose accounts sync contacts, engine contacts written as short
// texts, and a listener that records the changes it hears.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexClientService.h"
#include "JexClientTestContext.h"
#include "JexContact.h"
#include "JexDeviceAddressBook.h"
#include "JexDwmAddressBook.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace abtest {

class RecordingListener : public JexDeviceAddressBookListener {
 public:
  void onContactAdded(int64_t id, const JexContact&) override { events.push_back("added " + std::to_string(id)); }
  void onContactUpdated(int64_t id, const JexContact&) override {
    events.push_back("updated " + std::to_string(id));
  }
  void onContactRemoved(int64_t id) override { events.push_back("removed " + std::to_string(id)); }
  void onAllContactsUpdated() override { events.push_back("all updated"); }
  void onAllContactsRemoved(unsigned char accountId, bool prune) override {
    events.push_back("all removed " + std::to_string(accountId) + (prune ? " prune" : ""));
  }
  std::vector<std::string> events;
};

class AddressBookTest : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    Qel::Social::PimHost::CloseStore();
    HostRootTest::TearDown();
  }
  // Runs the body on the main loop with a fresh client context.
  void WithContext(const std::function<void(clientcore::TestContext&)>& body) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
                clientcore::TestContext context;
                body(context);
              }),
              E_SUCCESS);
  }
  // An account of the brand and address with an active contacts service.
  static JexClientAccount* syncingAccount(clientcore::TestContext& context, const char16_t* brand,
                                          const char16_t* email) {
    JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(email), 5);
    account->setAccountBrandId(JexString(brand));
    account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
    return account;
  }
  static std::unique_ptr<JexDwmAddressBook> openBook(clientcore::TestContext& context, JexClientAccount* account) {
    std::unique_ptr<JexDwmAddressBook> book(new JexDwmAddressBook(&context, account));
    EXPECT_EQ(book->initialize(), JEX_S_OK);
    return book;
  }
};

// An entry typed with the comma-separated words ("" for no parameters).
void addEntry(JexContact& contact, int32_t property, const std::string& types, const JexObject& value);
// "[TYPE,TYPE]value; ..." for every entry of a value list; maps as
// {key:value,...}, lists as (a,b), null as "null".
std::string describe(const JexContactValueList& list);
std::string describe(const JexObject& value);
JexString jex(const std::string& text);

}  // namespace abtest
