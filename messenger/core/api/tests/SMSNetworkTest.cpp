#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BeanCollector.h"
#include "AesDecoder.h"
#include "ContentBeans.h"
#include "FormMgr.h"
#include "IHttpCallBack.h"
#include "InitConst.h"
#include "MessengerApiEmulator.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SingleTone.h"
#include "UriLog.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

constexpr const char* kSessionKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

using Requester = parlotest::BeanCollector;

// Every server slot points at the emulator; the identity values are set.
class SMSNetworkTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        emulator_ = std::make_unique<parlotest::MessengerApiEmulator>(Root() + "/tls", kSessionKey);
        ASSERT_TRUE(emulator_->Started());
        String base = String::FromUtf8(emulator_->HttpBase());
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::VU_URL = SMSConst::SU_URL = base;
        SMSConst::GT_URL = base + String("/language/translate/v2");
        SMSConst::GM_URL = base + String("/maps/api/staticmap");
        std::string lookup = qeltest::RunShell("printf %s '" + emulator_->HttpBase() +
                                               "' | openssl enc -aes-128-cbc -K e57a0c93d1b64f28a9c03e7d15b86f42 -iv "
                                               "2b7f05d9c63ea148f0d2b97c5e13a864 | xxd -p | tr -d '\\n'");
        SMSConst::GU_URL = String::FromUtf8(lookup);
        SMSConst::VM_KEY = kSessionKey;
        InitConst::UID = "u1";
        InitConst::IMEI = "356938035643809";
        InitConst::MSISDN = "+491701234567";
        InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
        InitConst::MYNAME = "Ann";
        // The expectations below are for a phone that reported none of these.
        saved_ = {InitConst::PUSHTYPE, InitConst::OS_VERSION, InitConst::IMSI, InitConst::APP_MODEL};
        InitConst::PUSHTYPE = InitConst::OS_VERSION = InitConst::IMSI = InitConst::APP_MODEL = String();
    }
    std::vector<String> saved_;
    void TearDown() override {
        InitConst::PUSHTYPE = saved_[0];
        InitConst::OS_VERSION = saved_[1];
        InitConst::IMSI = saved_[2];
        InitConst::APP_MODEL = saved_[3];
        SingleTone::DeleteSelf();
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::VU_URL = SMSConst::SU_URL = SMSConst::VM_KEY = String();
        SMSConst::ResetLookupSlots();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::IMEI = InitConst::MSISDN = InitConst::MYNAME = String();
        emulator_.reset();
        HostRootTest::TearDown();
    }
    // Issues the calls on the main loop with the queue open and waits for
    // every result.
    void Issue(const std::vector<std::function<void(Requester&)>>& calls) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      auto* manager = new FormMgr();
                      manager->Initialize();
                      Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->AddControl(*manager);
                      SingleTone::GetInstance()->StartQueue();
                      for (const auto& call : calls) call(requester_);
                      EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester_.beans.size() >= calls.size(); },
                                                        std::chrono::seconds(30)));
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
    }
    // One line per recorded request: method, path, sorted argument names
    // (repeated names repeated), then the named extras, by python3's json.
    std::vector<std::string> Summary(const std::string& extra) {
        std::string file = Root() + "/records.json";
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "for r in json.load(open(sys.argv[1])):\n"
            "  names=sorted(n for n,v in r[\"query\"].items() for _ in v)\n"
            "  print(r[\"method\"], r[\"path\"], \",\".join(names), " + extra + ")' " + file);
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        // The start-up and the ordinary queue run side by side.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::unique_ptr<parlotest::MessengerApiEmulator> emulator_;
    Requester requester_;
};

HashMap* Record(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    auto* map = new HashMap();
    for (const auto& [k, v] : pairs) map->Add(new String(k), new String(v));
    return map;
}

TEST_F(SMSNetworkTest, EveryCallHasItsMethodPathAndArguments) {
    Issue({
        [](Requester& r) { SMSNetwork::GetQMRServerAddress(&r, new HttpCodeBean(), 1, 1); },
        [](Requester& r) { SMSNetwork::GetQMRServerAddressThird(&r, new HttpCodeBean(), 2, "49", "1701234567"); },
        [](Requester& r) { SMSNetwork::RegistertoQMRServer(&r, new HttpCodeBean(), 3); },
        [](Requester& r) { SMSNetwork::GetVersion(&r, new HttpCodeBean(), 4, 1); },
        [](Requester& r) { SMSNetwork::GetVersionInformation(&r, new HttpCodeBean(), 5, 1); },
        [](Requester& r) { SMSNetwork::DeregisterfromQMRServer(&r, new HttpCodeBean(), 6); },
        [](Requester& r) { SMSNetwork::GetBuddyList(&r, new HttpCodeBean(), 7, "", "", "", ""); },
        [](Requester& r) { SMSNetwork::GetAllBuddy(&r, new HttpCodeBean(), 8, "5", "0", "50", "all"); },
        [](Requester& r) { SMSNetwork::GetBuddyProfile(&r, new HttpCodeBean(), 9, "b 1/x", "7"); },
        [](Requester& r) { SMSNetwork::GetBuddyProfileImage(&r, new HttpCodeBean(), 10, "b2", "160"); },
        [](Requester& r) { SMSNetwork::BlockBuddy(&r, new HttpCodeBean(), 11, "b3"); },
        [](Requester& r) { SMSNetwork::UnBlockBuddy(&r, new HttpCodeBean(), 12, "b3"); },
        [](Requester& r) { SMSNetwork::GetBlockBuddyList(&r, new HttpCodeBean(), 13, "1", ""); },
        [](Requester& r) { SMSNetwork::DeleteUserProfileImage(&r, new HttpCodeBean(), 14); },
        [](Requester& r) { SMSNetwork::GetAllUnReadMessages(&r, new HttpCodeBean(), 15, "", "10", "s"); },
        [](Requester& r) { SMSNetwork::GetUnReadMessage(&r, new HttpCodeBean(), 16, "m1"); },
        [](Requester& r) { SMSNetwork::GetUserPrivacy(&r, new HttpCodeBean(), 17, "phonenumber", ""); },
        [](Requester& r) { SMSNetwork::GetInteraction(&r, new HttpCodeBean(), 18, "+1", "", "", "3"); },
        [](Requester& r) { SMSNetwork::GetSMSAuthToken(&r, new HttpCodeBean(), 19, "49", "170", nullptr); },
        [](Requester& r) {
            auto* headers = new HashMap();
            headers->Add(new String("X-Service-Key"), new String("k1"));
            SMSNetwork::SendSMS(&r, new HttpCodeBean(), 20, "49", "170", "123456", headers);
        },
    });
    std::vector<std::string> expected = {
        "GET /prov clientversion,imei,imsi,model,msisdn,osversion,platform,r",
        "GET /prov3 clientversion,countrycallingcode,imei,imsi,model,osversion,phonenumber,platform,r",
        "POST /reg r",
        "GET /version imei,r,uid,version",
        "GET /v2/version appversion,model,osversion,platform",
        "GET /dereg imei,r,uid",
        "GET /buddyidx imei,r,timestamp,uid",
        "GET /v2/buddies count,imei,mode,r,startidx,timestamp,uid",
        "GET /buddy/b%201%2Fx imei,r,timestamp,uid",
        "GET /buddy/b2/image imei,r,size,uid",
        "POST /block/b3 imei,r,uid",
        "GET /unblock/b3 imei,r,uid",
        "GET /blockbuddy imei,r,startidx,uid",
        "GET /delprofileimage imei,r,uid",
        "GET /inboxes count,imei,r,sessionid,uid",
        "GET /inbox/m1 imei,r,uid",
        "GET /privacy imei,r,type,uid",
        "GET /interaction count,imei,r,timezone,uid",
        "GET /sms/authtoken countrycallingcode,phonenumber",
        "GET /sms/send authnum,countrycallingcode,phonenumber",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Summary("\"\""), expected);
    for (ResultBean* bean : requester_.beans) EXPECT_EQ(bean->httpStatus, 200);
}

TEST_F(SMSNetworkTest, BodiesHeadersAndTheFileParameter) {
    Issue({
        [](Requester& r) { SMSNetwork::RegistertoQMRServer(&r, new HttpCodeBean(), 1); },
        [](Requester& r) { SMSNetwork::UpdateUserProfile(&r, new HttpCodeBean(), 2, "Ann", "-1", "", "a@x", ""); },
        [](Requester& r) { SMSNetwork::UpdateUserProfile(&r, new HttpCodeBean(), 3, "Ann", "", "", "", ""); },
        [](Requester& r) { SMSNetwork::SetUserPrivacy(&r, new HttpCodeBean(), 4, "phonenumber", "false"); },
        [](Requester& r) {
            auto* list = new ArrayList();
            list->Add(new String("address"));
            list->Add(Record({{"address", "+49170"}, {"name", "Bo & Co"}}));
            SMSNetwork::UploadAddressList(&r, new HttpCodeBean(), 5, "full", list);
        },
        [](Requester& r) {
            auto* data = new ByteBuffer();
            data->Construct(3);
            data->SetArray(reinterpret_cast<const byte*>("abc"), 0, 3);
            data->Flip();
            SMSNetwork::UploadFile(&r, new GetHttpContent(), 6, "a.jpg", "", "", "image/jpeg", data, "");
        },
        [](Requester& r) { SMSNetwork::DownLoadFile(&r, new GetHttpContent(), 7, SMSConst::FU_URL, "b9", "a.jpg", "160"); },
        [](Requester& r) {
            auto* headers = new HashMap();
            headers->Add(new String("X-Service-Key"), new String("k1"));
            SMSNetwork::SendSMS(&r, new HttpCodeBean(), 8, "49", "170", "123456", headers);
        },
    });
    std::vector<std::string> lines = Summary(
        "r[\"body\"].strip(), r.get(\"param_plain\"), r[\"headers\"].get(\"Content-Type\"), "
        "r[\"headers\"].get(\"X-Service-Key\")");
    ASSERT_EQ(lines.size(), 8u);
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("POST /reg r <param><msisdn>+491701234567</msisdn><imei>356938035643809</imei><regid>-1</regid>"
                    "<pushtype></pushtype><osversion></osversion><name>Ann</name></param> None text/xml;charset=utf-8 None"));
    EXPECT_TRUE(has("POST /profile imei,r,uid <param><name>Ann</name><email>a@x</email></param>"));
    EXPECT_TRUE(has("POST /profile imei,r,uid <param><name>Ann</name><status></status></param>"));
    EXPECT_TRUE(has("POST /privacy imei,r,uid <param><privacy>phonenumber</privacy><value>false</value></param>"));
    EXPECT_TRUE(has("POST /address imei,mode,r,uid <param><address name=\"Bo &amp; Co\"><![CDATA[+49170]]></address>"));
    // The file parameter deciphers to its plain pairs; the upload's body
    // type is the caller's.
    EXPECT_TRUE(has("POST /file param,r,uid abc imei=356938035643809&filename=a.jpg image/jpeg None"));
    EXPECT_TRUE(has("GET /file param,uid  imei=356938035643809&buddyid=b9&filename=a.jpg&size=160"));
    EXPECT_TRUE(has("GET /sms/send authnum,countrycallingcode,phonenumber  None text/xml;charset=utf-8 k1"));
}

TEST_F(SMSNetworkTest, TranslationListsBecomeRepeatedArguments) {
    Issue({[](Requester& r) {
        ArrayList texts;
        texts.Add(new String("one & two"));
        texts.Add(new String("b"));
        texts.Add(new String("c"));
        SMSNetwork::Translate(&r, new TranslateBean(), 1, texts, "en", "de");
        texts.RemoveAll(true);
    }});
    std::vector<std::string> lines = Summary("r[\"query\"][\"q\"], r[\"query\"][\"key\"]");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "GET /language/translate/v2 key,q,q,q,source,target ['one & two', 'b', 'c'] "
                        "['" + SMSConst::GT_TRANSLATE_KEY.ToUtf8() + "']");
}

TEST(UriLogTest, SecretArgumentsAreMasked) {
    EXPECT_EQ(UriLog::Mask("https://h.example/x?key=K1&q=a&authnum=123456&param=00ff&r=9"),
              "https://h.example/x?key=***&q=a&authnum=***&param=***&r=9");
    EXPECT_EQ(UriLog::Mask("https://h.example/x"), "https://h.example/x");
    EXPECT_EQ(UriLog::Mask("https://h.example/x?"), "https://h.example/x?");
}

}  // namespace
