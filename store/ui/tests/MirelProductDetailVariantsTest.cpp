// The two product page variants: the page opened by GUID or product id
// (which request it sends for which value) and the mini mode's page
// (purchase detail, and a main button of get, update or launch only).

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "forms/MirelProductDetailVariants.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"

using Qel::Base::String;

namespace {

// Dereferences the pointer unchecked, so a manager must exist at the call; the tests call it only
// inside the RunStore callback.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// Keeps the order of server.Documents(), so the i-th body belongs to the i-th request of that
// function. A function that was not asked for gives an empty vector.
std::vector<std::string> Bodies(const QelPeer::StoreServer& server, const std::string& function)
{
    std::vector<std::string> found;
    for (const auto& document : server.Documents())
        if (document.function == function) found.push_back(document.body);
    return found;
}

}  // namespace

TEST_F(MirelShellTest, TheGuidPageAsksByProductIdOrByGuid)
{
    struct Case {
        const char* value;  // nullptr: no key
        const char* name;   // the parameter sent
        const char* sent;   // "": not sent
    };
    // A value of digits goes out as productID with its leading zeros kept, and other values go as
    // GUID. "g.lantern++" loses one plus on the way, and a missing key leaves nothing to send.
    const std::vector<Case> cases = {
        {"000012345678", "productID", "000012345678"},
        {"g.lantern.1", "GUID", "g.lantern.1"},
        {"g.lantern++", "GUID", "g.lantern+"},
        {nullptr, "GUID", ""},
    };
    SetReplyText("guidProductDetailEx", MirelProductDetailFixtures::Detail({}, "guidProductDetailEx"));
    // A failing ASSERT leaves only this lambda, so the checks after RunStore have to hold their
    // own guards.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            MirelViewParam params;
            if (c.value != nullptr) params.AddParam(100028, c.value);
            ASSERT_EQ(Manager().StackForm(1010, &params), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1010));
            auto* page = dynamic_cast<MirelGuidProductDetailForm*>(Manager().CurrentForm());
            ASSERT_NE(page, nullptr);
            // The info box marks a page that has its content. Waiting for it keeps the requests of
            // the cases apart and in order, which the pairing by index below needs.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; }));
            Manager().RemoveForm(false);
            // Back to the start form before the next case, or the wait for 1010 could be met by
            // the page of the case before.
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
    std::vector<std::string> asked = Bodies(server, "guidProductDetailEx");
    // Has to be an ASSERT: the loop below indexes asked by case number.
    ASSERT_EQ(asked.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        MirelValues params = MirelProductDetailFixtures::RequestParams(asked[i]);
        // Stays empty when the parameter is absent as well as when its value is empty, so the case
        // without a key accepts both.
        std::string sent;
        for (const auto& p : params)
            if (p.first == cases[i].name) sent = p.second;
        EXPECT_EQ(sent, cases[i].sent);
    }
}

TEST_F(MirelShellTest, TheMiniPageOffersGetUpdateOrLaunchOnly)
{
    // Written before the store starts. g.older and g.same differ only in the third field, 1.0
    // against 1.1, and that alone turns launch into update; g.none has no line at all and gets the
    // get button.
    WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) +
                                  "|1|9.9|0\ng.widget|2|1.1|0\ng.older|1|1.0|0\ng.same|1|1.1|0\n");
    struct Case {
        const char* guid;
        const char* type;
        const char* title;
        int action;
    };
    // Get and update share action 4001, so the title is what tells them apart. An installed widget
    // has nothing to launch: its button shows a text and carries action -1.
    const std::vector<Case> cases = {
        {"g.none", "application", "IDS_DELMA_BUTTON_GET", 4001},
        {"g.older", "application", "IDS_DELMA_SK_UPDATE", 4001},
        {"g.same", "application", "IDS_DELMA_SK_LAUNCH", 4005},
        {"g.widget", "widget", "IDS_DELMA_BODY_INSTALLED_M_NOUN", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        // No payment method: the mini page shows its button all the same.
        SetReplyText("purchaseDetailEx", MirelProductDetailFixtures::Detail(
                                             {{"GUID", c.guid}, {"contentType", c.type}, {"creditcardYN", "N"}},
                                             "purchaseDetailEx"));
        // The store runs once per case, because the reply that decides the button has to be set
        // before the page asks for it.
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            MirelViewParam params;
            // The same product id in every case; GUID and content type reach the page through the
            // reply, not through this parameter.
            params.AddParam(100003, "P-1");
            ASSERT_EQ(Manager().StackForm(1037, &params), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1037));
            auto* page = dynamic_cast<MirelMiniProductDetailForm*>(Manager().CurrentForm());
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; }));
            // Compared with the localized string, so the check does not depend on the wording of
            // one language.
            EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text(c.title));
            EXPECT_EQ(page->DownloadButton()->GetActionId(), c.action);
            EXPECT_TRUE(page->DownloadButton()->GetShowState());
        }), E_SUCCESS);
    }
    // Shows that the mini page got its detail through purchaseDetailEx and not through another
    // function.
    EXPECT_FALSE(Bodies(server, "purchaseDetailEx").empty());
}
