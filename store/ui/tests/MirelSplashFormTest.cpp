// The splash's start-up against the loopback store server: the checks of
// the phone, both start-up answers, the terms version rules that stack the
// disclaimer, accepting it (the shared terms file), and the about form.

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelCorvaneCoordinateForm.h"
#include "forms/MirelDisclaimerForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"

using Qel::Base::String;

namespace {

// Needs a view manager that already exists, as the pointer is dereferenced unchecked; the tests
// call this only inside a RunStore body, after waiting for a form.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Keeps the terms text fixed, so that replies built here differ only in the version the store
// names as current.
std::string Terms(const std::string& version)
{
    return MirelShellTest::Reply("termInformation", {{"value", "Terms of the test store."}, {"disclaimerVer", version}});
}

}  // namespace

TEST_F(MirelShellTest, FirstStartShowsTheDisclaimerAndAcceptingItIsKeptForTheNextStart)
{
    FirstStart();
    // An ASSERT that fails inside the body leaves only the lambda; the lines after RunStore still
    // run, so they must not rely on what the body reached.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1032));
        // The form comes to the top before its text has arrived, so the text is waited for before
        // anything is measured.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("The demo store's terms: try everything, nothing is charged."); }));
        auto* form = dynamic_cast<MirelDisclaimerForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        // The demo store sells: on an ordinary phone three links under the
        // text, the privacy policy the third.
        EXPECT_EQ(form->LinkButtonCount(), 3);
        EXPECT_EQ(form->ExtendedControlHeight(), 216);
        MirelProductDetailFixtures::SaveScreen("disclaimer.png");
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        // One form left means the disclaimer was removed when it was accepted, not kept beneath
        // the next form.
        EXPECT_EQ(Manager().FormCount(), 1);
    }), E_SUCCESS);
    // The whole file is compared, because the country part decides as much as the version: another
    // mnc alone brings the disclaimer back (AnotherCountryThanTheAcceptedOneShowsTheDisclaimer).
    EXPECT_EQ(ReadFile("Home/Share/MirelTermsInfo.ini"),
              "[Terms]\nVersion=1.0\n[Country]\nmcc=310\nmnc=260\ncsc=XAA\n");
    EXPECT_NE(ReadFile("Home/MirelConfig.ini").find("MirelC25=1.0\n"), std::string::npos);
    server.ClearDocuments();
    // The second start runs on the files the first one left. Nobody taps Accept here, so form 1003
    // can only be reached if the disclaimer stays away.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Manager().FormCount(), 1);
    }), E_SUCCESS);
}

// The disclaimer's terms held at the store: Accept shows disabled and a tap on it does
// nothing; once the text is there, Accept is enabled and goes on.
TEST_F(MirelShellTest, AcceptIsDisabledUntilTheTermsTextHasArrived)
{
    // Shared by the test and the server's request hook. The flag is guarded by the mutex; the
    // counter is atomic because the test polls it without the lock.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> asked{0};
        void Open()
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            opened.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    // The hook holds its own shared_ptr, so the gate lives as long as the hook does, even if the
    // test's variable goes first.
    server.SetRequestHook([gate](const std::string& function, const std::string&) {
        // The splash's question first (which version is current), then the form's.
        if (function != "termInformation" || ++gate->asked < 2) return;
        std::unique_lock<std::mutex> lock(gate->mutex);
        // The predicate is tested before sleeping, so an Open() that came earlier is not missed
        // and later requests pass straight through. The 30 seconds bound the wait if the gate is
        // never opened.
        gate->opened.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
    });
    FirstStart();
    const std::string terms = "The demo store's terms: try everything, nothing is charged.";
    EXPECT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1032));
        // Once the counter is 2 the form's own request is known to be held, so the missing text
        // below cannot just mean that nothing was asked yet.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return gate->asked.load() >= 2; }));
        auto* form = dynamic_cast<MirelDisclaimerForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->GetFooter(), nullptr);
        EXPECT_FALSE(Shows(terms));
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        EXPECT_NE(Qel::Ui::UiDriver().DumpTree().find("(disabled)"), std::string::npos);
        MirelProductDetailFixtures::SaveScreen("disclaimer-waiting.png");
        // The result of the tap is left unchecked; what counts is that form 1032 is still on top
        // 300 ms later.
        Qel::Ui::UiDriver().TapFooterItem(0);
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(TopFormId(), 1032);
        gate->Open();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows(terms); }));
        // Checked without a further wait: Accept has to be enabled by the time the text can be
        // seen.
        EXPECT_TRUE(form->GetFooter()->IsItemEnabled(0));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    // Opened once more because a failed ASSERT can leave the body before its own Open(), and a
    // held request would then sit out its 30 seconds. This is also why RunStore is checked with
    // EXPECT above: an ASSERT there would skip this clean-up.
    gate->Open();
    server.SetRequestHook(nullptr);
}

TEST_F(MirelShellTest, TheTermsVersionsAreComparedPartByPart)
{
    struct Case {
        const char* server;
        const char* accepted;
        bool disclaimer;
    };
    // The first two rows tell numbers from text. In 1.10.0 against 1.9.9 the second parts decide,
    // 10 over 9, though as text "1.10" sorts before "1.9". In 2.0.0 against 10.0.0 the accepted
    // version is the newer one, though as text "2" sorts after "10".
    const std::vector<Case> cases = {{"1.10.0", "1.9.9", true},
                                     {"2.0.0", "10.0.0", false},
                                     {"1.2", "9.9.9", false},    // too short to compare
                                     {"1.0.0", "1.0.0", false},
                                     {"1.0.1", "1", true}};     // nothing valid accepted
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " vs " + c.accepted);
        // Both sides of the comparison are set before RunStore, since the decision is made during
        // start-up; each row is a start of its own.
        SetReplyText("termInformation", Terms(c.server));
        AcceptedTerms(c.accepted);
        ASSERT_EQ(RunStore([&] {
            // Waiting for either form lets a wrong decision fail at once in the comparison below,
            // instead of as a timeout on the expected form.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return TopFormId() == 1032 || TopFormId() == 1003; }));
            EXPECT_EQ(TopFormId() == 1032, c.disclaimer);
        }), E_SUCCESS);
    }
}

TEST_F(MirelShellTest, AnotherCountryThanTheAcceptedOneShowsTheDisclaimer)
{
    // The same version was accepted with another operator's SIM.
    SetReplyText("termInformation", Terms("1.0.0"));
    FirstStart();
    // Only mnc differs from the file that the first test sees written, 410 instead of 260;
    // version, mcc and csc are the same, so the operator alone must cause the disclaimer.
    WriteFile("Home/Share/MirelTermsInfo.ini", "[Terms]\nVersion=1.0.0\n[Country]\nmcc=310\nmnc=410\ncsc=XAA\n");
    ASSERT_EQ(RunStore([] { ASSERT_TRUE(WaitForTopForm(1032)); }), E_SUCCESS);
}

TEST_F(MirelShellTest, APhoneThatCannotRunTheStoreIsToldSoAndOkEnds)
{
    struct Case {
        const char* what;
        const char* key;
        const char* value;
        const char* code;
    };
    // 10 MiB is 10 x 1048576 = 10485760 bytes, so 10485759 is the largest amount that must still
    // be refused.
    const std::vector<Case> cases = {{"one byte short of 10 MiB", "storage.internal_free", "10485759", "(0xff15)"},
                                     {"no IMEI", "device.imei", "", "(0xff0f)"},
                                     {"no SIM", "sim.present", "false", "(0xff05)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three values are first set to ones that pass, which undoes the row before; the row's
        // own key is then overwritten, so exactly one check can fail.
        SetProfile("storage.internal_free", "10485760");
        SetProfile("device.imei", "356938035643809");
        SetProfile("sim.present", "true");
        SetProfile(c.key, c.value);
        server.ClearDocuments();
        // Starts false and is set only at the end of the body, so a body left early by a failed
        // ASSERT also fails the check after the run.
        bool ended = false;
        RunStore([&] {
            ASSERT_TRUE(WaitForPopup(2003));
            EXPECT_NE(Qel::Ui::UiDriver().DumpTree().find(c.code), std::string::npos);
            ASSERT_EQ(PressPopupButton(2003, "OK"), 7000);
            ended = WaitForTheEnd();
        });
        EXPECT_TRUE(ended);
        // The refusal has to come before the first request; the documents were cleared for this
        // row, so anything listed here was sent by this start.
        EXPECT_TRUE(Functions().empty());
    }
}

TEST_F(MirelShellTest, BackOnTheDisclaimerEndsTheApplication)
{
    FirstStart();
    bool ended = false;
    RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1032));
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ended = WaitForTheEnd();
    });
    EXPECT_TRUE(ended);
    // Leaving by Back must not count as accepting, so no terms file may exist afterwards.
    EXPECT_FALSE(std::ifstream(HostPath("Home/Share/MirelTermsInfo.ini")).good());
}

TEST_F(MirelShellTest, AboutShowsTheVersionAndTheTermsAndBackReturns)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().StackForm(1034), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1034));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("The demo store's terms: try everything, nothing is charged."); }));
        std::string tree = Qel::Ui::UiDriver().DumpTree();
        EXPECT_NE(tree.find("2.1.0"), std::string::npos) << tree;
        auto* form = dynamic_cast<MirelAboutForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        // 480 x 800: margin 12, text 34, buttons 60, three links (a store that sells).
        EXPECT_EQ(form->ExtendedControlHeight(), 262);
        MirelProductDetailFixtures::SaveScreen("about.png");
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    // The about form asks with flag 3 and writes nothing.
    bool flag3 = false;
    // The splash sends termInformation too, so all documents are searched and one match is enough.
    // The pattern ">3<" finds an element whose whole content is 3, whatever its name.
    for (const auto& document : server.Documents())
        if (document.function == "termInformation" && document.body.find(">3<") != std::string::npos) flag3 = true;
    EXPECT_TRUE(flag3);
}

TEST_F(MirelShellTest, TheTestFormComesFirstAndAnAcceptedCodeStartsWithItsValues)
{
    // The file is empty: its presence alone brings up the test form, and it has to be there before
    // the store starts.
    WriteFile("Media/778000.pc", "");
    UseSecureStore();   // the code goes to the hub over HTTPS
    secureServer->SetReply("verificationAuthority", Reply("verificationAuthority", {{"authority", "N"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1002));
        // Gives a request sent too early the time to arrive; without the pause the empty list
        // would prove little.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_TRUE(Functions().empty());
        auto* form = dynamic_cast<MirelCorvaneCoordinateForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FieldAt(MirelCorvaneCoordinateForm::FAKE_MCC)->GetText(), String("000"));
        MirelProductDetailFixtures::SaveScreen("test-coordinates.png");
        // No code: nothing is sent.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(Functions().empty());
        // Both & and < have to be escaped in XML, so a code pasted raw into the request would not
        // read back as typed.
        form->FieldAt(MirelCorvaneCoordinateForm::WARP_CODE)->SetText(String("a&<b"));
        form->FieldAt(MirelCorvaneCoordinateForm::FAKE_CSC)->SetText(String("K"));   // too short to count
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // A refused code: the message, and the form stays.
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows("Invalid warp code"));
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7000);
        EXPECT_EQ(TopFormId(), 1002);
        // The answer is changed while the form is still open; the next tap sends the code again
        // without its being retyped.
        secureServer->SetReply("verificationAuthority", Reply("verificationAuthority", {{"authority", "Y"}}));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // Accepted: the start goes on with MCC 000, asking the hub again.
        ASSERT_TRUE(WaitForFunction("countrySearchEx"));
        // The configuration is read while the store is running. MCC comes from the form's 000,
        // whereas the one-letter CSC was ignored and XAA stays.
        CMirelConfiguration& config = *CMirelUtil::GetInstance()->Config();
        EXPECT_EQ(config.GetMcc(), String("000"));
        EXPECT_EQ(config.GetCsc(), String("XAA"));
        EXPECT_TRUE(config.GetCorvaneMode());
    }), E_SUCCESS);
    std::string warp, search;
    // The code was sent twice, refused and then accepted, and the loop keeps the last body. It is
    // looked up on the secure server, the country search on the plain one.
    for (const auto& document : secureServer->Documents())
        if (document.function == "verificationAuthority") warp = document.body;
    for (const auto& document : server.Documents())
        if (document.function == "countrySearchEx") search = document.body;
    // The code goes as typed; the XML parser reads back what was typed.
    MirelProductDetailFixtures::ExpectRequestValues(warp, {{"password", "a&<b"}});
    MirelProductDetailFixtures::ExpectRequestValues(search, {{"latestCountryCode", "000"}});
    // Nothing of the test values is saved.
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini").find("MirelC10=000"), std::string::npos);
}

TEST_F(MirelShellTest, BackOnTheTestFormStartsAsUsual)
{
    WriteFile("Media/778000.pc", "");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1002));
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        // 310 rather than the form's 000 shows that leaving by Back takes over none of the values
        // offered there.
        EXPECT_EQ(CMirelUtil::GetInstance()->Config()->GetMcc(), String("310"));
    }), E_SUCCESS);
}
