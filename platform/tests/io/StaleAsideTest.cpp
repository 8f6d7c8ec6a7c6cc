// What a writer killed half way leaves beside a file (its write aside,
// "<file>.tmpXXXXXX" and the like) goes when the file is next opened or
// written; an aside another writer still holds stays. Real writers are
// killed many times in child processes (the test binary run again with
// only the child test), then one clean write or open runs here.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "IoTestRoot.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Security/KeyStore.h"

using namespace Qel;
using Qel::Base::String;

namespace {

// A registry of some 200 KB, like a full settings file.
void FillRegistry(Io::Registry& registry, int round) {
    registry.AddSection("Main");   // E_SECTION_ALREADY_EXIST after the first
    for (int i = 0; i < 2000; ++i) {
        String entry(("entry" + std::to_string(i)).c_str());
        String value((std::string(90, 'v') + std::to_string(round)).c_str());
        if (IsFailed(registry.SetValue("Main", entry, value))) registry.AddValue("Main", entry, value);
    }
}

// One write of each kind, as the child repeats it until killed.
void WriteOnce(const std::string& writer, int round) {
    if (writer == "registry") {
        Io::Registry registry;
        if (IsFailed(registry.Construct(String("/Home/settings.ini"), Io::REG_OPEN_READ_WRITE_CREATE))) std::exit(3);
        FillRegistry(registry, round);
        std::printf("writing %d\n", round);   // the flush comes now
        std::fflush(stdout);
        if (IsFailed(registry.Flush())) std::exit(4);
    } else if (writer == "profile") {
        if (IsFailed(Host::DeviceProfile::Set("probe.filler", std::string(400000, 'p') + std::to_string(round)))) std::exit(4);
    } else if (writer == "copy") {
        if (IsFailed(Io::File::Copy(String("/Home/big.bin"), String("/Home/copy.bin"), false))) std::exit(4);
    } else if (writer == "push") {
        if (IsFailed(Messaging::PushManager::InjectPushMessage(String(std::string(300000, 'm').c_str())))) std::exit(4);
    }
}

// The child: writes until killed, a line after each write.
TEST(StaleAsideChild, DISABLED_WriterUntilKilled) {
    const char* root = std::getenv("QEL_ASIDE_ROOT");
    const char* writer = std::getenv("QEL_ASIDE_WRITER");
    ASSERT_TRUE(root && writer);
    ASSERT_EQ(Host::SetHostRoot(root), E_SUCCESS);
    for (int round = 0;; ++round) {
        WriteOnce(writer, round);
        std::printf("written %d\n", round);
        std::fflush(stdout);
    }
}

class StaleAsideTest : public IoTestRoot {
protected:
    // Starts the writer in a child and kills it at a moment of its writing.
    void KillWriterMidWay(const std::string& writer, std::mt19937& random) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        std::string self = "/proc/" + std::to_string(::getpid()) + "/exe";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::setenv("QEL_ASIDE_ROOT", root_.c_str(), 1);
            ::setenv("QEL_ASIDE_WRITER", writer.c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                    "--gtest_filter=StaleAsideChild.DISABLED_WriterUntilKilled", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[128];
        // Past the first whole write, then a moment into a later one (the
        // registry's writer says when its flush begins).
        bool wrote = false, writing = writer != "registry";
        while (!(wrote && writing) && std::fgets(line, sizeof line, lines) != nullptr) {
            std::string said = line;
            if (said.rfind("written", 0) == 0) wrote = true;
            else if (wrote && said.rfind("writing", 0) == 0) writing = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (writer == "registry" ? 3000 : 20000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(lines);
        ASSERT_TRUE(wrote) << writer << ": the child wrote nothing (status " << status << ")";
    }

    // The names in a folder that look like asides with that suffix.
    std::vector<std::string> Asides(const std::string& folder, const std::string& suffix) const {
        std::vector<std::string> names;
        DIR* dir = ::opendir(Host(folder).c_str());
        if (dir == nullptr) return names;
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > suffix.size() + 6 && name.compare(name.size() - suffix.size() - 6, suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        ::closedir(dir);
        return names;
    }
};

TEST_F(StaleAsideTest, KilledWritersLeaveNoAsideAfterTheNextCleanWrite) {
    struct Case {
        const char* writer;    // killed while writing ("" for none)
        const char* folder;    // where the file and its asides are
        const char* file;      // the file written aside
        const char* suffix;
        std::function<void()> clean;   // the next open or write
    };
    std::string big(4 << 20, 'b');
    WriteHostFile("Home/big.bin", big);
    const std::vector<Case> cases = {
        {"registry", "Home", "settings.ini", ".tmp", [] {
             Io::Registry registry;
             ASSERT_EQ(registry.Construct(String("/Home/settings.ini"), Io::REG_OPEN_READ_WRITE), E_SUCCESS);
             String value;
             EXPECT_EQ(registry.GetValue("Main", "entry1999", value), E_SUCCESS);   // whole
             FillRegistry(registry, -1);
             EXPECT_EQ(registry.Flush(), E_SUCCESS);
         }},
        {"profile", "", "device-profile.ini", ".tmp", [] {
             EXPECT_EQ(Host::DeviceProfile::Set("probe.filler", "short"), E_SUCCESS);
         }},
        {"copy", "Home", "copy.bin", ".tmp", [] {
             EXPECT_EQ(Io::File::Copy(String("/Home/big.bin"), String("/Home/copy.bin"), false), E_SUCCESS);
         }},
        // Records under new names: their asides go when the folder is read.
        {"push", "Messaging/Push/Unread", "push-0000000000000-000000.txt", ".tmp", [] {
             Messaging::PushManager push;
             std::unique_ptr<Base::Collection::IList> unread(push.GetUnreadMessagesN());
             ASSERT_NE(unread, nullptr);
             EXPECT_GT(unread->GetCount(), 0);
             unread->RemoveAll(true);
         }},
        {"", "Media/Images", "picture.jpg", ".part", [] {
             Content::ContentManager content;
             ASSERT_EQ(content.Construct(), E_SUCCESS);
             Base::ByteBuffer bytes;
             bytes.Construct(16);
             content.CreateContent(bytes, String("/Media/Images/picture.jpg"));
         }},
        {"", "", ".keystore", ".new", [] {
             Security::KeyStore::ResetForTests();
             Base::ByteBuffer key;
             key.Construct(32);
             EXPECT_EQ(Security::KeyStore::GetKey(String("probe"), key), E_SUCCESS);
         }},
    };
    std::mt19937 random(20270101);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int leftByKills = 0;
        if (*c.writer) {
            for (int kill = 0; kill < 12; ++kill) KillWriterMidWay(c.writer, random);
            leftByKills = static_cast<int>(Asides(c.folder, c.suffix).size());
        }
        std::string folder = std::string(c.folder) + (*c.folder ? "/" : "");
        // What a killed writer leaves for certain (an aside no one holds),
        // and an aside a live writer holds locked.
        WriteHostFile(folder + c.file + c.suffix + "Ab12Cd", "half a write");
        WriteHostFile(folder + c.file + c.suffix + "Live01", "being written");
        int held = ::open(Host(folder + c.file + c.suffix + "Live01").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        c.clean();
        EXPECT_EQ(Asides(c.folder, c.suffix), std::vector<std::string>{std::string(c.file) + c.suffix + "Live01"})
            << leftByKills << " left by the kills";
        ::close(held);
        ::unlink(Host(folder + c.file + c.suffix + "Live01").c_str());
        std::printf("%s: %d asides left by kills, none after the clean write\n", c.file, leftByKills);
    }
}

}  // namespace
