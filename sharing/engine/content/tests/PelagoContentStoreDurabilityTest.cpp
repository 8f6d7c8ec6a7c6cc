// The content database survives a kill in the middle of saving and a full
// disk, on each of its write paths (a content handed over by another
// application, a push text carrying its data, an announcement recorded for
// download): a child process writes and reports each id through a pipe;
// after it was killed, or ran out of space (a file-size limit, a really
// full disk), the store reopens with every reported content and a sound
// database.

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/tests/ChildReport.h"
#include "app/tests/PelagoTestSupport.h"

#include "Qel/Io/DbEnumerator.h"
#include "content/PelagoContentManager.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

using Qel::Base::String;

// One write path: stores content `id`; false when the store failed.
using Writer = std::function<bool(PelagoContentManager&, String& id, const std::string& filler)>;

bool SaveHandedOver(PelagoContentManager& store, String& id, const std::string& filler)
{
    return !IsFailed(store.SaveContent(id, String(L"T"), String(), String(), String(), String(),
                                       String::FromUtf8(filler)));
}

bool StorePushed(PelagoContentManager& store, String& id, const std::string& filler)
{
    String got;
    bool notify = false;
    return !IsFailed(store.OnPushMessage(String::FromUtf8("action=e;cid=" + id.ToUtf8() +
                                                          ";type=T;murl=m;surl=s;title=t;senderID=u;senderName=n;text=" +
                                                          filler),
                                         Qel::Base::DateTime(), got, notify));
}

bool RecordAnnounced(PelagoContentManager& store, String& id, const std::string&)
{
    String got;
    bool notify = false;
    // Not signed in: the row is recorded and the call reports the missing sign-in.
    store.OnPushMessage(String::FromUtf8("action=n;cid=" + id.ToUtf8() + ";type=T"), Qel::Base::DateTime(), got,
                        notify);
    return got == id;
}

class PelagoContentDurabilityTest : public PelagoTest {
protected:
    // Forks a child that saves contents until it is stopped or a save
    // fails; returns the ids the child reported as saved.
    std::vector<std::string> SaveInChild(int killAfter, long long sizeLimit, const Writer& writer = SaveHandedOver)
    {
        return CollectFromChild(killAfter, [&](int fd) {
            if (sizeLimit > 0) {
                struct rlimit limit = {static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            qeltest::RunOnMainLoop(&Pelago::CreateInstance, [&] {
                PelagoContentManager* store = PelagoContentManager::GetInstance();
                std::string filler(400, 'x');
                for (int i = 0; i < 100000; ++i) {
                    String id = String::FromUtf8("k" + std::to_string(i));
                    if (!writer(*store, id, filler)) break;
                    ReportLine(fd, id.ToUtf8());
                }
            }, NormalLaunch());
        });
    }
    void ExpectSoundStoreWith(const std::vector<std::string>& saved)
    {
        EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_cnts.db3") + "' 'PRAGMA integrity_check'"), "ok");
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) {
            PelagoContentManager* store = PelagoContentManager::GetInstance();
            ASSERT_NE(store, nullptr);
            int stored = 0;
            for (const std::string& id : saved) {
                std::unique_ptr<Qel::Io::DbEnumerator> raw(store->FetchRawContentData(String::FromUtf8(id)));
                bool found = store->IsContentExistInContentDB(String::FromUtf8(id)) || raw != nullptr;
                stored += raw == nullptr;
                EXPECT_TRUE(found) << id;
            }
            EXPECT_GE(store->numcontents[3], stored);
            // The store still takes new contents once there is room.
            String id(L"after");
            EXPECT_EQ(store->SaveContent(id, String(L"U"), String(), String(), String(), String(), String()), E_SUCCESS);
        }), E_SUCCESS);
    }
};

TEST_F(PelagoContentDurabilityTest, SurvivesAKillWhileSaving)
{
    for (const Writer& writer : {Writer(SaveHandedOver), Writer(StorePushed), Writer(RecordAnnounced)}) {
        for (int killAfter : {1, 25}) {
            std::vector<std::string> saved = SaveInChild(killAfter, 0, writer);
            ASSERT_GE(static_cast<int>(saved.size()), killAfter);
            ExpectSoundStoreWith(saved);
        }
    }
}

// On a file-size limit (each file may grow 8 KB) and on a really full disk
// (8 KB left in all, for the child's every write).
class PelagoContentFullStorageTest : public PelagoContentDurabilityTest,
                                     public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(PelagoContentFullStorageTest, FullDiskFailsTheSaveAndLosesNothing)
{
    // A first run creates the database and the registry; then files may
    // grow only a little.
    SaveInChild(1, 0);
    for (const Writer& writer : {Writer(SaveHandedOver), Writer(StorePushed), Writer(RecordAnnounced)}) {
        struct stat st;
        ASSERT_EQ(stat(HostPath("Home/ambrel_cnts.db3").c_str(), &st), 0);
        std::vector<std::string> saved;
        if (GetParam() == qeltest::FullStorageKind::FULL_DISK) {
            qeltest::FullDisk disk(Root() + "/Home");
            disk.Fill(8 * 1024);
            saved = SaveInChild(0, 0, writer);
        } else {
            saved = SaveInChild(0, st.st_size + 8 * 1024, writer);
        }
        ASSERT_LT(saved.size(), 100000u);   // a save failed instead of reporting success
        ExpectSoundStoreWith(saved);
    }
}
QELTEST_ON_EACH_FULL_STORAGE(PelagoContentFullStorageTest);
