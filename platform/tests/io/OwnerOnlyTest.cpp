// What the platform writes under a host root is its owner's alone, even in
// a process whose umask lets everything through: the root's folders, files,
// copies, folders made on request, registries, databases and the log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IoTestRoot.h"
#include "Qel/Base/Log.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"

using namespace Qel;
using Base::String;

namespace {

class OwnerOnlyTest : public IoTestRoot {
protected:
    // The base class makes its root before the umask is cleared, so that root says nothing about
    // modes under an open umask; the test therefore sets up a second root of its own.
    void SetUp() override {
        IoTestRoot::SetUp();
        saved_ = ::umask(0);
    }
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override {
        ::umask(saved_);
        IoTestRoot::TearDown();
    }
    // Everything under the folder that others may read or write, with its mode.
    static std::vector<std::string> OpenToOthers(const std::string& folder) {
        std::vector<std::string> found;
        auto check = [&](const std::filesystem::path& path) {
            struct stat st {};
            // The mask 077 keeps the group and other bits: 0644 leaves 044 and is reported, 0600
            // and 0700 leave 0. Links are skipped because their own mode bits do not control
            // access to the target.
            if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0) {
                found.push_back(path.string() + " " + std::to_string(st.st_mode & 0777));
            }
        };
        // The recursive iterator yields only what is inside the folder, so the folder itself is
        // checked separately.
        check(folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) check(entry.path());
        return found;
    }
    mode_t saved_ = 0;
};

TEST_F(OwnerOnlyTest, EveryWriterCreatesOwnerOnlyWhateverTheUmask) {
    const std::string fresh = Host("fresh/root");
    ASSERT_EQ(Qel::Host::SetHostRoot(fresh), E_SUCCESS);

    Io::File file;
    ASSERT_EQ(file.Construct(String("/Home/notes.txt"), String("w")), E_SUCCESS);
    ASSERT_EQ(file.Write(String("text")), E_SUCCESS);
    Io::File deep;
    ASSERT_EQ(deep.Construct(String("/Home/a/b/log.txt"), String("a"), false, true), E_SUCCESS);
    ASSERT_EQ(Io::File::Copy(String("/Home/notes.txt"), String("/Media/Others/copy.txt"), true), E_SUCCESS);
    ASSERT_EQ(Io::Directory::Create(String("/Home/made/inner"), true), E_SUCCESS);

    Io::Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/settings.ini"), true), E_SUCCESS);
    ASSERT_EQ(registry.AddSection(String("s")), E_SUCCESS);
    ASSERT_EQ(registry.AddValue(String("s"), String("k"), String("v")), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);

    Io::Database database;
    ASSERT_EQ(database.Construct(String("/Home/store.db"), true), E_SUCCESS);
    ASSERT_EQ(database.ExecuteSql(String("PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1)"), true),
              E_SUCCESS);

    AppLog("a line for the log");
    ASSERT_TRUE(std::filesystem::exists(Base::GetLogFilePath()));
    // The write-ahead log exists while the database is open, so the object must still be alive
    // here for that file to be checked.
    ASSERT_TRUE(std::filesystem::exists(fresh + "/Home/store.db-wal"));

    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // paths and modes found.
    EXPECT_EQ(OpenToOthers(fresh), std::vector<std::string>());
}

}  // namespace
