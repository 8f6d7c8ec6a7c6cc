/*
 * Runs the file, SIM and registry helpers of Util against a temporary host root and compares the
 * folders, codes and values they leave. Paths handed to Util begin with a slash, while the
 * fixture's own helpers take them relative to that root. The registry test needs a running
 * application for most of its checks, so these run inside RunOnMainLoop.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "qeltest/QelTest.h"
#include "util/UtilFile.h"

using Qel::Base::String;

namespace {

class UtilFileTest : public qeltest::HostRootTest {
protected:
    // Hidden names are included, and each name is followed by a space, the last one too. The order
    // is alphabetical and says nothing about age.
    std::string Listing(const std::string& folder) const {
        return qeltest::RunShell("cd '" + HostPath(folder) + "' && ls -A | sort | tr '\\n' ' '");
    }
    long long Born(const std::string& relative) const {
        Qel::Io::FileAttributes a;
        Qel::Io::File::GetAttributes(String(("/" + relative).c_str()), a);
        return a.GetDateTime().GetTicks();
    }
    // Writes files one after the other, each born after the one before.
    void WriteInOrder(const std::string& folder, const std::vector<std::string>& names) {
        long long last = -1;
        for (const std::string& n : names) {
            // Two quick writes can get the same time stamp, which would leave their age order
            // open. A file that is not newer than the last one is removed and written afresh; the
            // comma expression yields true whatever remove returns.
            do {
                WriteFile(folder + "/" + n, n);
            } while (Born(folder + "/" + n) <= last && (std::remove(HostPath(folder + "/" + n).c_str()), true));
            last = Born(folder + "/" + n);
        }
    }
};

}  // namespace

TEST_F(UtilFileTest, DeleteAllFilesKeepsFoldersHiddenAndReadOnly) {
    for (const char* path : {"Home/a/x.mp3", "Home/a/y.mp3", "Home/a/.hidden", "Home/a/ro", "Home/a/sub/z"})
        WriteFile(path, "1");
    // On Unix, deleting a file depends on the rights of its folder, so this mode alone would not
    // save it. DeleteAllFiles has to pass over read-only files itself.
    chmod(HostPath("Home/a/ro").c_str(), 0444);
    EXPECT_EQ(Util::DeleteAllFiles(String("/Home/a/")), E_SUCCESS);
    EXPECT_EQ(Listing("Home/a"), ".hidden ro sub ");
    // The second round gives the path without its closing slash.
    WriteFile("Home/a/w", "1");
    EXPECT_EQ(Util::DeleteAllFiles(String("/Home/a")), E_SUCCESS);
    EXPECT_EQ(Listing("Home/a"), ".hidden ro sub ");
    EXPECT_EQ(Listing("Home/a/sub"), "z ");
    EXPECT_NE(Util::DeleteAllFiles(String("/Home/none")), E_SUCCESS);
}

// The number is how many files may stay, and the oldest go first: 3 keeps all, 2 drops "old", 0
// empties the folder. Subfolders neither count nor go, as "sub" would otherwise be a fourth entry
// in the first call. An empty path or a missing folder returns 1.
TEST_F(UtilFileTest, ManageFolderKeepsTheNewest) {
    WriteInOrder("Home/c", {"old", "mid", "new"});
    WriteFile("Home/c/sub/keep", "1");
    EXPECT_EQ(Util::ManageFolder(String("/Home/c"), 3, 0), 0);
    EXPECT_EQ(Listing("Home/c"), "mid new old sub ");
    EXPECT_EQ(Util::ManageFolder(String("/Home/c"), 2, 0), 0);
    EXPECT_EQ(Listing("Home/c"), "mid new sub ");
    EXPECT_EQ(Util::ManageFolder(String("/Home/c"), 0, 0), 0);
    EXPECT_EQ(Listing("Home/c"), "sub ");
    EXPECT_EQ(Util::ManageFolder(String(""), 1, 0), 1);
    EXPECT_EQ(Util::ManageFolder(String("/Home/none"), 1, 0), 1);
}

TEST_F(UtilFileTest, SimCountryCode) {
    Qel::Host::DeviceProfile::Set("sim.present", "true");
    Qel::Host::DeviceProfile::Set("sim.mcc", "234");
    EXPECT_EQ(Util::GetMccFromSIM(), 234);
    Qel::Host::DeviceProfile::Set("sim.present", "false");
    EXPECT_EQ(Util::GetMccFromSIM(), -1);
    // Puts the SIM back for whatever runs next in this process.
    Qel::Host::DeviceProfile::Set("sim.present", "true");
}

TEST_F(UtilFileTest, RegistryValuesWithDefaults) {
    // With no application the default comes back and nothing can be stored.
    EXPECT_EQ(Util::GetRegValue(String("remember"), 3), 3) << "no application yet";
    EXPECT_FALSE(Util::SetRegValue(String("remember"), 1));
    EXPECT_EQ(qeltest::RunOnMainLoop([] {
        EXPECT_EQ(Util::GetRegValue(String("remember"), 0), 0);  // stored as the default
        EXPECT_TRUE(Util::SetRegValue(String("remember"), 1));
        EXPECT_EQ(Util::GetRegValue(String("remember"), 0), 1);
        EXPECT_EQ(Util::GetRegValue(String("user"), String("none")).ToUtf8(), "none");
        EXPECT_TRUE(Util::SetRegValue(String("user"), String("listener")));
        EXPECT_TRUE(Util::SetRegValue(String("fresh"), String("v")));
        EXPECT_FALSE(Util::SetRegValue(String("user"), 5)) << "another type is a failure, nothing written";
        // The refused number has left the earlier text in place.
        EXPECT_EQ(Util::GetRegValue(String("user"), String()).ToUtf8(), "listener");
    }), E_SUCCESS);
    // Read after the loop has ended, so the values have reached the file.
    std::string ini = ReadFile("Home/.appregistry.ini");
    EXPECT_NE(ini.find("remember"), std::string::npos);
    EXPECT_NE(ini.find("listener"), std::string::npos);
}
