/*
 * Runs the server steps of the first run against the REST emulator, without tapping through the
 * screens: the address lookup, the code by text, the registration with its push token, and the
 * list for the address upload. A test sets the answers with Reply, scripts or hooks the message
 * boxes, starts a client on the main loop and spins the loop until a recording form has heard the
 * result. Then it compares the requests and the stored values. The steps share static fields such
 * as InitConst and SMSTokenSend::pToken, so the fixture and the cases set them again before use.
 */
#include <memory>
#include <string>
#include <vector>

#include "BaseForm.h"
#include "ContactManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "IAddressInterface.h"
#include "LaunchMSISDN.h"
#include "LaunchVerification.h"
#include "InitialApp.h"
#include "PushHandler.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Social/PimHost.h"
#include "SMSTokenSend.h"
#include "Qel/Ui/UiDriver.h"
#include "VerifyTestFixture.h"
#include "qeltest/FaultProxy.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Strings = std::vector<std::string>;

namespace {

class Address : public IAddressInterface {
public:
    void OnEndAddress() override { events.push_back("end"); }
    void NetworkCancel() override { events.push_back("cancel"); }
    Strings events;
};

// Owns its client and deletes it from inside the client's own report, so the client has to come
// from new. The pointer is cleared at once, and the tests wait on results instead of asking the
// client.
class CodeForm : public ISMSTokenListener {
public:
    void OnEndSMS(int result) override {
        results.push_back(result);
        delete client;
        client = nullptr;
    }
    SMSTokenSend* client = nullptr;
    std::vector<int> results;
};

// Stands in for the name form: records the completion's reports.
class NameForm : public BaseForm {
public:
    // A null list means success and anything else a failure. The report is noted first, then the
    // call goes on to the base form as it would for a real one.
    void OnCustomCallBack(Qel::Base::Collection::IList* args) override {
        reports.push_back(args == nullptr ? "ok" : "failed");
        BaseForm::OnCustomCallBack(args);
    }
    Strings reports;
};

class LaunchFlowTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        InitConst::ICOUNTRYNUMBER = "49";
        InitConst::IPHONENUMBER = "1701234567";
        // The token is static and outlives a test; one left over would let SendSMS skip the token
        // request that the tests below count.
        SMSTokenSend::pToken = String();
    }
    void TearDown() override {
        InitConst::ADDRESS_MODE = "new";
        InitConst::SELFSMSPN = InitConst::MSISDN = String();
        // The push outcome is static too, so a "silent" or "fail" case must not leak into the next
        // test.
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        // The address book's store closes before the process ends.
        Qel::Social::PimHost::CloseStore();
        VerifyTestFixture::TearDown();
    }
    // Summary of the recorded requests: "METHOD path" plus the named
    // header values and query arguments, by python3's json.
    Strings Recorded(const std::string& fields) {
        std::string file = Root() + "/records.json";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // python opens it.
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "for r in json.load(open(sys.argv[1])):\n"
            "  h={k.lower():v for k,v in r[\"headers\"].items()}; q=r[\"query\"]\n"
            "  print(r[\"method\"], r[\"path\"], " + fields + ")' " + file);
        Strings lines;
        // Splits at the line ends: "a\nb\n" gives "a" and "b" with no empty entry after the last
        // line end, and a last line without one is kept.
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

TEST_F(LaunchFlowTest, RegistrationLookupByStatus) {
    struct Case {
        int status;
        std::vector<int> answers;
        Strings events;
        int calls;
    } cases[] = {
        {200, {}, {"end"}, 1},
        {400, {MSGBOX_RESULT_OK}, {"cancel"}, 1},
        {500, {MSGBOX_RESULT_RETRY, MSGBOX_RESULT_CANCEL}, {"cancel"}, 2},
    };
    // The rows run in order on shared state: 200 ends the lookup, 400 shows one box and cancels,
    // and 500 offers a retry, which accounts for its second call before the cancel.
    for (const Case& c : cases) {
        Reply("/prov3", "<prov><msisdn>+491701234567</msisdn><selfsmspn>+null</selfsmspn>"
                        "<primary name='sms' address='s1.example' port='80'/></prov>",
              c.status);
        // The answers are queued before the lookup starts, one for each box the case will open.
        for (int answer : c.answers) MessageBox::ScriptAnswer(answer);
        Address form;
        OnMainLoop(true, [&] {
            (new LaunchMSISDN())->StartGetQMRServerAddress(&form);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form.events.empty(); }, std::chrono::seconds(30)));
        });
        EXPECT_EQ(form.events, c.events) << c.status;
        // Requests gives what came since it was last called, so the count is this case's own.
        EXPECT_EQ(Requests().size(), static_cast<size_t>(c.calls)) << c.status;
        // The 400 case follows one that set the flag, so this also shows that the flag goes back
        // to false.
        EXPECT_EQ(InitConst::GETADDRESSFLAG, c.status == 200);
    }
    // The last success set the numbers; "+null" makes the self-SMS number.
    InitConst::GETADDRESSFLAG = false;
}

TEST_F(LaunchFlowTest, LookupSuccessFillsSlotsAndNumbers) {
    Reply("/prov3", "<prov><msisdn>+491701234567</msisdn><selfsmspn>+NULL</selfsmspn>"
                    "<primary name='sms' address='s1.example' port='80'/></prov>");
    Address form;
    OnMainLoop(true, [&] {
        (new LaunchMSISDN())->StartGetQMRServerAddress(&form);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form.events.empty(); }, std::chrono::seconds(30)));
    });
    EXPECT_EQ(InitConst::MSISDN.ToUtf8(), "+491701234567");
    // The answer's self-SMS number is "+NULL", here in capitals, which counts as none; the msisdn
    // takes its place.
    EXPECT_EQ(InitConst::SELFSMSPN.ToUtf8(), "+491701234567");
    EXPECT_EQ(SMSConst::SU_URL.ToUtf8(), "http://s1.example:80");
    // Both arguments are lists, so the join of ["49"] and ["1701234567"] prints "49,1701234567",
    // the numbers from SetUp.
    EXPECT_EQ(Recorded("\",\".join(q[\"countrycallingcode\"] + q[\"phonenumber\"])"),
              (Strings{"GET /prov3 49,1701234567"}));
}

TEST_F(LaunchFlowTest, ServerCodeFetchesTheTokenOnceThenDelivers) {
    Reply("/sms/authtoken", "<r><token>tok-1</token></r>");
    // The form and the client are new in each round but the token is static: round one asks for it
    // and sends, round two only sends, which makes three requests.
    for (int round = 0; round < 2; ++round) {
        CodeForm form;
        OnMainLoop(true, [&] {
            form.client = new SMSTokenSend();
            form.client->SendSMS(&form, "012345");
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form.results.empty(); }, std::chrono::seconds(30)));
        });
        EXPECT_EQ(form.results, std::vector<int>{1});
    }
    // A header or argument the request lacks prints as "-". The token request carries the key and
    // no token, and the sends carry the token and the code instead.
    EXPECT_EQ(Recorded("h.get(\"sms-encryptedkey\",\"-\"), h.get(\"sms-token\",\"-\"), h.get(\"sms-platform\"), "
                       "h.get(\"sms-version\"), q.get(\"authnum\",[\"-\"])[0]"),
              (Strings{"GET /sms/authtoken b09e4d7c2a61f38e5c0d97a4b31e6f28 - lumora 1.0.1 -",
                       "GET /sms/send - tok-1 lumora 1.0.1 012345", "GET /sms/send - tok-1 lumora 1.0.1 012345"}));
}

TEST_F(LaunchFlowTest, ServerCodeFailureShowsTheErrorThenEnds) {
    Reply("/sms/authtoken", "", 500);
    MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
    CodeForm form;
    OnMainLoop(true, [&] {
        form.client = new SMSTokenSend();
        form.client->SendSMS(&form, "999999");
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form.results.empty(); }, std::chrono::seconds(30)));
    });
    EXPECT_EQ(form.results, std::vector<int>{0});
    // A failed token request leaves the token empty, so the next client has to ask again.
    EXPECT_EQ(SMSTokenSend::pToken.ToUtf8(), "");
    // A form gone meanwhile hears nothing; the client ends by itself.
    Reply("/sms/authtoken", "<r><token>tok-2</token></r>");
    OnMainLoop(true, [&] {
        auto* client = new SMSTokenSend();
        client->SendSMS(&form, "111111");
        // Called after the request has started, so the answer arrives with no listener left.
        client->RemoveDelegate();
        // The test does not own this client and does not delete it; it just asks whether the
        // address is still registered as alive.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(client); }, std::chrono::seconds(30)));
    });
    // The single 0 is from the failure above; the second client added nothing, yet its token was
    // stored.
    EXPECT_EQ(form.results, std::vector<int>{0});
    EXPECT_EQ(SMSTokenSend::pToken.ToUtf8(), "tok-2");
}

// The completion with each push outcome, to the name form's report.
TEST_F(LaunchFlowTest, CompletionRegistersPushThenTheUserThenUploads) {
    struct Case {
        const char* push;
        const char* token;          // stored before
        // In "new" the address upload and the buddies fetch follow the version; in "full" the
        // requests end with the version.
        const char* mode;
        // 501 is the retry, 502 the cancel while the retry runs, and 503 the OK of the closing
        // notice.
        std::vector<int> pressed;   // popup buttons pressed in turn
        Strings requests;
    } cases[] = {
        {"ok", "-1", "new", {}, {"POST /reg", "GET /version", "POST /address", "GET /v2/buddies"}},
        // A phone holding a token skips the platform registration.
        {"silent", "held-token", "full", {}, {"POST /reg", "GET /version"}},
        // Two failures: the retry offer once, then the notice; OK goes on.
        {"fail 2684354561", "-1", "full", {501, 503}, {"POST /reg", "GET /version"}},
        // No answer within 90 s, then cancel while the retry runs.
        {"silent", "-1", "full", {501, 502, 503}, {"POST /reg", "GET /version"}},
    };
    // A number in the book, for the first upload to carry.
    Qel::Social::Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Qel::Social::Contact contact;
    contact.AddPhoneNumber(Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, "+4917012345678"));
    ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
    for (const Case& c : cases) {
        Reply("/reg", "<r><uid>u-9</uid></r>");
        Reply("/version", "<v><key>" + std::string(64, 'e') + "</key></v>");
        Qel::Messaging::PushManager::SetRegistrationOutcome(c.push);
        InitConst::PUSH_TOKEN = c.token;
        InitConst::ADDRESS_MODE = c.mode;
        // Just the last row waits for an answer that never comes. The other "silent" row holds a
        // token and does not register with the platform.
        bool silent = std::string(c.push) == "silent" && std::string(c.token) == "-1";
        OnMainLoop(true, [&] {
            std::unique_ptr<qeltest::ManualClock> clock;
            // In place before Registering, so that the guard's time is measured on the manual
            // clock.
            if (silent) clock = std::make_unique<qeltest::ManualClock>();
            InitialApp::IdentifyPush();
            auto* form = new NameForm();
            form->Construct(0);
            auto* completion = new LaunchVerification(form);
            completion->Registering();
            for (int id : c.pressed) {
                // Moves past the guard once, for the first attempt, without a real wait. The retry
                // is ended by button 502, so the clock stays put for it.
                if (clock && id == 501) clock->Advance(std::chrono::milliseconds(PushHandler::REGISTER_GUARD_MS));
                // The platform's answer brings the popup with the button.
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return completion->Offers(id); }, std::chrono::seconds(30)))
                    << c.push << " " << id;
                // Hands the button's id straight to the completion, as a press would. Waiting for
                // Offers first matters, because the popup with that button comes up later than the
                // call that leads to it.
                completion->OnActionPerformed(*form, id);
            }
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form->reports.empty(); }, std::chrono::seconds(30)));
            // The sync's upload and fetch.
            EXPECT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; }));
            // Even the rows whose push registration failed report "ok": the user is registered
            // without a push token.
            EXPECT_EQ(form->reports, Strings{"ok"}) << c.push;
            // Deleted after the report and after the sync has ended, so neither still has work
            // under way for the form.
            delete form;
        });
        EXPECT_EQ(Requests(), c.requests) << c.push << " " << c.token;
        EXPECT_EQ(InitConst::UID.ToUtf8(), "u-9");
    }
}

// The registration fails at the server: the "Verification" popup gives
// way to the failure box (Retry brings the wait back, and the chain asks
// again), and is gone when the name form hears of the failure.
TEST_F(LaunchFlowTest, TheVerificationPopupGivesWayToTheFailureBox) {
    Reply("/reg", "<r/>", 500);
    // Gives the title a known text, which the search below can find on the screen.
    StringTable::ms_this.SetString("IDS_LAUNCH_POPUP3_TITLE", String("Verification"));
    Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
    // With a token held, the chain goes straight to the server's registration, and no push popup
    // gets in between.
    InitConst::PUSH_TOKEN = "held-token";
    // Reads the screen afresh at each call, so the same check serves before, under and after the
    // box.
    const auto shown = [] {
        for (const Qel::Ui::TextFinding& finding : Qel::Ui::UiDriver().TextReport())
            if (finding.text == String("Verification")) return true;
        return false;
    };
    std::vector<bool> underBox;
    MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
        // Noted before the box is closed, while it is still open. The entry also counts the boxes:
        // size 1 means the first, which gets Retry, and the second gets Cancel.
        underBox.push_back(shown());
        EXPECT_EQ(box.GetDisplayText().ToUtf8(), "IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN text");
        box.Close(underBox.size() == 1 ? MSGBOX_RESULT_RETRY : MSGBOX_RESULT_CANCEL);
    });
    OnMainLoop(true, [&] {
        InitialApp::IdentifyPush();
        auto* form = new NameForm();
        form->Construct(0);
        (new LaunchVerification(form))->Registering();
        EXPECT_TRUE(shown());
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form->reports.empty(); }, std::chrono::seconds(30)));
        EXPECT_EQ(form->reports, Strings{"failed"});
        EXPECT_FALSE(shown());
        delete form;
    });
    // The hook refers to locals of this test, so the earlier one has to be back before they go.
    MessageBox::SetOpenHook(previous);
    EXPECT_EQ(underBox, (std::vector<bool>{false, false}));
    // One registration for each try, and no version request, since that follows a registration
    // that succeeded.
    EXPECT_EQ(Requests(), (Strings{"POST /reg", "POST /reg"}));
}

// The registration's link resets once the server has it (through the fault
// proxy), or its answer announces a length no answer has: the box says it
// is not known whether it went through (for the answer, that it was too
// large to read: the server did answer), and Retry registers again, which
// the server answers; nothing went by itself.
TEST_F(LaunchFlowTest, ARegistrationWhoseLinkResetsOrAnswerIsTooLargeSaysSoAndRetryRegistersAgain) {
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    // Sends the registration by way of the proxy, which passes it on to the emulator unless told
    // otherwise.
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    Reply("/reg", "<r><uid>u-9</uid></r>");
    Reply("/version", "<v><key>" + std::string(64, 'e') + "</key></v>");
    Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
    StringTable::ms_this.SetString("IDS_LAUNCH_REGISTER_NO_ANSWER_UNKNOWN", String("not known"));
    StringTable::ms_this.SetString("IDS_LAUNCH_REGISTER_ANSWER_TOO_LARGE_UNKNOWN", String("too large, not known"));
    const struct {
        const char* what;
        bool reset;   // else the answer is announced at 1 GB
        const char* box;
    } cases[] = {{"the link reset", true, "not known"}, {"an answer too large", false, "too large, not known"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that "u-9" at the end comes from this case's own retry.
        InitConst::UID = String();
        InitConst::PUSH_TOKEN = "held-token";
        InitConst::ADDRESS_MODE = "full";
        // Drops the requests noted so far; the comparison below expects this case's three alone.
        Requests();
        ASSERT_TRUE(proxy.ResetStats());
        // Either fault is set for a single request, so the registration that Retry sends meets the
        // normal answer from Reply.
        if (c.reset)
            ASSERT_TRUE(proxy.Next(1, "reset"));
        else
            emulator_->Behave("{\"path\": \"/reg\", \"announce\": 1000000000, \"times\": 1}");
        Strings boxes;
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
            boxes.push_back(box.GetDisplayText().ToUtf8());
            // Closing with Retry is the one thing that starts the second registration; a box too
            // many would show up in boxes.
            box.Close(MSGBOX_RESULT_RETRY);
        });
        OnMainLoop(true, [&] {
            InitialApp::IdentifyPush();
            auto* form = new NameForm();
            form->Construct(0);
            (new LaunchVerification(form))->Registering();
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !form->reports.empty(); }, std::chrono::seconds(30)));
            EXPECT_EQ(form->reports, Strings{"ok"});
            delete form;
        });
        MessageBox::SetOpenHook(previous);
        EXPECT_EQ(boxes, Strings{c.box});
        // Both registrations reached the server, the first one too, which is why the box cannot
        // say that it failed.
        EXPECT_EQ(Requests(), (Strings{"POST /reg", "POST /reg", "GET /version"}));
        // Shows that the reset really took place in the first case, and that the second case's
        // fault came from the emulator, not the proxy.
        EXPECT_EQ(proxy.Stats().Requests("reset"), c.reset ? 1 : 0);
        EXPECT_EQ(InitConst::UID.ToUtf8(), "u-9");
    }
}

TEST_F(LaunchFlowTest, AddressUploadCarriesTheBooksNumbers) {
    OnMainLoop(false, [&] {
        // The list owns its elements, so the contact made with new below is not deleted by hand.
        Qel::Base::Collection::ArrayList contacts(Qel::Base::Collection::ElementOwnership::Owned);
        contacts.Construct(2);
        auto* contact = new Qel::Social::Contact();
        contact->AddPhoneNumber(Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, "+4917012345"));
        contacts.Add(contact);
        Qel::Base::Collection::IList* list = ContactManager::AddressListN(&contacts);
        // Stops the body here on null, before the count is read.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 2);   // the marker "address" and the number
        // The caller frees the result in two steps: the elements first, then the list itself.
        // Deleting the list first would leave nothing to reach the elements through.
        QMRSystemUtil::RemoveAll(list);
        delete list;
        // Deletes the contact with its entry, after the list built from it is gone.
        contacts.RemoveAll(true);
    });
}

}  // namespace
