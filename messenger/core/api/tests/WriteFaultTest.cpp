// The messenger's server writes through the fault proxy in front of the REST
// emulator, one case a write: after a read that leaves a kept-alive link,
// the write's link is reset once the server has its request, then held
// without an answer; its answer trickles in a byte at a time past the
// call's whole-answer bound; the network is switched off while the server
// holds it; its answer announces a huge length or never ends. Each time the
// server received the write once (nothing sent it again), the call ended in
// a failure whose box says that it is not known whether the write was done,
// and the next call is answered.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BeanCollector.h"
#include "ContactBeans.h"
#include "ContentBeans.h"
#include "SessionBeans.h"
#include "ErrorCode.h"
#include "FormMgr.h"
#include "InitConst.h"
#include "MessengerApiEmulator.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SingleTone.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using Requester = parlotest::BeanCollector;

namespace {

constexpr const char* kSessionKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// A request document: its element's name, then one record.
IList* Document(const char* element, std::initializer_list<std::pair<const char*, const char*>> record) {
    auto* list = new ArrayList();
    list->Add(new String(element));
    auto* entry = new HashMap();
    entry->Construct(16, 0.75f);
    for (const auto& [key, value] : record) entry->Add(new String(key), new String(value));
    list->Add(entry);
    return list;
}

struct Write {
    const char* name;
    const char* request;   // "METHOD path" as the server records it
    std::function<void(Requester&)> call;
};

void PrintTo(const Write& write, std::ostream* os) { *os << write.name; }

class WriteFaultTest : public qeltest::HostRootTest, public ::testing::WithParamInterface<Write> {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        emulator_ = std::make_unique<parlotest::MessengerApiEmulator>(Root() + "/tls", kSessionKey);
        ASSERT_TRUE(emulator_->Started());
        proxy_ = std::make_unique<qeltest::FaultProxy>(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
        const String base = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy_->Port()));
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::VU_URL = SMSConst::SU_URL = base;
        SMSConst::VM_KEY = kSessionKey;
        InitConst::UID = "u1";
        InitConst::IMEI = "356938035643809";
        InitConst::MSISDN = "+491701234567";
        InitConst::MYNAME = "Ann";
    }
    void TearDown() override {
        SingleTone::DeleteSelf();
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::VU_URL = SMSConst::SU_URL = SMSConst::VM_KEY = String();
        SMSConst::ResetLookupSlots();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::IMEI = InitConst::MSISDN = InitConst::MYNAME = String();
        proxy_.reset();
        emulator_.reset();
        HostRootTest::TearDown();
    }
    // A read (its link kept alive), then the write with the proxy's mode
    // for the write's request, and a read after it; the write's status.
    // With networkOff the network goes off once the server has the write.
    int ReadThenWrite(const char* mode, bool networkOff = false) {
        Requester requester;
        int status = 0;
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                      auto* manager = new FormMgr();
                      manager->Initialize();
                      Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->AddControl(*manager);
                      SingleTone::GetInstance()->StartQueue();
                      SMSNetwork::GetBlockBuddyList(&requester, new HttpCodeBean(), 1, "1", "");
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 1; }));
                      EXPECT_TRUE(proxy_->Next(1, mode));
                      GetParam().call(requester);
                      if (networkOff) {
                          // The server's own record: the proxy counts a request at its
                          // head, before its body went on.
                          EXPECT_TRUE(qeltest::RunLoopUntil([&] { return emulator_->Count(GetParam().request) == 1; }));
                          Qel::Net::NetConnectionHost::SetAvailable(false);
                      }
                      // A trickle ends at the call's bound: two minutes for the file server's.
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 2; },
                                                        std::chrono::seconds(200)));
                      Qel::Net::NetConnectionHost::SetAvailable(true);
                      SMSNetwork::GetBlockBuddyList(&requester, new HttpCodeBean(), 3, "1", "");
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 3; }));
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
        if (requester.beans.size() == 3) {
            EXPECT_EQ(requester.beans[0]->httpStatus, 200);
            status = requester.beans[1]->httpStatus;
            EXPECT_EQ(requester.beans[2]->httpStatus, 200) << "the call after the write";
        }
        return status;
    }
    // How often the server received the write since the last look.
    int Received() {
        const std::string file = Root() + "/records.json";
        std::ofstream(file) << emulator_->Requests();
        return std::stoi(qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "print(sum(1 for r in json.load(open(sys.argv[1])) if r[\"method\"] + \" \" + r[\"path\"] == sys.argv[2]))' " +
            file + " '" + GetParam().request + "'"));
    }
    std::unique_ptr<parlotest::MessengerApiEmulator> emulator_;
    std::unique_ptr<qeltest::FaultProxy> proxy_;
};

TEST_P(WriteFaultTest, AResetOrHeldWriteGoesOnceAndItsOutcomeIsSaidToBeUnknown) {
    const int reset = ReadThenWrite("reset");
    EXPECT_EQ(static_cast<result>(reset), E_CONNECTION_RESET);
    EXPECT_EQ(Received(), 1);
    // Nothing moves for the reply time: the platform's idle time-out.
    const int held = ReadThenWrite("hold");
    EXPECT_EQ(static_cast<result>(held), E_SYSTEM);
    EXPECT_EQ(Received(), 1);
    for (int status : {reset, held}) {
        EXPECT_TRUE(ErrorCode::OutcomeUnknown(static_cast<unsigned long>(status)));
        EXPECT_STREQ(ErrorCode::WriteFailureTextId(static_cast<unsigned long>(status)),
                     "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN");
    }
    const qeltest::FaultProxyStats stats = proxy_->Stats();
    EXPECT_EQ(stats.Requests("reset"), 1);
    EXPECT_EQ(stats.Requests("hold"), 1);
}

// The write's answer trickles in a byte every 0.3 s, 500 bytes of it: the
// call ends at its whole-answer bound; the network switched off while the
// server holds the write ends it reset after it went out.
TEST_P(WriteFaultTest, ATrickledAnswerOrTheNetworkSwitchedOffEndsTheWriteAsUnknown) {
    const std::string request = GetParam().request;
    emulator_->Behave("{\"path\": \"" + request.substr(request.find(' ') + 1) + "\", \"trickle\": 300, \"body\": \"" +
                      std::string(500, 'x') + "\"}");
    const int trickled = ReadThenWrite("pass");
    EXPECT_EQ(static_cast<result>(trickled), E_SYSTEM);
    EXPECT_EQ(Received(), 1);
    const int cutOff = ReadThenWrite("hold", true);
    EXPECT_EQ(static_cast<result>(cutOff), E_CONNECTION_RESET);
    EXPECT_EQ(Received(), 1);
    for (int status : {trickled, cutOff})
        EXPECT_STREQ(ErrorCode::WriteFailureTextId(static_cast<unsigned long>(status)),
                     "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN");
}

// The write's answer announces a length no write's answer has, a byte of
// it every 2 s, or never ends (64 KB a second): the call ends at once,
// nothing of the answer taken, told as not known; the server had it once
// and the next call is answered.
TEST_P(WriteFaultTest, AnAnswerAnnouncedHugeOrWithoutEndEndsTheWriteAsUnknown) {
    const std::string request = GetParam().request;
    for (const char* answer : {"\"announce\": 1000000000", "\"endless\": 65536"}) {
        SCOPED_TRACE(answer);
        emulator_->Behave("{\"path\": \"" + request.substr(request.find(' ') + 1) + "\", " + answer + "}");
        const int status = ReadThenWrite("pass");
        EXPECT_EQ(static_cast<result>(status), E_OUT_OF_RANGE);
        EXPECT_EQ(Received(), 1);
        EXPECT_TRUE(ErrorCode::OutcomeUnknown(static_cast<unsigned long>(status)));
        // The server answered, too much: not told as no answer.
        EXPECT_STREQ(ErrorCode::WriteFailureTextId(static_cast<unsigned long>(status)),
                     "IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN");
    }
}

ByteBuffer* Picture() {
    auto* data = new ByteBuffer();
    data->Construct(3);
    data->SetArray(reinterpret_cast<const byte*>("abc"), 0, 3);
    data->Flip();
    return data;
}

const Write kWrites[] = {
    {"adding a buddy", "POST /v2/buddy",
     [](Requester& r) { SMSNetwork::AddBuddy(&r, new AddBuddyBean(), 2, Document("address", {{"address", "+15555550199"}})); }},
    {"blocking", "POST /block/b3", [](Requester& r) { SMSNetwork::BlockBuddy(&r, new HttpCodeBean(), 2, "b3"); }},
    {"unblocking", "GET /unblock/b3", [](Requester& r) { SMSNetwork::UnBlockBuddy(&r, new HttpCodeBean(), 2, "b3"); }},
    {"the privacy", "POST /privacy",
     [](Requester& r) { SMSNetwork::SetUserPrivacy(&r, new HttpCodeBean(), 2, "phonenumber", "false"); }},
    {"the profile", "POST /profile",
     [](Requester& r) { SMSNetwork::UpdateUserProfile(&r, new HttpCodeBean(), 2, "Ann", "Out", "", "", ""); }},
    {"the picture", "POST /profileimage",
     [](Requester& r) { SMSNetwork::UpdateUserProfileImage(&r, new GetHttpContent(), 2, Picture(), "image/jpeg"); }},
    {"removing the picture", "GET /delprofileimage",
     [](Requester& r) { SMSNetwork::DeleteUserProfileImage(&r, new HttpCodeBean(), 2); }},
    {"leaving the service", "GET /dereg", [](Requester& r) { SMSNetwork::DeregisterfromQMRServer(&r, new HttpCodeBean(), 2); }},
    {"the code by text", "GET /sms/send",
     [](Requester& r) {
         auto* headers = new HashMap();
         headers->Add(new String("X-Service-Key"), new String("k1"));
         SMSNetwork::SendSMS(&r, new HttpCodeBean(), 2, "49", "170", "123456", headers);
     }},
    {"the address book", "POST /address",
     [](Requester& r) {
         SMSNetwork::UploadAddressList(&r, new HttpCodeBean(), 2, "full", Document("address", {{"address", "+49170"}}));
     }},
    {"the registration", "POST /reg", [](Requester& r) { SMSNetwork::RegistertoQMRServer(&r, new RegistrationBean(), 2); }},
    {"the relation upload", "POST /relation",
     [](Requester& r) {
         SMSNetwork::UploadRelationship(&r, new HttpCodeBean(), 2,
                                        static_cast<ArrayList*>(Document("relation", {{"buddyid", "b3"}, {"count", "4"}})));
     }},
    {"hiding from the ranking", "POST /interaction/hide",
     [](Requester& r) { SMSNetwork::SetInteractionHide(&r, new HttpCodeBean(), 2, Document("hide", {{"buddyid", "b3"}})); }},
    // As the chat room's file store sends a picture of one part.
    {"a chat media upload", "POST /file",
     [](Requester& r) {
         SMSNetwork::UploadFile(&r, new GetHttpContent(), 2, "photo.jpg", "", "", "image/jpeg", Picture(), "");
     }},
};

std::string CaseName(const ::testing::TestParamInfo<Write>& info) {
    std::string name;
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteFaultTest, ::testing::ValuesIn(kWrites), CaseName);

}  // namespace
