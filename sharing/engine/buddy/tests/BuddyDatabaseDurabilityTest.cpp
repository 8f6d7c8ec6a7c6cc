// The buddy database survives a kill while friend pages are written and a
// full disk (a file-size limit, a really full disk) while the Facebook
// friends are replaced: a child process writes
// and reports through a pipe; afterwards sqlite3 finds a sound database in
// which every reported page is whole, no page is half written, and a failed
// replacement kept the friends stored before it.

#include <sys/resource.h>

#include "app/tests/ChildReport.h"
#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Services/Buddy.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "buddy/BuddyManager.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

class BuddyDatabaseDurabilityTest : public PelagoTest {
protected:
    // Runs `body` in a child application; see CollectFromChild.
    std::vector<std::string> InChild(int killAfter, const std::function<void(BuddyManager&, int fd)>& body)
    {
        return CollectFromChild(killAfter, [&](int fd) {
            qeltest::RunOnMainLoop(&Pelago::CreateInstance, [&] { body(*pApp->GetBuddyManager(), fd); },
                                   NormalLaunch());
        });
    }
    static void Report(int fd, const std::string& text) { ReportLine(fd, text); }
    static void LimitFileSize(long long bytes)
    {
        struct rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") + "' \"" + query + "\"");
    }
};

TEST_F(BuddyDatabaseDurabilityTest, FriendPagesSurviveAKill)
{
    for (int killAfter : {1, 12}) {
        std::vector<std::string> pages = InChild(killAfter, [](BuddyManager& m, int fd) {
            for (int page = 0; page < 100000; ++page) {
                std::vector<Buddy> buddies;
                for (int j = 0; j < 50; ++j)
                    buddies.emplace_back(String::FromUtf8("p" + std::to_string(page) + "_" + std::to_string(j)),
                                         String::FromUtf8(std::string(300, 'n')));
                BuddyManager::Profiles list;
                for (const Buddy& b : buddies) list.push_back(&b);
                m.InsertOrReplaceBuddiesToDB(list);
                Report(fd, std::to_string(page));
            }
        });
        ASSERT_GE(static_cast<int>(pages.size()), killAfter);
        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
        for (const std::string& page : pages)
            EXPECT_EQ(Sql("SELECT count(*) FROM buddies WHERE userid LIKE 'p" + page + "\\_%' ESCAPE '\\'"), "50") << page;
        // No page is half there.
        EXPECT_EQ(Sql("SELECT count(*) FROM (SELECT substr(userid, 1, instr(userid, '_')) AS p, count(*) AS n "
                      "FROM buddies GROUP BY p HAVING n != 50)"),
                  "0");
    }
}

// On a file-size limit (no file may grow past 8 KiB) and on a really full
// disk (nothing more can be written).
class BuddyDatabaseFullStorageTest : public BuddyDatabaseDurabilityTest,
                                     public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(BuddyDatabaseFullStorageTest, AFullDiskKeepsTheStoredFacebookFriends)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(SocialFixture::AddSnsFriend("facebook", "f" + std::to_string(i), "F",
                                              {"friend" + std::to_string(i) + std::string(200, 'e') + "@x.org"},
                                              {"+1 555 " + std::to_string(i)}, "http://p/" + std::to_string(i)),
                  E_SUCCESS);
    ASSERT_EQ(SnsGateway::SetSignedIn(String(L"facebook"), true), E_SUCCESS);
    qeltest::FullDisk disk(Root() + "/Home");
    const bool fullDisk = GetParam() == qeltest::FullStorageKind::FULL_DISK;
    auto importAndSave = [&](bool full) {
        return InChild(0, [&](BuddyManager& m, int fd) {
            FacebookContactImporter& importer = *pApp->GetFacebookImporter();
            importer.RequestFacebookBuddyList();
            if (!qeltest::RunLoopUntil([&] { return !importer.IsProgressingFacebookBuddyList(); })) _exit(1);
            if (full && fullDisk) disk.Fill();
            if (full && !fullDisk) LimitFileSize(8192);
            Report(fd, std::to_string(importer.GetFacebookBuddyList().size()) + " " +
                           (IsFailed(m.SaveFacebookBuddiesToDB()) ? "failed" : "saved"));
        });
    };
    std::vector<std::string> first = importAndSave(false);
    ASSERT_EQ(first, (std::vector<std::string>{"200 saved"}));
    EXPECT_EQ(Sql("SELECT count(*) FROM facebook_buddies"), "200");
    // The storage full now: the replacement fails, and the first rows stay.
    std::vector<std::string> second = importAndSave(true);
    disk.Empty();
    ASSERT_EQ(second, (std::vector<std::string>{"200 failed"}));
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Sql("SELECT count(*), min(phonenum) FROM facebook_buddies"), "200|+1 555 0");
    SnsGateway::SetSignedIn(String(L"facebook"), false);
}
QELTEST_ON_EACH_FULL_STORAGE(BuddyDatabaseFullStorageTest);
