// A backlog of delivered messages into an open room: the chat-server
// emulator delivers 1,000 texts (ten DeliveryChat frames of 100) while the
// room, which holds 5,000 earlier lines, is shown, and the time runs from
// the push until every one is stored, acknowledged (its DeliveryChatReply
// written) and shown as a row of the room. Next to it the anchor: the same
// rows saved through the store in one transaction into a room of as many
// earlier lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "BaseForm.h"
#include "ChatServerEmulator.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "FormMgr.h"
#include "InitConst.h"
#include "ParloBenchSession.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBatch = 100, kEarlier = 5000;
constexpr const char* kDbKeyHex = "5061726c6f42656e63684b6579303031";
constexpr long long kFirstSent = 1700000000000LL;   // 2023-11-14, server time

std::string Root(const char* name) {
    std::string root = parlobench::Root(name);
    SMSConst::SetSecretKeyHex(kDbKeyHex);
    SMSConst::VM_KEY = parlotest::kChatSessionKey;
    InitConst::UID = "user-0001";
    InitConst::MSISDN = "491700000001";
    InitConst::IMEI = "356938035643809";
    return root;
}

void EndRoot(const std::string& root) {
    DbAdapter().DBDestruct();
    SMSConst::ResetSecretKey();
    StringTable::ms_this.Clear();
    std::error_code ignored;   // what could not go is told by the bench pass
    fs::remove_all(root, ignored);
}

std::string Line(long long index) { return "backlog line " + std::to_string(index); }

// The DeliveryChat frames of `count` texts from b1 in session S7, numbered
// from `first`, as the emulator's push takes them.
std::string Frames(long long first, int count) {
    std::string frames = "[";
    for (int start = 0; start < count; start += kBatch) {
        std::string items;
        for (int i = start; i < start + kBatch && i < count; ++i) {
            const long long n = first + i;
            items += (items.empty() ? "" : ", ") + std::string("{\"sender\": \"b1\", \"receivers\": [\"491700000001\"], ") +
                     "\"msgid\": " + std::to_string(500000 + n) + ", \"senttime\": " + std::to_string(kFirstSent + n) +
                     ", \"chatmsg\": \"" + Line(n) + "\", \"msgtype\": 0, \"chattype\": 0}";
        }
        const bool more = start + kBatch < count;
        frames += (start ? ", " : "") + std::string("{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, ") +
                  "\"hasmoreresult\": " + (more ? "true" : "false") + ", \"inboxmessage\": [" + items + "]}}";
    }
    return frames + "]";
}

int ReceivedRows(DbManager& db) {
    return db.ExecuteSqlCount(Qel::Base::String("SELECT count(*) FROM CHAT_MESSAGE WHERE receivedFlag = 'Y'"));
}

// Saves `count` received texts of Bea's session S7, numbered from `first`,
// in one transaction: the anchor's work, and the earlier lines of the room.
void SaveReceived(DbManager& db, long long first, int count) {
    db.BeginTransaction(TRANSACTION_OWNER_INBOX);
    for (long long n = first; n < first + count; ++n)
        db.AddTextMessage(0, Qel::Base::String("S7"), Qel::Base::String("b1"), Qel::Base::String(), 500000 + n,
                          Qel::Base::String(Line(n).c_str()), kFirstSent + n, false, Qel::Base::String());
    db.CommitTransaction(TRANSACTION_OWNER_INBOX);
}

// Bea's room with the session S7, its earlier lines stored and read.
int SeededRoom(DbManager& db, int port) {
    int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(Qel::Base::String("b1"), Qel::Base::String("Bea")));
    db.UpdateChatSession(chat, Qel::Base::String("S7"), Qel::Base::String("127.0.0.1"), port);
    SaveReceived(db, -kEarlier, kEarlier);
    delete db.ExecuteSqlWithQuery(Qel::Base::String("UPDATE CHAT_MESSAGE SET readFlag = 'Y'"));
    db.UnreadCountReset(chat);
    return chat;
}

void BM_ParloBacklogIntoOpenRoom(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string root = Root("parlo-backlog");
    auto server = std::make_unique<parlotest::ChatServer>(root);
    int acked = 0, expected = 0;
    SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
    SMSConst::MU_URL_PORT = Qel::Base::String(std::to_string(server->port).c_str());
    SMSConst::MUS_URL_PORT = Qel::Base::String(std::to_string(server->port2).c_str());
    qeltest::RunOnMainLoop([&] {
        StringTable::ms_this.LoadStringTable();
        auto* manager = new FormMgr();
        manager->Initialize();
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->AddControl(*manager);
        auto* db = new DbManager();
        db->Construct();
        SingleTone::GetInstance()->__pDbManager = db;
        int chat = SeededRoom(*db, server->port);
        auto* room = new ChattingView();
        room->Init(chat);
        BaseForm::PushForm(room);
        // The push goes to the link that is open: admitted on it, and it still there.
        if (!qeltest::RunLoopUntil(
                [&] { return room->IsInputEnabled() && server->Accepted(0) == 1 && server->Open(0); },
                std::chrono::seconds(30))) {
            state.SkipWithError("the room was not admitted");
            SingleTone::DeleteSelf();
            return;
        }
        long long next = 0;
        for (auto _ : state) {
            const int shownBefore = room->GetItemCount(), storedBefore = ReceivedRows(*db) - kEarlier;
            const std::string frames = Frames(next, count);
            auto start = std::chrono::steady_clock::now();
            if (!server->Push(frames)) {
                state.SkipWithError("the emulator took no push");
                break;
            }
            // Every text a row (the day's separator comes with the first).
            bool done = qeltest::RunLoopUntil([&] { return room->GetItemCount() - shownBefore >= count; },
                                              std::chrono::seconds(120));
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!done || ReceivedRows(*db) - kEarlier - storedBefore != count) {
                state.SkipWithError("the backlog was not stored and shown");
                break;
            }
            state.SetIterationTime(seconds);
            next += count;
        }
        expected = static_cast<int>(next);
        // What the emulator got acknowledged, read after the timing.
        qeltest::RunLoopUntil([&] {
            std::string sums = server->Records("len(m.get(\"deliverychatreplyitems\", [])) if r[\"type\"] == 7 else 0");
            acked = 0;
            for (std::size_t at = 0; at < sums.size();) {
                std::size_t end = sums.find('\n', at);
                acked += std::stoi(sums.substr(at, end - at));
                at = end == std::string::npos ? sums.size() : end + 1;
            }
            return acked >= expected;
        }, std::chrono::seconds(10));
        // The room goes (it leaves the chat in the store and closes its
        // link) while the store and the managers are there: a pop is
        // handled on a later turn, which a loaded machine may not give
        // within a set time.
        BaseForm::Pop();
        qeltest::RunLoopUntil([] { return !parlobench::FormShown("CHATTING"); }, std::chrono::seconds(30));
        SingleTone::DeleteSelf();
    });
    // The emulator writes a record of every frame the room sent: it ends
    // before its folder goes (a file it made again meanwhile failed the
    // removal, and the program ended on the uncaught error).
    server.reset();
    if (acked < expected) state.SkipWithError("the backlog was not all acknowledged");
    state.counters["acknowledged"] = acked;
    EndRoot(root);
}

// The anchor: the same received rows saved through the store's own call in
// one transaction, no connection and no room.
void BM_ParloBacklogSavedInOneTransaction(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string root = Root("parlo-backlog-anchor");
    {
        DbManager db;
        db.Construct();
        SeededRoom(db, 1);
        long long next = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            SaveReceived(db, next, count);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            next += count;
        }
        if (ReceivedRows(db) - kEarlier != next) state.SkipWithError("the rows were not all stored");
    }
    EndRoot(root);
}

}  // namespace

BENCHMARK(BM_ParloBacklogSavedInOneTransaction)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(5, 1));
BENCHMARK(BM_ParloBacklogIntoOpenRoom)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(3, 1));
