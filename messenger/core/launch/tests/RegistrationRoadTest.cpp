// The first-run road through the UI driver against the REST emulator: from
// the terms form to the buddies tab, and its failure branches.
#include <memory>
#include <string>
#include <vector>

#include "BaseForm.h"
#include "ContactManager.h"
#include "CountryGet.h"
#include "InitialApp.h"
#include "LaunchCertification.h"
#include "LaunchCode.h"
#include "LaunchDisclaimer.h"
#include "LaunchForms.h"
#include "LaunchName.h"
#include "LaunchNumberForms.h"
#include "LaunchRegistration.h"
#include "LaunchSelectCountry.h"
#include "LaunchVerification.h"
#include "LaunchWeb.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "PushHandler.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Messaging/SmsManager.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/PimHost.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSTokenSend.h"
#include "VerifyTestFixture.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/FormTour.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Strings = std::vector<std::string>;

namespace {

const std::pair<const char*, const char*> kTexts[] = {
    {"IDS_LAUNCH_POPUP1_BUTTON1", "Send SMS"},  {"IDS_LAUNCH_POPUP4_BUTTON", "Start"},
    {"IDS_LAUNCH_SMS_CONTENT", "Parlo code "},  {"IDS_COMMON_YES", "Yes"},
    {"IDS_COMMON_NO", "No"},                    {"IDS_COMMON_CANCEL", "Cancel"},
    {"IDS_COMMON_SK_CANCEL", "Back"},           {"IDS_LAUNCH_POPUP1_GUIDE", "We text %ls."},
};

// The texts of the message boxes that open while it lives, each closed
// with OK.
struct BoxesNoted {
    BoxesNoted()
        : previous(MessageBox::SetOpenHook([this](MessageBox& box) {
              texts.push_back(box.GetDisplayText().ToUtf8());
              box.Close(MSGBOX_RESULT_OK);
          })) {}
    ~BoxesNoted() { MessageBox::SetOpenHook(previous); }
    std::vector<std::string> texts;
    MessageBox::OpenHook previous;
};

class RegistrationRoadTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        for (const auto& [key, text] : kTexts) StringTable::ms_this.SetString(key, text);
        WriteFile("Res/data/Contry.txt", "Germany,49,262\nAustria,43,232\nCanada,1,302\n");
        InitConst::MCC = 262;
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
        LaunchRegistration::pState = LaunchRegistration::pNumber = String();
        SMSTokenSend::pToken = String();
        // The self-SMS goes to the device's own number and comes back.
        lookup_ = "<prov><msisdn>+491701234567</msisdn><selfsmspn>+15555550100</selfsmspn>"
                  "<primary name='sms' address='s1.example' port='80'/></prov>";
    }
    void TearDown() override {
        InitConst::MCC = 0;
        InitConst::ADDRESS_MODE = "new";
        Qel::Messaging::SmsManager::SetSentOutcome("ok");
        Qel::Social::PimHost::CloseStore();
        VerifyTestFixture::TearDown();
    }
    // Runs the body with the terms form shown and the start services made.
    void OnRoad(const std::function<void(Qel::Ui::UiDriver&)>& body) {
        OnMainLoop(false, [&] {
            SingleTone* single = SingleTone::GetInstance();
            single->__pCountryGet = new CountryGet();
            single->__pCountryGet->Initialize();
            InitialApp::IdentifyPush();
            BaseForm::InitStartForm(new LaunchDisclaimer());
            Qel::Ui::UiDriver driver;
            body(driver);
        });
    }
    template <typename T>
    static T* Current() {
        auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
        return dynamic_cast<T*>(frame->GetCurrentForm());
    }
    template <typename T>
    static bool Reach() {
        return qeltest::RunLoopUntil([] { return Current<T>() != nullptr; }, std::chrono::seconds(30));
    }
    static bool Shown(const char* text) {
        return qeltest::RunLoopUntil([&] { return Qel::Ui::UiDriver().FindByText(String(text)) != nullptr; },
                                     std::chrono::seconds(30));
    }
    // The buddies tab is the current form.
    static bool ReachBuddies() {
        return qeltest::RunLoopUntil(
            [] {
                auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                return frame->GetCurrentForm() && frame->GetCurrentForm()->GetName() == String("BUDDY");
            },
            std::chrono::seconds(30));
    }
    // The name form on screen with "Ann" typed; the keypad's done on it.
    static std::function<result()> NameTyped(Qel::Ui::UiDriver& driver) {
        BaseForm::PushForm(new LaunchName());
        EXPECT_TRUE(Reach<LaunchName>());
        EXPECT_EQ(driver.Type(String("IDC_NAME"), String("Ann")), E_SUCCESS);
        return [&driver] { return driver.PressKeypadAction(*driver.FindByName(String("IDC_NAME"))); };
    }
    // Terms, number, done: the lookup's answer is on screen after this.
    void ToLookup(Qel::Ui::UiDriver& driver, const char* number) {
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // agree
        ASSERT_TRUE(Reach<LaunchRegistration>());
        EXPECT_EQ(static_cast<Button*>(driver.FindByName("IDC_COUNTRY"))->GetText().ToUtf8(), "Germany(+49)");
        ASSERT_EQ(driver.Tap(String("IDC_NUMBER")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchPhoneNumber>());
        ASSERT_EQ(driver.Type(String("IDC_PHONENUMBER"), String(number)), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // 920
        ASSERT_TRUE(Reach<LaunchRegistration>());
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // 910 done
    }
    std::string lookup_;
};

TEST_F(RegistrationRoadTest, SelfSmsRoadEndsOnTheBuddiesTabWithTheFirstUpload) {
    // A number in the book, for the first upload to carry.
    Qel::Social::Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Qel::Social::Contact contact;
    contact.AddPhoneNumber(Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, "+4917012345678"));
    ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
    Reply("/prov3", lookup_);
    Reply("/reg", "<r><uid>u-42</uid></r>");
    Reply("/version", "<v><key>" + std::string(64, 'a') + "</key></v>");
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        ToLookup(driver, "01701234567");
        ASSERT_TRUE(Shown("Send SMS"));
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("Send SMS"))), E_SUCCESS);
        ASSERT_TRUE(Shown("Start"));   // the text came back within the minute
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("Start"))), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchName>());
        ASSERT_EQ(driver.Type(String("IDC_NAME"), String("Ann")), E_SUCCESS);
        ASSERT_EQ(driver.PressKeypadAction(*driver.FindByName(String("IDC_NAME"))), E_SUCCESS);
        ASSERT_TRUE(ReachBuddies());
        EXPECT_EQ(Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetControlCount(), 2);
        // The sync's upload and fetch.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; }));
    });
    EXPECT_EQ(Requests(), (Strings{"GET /prov3", "POST /reg", "GET /version", "POST /address", "GET /v2/buddies"}));
    EXPECT_EQ(InitConst::UID.ToUtf8(), "u-42");
    EXPECT_EQ(InitConst::MYNAME.ToUtf8(), "Ann");
    EXPECT_EQ(InitConst::IPHONENUMBER.ToUtf8(), "01701234567");   // leading zero kept
    EXPECT_NE(InitConst::PUSH_TOKEN, InitConst::NOTFOUND);
}

TEST_F(RegistrationRoadTest, InvalidNumberAndNumbersThatDoNotParse) {
    Reply("/prov3", "", 400);
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        ToLookup(driver, "1701234567");
        qeltest::RunLoopUntil([&] { return !Requests().empty(); }, std::chrono::seconds(30));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_NE(Current<LaunchRegistration>(), nullptr);   // stays, no verification popup
        EXPECT_EQ(Current<LaunchRegistration>()->GetCertification(), nullptr);
        // 19 digits above the largest 64-bit number are refused.
        ASSERT_EQ(driver.Tap(String("IDC_NUMBER")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchPhoneNumber>());
        static_cast<EditField*>(driver.FindByName(String("IDC_PHONENUMBER")))->SetText(String());
        driver.Type(String("IDC_PHONENUMBER"), String("9999999999999999999"));
        MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_NE(Current<LaunchPhoneNumber>(), nullptr);
    });
}

TEST_F(RegistrationRoadTest, LateSmsLeadsToTheServerCodeThenWrongAndRightCodes) {
    Reply("/prov3", lookup_);
    Reply("/sms/authtoken", "<r><token>t-1</token></r>");
    Qel::Messaging::SmsManager::SetSentOutcome("never");   // the text never comes back
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        qeltest::ManualClock clock;
        ToLookup(driver, "1701234567");
        ASSERT_TRUE(Shown("Send SMS"));
        driver.Tap(*driver.FindByText(String("Send SMS")));
        auto* registration = Current<LaunchRegistration>();
        ASSERT_NE(registration, nullptr);
        clock.Advance(std::chrono::milliseconds(500));
        EXPECT_EQ(registration->GetCertification()->GetCountdownText().ToUtf8(), "1:00");
        clock.Advance(std::chrono::milliseconds(59400));   // 59.9 s
        EXPECT_EQ(registration->GetCertification()->GetCountdownText().ToUtf8(), "0:01");
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_EQ(registration->GetCertification()->GetCountdownText().ToUtf8(), "0:00");
        ASSERT_TRUE(Shown("Yes"));   // the failure popup offers the server code
        driver.Tap(*driver.FindByText(String("Yes")));
        ASSERT_TRUE(Reach<LaunchCode>());
        auto* code = Current<LaunchCode>();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !code->IsSending(); }, std::chrono::seconds(30)));
        EXPECT_EQ(code->GetCode().GetLength(), 6);
        // A wrong code, then the right one after 3 min 1 s: both refused.
        LaunchCode::pCode = code->GetCode() == String("000000") ? String("111111") : String("000000");
        MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        code->CompareCode();
        EXPECT_EQ(Current<LaunchCode>(), code);
        LaunchCode::pCode = code->GetCode();
        clock.Advance(std::chrono::milliseconds(181000));
        MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        code->CompareCode();
        EXPECT_EQ(Qel::Ui::UiDriver().FindByText(String("Start")), nullptr);
        // A new request, then the right code in time.
        code->StartSMS();
        EXPECT_EQ(code->GetSendCount(), 2);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !code->IsSending(); }, std::chrono::seconds(30)));
        LaunchCode::pCode = code->GetCode();
        code->CompareCode();
        ASSERT_TRUE(Shown("Start"));
    });
    std::string file = Root() + "/records.json";
    std::ofstream(file) << emulator_->Requests();
    // The token is asked once, the code sent twice.
    EXPECT_EQ(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                "print(\" \".join(r[\"path\"] for r in json.load(open(sys.argv[1]))))' " + file),
              "/prov3 /sms/authtoken /sms/send /sms/send");
}

TEST_F(RegistrationRoadTest, CountryByListBySearchAndByCallingCode) {
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        auto label = [&] { return static_cast<Button*>(driver.FindByName("IDC_COUNTRY"))->GetText().ToUtf8(); };
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchRegistration>());
        // From the grouped list: groups A, C, G; Canada is item 0 of group 1.
        ASSERT_EQ(driver.Tap(String("IDC_COUNTRY")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchSelectCountry>());
        ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName("IDC_COUNTRYLIST"), 1, 0), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchRegistration>());
        EXPECT_EQ(label(), "Canada(+1)");
        // By search: "an" finds Canada and Germany, in table order.
        ASSERT_EQ(driver.Tap(String("IDC_COUNTRY")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchSelectCountry>());
        ASSERT_EQ(driver.Type(String("IDC_SEARCH"), String("an")), E_SUCCESS);
        EXPECT_EQ(Current<LaunchSelectCountry>()->GetResultCount(), 2);
        ASSERT_EQ(driver.ChooseListItem(*driver.FindByName("IDC_RESULTLIST"), 1), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchRegistration>());
        EXPECT_EQ(label(), "Germany(+49)");
        // By calling code: the name is looked up by the code.
        ASSERT_EQ(driver.Tap(String("IDC_COUNTRY")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchSelectCountry>());
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // 832
        ASSERT_TRUE(Reach<LaunchWriteCountry>());
        ASSERT_EQ(driver.Type(String("IDC_CALLINGCODE"), String("43")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // 550
        ASSERT_TRUE(Reach<LaunchRegistration>());
        EXPECT_EQ(label(), "Austria(+43)");
        EXPECT_EQ(Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetControlCount(), 3);
    });
}

TEST_F(RegistrationRoadTest, TermsPagesAndBack) {
    // The page host leads to the REST emulator, which serves the policy.
    Qel::Net::NetConnectionHost::MapEndpoint("terms.parlo.example", 80, emulator_->HttpPort());
    emulator_->Behave("{\"path\": \"/privacy\", \"content_type\": \"text/html\", \"body\": "
                      "\"<html><body><p>Your number finds your buddies.</p></body></html>\"}");
    emulator_->Behave("{\"path\": \"/terms\", \"status\": 404, \"body\": \"gone\"}");
    StringTable::ms_this.SetString("IDS_COMMON_PAGE_LOAD_FAILED", "The page could not be loaded.");
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        ASSERT_EQ(driver.Tap(String("IDC_POLICY")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchWeb>());
        EXPECT_EQ(Current<LaunchWeb>()->GetUrl().ToUtf8(), "http://terms.parlo.example/privacy?mcc=262&f=PP");
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            for (const auto& finding : driver.TextReport())
                if (finding.text == String("Your number finds your buddies.")) return true;
            return false;
        }));
        EXPECT_FALSE(Current<LaunchWeb>()->IsFailureShown());
        qeltest::ExpectScreenReadable(driver, "the privacy page");
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchDisclaimer>());
        EXPECT_EQ(LaunchDisclaimer::TermsAddress().ToUtf8(), "http://terms.parlo.example/terms?mcc=262");
        // A page that does not come (an error status, a host nobody knows)
        // says so instead of staying blank.
        for (bool known : {true, false}) {
            if (!known) Qel::Net::NetConnectionHost::ClearEndpointMaps();
            ASSERT_EQ(driver.Tap(String("IDC_TERMS")), E_SUCCESS);
            ASSERT_TRUE(Reach<LaunchWeb>());
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Current<LaunchWeb>()->IsFailureShown(); })) << known;
            EXPECT_NE(driver.FindByText(String("The page could not be loaded.")), nullptr);
            qeltest::ExpectScreenReadable(driver, known ? "a page of status 404" : "a page of an unknown host");
            ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
            ASSERT_TRUE(Reach<LaunchDisclaimer>());
        }
    });
}

// Every form of the road with the shipped English texts, in portrait, in
// landscape and back: its controls stay within the client area, the entry
// and name forms give their header's room to the field in landscape, and
// every text the screen shows is readable.
// The registration's boxes, each judged by the readable-text report in
// portrait and after a turn to landscape (the form tour's box stop): the
// number the lookup refuses, a number too long to be one, a code that is
// not the one texted.
TEST_F(RegistrationRoadTest, TheRegistrationsBoxesReadInBothOrientations) {
    qeltest::RunShell("mkdir -p '" + HostPath("Res") + "' && cp -r '" PARLO_RES_DIR "/String' '" + HostPath("Res") +
                      "/'");
    ASSERT_TRUE(StringTable::ms_this.LoadStringTable());
    Reply("/prov3", "", 400);
    Reply("/sms/authtoken", "<r><token>t-1</token></r>");
    struct Box {
        const char* name;
        std::function<void(Qel::Ui::UiDriver&)> open;
    };
    const Box boxes[] = {
        {"the refused number", [&](Qel::Ui::UiDriver& driver) {
             ToLookup(driver, "1701234567");
             // The lookup's popup goes once its box was answered.
             auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
             bool asked = false;
             qeltest::RunLoopUntil([&] { return (asked = asked || !Requests().empty()) && frame->GetTopWindow() == nullptr; },
                                   std::chrono::seconds(30));
         }},
        {"a number too long",
         [&](Qel::Ui::UiDriver& driver) {
             ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // agree
             ASSERT_TRUE(Reach<LaunchRegistration>());
             ASSERT_EQ(driver.Tap(String("IDC_NUMBER")), E_SUCCESS);
             ASSERT_TRUE(Reach<LaunchPhoneNumber>());
             ASSERT_EQ(driver.Type(String("IDC_PHONENUMBER"), String("9999999999999999999")), E_SUCCESS);
             ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
         }},
        {"a wrong code",
         [&](Qel::Ui::UiDriver&) {
             auto* code = new LaunchCode();
             BaseForm::PushForm(code);
             ASSERT_TRUE(Reach<LaunchCode>());
             ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !code->IsSending(); }, std::chrono::seconds(30)));
             LaunchCode::pCode = code->GetCode() == String("000000") ? String("111111") : String("000000");
             code->CompareCode();
         }},
    };
    for (const Box& box : boxes) {
        for (bool landscape : {false, true}) {
            const qeltest::TourCase c{qeltest::TourStopInfo(box.name, qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX),
                                      landscape, 0};
            OnRoad([&](Qel::Ui::UiDriver& driver) { qeltest::VisitTourStop(c, [&] { box.open(driver); }); });
            LaunchCode::pCode = String();
        }
    }
}

// The self-SMS not back when the minute ends: the popup asks the question
// its Yes (a code by text) and No answer, in the shipped texts; judged as
// every popup is, upright and turned.
TEST_F(RegistrationRoadTest, TheOfferAfterTheCountdownAsksItsQuestion) {
    qeltest::RunShell("mkdir -p '" + HostPath("Res") + "' && cp -r '" PARLO_RES_DIR "/String' '" + HostPath("Res") +
                      "/'");
    ASSERT_TRUE(StringTable::ms_this.LoadStringTable());
    Reply("/prov3", lookup_);
    Qel::Messaging::SmsManager::SetSentOutcome("never");
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        qeltest::ManualClock clock;
        ToLookup(driver, "1701234567");
        ASSERT_TRUE(Shown("Send SMS"));
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("Send SMS"))), E_SUCCESS);
        clock.Advance(std::chrono::milliseconds(60500));
        ASSERT_TRUE(Shown("Yes"));
        EXPECT_NE(driver.FindByText(String("No")), nullptr);
        bool asked = false;
        for (const Qel::Ui::TextFinding& finding : driver.TextReport())
            asked = asked || finding.text.ToUtf8() ==
                                 "Verification failed. Get a code by text message instead? No goes back to your number.";
        EXPECT_TRUE(asked) << driver.TextReportLines();
        qeltest::ExpectScreenReadable(driver, "the server code's offer");
    });
}

// The code by text failing: refused by the service, and reset through the
// fault proxy once the service had the request (it may have texted the
// code). The form's "Sending..." has gone when each box opens, the box
// says which it was, and the request went once.
TEST_F(RegistrationRoadTest, TheCodeFormsSendingPopupGivesWayToItsBoxes) {
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::SU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    StringTable::ms_this.SetString("IDS_SERVER_OR_NETWORK_ERROR", "refused");
    StringTable::ms_this.SetString("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", "not known");
    Reply("/sms/authtoken", "<r><token>t-1</token></r>");
    struct Case {
        int status;
        const char* mode;   // the proxy's, for the send
        const char* box;
    } cases[] = {{500, "pass", "refused"}, {200, "reset", "not known"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reply("/sms/send", "<r/>", c.status);
        LaunchCode* code = nullptr;
        std::vector<std::string> boxes;
        bool sendingUnderBox = true;
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
            sendingUnderBox = code == nullptr || code->IsSending() ||
                              Qel::Ui::UiDriver().FindByText(String("Sending...")) != nullptr;
            boxes.push_back(box.GetDisplayText().ToUtf8());
            box.Close(MSGBOX_RESULT_OK);
        });
        OnRoad([&](Qel::Ui::UiDriver&) {
            StringTable::ms_this.SetString("IDS_LAUNCH_SMS_ANIMATION", "Sending...");
            // The token comes through; the send meets the case's fault.
            ASSERT_TRUE(proxy.Next(1, "pass"));
            ASSERT_TRUE(proxy.Next(1, c.mode));
            code = new LaunchCode();
            BaseForm::PushForm(code);
            ASSERT_TRUE(Reach<LaunchCode>());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.empty(); }, std::chrono::seconds(30)));
            EXPECT_FALSE(code->IsSending());
        });
        MessageBox::SetOpenHook(previous);
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
        EXPECT_FALSE(sendingUnderBox);
        SMSTokenSend::pToken = String();
    }
    std::string file = Root() + "/records.json";
    std::ofstream(file) << emulator_->Requests();
    EXPECT_EQ(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                "print(\" \".join(r[\"path\"] for r in json.load(open(sys.argv[1]))))' " + file),
              "/sms/authtoken /sms/send /sms/authtoken /sms/send");
}

// The back key ends the waits of the number's lookup ("Loading...") and of
// the code by text ("Sending...") at once, each request held by the server
// (they stayed up until the 20 s bound): the form takes the next try, and
// the late answers tell nothing, no box and no question. The lookup asked
// again goes on to the SMS question; each request went once.
TEST_F(RegistrationRoadTest, BackEndsTheLookupsAndTheCodeByTextsWaits) {
    StringTable::ms_this.SetString("IDS_COMMON_LOADING", "Loading...");
    StringTable::ms_this.SetString("IDS_SERVER_OR_NETWORK_ERROR", "refused");
    emulator_->Behave("{\"path\": \"/prov3\", \"hold\": true, \"times\": 1, \"body\": \"\"}");
    Reply("/prov3", lookup_);
    Reply("/sms/authtoken", "<r><token>t-1</token></r>");
    emulator_->Behave("{\"path\": \"/sms/send\", \"hold\": true, \"status\": 500, \"body\": \"<r/>\"}");
    std::vector<std::string> boxes;
    MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
        boxes.push_back(box.GetDisplayText().ToUtf8());
        box.Close(MSGBOX_RESULT_OK);
    });
    // The requests the server had, gathered as they come.
    Strings had;
    const auto reached = [&](const std::string& last) {
        return qeltest::RunLoopUntil([&] {
            for (const std::string& line : Requests()) had.push_back(line);
            return !had.empty() && had.back() == last;
        });
    };
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        StringTable::ms_this.SetString("IDS_LAUNCH_SMS_ANIMATION", "Sending...");
        ToLookup(driver, "1701234567");
        ASSERT_TRUE(Shown("Loading..."));
        ASSERT_TRUE(reached("GET /prov3"));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(driver.FindByText(String("Loading...")), nullptr);
        ASSERT_NE(Current<LaunchRegistration>(), nullptr);
        emulator_->Release("/prov3");
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // done again
        ASSERT_TRUE(Shown("Send SMS"));

        auto* code = new LaunchCode();
        BaseForm::PushForm(code);
        ASSERT_TRUE(Reach<LaunchCode>());
        ASSERT_TRUE(Shown("Sending..."));
        ASSERT_TRUE(reached("GET /sms/send"));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(driver.FindByText(String("Sending...")), nullptr);
        EXPECT_FALSE(code->IsSending());
        EXPECT_EQ(Current<LaunchCode>(), code);
        // The refusal that comes now tells nobody.
        emulator_->Release("/sms/send");
        qeltest::RunLoopFor(std::chrono::milliseconds(500));
    });
    MessageBox::SetOpenHook(previous);
    EXPECT_EQ(boxes, Strings{});
    EXPECT_EQ(had, (Strings{"GET /prov3", "GET /prov3", "GET /sms/authtoken", "GET /sms/send"}));
    SMSTokenSend::pToken = String();
}

// Back ends the "Verification" wait at once. While the push registration
// runs (never answered here) nothing has gone to the server: the
// completion ends, and its late end (the 90 s guard) shows nothing. Once
// the registration went out (held by the server), it goes on: the next try
// waits for that one again and sends nothing of its own; Back again, and
// the late answer still ends the registration on the buddies tab, once.
TEST_F(RegistrationRoadTest, BackEndsTheVerificationsWaitAndTheNextTryWaitsForTheSameRegistration) {
    StringTable::ms_this.SetString("IDS_LAUNCH_POPUP3_TITLE", "Verification");
    StringTable::ms_this.SetString("IDS_COMMON_TRY_AGAIN", "Try again");
    emulator_->Behave("{\"path\": \"/reg\", \"hold\": true, \"body\": \"<r><uid>u-7</uid></r>\"}");
    Reply("/version", "<v><key>" + std::string(64, 'a') + "</key></v>");
    InitConst::ADDRESS_MODE = "full";
    BoxesNoted boxes;
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        const auto done = NameTyped(driver);
        {
            qeltest::ManualClock clock;
            Qel::Messaging::PushManager::SetRegistrationOutcome("silent");
            ASSERT_EQ(done(), E_SUCCESS);
            ASSERT_TRUE(Shown("Verification"));
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
            EXPECT_EQ(LaunchVerification::Running(), nullptr);
            clock.Advance(std::chrono::milliseconds(PushHandler::REGISTER_GUARD_MS));
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
            EXPECT_EQ(driver.FindByText(String("Try again")), nullptr);
            EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
        }
        EXPECT_EQ(Requests(), Strings{});
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        ASSERT_EQ(done(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Requests() == Strings{"POST /reg"}; }));
        ASSERT_NE(driver.FindByText(String("Verification")), nullptr);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
        ASSERT_NE(Current<LaunchName>(), nullptr);
        ASSERT_NE(LaunchVerification::Running(), nullptr);
        // The next try waits for the registration under way.
        ASSERT_EQ(done(), E_SUCCESS);
        EXPECT_NE(driver.FindByText(String("Verification")), nullptr);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
        emulator_->Release("/reg");
        ASSERT_TRUE(ReachBuddies());
    });
    EXPECT_EQ(boxes.texts, Strings{});
    EXPECT_EQ(Requests(), Strings{"GET /version"});
    EXPECT_EQ(InitConst::UID.ToUtf8(), "u-7");
    EXPECT_EQ(LaunchVerification::Running(), nullptr);
}

// The registration held through the fault proxy (the server has it, no
// answer ever comes): Back ends the wait at once; the 20 s bound ends the
// chain with no box; the next try registers once more, and goes on to the
// buddies tab.
TEST_F(RegistrationRoadTest, ARegistrationHeldAfterBackEndsWithoutABoxAndTheNextTryRegisters) {
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    StringTable::ms_this.SetString("IDS_LAUNCH_POPUP3_TITLE", "Verification");
    Reply("/reg", "<r><uid>u-8</uid></r>");
    Reply("/version", "<v><key>" + std::string(64, 'a') + "</key></v>");
    InitConst::ADDRESS_MODE = "full";
    InitConst::PUSH_TOKEN = "held-token";
    ASSERT_TRUE(proxy.Next(1, "hold"));
    BoxesNoted boxes;
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        const auto done = NameTyped(driver);
        ASSERT_EQ(done(), E_SUCCESS);
        ASSERT_TRUE(proxy.WaitRequests(1));
        ASSERT_TRUE(Shown("Verification"));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return LaunchVerification::Running() == nullptr; },
                                          std::chrono::seconds(40)));
        EXPECT_NE(Current<LaunchName>(), nullptr);
        EXPECT_EQ(driver.FindByText(String("Verification")), nullptr);
        ASSERT_EQ(done(), E_SUCCESS);
        ASSERT_TRUE(ReachBuddies());
    });
    EXPECT_EQ(boxes.texts, Strings{});
    EXPECT_EQ(Requests(), (Strings{"POST /reg", "POST /reg", "GET /version"}));
    EXPECT_EQ(proxy.Stats().Requests("hold"), 1);
    EXPECT_EQ(InitConst::UID.ToUtf8(), "u-8");
}

// The code form asks for a code three times; the next Send again asks for
// none and says so in the shipped texts (it said the text message could not
// be sent, though nothing had been tried); the press after it asks again.
TEST_F(RegistrationRoadTest, TheFourthAskForACodeSaysThreeWereAskedFor) {
    qeltest::RunShell("mkdir -p '" + HostPath("Res") + "' && cp -r '" PARLO_RES_DIR "/String' '" + HostPath("Res") +
                      "/'");
    ASSERT_TRUE(StringTable::ms_this.LoadStringTable());
    Reply("/sms/authtoken", "<r><token>t-1</token></r>");
    Reply("/sms/send", "<r/>");
    std::vector<std::string> boxes;
    MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
        boxes.push_back(box.GetDisplayText().ToUtf8());
        box.Close(MSGBOX_RESULT_OK);
    });
    Strings had;
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        auto* code = new LaunchCode();
        BaseForm::PushForm(code);
        ASSERT_TRUE(Reach<LaunchCode>());
        for (int press = 0; press < 5; ++press) {
            if (press > 0) ASSERT_EQ(driver.Tap(String("IDC_RESEND")), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !code->IsSending(); }, std::chrono::seconds(30)));
            for (const std::string& line : Requests()) had.push_back(line);
        }
        EXPECT_EQ(code->GetSendCount(), 1);
    });
    MessageBox::SetOpenHook(previous);
    EXPECT_EQ(boxes, Strings{"You have asked for the code three times. Look for it in your text messages; Send again "
                             "asks once more."});
    // The box starts the count again with a new token.
    EXPECT_EQ(had, (Strings{"GET /sms/authtoken", "GET /sms/send", "GET /sms/send", "GET /sms/send", "GET /sms/authtoken",
                            "GET /sms/send"}));
    SMSTokenSend::pToken = String();
}

// The back key on the registration's popups that have a Back, Cancel or No
// button closes each as that button does (qeltest/PopupBackKeyCheck.h): the
// SMS question, the countdown while the text is awaited, and the question
// after it that offers the server's code.
TEST_F(RegistrationRoadTest, TheBackKeyClosesEachPopupAsItsBackCancelOrNoButton) {
    Reply("/prov3", lookup_);
    Qel::Messaging::SmsManager::SetSentOutcome("never");   // the text never comes back
    Qel::Ui::UiDriver* road = nullptr;
    std::unique_ptr<qeltest::ManualClock> clock;
    const auto toQuestion = [&] {
        ToLookup(*road, "1701234567");
        ASSERT_TRUE(Shown("Send SMS"));
    };
    const auto toCountdown = [&] {
        toQuestion();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(road->Tap(*road->FindByText(String("Send SMS"))), E_SUCCESS);
    };
    const std::vector<qeltest::PopupBackKeyRow> rows = {
        {"the SMS question", toQuestion, "Cancel"},
        {"the countdown", toCountdown, "Back"},
        {"the server code's offer",
         [&] {
             toCountdown();
             clock->Advance(std::chrono::milliseconds(60500));
         },
         "No"},
    };
    for (const qeltest::PopupBackKeyRow& row : rows) {
        std::string after[2];
        for (bool byBackKey : {true, false})
            OnRoad([&](Qel::Ui::UiDriver& driver) {
                road = &driver;
                clock = std::make_unique<qeltest::ManualClock>();
                after[byBackKey] = qeltest::CloseAndNote(row, byBackKey);
                clock.reset();
            });
        EXPECT_EQ(after[true], after[false]) << row.name << ": the back key did otherwise than \"" << row.button << "\"";
    }
}

TEST_F(RegistrationRoadTest, EveryFormTurnsWithThePhoneAndStaysReadable) {
    qeltest::RunShell("mkdir -p '" + HostPath("Res") + "' && cp -r '" PARLO_RES_DIR "/String' '" + HostPath("Res") +
                      "/'");
    ASSERT_TRUE(StringTable::ms_this.LoadStringTable());
    OnRoad([&](Qel::Ui::UiDriver& driver) {
        auto check = [&](const char* screen, bool headerInLandscape) {
            auto* form = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
            ASSERT_NE(form, nullptr) << screen;
            for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE,
                                Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE, Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
                const bool landscape = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ||
                                       status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
                const std::string name = std::string(screen) + (landscape ? " in landscape" : " in portrait");
                ASSERT_EQ(driver.Rotate(status), E_SUCCESS) << name;
                const Qel::Graphics::Rectangle area = form->GetClientAreaBounds();
                EXPECT_EQ(landscape, area.width > area.height) << name;
                if (form->GetHeader())
                    EXPECT_EQ(form->IsActionBarVisible(FORM_ACTION_BAR_HEADER), headerInLandscape || !landscape)
                        << name;
                if (auto* launch = dynamic_cast<LaunchForm*>(form)) {
                    for (int i = 0; i < launch->GetContent()->GetControlCount(); ++i) {
                        const Qel::Graphics::Rectangle b = launch->GetContent()->GetControl(i)->GetBounds();
                        EXPECT_LE(b.x + b.width, area.width) << name << " " << i;
                    }
                }
                qeltest::ExpectScreenReadable(driver, name);
                EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-road-" +
                                         std::to_string(static_cast<int>(status)) + "-" + screen + ".png"),
                          E_SUCCESS);
            }
        };
        check("terms", true);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // agree
        ASSERT_TRUE(Reach<LaunchRegistration>());
        check("registration", true);
        ASSERT_EQ(driver.Tap(String("IDC_NUMBER")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchPhoneNumber>());
        check("number", false);
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // 921 cancel
        ASSERT_TRUE(Reach<LaunchRegistration>());
        ASSERT_EQ(driver.Tap(String("IDC_COUNTRY")), E_SUCCESS);
        ASSERT_TRUE(Reach<LaunchSelectCountry>());
        check("countries", true);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // 832 the calling code
        ASSERT_TRUE(Reach<LaunchWriteCountry>());
        check("calling code", false);
        BaseForm::PushForm(new LaunchName());
        ASSERT_TRUE(Reach<LaunchName>());
        check("name", false);
    });
}

}  // namespace
