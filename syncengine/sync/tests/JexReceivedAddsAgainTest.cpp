// A package of adds applied to a store that commits item by item (as the
// phone's address book and calendars do), stopped (killed), refused a
// write, or met by a disk that is full from some step on, part way, and
// then sent again by the server, as it sends every package it has no
// results for: each item is in the store once, whether the stop came in the
// store's own writes (after 1, 150 or all 300 items) or at a step of the
// map's files, after a restart or, once the disk has room, on the running
// handler, and the map holds every item.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

// Items kept one file each, written as they are added: what was added
// before a stop stays. Stops the process after the chosen number of adds.
class ItemFileStore : public Store {
 public:
  explicit ItemFileStore(std::string folder) : m_folder(std::move(folder)) {}
  void load() {
    items.clear();
    next = 1;
    fs::create_directories(m_folder);
    for (const auto& entry : fs::directory_iterator(m_folder)) {
      const uint64_t n = std::stoull(entry.path().filename().string());
      std::ifstream in(entry.path());
      int title = -1;
      in >> title;
      JexIntArrayMap data;
      data.putInt(kTitle, title);
      items[n] = data;
      next = std::max(next, n + 1);
    }
  }
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** id,
                    JexSyncItemChangeKey** key) override {
    const uint64_t n = next;
    JexResult r = Store::addItem(folder, data, id, key);
    write(n);
    if (++added == stopAfter) _exit(0);
    return r;
  }
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* id, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* to, JexSyncItemIdentifier** newId, JexSyncItemChangeKey** key) override {
    JexResult r = Store::updateItem(folder, id, data, to, newId, key);
    if (JexSucceeded(r)) write(valueOf(id));
    return r;
  }
  void listItems(JexSyncFolderIdentifier*, const std::function<void(JexSyncItemIdentifier*)>& each) override {
    for (auto& [n, item] : items) {
      TestItemId* id = new TestItemId(n, 101);
      each(id);
      id->release();
    }
  }
  JexString copyKey(const JexSyncItemData& data) override {
    const int32_t title = data.getInt(kTitle, -1);
    const std::string text = "title " + std::to_string(title);
    return title < 0 ? JexString() : JexString(std::u16string(text.begin(), text.end()).c_str());
  }
  // How many items hold each title.
  std::map<int, int> titles() const {
    std::map<int, int> counts;
    for (const auto& [n, item] : items) ++counts[item.getInt(kTitle, -1)];
    return counts;
  }
  int stopAfter = 0;

 private:
  void write(uint64_t n) {
    std::ofstream(m_folder + "/" + std::to_string(n)) << items[n].getInt(kTitle, -1);
  }
  std::string m_folder;
  int added = 0;
};

class ReceivedAddsAgain : public qeltest::HostRootTest {
 public:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    loop.peer.handler = &server;
  }
  void TearDown() override {
    stop();
    qeltest::HostRootTest::TearDown();
  }
  void start() {
    store = std::make_unique<ItemFileStore>(HostPath("items"));
    store->load();
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                          JexAbstractFile::instantiate(u"/Home/log.tmp"), &txStore),
              JEX_S_OK);
    JexResult r = JEX_E_FAILED;
    log = std::make_unique<JexSyncTxLog>(txStore, &merger, r);
    ASSERT_EQ(r, JEX_S_OK);
    handler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, store.get(), &service, log.get(),
                                                      true, [](const char16_t* path) { return new JexStepFile(path); });
    ASSERT_EQ(handler->initialize(u"/Home/mail_", false), JEX_S_OK);
    folder = new TestItemId(5000, 1);
    if (!handler->getSyncMap()->hasItem(5000)) {
      TestChangeKey* key = testKey(1);
      ASSERT_EQ(handler->getSyncMap()->itemRemotelyAdded(0, 5000, folder, key, 1, 1, false), JEX_S_OK);
      key->release();
    }
  }
  void stop() {
    handler.reset();
    log.reset();
    if (txStore) destroyJexTransactionalStore(txStore);
    txStore = nullptr;
    jexRelease(folder);
    folder = nullptr;
    store.reset();
  }
  void deliver() {
    JexIntArrayMap package = header(JEX_SYNC_PACKAGE_UPDATES, 0);
    JexObjectList list;
    for (int i = 1; i <= kItems; ++i) list.add(received(0x8000 + i, JEX_SYNC_OP_ADD, 1, 0, i));
    package.put(JEX_KEY_SYNC_ITEM_LIST, list);
    JexDynamicBufferOutputStream out;
    package.serializeAll(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    handler->processData(reinterpret_cast<void*>(0x77), &in, JEX_SYNC_CALL_REQUEST);
    loop.pump();
  }
  // The package again after whatever the first try left: every title once
  // in the store, every item in the map and on its item.
  void checkOnceAfterAgain(const std::string& what, bool restart = true) {
    if (restart) start();
    server.held.clear();
    deliver();
    EXPECT_EQ(server.held.size(), static_cast<size_t>(kItems)) << what << ": the package again was not answered whole";
    std::map<int, int> titles = store->titles();
    std::string wrong;
    for (int i = 1; i <= kItems; ++i)
      if (titles[i] != 1) wrong += " " + std::to_string(i) + "x" + std::to_string(titles[i]);
    EXPECT_TRUE(wrong.empty()) << what << ": titles not stored once:" << wrong.substr(0, 200);
    EXPECT_EQ(store->items.size(), static_cast<size_t>(kItems)) << what;
    for (int i = 1; i <= kItems; ++i) {
      JexSyncItemIdentifier* native = nullptr;
      ASSERT_EQ(handler->getSyncMap()->getNativeIdFromSyncId(0x8000 + i, &native), JEX_S_OK) << what << " " << i;
      EXPECT_EQ(store->items.at(Store::valueOf(native)).getInt(kTitle, -1), i) << what;
      native->release();
    }
    stop();
  }
  void fresh() {
    stop();
    fs::remove_all(HostPath("items"));
    restoreHome(Root());
  }

  Loop loop;
  ResultsServer server;
  Service service{&loop.handset};
  std::unique_ptr<ItemFileStore> store;
  JexLogChangeMerger merger;
  IJexTransactionalStore* txStore = nullptr;
  std::unique_ptr<JexSyncTxLog> log;
  std::unique_ptr<JexSyncContentHandler> handler;
  TestItemId* folder = nullptr;
};
}  // namespace

TEST_F(ReceivedAddsAgain, AreStoredOnceAfterAStopInTheStoresWrites) {
  start();
  stop();
  saveHome(Root());
  for (int after : {1, 150, kItems}) {
    pid_t child = fork();
    if (child == 0) {
      start();
      store->stopAfter = after;
      deliver();
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the stop after " << after << " adds never came";
    checkOnceAfterAgain("stopped after " + std::to_string(after) + " adds");
    fresh();
  }
}

TEST_F(ReceivedAddsAgain, AreStoredOnceAfterAStopOrAFailureAtEveryStepOfTheMapsFiles) {
  start();
  stop();
  saveHome(Root());
  int steps = runKillMatrix(
      [&] {
        start();
        deliver();
      },
      [&](int step) {
        checkOnceAfterAgain("stopped at step " + std::to_string(step));
        fresh();
      });
  EXPECT_GT(steps, 3);
  for (int step = 1; step <= steps; ++step) {
    start();
    JexSteps::arm(step, JexSteps::kFail);
    deliver();
    JexSteps::arm(0, JexSteps::kNone);
    stop();
    checkOnceAfterAgain("write refused at step " + std::to_string(step));
    fresh();
  }
}

TEST_F(ReceivedAddsAgain, AreStoredOnceOnTheRunningHandlerOnceADiskFullFromEveryStepHasRoom) {
  start();
  stop();
  saveHome(Root());
  for (int step = 1;; ++step) {
    start();
    JexSteps::arm(step, JexSteps::kFull);
    deliver();
    const bool reached = JexSteps::count() >= step;
    JexSteps::arm(0, JexSteps::kNone);
    if (!reached) {
      stop();
      EXPECT_GT(step, 3);
      break;
    }
    checkOnceAfterAgain("full from step " + std::to_string(step), false);
    fresh();
  }
}
