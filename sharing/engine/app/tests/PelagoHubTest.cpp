// The hub: chains and forwards of the event families, the lists it takes
// and deletes, and save-content requests recognised by their list.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "app/PelagoEvents.h"
#include "buddy/BuddyManager.h"
#include "profile/AmbrelProfileManager.h"

#include <algorithm>

using Qel::Base::String;

namespace {

Qel::Base::Collection::IList* ListN(const std::vector<std::string>& items)
{
    auto* l = new Qel::Base::Collection::ArrayList();
    l->Construct(10);
    for (const auto& s : items) l->Add(new String(String::FromUtf8(s)));
    return l;
}

// Ids the form shown received, without the settle markers.
std::vector<long> EventIds(const FormMain& form, size_t from = 0)
{
    std::vector<long> ids;
    for (size_t i = from; i < form.FormEvents().size(); ++i) {
        const auto& e = form.FormEvents()[i];
        bool marker = e.id == 9721 && e.args.size() == 1 && e.args[0] == "marker";
        if (!marker && e.id != 9702) ids.push_back(e.id);
    }
    return ids;
}

// No request of the buddy or profile manager is on its way.
bool Idle(Pelago& app)
{
    const BuddyManager& b = *app.GetBuddyManager();
    return !app.GetProfileManager()->IsProgressingLoadOrUpdateMyProfileRelated() && !b.IsProgressingGetBuddyList() &&
           !b.IsProgressingReceivedBuddyRequestList() && !b.IsProgressingReceivedBuddyResponseList() &&
           !b.IsProgressingBuddyProfiles() && !b.IsProgressingBuddyRequesterProfiles() &&
           !b.IsProgressingDeleteReceivedResponses();
}

// Lets every chain the last event started run out: rounds of a marker (a
// forward queued behind what the hub posted before it) after the managers'
// answers are in, until a round brings nothing new.
void Settle(Pelago& app, const FormMain& form)
{
    size_t seen = form.FormEvents().size();
    for (int round = 0, quiet = 0; quiet < 3 && round < 50; ++round) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Idle(app); }));
        size_t before = form.FormEvents().size();
        quiet = EventIds(form, seen).empty() ? quiet + 1 : 0;
        seen = before;
        app.SendUserEvent(9721, ListN({"marker"}));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (size_t i = before; i < form.FormEvents().size(); ++i)
                if (form.FormEvents()[i].id == 9721 && !form.FormEvents()[i].args.empty() &&
                    form.FormEvents()[i].args[0] == "marker") return true;
            return false;
        }));
    }
}

}  // namespace

TEST_F(PelagoTest, HubForwardsAndChains)
{
    // What reaches the form shown after one event, not signed in, with an
    // empty social fixture (no own profile, no friends or requests).
    struct Case { long event; std::vector<long> shown; };
    const std::vector<Case> cases = {
        {9721, {9721}},
        {9722, {9722}},
        {9723, {9723, 9977}},      // friends loaded: their profiles, none to ask for
        {9727, {9727, 10003}},     // requests loaded: requesters' profiles, likewise
        {9730, {}},                // a failed response list is ignored
        {9731, {9734}},            // leads to 9732, the deletion of no responses
        {9829, {9829, 9725, 9727, 10003}},   // friends (refused: not signed in) and requests again
        {9976, {9976, 9979, 9980}},          // profiles in: photos, none to fetch
        {9984, {9985, 9986}},      // the own profile is unknown
        {9988, {9989, 9990}},
        {9992, {9993, 9995}},
        {9996, {9997, 9999}},
        {10002, {10002, 10005, 10006}},
        {10009, {}},
        {9701, {}},                // not used
    };
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        Settle(app, form);
        for (const Case& c : cases) {
            size_t before = form.FormEvents().size();
            app.SendUserEvent(c.event, ListN({"x"}));
            Settle(app, form);
            EXPECT_EQ(EventIds(form, before), c.shown) << c.event;
        }
    }), E_SUCCESS);
}

TEST_F(PelagoTest, ContentDetailNeedsExactlyTwoElements)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        app.SendUserEvent(9912, ListN({"c-1"}));
        app.SendUserEvent(9912, ListN({"c-1", "I", "extra"}));
        app.SendUserEvent(9912, nullptr);
        app.SendUserEvent(9912, ListN({"c-2", "U"}));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form.DetailViews().empty(); }));
        ASSERT_EQ(form.DetailViews().size(), 1u);
        EXPECT_EQ(form.DetailViews()[0].first, "c-2");
        EXPECT_EQ(form.DetailViews()[0].second, "U");
    }), E_SUCCESS);
}

TEST_F(PelagoTest, SaveContentListIsTakenWhateverTheNumber)
{
    SetAccount("user-1", "one@example.com");
    SignInAnswers("Succeeded");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
        app.SendUserEvent(9723, ListN({"qel.launch.APPCONTROL", "lumora.appcontrol.operation.SAVECONTENT",
                                       "ctl", "other.app", "1"}));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Qel::App::AppManager::GetInstance()->GetSentResults().empty(); }));
        auto sent = Qel::App::AppManager::GetInstance()->GetSentResults();
        EXPECT_EQ(sent[0].callerAppId, String(L"other.app"));
        // Not a friends-list success: nothing was forwarded for 9723.
        auto ids = EventIds(form);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 9723), 0);
    }), E_SUCCESS);
}
