/*
 * Checks notification records and badge numbers, package lookup and installation, and download
 * counts, using plain text files under a host root as both input and evidence. The tests write or
 * read those files through the fixture helpers and compare them with what the managers report.
 * Managers answer with an error or -1 until Construct has run, so the order of calls matters.
 * Badges and notification records sit behind static calls on the manager class and are not tied to
 * one manager object. Installation results come back through a listener while the main loop runs,
 * not from the install call itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Qel/App/DownloadUIManager.h"
#include "Qel/App/IDownloadUIEventListener.h"
#include "Qel/App/IPackageEventListener.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/App/PackageManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "qeltest/QelTest.h"

using namespace Qel::App;
using namespace Qel::Base;

namespace {

class NotificationTest : public qeltest::HostRootTest {};

TEST_F(NotificationTest, NotificationsAreRecordedAndBadgesKept) {
    NotificationManager manager;
    EXPECT_EQ(manager.Notify(1), E_INVALID_STATE);
    EXPECT_EQ(manager.GetBadgeNumber(), -1);
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    EXPECT_EQ(manager.GetBadgeNumber(), 0);
    // This sets the badge to 3, so the next call passes 3 + 1 = 4. That 4 is what GetBadgeNumber
    // still reports at the end, since removing the notification does not clear the badge.
    EXPECT_EQ(manager.Notify(3), E_SUCCESS);
    EXPECT_EQ(manager.Notify(String("Ann : hi"), manager.GetBadgeNumber() + 1, String("Parlo:PUSH")), E_SUCCESS);
    EXPECT_EQ(manager.NotifyOnBehalf(String("q4mz7rk2wd"), 5), E_SUCCESS);
    // A rejected call leaves no record, and neither does the one made before Construct. That is
    // why the list of kinds below has six entries and nothing for this line.
    EXPECT_EQ(manager.Notify(-1), E_INVALID_ARG);
    EXPECT_EQ(manager.NotifyOngoingActivity(String("Now playing"), String("Player")), E_SUCCESS);
    EXPECT_EQ(manager.RemoveOngoingActivityNotification(), E_SUCCESS);
    EXPECT_EQ(manager.RemoveNotification(), E_SUCCESS);
    EXPECT_EQ(manager.GetBadgeNumber(), 4);
    // Badges are kept per application id: the 5 set on behalf of the other id leaves the caller's
    // own 4 as it was.
    EXPECT_EQ(manager.GetBadgeNumber(String("q4mz7rk2wd")), 5);

    std::vector<NotificationRecord> records = NotificationManager::GetRecords();
    std::vector<std::string> kinds;
    for (const NotificationRecord& record : records) kinds.push_back(record.kind);
    // Kinds follow the order of the calls. A call with a number alone is recorded as "badge", also
    // when made on behalf of another application, while one with text is recorded as "notify".
    EXPECT_EQ(kinds, (std::vector<std::string>{"badge", "notify", "badge", "ongoing", "remove-ongoing", "remove"}));
    EXPECT_EQ(records[1].launchArguments, String("Parlo:PUSH"));
    EXPECT_EQ(records[1].badgeNumber, 4);
    std::string file = ReadFile("notifications.jsonl");
    EXPECT_NE(file.find("{\"kind\":\"notify\",\"appId\":\"qeltest\",\"text\":\"Ann : hi\",\"badge\":4,"
                        "\"launchArguments\":\"Parlo:PUSH\"}"),
              std::string::npos);

    // Badges outlive the process: a fresh state reads them back.
    NotificationManager::Reset();
    NotificationManager again;
    again.Construct();
    EXPECT_EQ(again.GetBadgeNumber(String("q4mz7rk2wd")), 5);
}

// Clearing a badge that is clear (every application does at each start)
// is recorded but leaves the badge file as it is; a change still reaches it.
TEST_F(NotificationTest, ABadgeSetToWhatItIsLeavesTheBadgeFileAlone) {
    NotificationManager::Reset();
    NotificationManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    EXPECT_EQ(manager.Notify(0), E_SUCCESS);
    struct stat none{};
    // A non-zero result from stat means that the file does not exist: setting 0 where the badge is
    // already 0 must not create it.
    EXPECT_NE(stat(HostPath("badges.txt").c_str(), &none), 0);
    ASSERT_EQ(manager.Notify(2), E_SUCCESS);
    ASSERT_EQ(ReadFile("badges.txt"), "qeltest=2\n");
    // Comparing the text would not show whether the file was written again, because it would read
    // the same either way. The inode number does show a replacement by rename.
    struct stat before{};
    ASSERT_EQ(stat(HostPath("badges.txt").c_str(), &before), 0);
    EXPECT_EQ(manager.Notify(2), E_SUCCESS);
    struct stat after{};
    ASSERT_EQ(stat(HostPath("badges.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);   // not written aside and renamed over
    EXPECT_EQ(manager.Notify(0), E_SUCCESS);
    // Going back to zero is a change, so it is written as a line with 0 and the entry is not
    // dropped.
    EXPECT_EQ(ReadFile("badges.txt"), "qeltest=0\n");
    EXPECT_EQ(manager.GetBadgeNumber(), 0);
    std::vector<std::string> kinds;
    for (const NotificationRecord& record : NotificationManager::GetRecords()) kinds.push_back(record.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"badge", "badge", "badge", "badge"}));
}

// Counts the callbacks and keeps the id and error of the latest one. Because lastError starts as
// PACKAGE_ERROR_NONE, it means something only once calls has gone up, so the tests wait on the
// count first.
class RecordingPackageListener : public IPackageEventListener {
public:
    void OnPackageInstallCompleted(const AppId& appId, PackageType type, PackageErrorType error) override {
        ++calls;
        lastId = appId;
        lastError = error;
    }
    int calls = 0;
    AppId lastId;
    PackageErrorType lastError = PACKAGE_ERROR_NONE;
};

class PackageTest : public qeltest::HostRootTest {};

TEST_F(PackageTest, InstalledPackagesVersionsListsAndInstallation) {
    // The fields are id, type, version and attribute, with the attribute in hexadecimal or decimal
    // and a line starting with # as a comment. The second row has another type, which is why
    // asking for its version as PACKAGE_TYPE_APP finds nothing.
    WriteFile("packages.txt",
              "# installed\n"
              "q4mz7rk2wd|1|2.0.3|0x10010000\n"
              "w1dg3t0001|2|1.1|2\n"
              "t9vx3hn6pa|1|1.0.9|0x100\n");
    WriteFile("Home/Share/Upgrade/Dravik.oap", "package");
    RecordingPackageListener listener;
    // The body runs on the main loop because the install results are delivered there. An ASSERT
    // that fails inside the lambda leaves only the lambda.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        PackageManager manager;
        String version;
        EXPECT_EQ(manager.GetAppVersion(PACKAGE_TYPE_APP, String("q4mz7rk2wd"), version), E_INVALID_STATE);
        ASSERT_EQ(manager.Construct(listener), E_SUCCESS);
        EXPECT_EQ(manager.GetAppVersion(PACKAGE_TYPE_APP, String("q4mz7rk2wd"), version), E_SUCCESS);
        EXPECT_EQ(version, String("2.0.3"));
        EXPECT_EQ(manager.GetAppVersion(PACKAGE_TYPE_APP, String("w1dg3t0001"), version), E_OBJ_NOT_FOUND);
        // The string still held "2.0.3" from the lookup before, so this shows that a failed lookup
        // empties it.
        EXPECT_TRUE(version.IsEmpty());

        struct Case {
            PackageAttribute attribute;
            int count;
        };
        // An attribute without a match is a success with an empty list. 0x10020000 has one bit in
        // common with the installed 0x10010000 and still counts 0, so sharing a bit is not enough
        // to match.
        for (const Case& c : {Case{2, 1}, Case{0x10010000, 1}, Case{0x100, 1}, Case{0x10020000, 0}}) {
            Collection::ArrayList list;
            EXPECT_EQ(manager.GetAppPackageList(c.attribute, list), E_SUCCESS);
            EXPECT_EQ(list.GetCount(), c.count) << std::hex << c.attribute;
            list.RemoveAll(true);
        }

        String value;
        // With 0 as first argument the call fills value, which is "0" before anything was stored;
        // with 1 it takes value as input.
        EXPECT_EQ(manager.AccessUpdateNotify(0, value), E_SUCCESS);
        EXPECT_EQ(value, String("0"));
        value = String("2");
        EXPECT_EQ(manager.AccessUpdateNotify(1, value), E_SUCCESS);
        EXPECT_EQ(manager.AccessUpdateNotify(0, value), E_SUCCESS);
        EXPECT_EQ(value, String("2"));

        EXPECT_EQ(manager.InstallPackage(String("t9vx3hn6pa"), String("/Home/Share/Upgrade/Dravik.oap"), PACKAGE_TYPE_APP,
                                         0x80, true),
                  E_SUCCESS);
        // No callback may arrive from inside InstallPackage. The count is still 0 here and reaches
        // 1 only when the loop is run below.
        EXPECT_EQ(listener.calls, 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 1; }));
        EXPECT_EQ(listener.lastError, PACKAGE_ERROR_NONE);
        // A missing package file is not an error of the call: it returns E_SUCCESS and the
        // listener gets PACKAGE_ERROR_FILE_NOT_FOUND. A path that climbs out of the root, as in
        // the last case, is refused at once by the return value.
        EXPECT_EQ(manager.InstallPackage(String("x"), String("/Home/missing.oap"), PACKAGE_TYPE_APP, 0x80, true), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.calls == 2; }));
        EXPECT_EQ(listener.lastError, PACKAGE_ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(manager.InstallPackage(String("x"), String("/../outside"), PACKAGE_TYPE_APP, 0x80, true),
                  E_ILLEGAL_ACCESS);
    }), E_SUCCESS);
}

// The counts file is written after Construct and is still seen, so it is read when a count is
// asked for. Counts set by the test win over the file, 2 against 7 for icons, until -1 for both
// gives the file its say again.
TEST_F(PackageTest, DownloadUiCountsFromFileOrTest) {
    struct Listener : IDownloadUIEventListener {} listener;
    DownloadUIManager manager;
    EXPECT_EQ(manager.GetAvailableWidgetCount(), -1);
    ASSERT_EQ(manager.Construct(listener), E_SUCCESS);
    EXPECT_EQ(manager.GetAvailableWidgetCount(), 0);
    WriteFile("downloadui.txt", "widgets=3\nicons=7\n");
    EXPECT_EQ(manager.GetAvailableWidgetCount(), 3);
    EXPECT_EQ(manager.GetAvailableIconCount(), 7);
    DownloadUIManager::SetAvailableCounts(1, 2);
    EXPECT_EQ(manager.GetAvailableIconCount(), 2);
    DownloadUIManager::SetAvailableCounts(-1, -1);
    EXPECT_EQ(manager.GetAvailableIconCount(), 7);
}

}  // namespace
