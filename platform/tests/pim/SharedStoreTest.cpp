// One address-book store used by several processes at once: every open
// gives a working book, every write succeeds, and a book with a listener in
// another process hears each change once, in the order its writer made them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PimTestSupport.h"
#include "Qel/Social/Addressbook.h"
#include "qeltest/ChildProcesses.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

constexpr int kWriters = 6;
constexpr int kContactsPerWriter = 12;
constexpr int kOpenRounds = 20;

class SharedStoreTest : public pimtest::PimTest {
protected:
    // In a child: the parent's store.
    static void UseParentStore() {
        const char* root = std::getenv("QEL_PIM_SHARED_ROOT");
        ASSERT_NE(root, nullptr);
        PimHost::SetStorePath(std::string(root) + "/pim.db");
    }
    // Makes the store (and its schema) before any child opens it.
    void MakeStore() {
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        PimHost::CloseStore();
    }
};

Contact Named(const std::string& name) {
    Contact contact;
    contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(name.c_str()));
    contact.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String("555 0100")));
    return contact;
}

// Child 0 listens; the others open the book at the same moment and each
// adds its contacts and then updates them, printing every change it made.
TEST_F(SharedStoreTest, DISABLED_WriterOrListener) {
    UseParentStore();
    const int writers = qeltest::ChildCount() - 1;
    if (qeltest::ChildIndex() == 0) {
        pimtest::RecordingListener listener;
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
            Addressbook book;
            ASSERT_EQ(book.Construct(&listener), E_SUCCESS);
            qeltest::MeetSiblings();
            const std::size_t expected = static_cast<std::size_t>(writers) * kContactsPerWriter * 2;
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return listener.events.size() >= expected; },
                                              std::chrono::seconds(60)));
            // Nothing is heard twice: no more events arrive after the last.
            qeltest::RunLoopFor(std::chrono::milliseconds(600));
        }), E_SUCCESS);
        for (const std::string& event : listener.events) std::printf("heard %s\n", event.c_str());
        return;
    }
    qeltest::MeetSiblings();
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    std::vector<Contact> made;
    for (int i = 0; i < kContactsPerWriter; ++i) {
        Contact contact = Named("w" + std::to_string(qeltest::ChildIndex()) + "-" + std::to_string(i));
        ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        std::printf("made added contact %lld\n", static_cast<long long>(contact.GetRecordId()));
        made.push_back(contact);
    }
    for (Contact& contact : made) {
        contact.SetValue(CONTACT_PROPERTY_ID_NOTE, String("seen"));
        ASSERT_EQ(book.UpdateContact(contact), E_SUCCESS);
        std::printf("made updated contact %lld\n", static_cast<long long>(contact.GetRecordId()));
    }
}

TEST_F(SharedStoreTest, WritersAndAListenerInOtherProcesses) {
    MakeStore();
    qeltest::ChildGroup group;
    group.Start(kWriters + 1, "SharedStoreTest.DISABLED_WriterOrListener", {{"QEL_PIM_SHARED_ROOT", Root()}});
    std::vector<qeltest::ChildResult> children = group.Wait();
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kWriters + 1));
    for (const qeltest::ChildResult& child : children) ASSERT_TRUE(child.passed) << child.output;

    std::vector<std::string> heard = children[0].Lines("heard ");
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(kWriters * kContactsPerWriter * 2));
    std::map<std::string, int> writerOf;   // "contact <id>" -> writer
    for (int w = 1; w <= kWriters; ++w) {
        std::vector<std::string> made = children[w].Lines("made ");
        ASSERT_EQ(made.size(), static_cast<std::size_t>(kContactsPerWriter * 2));
        for (const std::string& change : made) writerOf[change.substr(change.find(' ') + 1)] = w;
    }
    // Per writer, what the listener heard is exactly what the writer made, in its order.
    for (int w = 1; w <= kWriters; ++w) {
        std::vector<std::string> ofWriter;
        for (const std::string& event : heard) {
            auto it = writerOf.find(event.substr(event.find(' ') + 1));
            if (it != writerOf.end() && it->second == w) ofWriter.push_back(event);
        }
        EXPECT_EQ(ofWriter, children[w].Lines("made ")) << "writer " << w;
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM contacts WHERE note = 'seen'"), std::to_string(kWriters * kContactsPerWriter));
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
}

// Two processes open the existing store together, round after round, and
// each time get a book that reads and writes.
TEST_F(SharedStoreTest, DISABLED_Opener) {
    UseParentStore();
    for (int round = 0; round < kOpenRounds; ++round) {
        qeltest::MeetSiblings();
        PimHost::CloseStore();
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS) << "round " << round;
        std::unique_ptr<Base::Collection::IList> all(book.GetContactIdsN());
        ASSERT_NE(all, nullptr) << "round " << round;
        all->RemoveAll(true);
        Contact contact = Named("opener" + std::to_string(qeltest::ChildIndex()));
        ASSERT_EQ(book.AddContact(contact), E_SUCCESS) << "round " << round;
    }
}

TEST_F(SharedStoreTest, TwoProcessesOpenTheStoreTogether) {
    MakeStore();
    qeltest::ChildGroup group;
    group.Start(2, "SharedStoreTest.DISABLED_Opener", {{"QEL_PIM_SHARED_ROOT", Root()}});
    for (const qeltest::ChildResult& child : group.Wait()) EXPECT_TRUE(child.passed) << child.output;
    EXPECT_EQ(Sql("SELECT count(*) FROM contacts WHERE first_name LIKE 'opener%'"), std::to_string(2 * kOpenRounds));
}

}  // namespace
