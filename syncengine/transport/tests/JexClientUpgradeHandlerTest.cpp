// The upgrade handler's record of an upgrade: the version rule (a lower
// running major is older, a higher one never), the information map's
// versioning and its notifications, availability that needs exactly one
// resource, a downloaded package that is installed only while still valid
// (its file deleted otherwise), downloads that need an available upgrade,
// reception events of other transfers ignored, and the context's upgrade
// entry points (one pending task each, the check timer); a downloaded
// forced upgrade refuses connects, even a manual send/receive, and its
// pause ends when a package that is not forced replaces it; a finished
// download's file is deleted and nothing recorded.

#include "JexClientUpgradeHandler.h"

#include <memory>
#include <vector>

#include "JexAbstractFile.h"
#include "JexClientConfig.h"
#include "JexClientFixture.h"
#include "JexClientTransportManager.h"
#include "JexRelayLinkFixture.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;
using clienttest::TestUpgradeHandler;

JexIntArrayMap version(int32_t major, int32_t high, int32_t low) {
  JexIntArrayMap v(3);
  v.putInt(0, major);
  v.putInt(1, high);
  v.putInt(2, low);
  return v;
}

// An answer naming binary and brand versions, the update type and the
// resources (one id per entry).
JexCheckUpdateAvailabilityResponse answer(const JexIntArrayMap& binary, const JexIntArrayMap& brand, int32_t type,
                                          std::initializer_list<int64_t> resources) {
  JexIntArrayMap r(5);
  r.put(1, binary);
  r.put(2, brand);
  r.putInt(3, type);
  JexObjectList ids;
  for (int64_t id : resources) ids.addLong(static_cast<uint64_t>(id));
  r.put(4, ids);
  return JexCheckUpdateAvailabilityResponse(r);
}

class UpgradeHandlerTest : public ClientTest {
 protected:
  static TestUpgradeHandler* handler(TestContext& context) {
    return static_cast<TestUpgradeHandler*>(context.getTransportManager()->getUpgradeHandler());
  }
  static JexString writePackage(const char16_t* path) {
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path));
    EXPECT_TRUE(file && file->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0));
    const uint8_t bytes[] = {'p', 'k', 'g'};
    EXPECT_EQ(file->write(bytes, sizeof bytes), 3);
    file->close();
    return JexString(path);
  }
  static bool exists(const JexString& path) {
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
    return file && file->exists();
  }
  static int notificationsOf(TestContext& context, uint32_t id) {
    return static_cast<int>(std::count(context.observer->notifications.begin(), context.observer->notifications.end(), id));
  }
};

TEST_F(UpgradeHandlerTest, TheClientIsOlderWhenAVersionIsBelowTheLatestAndNoneAbove) {
  struct Row {
    JexUpgradeVersion runningBinary, runningBrand;
    int32_t latestBinary[3], latestBrand[3];
    bool older;
  };
  const Row rows[] = {
      {{2, 0, 3, 0}, {1, 1, 0, 0}, {2, 1, 0}, {1, 2, 0}, true},   // both newer
      {{2, 0, 3, 0}, {1, 1, 0, 0}, {2, 1, 0}, {1, 1, 0}, true},   // the binary alone, the brand the same
      {{2, 0, 7, 0}, {1, 0, 0, 0}, {2, 0, 7}, {1, 0, 1}, true},   // the brand alone, the binary the same
      {{2, 0, 7, 0}, {1, 0, 0, 0}, {2, 0, 7}, {1, 0, 0}, false},  // both the same
      {{3, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 1}, {2, 0, 0}, false},  // a downgrade of the binary
      {{2, 0, 3, 0}, {1, 2, 0, 0}, {2, 1, 0}, {1, 1, 9}, false},  // a downgrade of the brand
      {{2, 9, 9, 0}, {1, 0, 0, 0}, {3, 0, 0}, {1, 0, 1}, true},   // a higher major wins over builds
      {{2, 0, 7, 0}, {1, 0, 0, 0}, {2, 0, 6}, {1, 0, 1}, false},  // an older build of the same major
  };
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  ASSERT_NE(upgrades, nullptr);
  for (const Row& row : rows) {
    upgrades->binary = row.runningBinary;
    upgrades->brand = row.runningBrand;
    const auto response = answer(version(row.latestBinary[0], row.latestBinary[1], row.latestBinary[2]),
                                 version(row.latestBrand[0], row.latestBrand[1], row.latestBrand[2]), 1, {7});
    EXPECT_EQ(upgrades->isClientVersionOlder(response), row.older)
        << row.runningBinary.major << "." << row.runningBinary.buildHigh << "." << row.runningBinary.buildLow;
  }
}

TEST_F(UpgradeHandlerTest, AnAvailableUpgradeNeedsExactlyOneResourceAndIsStoredWithItsVersion) {
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  // An old map without its version is replaced by an empty one of version 1.
  JexIntArrayMap old(2);
  old.put(JEX_UPGRADE_INFO_AVAILABLE, answer(version(4, 0, 0), version(2, 0, 0), 0, {7}));
  context.getConfig()->setValue(JEX_CFG_AVAILABLE_UPGRADES, old);
  EXPECT_EQ(upgrades->getCurUpgradeInfoMap().getInt(JEX_UPGRADE_INFO_VERSION, 0), 1);
  EXPECT_FALSE(upgrades->isUpgradeAvailable());

  upgrades->setAvailableUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 0, {7}));
  EXPECT_EQ(notificationsOf(context, 8), 1);
  EXPECT_TRUE(upgrades->isUpgradeAvailable());
  EXPECT_TRUE(upgrades->isForcedUpgradeAvailable());
  EXPECT_EQ(JexLong(upgrades->getAvailableUpgradeResourceId()).getValue(), 7);
  // Stored: a fresh reader of the configuration file sees it.
  const JexIntArrayMap onDisk(stored(JEX_CFG_AVAILABLE_UPGRADES));
  EXPECT_FALSE(onDisk.get(JEX_UPGRADE_INFO_AVAILABLE).isNull());

  upgrades->setAvailableUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 1, {7, 8}));
  EXPECT_FALSE(upgrades->isUpgradeAvailable());
  EXPECT_TRUE(upgrades->getAvailableUpgradeResponse().isNull());
  upgrades->updateLastAvailableUpgradeCheckTime();
  EXPECT_EQ(upgrades->getLastAvailableUpgradeCheckTime().getType(), JEX_TYPE_DATE_TIME);
}

TEST_F(UpgradeHandlerTest, ADownloadedPackageIsInstalledOnlyWhileStillNewerThanTheRunningVersion) {
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  const JexString package = writePackage(u"/Home/data/upgrade.pkg");
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 1, {7}), package);
  EXPECT_TRUE(upgrades->isUpgradeDownloaded());
  EXPECT_FALSE(upgrades->isForcedUpgradeDownloaded());
  const uint32_t id = context.installDownloadedUpgrade();
  EXPECT_EQ(context.installDownloadedUpgrade(), id);  // one pending install
  relaylink::runDue(context);
  ASSERT_EQ(upgrades->launched.size(), 1u);
  EXPECT_TRUE(upgrades->launched[0].equals(package));
  EXPECT_TRUE(upgrades->getDownloadedUpgradeInfo().isNull());

  // The running version caught up (binary and brand): the package is
  // dropped with its file.
  upgrades->setDownloadedUpgradeInfo(answer(version(3, 0, 7), version(1, 0, 0), 1, {7}), package);
  EXPECT_FALSE(upgrades->isUpgradeDownloaded());
  EXPECT_FALSE(exists(package));
  context.installDownloadedUpgrade();
  relaylink::runDue(context);
  EXPECT_EQ(upgrades->launched.size(), 1u);
}

TEST_F(UpgradeHandlerTest, DownloadsNeedAnAvailableUpgradeAndFollowOnlyTheirOwnTransfer) {
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  EXPECT_EQ(context.downloadUpgrade(), JEX_E_NOT_FOUND);
  EXPECT_EQ(context.cancelDownloadUpgrade(), JEX_E_NOT_FOUND);
  EXPECT_FALSE(upgrades->isDownloadingUpgrade());

  // With an available upgrade the download is recorded whatever the
  // transfer service answers; another transfer's end changes nothing.
  const auto response = answer(version(4, 0, 0), version(2, 0, 0), 2, {7});
  upgrades->setAvailableUpgradeInfo(response);
  upgrades->downloadUpgrade();
  EXPECT_EQ(JexLong(upgrades->getDownloadingUpgradeResourceId()).getValue(), 7);
  upgrades->receptionFailed(JexLong(8), response, JexError(100));
  EXPECT_FALSE(upgrades->getDownloadingUpgradeResourceId().isNull());
  upgrades->receptionFailed(JexLong(7), response, JexError(100));
  EXPECT_TRUE(upgrades->getDownloadingUpgradeResourceId().isNull());
}

// The states the connect tasks ended in, in order.
std::vector<JexClientTaskState> g_connectOutcomes;
void recordConnect(JexClientTask* task) {
  if (task->getTaskType() == JEX_TASK_CONNECT) g_connectOutcomes.push_back(task->getTaskState());
}

TEST_F(UpgradeHandlerTest, ADownloadedForcedUpgradeRefusesConnectsEvenInManualMode) {
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  context.setAsyncCompletionHandler(recordConnect);
  g_connectOutcomes.clear();
  const JexString package = writePackage(u"/Home/data/forced.pkg");
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 0, {7}), package);
  ASSERT_TRUE(upgrades->isForcedUpgradeDownloaded());
  for (bool manual : {false, true}) {
    context.setManualSendReceive(manual);
    context.addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(0), 0, true);
    relaylink::runDue(context);
    EXPECT_EQ(context.getConnectionManager()->getState(), JEX_CONN_STATE_DISCONNECTED) << manual;
    EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0) << manual;
  }
  EXPECT_EQ(g_connectOutcomes, std::vector<JexClientTaskState>(2, JEX_TASK_STATE_ERROR));
  for (const auto& event : context.observer->connectionEvents) EXPECT_EQ(event.first, 1);  // no link asked for
  context.observer->connectionEvents.clear();
  EXPECT_TRUE(exists(package));  // refusing to connect keeps the package

  // A downloaded upgrade that is not forced lets the connect start (the
  // forced one's pause ends with it).
  context.setManualSendReceive(false);
  upgrades->clearDownloadedUpgradeInfo();
  EXPECT_FALSE(context.isPaused());
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 1, {7}),
                                     writePackage(u"/Home/data/optional.pkg"));
  context.addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(0), 0, true);
  relaylink::runDue(context);
  ASSERT_FALSE(context.observer->connectionEvents.empty());
  EXPECT_EQ(context.observer->connectionEvents.front(), std::make_pair(2, 0));  // the link was asked for
}

TEST_F(UpgradeHandlerTest, APackageReplacingAForcedOneEndsItsPauseUnlessItIsForcedToo) {
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  const JexString forced = writePackage(u"/Home/data/forced.pkg");
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 0), version(2, 0, 0), 0, {7}), forced);
  ASSERT_TRUE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), 7);

  // Another forced package keeps the pause; the replaced file goes.
  const JexString forcedAgain = writePackage(u"/Home/data/forced2.pkg");
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 1), version(2, 0, 0), 0, {8}), forcedAgain);
  EXPECT_TRUE(context.isPaused());
  EXPECT_FALSE(exists(forced));
  EXPECT_TRUE(exists(forcedAgain));

  // One that is not forced ends it, and the connect starts.
  const JexString optional = writePackage(u"/Home/data/optional.pkg");
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 2), version(2, 0, 0), 1, {9}), optional);
  EXPECT_FALSE(context.isPaused());
  EXPECT_FALSE(upgrades->isForcedUpgradeDownloaded());
  EXPECT_TRUE(upgrades->isUpgradeDownloaded());
  EXPECT_FALSE(exists(forcedAgain));
  EXPECT_TRUE(exists(optional));
  context.observer->connectionEvents.clear();
  context.addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(0), 0, true);
  relaylink::runDue(context);
  ASSERT_FALSE(context.observer->connectionEvents.empty());
  EXPECT_EQ(context.observer->connectionEvents.front(), std::make_pair(2, 0));

  // The same package recorded again is kept.
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 2), version(2, 0, 0), 1, {9}), optional);
  EXPECT_TRUE(exists(optional));

  // A pause of another reason is not the upgrade's to end.
  context.setPaused(true, 4, -1);
  upgrades->setDownloadedUpgradeInfo(answer(version(4, 0, 3), version(2, 0, 0), 2, {10}),
                                     writePackage(u"/Home/data/optional2.pkg"));
  EXPECT_TRUE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), 4);
}

TEST_F(UpgradeHandlerTest, AFinishedDownloadOnlyLosesItsFileAndNothingIsRecordedOrPaused) {
  const auto forced = answer(version(4, 0, 0), version(2, 0, 0), 0, {7});
  TestContext context;
  TestUpgradeHandler* upgrades = handler(context);
  upgrades->setAvailableUpgradeInfo(forced);
  upgrades->setDownloadingInfo(JexLong(7), forced);
  const JexString received = writePackage(u"/Home/data/0001.dat");
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(received.c_str()));
  upgrades->downloadUpgradeCompletedCallback(forced, file.get());
  EXPECT_FALSE(exists(received));
  EXPECT_TRUE(upgrades->getDownloadedUpgradeInfo().isNull());
  EXPECT_FALSE(upgrades->isUpgradeDownloaded());
  EXPECT_FALSE(context.isPaused());
  // The record of the download in progress is left as it was.
  EXPECT_TRUE(upgrades->getDownloadingUpgradeResourceId().equals(JexLong(7)));
  // No file handed over: nothing to delete.
  upgrades->downloadUpgradeCompletedCallback(forced, nullptr);
  EXPECT_FALSE(context.isPaused());
}

TEST_F(UpgradeHandlerTest, TheCheckAndItsTimerKeepOneTaskEach) {
  TestContext context;
  context.setUpgradeCheckInterval(60);
  EXPECT_EQ(context.getUpgradeCheckIntervalMs(), 3600000u);
  const uint32_t check = context.checkForUpgrades(true);
  EXPECT_GE(check, 100u);
  EXPECT_EQ(context.checkForUpgrades(false), check);
  const uint32_t timer = context.startUpgradeCheckTimer();
  EXPECT_EQ(context.startUpgradeCheckTimer(), timer);
}

}  // namespace

TEST_F(UpgradeHandlerTest, AResumeInstallsADownloadedPackageInsteadOfSchedulingTheBrandCheck) {
  constexpr uint32_t kInvalidateBrandSettings = 36;
  for (bool installWhenDownloaded : {false, true}) {
    SCOPED_TRACE(installWhenDownloaded);
    TestContext context;
    // Brand settings fetched: the next check waits for its period.
    context.getConfig()->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
    handler(context)->setInstallWhenDownloaded(installWhenDownloaded);
    EXPECT_EQ(context.resume(), JEX_S_OK);
    EXPECT_EQ(context.getTaskByType(JEX_TASK_INSTALL_DOWNLOADED_UPGRADE, JEX_TASK_STATE_ANY) != nullptr,
              installWhenDownloaded);
    EXPECT_EQ(context.getTaskByType(kInvalidateBrandSettings, JEX_TASK_STATE_ANY) != nullptr, !installWhenDownloaded);
  }
}
