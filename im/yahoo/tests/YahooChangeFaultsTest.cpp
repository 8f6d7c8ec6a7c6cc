// Yahoo changes whose answer is lost, through the screens: the fault proxy
// before the REST host passes each change to the service and then resets
// the link, holds the answer past the command's bound, or cuts it. Each is
// told "may have been done" in its own words (never a plain failure), the
// box closes by the back key, the list or status it changed is asked again
// until the screen shows what the service holds, and the change arrived
// once: nothing sent it again, and the next change goes through. A block
// the service refused, and one that never reached it, say so apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "YahooAppFixture.h"
#include "navigation/ImEvents.h"
#include "YahooRequestController.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/BlockedListScreen.h"
#include "screens/BlockedListSelectScreens.h"
#include "screens/BuddyController.h"
#include "screens/BuddyScreen.h"
#include "screens/AddContactView.h"
#include "screens/StatusScreen.h"
#include "seam/PresenceStatus.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

using Qel::Base::String;
using namespace yahootest;

namespace {

// Every case's users: buddies to delete, users to unblock one at a time
// and two at a time, beside the fixture's bob, mallory and trudy.
const char* kPatWithCases = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0},
    {"id":"delreset","groups":["Friends"],"presenceState":0},{"id":"delhold","groups":["Friends"],"presenceState":0},
    {"id":"delcut","groups":["Friends"],"presenceState":0},{"id":"delnext","groups":["Friends"],"presenceState":0},
    {"id":"deldown","groups":["Friends"],"presenceState":0}],
  "ignored":["mallory","trudy","unreset","unhold","uncut","unnext",
    "tworeseta","tworesetb","twoholda","twoholdb","twocuta","twocutb","twonexta","twonextb",
    "undown","twodowna","twodownb"],"invisible":[]})";

// The modes of a lost answer, and the case's id suffix.
struct Mode {
    const char* proxy;
    const char* tag;
};
const Mode kModes[] = {{"reset", "reset"}, {"hold", "hold"}, {"cut 20", "cut"}};

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// The quoted texts of the JSON array the service's state holds under key.
std::set<std::string> ServiceList(const std::string& state, const char* key)
{
    std::set<std::string> ids;
    size_t at = state.find(std::string("\"") + key + "\": [");
    if (at == std::string::npos) return ids;
    size_t end = state.find(']', at);
    for (size_t open = state.find('"', state.find('[', at)); open < end; open = state.find('"', open + 1)) {
        size_t close = state.find('"', open + 1);
        ids.insert(state.substr(open + 1, close - open - 1));
        open = close;
    }
    return ids;
}

// The integer after "name": in the service's state, or -100.
int ServiceNumber(const std::string& state, const char* name)
{
    size_t at = state.find(std::string("\"") + name + "\": ");
    return at == std::string::npos ? -100 : std::atoi(state.c_str() + at + std::string(name).size() + 4);
}

// The ids of the stored contacts a list of the contact model holds.
std::set<std::string> StoredIds(Qel::Base::Collection::ArrayList* list)
{
    std::set<std::string> ids;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
        ids.insert(static_cast<Contact*>(list->GetAt(i))->GetContactId().ToUtf8());
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
    return ids;
}

// The blocked list, by way of the settings as the user opens it.
void OpenBlockedList()
{
    IMManager::notifyEvent(ImEvent::ToSettings);
    ASSERT_TRUE(WaitForState(kSettings));
    IMManager::notifyEvent(ImEvent::ToBlockedList);
    ASSERT_TRUE(WaitForState(kBlocked));
}

class ChangeFaultsTest;
struct Change;
void PrintTo(const Change& change, std::ostream* os);

// One change of the table: the screen it starts from, how it is made for a
// case's tag, what of its request the proxy fails (and how many requests
// one change makes), the words that tell it, how many requests the service
// got for a tag, and whether the screen shows what the service holds.
struct Change {
    const char* name;
    std::function<void(ChangeFaultsTest&, Qel::Ui::UiDriver&)> open;
    std::function<void(ChangeFaultsTest&, Qel::Ui::UiDriver&, const std::string&)> make;
    const char* request;
    int requests;
    const char* notKnownId;
    std::function<int(ChangeFaultsTest&, const std::string&)> arrivals;
    std::function<bool(ChangeFaultsTest&, Qel::Ui::UiDriver&)> asTheServiceHolds;
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

class ChangeFaultsTest : public YahooAppTest, public ::testing::WithParamInterface<Change> {
public:
    using YahooAppTest::Control;
    using YahooAppTest::PatState;
    using YahooAppTest::Requests;
    using YahooAppTest::RowShowing;
    using YahooAppTest::TapFooterAction;
    // The requests the service got whose line starts with head (and, with
    // query, carry it there).
    int Arrived(const std::string& head, const std::string& query = "")
    {
        int n = 0;
        for (const std::string& line : Requests()) {
            std::string path = line.substr(0, line.find('?'));
            n += path == head && line.find(query) != std::string::npos;
        }
        return n;
    }
    bool BlockedAsTheService()
    {
        std::set<std::string> stored = StoredIds(IMManager::GetContactModel()->GetAllBlockedContacts());
        if (stored != ServiceList(PatState(), "ignored")) return false;
        auto* screen = Current<BlockedListScreen>();
        return screen == nullptr || screen->GetList()->GetItemCount() == static_cast<int>(stored.size());
    }
    bool BuddiesAsTheService(Qel::Ui::UiDriver& ui)
    {
        std::set<std::string> service = ServiceList(PatState(), "contacts");
        if (StoredIds(IMManager::GetContactModel()->GetAllContacts()) != service) return false;
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(ui.FindByName(String("IDC_BUDDY_LIST")));
        if (list == nullptr) return true;
        for (const char* id : {"delreset", "delhold", "delcut", "delnext", "deldown", "addreset", "addhold", "addcut",
                               "addnext", "adddown"})
            if ((RowShowing(*list, id) >= 0) != (service.count(id) > 0)) return false;
        return true;
    }
    // The stored buddies and blocked users, for a failure's message.
    static std::string Stored()
    {
        std::string text = "stored buddies:";
        for (const std::string& id : StoredIds(IMManager::GetContactModel()->GetAllContacts())) text += " " + id;
        text += "; blocked:";
        for (const std::string& id : StoredIds(IMManager::GetContactModel()->GetAllBlockedContacts())) text += " " + id;
        return text;
    }
    // The blocked list once every blocked user of the sign-in is stored.
    static void ToBlockedList(ChangeFaultsTest& t)
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return t.BlockedAsTheService(); }, std::chrono::seconds(30)));
        ASSERT_NO_FATAL_FAILURE(OpenBlockedList());
    }
    // The status row picked for a tag: busy, invisible, available, busy.
    static int StatusRow(const std::string& tag) { return tag == "hold" ? 2 : tag == "cut" ? 0 : 1; }
    // The service with pat and every case's users, the REST host its
    // sign-ins name behind a fault proxy (none when it did not start).
    std::unique_ptr<qeltest::FaultProxy> StartServiceBehindProxy()
    {
        StartService();
        AddUser(kPatWithCases);
        auto proxy = std::make_unique<qeltest::FaultProxy>(service_->IntField("rest"), qeltest::FaultProxyOptions{.http = true});
        if (!proxy->Started()) return nullptr;
        Control(R"({"op":"announce","rest":"127.0.0.1:)" + std::to_string(proxy->Port()) + "\"}");
        return proxy;
    }
    // Signed in, on the change's screen: the change made while the proxy
    // holds the answers of the next `holds` requests that carry `match`,
    // once at the service.
    void MakeHeld(Qel::Ui::UiDriver& ui, const Change& change, qeltest::FaultProxy& proxy, const char* match, int holds,
                  const std::string& tag)
    {
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(change.open(*this, ui));
        ASSERT_TRUE(proxy.Match(Hex(match)));
        ASSERT_TRUE(proxy.Next(holds, "hold"));
        ASSERT_NO_FATAL_FAILURE(change.make(*this, ui, tag));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return change.arrivals(*this, tag) == 1; }, std::chrono::seconds(30)));
    }
};

// Switches the network back on, whatever ends the test.
struct NetworkBackOn {
    ~NetworkBackOn() { Qel::Net::NetConnectionHost::SetAvailable(true); }
};

void ToBuddies(ChangeFaultsTest&, Qel::Ui::UiDriver&) {}

const std::vector<Change>& Changes()
{
    using T = ChangeFaultsTest;
    using Ui = Qel::Ui::UiDriver;
    static const std::vector<Change> changes = {
        {"BlockById", [](T& t, Ui&) { T::ToBlockedList(t); },
         [](T&, Ui& ui, const std::string& tag) {
             ASSERT_EQ(E_SUCCESS, T::TapFooterAction(ui, BlockedListController::kAddBlocked));
             ASSERT_TRUE(WaitForState(kBlockById));
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_BLOCK_ID"), String(("bid" + tag).c_str())));
             if (IsFailed(T::TapFooterAction(ui, BlockedListAddController::kBlock)))
                 ASSERT_EQ(E_SUCCESS, T::TapFooterAction(ui, BlockedListAddController::kSave));
             ASSERT_TRUE(WaitForState(kBlocked));
         },
         "PUT /v1/ignorelist/yahoo/", 1, "IDS_BLOCK_NOT_KNOWN",
         [](T& t, const std::string& tag) { return t.Arrived("rest PUT /v1/ignorelist/yahoo/bid" + tag); },
         [](T& t, Ui&) { return t.BlockedAsTheService(); }},
        // The Yahoo build's lists offer no block in their menus: beside the
        // id, a user is blocked from the buddy request's question.
        {"BlockTheRequester", ToBuddies,
         [](T& t, Ui& ui, const std::string& tag) {
             t.Control(R"({"op":"push","user":"pat","entries":[{"buddyAuthorize":{"sender":"req)" + tag +
                       R"(","nickName":"Req","msg":"add me"}}]})");
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Current<IMScreen>()->HasPopup(1); },
                                               std::chrono::seconds(30)));
             ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_BLOCK"))));
         },
         "PUT /v1/ignorelist/yahoo/", 1, "IDS_BLOCK_NOT_KNOWN",
         [](T& t, const std::string& tag) { return t.Arrived("rest PUT /v1/ignorelist/yahoo/req" + tag); },
         [](T& t, Ui&) { return t.BlockedAsTheService(); }},
        {"UnblockOne", [](T& t, Ui&) { T::ToBlockedList(t); },
         [](T&, Ui&, const std::string& tag) {
             BlockedListScreen* blocked = Current<BlockedListScreen>();
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return T::RowShowing(*blocked->GetList(), ("un" + tag).c_str()) >= 0; }));
             blocked->OnListViewContextItemStateChanged(*blocked->GetList(),
                                                        T::RowShowing(*blocked->GetList(), ("un" + tag).c_str()),
                                                        BlockedListController::kUnblockEntry,
                                                        Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
         },
         "DELETE /v1/ignorelist/yahoo/", 1, "IDS_UNBLOCK_NOT_KNOWN",
         [](T& t, const std::string& tag) { return t.Arrived("rest DELETE /v1/ignorelist/yahoo/un" + tag); },
         [](T& t, Ui&) { return t.BlockedAsTheService(); }},
        {"UnblockTwo", [](T& t, Ui&) { T::ToBlockedList(t); },
         [](T&, Ui& ui, const std::string& tag) {
             ASSERT_EQ(E_SUCCESS, T::TapFooterAction(ui, BlockedListController::kUnblock));
             ASSERT_TRUE(WaitForState(kUnblock));
             auto* unblock = Current<BlockedListUnblockScreen>();
             for (const char* end : {"a", "b"}) {
                 std::string id = "two" + tag + end;
                 ASSERT_TRUE(qeltest::RunLoopUntil([&] { return T::RowShowing(*unblock->GetList(), id.c_str()) >= 0; }));
                 ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*unblock->GetList(), T::RowShowing(*unblock->GetList(), id.c_str())));
             }
             ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
             ASSERT_TRUE(WaitForState(kBlocked));
         },
         "DELETE /v1/ignorelist/yahoo/", 2, "IDS_UNBLOCK_NOT_KNOWN",
         [](T& t, const std::string& tag) {
             return t.Arrived("rest DELETE /v1/ignorelist/yahoo/two" + tag + "a") +
                    t.Arrived("rest DELETE /v1/ignorelist/yahoo/two" + tag + "b");
         },
         [](T& t, Ui&) { return t.BlockedAsTheService(); }},
        {"AddBuddy", ToBuddies,
         [](T&, Ui& ui, const std::string& tag) {
             IMManager::notifyEvent(ImEvent::ToAddContact);
             ASSERT_TRUE(WaitForState(kAddContact));
             AddContactView* add = Current<AddContactView>();
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_ADD_CONTACT_ADDRESS"), String(("add" + tag).c_str())));
             if (add->GetFooter()->GetItemActionId(0) == AddContactController::kKeypadDone) {
                 ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));   // Save closes the keypad
                 ASSERT_TRUE(qeltest::RunLoopUntil(
                     [&] { return add->GetFooter()->GetItemActionId(0) == AddContactController::kAdd; }));
             }
             ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0)) << ui.DumpTree();
             ASSERT_TRUE(WaitForState(kBuddies));
         },
         "/contact/yahoo/add", 1, "IDS_ADD_NOT_KNOWN",
         [](T& t, const std::string& tag) {
             return t.Arrived("rest POST /v1/group/Friends/contact/yahoo/add" + tag, "_method=put");
         },
         [](T& t, Ui& ui) { return t.BuddiesAsTheService(ui); }},
        {"DeleteBuddy", ToBuddies,
         [](T&, Ui& ui, const std::string& tag) {
             auto* buddies = Current<BuddyScreen>();
             std::string id = "del" + tag;
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return T::RowShowing(*buddies->GetMainList(), id.c_str()) >= 0; }));
             buddies->OnListViewContextItemStateChanged(*buddies->GetMainList(),
                                                        T::RowShowing(*buddies->GetMainList(), id.c_str()),
                                                        BuddyScreen::kDelete,
                                                        Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text("IDS_YES")) != nullptr; }));
             ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
         },
         "/contact/yahoo/del", 1, "IDS_DELETE_NOT_KNOWN",
         [](T& t, const std::string& tag) {
             return t.Arrived("rest POST /v1/group/Friends/contact/yahoo/del" + tag, "_method=delete");
         },
         [](T& t, Ui& ui) { return t.BuddiesAsTheService(ui); }},
        {"OwnStatus",
         [](T&, Ui&) {
             IMManager::notifyEvent(ImEvent::ToSettings);
             ASSERT_TRUE(WaitForState(kSettings));
             IMManager::notifyEvent(ImEvent::ToStatus);
             ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<StatusScreen>() != nullptr; }));
         },
         [](T&, Ui& ui, const std::string& tag) {
             ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Current<StatusScreen>()->GetStatusList(), T::StatusRow(tag)));
         },
         "POST /v1/presence", 1, "IDS_SELF_PRESENCE_NOT_KNOWN",
         // The posts in order, one a case: busy, invisible, available, busy.
         [](T& t, const std::string& tag) {
             std::vector<int> posted;
             for (const std::string& line : t.Requests(true)) {
                 size_t at = line.find("{\"presenceState\":");
                 if (line.rfind("rest POST /v1/presence?", 0) == 0 && at != std::string::npos)
                     posted.push_back(std::atoi(line.c_str() + at + 17));
             }
             const std::vector<std::string> order = {"reset", "hold", "cut", "next"};
             size_t k = std::find(order.begin(), order.end(), tag) - order.begin();
             const int expected[] = {2, -1, 0, 2};
             if (posted.size() > order.size()) return 2;   // one went again
             return posted.size() > k && posted[k] == expected[k] ? 1 : 0;
         },
         [](T& t, Ui&) {
             auto* screen = Current<StatusScreen>();
             int shown = StatusController::Row(screen->GetSelectedStatus()).presence;
             int held = ServiceNumber(t.PatState(), "presenceState");
             return held == shown && IMManager::GetSelfStatus()->GetPresenceStatus() == held;
         }},
        {"StatusMessage",
         [](T&, Ui&) {
             IMManager::notifyEvent(ImEvent::ToSettings);
             ASSERT_TRUE(WaitForState(kSettings));
         },
         [](T&, Ui& ui, const std::string& tag) {
             IMManager::notifyEvent(ImEvent::ToPersonalMessage);
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_PERSONAL_MESSAGE")) != nullptr; }));
             // The field shows the message held: typed anew.
             dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String("IDC_PERSONAL_MESSAGE")))->SetText(String());
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_PERSONAL_MESSAGE"), String(("out " + tag).c_str())));
             ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_PERSONAL_MESSAGE_SAVE")));
             ASSERT_TRUE(WaitForState(kSettings));
         },
         "POST /v1/presence", 1, "IDS_SELF_PRESENCE_NOT_KNOWN",
         [](T& t, const std::string& tag) {
             int posts = 0;
             for (const std::string& line : t.Requests(true))
                 posts += line.rfind("rest POST /v1/presence?", 0) == 0 && line.find("\"out " + tag + "\"") != std::string::npos;
             return posts;
         },
         [](T& t, Ui&) {
             std::string state = t.PatState();
             size_t at = state.find("\"presenceMessage\": \"");
             std::string held = at == std::string::npos ? "" : state.substr(at + 20, state.find('"', at + 20) - at - 20);
             return !held.empty() && IMManager::GetSelfStatus()->GetCustomStatusMessage().ToUtf8() == held;
         }},
    };
    return changes;
}

}  // namespace

TEST_P(ChangeFaultsTest, ALostAnswerIsToldMayHaveBeenDoneAndTheScreenShowsWhatTheServiceHolds)
{
    const Change& change = GetParam();
    YahooSettings::Get().commandIdleTimeoutMs = 3000;
    std::unique_ptr<qeltest::FaultProxy> started = StartServiceBehindProxy();
    ASSERT_TRUE(started);
    qeltest::FaultProxy& proxy = *started;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(change.open(*this, ui));
        ASSERT_TRUE(proxy.Match(Hex(change.request)));
        const String notKnown = Text(change.notKnownId);
        for (const Mode& mode : kModes) {
            SCOPED_TRACE(mode.proxy);
            ASSERT_TRUE(proxy.Next(change.requests, mode.proxy));
            ASSERT_NO_FATAL_FAILURE(change.make(*this, ui, mode.tag));
            // The unblock of two: one box, each named, in the order they ended.
            String told = notKnown;
            auto toldNow = [&] {
                if (change.requests == 1) return ui.FindByText(told) != nullptr;
                for (const char* first : {"a", "b"}) {
                    String a(("two" + std::string(mode.tag) + first).c_str()),
                        b(("two" + std::string(mode.tag) + (*first == 'a' ? "b" : "a")).c_str());
                    told = a + String(": ") + notKnown + String(" ") + b + String(": ") + notKnown;
                    if (ui.FindByText(told) != nullptr) return true;
                }
                return false;
            };
            ASSERT_TRUE(qeltest::RunLoopUntil(toldNow, std::chrono::seconds(30))) << ui.DumpTree();
            Dump(ui, std::string("yahoo-not-known-") + change.name + "-" + mode.tag + ".png");
            EXPECT_EQ(nullptr, ui.FindByText(Text("IDS_INVALID_EMAIL_ID") + String(". ") + Text("IDS_BLOCK_FAILED")));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.arrivals(*this, mode.tag) == change.requests; },
                                              std::chrono::seconds(30)));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.asTheServiceHolds(*this, ui); }, std::chrono::seconds(30)))
                << PatState() << "\n" << Stored();
            EXPECT_GE(proxy.Stats().Requests(mode.tag), change.requests) << "the proxy did not fail the change";
            // The back key closes the box as its OK does.
            STATE_T screen = State();
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) == nullptr; }));
            EXPECT_EQ(screen, State());
        }
        // The next change goes through, told nothing; none was sent twice.
        ASSERT_NO_FATAL_FAILURE(change.make(*this, ui, "next"));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.arrivals(*this, "next") == change.requests; },
                                          std::chrono::seconds(30)));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.asTheServiceHolds(*this, ui); }, std::chrono::seconds(30)))
            << PatState() << "\n" << Stored();
        EXPECT_EQ(nullptr, ui.FindByText(notKnown));
        for (const char* tag : {"reset", "hold", "cut", "next"})
            EXPECT_EQ(change.requests, change.arrivals(*this, tag)) << tag << ": " << ::testing::PrintToString(Requests());
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeFaultsTest, ::testing::ValuesIn(Changes()),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

namespace {

// What the user's next step after a change the network's end left unknown
// meets once the lists are read back: the same change again, refused by the
// screen where the service made it (told in words of its own, nothing sent),
// sent once where it never left; none where the change left nothing to
// repeat (the row went with the unblock or the delete; the requester asks
// no more).
struct NextStep {
    const char* change;
    std::function<void(ChangeFaultsTest&, Qel::Ui::UiDriver&, const Change&)> take;
};

const Change& ChangeNamed(const std::string& name)
{
    for (const Change& change : Changes())
        if (name == change.name) return change;
    throw std::out_of_range(name);
}

const std::vector<NextStep>& NextSteps()
{
    using T = ChangeFaultsTest;
    using Ui = Qel::Ui::UiDriver;
    // The screen's refusal of what the service already holds: its words,
    // closed by the back key, nothing sent.
    auto refused = [](Ui& ui, const char* id) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text(id)) != nullptr; }, std::chrono::seconds(30)))
            << ui.DumpTree();
        ASSERT_EQ(E_SUCCESS, ui.PressBack());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text(id)) == nullptr; }));
    };
    static const std::vector<NextStep> steps = {
        {"BlockById",
         [refused](T&, Ui& ui, const Change&) {
             ASSERT_EQ(E_SUCCESS, T::TapFooterAction(ui, BlockedListController::kAddBlocked));
             ASSERT_TRUE(WaitForState(kBlockById));
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_BLOCK_ID"), String("biddown")));
             if (IsFailed(T::TapFooterAction(ui, BlockedListAddController::kBlock)))
                 ASSERT_EQ(E_SUCCESS, T::TapFooterAction(ui, BlockedListAddController::kSave));
             refused(ui, "IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR");
         }},
        // The one that never left, unblocked from its row.
        {"UnblockTwo",
         [](T& t, Ui&, const Change&) {
             BlockedListScreen* blocked = Current<BlockedListScreen>();
             for (const char* id : {"twodowna", "twodownb"}) {
                 int row = T::RowShowing(*blocked->GetList(), id);
                 if (row < 0) continue;
                 blocked->OnListViewContextItemStateChanged(*blocked->GetList(), row,
                                                            BlockedListController::kUnblockEntry,
                                                            Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
             }
             ASSERT_TRUE(qeltest::RunLoopUntil(
                 [&] { return T::RowShowing(*blocked->GetList(), "twodown") < 0 && t.BlockedAsTheService(); },
                 std::chrono::seconds(30)))
                 << t.PatState();
         }},
        {"AddBuddy",
         [refused](T&, Ui& ui, const Change&) {
             IMManager::notifyEvent(ImEvent::ToAddContact);
             ASSERT_TRUE(WaitForState(kAddContact));
             AddContactView* add = Current<AddContactView>();
             ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_ADD_CONTACT_ADDRESS"), String("adddown")));
             // Save on the keypad checks the id as Add does.
             ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
             if (add->GetFooter()->GetItemActionId(0) == AddContactController::kAdd &&
                 ui.FindByText(Text("IDS_CONTACT_EXISTS_ERROR")) == nullptr)
                 ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
             refused(ui, "IDS_CONTACT_EXISTS_ERROR");
         }},
    };
    return steps;
}

}  // namespace

class NetworkEndTest : public ChangeFaultsTest {};

// The network switched off ("net down") while the service holds the answer
// to a change it took, then on again: the box says the change may have been
// made (an unblock of two: which one went, which never left), no failed
// read of the list replaces it, the list is read back once the network is
// up, and the user's next step sees the service's lists.
TEST_P(NetworkEndTest, AChangeCaughtByTheNetworkEndIsToldAndReadBackOnceItIsUp)
{
    const Change& change = GetParam();
    YahooSettings::Get().commandIdleTimeoutMs = 60000;   // the switch, not the bound, ends the wait
    std::unique_ptr<qeltest::FaultProxy> started = StartServiceBehindProxy();
    ASSERT_TRUE(started);
    qeltest::FaultProxy& proxy = *started;
    NetworkBackOn backOn;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_NO_FATAL_FAILURE(MakeHeld(ui, change, proxy, change.request, 1, "down"));
        Qel::Net::NetConnectionHost::SetAvailable(false);
        // What is known of each: the one held may have been made, a second
        // one (the unblock of two) never left.
        String told = Text(change.notKnownId);
        if (change.requests == 2) {
            bool aWent = Arrived("rest DELETE /v1/ignorelist/yahoo/twodowna") == 1;
            String went(aWent ? "twodowna" : "twodownb"), stayed(aWent ? "twodownb" : "twodowna");
            told = went + String(": ") + told + String(" ") + stayed + String(": ") + Text("IDS_UNBLOCK_FAILED") +
                   String(". ") + Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED") + String(".");
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) != nullptr; }, std::chrono::seconds(30)))
            << told.ToUtf8() << "\n" << ui.DumpTree();
        Dump(ui, std::string("yahoo-network-end-") + change.name + ".png");
        Qel::Net::NetConnectionHost::SetAvailable(true);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.asTheServiceHolds(*this, ui); }, std::chrono::seconds(30)))
            << PatState() << "\n" << Stored();
        // The box is still the change's: no failed read replaced it.
        EXPECT_NE(nullptr, ui.FindByText(told)) << ui.DumpTree();
        ASSERT_EQ(E_SUCCESS, ui.PressBack());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(told) == nullptr; }));
        for (const NextStep& step : NextSteps())
            if (change.name == std::string(step.change)) ASSERT_NO_FATAL_FAILURE(step.take(*this, ui, change));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.asTheServiceHolds(*this, ui); }, std::chrono::seconds(30)))
            << PatState() << "\n" << Stored();
        // Each change arrived once: nothing sent it again.
        EXPECT_EQ(change.requests, change.arrivals(*this, "down")) << ::testing::PrintToString(Requests());
        EXPECT_EQ(nullptr, ui.FindByText(Text("IDS_ADD_FAILED")));
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, NetworkEndTest,
                         ::testing::Values(ChangeNamed("BlockById"), ChangeNamed("BlockTheRequester"),
                                           ChangeNamed("UnblockOne"), ChangeNamed("UnblockTwo"),
                                           ChangeNamed("AddBuddy"), ChangeNamed("DeleteBuddy")),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });


namespace {

struct Retry {
    const char* change;
    const char* listRequests;   // the bytes the change and its list's read both carry
    const char* failedId;       // the change's words when it never left
};

}  // namespace

// The user makes a change again before the list it may have altered is read
// back: the change waits for that read and then acts on what the service
// holds, so the service holds it once and the screen agrees, nothing told.
// Tried with the network still off, it fails unsent in its own words. The
// host clock stops once the first change is told, so the read-back never
// comes by its own pace: only the retry brings it.
class RetryBeforeReadBackTest : public ChangeFaultsTest {
public:
    static Retry TheRetry(const Change& change)
    {
        static const Retry retries[] = {{"BlockById", "ignorelist", "IDS_BLOCK_FAILED"},
                                        {"UnblockOne", "ignorelist", "IDS_UNBLOCK_FAILED"},
                                        {"AddBuddy", "contact", "IDS_ADD_FAILED"},
                                        {"DeleteBuddy", "contact", "IDS_DELETE_FAILED"}};
        for (const Retry& retry : retries)
            if (change.name == std::string(retry.change)) return retry;
        throw std::out_of_range(change.name);
    }
    // The first change's outcome is lost by the network switched off while
    // the service holds its answer (tag "down"), or by its answer and that of
    // the first read-back of its list held past their bound ("hold"); the
    // proxy's match takes the change and its list's read alike.
    void TryAgainBeforeTheReadBack(bool networkOff)
    {
        const Change& change = GetParam();
        const Retry retry = TheRetry(change);
        const std::string tag = networkOff ? "down" : "hold";
        YahooSettings::Get().commandIdleTimeoutMs = networkOff ? 60000 : 3000;
        std::unique_ptr<qeltest::FaultProxy> started = StartServiceBehindProxy();
        ASSERT_TRUE(started);
        qeltest::FaultProxy& proxy = *started;
        NetworkBackOn backOn;
        RunClient([&] {
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            ASSERT_NO_FATAL_FAILURE(MakeHeld(ui, change, proxy, retry.listRequests, networkOff ? 1 : 2, tag));
            if (networkOff) Qel::Net::NetConnectionHost::SetAvailable(false);
            const String notKnown = Text(change.notKnownId);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(notKnown) != nullptr; }, std::chrono::seconds(30)))
                << ui.DumpTree();
            // The held answer: the first read-back is under way, held too.
            if (!networkOff)
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy.Stats().Requests("hold") == 2; },
                                                  std::chrono::seconds(30)));
            qeltest::ManualClock clock;
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(notKnown) == nullptr; }));
            if (networkOff) {
                // Still off: no read can come, and nothing goes.
                const String failed = Text(retry.failedId) + String(". ") +
                                      Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED") + String(".");
                ASSERT_NO_FATAL_FAILURE(change.make(*this, ui, tag));
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(failed) != nullptr; }, std::chrono::seconds(30)))
                    << ui.DumpTree();
                ASSERT_EQ(E_SUCCESS, ui.PressBack());
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(failed) == nullptr; }));
                Qel::Net::NetConnectionHost::SetAvailable(true);
            }
            ASSERT_NO_FATAL_FAILURE(change.make(*this, ui, tag));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return change.asTheServiceHolds(*this, ui); }, std::chrono::seconds(30)))
                << PatState() << "\n" << Stored();
            // The retry ended before the read that made the list agree.
            EXPECT_EQ(1, change.arrivals(*this, tag)) << ::testing::PrintToString(Requests());
            EXPECT_EQ(std::string::npos, ui.DumpTree().find("Popup")) << ui.DumpTree();
        });
    }
};

TEST_P(RetryBeforeReadBackTest, TheNetworkSwitchedOffThenOn) { TryAgainBeforeTheReadBack(true); }

TEST_P(RetryBeforeReadBackTest, TheAnswerAndTheFirstReadBackHeld) { TryAgainBeforeTheReadBack(false); }

INSTANTIATE_TEST_SUITE_P(Changes, RetryBeforeReadBackTest,
                         ::testing::Values(ChangeNamed("BlockById"), ChangeNamed("UnblockOne"),
                                           ChangeNamed("AddBuddy"), ChangeNamed("DeleteBuddy")),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });


// The words of a block that did not happen: "Invalid e-mail ID" only for the
// service's refusal; one that never reached the service (its host refusing
// every connection) says the connection could not be made, nothing arrived.
TEST_F(YahooAppTest, ABlockTheServiceRefusedNamesTheIdAndOneThatNeverLeftTheConnection)
{
    StartService();
    AddUser(kPat);
    qeltest::ClosedPort closed;
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(OpenBlockedList());
        struct Case {
            const char* id;
            bool reachable;
            String told;
        };
        const Case cases[] = {
            {"refused", true, Text("IDS_INVALID_EMAIL_ID") + String(". ") + Text("IDS_BLOCK_FAILED")},
            {"neverleft", false,
             Text("IDS_BLOCK_FAILED") + String(". ") + Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED") +
                 String(".")},
        };
        auto props = [] {
            return dynamic_cast<YahooRequestController*>(IMManager::GetRequestController())->getTransportProperties();
        };
        IMString served = props()->getYahooServer();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            props()->setYahooServer(c.reachable ? served
                                                : IMString(("127.0.0.1:" + std::to_string(closed.Port())).c_str()));
            ASSERT_EQ(E_SUCCESS, TapFooterAction(ui, BlockedListController::kAddBlocked));
            ASSERT_TRUE(WaitForState(kBlockById));
            ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_BLOCK_ID"), String(c.id)));
            if (c.reachable) Control(R"({"op":"mode","name":"status","value":400})");
            if (IsFailed(TapFooterAction(ui, BlockedListAddController::kBlock)))
                ASSERT_EQ(E_SUCCESS, TapFooterAction(ui, BlockedListAddController::kSave));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(c.told) != nullptr; }, std::chrono::seconds(30)))
                << ui.DumpTree();
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(c.told) == nullptr; }));
            EXPECT_FALSE(Blocked(c.id));
        }
        props()->setYahooServer(served);
        EXPECT_EQ(std::string::npos, PatState().find("neverleft")) << PatState();
    });
}

// An unblock from the blocked list's row menu that plainly failed, refused
// by the service or sent with the network off, keeps the row and the
// service's block: there is something to try again on, and the next try
// from the row unblocks.
TEST_F(YahooAppTest, ARowUnblockThatFailedKeepsTheRow)
{
    StartService();
    AddUser(kPat);
    RunClient([&] {
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        SignInAsPat(ui);
        ASSERT_NO_FATAL_FAILURE(OpenBlockedList());
        BlockedListScreen* blocked = Current<BlockedListScreen>();
        auto unblockRow = [&](const char* id) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return RowShowing(*blocked->GetList(), id) >= 0; }));
            blocked->OnListViewContextItemStateChanged(*blocked->GetList(), RowShowing(*blocked->GetList(), id),
                                                       BlockedListController::kUnblockEntry,
                                                       Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        };
        struct Case {
            const char* name;
            std::function<void()> fail, mend;
            String told;
        };
        const Case cases[] = {
            {"refused", [&] { Control(R"({"op":"mode","name":"status","value":500})"); }, [] {},
             Text("IDS_UNBLOCK_FAILED")},
            {"network off", [] { Qel::Net::NetConnectionHost::SetAvailable(false); },
             [] { Qel::Net::NetConnectionHost::SetAvailable(true); },
             Text("IDS_UNBLOCK_FAILED") + String(". ") +
                 Text("IDS_IM_POP_CONNECTION_TO_THE_SERVER_CANNOT_BE_ESTABLISHED") + String(".")},
        };
        NetworkBackOn backOn;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.fail();
            ASSERT_NO_FATAL_FAILURE(unblockRow("mallory"));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(c.told) != nullptr; }, std::chrono::seconds(30)))
                << ui.DumpTree();
            c.mend();
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(c.told) == nullptr; }));
            EXPECT_GE(RowShowing(*blocked->GetList(), "mallory"), 0) << ui.DumpTree();
            EXPECT_TRUE(Blocked("mallory"));
            EXPECT_NE(std::string::npos, PatState().find("\"mallory\"")) << PatState();
        }
        // Tried again from its row: unblocked there and at the service.
        ASSERT_NO_FATAL_FAILURE(unblockRow("mallory"));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return RowShowing(*blocked->GetList(), "mallory") < 0; },
                                          std::chrono::seconds(30)))
            << ui.DumpTree();
        EXPECT_EQ(std::string::npos, PatState().find("\"mallory\"")) << PatState();
        EXPECT_GE(RowShowing(*blocked->GetList(), "trudy"), 0);
    });
}
