#include "ParloBenchSession.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "BaseForm.h"
#include "BuddiesSync.h"
#include "DbManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "MessengerApiEmulator.h"
#include "Parlo.h"
#include "QMRSystemUtil.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "SMSConst.h"
#include "SingleTone.h"

namespace fs = std::filesystem;

namespace parlobench {

std::string Root(const char* name) {
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::copy(PARLO_RES_DIR, root + "/Res", fs::copy_options::recursive);
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Parlo"));
    return root;
}

// A registered user whose stored addresses lead to the emulator.
void Register() {
    qeltest::RunOnMainLoop([&] {
        InitialAppParent::LoadRegister();
        InitConst::UID = "bench-user";
        SMSConst::NT_EXPDATE = "9000000000000000000";
        SMSConst::CU_URL = "http://c1.example:80";
        SMSConst::VU_URL = "http://c1.example";
        InitialAppParent::SaveRegister();
    });
}

bool FormShown(const char* name) {
    auto* form = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
    return form && (name == nullptr ? form->GetName() != Qel::Base::String("FormMgr")
                                    : form->GetName() == Qel::Base::String(name));
}

// The calls of the start-up chain have ended: none left to cut off. The
// buddies sync keeps its contact manager's call open while it holds one.
bool StartUpCallsDone() {
    int held = BuddiesSync::inst && BuddiesSync::inst->__pContactManager ? 1 : 0;
    return SingleTone::GetInstance()->IsReleased() && QMRSystemUtil::GetHttpCallbackCount() == held;
}

// Seeds the store of a registered root: `chats` one-to-one chats, each with
// `messages` lines, written in one transaction. Returns the chat numbers.
std::vector<int> SeedChats(int chats, int messages) {
    std::vector<int> numbers;
    qeltest::RunOnMainLoop([&] {
        DbManager db;
        if (db.Construct() != E_SUCCESS) return;
        db.BeginTransaction(TRANSACTION_OWNER_INBOX);
        for (int i = 0; i < chats; ++i) {
            std::string id = "chat" + std::to_string(i);
            int buddy = db.InsertBuddyInfoForNonBuddy(Qel::Base::String(id.c_str()),
                                                      Qel::Base::String(("Chat buddy " + std::to_string(i)).c_str()));
            int chat = db.StartChat(buddy);
            for (int n = 0; n < messages; ++n)
                db.SaveChatMessage(chat, Qel::Base::String(("Line " + std::to_string(n) + " of a seeded chat").c_str()),
                                   Qel::Base::String(""));
            numbers.push_back(chat);
        }
        db.CommitTransaction(TRANSACTION_OWNER_INBOX);
    });
    return numbers;
}


// Parlo on a registered root whose calls the REST emulator answers: `seed`
// fills the store first, `session` runs once the buddies tab is shown, and
// the start-up chain's calls are then let finish before the application ends.
void RegisteredSession(benchmark::State& state, const char* name, const std::function<void()>& seed,
                       const std::function<void()>& session) {
    std::string root = Root(name);
    {
        // The emulator ends before the root that holds its files goes.
        parlotest::MessengerApiEmulator peer(root + "/tls");
        Qel::Net::NetConnectionHost::MapEndpoint("c1.example", 80, peer.HttpPort());
        Register();
        seed();
        qeltest::RunOnMainLoop(&Parlo::CreateInstance, [&] {
            if (!qelbench::Reach(state, [] { return FormShown("BUDDY"); }, "the buddies tab")) return;
            session();
            qelbench::Reach(state, StartUpCallsDone, "the end of the start-up calls");
        }, {"Parlo"});
    }
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    fs::remove_all(root);
}

void BareFormRedraw(benchmark::State& state) {
    std::string root = Root("parlo-bare-redraw");
    qeltest::RunOnMainLoop(&qelbench::BareApp::CreateInstance, [&] {
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }, {"Bare"});
    fs::remove_all(root);
}

}  // namespace parlobench
