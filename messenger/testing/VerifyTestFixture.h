#pragma once
// Server slots pointing at the REST emulator, the form manager in the frame
// and, on request, a form on screen to show the message boxes over.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FormMgr.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "MessengerApiEmulator.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SMSCallBack.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

namespace parlotest {

constexpr const char* kTestSessionKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

class VerifyTestFixture : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // The settings registry as start-up leaves it: made, with its sections.
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();
        emulator_ = std::make_unique<MessengerApiEmulator>(Root() + "/tls", kTestSessionKey);
        ASSERT_TRUE(emulator_->Started());
        Qel::Net::NetConnectionHost::SetCaFile(emulator_->CaFile());
        // Hosts of the lookup replies the tests hand out lead to the emulator.
        for (const char* host : {"c1.example", "c2.example", "f1.example", "s1.example"})
            Qel::Net::NetConnectionHost::MapEndpoint(host, 80, emulator_->HttpPort());
        Qel::Base::String base = Qel::Base::String::FromUtf8(emulator_->HttpBase());
        SMSConst::CU_URL = SMSConst::FU_URL = SMSConst::VU_URL = SMSConst::SU_URL = base;
        SMSConst::GU_URL = Encipher(emulator_->HttpBase());
        SMSConst::GUS_URL = Encipher(emulator_->HttpsBase());
        SMSConst::NT_EXPDATE = "-1";
        InitConst::UID = "u1";
        InitConst::IMEI = "356938035643809";
        InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
        for (const char* key : {"IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "IDS_COMMON_NOT_PHONENUMBER",
                                "IDS_SETTING_UPGRADE_NOTI_MSG1", "IDS_SETTING_UPGRADE_NOTI_MSG2"})
            StringTable::ms_this.SetString(key, Qel::Base::String(key) + Qel::Base::String(" text"));
    }
    void TearDown() override {
        SingleTone::DeleteSelf();
        Qel::Net::NetConnectionHost::ClearEndpointMaps();
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
        for (auto* slot : {&SMSConst::CU_URL, &SMSConst::CUS_URL, &SMSConst::FU_URL, &SMSConst::FUS_URL,
                           &SMSConst::SU_URL, &SMSConst::SUS_URL, &SMSConst::MU_URL, &SMSConst::MUS_URL,
                           &SMSConst::VU_URL, &SMSConst::VUS_URL, &SMSConst::VM_KEY, &SMSConst::NT_EXPDATE,
                           &SMSConst::CU_URL_PORT, &SMSConst::CUS_URL_PORT, &SMSConst::FU_URL_PORT,
                           &SMSConst::FUS_URL_PORT, &SMSConst::SU_URL_PORT, &SMSConst::SUS_URL_PORT})
            *slot = Qel::Base::String();
        SMSConst::VM_UPTODATE = SMSConst::VM_CRITICAL = false;
        SMSConst::ResetLookupSlots();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::GETVERSIONFLAG = false;
        // What waits for the next answer (a missed upload, pictures) is this test's own.
        SMSCallBack::ForgetNextAnswers();
        InitConst::ADDRESS_MISSED = 0;
        StringTable::ms_this.Clear();
        emulator_.reset();
        HostRootTest::TearDown();
    }
    // The text enciphered as the lookup slots hold it, under the built-in
    // key or the one a test put in its place.
    static Qel::Base::String Encipher(const std::string& text,
                                      const std::string& keyHex = "e57a0c93d1b64f28a9c03e7d15b86f42") {
        return Qel::Base::String::FromUtf8(qeltest::RunShell(
            "printf %s '" + text + "' | openssl enc -aes-128-cbc -K " + keyHex +
            " -iv 2b7f05d9c63ea148f0d2b97c5e13a864 | xxd -p | tr -d '\\n'"));
    }
    // Runs the body on the main loop with the form manager in the frame and,
    // when withForm, a form on screen.
    void OnMainLoop(bool withForm, const std::function<void()>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                      auto* manager = new FormMgr();
                      manager->Initialize();
                      frame->AddControl(*manager);
                      if (withForm) {
                          auto* screen = new Qel::Ui::Controls::Form();
                          screen->Construct(0);
                          screen->SetName("Screen");
                          frame->AddControl(*screen);
                          frame->SetCurrentForm(*screen);
                      }
                      body();
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
    }
    // "METHOD path" per request recorded since the last call, in order;
    // " tls" appended for HTTPS.
    std::vector<std::string> Requests() {
        std::string file = Root() + "/records.json";
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "for r in json.load(open(sys.argv[1])):\n"
            "  print(r[\"method\"], r[\"path\"] + (\" tls\" if r[\"tls\"] else \"\"))' " + file);
        std::vector<std::string> lines;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    void Reply(const std::string& path, const std::string& body, int status = 200) {
        emulator_->Behave("{\"path\": \"" + path + "\", \"status\": " + std::to_string(status) + ", \"body\": \"" +
                          body + "\"}");
    }
    std::unique_ptr<MessengerApiEmulator> emulator_;
};

}  // namespace parlotest
