// The IM client's start-up and its buddy list: the time from entering the
// application framework (what QelMain does) to the drawn login form and
// the resident memory then, next to a bare platform application with one
// empty form and to one doing the platform work of the login form (its
// stores, sound, texts and pictures, a form of the same controls); and building the grouped buddy list of 2,000 contacts in 20
// groups (the controller's model from the stores) next to sqlite3 running
// the same queries on the same database file.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "ImClientStart.h"
#include "LoginFormWork.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"
#include "screens/BuddyController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

namespace fs = std::filesystem;

namespace {

using imbench::FreshRoot;

// Every timed start, on both sides, is a restart with the client installed:
// an untimed first start in the fresh root makes what a first start after
// install writes (the six stores, the application registry, the settings
// file), whose syncs would otherwise fall into one start in ten.
void BM_ImClientToLoginForm(benchmark::State& state)
{
    std::string root = FreshRoot("im-start-bench");
    SelectImBuild(kGtalkBuild, nullptr);   // no binding: nothing leaves the machine
    imbench::RestartsToLoginForm(state, "LoginScreen", {"LumoraIM"});
    fs::remove_all(root);
}

void BM_BarePlatformAppStart(benchmark::State& state)
{
    std::string root = FreshRoot("im-bare-bench");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

// The platform work of the login form (LoginFormWork), its timed starts
// restarts after an untimed first start, as the client's.
void BM_ImLoginFormWork_Anchor(benchmark::State& state)
{
    std::string root = FreshRoot("im-form-work-bench");
    SelectImBuild(kGtalkBuild, nullptr);
    qelbench::RestartsToFirstDrawnForm(state, &qelbench::LoginFormWork::CreateInstance, {"LumoraIM"});
    fs::remove_all(root);
}

// The client's restarts to its login form and the login form's platform
// work taking turns in one process (qelbench::RestartsTakingTurns), each
// in its own root as when measured apart.
void BM_ImClientStartTakingTurns(benchmark::State& state)
{
    std::string own = FreshRoot("im-start-turns-bench");
    std::string anchor = FreshRoot("im-form-work-turns-bench");
    const std::vector<std::string> argv = {"LumoraIM"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] {
             imbench::EnterRoot(own);
             SelectImBuild(kGtalkBuild, nullptr);
         },
         [&] { return imbench::StartToLoginForm(state, "LoginScreen", argv); }},
        {[&] {
             imbench::EnterRoot(anchor);
             SelectImBuild(kGtalkBuild, nullptr);
         },
         [&] { return qelbench::StartOnce(state, &qelbench::LoginFormWork::CreateInstance, argv); }});
    fs::remove_all(own);
    fs::remove_all(anchor);
}

// 2,000 contacts in 20 groups, a quarter of them offline.
void FillStores()
{
    GroupModel* groups = GroupModel::GetInstance();
    ContactModel* contacts = ContactModel::GetInstance();
    for (int g = 0; g < 20; ++g) {
        std::unique_ptr<Group> group(groups->CreateGroup());
        std::string id = "group" + std::to_string(g);
        group->SetGroupId(IMString(id.c_str()));
        group->SetGroupName(IMString(id.c_str()));
        group->SetIsExpanded(true);
        groups->SaveOrUpdate(group.get());
        for (int c = 0; c < 100; ++c) {
            std::unique_ptr<Contact> contact(contacts->CreateContact());
            std::string name = "buddy" + std::to_string(g * 100 + c);
            contact->SetContactId(IMString(name.c_str()));
            contact->SetUserName(IMString(name.c_str()));
            contact->SetNickName(IMString(name.c_str()));
            contact->SetGroupName(IMString(id.c_str()));
            contact->SetPresenceType(c % 4 == 0 ? -1 : (c % 3 == 0 ? 2 : 0));
            contact->SetOnBuddyList(true);
            contacts->SaveOrUpdate(contact.get());
        }
    }
}

void BM_BuddyListModel2000(benchmark::State& state)
{
    std::string root = FreshRoot("im-buddy-bench");
    SelectImBuild(kYahooBuild, nullptr);
    IMManager::setAppResource(nullptr);   // no application runs here: texts stay their ids
    FillStores();
    BuddyController* bc = BuddyController::Get();
    for (auto _ : state) {
        bc->clearContactList();
        bc->InitializeContacts(true);
        benchmark::DoNotOptimize(bc->GetList()->GetItemCount());
    }
    bc->Cleanup();
    IMManager::ReleaseModels();   // the manager forgets them too: a second run makes them again
    fs::remove_all(root);
}

// The anchor: the same queries (groups by id, then each group's buddies by
// presence and name) through sqlite3 directly, reading every column.
void BM_Sqlite3SameQueries(benchmark::State& state)
{
    std::string root = FreshRoot("im-sqlite-bench");
    SelectImBuild(kYahooBuild, nullptr);
    FillStores();
    IMManager::ReleaseModels();
    sqlite3* db = nullptr;
    sqlite3_open_v2((root + kYahooBuild.stores.contacts).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* gdb = nullptr;
    sqlite3_open_v2((root + kYahooBuild.stores.groups).c_str(), &gdb, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* groups = nullptr;
        sqlite3_prepare_v2(gdb, "SELECT * FROM grouptable1 ORDER BY groupid ASC", -1, &groups, nullptr);
        long rows = 0;
        while (groups && sqlite3_step(groups) == SQLITE_ROW) {
            std::string id(reinterpret_cast<const char*>(sqlite3_column_text(groups, 0)));
            for (int presence : {0, 2, 999, -1, -2}) {
                sqlite3_stmt* members = nullptr;
                sqlite3_prepare_v2(db,
                                   "SELECT * FROM ContactTable1 WHERE isonbuddylist=1 AND presencetype=? AND "
                                   "groupname=? ORDER BY displayname ASC",
                                   -1, &members, nullptr);
                sqlite3_bind_int(members, 1, presence);
                sqlite3_bind_text(members, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                while (members && sqlite3_step(members) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(members); ++c) benchmark::DoNotOptimize(sqlite3_column_text(members, c));
                    ++rows;
                }
                sqlite3_finalize(members);
            }
        }
        sqlite3_finalize(groups);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    sqlite3_close(gdb);
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImClientToLoginForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImLoginFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImClientStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(300, 2));
BENCHMARK(BM_BuddyListModel2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sqlite3SameQueries)->Unit(benchmark::kMillisecond)->Iterations(5);
