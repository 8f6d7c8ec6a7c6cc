// Texts that name the service belong to each build: no screen of the MSN
// or Google Talk build (every state its navigation table reaches from the
// buddy list, each a screen of its own) and no resource text those builds
// show names Yahoo; the sign-in refusal names each build's own ID.

#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/RestoreScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005;

// The event is kept in the build's own numbering, as the navigation table holds it; the state is
// the one that must be reached after posting it.
struct Step {
    EVENT_T event;
    STATE_T to;
};

// Events that leave the signed-in screens or need a start the walk does not
// make (a push, a stranger's message, the end).
bool Walkable(EVENT_T buildEvent)
{
    // Builds number their events differently, so the number is translated before it is compared
    // with the ImEvent names. The limit lastNavigationEvent is in the build's numbering and is
    // compared with the untranslated value.
    EVENT_T event = ImBuild().fromBuild(buildEvent);
    return event != ImEvent::Start && event != ImEvent::SignedIn && event != ImEvent::BackToLogin &&
           event != ImEvent::PushChat && event != ImEvent::NonBuddyChat && buildEvent <= ImBuild().lastNavigationEvent;
}

// The shortest way on the navigation table from one state to another.
std::vector<Step> Path(STATE_T from, STATE_T to)
{
    const BuildProfile& build = ImBuild();
    // For each state found, the state it was reached from and the step that led there. It also
    // serves as the visited set of this breadth-first search.
    std::map<STATE_T, std::pair<STATE_T, Step>> came;
    std::queue<STATE_T> next;
    next.push(from);
    // The start is entered as its own predecessor with a dummy step. This keeps the search from
    // entering it again, and the step is never read because the way back stops at the start.
    came[from] = {from, {0, from}};
    while (!next.empty()) {
        STATE_T at = next.front();
        next.pop();
        if (at == to) break;
        for (int i = 0; i < build.stateTableRows; ++i) {
            const StateRow& row = build.stateTable[i];
            // The first way found to a state is kept. States are taken in order of distance, so
            // that way is also a shortest one.
            if (row.state != at || !Walkable(row.event) || came.count(row.next) != 0) continue;
            came[row.next] = {at, {row.event, row.next}};
            next.push(row.next);
        }
    }
    std::vector<Step> path;
    // Has to come before the loop below: came[at] would insert an empty entry for an unknown
    // state, and the walk back might never meet the start. The result is also empty when both
    // states are the same, so callers must tell the two cases apart.
    if (came.count(to) == 0) return path;
    // Follows the predecessors back from the goal and puts each step in front, so the path reads
    // from start to goal.
    for (STATE_T at = to; at != from; at = came[at].first) path.insert(path.begin(), came[at].second);
    return path;
}

// Every state the table reaches from the buddy list.
std::set<STATE_T> Reachable()
{
    const BuildProfile& build = ImBuild();
    std::set<STATE_T> seen{kBuddies};
    std::queue<STATE_T> next;
    next.push(kBuddies);
    while (!next.empty()) {
        STATE_T at = next.front();
        next.pop();
        for (int i = 0; i < build.stateTableRows; ++i) {
            const StateRow& row = build.stateTable[i];
            // insert().second is true only the first time a state is seen, so loops in the table
            // do not keep the search going.
            if (row.state == at && Walkable(row.event) && seen.insert(row.next).second) next.push(row.next);
        }
    }
    return seen;
}

// Gives the walk one contact, one message and one saved conversation, so the screens that need
// data have some. The conversation's name must be the same text that Post selects.
void Seed()
{
    std::unique_ptr<Contact> ann(IMManager::GetContactModel()->CreateContact());
    ann->SetContactId(IMString("ann"));
    ann->SetUserName(IMString("ann"));
    ann->SetNickName(IMString("Ann"));
    ann->SetPresenceType(0);
    ann->SetOnBuddyList(true);
    IMManager::GetContactModel()->SaveOrUpdate(ann.get());
    std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
    m->SetOtherUserId(IMString("ann"));
    m->SetMessage(IMString("Hello"));
    // The fixed id lets the message be fetched again by number once it is stored, for use in the
    // saved conversation.
    m->SetMessageId(1);
    IMManager::GetMessageModel()->SaveOrUpdate(m.get());
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(1);
    list->Add(IMManager::GetMessageModel()->FindMessageById(1));
    IMManager::GetSavedMessagesModel()->SaveAllMessagesWithUser(list, String("ann_03/01/2026 10:00:00"));
}

// Posts the event with the data its screen takes.
void Post(EVENT_T buildEvent)
{
    // The translated number only decides which data goes along; notifyEvent is given the build's
    // own number.
    EVENT_T event = ImBuild().fromBuild(buildEvent);
    if (event == ImEvent::ToChat || event == ImEvent::ToContactInfo) {
        IMManager::notifyEvent(buildEvent, IMManager::GetContactModel()->GetContactById(IMString("ann")));
        return;
    }
    // The selection is set before the event is posted, so it is in place when the restore screen
    // opens.
    if (event == ImEvent::ToSavedConversation)
        RestoreController::SetSelectedConversation(new String("ann_03/01/2026 10:00:00"));
    IMManager::notifyEvent(buildEvent);
}

// Stops at the first state that does not arrive. An empty path succeeds at once, which suits the
// buddy list itself but also hides a missing way, so the caller checks for that.
bool Walk(const std::vector<Step>& path)
{
    for (const Step& step : path) {
        Post(step.event);
        if (!ManagerTest::WaitForState(step.to)) return false;
    }
    return true;
}

// The screen's texts that name Yahoo.
std::vector<std::string> NamingYahoo(Qel::Ui::UiDriver& ui)
{
    std::vector<std::string> found;
    std::vector<Qel::Ui::TextFinding> report = ui.TextReport();
    // A screen reporting no texts would pass the search without having been tested, so an empty
    // report counts as a failure.
    EXPECT_FALSE(report.empty());
    for (const Qel::Ui::TextFinding& text : report)
        if (text.text.ToUtf8().find("Yahoo") != std::string::npos) found.push_back(text.ToLine());
    return found;
}

}  // namespace

TEST_F(ManagerTest, NoMsnOrGtalkScreenNamesYahoo)
{
    for (const BuildProfile* build : {&kMsnBuild, &kGtalkBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                ASSERT_TRUE(WaitForState(kLogin));
                EXPECT_EQ(NamingYahoo(ui), std::vector<std::string>()) << "login";
                Seed();
                binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
                ASSERT_TRUE(WaitForState(kBuddies));
                std::set<STATE_T> states = Reachable();
                // Guards against a walk that finds hardly any states and so passes without
                // checking much.
                EXPECT_GT(states.size(), 15u);
                for (STATE_T state : states) {
                    SCOPED_TRACE(testing::Message() << "state 0x" << std::hex << state);
                    ASSERT_TRUE(Walk(Path(kBuddies, state))) << CurrentForm();
                    ui.Settle();
                    EXPECT_EQ(NamingYahoo(ui), std::vector<std::string>()) << CurrentForm();
                    std::vector<Step> back = Path(state, kBuddies);
                    // Walk would accept an empty way back, so a state with no return is caught
                    // here, before the next round starts from the wrong screen.
                    ASSERT_TRUE(state == kBuddies || !back.empty());
                    // Every round ends on the buddy list, because the next path is worked out from
                    // there.
                    ASSERT_TRUE(Walk(back)) << CurrentForm();
                }
            },
            *build);
    }
}

TEST_F(ManagerTest, ServiceTextsBelongToTheirBuild)
{
    // Every resource text, as each build reads it.
    std::vector<std::string> ids;
    std::ifstream texts(std::string(IM_RES_DIR) + "/strings.ini");
    for (std::string line; std::getline(texts, line);) {
        size_t equals = line.find('=');
        // Skips whatever is not an entry: the line must begin with "IDS_" and contain an equals
        // sign.
        if (line.rfind("IDS_", 0) != 0 || equals == std::string::npos) continue;
        std::string id = line.substr(0, equals);
        // A key with a dot is cut at the first one, so a variant of a text counts under its base
        // id. An id may then be listed twice, which only repeats its check.
        if (id.find('.') == std::string::npos) ids.push_back(id);
        else ids.push_back(id.substr(0, id.find('.')));
    }
    // A file that cannot be opened yields no lines and no error, so the count makes sure the texts
    // were really read.
    ASSERT_GT(ids.size(), 100u);
    // These ids may name Yahoo in every build, since they describe that service itself.
    const std::set<std::string> yahooOwn = {"IDS_YAHOO_TITLE", "IDS_YAHOO_ID", "IDS_LEGAL_NOTICES_YAHOO_URL"};
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild, &kGtalkBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(kLogin));
                for (const std::string& id : ids) {
                    std::string text = IMManager::GetStringFromResource(String(id.c_str())).ToUtf8();
                    EXPECT_FALSE(text.empty()) << id;
                    // The Yahoo build is left out of this check, but its texts must still not be
                    // empty.
                    if (build != &kYahooBuild && yahooOwn.count(id) == 0)
                        EXPECT_EQ(text.find("Yahoo"), std::string::npos) << id << ": " << text;
                }
                // The refused sign-in names the build's own ID.
                std::string label = IMManager::GetStringFromResource(String(build->accountIdLabelId)).ToUtf8();
                // The label is looked up through the build's profile, so the same check expects a
                // different ID name in each run.
                EXPECT_NE(IMManager::GetStringFromResource(String("IDS_CHECK_USERNAME_PASSWORD")).ToUtf8().find(label),
                          std::string::npos);
            },
            *build);
    }
}
