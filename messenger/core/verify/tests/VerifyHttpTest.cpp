/*
 * Runs the start-up and registration chains on the main loop against an emulated server and checks
 * the requests, message boxes, stored settings and whether the queue was opened. A test sets the
 * replies with Reply, scripts the answers to the boxes, starts a chain through BuilderVerify and
 * runs the loop until the chain is no longer alive. The chains read and write statics in SMSConst
 * and InitConst, so a loop over cases sets those it depends on again before each run. Requests()
 * hands out only what arrived since its last call.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "BuilderVerify.h"
#include "IHttpVerifyCallBack.h"
#include "InitialAppParent.h"
#include "MediaFormFixture.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppManager.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/Registry.h"
#include "StubUpdate.h"
#include "VerifyHttp.h"
#include "StoreKeyAccess.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Strings = std::vector<std::string>;

namespace {

// Keeps each report in order, so comparing the whole vector also proves that the delegate was told
// exactly once.
class Delegate : public IHttpVerifyCallBack {
public:
    void OnRecieveVerify(bool ok) override { told.push_back(ok); }
    std::vector<bool> told;
};

// The expiry lies far in the future, so a start-up that applied this reply skips the lookup next
// time unless the test sets NT_EXPDATE again.
const char* kLookup =
    "<prov><expdate>9000000000000000</expdate><msisdn>+4917099</msisdn>"
    "<primary name='contact' address='c1.example' port='8080'/></prov>";
const char* kKey = "aa112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

class VerifyHttpTest : public parlotest::VerifyTestFixture {
protected:
    // The start-up chain to its end: the ordinary queue open or the
    // application ending.
    void RunStartUp(bool withForm) {
        OnMainLoop(withForm, [&] {
            VerifyHttp* chain = BuilderVerify::BuilderVerfifyHttp();
            // The chain ends by itself, so from here on the pointer serves only to ask whether it
            // is still alive.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(chain); },
                                              std::chrono::seconds(30)));
            // Read inside the loop callback, while the application behind the singleton is still
            // running; the tests look at the copy afterwards.
            released_ = SingleTone::GetInstance()->IsReleased();
        });
    }
    void RunRegistration(Delegate& delegate) {
        OnMainLoop(true, [&] {
            VerifyHttp* chain = BuilderVerify::BuilderVerfifyRegister(&delegate);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(chain); },
                                              std::chrono::seconds(30)));
            released_ = SingleTone::GetInstance()->IsReleased();
        });
    }
    // The registry as the next start reads it.
    std::string Stored(const char* section, const char* key) {
        // The user id in memory is set aside for the read and put back before returning, so later
        // checks still see what the chain left there.
        String saved = InitConst::UID;
        InitConst::UID = "unread";
        String value;
        Qel::Io::Registry registry;
        Qel::Base::ByteBuffer secret;
        parlotest::StoreKeyBuffer(secret);
        // If the file cannot be opened, value stays empty and the caller's comparison fails,
        // rather than the helper reporting an error of its own.
        if (registry.Construct("/Home/SettingRegistryFile.ini", Qel::Io::REG_OPEN_READ_WRITE, false, &secret) ==
            E_SUCCESS)
            registry.GetValue(section, key, value);
        InitConst::UID = saved;
        return value.ToUtf8();
    }
    bool released_ = false;
};

// An expiry that is negative or not a number counts as passed and leads to a lookup before the
// version request. A date far ahead leaves only the version request.
TEST_F(VerifyHttpTest, StartUpLooksUpWhenTheExpiryHasPassed) {
    struct Case {
        const char* expiry;
        Strings requests;
    } cases[] = {
        {"-1", {"GET /prov", "GET /v2/version"}},
        {"not a number", {"GET /prov", "GET /v2/version"}},
        {"9000000000000000000", {"GET /v2/version"}},
    };
    Reply("/prov", kLookup);
    for (const Case& c : cases) {
        // Needed in each round, because the lookup of the round before has written the expiry from
        // kLookup.
        SMSConst::NT_EXPDATE = c.expiry;
        RunStartUp(false);
        EXPECT_EQ(Requests(), c.requests) << c.expiry;
        EXPECT_TRUE(released_);
    }
    // The third run makes no lookup, so these values come from the first two. Port 8080 is not
    // 443, hence http and port 80 in the URL.
    EXPECT_EQ(SMSConst::CU_URL.ToUtf8(), "http://c1.example:80");
    EXPECT_EQ(InitConst::MSISDN.ToUtf8(), "+4917099");
}

// Each failed step shows a box: Retry repeats the same step, while Cancel or Close moves on to the
// next one. In the second case the lookup fails twice, so it is requested twice before the version
// request follows.
TEST_F(VerifyHttpTest, StartUpFailuresOfferRetryAndCancelGoesOn) {
    struct Case {
        const char* failing;
        std::vector<int> answers;
        Strings requests;
    } cases[] = {
        // Cancel after a failed lookup still asks for the version information.
        {"/prov", {MSGBOX_RESULT_CANCEL}, {"GET /prov", "GET /v2/version"}},
        {"/prov", {MSGBOX_RESULT_RETRY, MSGBOX_RESULT_CLOSE}, {"GET /prov", "GET /prov", "GET /v2/version"}},
        // Cancel after a failed version information opens the queue.
        {"/v2/version", {MSGBOX_RESULT_CANCEL}, {"GET /prov", "GET /v2/version"}},
    };
    for (const Case& c : cases) {
        SMSConst::NT_EXPDATE = "-1";
        // Both paths get a good reply first, and then the failing one is overwritten. Without this
        // the failure set in the previous round would still stand.
        Reply("/prov", kLookup);
        Reply("/v2/version", "");
        Reply(c.failing, "<fault><faultcode>KCV-00012</faultcode></fault>", 500);
        // Answers are used up in order, one for each box, so their number must match the failures
        // the case expects.
        for (int answer : c.answers) MessageBox::ScriptAnswer(answer);
        RunStartUp(true);
        EXPECT_EQ(Requests(), c.requests) << c.failing << " " << c.answers.size();
        EXPECT_TRUE(released_);
    }
}

// With no form there is no box to ask for a retry, so the chain repeats the step on its own: first
// after 5 s, then after 10 s. The manual clock lets the test step through these delays without
// waiting for them.
TEST_F(VerifyHttpTest, WithoutAFormTheStepRepeatsAfterAGrowingDelay) {
    Reply("/prov", "", 500);
    OnMainLoop(false, [&] {
        qeltest::ManualClock clock;
        VerifyHttp* chain = BuilderVerify::BuilderVerfifyHttp();
        int seen = 0;
        auto waitFor = [&](int count) {
            // The count is added up across polls, since Requests() does not return the same
            // request twice.
            return qeltest::RunLoopUntil([&] { return (seen += static_cast<int>(Requests().size())) >= count; },
                                         std::chrono::seconds(20));
        };
        // The failure has arrived: the step waits for its repeat.
        auto repeatWaits = [&] {
            // The clock may only be moved once the repeat is pending. Moved earlier, the time
            // would pass before the delay had begun, and the repeat would still need its full
            // wait.
            return qeltest::RunLoopUntil([&] { return chain->RepeatPending(); }, std::chrono::seconds(20));
        };
        EXPECT_TRUE(waitFor(1));
        EXPECT_TRUE(repeatWaits());
        clock.Advance(std::chrono::milliseconds(5000));
        EXPECT_TRUE(waitFor(2));
        EXPECT_TRUE(repeatWaits());
        clock.Advance(std::chrono::milliseconds(5000));   // now 10 s are needed
        EXPECT_TRUE(chain->RepeatPending());
        // Five of the ten seconds are over: the repeat is still pending and no third request has
        // gone out. Requests not yet counted are added to seen, so an early one would show here.
        EXPECT_EQ(seen + static_cast<int>(Requests().size()), 2);
        // The second 5 s complete the 10 s, and the third request follows.
        clock.Advance(std::chrono::milliseconds(5000));
        EXPECT_TRUE(waitFor(3));
        EXPECT_TRUE(repeatWaits());
        EXPECT_FALSE(SingleTone::GetInstance()->IsReleased());
        // The lookup keeps failing, so the chain would go on repeating; the test has to end it
        // itself.
        delete chain;
    });
}

// A 401 on the lookup is handled apart from other failures: no retry is made, the settings go back
// to their defaults and the application ends without opening the queue.
TEST_F(VerifyHttpTest, UnknownUserResetsTheSettingsAndEnds) {
    Reply("/prov", "", 401);
    // A name that differs from the default, so that the stored value below shows the reset and not
    // just an untouched setting.
    InitConst::MYNAME = "Ann";
    MessageBox::ScriptAnswer(MSGBOX_RESULT_CLOSE);   // any close acts as OK
    RunStartUp(true);
    // The reset must reach both the static and the registry file, or the next start would bring
    // the old user back.
    EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
    EXPECT_EQ(Stored("AppInformation", "AppInformation_UID"), "-1");
    EXPECT_EQ(Stored("Mypage", "Mypage_Name"), "IDS_COMMON_NAME");
    EXPECT_FALSE(released_);
}

// Both runs answer No to the offered update. A critical one ends the application, an optional one
// lets the start-up go on.
TEST_F(VerifyHttpTest, OptionalUpdateDeclinedOpensTheQueueCriticalEnds) {
    Reply("/v2/version", "<v><newversion>2.0</newversion><critical>TRUE</critical></v>");
    // Set once for both runs: with the expiry far ahead neither makes a lookup, so nothing
    // overwrites it.
    SMSConst::NT_EXPDATE = "9000000000000000000";
    MessageBox::ScriptAnswer(MSGBOX_RESULT_NO);
    RunStartUp(true);
    EXPECT_TRUE(SMSConst::VM_CRITICAL);
    EXPECT_TRUE(released_);   // the application ends; the queue was opened on the way
    Reply("/v2/version", "<v><newversion>2.0</newversion><critical>false</critical></v>");
    MessageBox::ScriptAnswer(MSGBOX_RESULT_NO);
    RunStartUp(true);
    EXPECT_TRUE(SMSConst::VM_UPTODATE);
    EXPECT_TRUE(released_);
}

// Yes to the offer sends the upgrade check to the store. Result code 2 launches the store
// application, and code 0 launches nothing and opens the queue again.
TEST_F(VerifyHttpTest, AcceptedUpdateChecksTheStoreAndLaunchesIt) {
    Qel::Host::DeviceProfile::Set("device.apps_app_id", "store0001");
    StubUpdate::UPGRADE_CHECK_URL = String::FromUtf8(emulator_->HttpBase() + "/product/appCheck.as");
    struct Case {
        const char* store;
        bool launched;
    } cases[] = {{"<r><id>w2ej8fy5lc</id><resultCode>2</resultCode></r>", true},
                 {"<r><id>w2ej8fy5lc</id><resultCode>0</resultCode></r>", false}};
    for (const Case& c : cases) {
        // Drops the launches of the previous case, which would otherwise end the wait below at
        // once.
        Qel::App::AppManager::GetInstance()->Reset();
        Reply("/v2/version", "<v><newversion>2.0</newversion></v>");
        Reply("/product/appCheck.as", c.store);
        SMSConst::NT_EXPDATE = "9000000000000000000";
        MessageBox::ScriptAnswer(MSGBOX_RESULT_YES);
        OnMainLoop(true, [&] {
            BuilderVerify::BuilderVerfifyHttp();
            // The queue opens again only when the store is not started.
            EXPECT_TRUE(qeltest::RunLoopUntil(
                [&] {
                    return SingleTone::GetInstance()->IsReleased() ||
                           !Qel::App::AppManager::GetInstance()->GetLaunches().empty();
                },
                std::chrono::seconds(30)));
            // Some more loop time, so that a queue opened late, after the launch, would still be
            // noticed.
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
            EXPECT_EQ(SingleTone::GetInstance()->IsReleased(), !c.launched);
        });
        auto launches = Qel::App::AppManager::GetInstance()->GetLaunches();
        // Must stop the test on a mismatch, because the next lines index into the list.
        ASSERT_EQ(launches.size(), c.launched ? 1u : 0u);
        if (c.launched) {
            // The application started is the one named in the device profile, and its single
            // argument is the product id that the check also sent.
            EXPECT_EQ(launches[0].appId.ToUtf8(), "store0001");
            ASSERT_EQ(launches[0].arguments.size(), 1u);
            EXPECT_EQ(launches[0].arguments[0].ToUtf8(), "w2ej8fy5lc");
        }
        // The emulator's records go through a file to a small script that picks out the query as
        // it was sent. Comparing the raw text means an escaped "@" would fail the test.
        std::string file = Root() + "/records.json";
        std::ofstream(file) << emulator_->Requests();
        EXPECT_EQ(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                    "r=[x for x in json.load(open(sys.argv[1])) if x[\"path\"]==\"/product/appCheck.as\"]\n"
                                    "print(r[0][\"raw_query\"])' " + file),
                  "appInfo=w2ej8fy5lc@" + InitConst::APP_VERSION.ToUtf8() +
                      "&deviceId=QH-E1000&mcc=310&mnc=260&csc=XAA&openApi=E1000XXKL&pd=1");
    }
}

// The store's answer to the upgrade check trickles in (a byte every 0.3 s,
// longer than the reply time) or is refused: the check ends within the
// reply time with the no-answer or the network's box, nothing is started,
// and the queue the check held opens again.
TEST_F(VerifyHttpTest, AnUpgradeCheckTheStoreDoesNotAnswerWholeEndsWithABox) {
    Qel::Host::DeviceProfile::Set("device.apps_app_id", "store0001");
    StubUpdate::UPGRADE_CHECK_URL = String::FromUtf8(emulator_->HttpBase() + "/product/appCheck.as");
    // Two different texts, so the recorded box tells which of the two failures was reported.
    StringTable::ms_this.SetString("IDS_COM_POP_SERVER_ERROR_TRY_AGAIN", "no answer");
    StringTable::ms_this.SetString("IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "network");
    // The trickled body carries code 2, which would launch the store if it were accepted. So an
    // empty launch list shows that the partial reply was not acted on.
    const struct {
        const char* behaviour;
        const char* box;
    } cases[] = {{R"("trickle": 300, "body": "<r><id>w2ej8fy5lc</id><resultCode>2</resultCode></r>")", "|no answer|0"},
                 {R"("status": 503)", "|network|0"}};
    for (const auto& c : cases) {
        Qel::App::AppManager::GetInstance()->Reset();
        Reply("/v2/version", "<v><newversion>2.0</newversion></v>");
        emulator_->Behave(std::string(R"({"path": "/product/appCheck.as", )") + c.behaviour + "}");
        SMSConst::NT_EXPDATE = "9000000000000000000";
        OnMainLoop(true, [&] {
            // Yes to the update's offer, then OK.
            parlotest::BoxWatcher boxes({MSGBOX_RESULT_YES, MSGBOX_RESULT_OK});
            BuilderVerify::BuilderVerfifyHttp();
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return SingleTone::GetInstance()->IsReleased(); },
                                              std::chrono::seconds(60)))
                << c.behaviour;
            // The first box is the update's offer and the second the failure; the size is asserted
            // before the second is read.
            ASSERT_EQ(boxes.boxes.size(), 2u) << c.behaviour;
            EXPECT_EQ(boxes.boxes[1], c.box) << c.behaviour;
        });
        EXPECT_TRUE(Qel::App::AppManager::GetInstance()->GetLaunches().empty()) << c.behaviour;
    }
    // The string table is static, so the texts set above are removed for the tests that follow.
    StringTable::ms_this.Clear();
}

// Registration posts first and then fetches the key with the version request. Only after both is
// the delegate told true and the queue opened.
TEST_F(VerifyHttpTest, RegistrationStoresUidKeyAndTellsTheDelegate) {
    Reply("/reg", "<r><uid>u-77</uid></r>");
    Reply("/version", std::string("<v><key>") + kKey + "</key><uptodate>false</uptodate></v>");
    Delegate delegate;
    RunRegistration(delegate);
    EXPECT_EQ(Requests(), (Strings{"POST /reg", "GET /version"}));
    EXPECT_EQ(delegate.told, std::vector<bool>{true});
    EXPECT_TRUE(released_);
    EXPECT_TRUE(InitConst::GETVERSIONFLAG);
    EXPECT_EQ(InitConst::UID.ToUtf8(), "u-77");
    // Read back from the file, since the static alone would not show that the id survives a
    // restart.
    EXPECT_EQ(Stored("AppInformation", "AppInformation_UID"), "u-77");
    EXPECT_EQ(Stored("AppInformation", "AppInformation_KEY"), kKey);
    // The file is sealed: the key never stands in it in the clear.
    EXPECT_EQ(qeltest::RunShell("grep -c " + std::string(kKey) + " " +
                                HostPath("Home/SettingRegistryFile.ini") + " || true"),
              "0");
}

// Cancelling the box tells the delegate false and leaves the queue closed. What remains of the
// user id depends on the step: a failed /reg keeps u1, but once /reg has succeeded a failed
// /version leaves the new u-77 in place.
TEST_F(VerifyHttpTest, RegistrationFailureCancelledTellsTheDelegate) {
    struct Case {
        const char* failing;
        int status;
        const char* body;
        Strings requests;
        const char* uid;   // the user id afterwards
    } cases[] = {
        {"/reg", 500, "", {"POST /reg"}, "u1"},
        {"/version", 500, "", {"POST /reg", "GET /version"}, "u-77"},
        // A 200 that is not the answer fails the same way: no empty user id
        // stored, no call made with it.
        {"/reg", 200, "<r><uid>", {"POST /reg"}, "u1"},
        {"/reg", 200, "", {"POST /reg"}, "u1"},
        {"/version", 200, "<v><uptodate>false</uptodate></v>", {"POST /reg", "GET /version"}, "u-77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Earlier rounds can leave u-77 behind, so the old id is restored before each run.
        InitConst::UID = "u1";
        Reply("/reg", "<r><uid>u-77</uid></r>");
        Reply("/version", std::string("<v><key>") + kKey + "</key></v>");
        // Comes after the two good replies so that it replaces one of them.
        Reply(c.failing, c.body, c.status);
        MessageBox::ScriptAnswer(MSGBOX_RESULT_CANCEL);
        Delegate delegate;
        RunRegistration(delegate);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(delegate.told, std::vector<bool>{false});
        EXPECT_FALSE(released_);
        EXPECT_EQ(InitConst::UID.ToUtf8(), c.uid);
        EXPECT_FALSE(InitConst::GETVERSIONFLAG);
    }
}

// A registration the server takes and never answers: within the reply
// time (20 s, not the minute of the platform's idle time) the person is
// told that the server did not answer, and can cancel. The wait for the box
// ends at 40 s, between the two.
TEST_F(VerifyHttpTest, ARegistrationTheServerNeverAnswersEndsInItsBoxWithinTheReplyTime) {
    emulator_->Behave("{\"path\": \"/reg\", \"hold\": true}");
    Delegate delegate;
    std::string shown;
    OnMainLoop(true, [&] {
        // A hook is used instead of a scripted answer because the text of the box has to be read
        // before it closes.
        auto previous = MessageBox::SetOpenHook([&](MessageBox& box) {
            shown = box.GetText().ToUtf8();
            box.Close(MSGBOX_RESULT_CANCEL);
        });
        VerifyHttp* chain = BuilderVerify::BuilderVerfifyRegister(&delegate);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(chain); }, std::chrono::seconds(40)));
        // The hook refers to locals of this test, so it must be taken out before they go out of
        // scope.
        MessageBox::SetOpenHook(previous);
        // Lets the emulator finish the request it is still holding.
        emulator_->Release("/reg");
    });
    EXPECT_EQ(shown, QMRSystemUtil::GetStringTableStr("IDS_COM_POP_SERVER_ERROR_TRY_AGAIN").ToUtf8());
    EXPECT_EQ(delegate.told, std::vector<bool>{false});
    // The server had it (and held it): the box is its silence, not a refusal.
    const Strings requests = Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "POST /reg"), requests.end());
}

}  // namespace
