/*
 * Checks which changes a book's listener hears and in what order. Both main tests run their body
 * on the main loop and pump it with RunLoopUntil until enough events have reached a
 * RecordingListener, then compare its lines. The first test notes the expected line beside each
 * change; the second changes one calendar while listening to two. The disabled test is the first
 * one's helper, launched in a second process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "PimTestSupport.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Calendarbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::String;

namespace {

class RecordEventsTest : public pimtest::PimTest {};

// Counts and then deletes itself, as a listener made for one request does.
class SelfDeletingClearListener : public IRecordClearResultListener {
public:
    explicit SelfDeletingClearListener(std::vector<std::string>& log) : log_(log) {}
    void OnAllRecordsCleared(RecordType recordType, unsigned long count) override {
        log_.push_back("cleared " + std::to_string(recordType) + " " + std::to_string(count));
        // The object must come from new and nothing may touch it after this line; the result
        // survives because log_ refers to the test's own vector.
        delete this;
    }

private:
    std::vector<std::string>& log_;
};

std::string Added(const char* type, RecordId id) { return std::string("added ") + type + " " + std::to_string(id); }

// Run in a child process by the test below: adds one contact to the store
// of the root named in the environment, as another application would.
TEST_F(RecordEventsTest, DISABLED_ChildAddsContact) {
    const char* root = std::getenv("QEL_PIM_CHILD_ROOT");
    ASSERT_NE(root, nullptr);
    PimHost::SetStorePath(std::string(root) + "/pim.db");
    Addressbook other;
    ASSERT_EQ(other.Construct(), E_SUCCESS);
    Contact contact;
    contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String("FromChild"));
    ASSERT_EQ(other.AddContact(contact), E_SUCCESS);
}

TEST_F(RecordEventsTest, ChangesFromEverySourceArriveInOrder) {
    // A failed ASSERT inside the lambda leaves only the lambda, not the test.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // Declared before the book that is given its address, so it is destroyed after that book.
        pimtest::RecordingListener heard;
        Addressbook listening;
        ASSERT_EQ(listening.Construct(&heard), E_SUCCESS);
        std::vector<std::string> expected;

        // Its own changes are not reported back.
        Contact own;
        // No line is added to expected here, so an event for this contact would fail the final
        // comparison. The contact still counts in the clear below.
        ASSERT_EQ(listening.AddContact(own), E_SUCCESS);

        // Another book object of this process.
        Addressbook other;
        ASSERT_EQ(other.Construct(), E_SUCCESS);
        Contact a;
        ASSERT_EQ(other.AddContact(a), E_SUCCESS);
        expected.push_back(Added("contact", a.GetRecordId()));
        Category group;
        group.SetName(String("Family"));
        ASSERT_EQ(other.AddCategory(group), E_SUCCESS);
        expected.push_back(Added("category", group.GetRecordId()));

        // The host's test API.
        a.SetValue(CONTACT_PROPERTY_ID_NOTE, String("changed"));
        ASSERT_EQ(PimHost::UpdateContact(a), E_SUCCESS);
        expected.push_back("updated contact " + std::to_string(a.GetRecordId()));

        // The control channel.
        std::string reply = Host::ControlChannel::Dispatch("pim contact add first=Cc phone=mobile:0105550100");
        ASSERT_EQ(reply.compare(0, 3, "ok "), 0) << reply;
        // The reply is "ok " followed by the new id, so the number starts at the fourth character.
        RecordId viaChannel = std::atoll(reply.c_str() + 3);
        expected.push_back(Added("contact", viaChannel));
        ASSERT_EQ(Host::ControlChannel::Dispatch("pim contact remove " + std::to_string(a.GetRecordId())), "ok");
        expected.push_back("removed contact " + std::to_string(a.GetRecordId()));
        // Waits for all five events so far, so that the next one to arrive can be taken as the
        // child's.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= expected.size(); }));

        // Another process.
        std::string command = "QEL_PIM_CHILD_ROOT=" + pimtest::ShellQuote(Root()) + " /proc/" +
                              std::to_string(::getpid()) + "/exe --gtest_also_run_disabled_tests " +
                              "--gtest_filter=RecordEventsTest.DISABLED_ChildAddsContact > /dev/null 2>&1";
        // Preset to a failure, since RunCommand leaves it alone when the shell cannot be started.
        int status = -1;
        pimtest::RunCommand(command, &status);
        ASSERT_EQ(status, 0);
        // Strictly greater: the child's event is not in expected yet. Its id is unknown here, so
        // only the 14 characters of "added contact " are checked and the line heard is then
        // adopted.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() > expected.size(); }));
        ASSERT_EQ(heard.events.back().compare(0, 14, "added contact "), 0);
        expected.push_back(heard.events.back());

        // A bulk change from elsewhere is one volume change.
        std::vector<std::string> cleared;
        ASSERT_EQ(other.RemoveAllContacts(new SelfDeletingClearListener(cleared)), E_SUCCESS);
        EXPECT_TRUE(cleared.empty());   // answered later
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !cleared.empty(); }));
        // Type 1 is a contact. Four were added after own, a, the channel's and the child's, and a
        // was removed again, which leaves three.
        EXPECT_EQ(cleared, std::vector<std::string>{"cleared 1 3"});
        expected.push_back("volume");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= expected.size(); }));
        // Compares the whole list, so a missing, extra or misplaced event fails.
        EXPECT_EQ(heard.events, expected);
        EXPECT_EQ(listening.GetContactCount(), 0);
    }), E_SUCCESS);
}

TEST_F(RecordEventsTest, CalendarsHearTheirOwnEventsOnly) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        pimtest::RecordingListener heardDefault, heardWork;
        CalendarbookManager manager;
        ASSERT_EQ(manager.Construct(), E_SUCCESS);
        CalendarbookId work = manager.CreateCalendarbook(String("isp"), String("user"), String("Work"));
        Calendarbook phone, office, writer;
        // Constructed without a calendar id, unlike the other two, so its listener must stay
        // silent throughout.
        ASSERT_EQ(phone.Construct(&heardDefault), E_SUCCESS);
        ASSERT_EQ(office.Construct(work, &heardWork), E_SUCCESS);
        ASSERT_EQ(writer.Construct(work, nullptr), E_SUCCESS);
        CalEvent event;
        event.SetSubject(String("Plan"));
        ASSERT_EQ(writer.AddEvent(event), E_SUCCESS);
        event.SetSubject(String("Plan B"));
        ASSERT_EQ(writer.UpdateEvent(event), E_SUCCESS);
        ASSERT_EQ(Host::ControlChannel::Dispatch("pim event remove " + std::to_string(event.GetRecordId())), "ok");
        std::string id = std::to_string(event.GetRecordId());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heardWork.events.size() >= 3; }));
        EXPECT_EQ(heardWork.events,
                  (std::vector<std::string>{"added event " + id, "updated event " + id, "removed event " + id}));
        std::vector<std::string> cleared;
        CalEvent other;
        // The first event is already removed, so this one gives the clear exactly one event to
        // count: "cleared 3 1", where 3 is the event type.
        ASSERT_EQ(PimHost::AddEvent(work, other), E_SUCCESS);
        ASSERT_EQ(writer.RemoveAllEvents(new SelfDeletingClearListener(cleared)), E_SUCCESS);
        // The clear's result and the volume event reach different listeners, so both are awaited.
        // Five is the three earlier events, this addition and the volume change.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !cleared.empty() && heardWork.events.size() >= 5; }));
        EXPECT_EQ(cleared, std::vector<std::string>{"cleared 3 1"});
        EXPECT_EQ(heardWork.events.back(), "volume");
        EXPECT_TRUE(heardDefault.events.empty());
    }), E_SUCCESS);
}

}  // namespace
