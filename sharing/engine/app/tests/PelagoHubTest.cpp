// The hub: chains and forwards of the event families, the lists it takes
// and deletes, and save-content requests recognised by their list.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "app/PelagoEvents.h"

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

// Lets every chain the last event started run out: each marker is a forward
// queued behind what the hub posted before it.
void Settle(Pelago& app, const FormMain& form)
{
    for (int round = 0; round < 4; ++round) {
        size_t before = form.FormEvents().size();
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
    // What reaches the form shown after one event, without buddy or profile
    // managers (their requests are dropped or answered by their failure).
    struct Case { long event; std::vector<long> shown; };
    const std::vector<Case> cases = {
        {9721, {9721}},
        {9722, {9722}},
        {9723, {9723, 9977}},     // friends loaded: their profiles, which fail
        {9727, {9727, 10003}},    // requests loaded: requesters' profiles, which fail
        {9730, {}},               // a failed response list is ignored
        {9731, {}},               // leads to 9732, a buddy-manager request
        {9829, {9829}},
        {9976, {9976}},
        {9984, {9986}},
        {9988, {9990}},
        {9992, {9994}},
        {9996, {9998}},
        {10002, {10002}},
        {10009, {}},
        {9701, {}},               // not used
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
