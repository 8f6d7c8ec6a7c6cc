/*
 * Checks the directory calls against real folders on the host: a test plants files with host
 * calls, names them to the platform by virtual paths such as "/Home/d", then compares result codes
 * and the host's state afterwards. For listings, Construct has to succeed before ReadN hands out
 * an enumerator, and MoveNext has to succeed before GetCurrentDirEntry has an entry to give. Calls
 * that return an object or pointer leave their code in GetLastResult, so that is read directly
 * after them. Steps inside a test build on each other, so their order matters.
 */
#include "Qel/Io/Directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

#include "IoTestRoot.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/File.h"

using Qel::Base::String;
using Qel::Io::DirEntry;
using Qel::Io::DirEnumerator;
using Qel::Io::Directory;

namespace {

class DirectoryTest : public IoTestRoot {
protected:
    // Keyed by name, so tests need not rely on listing order. A failed ReadN is recorded as a test
    // failure and gives an empty map instead of a null dereference.
    std::map<std::string, DirEntry> List(const char* path) {
        std::map<std::string, DirEntry> entries;
        Directory directory;
        EXPECT_EQ(directory.Construct(String(path)), E_SUCCESS);
        std::unique_ptr<DirEnumerator> enumerator(directory.ReadN());
        EXPECT_NE(enumerator, nullptr);
        if (!enumerator) return entries;
        while (enumerator->MoveNext() == E_SUCCESS) {
            DirEntry entry = enumerator->GetCurrentDirEntry();
            entries[entry.GetName().ToUtf8()] = entry;
        }
        return entries;
    }
};

TEST_F(DirectoryTest, ConstructIsAnExistenceTest) {
    WriteHostFile("Home/file.txt", "x");
    Directory directory;
    EXPECT_EQ(directory.Construct(String("/Home/Share")), E_SUCCESS);
    EXPECT_EQ(directory.Construct(String("/Home/missing")), E_FILE_NOT_FOUND);
    // A path that exists but is a file gives the same code as a missing one.
    EXPECT_EQ(directory.Construct(String("/Home/file.txt")), E_FILE_NOT_FOUND);
    EXPECT_EQ(directory.Construct(String("/Home/..")), E_ILLEGAL_ACCESS);
    Directory unconstructed;
    EXPECT_EQ(unconstructed.ReadN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
}

TEST_F(DirectoryTest, ListingHasDotEntriesAndFlags) {
    WriteHostFile("Home/preview/a.mp3", "12345");
    WriteHostFile("Home/preview/.hidden", "h");
    WriteHostFile("Home/preview/locked", "r");
    std::filesystem::permissions(Host("Home/preview/locked"), std::filesystem::perms::owner_read);
    std::filesystem::create_directories(Host("Home/preview/sub"));

    std::map<std::string, DirEntry> entries = List("/Home/preview/");
    // The six are ".", "..", a.mp3, .hidden, locked and sub. This is an ASSERT because operator[]
    // below would quietly insert a default entry for an absent name.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_TRUE(entries["."].IsDirectory());
    EXPECT_TRUE(entries[".."].IsDirectory());
    // The leading dot marks a name as hidden, but "." itself is exempt.
    EXPECT_FALSE(entries["."].IsHidden());
    EXPECT_EQ(entries["a.mp3"].GetFileSize(), 5);
    EXPECT_TRUE(entries["a.mp3"].IsNomalFile());
    EXPECT_GT(entries["a.mp3"].GetDateTime().GetYear(), 2000);
    EXPECT_TRUE(entries[".hidden"].IsHidden());
    EXPECT_FALSE(entries[".hidden"].IsNomalFile());
    EXPECT_TRUE(entries["locked"].IsReadOnly());
    EXPECT_TRUE(entries["sub"].IsDirectory());
    EXPECT_FALSE(entries["sub"].IsNomalFile());
}

TEST_F(DirectoryTest, EnumeratorIsASnapshotWithEndAndReset) {
    WriteHostFile("Home/d/one", "1");
    Directory directory;
    ASSERT_EQ(directory.Construct(String("/Home/d")), E_SUCCESS);
    std::unique_ptr<DirEnumerator> enumerator(directory.ReadN());
    ASSERT_NE(enumerator, nullptr);
    enumerator->GetCurrentDirEntry();
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE) << "no entry before the first MoveNext";
    // Removed after ReadN but before the first MoveNext; the count of 3 below (".", ".." and
    // "one") shows that the names were gathered by ReadN.
    ASSERT_EQ(Qel::Io::File::Remove(String("/Home/d/one")), E_SUCCESS);
    int count = 0;
    while (enumerator->MoveNext() == E_SUCCESS) ++count;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(enumerator->MoveNext(), E_OUT_OF_RANGE);
    EXPECT_EQ(enumerator->Reset(), E_SUCCESS);
    // Reset goes back to before the first entry, so a MoveNext is needed before reading one.
    ASSERT_EQ(enumerator->MoveNext(), E_SUCCESS);
    EXPECT_EQ(enumerator->GetCurrentDirEntry().GetName(), String("."));
}

TEST_F(DirectoryTest, CreateWithAndWithoutParents) {
    EXPECT_EQ(Directory::Create(String("/Home/x/y/z")), E_FILE_NOT_FOUND);
    EXPECT_EQ(Directory::Create(String("/Home/x/y/z"), true), E_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(Host("Home/x/y/z")));
    // Asking for parents does not make an existing folder acceptable, unlike "mkdir -p".
    EXPECT_EQ(Directory::Create(String("/Home/x/y/z"), true), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Directory::Create(String("/Res/new")), E_ILLEGAL_ACCESS);
}

TEST_F(DirectoryTest, RemoveRecursiveKeepsLinkTargets) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char outsidePattern[] = "/tmp/qel-io-keep-XXXXXX";
    ASSERT_NE(::mkdtemp(outsidePattern), nullptr);
    std::string outside = outsidePattern;
    WriteHostFile("Home/tree/a/b.txt", "b");
    std::ofstream(outside + "/precious") << "keep";
    ASSERT_EQ(::symlink(outside.c_str(), Host("Home/tree/link").c_str()), 0);

    EXPECT_EQ(Directory::Remove(String("/Home/tree")), E_INVALID_OPERATION);
    EXPECT_EQ(Directory::Remove(String("/Home/tree"), true), E_SUCCESS);
    EXPECT_FALSE(HostExists("Home/tree"));
    // The recursive removal must delete the link itself and not descend through it.
    EXPECT_TRUE(std::filesystem::exists(outside + "/precious"));
    EXPECT_EQ(Directory::Remove(String("/Home/tree"), true), E_FILE_NOT_FOUND);
    EXPECT_EQ(Directory::Remove(String("/Home"), true), E_ILLEGAL_ACCESS);
    EXPECT_TRUE(HostExists("Home"));
    std::filesystem::remove_all(outside);
}

TEST_F(DirectoryTest, RenameAndMove) {
    std::filesystem::create_directories(Host("Home/old/inner"));
    std::filesystem::create_directories(Host("Home/taken"));
    // "taken" is empty, and a plain POSIX rename may replace an empty folder, so the refusal
    // cannot be left to the host call.
    EXPECT_EQ(Directory::Rename(String("/Home/old"), String("/Home/taken")), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Directory::Rename(String("/Home/old"), String("/Home/new")), E_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(Host("Home/new/inner")));
    EXPECT_EQ(Directory::Move(String("/Home/new"), String("/Home/Share/new")), E_SUCCESS);
    EXPECT_EQ(Directory::Move(String("/Home/new"), String("/Home/again")), E_FILE_NOT_FOUND);
}

}  // namespace
