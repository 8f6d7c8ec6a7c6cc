// A received package of adds applied with a stop (kill) or a failing write
// at every step that changes a file: read from outside with map_state.py
// (the map's file format, not the engine's code), the map holds the package
// whole or not at all and is never damaged, and the results that
// acknowledge the package went out only when the files hold it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "JexKillMatrix.h"
#include "JexLoopTransport.h"
#include "JexMemoryStreams.h"
#include "JexSyncItem.h"
#include "JexSyncPackage.h"
#include "JexTestSyncService.h"

using namespace synctest;

namespace {
namespace fs = std::filesystem;
constexpr int kItems = 300;

class ReceivedPackage : public SyncServiceTest {
 public:
  void SetUp() override {
    SyncServiceTest::SetUp();
    loop.peer.handler = &server;
  }
  void start() {
    startHandler(&service, [](const char16_t* path) { return new JexStepFile(path); });
  }
  void stop() {
    handler.reset();
    log.reset();
    if (txStore) destroyJexTransactionalStore(txStore);
    txStore = nullptr;
    jexRelease(folder);
  }
  // The package goes in as the transport hands it over, as a request.
  void deliver() {
    JexIntArrayMap package = header(JEX_SYNC_PACKAGE_UPDATES, 0);
    JexObjectList list;
    for (int i = 1; i <= kItems; ++i) list.add(received(i, JEX_SYNC_OP_ADD, 1, 0, i));
    package.put(JEX_KEY_SYNC_ITEM_LIST, list);
    JexDynamicBufferOutputStream out;
    package.serializeAll(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    handler->processData(reinterpret_cast<void*>(0x77), &in, JEX_SYNC_CALL_REQUEST);
    loop.pump();
  }
  // The sync ids map_state.py finds; a damaged map fails the test.
  std::vector<long> idsOnDisk() {
    std::string command = std::string("/usr/bin/python3 ") + JEX_MAP_STATE + " " + HostPath("Home") + " mail_";
    FILE* out = popen(command.c_str(), "r");
    std::vector<long> ids;
    long id = 0;
    while (out && fscanf(out, "%ld", &id) == 1) ids.push_back(id);
    EXPECT_EQ(out ? pclose(out) : -1, 0) << "map_state.py found a damaged map";
    return ids;
  }
  // The entries on disk: the folder and none, some or every item, each
  // once.
  std::set<long> onDisk(int step) {
    std::vector<long> ids = idsOnDisk();
    std::set<long> seen(ids.begin(), ids.end());
    EXPECT_EQ(seen.size(), ids.size()) << step;
    EXPECT_TRUE(seen.count(5000)) << step;
    return seen;
  }
  // Before the package (the folder alone) or after it (the folder and every
  // item); true for after.
  bool wholeOrNothing(int step) {
    const size_t entries = onDisk(step).size();
    EXPECT_TRUE(entries == kItems + 1u || entries == 1u) << "step " << step << ": " << entries << " entries";
    return entries == kItems + 1u;
  }
  void save() { saveHome(Root()); }
  void restore() { restoreHome(Root()); }

  Loop loop;
  ResultsServer server;
  Service service{&loop.handset};
};
}  // namespace

TEST_F(ReceivedPackage, IsKeptWholeOrNotAtAStopOrFailureAtEveryStepAndAcknowledgedOnlyWhenKept) {
  start();
  stop();
  save();
  const std::string acked = HostPath("acked");
  auto check = [&](int step) {
    const bool after = wholeOrNothing(step);
    if (fs::exists(acked)) EXPECT_TRUE(after) << "acknowledged but not kept, step " << step;
    fs::remove(acked);
    restore();
  };
  int steps = runKillMatrix(
      [&] {
        start();
        deliver();
        if (server.results > 0) std::ofstream(acked) << "acked";
      },
      check);
  EXPECT_GT(steps, 3);
  // A failing write refuses the item whose own step it is (an item kept
  // though its index could not follow may be reported refused, and comes
  // again), or in the landing the whole package, which is then not
  // acknowledged at all: every item acknowledged as kept is on disk.
  for (int step = 1; step <= steps; ++step) {
    start();
    server.results = 0;
    server.kept.clear();
    JexSteps::arm(step, JexSteps::kFail);
    deliver();
    JexSteps::arm(0, JexSteps::kNone);
    stop();
    std::set<long> seen = onDisk(step);
    seen.erase(5000);
    std::string odd;
    for (long id : server.kept)
      if (!seen.count(id)) odd += " acknowledged, not on disk: " + std::to_string(id);
    EXPECT_TRUE(odd.empty()) << "step " << step << ":" << odd;
    if (server.results == 0) EXPECT_TRUE(seen.empty()) << "step " << step;
    restore();
  }
  // Without a stop the package lands and is acknowledged once.
  start();
  server.results = 0;
  server.kept.clear();
  deliver();
  EXPECT_EQ(server.results, 1);
  EXPECT_EQ(server.kept.size(), static_cast<size_t>(kItems));
  stop();
  EXPECT_TRUE(wholeOrNothing(0));
}
